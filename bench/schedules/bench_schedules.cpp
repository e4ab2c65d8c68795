// Times the schedule stores on synthetic users, each figure beside a floor measured on the same file:
//  - load: reading the file once into memory (deciphering it in place when enciphered) and one scan
//    for its line ends, the least any loader must do, into fresh memory taken as the loader takes it
//    (backed by huge pages where the system has them); for a reload, the same into memory already
//    touched (this machine charges tens of microseconds for each new page, which would hide the rest);
//  - save, add and date change: one atomic write of the same bytes (temporary file, sync, rename),
//    the least any save must do; the typical (median) one for a single save, the best for the best
//    of several.
// Every user is measured in fresh processes: one for the floors, one for the store. "first" is the
// first call in its process (the login's load, the first edit after it), "warm" the best of later
// calls; a "warm reload" loads the file again over a table loaded from it. Peak memory is the process's
// high-water mark above what it had before the first load. The first load of a normal user is also
// timed alone, in fresh processes taken in turn with the floor's first read, five pairs: what the
// system charges for a process's new memory varies from one process to the next, so that one of
// each says little.

#include "generator.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/text/atomicfile.h"
#include "core/text/largebuffer.h"
#include "core/text/programfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace dw;

namespace {

constexpr int kRuns = 5;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double timeMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return msSince(timer);
}

double bestMs(int runs, const std::function<void(int)> &run)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, timeMs([&] { run(i); }));
    return best;
}

void put(const char *key, double value)
{
    QTextStream(stdout) << key << ' ' << QString::number(value, 'f', 4) << '\n';
}

bool fail(const QString &what)
{
    QTextStream(stderr) << what << '\n';
    return false;
}

// One read(2) of the whole file into memory that is not cleared first: fresh memory advised as the
// loader's own (largeByteArray), or `reuse`'s when it holds enough (memory already touched, as a
// reload can have it).
QByteArray readRaw(const QString &path, QByteArray reuse = {})
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st = {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0) {
        if (reuse.capacity() >= qsizetype(st.st_size)) {
            bytes = std::move(reuse);
            bytes.resize(qsizetype(st.st_size));
        } else {
            bytes = largeByteArray(qsizetype(st.st_size));
        }
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

// The key repeats every 40 bytes; 160 is a whole number of 16-byte vectors.
void decipherInPlace(QByteArray &bytes, QByteArrayView key)
{
    typedef unsigned char V __attribute__((vector_size(16)));
    constexpr qsizetype kBlock = 160;
    std::array<V, kBlock / 16> expanded;
    auto *k = reinterpret_cast<unsigned char *>(expanded.data());
    for (qsizetype i = 0; i < kBlock; ++i)
        k[i] = static_cast<unsigned char>(key[i % 40]);
    auto *p = reinterpret_cast<unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        for (qsizetype v = 0; v < kBlock / 16; ++v) {
            V d;
            std::memcpy(&d, p + i + v * 16, 16);
            d -= expanded[v];
            std::memcpy(p + i + v * 16, &d, 16);
        }
    }
    for (; i < n; ++i)
        p[i] = static_cast<unsigned char>(p[i] - k[i % kBlock]);
}

// One pass over the bytes counting line feeds, sixteen at a time.
qsizetype countLineFeeds(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0, count = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        count += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
    }
#endif
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

// Child: the floors of one file, first in this process and then warm.
int runFloors(const QString &path, bool encrypted)
{
    ::sync(); // nothing written before this process is left for its writes to flush
    qsizetype lines = 0;
    auto readAndScan = [&] {
        QByteArray bytes = readRaw(path);
        if (encrypted)
            decipherInPlace(bytes, bench::kBenchKey);
        lines = countLineFeeds(bytes);
    };
    put("read_first", timeMs(readAndScan));
    if (lines == 0)
        return 1;
    put("read_best", bestMs(kRuns, [&](int) { readAndScan(); }));
    // The same into one buffer whose pages were touched by the first read: what is left of the floor
    // once the machine's cost of new pages is taken out.
    QByteArray touched = readRaw(path);
    put("read_touched", bestMs(kRuns, [&](int) {
            touched = readRaw(path, std::move(touched));
            if (encrypted)
                decipherInPlace(touched, bench::kBenchKey);
            lines = countLineFeeds(touched);
        }));
    touched = QByteArray();

    const QByteArray stored = readRaw(path);
    const QString copy = path + QStringLiteral(".floor");
    // A save replaces a file of about its size; so does the floor. Written and synced here, so that
    // the timed write does not pay for its data.
    writeFileAtomic(copy, stored);
    ::sync();
    put("write_first", timeMs([&] { writeFileAtomic(copy, stored); }));
    // The disk makes single writes of the same bytes vary by three times and more: the typical one
    // is the floor for a single save, the best one for the best of several.
    QList<double> writes;
    for (int i = 0; i < 2 * kRuns - 1; ++i)
        writes.append(timeMs([&] { writeFileAtomic(copy, stored); }));
    std::sort(writes.begin(), writes.end());
    put("write_median", writes[writes.size() / 2]);
    put("write_best", writes.front());
    QFile::remove(copy);
    return 0;
}

// Child: the first load of a fresh process alone, or the floor's first read alone; run in turn with
// each other, so that the first load is set against a floor taken beside it.
int runFirstLoad(const QString &user, bool encrypted)
{
    ::sync();
    ScheduleTable table;
    bool loaded = false;
    put("load_first", timeMs([&] {
            loaded = SchClass(-1, -1, user, {encrypted, bench::kBenchKey}, false, table, 10300).LoadSchedules();
        }));
    return loaded ? 0 : 1;
}

int runFirstRead(const QString &path, bool encrypted)
{
    ::sync();
    qsizetype lines = 0;
    put("read_first", timeMs([&] {
            QByteArray bytes = readRaw(path);
            if (encrypted)
                decipherInPlace(bytes, bench::kBenchKey);
            lines = countLineFeeds(bytes);
        }));
    return lines > 0 ? 0 : 1;
}

bool runNormal(const QString &user, bool encrypted)
{
    ::sync();
    const double baseline = peakMiB();
    auto table = std::make_unique<ScheduleTable>();
    auto store = [&](int year, int month) {
        return SchClass(year, month, user, {encrypted, bench::kBenchKey}, false, *table, 10300);
    };
    int nextId = 10'000'000;
    int nextMoved = nextId;
    const QStringList params{QStringLiteral("2015-06-15"),
                             QStringLiteral("1"),
                             QStringLiteral("pm"),
                             QStringLiteral("3"),
                             QStringLiteral("30"),
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             QString()};
    auto add = [&] {
        if (!store(2015, 6).AddScheduleWithDetails(nextId++, 0, QStringLiteral("벤치 일정"), QStringLiteral("일반"),
                                                   QStringLiteral("일반"), 0, 0, QString(), params, "{\\rtf1 }"))
            fail(QStringLiteral("add failed"));
    };
    // June to July: the record changes month, as most date changes do.
    auto change = [&] {
        if (!store(2015, 6).ChangeScheduleDate(-1, nextMoved++, QStringLiteral("2015-07-01")))
            fail(QStringLiteral("date change failed"));
    };
    auto save = [&] {
        if (!store(-1, -1).SaveSchedules())
            fail(QStringLiteral("save failed"));
    };

    // As the login does it, then the first edits after it.
    bool loaded = false;
    put("load_first", timeMs([&] { loaded = store(-1, -1).LoadSchedules(); }));
    if (!loaded)
        return fail(QStringLiteral("load failed"));
    put("add_first", timeMs(add));
    put("change_first", timeMs(change));
    put("save_first", timeMs(save));
    put("peak_first", peakMiB() - baseline);

    put("add_best", bestMs(kRuns, [&](int) { add(); }));
    put("change_best", bestMs(kRuns, [&](int) { change(); }));
    put("save_best", bestMs(kRuns, [&](int) { save(); }));
    // Reloads of the same file, each replacing a table that was itself loaded from it.
    bool reloaded = true;
    put("load_best", bestMs(kRuns, [&](int) { reloaded = store(-1, -1).LoadSchedules() && reloaded; }));
    if (!reloaded)
        return fail(QStringLiteral("reload failed"));
    put("peak_reload", peakMiB() - baseline);

    QStringList out, periods;
    put("month", bestMs(20, [&](int) {
            SchClass s = store(2015, 6);
            s.GetMonthDayCounts(out, false);
            for (int day = 1; day <= 31; ++day) {
                s.GetDayScheduleNames(day, out, false);
                s.GetDayTimes(day, out, periods, false);
                s.GetDayKinds(day, out, false);
                s.GetDayGroups(day, out, false);
                s.GetDayDoneFlags(day, out);
            }
        }));
    put("peak_all", peakMiB() - baseline);
    return true;
}

bool runRepeat(const QString &user, bool encrypted)
{
    ::sync();
    const double baseline = peakMiB();
    bool loaded = false;
    put("build_first", timeMs([&] {
            loaded = SchRepClass(2015, 6, user, {encrypted, bench::kBenchKey}, false).isLoaded();
        }));
    if (!loaded)
        return fail(QStringLiteral("repeat load failed"));
    put("build_best", bestMs(kRuns, [&](int) { SchRepClass(2015, 6, user, {encrypted, bench::kBenchKey}, false); }));
    QStringList out;
    put("year", bestMs(kRuns, [&](int) {
            for (int month = 1; month <= 12; ++month) {
                SchRepClass store(2015, month, user, {encrypted, bench::kBenchKey}, false);
                store.GetMonthDayCounts(out, false);
            }
        }));
    put("peak_all", peakMiB() - baseline);
    return true;
}

using Figures = QHash<QString, double>;

std::optional<Figures> child(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    Figures figures;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
    }
    return figures;
}

QString fmt(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// "12.3 (x1.42)"
QString against(double value, double floor)
{
    return fmt(value) + QStringLiteral(" (x") + fmt(value / floor, 2) + u')';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();

    // Children: --floors <file> <plain|enc>, or --run <normal|repeat> <program folder> <user> <plain|enc>.
    if (args.size() == 4 && args[1] == u"--floors")
        return runFloors(args[2], args[3] == u"enc");
    if (args.size() == 4 && args[1] == u"--first-read")
        return runFirstRead(args[2], args[3] == u"enc");
    if (args.size() == 5 && args[1] == u"--first-load") {
        setProgramFolder(args[2]);
        return runFirstLoad(args[3], args[4] == u"enc");
    }
    if (args.size() == 6 && args[1] == u"--run") {
        setProgramFolder(args[3]);
        const bool encrypted = args[5] == u"enc";
        return (args[2] == u"normal" ? runNormal(args[4], encrypted) : runRepeat(args[4], encrypted)) ? 0 : 1;
    }

    // A count given on the command line replaces the usual ones (normal schedules only).
    QList<int> normalCounts{1000, 10000, 100000, 1000000};
    QList<int> repeatCounts{1000, 10000};
    if (args.size() > 1) {
        normalCounts.clear();
        repeatCounts.clear();
        for (qsizetype i = 1; i < args.size(); ++i)
            normalCounts.append(args[i].toInt());
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QTextStream out(stdout);
    out << "Floors: load = one read of the file (deciphered in place when enciphered) + one scan for line feeds;\n"
           "        for a reload the same into memory whose pages were touched before;\n"
           "        write = one atomic write of the same bytes (temporary file, sync, rename), the median of "
        << 2 * kRuns - 1
        << " for a first call, the best for warm ones.\n"
           "first = first call in a fresh process; warm = best of "
        << kRuns << " later calls. Times in ms, (xN) = times the floor.\n";

    for (const char *kind : {"normal", "repeat"}) {
        const bool normal = qstrcmp(kind, "normal") == 0;
        const QList<int> &counts = normal ? normalCounts : repeatCounts;
        if (counts.isEmpty())
            continue;
        out << (normal ? "\nNormal schedules (SchClass)\n"
                       : "\nRepeating schedules (SchRepClass, June 2015 and all of 2015)\n");
        out.flush();
        for (int count : counts) {
            for (bool encrypted : {false, true}) {
                bench::SyntheticUser user;
                user.name = QStringLiteral("%1%2%3")
                                .arg(QLatin1StringView(kind))
                                .arg(count)
                                .arg(QChar(encrypted ? u'e' : u'p'));
                user.encrypted = encrypted;
                (normal ? user.normalSchedules : user.repeatingSchedules) = count;
                // A separate process writes the user, so that its memory never counts in a measured
                // process's peak.
                QProcess generator;
                generator.setStandardOutputFile(QProcess::nullDevice());
                generator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/gen_schedules_user"),
                                {dir.path(), user.name, QString::number(user.normalSchedules),
                                 QString::number(user.repeatingSchedules),
                                 encrypted ? QStringLiteral("enc") : QStringLiteral("plain")});
                if (!generator.waitForFinished(-1) || generator.exitCode() != 0) {
                    out << "could not generate " << user.name << '\n';
                    return 1;
                }
                const QString file =
                    dir.path() + QStringLiteral("/users/") + user.name
                    + (normal ? QStringLiteral("/schedules/schedules.dwsd") : QStringLiteral("/schedules/repeat.dwsd"));
                const double fileMiB = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
                const QString mode = encrypted ? QStringLiteral("enc") : QStringLiteral("plain");
                const auto floors = child({QStringLiteral("--floors"), file, mode});
                const auto f = child({QStringLiteral("--run"), QLatin1StringView(kind), dir.path(), user.name, mode});
                if (!floors || !f) {
                    out << "measuring " << user.name << " failed\n";
                    return 1;
                }
                const Figures &fl = *floors;
                const Figures &m = *f;
                out << qSetFieldWidth(8) << count << qSetFieldWidth(0) << ' ' << (encrypted ? "enc  " : "plain")
                    << "  file " << fmt(fileMiB) << " MiB\n";
                if (normal) {
                    // A first load and its floor each in a fresh process, in turn: what the system
                    // charges for a process's new memory varies from one process to the next.
                    QList<double> loads, reads, ratios;
                    for (int pair = 0; pair < kRuns; ++pair) {
                        const auto load = child({QStringLiteral("--first-load"), dir.path(), user.name, mode});
                        const auto read = child({QStringLiteral("--first-read"), file, mode});
                        if (!load || !read) {
                            out << "measuring " << user.name << " failed\n";
                            return 1;
                        }
                        loads.append(load->value(u"load_first"_qs));
                        reads.append(read->value(u"read_first"_qs));
                        ratios.append(loads.last() / reads.last());
                    }
                    const double ratio = median(ratios);
                    out << "    first load, fresh processes in turn with the floor's: " << fmt(median(loads))
                        << " against " << fmt(median(reads)) << ", median of " << kRuns << " pairs x" << fmt(ratio, 2)
                        << " (goal x2, " << (ratio <= 2 ? "met" : "missed") << ")\n";
                    out << "    first: load " << against(m[u"load_first"_qs], fl[u"read_first"_qs]) << " | add "
                        << against(m[u"add_first"_qs], fl[u"write_median"_qs]) << " | date change "
                        << against(m[u"change_first"_qs], fl[u"write_median"_qs]) << " | save "
                        << against(m[u"save_first"_qs], fl[u"write_median"_qs]) << " | floors read "
                        << fmt(fl[u"read_first"_qs]) << ", write " << fmt(fl[u"write_median"_qs]) << " (first "
                        << fmt(fl[u"write_first"_qs]) << ")\n";
                    out << "    warm:  add " << against(m[u"add_best"_qs], fl[u"write_best"_qs]) << " | date change "
                        << against(m[u"change_best"_qs], fl[u"write_best"_qs]) << " | save "
                        << against(m[u"save_best"_qs], fl[u"write_best"_qs]) << " | floor write "
                        << fmt(fl[u"write_best"_qs]) << '\n';
                    out << "    warm reload " << against(m[u"load_best"_qs], fl[u"read_touched"_qs])
                        << " | floor raw read + line scan " << fmt(fl[u"read_touched"_qs]) << " into touched memory ("
                        << fmt(fl[u"read_best"_qs]) << " into new memory) | peak +" << fmt(m[u"peak_reload"_qs])
                        << " MiB (x" << fmt(m[u"peak_reload"_qs] / fileMiB, 2) << " file)\n";
                    out << "    peak after the first load and edits +" << fmt(m[u"peak_first"_qs]) << " MiB (x"
                        << fmt(m[u"peak_first"_qs] / fileMiB, 2) << " file) | one month's queries "
                        << fmt(m[u"month"_qs], 3) << " ms\n";
                } else {
                    out << "    construction first " << against(m[u"build_first"_qs], fl[u"read_first"_qs]) << ", warm "
                        << against(m[u"build_best"_qs], fl[u"read_best"_qs])
                        << " | twelve months (construction + counts) " << fmt(m[u"year"_qs]) << " ms | peak +"
                        << fmt(m[u"peak_all"_qs]) << " MiB\n";
                }
                out.flush();
                // The largest users are not needed again; the disk gets their room back.
                QFile::remove(dir.path() + QStringLiteral("/users/") + user.name
                              + QStringLiteral("/schedules/schedules.dwsd"));
            }
        }
    }
    return 0;
}
