// Times the planner's start-up on whole processes, offscreen. Every process prints its milestones
// through the start-up probe (DAYWEAVE_STARTUP_PROBE), read against CLOCK_MONOTONIC, which this
// program reads too just before starting the process.
//  - start to the login window's first paint, and to that paint done, beside an empty Qt Widgets
//    program and one showing a Korean label, measured the same way;
//    and to the work put off until after that paint done (settled); with the fixture's six users and
//    with fifty users who each have a picture;
//  - a chosen user to the main window shown, for 1k, 10k and 100k normal schedules, beside the load of
//    that user's schedules alone in a fresh process (the first load, as the login does it);
//  - the same for a user with a 5 MB memo, beside the same user without one; the memo page asked for
//    until the memo shows, beside reading the memo alone; the longest time the window's thread is
//    held while the memo is then laid out; and the memo's auto-save: the longest time it holds the
//    window's thread, beside making the RTF and writing it alone, as the save once did on that
//    thread.

#include "fixture.h"
#include "generator.h"
#include "plannerrun.h"

#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/Schedules.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <optional>

using namespace dw;
using dw::bench::median;

namespace {

constexpr int kLaunchRuns = 40;
constexpr int kLoginRuns = 5;
constexpr int kMemoRuns = 7;
constexpr int kCrowd = 50;
constexpr qsizetype kMemoBytes = 5'000'000;
constexpr int kTimeoutMs = 120'000;

QString fmt(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// Milestones as milliseconds after the process was started.
std::optional<bench::Milestones> launch(const QString &program, const QStringList &arguments, const QString &home,
                                        const QString &probe)
{
    return bench::runWithProbe({program, arguments, home, probe, kTimeoutMs});
}

// Child: bench_startup --load <program folder> <user>; prints the first load's milliseconds.
int timeLoad(const QString &folder, const QString &user)
{
    setProgramFolder(folder);
    ScheduleTable table;
    QElapsedTimer timer;
    timer.start();
    SchClass store(-1, -1, user, {false, bench::kBenchKey}, false, table, 10300);
    if (!store.LoadSchedules())
        return 1;
    QTextStream(stdout) << double(timer.nsecsElapsed()) / 1e6 << '\n';
    return 0;
}

std::optional<double> loadInChild(const QString &folder, const QString &user)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), folder, user});
    if (!child.waitForFinished(kTimeoutMs) || child.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

// Child: bench_startup --memo <file>; reads the memo into a new document, then makes its RTF and
// writes it atomically beside it, as the memo page does; prints both in milliseconds.
int timeMemo(const QString &file)
{
    const std::optional<QByteArray> bytes = readFileBytes(file);
    if (!bytes)
        return 1;
    QTextDocument document;
    QElapsedTimer timer;
    timer.start();
    readRichText(*bytes, &document);
    const double read = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    if (!writeFileAtomic(file + QStringLiteral(".written"), writeRichText(document)))
        return 1;
    QTextStream(stdout) << read << ' ' << double(timer.nsecsElapsed()) / 1e6 << '\n';
    return 0;
}

std::optional<std::pair<double, double>> memoInChild(const QString &file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memo"), file});
    if (!child.waitForFinished(kTimeoutMs) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    bool readOk = false, writeOk = false;
    const double read = parts.value(0).toDouble(&readOk);
    const double write = parts.value(1).toDouble(&writeOk);
    if (!readOk || !writeOk)
        return std::nullopt;
    return std::pair(read, write);
}

void addUser(test::ProgramFolderFixture &home, const QString &name, int normalSchedules)
{
    home.addCompleteUser(name);
    home.addAnniversaryFiles(name);
    bench::SyntheticUser user;
    user.name = name;
    user.normalSchedules = normalSchedules;
    if (!bench::generateUser(home.root(), user))
        qFatal("could not write the schedules of %s", qPrintable(name));
}

double pairMedian(const QList<double> &a, const QList<double> &b)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < a.size(); ++i)
        ratios.append(a[i] / b[i]);
    return median(ratios);
}

int measureMemo(QTextStream &out, const QString &planner)
{
    test::ProgramFolderFixture home;
    addUser(home, QStringLiteral("plain"), 1000);
    addUser(home, QStringLiteral("noted"), 1000);
    const QByteArray memo = bench::syntheticMemo(kMemoBytes);
    const QString memoFile = home.path(QStringLiteral("users/noted/memo.dwd"));
    if (!writeFileAtomic(memoFile, memo))
        return 1;
    const QString mb = fmt(double(memo.size()) / 1e6);

    out << "A " << mb << " MB memo (user chosen -> main window shown; 1k schedules; interleaved, median of "
        << kMemoRuns << " runs)\n";
    out.flush();
    QList<double> plain, withMemo, asked, laidOut, held, written, read, write;
    for (int run = -1; run < kMemoRuns; ++run) {
        const auto p = launch(planner, {}, home.root(), QStringLiteral("user:plain"));
        const auto m = launch(planner, {}, home.root(), QStringLiteral("user:noted"));
        const auto s = launch(planner, {}, home.root(), QStringLiteral("user:noted,memo,quiet,type:x,autosave"));
        const auto alone = memoInChild(memoFile);
        if (!p || !m || !s || !alone || !s->contains(u"autosave-written"_qs))
            return 1;
        if (run < 0)
            continue;
        plain.append(p->value(u"main-shown"_qs) - p->value(u"user-chosen"_qs));
        withMemo.append(m->value(u"main-shown"_qs) - m->value(u"user-chosen"_qs));
        asked.append(s->value(u"memo-shown"_qs) - s->value(u"memo-asked"_qs));
        laidOut.append(s->value(u"quiet-stall-to"_qs) - s->value(u"quiet-stall-from"_qs));
        held.append(s->value(u"autosave-stall-to"_qs) - s->value(u"autosave-stall-from"_qs));
        written.append(s->value(u"autosave-written"_qs) - s->value(u"autosave-begin"_qs));
        read.append(alone->first);
        write.append(alone->second);
    }
    out << "  login without a memo " << fmt(median(plain)) << " ms | with it " << fmt(median(withMemo)) << " ms (x"
        << fmt(median(withMemo) / median(plain), 2) << "; median of the pairs x" << fmt(pairMedian(withMemo, plain), 2)
        << "; goal within x1.2)\n";
    out << "  memo page asked for -> memo shown " << fmt(median(asked)) << " ms (goal within 1000 ms) | the memo read"
        << " into a new document alone " << fmt(median(read)) << " ms\n";
    out << "  then, while it is laid out, the window's thread held at most " << fmt(median(laidOut))
        << " ms at a time\n";
    out << "  auto-save after one typed letter: the window's thread held at most " << fmt(median(held))
        << " ms at a time (goal within 50 ms), the file written after " << fmt(median(written))
        << " ms | making the RTF and writing it alone " << fmt(median(write)) << " ms\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--memo") == 0) {
        QGuiApplication app(argc, argv);
        return timeMemo(app.arguments().at(2));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--load")
        return timeLoad(args[2], args[3]);

    QTextStream out(stdout);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString planner = bin + QStringLiteral("/plandesk");
    const QString empty = bin + QStringLiteral("/empty_widget_program");

    test::ProgramFolderFixture home;
    for (const char *name : {"kim", "lee", "park"})
        addUser(home, QString::fromLatin1(name), 20);
    const int counts[] = {1000, 10000, 100000};
    for (int count : counts)
        addUser(home, QStringLiteral("n%1").arg(count), count);
    // Fifty users, each with the picture the new-user wizard makes.
    test::ProgramFolderFixture crowd;
    for (int i = 0; i < kCrowd; ++i) {
        const QString name = QStringLiteral("user%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        crowd.addCompleteUser(name);
        QImage thumb(80, 60, QImage::Format_RGB888);
        thumb.fill(QColor::fromHsv(i * 7 % 360, 160, 220));
        if (!thumb.save(crowd.path(QStringLiteral("users/") + name + QStringLiteral("/myimage_thumb.bmp"))))
            qFatal("could not write a picture");
    }

    // Interleaved, after one unmeasured run of each, so that all see the same cache and load. The
    // program with one line of Korean text shows what looking up the fonts alone costs: it is the
    // floor the planner is held to.
    out << "Start to the login window (offscreen, median of " << kLaunchRuns << " runs): its first paint begins,"
        << " it is done, and the work put off until after it is done (settled)\n";
    out.flush();
    const QStringList milestones{u"login-shown"_qs, u"login-painted"_qs, u"login-settled"_qs};
    const char *const columns[] = {"begins", "done", "settled"};
    struct Launched
    {
        const char *label;
        QString program;
        QStringList arguments;
        QString home;
        QList<double> at[3]; // per milestone
    };
    Launched launched[] = {{"empty Qt Widgets program     ", empty, {}, home.root(), {}},
                           {"the same with a Korean label ", empty, {QStringLiteral("--text")}, home.root(), {}},
                           {"plandesk (6 users listed)    ", planner, {}, home.root(), {}},
                           {"plandesk (50 with a picture) ", planner, {}, crowd.root(), {}}};
    constexpr int kLabel = 1;
    for (int run = -1; run < kLaunchRuns; ++run) {
        for (Launched &l : launched) {
            const auto m = launch(l.program, l.arguments, l.home, QStringLiteral("quit"));
            if (!m)
                return 1;
            for (int i = 0; i < 3; ++i) {
                if (!m->contains(milestones[i]))
                    return 1;
                if (run >= 0)
                    l.at[i].append(m->value(milestones[i]));
            }
        }
    }
    for (const Launched &l : launched) {
        out << "  " << l.label;
        for (int i = 0; i < 3; ++i) {
            const double ms = median(l.at[i]);
            out << "  " << columns[i] << ' ' << fmt(ms) << " ms (x" << fmt(ms / median(launched[kLabel].at[i]), 2)
                << ')';
        }
        out << '\n';
    }
    // Each planner run against the label run just before it: the pair saw the same load.
    out << "  plandesk against the label, median of the " << kLaunchRuns << " pairs:\n";
    for (int p = kLabel + 1; p < int(std::size(launched)); ++p) {
        out << "    " << launched[p].label;
        for (int i = 0; i < 3; ++i) {
            QList<double> pairs;
            for (int run = 0; run < kLaunchRuns; ++run)
                pairs.append(launched[p].at[i][run] / launched[kLabel].at[i][run]);
            out << "  " << columns[i] << " x" << fmt(median(pairs), 2);
        }
        out << '\n';
    }
    out << "  (x: times the program with the Korean label; goal for plandesk: begins and done within x1.2,"
        << " settled within x1.3)\n\n";

    out << "Login to the main window shown (user chosen -> main window's first paint; median of " << kLoginRuns
        << " runs)\n"
        << "  the interactive login waits a fixed 1 s more between the choice and the loading\n";
    out.flush();
    for (int count : counts) {
        const QString user = QStringLiteral("n%1").arg(count);
        QList<double> loginMs, loadMs;
        for (int run = 0; run < kLoginRuns; ++run) {
            const auto p = launch(planner, {}, home.root(), QStringLiteral("user:") + user);
            if (!p || !p->contains(u"user-chosen"_qs) || !p->contains(u"main-shown"_qs))
                return 1;
            loginMs.append(p->value(u"main-shown"_qs) - p->value(u"user-chosen"_qs));
            const auto load = loadInChild(home.root(), user);
            if (!load)
                return 1;
            loadMs.append(*load);
        }
        const double login = median(loginMs);
        const double load = median(loadMs);
        out << qSetFieldWidth(8) << count << qSetFieldWidth(0) << " schedules | login to main shown " << fmt(login)
            << " ms | schedule load alone " << fmt(load) << " ms (" << fmt(100.0 * load / login, 0)
            << "% of the login) | the rest " << fmt(login - load) << " ms\n";
        out.flush();
    }
    out << '\n';
    return measureMemo(out, planner);
}
