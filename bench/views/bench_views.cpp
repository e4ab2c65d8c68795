// Times the whole refresh of each page that shows schedules (the data from the stores and one
// offscreen paint of the page) for synthetic users with 100k and 1k normal schedules beside 10k
// repeating ones, and for a day that holds 2,000 schedules beside one that holds 20. The floor of
// every page is one frame of a 60 Hz screen. Run offscreen: QT_QPA_PLATFORM=offscreen bench_views

#include "generator.h"

#include "core/store/Schedules.h"
#include "core/store/profile.h"
#include "core/store/session.h"
#include "core/text/clock.h"
#include "core/text/programfolder.h"
#include "core/views/calendar.h"
#include "core/views/dayview.h"
#include "core/views/summary.h"
#include "mainwindow/Unit2.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/tabstrip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

using namespace dw;

namespace {

// Nine timed runs follow one untimed warm run, so the median is the fifth-smallest time.
constexpr int kRuns = 9;

// The fastest and the middle of the timed runs of one page, in milliseconds.
struct Figure
{
    double best = 0;
    double median = 0;
};

// Calls `run` once untimed, then times it kRuns times and sorts the times: the first is the best,
// and index size/2 (4 of 9) is the median.
Figure measure(const std::function<void()> &run)
{
    run(); // warm: first paint of every control, fonts, caches
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// The user's anniversary files, and the installation's templates the main window rebuilds them from.
bool copyAnniversaries(const QString &user)
{
    // The three files are copied from beside the executable into both the program's template
    // folder and the user's anniversary folder; only a failed copy into the user's folder fails
    // the call.
    const QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/data/userscommon/");
    const QString to = userPath(user, QStringLiteral("anniversary/")).value_or(QString());
    if (to.isEmpty())
        return false;
    const QString templates = programPath(QStringLiteral("data/userscommon/"));
    QDir().mkpath(to);
    QDir().mkpath(templates);
    for (const char *file : {"anniversary_holiday.dwd", "anniversary_celebrate.dwd", "anniversary_user.dwd"}) {
        // QFile::copy does not overwrite, so after the first user this copy returns false once the
        // templates already exist, and its result is ignored.
        QFile::copy(from + QLatin1String(file), templates + QLatin1String(file));
        if (!QFile::copy(from + QLatin1String(file), to + QLatin1String(file)))
            return false;
    }
    return true;
}

// The figures of one user: page name -> figure.
// onOneDay more schedules lie on the day the pages show.
std::map<QString, Figure> runUser(const QString &folder, int normal, int repeating, int onOneDay = 0)
{
    bench::SyntheticUser user;
    // The name carries both counts so that every user gets its own folder: bench100000_0,
    // bench1000_0, bench1000_2000, bench1000_20.
    user.name = QStringLiteral("bench%1_%2").arg(normal).arg(onOneDay);
    user.normalSchedules = normal;
    user.repeatingSchedules = repeating;
    user.onOneDay = onOneDay;
    // Clock is fixed to 2015-06-17 in main, so the crowded day is the day every page opens on.
    const QDate today = Clock::today();
    user.busyYear = today.year();
    user.busyMonth = today.month();
    user.busyDay = today.day();
    if (!bench::generateUser(folder, user) || !copyAnniversaries(user.name))
        qFatal("could not write the synthetic user");

    // The session state is filled in before LoadSchedules, which reads the user's schedules into
    // state.ScheduleLists and state.DataVersion, the data every page below draws from.
    Session session;
    LoginState &state = session.state();
    state.CurrentUser = user.name;
    state.ScreenFont = QStringLiteral("돋움");
    state.ValueListEditor1 = ValueListEditor2();
    state.ValueListEditor1.setValue(u"Update_confirm", QStringLiteral("0"));
    state.Profiles = ProfileDefault();
    if (!SchClass(-1, -1, user.name, {false, state.ScheduleKey}, false, state.ScheduleLists, state.DataVersion)
             .LoadSchedules())
        qFatal("could not load the synthetic user");
    // The session stays installed on this bare widget until removeSession at the end, after the
    // form's scope has closed.
    QWidget loginWindow;
    ui::installSession(&session, &loginWindow);

    std::map<QString, Figure> figures;
    {
        // The data alone, without any window.
        const views::ViewSource source = views::ViewSource::of(state, true);
        AnnClass all(user.name, AnnClass::All);
        const views::CalendarContext context{source, Clock::today(), Clock::today()};
        // June 2015 is the month of the fixed clock, so this is the data of the month page as it
        // opens.
        figures[QStringLiteral("data: month")] = measure([&] {
            views::AnniversaryLookup lookup(user.name);
            views::buildMonthView(context, {all, lookup}, 2015, 6);
        });
        figures[QStringLiteral("data: date panel")] = measure([&] {
            views::AnniversaryLookup lookup(user.name);
            views::buildDatePanel(source, lookup, Clock::today());
        });
        // This row times only building the repeat store for June 2015, and the next adds asking it
        // for the names of days 1 to 30, so the two rows differ by the lookups alone.
        figures[QStringLiteral("data: repeat store")] = measure([&] {
            SchRepClass store(2015, 6, user.name, {false, {}}, false);
        });
        figures[QStringLiteral("data: repeat names")] = measure([&] {
            SchRepClass store(2015, 6, user.name, {false, {}}, false);
            QStringList names;
            for (int d = 1; d <= 30; ++d)
                store.GetDayScheduleNames(d, names, true);
        });
        figures[QStringLiteral("data: timeline")] = measure([&] { views::buildTimeline(source, Clock::today()); });
    }
    {
        TForm2 form;
        // Form2 points at this form only while it lives, and is cleared before the form is
        // destroyed at the end of the scope.
        Form2 = &form;
        form.resize(1100, 760);
        form.show();
        // Lets the form lay out and paint once, so the panels have their real sizes before the
        // canvas is made from them.
        QApplication::processEvents();
        auto *views = form.findChild<ui::PageControl *>(QStringLiteral("PageControl1"));
        auto *day = form.findChild<ui::PageControl *>(QStringLiteral("PageControl2"));
        QWidget *home = form.findChild<QWidget *>(QStringLiteral("FlatPanel1"));
        QWidget *viewsPanel = form.findChild<QWidget *>(QStringLiteral("FlatPanel2"));
        QPixmap canvas(viewsPanel->size());
        // The canvas is made again only when the panel's size differs, so the switch from the home
        // panel to the views panel reallocates once and the timed runs do not.
        const auto paint = [&canvas](QWidget *panel) {
            if (canvas.size() != panel->size())
                canvas = QPixmap(panel->size());
            panel->render(&canvas);
        };

        form.FlatButton1Click();
        figures[QStringLiteral("Home")] = measure([&] {
            form.RefreshVisiblePanel();
            paint(home);
        });
        form.FlatButton2Click();
        const struct
        {
            const char *name;
            int page;
            int sub;
        } pages[] = {{"year", 0, -1},        {"month", 1, -1},        {"week", 2, -1},
                     {"day: details", 3, 0}, {"day: timeline", 3, 1}, {"day: time flow", 3, 2}};
        for (const auto &p : pages) {
            views->setCurrentIndex(p.page);
            if (p.sub >= 0)
                day->setCurrentIndex(p.sub);
            // Handles the page switch before measure, so neither the warm run nor the timed ones
            // pay for it.
            QApplication::processEvents();
            figures[QString::fromLatin1(p.name)] = measure([&] {
                form.RefreshVisiblePanel();
                paint(viewsPanel);
            });
        }
        Form2 = nullptr;
    }
    ui::removeSession(&session);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is the default only when no platform is set, so a run can still choose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lets the screen font set on each session resolve to NanumGothic where no font of that name
    // is installed.
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
    // Any message box is printed to stderr and answered Ok at once, so no modal dialog stops a
    // run.
    ui::setMessageHandler([](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        QTextStream(stderr) << "message: " << text << '\n';
        return QMessageBox::Ok;
    });
    // A weekday in the middle of the synthetic years: every page shows a full month.
    Clock::setFixed(QDateTime(QDate(2015, 6, 17), QTime(9, 0)));

    // Every user is written into this one temporary folder, which is removed when main returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    setProgramFolder(dir.path());
    // The two users differ only in normal schedules, 100k against 1k, both with 10k repeating
    // ones.
    const auto big = runUser(dir.path(), 100000, 10000);
    const auto small = runUser(dir.path(), 1000, 10000);

    QTextStream out(stdout);
    // One row a page: best / median of each user, and the median of the first against one frame.
    using Figures = std::map<QString, Figure>;
    // Prints one header and one row a page: a negative width pads the page name on the right, and
    // the goal column is empty for data rows and otherwise compares the left user's median with 16
    // ms, one frame at 60 Hz.
    const auto table = [&out](const QString &first, const QString &second, const Figures &left, const Figures &right,
                              std::initializer_list<const char *> pages) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QStringLiteral("page"), -16)
                   .arg(first, 16)
                   .arg(second, 16)
                   .arg(QStringLiteral("goal: a frame"), 14);
        for (const char *name : pages) {
            const QString key = QString::fromLatin1(name);
            // std::map::at throws if a name is missing, so every name listed must be one that
            // runUser records.
            const Figure l = left.at(key);
            const Figure r = right.at(key);
            out << QStringLiteral("%1 %2 %3 %4\n")
                       .arg(key, -16)
                       .arg(QStringLiteral("%1 / %2").arg(l.best, 0, 'f', 2).arg(l.median, 0, 'f', 2), 16)
                       .arg(QStringLiteral("%1 / %2").arg(r.best, 0, 'f', 2).arg(r.median, 0, 'f', 2), 16)
                       .arg(key.startsWith(u"data") ? QString()
                            : l.median <= 16        ? QStringLiteral("16 ms, met")
                                                    : QStringLiteral("16 ms, missed"),
                            14);
        }
    };
    out << "Whole refresh of a page (stores + one offscreen paint), ms, best / median of " << kRuns
        << " (10k repeating schedules in both)\n";
    table(QStringLiteral("100k normal"), QStringLiteral("1k normal"), big, small,
          {"Home", "year", "month", "week", "day: details", "day: timeline", "day: time flow", "data: month",
           "data: date panel", "data: repeat store", "data: repeat names", "data: timeline"});
    // With medians of, say, 12 ms and 8 ms, the ratio prints as x1.50 against the goal of x2.
    const double ratio = big.at(QStringLiteral("month")).median / small.at(QStringLiteral("month")).median;
    out << QStringLiteral("month page, 100k / 1k (medians): x%1 (goal: at most x2)\n").arg(ratio, 0, 'f', 2);

    // A crowded day: the pages that show the selected day, with 2,000 schedules on it and with 20.
    const auto busy = runUser(dir.path(), 1000, 10000, 2000);
    const auto quiet = runUser(dir.path(), 1000, 10000, 20);
    out << "\nThe same, 1k normal schedules and 10k repeating ones, and on the day shown:\n";
    table(QStringLiteral("2000 on the day"), QStringLiteral("20 on the day"), busy, quiet,
          {"Home", "week", "day: details", "day: timeline", "day: time flow"});
    return 0;
}
