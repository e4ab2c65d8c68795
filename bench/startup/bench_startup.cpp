// Times the planner's start-up on whole processes, offscreen. Every process prints its milestones
// through the start-up probe (DAYWEAVE_STARTUP_PROBE), read against CLOCK_MONOTONIC, which this
// program reads too just before starting the process.
//  - start to the login window's first paint, and to that paint done, beside an empty Qt Widgets
//    program and one showing a Korean label, measured the same way;
//  - a chosen user to the main window shown, for 1k, 10k and 100k normal schedules, beside the load of
//    that user's schedules alone in a fresh process (the first load, as the login does it).

#include "fixture.h"
#include "generator.h"

#include "core/store/Schedules.h"
#include "core/store/scheduletable.h"
#include "core/text/programfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <optional>

using namespace dw;

namespace {

constexpr int kLaunchRuns = 40;
constexpr int kLoginRuns = 5;
constexpr int kTimeoutMs = 120'000;

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString fmt(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// Milestone name -> milliseconds after the process was started; empty when the run failed.
using Milestones = QHash<QString, double>;

// A desktop session keeps its runtime folder (XDG_RUNTIME_DIR, where the planner's single-instance lock
// lies) in memory; a shell without a session leaves Qt a folder on disk, whose lock file's sync is
// no part of a start on a desktop. Empty when there is no memory file system to use.
QString runtimeFolder()
{
    static QTemporaryDir dir(QStringLiteral("/dev/shm/dayweave-bench-XXXXXX"));
    if (!dir.isValid())
        return QString();
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

std::optional<Milestones> launch(const QString &program, const QStringList &arguments, const QString &home,
                                 const QString &probe)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")) && !runtimeFolder().isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    env.insert(QStringLiteral("DAYWEAVE_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DAYWEAVE_STARTUP_PROBE"), probe);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    const double started = monotonicMs();
    process.start(program, arguments);
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    Milestones found;
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ');
        bool ok = false;
        const double at = parts.size() == 2 ? parts[1].toDouble(&ok) : 0;
        if (ok)
            found.insert(parts[0], at - started);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || found.isEmpty()) {
        QTextStream(stderr) << program << " failed (exit " << process.exitCode() << "):\n" << err << '\n';
        return std::nullopt;
    }
    return found;
}

// Child: bench_startup --load <program folder> <user>; prints the first load's milliseconds.
int timeLoad(const QString &folder, const QString &user)
{
    setProgramFolder(folder);
    ScheduleTable table;
    QElapsedTimer timer;
    timer.start();
    SchClass store(-1, -1, user, false, bench::kBenchKey, false, table, 10300);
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

} // namespace

int main(int argc, char **argv)
{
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

    // Interleaved, after one unmeasured run of each, so that all see the same cache and load. The
    // program with one line of Korean text shows what looking up the fonts alone costs: it is the
    // floor the planner is held to.
    out << "Start to the login window (offscreen, median of " << kLaunchRuns << " runs): its first paint begins,"
        << " and it is done\n";
    out.flush();
    struct Launched
    {
        const char *label;
        QString program;
        QStringList arguments;
        QList<double> shown;
        QList<double> painted;
    };
    Launched launched[] = {{"empty Qt Widgets program    ", empty, {}, {}, {}},
                           {"the same with a Korean label", empty, {QStringLiteral("--text")}, {}, {}},
                           {"plandesk (6 users listed)   ", planner, {}, {}, {}}};
    for (int run = -1; run < kLaunchRuns; ++run) {
        for (Launched &l : launched) {
            const auto m = launch(l.program, l.arguments, home.root(), QStringLiteral("quit"));
            if (!m || !m->contains(u"login-shown"_qs) || !m->contains(u"login-painted"_qs))
                return 1;
            if (run >= 0) {
                l.shown.append(m->value(u"login-shown"_qs));
                l.painted.append(m->value(u"login-painted"_qs));
            }
        }
    }
    const double labelShown = median(launched[1].shown);
    const double labelPainted = median(launched[1].painted);
    for (const Launched &l : launched) {
        const double shown = median(l.shown);
        const double painted = median(l.painted);
        out << "  " << l.label << "  begins " << fmt(shown) << " ms (x" << fmt(shown / labelShown, 2) << ")  done "
            << fmt(painted) << " ms (x" << fmt(painted / labelPainted, 2) << ")\n";
    }
    // Each planner run against the label run just before it: the pair saw the same load.
    QList<double> pairShown, pairPainted;
    for (int run = 0; run < kLaunchRuns; ++run) {
        pairShown.append(launched[2].shown[run] / launched[1].shown[run]);
        pairPainted.append(launched[2].painted[run] / launched[1].painted[run]);
    }
    out << "  plandesk against the label, median of the " << kLaunchRuns << " pairs: begins x"
        << fmt(median(pairShown), 2) << ", done x" << fmt(median(pairPainted), 2) << "\n";
    out << "  (x: times the program with the Korean label; goal for plandesk: within x1.2)\n\n";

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
    return 0;
}
