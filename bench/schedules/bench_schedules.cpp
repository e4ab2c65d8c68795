// Times the schedule stores on synthetic users. Each figure stands beside a floor measured in the same
// run: reading and decoding the same bytes (fromCp949 + split) for loads, writing the same bytes once
// for saves. Every user is measured in a fresh process, so that its peak memory is its own.

#include "generator.h"

#include "store/Schedules.h"
#include "store/Schedules_repeat.h"
#include "store/cipher.h"
#include "text/codec.h"
#include "text/linefile.h"
#include "text/programfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace dw;

namespace {

constexpr int kRuns = 5;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

// Best of `runs`, in milliseconds.
double bestMs(int runs, const std::function<void(int)> &run)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run(i);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

QString fmt(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

double decodeFloor(const QString &path, bool encrypted)
{
    return bestMs(kRuns, [&](int) {
        QByteArray bytes = readFileBytes(path).value_or(QByteArray());
        if (encrypted)
            bytes = decipherBytes(bytes, bench::kBenchKey, CipherRule::Schedules);
        const QStringList lines = splitLines(fromCp949(bytes));
        Q_ASSERT(!lines.isEmpty());
    });
}

bool fail(const QString &what)
{
    QTextStream(stderr) << what << '\n';
    return false;
}

bool runNormal(const QString &user, bool encrypted)
{
    const QString path = userPath(user, QStringLiteral("schedules/schedules.dwsd")).value_or(QString());
    const double fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    const double baseline = peakMiB();
    auto table = std::make_unique<ScheduleTable>();
    auto store = [&](int year, int month) {
        return SchClass(year, month, user, encrypted, bench::kBenchKey, false, *table, 10300);
    };

    // The login's load, then the edits and the month's queries, as the first thing this process does.
    QElapsedTimer timer;
    timer.start();
    if (!store(-1, -1).LoadSchedules())
        return fail(QStringLiteral("load failed"));
    double load = double(timer.nsecsElapsed()) / 1e6;

    int nextId = 10'000'000;
    const QStringList params{QStringLiteral("2015-06-15"), QStringLiteral("1"), QStringLiteral("pm"),
                             QStringLiteral("3"), QStringLiteral("30"), QString(), QString(), QString(),
                             QString(), QString(), QString(), QString()};
    const double add = bestMs(kRuns, [&](int) {
        if (!store(2015, 6).AddScheduleWithDetails(nextId++, 0, QStringLiteral("벤치 일정"), QStringLiteral("일반"),
                                                   QStringLiteral("일반"), 0, 0, QString(), params, "{\\rtf1 }",
                                                   encrypted, bench::kBenchKey))
            fail(QStringLiteral("add failed"));
    });
    const double change = bestMs(kRuns, [&](int i) {
        if (!store(2015, 6).ChangeScheduleDate(-1, 10'000'000 + i, QStringLiteral("2015-07-01")))
            fail(QStringLiteral("date change failed"));
    });

    const double save = bestMs(kRuns, [&](int) {
        if (!store(-1, -1).SaveSchedules())
            fail(QStringLiteral("save failed"));
    });

    QStringList out, periods;
    const double month = bestMs(20, [&](int) {
        SchClass s = store(2015, 6);
        s.GetMonthDayCounts(out, false);
        for (int day = 1; day <= 31; ++day) {
            s.GetDayScheduleNames(day, out, false);
            s.GetDayTimes(day, out, periods, false);
            s.GetDayKinds(day, out, false);
            s.GetDayGroups(day, out, false);
            s.GetDayDoneFlags(day, out);
        }
    });
    const double peak = peakMiB() - baseline;

    // Later loads replace a full table; the best of them is the steady figure.
    load = std::min(load, bestMs(kRuns - 1, [&](int) { store(-1, -1).LoadSchedules(); }));
    const double loadFloor = decodeFloor(path, encrypted);
    const QByteArray stored = readFileBytes(path).value_or(QByteArray());
    const QString copy = path + QStringLiteral(".floor");
    const double writeFloor = bestMs(kRuns, [&](int) { writeFileAtomic(copy, stored); });
    QFile::remove(copy);

    QTextStream(stdout) << QStringLiteral("%1  file %2 MiB | load %3 ms (floor %4, x%5) | save %6 ms "
                                          "(floor %7, x%8) | add %9 ms | date change %10 ms | month %11 ms "
                                          "(load/%12) | peak +%13 MiB (%14x file)\n")
                               .arg(encrypted ? QStringLiteral("enc  ") : QStringLiteral("plain"), fmt(fileMiB),
                                    fmt(load), fmt(loadFloor), fmt(load / loadFloor))
                               .arg(fmt(save), fmt(writeFloor), fmt(save / writeFloor))
                               .arg(fmt(add), fmt(change))
                               .arg(fmt(month, 3), fmt(load / month, 0))
                               .arg(fmt(peak, 1), fmt(peak / fileMiB, 2));
    return true;
}

bool runRepeat(const QString &user, bool encrypted)
{
    const QString path = userPath(user, QStringLiteral("schedules/repeat.dwsd")).value_or(QString());
    const double fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    const double baseline = peakMiB();
    const double build = bestMs(kRuns, [&](int) {
        SchRepClass store(2015, 6, user, encrypted, bench::kBenchKey, false);
        if (!store.isLoaded())
            fail(QStringLiteral("repeat load failed"));
    });
    QStringList out;
    const double year = bestMs(kRuns, [&](int) {
        for (int month = 1; month <= 12; ++month) {
            SchRepClass store(2015, month, user, encrypted, bench::kBenchKey, false);
            store.GetMonthDayCounts(out, false);
        }
    });
    const double peak = peakMiB() - baseline;
    const double floor = decodeFloor(path, encrypted);
    QTextStream(stdout) << QStringLiteral("%1  file %2 MiB | construction %3 ms (floor %4, x%5) | twelve months "
                                          "(construction + counts) %6 ms | peak +%7 MiB\n")
                               .arg(encrypted ? QStringLiteral("enc  ") : QStringLiteral("plain"))
                               .arg(fmt(fileMiB), fmt(build), fmt(floor), fmt(build / floor), fmt(year),
                                    fmt(peak, 1));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);

    // Child: bench_schedules --run <normal|repeat> <program folder> <user> <plain|enc>
    if (args.size() == 6 && args[1] == u"--run") {
        setProgramFolder(args[3]);
        const bool encrypted = args[5] == u"enc";
        return (args[2] == u"normal" ? runNormal(args[4], encrypted) : runRepeat(args[4], encrypted)) ? 0 : 1;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    struct Case
    {
        const char *kind;
        int count;
    };
    const Case cases[] = {{"normal", 1000}, {"normal", 10000}, {"normal", 100000}, {"repeat", 1000}, {"repeat", 10000}};
    const char *lastKind = "";
    for (const Case &c : cases) {
        if (qstrcmp(c.kind, lastKind) != 0) {
            out << (qstrcmp(c.kind, "normal") == 0 ? "\nNormal schedules (SchClass)\n"
                                                   : "\nRepeating schedules (SchRepClass, June 2015 and all of 2015)\n");
            lastKind = c.kind;
        }
        for (bool encrypted : {false, true}) {
            bench::SyntheticUser user;
            user.name = QStringLiteral("%1%2%3").arg(QLatin1StringView(c.kind)).arg(c.count).arg(QChar(encrypted ? u'e' : u'p'));
            user.encrypted = encrypted;
            (qstrcmp(c.kind, "normal") == 0 ? user.normalSchedules : user.repeatingSchedules) = c.count;
            // A separate process writes the user, so its memory never counts in this process's peak,
            // which a measuring child inherits through exec.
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
            out << qSetFieldWidth(7) << c.count << qSetFieldWidth(0) << ' ';
            out.flush();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(app.applicationFilePath(),
                        {QStringLiteral("--run"), QLatin1StringView(c.kind), dir.path(), user.name,
                         encrypted ? QStringLiteral("enc") : QStringLiteral("plain")});
            child.waitForFinished(-1);
            out << child.readAllStandardOutput();
            out.flush();
        }
    }
    return 0;
}
