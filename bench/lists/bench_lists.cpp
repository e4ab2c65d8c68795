// Times the list page over the whole table (1980-2029), with a search text and without, and the
// export and import of every schedule, for synthetic users of 100k and 1M normal schedules, each
// beside the load and the save of the same user's schedules measured in the same run. Every timed
// round starts from the same inputs: the user's file is put back before each import.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_lists [--list] [counts...]   (default: 100000 1000000)
// With --list only the list page is measured, not the exchange.

#include "generator.h"

#include "core/exchange/scheduleexchange.h"
#include "core/store/Schedules.h"
#include "core/store/profile.h"
#include "core/store/session.h"
#include "core/text/atomicfile.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "core/views/schedulelist.h"
#include "mainwindow/Unit2.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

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

// The best and the median of a row's times.
Figure figureOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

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
    return figureOf(std::move(ms));
}

// Several runs timed in turn, round after round, so that a figure and its floor share the machine's
// conditions (the disk's above all: each of these writes ends in a sync, whose time drifts with what
// else the disk is doing).
std::vector<Figure> measureInTurn(const std::vector<std::function<void()>> &runs)
{
    for (const auto &run : runs)
        run(); // warm
    std::vector<std::vector<double>> ms(runs.size());
    for (int i = 0; i < kRuns; ++i) {
        for (size_t r = 0; r < runs.size(); ++r) {
            QElapsedTimer timer;
            timer.start();
            runs[r]();
            ms[r].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<Figure> figures;
    for (std::vector<double> &times : ms)
        figures.push_back(figureOf(std::move(times)));
    return figures;
}

// Bytes the allocator has handed out and not taken back.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks) + qint64(mallinfo2().hblkhd);
}

QString ratio(double figure, double floor, double goal = 0)
{
    QString text = QStringLiteral("x%1").arg(figure / floor, 0, 'f', 2);
    if (goal > 0)
        text += QStringLiteral(" (goal %1x, %2)")
                    .arg(goal)
                    .arg(figure / floor <= goal ? QStringLiteral("met") : QStringLiteral("missed"));
    return text;
}

void measureUser(int count, bool listOnly, QTextStream &out)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    setProgramFolder(dir.path());
    bench::SyntheticUser user;
    user.name = QStringLiteral("bench%1").arg(count);
    user.normalSchedules = count;
    if (!bench::generateUser(dir.path(), user))
        qFatal("could not write the synthetic user");
    const QString userFile =
        dir.path() + QStringLiteral("/users/") + user.name + QStringLiteral("/schedules/schedules.dwsd");
    // What every round that writes the user's file starts from.
    const QByteArray pristine = readFileBytes(userFile).value_or(QByteArray());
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
        return SchClass(-1, -1, user.name, {false, state.ScheduleKey}, false, state.ScheduleLists, state.DataVersion);
    };
    const auto load = [&] {
        if (!store().LoadSchedules())
            qFatal("could not load the synthetic user");
    };
    const auto restore = [&] {
        if (!writeFileAtomic(userFile, pristine))
            qFatal("could not put the user's file back");
        load();
    };
    // The first load of this process, into a table that has never held the user: its pages are new.
    QElapsedTimer firstTimer;
    firstTimer.start();
    load();
    const double firstLoad = double(firstTimer.nsecsElapsed()) / 1e6;
    QWidget loginWindow;
    ui::installSession(&session, &loginWindow);

    const views::ViewSource source = views::ViewSource::of(state, true);
    const QString search = QStringLiteral("회의");
    const views::ListFilter whole{views::firstTableDay(), views::lastTableDay(), std::nullopt, true, true, search};
    int listed = 0;

    const Figure loadFigure = measure(load);
    const Figure saveFigure = measure([&] { store().SaveSchedules(); });
    // What the list page does before it paints: the rows as places in the table, sorted.
    const Figure listData =
        measure([&] { listed = int(views::fillSortedRefs(source, whole, views::ListSort{}).size()); });

    Figure listPage, wholePage;
    int wholeRows = 0;
    double retainedPerRow = 0;
    {
        TForm2 form;
        Form2 = &form;
        form.resize(1100, 760);
        form.show();
        form.FlatButton3Click();
        QApplication::processEvents();
        auto *from = form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"));
        auto *to = form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker3"));
        auto *searchEdit = form.findChild<QLineEdit *>(QStringLiteral("FlatEdit1"));
        auto *list = form.findChild<ui::ScheduleReportList *>(QStringLiteral("ListView1"));
        QWidget *panel = form.findChild<QWidget *>(QStringLiteral("FlatPanel3"));
        QPixmap canvas(panel->size());
        const auto refresh = [&] {
            form.RefreshVisiblePanel();
            panel->render(&canvas);
        };
        from->setDate(views::firstTableDay());
        to->setDate(views::lastTableDay());
        searchEdit->setText(search);
        listPage = measure(refresh, [&] { state.ScheduleLists.changed(); });

        // The whole range without a search; its memory beside the same page listing one day.
        from->setDate(views::lastTableDay());
        searchEdit->clear();
        refresh();
        QApplication::processEvents();
        const qint64 heapBefore = heapInUse();
        from->setDate(views::firstTableDay());
        refresh();
        QApplication::processEvents();
        wholeRows = list->count();
        retainedPerRow = double(heapInUse() - heapBefore) / std::max(wholeRows, 1);
        // Each refresh after a change elsewhere: the page lists afresh, not the rows it kept.
        wholePage = measure(refresh, [&] { state.ScheduleLists.changed(); });
        Form2 = nullptr;
    }

    out << "\n"
        << count << " normal schedules (" << pristine.size() / 1048576.0 << " MiB); ms, best / median of " << kRuns
        << "; ratios of medians\n";
    const auto row = [&out](const QString &name, const Figure &f, const QString &ratio) {
        out << QStringLiteral("%1 %2 / %3  %4\n")
                   .arg(name, -52)
                   .arg(f.best, 8, 'f', 1)
                   .arg(f.median, 8, 'f', 1)
                   .arg(ratio);
    };
    row(QStringLiteral("load of the schedules (floor)"), loadFigure, QString());
    row(QStringLiteral("  first load of this process (floor)"), Figure{firstLoad, firstLoad}, QString());
    row(QStringLiteral("save of the schedules"), saveFigure, QString());
    row(QStringLiteral("list data 1980-2029, search (%1 rows)").arg(listed), listData,
        ratio(listData.median, loadFigure.median) + QStringLiteral(" load"));
    row(QStringLiteral("list page refresh + paint, same range"), listPage,
        ratio(listPage.median, loadFigure.median, 2) + QStringLiteral(" load; ") + ratio(listPage.median, firstLoad)
            + QStringLiteral(" first load"));
    row(QStringLiteral("list page 1980-2029, no search (%1 rows)").arg(wholeRows), wholePage,
        ratio(wholePage.median, loadFigure.median, 2) + QStringLiteral(" load; ")
            + ratio(wholePage.median, firstLoad, 2) + QStringLiteral(" first load"));
    // Allocated counts what the allocator handed out and has not taken back, also pages never touched
    // (Qt's lists grow to a power of two). The resident set is not shown: the allocator hands the rows
    // memory that earlier work freed and that was resident already, so its growth, and its peak, say
    // little, down to nothing at 1M.
    out << QStringLiteral("  its memory per row: %1 bytes allocated (goal 64, %2)\n")
               .arg(retainedPerRow, 0, 'f', 1)
               .arg(retainedPerRow < 64 ? QStringLiteral("met") : QStringLiteral("missed"));

    if (!listOnly) {
        // The exchange: every schedule exported, then imported into the same user.
        const views::ListFilter everything{
            views::firstTableDay(), views::lastTableDay(), std::nullopt, true, true, QString()};
        const std::vector<ScheduleRowRef> all = views::fillScheduleRefs(source, everything);
        const QString exchangeFile = dir.path() + QStringLiteral("/exchange.dwsd");
        int written = 0;
        const auto exportAll = [&] {
            const std::optional<int> result = views::exportRowRefsToFile(source, all, exchangeFile);
            if (!result)
                qFatal("could not write the exchange file");
            written = *result;
        };
        // The same rows in the page's own order (by date), as its export button writes them: the
        // records are read all over the table. The page holds its rows in that order before the
        // button is pressed, so sorting them is not part of the export.
        const std::vector<ScheduleRowRef> byDate = views::fillSortedRefs(source, everything, views::ListSort{});
        const auto exportByDate = [&] {
            if (!views::exportRowRefsToFile(source, byDate, dir.path() + QStringLiteral("/by-date.dwsd")))
                qFatal("could not write the exchange file");
        };
        exportAll();
        const QByteArray exported = *readFileBytes(exchangeFile);
        const QString floorFile = dir.path() + QStringLiteral("/floor.dwsd");
        const auto writeFloor = [&] {
            if (!writeFileAtomic(floorFile, exported))
                qFatal("could not write the floor file");
        };
        const std::vector<Figure> writes = measureInTurn({exportAll, exportByDate, writeFloor});
        const Figure &exportFigure = writes[0];
        const Figure &exportByDateFigure = writes[1];
        const Figure &writeFloorFigure = writes[2];
        // Each import starts from the user's own schedules, file and table.
        int imported = 0;
        const Figure importFigure = measure(
            [&] {
                const std::optional<QByteArray> bytes = readFileBytes(exchangeFile);
                const views::ImportCheck check = views::checkImportFile(*bytes);
                if (!check.ok() || !views::importSchedules(source, check.records, 10000000))
                    qFatal("the import failed");
                imported = int(check.records.size());
            },
            restore);
        // Its parts: reading and checking the file; adding and saving (the save is of twice the records).
        const Figure checkFigure = measure([&] {
            const std::optional<QByteArray> bytes = readFileBytes(exchangeFile);
            if (!views::checkImportFile(*bytes).ok())
                qFatal("the check failed");
        });
        const views::ImportCheck checked = views::checkImportFile(*readFileBytes(exchangeFile));
        const Figure addFigure = measure([&] { views::importSchedules(source, checked.records, 10000000); }, restore);
        const qint64 doubled = QFileInfo(userFile).size();
        const Figure saveDouble = measure([&] { store().SaveSchedules(); });
        restore();

        const double loadSave = loadFigure.median + saveFigure.median;
        row(QStringLiteral("export of %1 (%2 written)").arg(all.size()).arg(written), exportFigure,
            ratio(exportFigure.median, writeFloorFigure.median, 2) + QStringLiteral(" write; ")
                + ratio(exportFigure.median, loadFigure.median) + QStringLiteral(" load"));
        row(QStringLiteral("export of the same in the list's date order"), exportByDateFigure,
            ratio(exportByDateFigure.median, writeFloorFigure.median, 2) + QStringLiteral(" write"));
        row(QStringLiteral("  write of the same %1 MiB (floor)").arg(exported.size() / 1048576.0, 0, 'f', 1),
            writeFloorFigure, QString());
        row(QStringLiteral("import of %1 (read, check, add, one save)").arg(imported), importFigure,
            ratio(importFigure.median, loadSave, 3) + QStringLiteral(" (load + save)"));
        row(QStringLiteral("  of it: read and check"), checkFigure, QString());
        row(QStringLiteral("  of it: add and one save"), addFigure, QString());
        row(QStringLiteral("  save of the %1 MiB after it").arg(doubled / 1048576.0, 0, 'f', 1), saveDouble, QString());
    }
    ui::removeSession(&session);
    out.flush();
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

    QList<int> counts;
    bool listOnly = false;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg == u"--list")
            listOnly = true;
        else
            counts.append(arg.toInt());
    }
    if (counts.isEmpty())
        counts = {100000, 1000000};
    QTextStream out(stdout);
    for (const int count : counts)
        measureUser(count, listOnly, out);
    return 0;
}
