// Times the schedule list over the whole table (1980-2029) with a search text, and the export and
// import of every schedule, for a synthetic user with 100k normal schedules, each beside the load and
// the save of the same user's schedules measured in the same run.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_lists

#include "generator.h"

#include "mainwindow/Unit2.h"
#include "store/Schedules.h"
#include "store/profile.h"
#include "store/session.h"
#include "text/clock.h"
#include "text/linefile.h"
#include "text/programfolder.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"
#include "views/schedulelist.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

using namespace dw;

namespace {

constexpr int kRuns = 7;

struct Figure
{
    double best = 0;
    double median = 0;
};

// `prepare` runs untimed before each timed `run`.
Figure measure(const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    if (prepare)
        prepare();
    run(); // warm
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
    ui::setMessageHandler([](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        QTextStream(stderr) << "message: " << text << '\n';
        return QMessageBox::Ok;
    });
    Clock::setFixed(QDateTime(QDate(2015, 6, 17), QTime(9, 0)));

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    setProgramFolder(dir.path());
    bench::SyntheticUser user;
    user.name = QStringLiteral("bench100000");
    user.normalSchedules = 100000;
    if (!bench::generateUser(dir.path(), user))
        qFatal("could not write the synthetic user");
    // The main window rebuilds the anniversary files from the templates; with none it reports an
    // error and goes on, which is fine for the list.

    Session session;
    LoginState &state = session.state();
    state.CurrentUser = user.name;
    state.ScreenFont = QStringLiteral("돋움");
    state.ValueListEditor1 = ValueListEditor2();
    state.ValueListEditor1.setValue(u"Update_confirm", QStringLiteral("0"));
    state.Profiles = ProfileDefault();
    const auto store = [&] {
        return SchClass(-1, -1, user.name, false, state.ScheduleKey, false, state.ScheduleLists, state.DataVersion);
    };
    const auto load = [&] {
        if (!store().LoadSchedules())
            qFatal("could not load the synthetic user");
    };
    load();
    QWidget loginWindow;
    ui::installSession(&session, &loginWindow);

    const views::ViewSource source = views::ViewSource::of(state, true);
    const QString search = QStringLiteral("회의");
    const views::ListFilter whole{views::firstTableDay(), views::lastTableDay(), views::kAllGroups, true, true, search};
    int listed = 0;
    int everything = 0;

    const Figure loadFigure = measure(load);
    const Figure saveFigure = measure([&] { store().SaveSchedules(); });
    const Figure listData = measure([&] {
        QList<ScheduleListRow> rows = views::fillScheduleList(source, whole);
        views::sortListRows(rows);
        listed = int(rows.size());
    });

    Figure listPage;
    {
        TForm2 form;
        Form2 = &form;
        form.resize(1100, 760);
        form.show();
        form.FlatButton3Click();
        QApplication::processEvents();
        form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(views::firstTableDay());
        form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker3"))->setDate(views::lastTableDay());
        form.findChild<QLineEdit *>(QStringLiteral("FlatEdit1"))->setText(search);
        QWidget *panel = form.findChild<QWidget *>(QStringLiteral("FlatPanel3"));
        QPixmap canvas(panel->size());
        listPage = measure([&] {
            form.RefreshVisiblePanel();
            panel->render(&canvas);
        });
        Form2 = nullptr;
    }

    const QList<ScheduleListRow> all = views::fillScheduleList(
        source, {views::firstTableDay(), views::lastTableDay(), views::kAllGroups, true, true, QString()});
    everything = int(all.size());
    const QString exchange = dir.path() + QStringLiteral("/exchange.dwsd");
    int written = 0;
    const Figure exportFigure = measure([&] {
        const views::ExportResult result = views::exportSchedules(source, all);
        written = result.written;
        if (!writeFileAtomic(exchange, result.bytes))
            qFatal("could not write the exchange file");
    });
    // Each import starts from the user's own 100k schedules.
    int imported = 0;
    const Figure importFigure = measure(
        [&] {
            const std::optional<QByteArray> bytes = readFileBytes(exchange);
            const views::ImportCheck check = views::checkImportFile(*bytes);
            if (!check.ok() || !views::importSchedules(source, check.records, 1000000))
                qFatal("the import failed");
            imported = int(check.records.size());
        },
        [&] {
            load();
            store().SaveSchedules();
        });
    // Its parts: reading and checking the file; adding and saving (the save is of 200k records).
    const Figure checkFigure = measure([&] {
        const std::optional<QByteArray> bytes = readFileBytes(exchange);
        if (!views::checkImportFile(*bytes).ok())
            qFatal("the check failed");
    });
    const views::ImportCheck checked = views::checkImportFile(*readFileBytes(exchange));
    const Figure addFigure = measure([&] { views::importSchedules(source, checked.records, 1000000); },
                                     [&] {
                                         load();
                                         store().SaveSchedules();
                                     });
    const Figure saveDouble = measure([&] { store().SaveSchedules(); });
    load();
    ui::removeSession(&session);

    QTextStream out(stdout);
    out << "100k normal schedules; ms, best / median of " << kRuns << "\n";
    const auto row = [&out](const QString &name, const Figure &f, const QString &ratio) {
        out << QStringLiteral("%1 %2 / %3  %4\n").arg(name, -44).arg(f.best, 8, 'f', 1).arg(f.median, 8, 'f', 1).arg(ratio);
    };
    const double loadSave = loadFigure.median + saveFigure.median;
    row(QStringLiteral("load of the schedules (floor)"), loadFigure, QString());
    row(QStringLiteral("save of the schedules"), saveFigure, QString());
    row(QStringLiteral("list data 1980-2029, search (%1 rows)").arg(listed), listData,
        QStringLiteral("%1x load").arg(listData.median / loadFigure.median, 0, 'f', 2));
    row(QStringLiteral("list page refresh + paint, same range"), listPage,
        QStringLiteral("%1x load (goal 2x)").arg(listPage.median / loadFigure.median, 0, 'f', 2));
    row(QStringLiteral("export of %1 (%2 written)").arg(everything).arg(written), exportFigure,
        QStringLiteral("%1x load").arg(exportFigure.median / loadFigure.median, 0, 'f', 2));
    row(QStringLiteral("import of %1 (read, check, add, one save)").arg(imported), importFigure,
        QStringLiteral("%1x (load + save) (goal 3x)").arg(importFigure.median / loadSave, 0, 'f', 2));
    row(QStringLiteral("  of it: read and check"), checkFigure, QString());
    row(QStringLiteral("  of it: add and one save"), addFigure, QString());
    row(QStringLiteral("  save of the 200k schedules after it"), saveDouble, QString());
    return 0;
}
