// Drives the real planner, offscreen, through what a user does with a long history: the login, each
// page, a range typed into the list page's two date boxes, a search and its clearing, the clean-up
// page, and an add, an edit and a delete through the schedule dialog, at 10k, 100k and 1M normal
// schedules. For each action it prints the longest time the window's thread was held and the time
// until the program settled (the end of its last hold over 20 ms), both without the time the thread
// waited for a processor (the machine is shared), read from the milestones the
// planner prints through its start-up probe (src/app/probe.h), beside a floor measured in the same
// run, round by round in a fresh process:
//  - the login: the schedule load alone, as the login does it (the first load of a process), and
//    one frame;
//  - a page shown, a search cleared: one frame of 16 ms (the rows were known before);
//  - the range, the search, the clean-up page: the same rows found and sorted once, and one frame;
//  - add, edit, delete: the schedules file written once (the whole-file rewrite every edit makes).
// Goals: no hold over 100 ms, each action settled within x2 of its floor.

#include "fixture.h"
#include "generator.h"
#include "plannerrun.h"

#include "core/store/Schedules.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "core/views/schedulelist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <optional>

using namespace dw;
using dw::bench::median;

namespace {

constexpr int kTimeoutMs = 600'000;
constexpr double kFrameMs = 16;
const QString kSearch = QStringLiteral("보고서");
const QString kRange = QStringLiteral("1980-01-01..2029-12-31");

QString fmt(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

// Child: bench_actions --floors <program folder> <user>; prints the floors in milliseconds: the first
// load, the range's rows, the search's rows, the clean-up page's rows and one write of the file.
int timeFloors(const QString &folder, const QString &user)
{
    setProgramFolder(folder);
    ScheduleTable table;
    QElapsedTimer timer;
    timer.start();
    SchClass store(-1, -1, user, {false, QByteArray()}, false, table, kDataVersion);
    if (!store.LoadSchedules())
        return 1;
    const double load = double(timer.nsecsElapsed()) / 1e6;

    views::ViewSource source;
    source.user = user;
    source.table = &table;
    const QStringList range = kRange.split(QStringLiteral(".."));
    views::ListFilter all;
    all.from = QDate::fromString(range[0], Qt::ISODate);
    all.to = QDate::fromString(range[1], Qt::ISODate);
    const auto timeFill = [&](const views::ListFilter &filter) {
        timer.restart();
        const std::vector<ScheduleRowRef> rows = views::fillSortedRefs(source, filter, views::ListSort{});
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        return rows.empty() ? -1.0 : ms;
    };
    const double fill = timeFill(all);
    views::ListFilter search = all;
    search.search = kSearch;
    const double found = timeFill(search);
    views::ListFilter past;
    std::tie(past.from, past.to) = views::cleanupRange(0, Clock::today());
    past.showDone = false;
    const double cleanup = timeFill(past);

    const std::optional<QByteArray> bytes =
        readFileBytes(folder + QStringLiteral("/users/") + user + QStringLiteral("/schedules/schedules.dwsd"));
    if (!bytes)
        return 1;
    timer.restart();
    if (!writeFileAtomic(folder + QStringLiteral("/users/") + user + QStringLiteral("/schedules/floor.dwsd"), *bytes))
        return 1;
    const double write = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(folder + QStringLiteral("/users/") + user + QStringLiteral("/schedules/floor.dwsd"));
    QTextStream(stdout) << load << ' ' << fill << ' ' << found << ' ' << cleanup << ' ' << write << '\n';
    return 0;
}

std::optional<QList<double>> floorsInChild(const QString &folder, const QString &user)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--floors"), folder, user});
    if (!child.waitForFinished(kTimeoutMs) || child.exitCode() != 0)
        return std::nullopt;
    QList<double> floors;
    for (const QByteArray &part : child.readAllStandardOutput().trimmed().split(' ')) {
        bool ok = false;
        floors.append(part.toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    if (floors.size() != 5)
        return std::nullopt;
    return floors;
}

// The actions in the order a run takes them, each with its floor: an index into the child's floors
// (-1: one frame), with a frame added for the rows' paint.
struct Action
{
    const char *name;
    const char *label;
    int floor;
};
const Action kActions[] = {
    {"login", "login: chosen -> main window settled", 0},
    {"page-FlatButton2", "views page shown", -1},
    {"page-FlatButton3", "list page shown (first)", -1},
    {"range", "list: range 1980-01-01..2029-12-31 typed (from, then to)", 1},
    {"search", "list: search \"보고서\" + Enter", 2},
    {"clear", "list: search cleared + Enter", -1},
    {"page-FlatButton27", "clean-up page shown (first)", 3},
    {"page-FlatButton37", "routine page shown", -1},
    {"page-FlatButton4", "memo page shown", -1},
    {"page-FlatButton1", "Home page shown", -1},
    {"page-FlatButton27#2", "clean-up page shown again (nothing changed)", -1},
    {"page-FlatButton3#2", "list page shown again", -1},
    {"add", "확인 in the dialog: a new schedule", 4},
    {"edit", "확인 in the dialog: the first row edited", 4},
    {"delete", "list: the first row deleted", 4},
};

QString probeSteps(const QString &user)
{
    return QStringList{
        QStringLiteral("login:") + user,     QStringLiteral("page:FlatButton2"),  QStringLiteral("page:FlatButton3"),
        QStringLiteral("range:") + kRange,   QStringLiteral("search:") + kSearch, QStringLiteral("search:"),
        QStringLiteral("page:FlatButton27"), QStringLiteral("page:FlatButton37"), QStringLiteral("page:FlatButton4"),
        QStringLiteral("page:FlatButton1"),  QStringLiteral("page:FlatButton27"), QStringLiteral("page:FlatButton3"),
        QStringLiteral("add:새 일정"),       QStringLiteral("edit:고친 일정"),    QStringLiteral("delete")}
        .join(u',');
}

struct Figures
{
    QList<double> held, settled, floor;
};

QString spread(const QList<double> &values)
{
    return fmt(median(values)) + QStringLiteral(" (") + fmt(*std::min_element(values.begin(), values.end())) + u'-'
           + fmt(*std::max_element(values.begin(), values.end())) + u')';
}

// Each round runs every planner in turn (a build from before a change beside this one), after the
// floors' child, so that all of them see the same load of the machine; every other round in the
// other order.
int measure(QTextStream &out, const QStringList &planners, int count, int runs)
{
    test::ProgramFolderFixture home;
    const QString user = QStringLiteral("n%1").arg(count);
    home.addCompleteUser(user);
    home.addAnniversaryFiles(user);
    bench::SyntheticUser synthetic;
    synthetic.name = user;
    synthetic.normalSchedules = count;
    if (!bench::generateUser(home.root(), synthetic))
        return 1;
    // Every run starts from the same file: the edits of the last one are undone.
    const QString file = home.path(QStringLiteral("users/") + user + QStringLiteral("/schedules/schedules.dwsd"));
    const std::optional<QByteArray> original = readFileBytes(file);
    if (!original)
        return 1;

    QList<QHash<QString, Figures>> figures(planners.size());
    QList<QList<double>> mainShown(planners.size());
    for (int run = -1; run < runs; ++run) {
        const auto floors = floorsInChild(home.root(), user);
        if (!floors)
            return 1;
        for (qsizetype turn = 0; turn < planners.size(); ++turn) {
            // Every other round the other way round, so that neither always runs first.
            const qsizetype p = run % 2 ? planners.size() - 1 - turn : turn;
            if (!writeFileAtomic(file, *original))
                return 1;
            // The milestones as printed: the actions are timed from their own beginnings.
            const auto found =
                bench::runWithProbe({planners[p], {}, home.root(), probeSteps(user), kTimeoutMs, false, run < 0});
            if (!found)
                return 1;
            if (run < 0)
                continue;
            mainShown[p].append(found->value(QStringLiteral("main-shown"))
                                - found->value(QStringLiteral("login-begin")));
            for (const Action &a : kActions) {
                const QString name = QString::fromLatin1(a.name);
                if (!found->contains(name + QStringLiteral("-settled"))) {
                    QTextStream(stderr) << "no milestones for " << name << '\n';
                    return 1;
                }
                Figures &f = figures[p][name];
                f.held.append(found->value(name + QStringLiteral("-held")));
                f.settled.append(found->value(name + QStringLiteral("-settled"))
                                 - found->value(name + QStringLiteral("-begin")));
                // The login and the rows found end in a paint of the window.
                f.floor.append(a.floor < 0 ? kFrameMs : (*floors)[a.floor] + (a.floor == 4 ? 0 : kFrameMs));
            }
        }
    }
    for (qsizetype p = 0; p < planners.size(); ++p) {
        out << count << " schedules, " << planners[p] << " (median of " << runs << " runs, min-max in brackets; ms)\n";
        out << "  login: the main window's first paint after " << spread(mainShown[p]) << '\n';
        for (const Action &a : kActions) {
            const Figures &f = figures[p][QString::fromLatin1(a.name)];
            const double floor = median(f.floor);
            const double held = median(f.held);
            const double settled = median(f.settled);
            out << "  " << QString::fromUtf8(a.label) << "\n    held " << spread(f.held)
                << (held <= 100 ? " met" : " MISSED") << " (goal 100) | settled " << spread(f.settled) << " | floor "
                << fmt(floor, 1) << " | x" << fmt(settled / floor, 2) << (settled <= 2 * floor ? " met" : " MISSED")
                << " (goal x2)\n";
        }
        out << '\n';
    }
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--floors")
        return timeFloors(args[2], args[3]);
    // bench_actions --make <folder> <count>: lays out a program folder with the user n<count> there,
    // for trying the planner by hand.
    if (args.size() == 4 && args[1] == u"--make") {
        test::ProgramFolderFixture home;
        const QString user = QStringLiteral("n") + args[3];
        home.addCompleteUser(user);
        home.addAnniversaryFiles(user);
        bench::SyntheticUser synthetic;
        synthetic.name = user;
        synthetic.normalSchedules = args[3].toInt();
        if (!bench::generateUser(home.root(), synthetic) || !QDir().mkpath(args[2]))
            return 1;
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), home.root() + u'.', args[2]});
    }
    // bench_actions [--before <plandesk>] [counts...]: another build's planner is measured too,
    // before this one in every round.
    QStringList planners{QCoreApplication::applicationDirPath() + QStringLiteral("/plandesk")};
    QList<int> counts;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--before" && i + 1 < args.size())
            planners.prepend(args[++i]);
        else
            counts.append(args[i].toInt());
    }
    if (counts.isEmpty())
        counts = {10000, 100000, 1000000};
    QTextStream out(stdout);
    for (int count : counts)
        if (const int failed = measure(out, planners, count, count >= 1000000 ? 3 : 5))
            return failed;
    return 0;
}
