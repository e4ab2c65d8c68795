// The list, clean-up, routine and memo pages inside a real main window, offscreen: what a click does
// to the files, to the other controls and to the dialogs the window would open.

#include "datetyping.h"
#include "mainwindowharness.h"
#include "viewfixture.h"

#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/Schedules.h"
#include "core/store/details.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/store/session.h"
#include "core/text/atomicfile.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/views/schedulelist.h"
#include "editor/Unit4.h"
#include "mainwindow/Unit2.h"
#include "mainwindow/cleanuppage.h"
#include "mainwindow/listpage.h"
#include "mainwindow/memopage.h"
#include "mainwindow/routinepage.h"
#include "ui/datebox.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"
#include "ui/tabstrip.h"
#include "ui/urlopener.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>

#include <sys/stat.h>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2025, 3, 12); // a Wednesday

struct EditCall
{
    QString id;
    int year = 0;
    int month = 0;
};

struct AddCall
{
    int id = 0;
    QDate date;
    TForm2::AddPresets presets;
};

QStringList rowIds(const ui::ScheduleReportList *list)
{
    QStringList out;
    for (const ScheduleListRow &r : list->rows())
        out.append(r.id);
    return out;
}

} // namespace

class WorkPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ViewsFixture> fx;
    test::MainWindowHarness window;
    TForm2 *form = nullptr;
    QStringList messages;
    QList<QMessageBox::StandardButton> answers; // taken in order; Yes when none are left
    QList<QUrl> opened;
    QList<EditCall> edits;
    QList<AddCall> adds;
    QString dialogFile;

    template<typename T>
    T *child(const QString &name)
    {
        return window.child<T>(name);
    }

    void open()
    {
        form = &window.open(fx->state, false);
        form->NextScheduleId = 500;
        form->setEditDialogOpener([this](const QStringList &record, int year, int month) {
            edits.append({record.value(ScheduleRecord::Id), year, month});
        });
        form->setAddDialogOpener([this](int id, const QDate &date) { adds.append({id, date, {}}); });
        form->setAddPresetsOpener([this](int id, const QDate &date, const TForm2::AddPresets &presets) {
            adds.append({id, date, presets});
        });
        QVERIFY(window.show());
    }

    // The memo page shown, its memo read.
    MemoPage *openMemo()
    {
        form->FlatButton4Click();
        MemoPage *page = form->memoPage();
        if (!page->isLoaded())
            QSignalSpy(page, &MemoPage::loaded).wait(30000);
        return page;
    }

    // Runs a save (the tick or the button) and waits for its end: "ok", "failed" or "no end".
    template<typename F>
    QString saved(F &&start)
    {
        QSignalSpy ended(form->memoPage(), &MemoPage::saveEnded);
        start();
        if (ended.isEmpty() && !ended.wait(30000))
            return u"no end"_s;
        return ended.last().at(1).toBool() ? u"ok"_s : u"failed"_s;
    }

    // Groups 일반, 회사 and 학교; only 학교 has a timetable: Tuesday period 3 is 수학, Wednesday
    // period 3 names a subject the group does not have.
    void schoolTimetable()
    {
        LoginState &state = fx->state;
        state.GroupNames = {u"일반"_s, u"회사"_s, u"학교"_s};
        state.GroupTimetableFlags = {u"0"_s, u"0"_s, u"1"_s};
        state.DetailGroupLists[0] = {u"일반"_s};
        state.DetailGroupLists[1] = {u"회의"_s, u"출장"_s};
        state.DetailGroupLists[2] = {u"국어"_s, u"수학"_s};
        QStringList timetable = TimetableDefault(); // start period 1
        while (timetable.size() < 136)
            timetable.append(QString());
        timetable[timetableCellLine(2, 3)] = u"1"_s;
        timetable[timetableCellLine(3, 3)] = u"9"_s;
        state.TimetableLists[2] = timetable;
    }

    QString profileNextId() { return fx->folder.readLines(u"users/kim/profile.dwd"_s).value(ProfileNextScheduleId); }

    // A date typed into a box of the list page's range as a person does: a click into the box, its
    // whole text selected and the date typed over it (taken when the focus leaves the box).
    void typeDate(QDateEdit *box, const QDate &date)
    {
        auto *line = box->findChild<QLineEdit *>();
        QVERIFY(line);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(12, line->height() / 2));
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, date.toString(Qt::ISODate));
    }

    void setRange(const QDate &from, const QDate &to)
    {
        child<QDateEdit>(u"DateTimePicker2"_s)->setDate(from);
        child<QDateEdit>(u"DateTimePicker3"_s)->setDate(to);
    }

private Q_SLOTS:
    void init()
    {
        Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        fx = std::make_unique<test::ViewsFixture>();
        messages.clear();
        answers.clear();
        opened.clear();
        edits.clear();
        adds.clear();
        ui::ScheduleReportList::sharedSort() = views::ListSort{};
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons buttons) {
            messages.append(text);
            if (!buttons.testFlag(QMessageBox::Yes))
                return QMessageBox::Ok;
            return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
        });
        ui::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        ui::setFileDialogHandler([this](bool, const QString &) { return dialogFile; });
    }
    void cleanup()
    {
        window.close();
        form = nullptr;
        fx.reset();
        ui::setMessageHandler({});
        ui::setUrlOpener({});
        ui::setFileDialogHandler({});
        Clock::reset();
    }

    // The date boxes of the list, clean-up and day pages: a year typed into a box counts at once,
    // without Enter or leaving the box. The buttons beside it step from it, the search and the move
    // take it, and the clean-up's label follows each keystroke.
    void typedDateCounts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed"); // over the year
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("boxAfter");
        QTest::addColumn<QString>("effect"); // what the click did, as effectOf tells it

        const QDate lastYear(2024, 3, 12);
        const QDate nextYear(2026, 3, 12);
        QTest::newRow("list, start, 검색")
            << u"list"_s << u"DateTimePicker2"_s << u"2024"_s << u"SpeedButton8"_s << lastYear << u"rows 7 2 1"_s;
        QTest::newRow("list, start, >") << u"list"_s << u"DateTimePicker2"_s << u"2024"_s << u"FlatButton54"_s
                                        << lastYear.addDays(1) << u"rows 7 2 1"_s;
        QTest::newRow("list, end, <") << u"list"_s << u"DateTimePicker3"_s << u"2026"_s << u"FlatButton55"_s
                                      << nextYear.addDays(-1) << u"rows 1 8"_s;
        QTest::newRow("clean-up, >") << u"cleanup"_s << u"DateTimePicker4"_s << u"2026"_s << u"SpeedButton34"_s
                                     << nextYear.addDays(1) << u"label 2026-03-13"_s;
        QTest::newRow("clean-up, move") << u"cleanup"_s << u"DateTimePicker4"_s << u"2026"_s << u"SpeedButton35"_s
                                        << nextYear << u"moved 2026-03-12"_s;
        QTest::newRow("day, >") << u"day"_s << u"DateTimePicker1"_s << u"2026"_s << u"FlatButton10"_s
                                << nextYear.addDays(1) << u"selected 2026-03-13"_s;
        QTest::newRow("day, add") << u"day"_s << u"DateTimePicker1"_s << u"2026"_s << u"SpeedButton27"_s << nextYear
                                  << u"added 2026-03-12"_s;
    }
    void typedDateCounts()
    {
        QFETCH(QString, page);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QDate, boxAfter);
        QFETCH(QString, effect);
        fx->setSchedules({test::normalRecord(1, kToday, u"오늘 일"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(-10), u"지난 일"_s, u"10:00"_s),
                          test::normalRecord(7, QDate(2024, 6, 1), u"작년 일"_s),
                          test::normalRecord(8, QDate(2025, 12, 25), u"연말 일"_s)});
        open();
        if (page == u"list") {
            form->FlatButton3Click();
        } else if (page == u"cleanup") {
            form->FlatButton27Click();
        } else {
            form->SelectedDate = kToday;
            form->showDayPage();
            form->FlatButton2Click();
        }
        auto *picker = child<ui::DateBox>(box);
        const QDate typedDate(typed.toInt(), kToday.month(), kToday.day());
        test::typeIntoFirstPart(picker, typed);
        QCOMPARE(picker->shownDate(), typedDate);
        if (page == u"cleanup")
            QCOMPARE(child<QLabel>(u"Label48"_s)->text(), views::relativeDayLabel(typedDate, kToday).text);
        const auto *cleanupList = child<ui::ScheduleReportList>(u"ListView4"_s);
        const QString selected = cleanupList->selectedRow() ? cleanupList->selectedRow()->id : QString();
        QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton);
        QCOMPARE(picker->date(), boxAfter);
        QCOMPARE(picker->findChild<QLineEdit *>()->text(),
                 picker->locale().toString(boxAfter, picker->displayFormat()));

        const QString what = effect.section(u' ', 0, 0);
        const QString value = effect.section(u' ', 1);
        if (what == u"rows") {
            QCOMPARE(rowIds(child<ui::ScheduleReportList>(u"ListView1"_s)).join(u' '), value);
        } else if (what == u"label") {
            QCOMPARE(child<QLabel>(u"Label48"_s)->text(),
                     views::relativeDayLabel(QDate::fromString(value, Qt::ISODate), kToday).text);
        } else if (what == u"moved") {
            const QStringList lines = fx->folder.readLines(u"users/kim/schedules/schedules.dwsd"_s);
            QString date;
            for (qsizetype at = 3; at + ScheduleRecord::kLines <= lines.size(); at += ScheduleRecord::kLines) {
                if (lines[at + ScheduleRecord::Id] == selected)
                    date = lines[at + ScheduleRecord::Date];
            }
            QVERIFY(!selected.isEmpty());
            QCOMPARE(date, value);
        } else if (what == u"selected") {
            QCOMPARE(form->SelectedDate.toString(Qt::ISODate), value);
        } else {
            QCOMPARE(adds.size(), 1);
            QCOMPARE(adds[0].date.toString(Qt::ISODate), value);
        }
    }

    // The list page: the range, the switches, a search; a header click sorts this list and, at its next
    // fill, the clean-up list; done, delete and edit act on the selected row.
    void listPage()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"B 회의"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(-1), u"a 보고"_s, u"09:00"_s, true),
                          test::normalRecord(3, QDate(2025, 5, 1), u"c 소풍"_s),
                          test::normalRecord(4, kToday.addDays(-3), u"d 정리"_s),
                          test::normalRecord(5, kToday.addDays(-4), u"a 추가"_s)});
        open();
        form->FlatButton3Click();
        auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
        QCOMPARE(rowIds(list), QStringList{u"1"_s});
        setRange(kToday.addDays(-5), QDate(2025, 5, 1));
        QCOMPARE(rowIds(list), (QStringList{u"5"_s, u"4"_s, u"2"_s, u"1"_s, u"3"_s}));
        QCOMPARE(child<QLabel>(u"Label41"_s)->text(), u"5개"_s);
        child<QCheckBox>(u"CheckBox1"_s)->click(); // done ones off
        QCOMPARE(rowIds(list), (QStringList{u"5"_s, u"4"_s, u"1"_s, u"3"_s}));
        child<QCheckBox>(u"CheckBox1"_s)->click();
        child<QLineEdit>(u"FlatEdit1"_s)->setText(u"보고"_s);
        QTest::keyClick(child<QLineEdit>(u"FlatEdit1"_s), Qt::Key_Return);
        QCOMPARE(rowIds(list), QStringList{u"2"_s});
        child<QLineEdit>(u"FlatEdit1"_s)->clear();
        child<QToolButton>(u"SpeedButton8"_s)->click();
        QCOMPARE(list->count(), 5);

        // The first click on "일정 이름" flips the order last used: descending, letter case ignored.
        // The clean-up list sorts the same way at its next fill.
        form->listPage()->ListView1ColumnClick(6);
        QCOMPARE(rowIds(list), (QStringList{u"4"_s, u"3"_s, u"1"_s, u"5"_s, u"2"_s}));
        form->FlatButton27Click();
        QCOMPARE(rowIds(child<ui::ScheduleReportList>(u"ListView4"_s)), (QStringList{u"4"_s, u"5"_s}));
        form->FlatButton3Click();
        form->listPage()->ListView1ColumnClick(4); // "날짜": ascending now
        form->FlatButton27Click();
        QCOMPARE(rowIds(child<ui::ScheduleReportList>(u"ListView4"_s)), (QStringList{u"5"_s, u"4"_s}));
        form->FlatButton3Click();

        // Edit from the list: the record of the selected row, from its own month.
        list->setCurrentRow(rowIds(list).indexOf(u"3"_s));
        child<QPushButton>(u"BitBtn3"_s)->click();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0].id, u"3"_s);
        QCOMPARE(edits[0].month, 5);

        // Done, then undone, by the side panel's mark.
        list->setCurrentRow(rowIds(list).indexOf(u"1"_s));
        auto *mark = child<QToolButton>(u"SpeedButton9"_s);
        QCOMPARE(mark->text(), QString());
        mark->click();
        QCOMPARE(mark->text(), u"O"_s);
        QCOMPARE(list->selectedRow()->done, u"O"_s);

        // Delete asks; No keeps the schedule, Yes removes it.
        answers = {QMessageBox::No};
        child<QPushButton>(u"BitBtn4"_s)->click();
        QCOMPARE(list->count(), 5);
        child<QPushButton>(u"BitBtn4"_s)->click();
        QCOMPARE(list->count(), 4);
        QVERIFY(!rowIds(list).contains(u"1"_s));
        QVERIFY(!fx->folder.readLines(u"users/kim/schedules/schedules.dwsd"_s).contains(u"B 회의"_s));
    }

    // Only Home is built with the window; a page is built when first shown, in the user's screen font
    // as if it had been there from the start (the report list and the buttons wear it).
    void pagesAreBuiltWhenFirstShown()
    {
        open();
        for (const char *control : {"PageControl1", "ListView1", "ListView4", "ListView5", "RichEdit4"})
            QVERIFY2(!form->findChild<QWidget *>(QString::fromLatin1(control)), control);
        QVERIFY(form->findChild<QWidget *>(u"Label43"_s));
        QTest::mouseClick(child<QToolButton>(u"FlatButton3"_s), Qt::LeftButton);
        auto *list = form->findChild<ui::ScheduleReportList *>(u"ListView1"_s);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->font().family(), u"돋움"_s);
        QCOMPARE(form->findChild<QPushButton *>(u"BitBtn3"_s)->font().family(), u"돋움"_s);
        QVERIFY(!form->findChild<QWidget *>(u"ListView4"_s));
    }

    // A range typed into the two date boxes is listed once, when the typing has left them, not for
    // the half-typed range in between; a date typed into one box and left for elsewhere is listed at
    // once. Every fill resets the list's model once.
    void typedRangeIsListedOnce()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s),
                          test::normalRecord(2, QDate(2024, 1, 20), u"보고"_s, u"09:00"_s),
                          test::normalRecord(3, QDate(2026, 5, 1), u"소풍"_s)});
        open();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->FlatButton3Click();
        auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
        auto *from = child<QDateEdit>(u"DateTimePicker2"_s);
        auto *to = child<QDateEdit>(u"DateTimePicker3"_s);
        QSignalSpy fills(list->model(), &QAbstractItemModel::modelReset);
        typeDate(from, QDate(2024, 1, 1));
        typeDate(to, QDate(2026, 12, 31));
        QCOMPARE(fills.count(), 0);
        QCOMPARE(from->date(), QDate(2024, 1, 1));
        QTest::mouseClick(child<QLineEdit>(u"FlatEdit1"_s), Qt::LeftButton);
        QCOMPARE(fills.count(), 1);
        QCOMPARE(rowIds(list), (QStringList{u"2"_s, u"1"_s, u"3"_s}));

        fills.clear();
        typeDate(to, QDate(2025, 12, 31));
        QTest::mouseClick(child<QLineEdit>(u"FlatEdit1"_s), Qt::LeftButton);
        QCOMPARE(fills.count(), 1);
        QCOMPARE(rowIds(list), (QStringList{u"2"_s, u"1"_s}));

        // The buttons beside a box list at once, wherever the focus is.
        fills.clear();
        QTest::mouseClick(to->findChild<QLineEdit *>(), Qt::LeftButton);
        child<QToolButton>(u"FlatButton53"_s)->click(); // the from box a day back
        QCOMPARE(fills.count(), 1);
        QCOMPARE(from->date(), QDate(2023, 12, 31));
    }

    // A search cleared lists the range's rows again as they are now: a schedule deleted meanwhile
    // outside the list page is gone from them.
    void clearedSearchListsTheSchedulesAsTheyAre()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(-1), u"보고"_s, u"09:00"_s)});
        open();
        form->FlatButton3Click();
        setRange(kToday.addDays(-5), kToday);
        auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
        auto *search = child<QLineEdit>(u"FlatEdit1"_s);
        const auto searchFor = [&](const QString &text) {
            search->setText(text);
            QTest::keyClick(search, Qt::Key_Return);
        };
        searchFor(u"보고"_s);
        QCOMPARE(rowIds(list), QStringList{u"2"_s});
        searchFor(QString());
        QCOMPARE(rowIds(list), (QStringList{u"2"_s, u"1"_s}));
        searchFor(u"보고"_s);
        LoginState &state = ui::session().state();
        SchClass store(kToday.year(), kToday.month(), state.CurrentUser, state.cipher(), false, state.ScheduleLists,
                       state.DataVersion);
        QVERIFY(store.DeleteSchedule(1));
        searchFor(QString());
        QCOMPARE(rowIds(list), QStringList{u"2"_s});

        // While the encryption run holds the stores the list is empty; afterwards the rows are back.
        state.EncryptionRunning = true;
        searchFor(QString());
        QCOMPARE(list->count(), 0);
        state.EncryptionRunning = false;
        searchFor(QString());
        QCOMPARE(rowIds(list), QStringList{u"2"_s});
    }

    // The clean-up page keeps its rows while the schedules stay as they are, and lists them afresh
    // once they changed, wherever the change was made.
    void cleanupListsAfreshOnlyAfterAChange()
    {
        fx->setSchedules({test::normalRecord(1, kToday.addDays(-2), u"회의"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(-1), u"보고"_s, u"09:00"_s)});
        open();
        form->FlatButton27Click();
        auto *cleanupList = child<ui::ScheduleReportList>(u"ListView4"_s);
        QCOMPARE(rowIds(cleanupList), (QStringList{u"1"_s, u"2"_s}));
        QSignalSpy fills(cleanupList->model(), &QAbstractItemModel::modelReset);
        form->FlatButton1Click();
        form->FlatButton27Click();
        QCOMPARE(fills.count(), 0);
        QCOMPARE(cleanupList->currentRow(), 0);

        // Done on the list page.
        form->FlatButton3Click();
        setRange(kToday.addDays(-5), kToday);
        auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
        list->setCurrentRow(rowIds(list).indexOf(u"1"_s));
        child<QToolButton>(u"SpeedButton9"_s)->click();
        form->FlatButton27Click();
        QCOMPARE(fills.count(), 1);
        QCOMPARE(rowIds(cleanupList), QStringList{u"2"_s});
    }

    // The group box lists the groups at every refresh: the chosen group stays chosen while the groups
    // stay the same; a group added or renamed shows at the next refresh, the choice kept by position.
    void listGroupBoxFollowsTheGroups()
    {
        schoolTimetable();
        open();
        form->FlatButton3Click();
        auto *groups = child<QComboBox>(u"ComboBox6"_s);
        const auto items = [groups] {
            QStringList all;
            for (int i = 0; i < groups->count(); ++i)
                all.append(groups->itemText(i));
            return all;
        };
        QCOMPARE(items(), (QStringList{u"<전체 그룹>"_s, u"일반"_s, u"회사"_s, u"학교"_s}));
        groups->setCurrentIndex(2);
        form->RefreshVisiblePanel();
        QCOMPARE(groups->currentText(), u"회사"_s);

        QStringList &names = ui::session().state().GroupNames;
        names.append(u"동호회"_s);
        form->RefreshVisiblePanel();
        QCOMPARE(items(), (QStringList{u"<전체 그룹>"_s, u"일반"_s, u"회사"_s, u"학교"_s, u"동호회"_s}));
        QCOMPARE(groups->currentText(), u"회사"_s);
        names[1] = u"직장"_s;
        form->RefreshVisiblePanel();
        QCOMPARE(items().value(2), u"직장"_s);
        QCOMPARE(groups->currentIndex(), 2);
    }

    // The three link labels (the list's, the clean-up page's and the day view's) take one path: a
    // link opens only after the question, and only for web and mail addresses and a local file that
    // is a document. "<dir>" stands for a folder of the test's own.
    void scheduleLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("https") << u"https://example.org/a"_s << u"https://example.org/a"_s;
        QTest::newRow("mailto") << u"mailto:kim@example.org"_s << u"mailto:kim@example.org"_s;
        QTest::newRow("a chosen document") << u"<dir>/계획 1.pdf"_s << u"<dir>/계획 1.pdf"_s;
        QTest::newRow("a chosen text file") << u"<dir>/메모.txt"_s << u"<dir>/메모.txt"_s;
        QTest::newRow("a file URL") << u"file://<dir>/계획 1.pdf"_s << u"<dir>/계획 1.pdf"_s;
        QTest::newRow("a link to a document") << u"<dir>/바로가기"_s << u"<dir>/계획 1.pdf"_s;
        QTest::newRow("an executable") << u"<dir>/run.sh"_s << QString();
        QTest::newRow("a link to an executable") << u"<dir>/실행"_s << QString();
        QTest::newRow("a folder") << u"<dir>"_s << QString();
        QTest::newRow("a missing file") << u"<dir>/없는.pdf"_s << QString();
        QTest::newRow("a relative name") << u"계획 1.pdf"_s << QString();
        QTest::newRow("ftp") << u"ftp://example.org/a"_s << QString();
    }
    void scheduleLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &name : {u"계획 1.pdf"_s, u"메모.txt"_s}) {
            QFile document(dir.filePath(name));
            QVERIFY(document.open(QIODevice::WriteOnly));
            document.write("할 일\n");
        }
        QFile program(dir.filePath(u"run.sh"_s));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::link(dir.filePath(u"계획 1.pdf"_s), dir.filePath(u"바로가기"_s)));
        QVERIFY(QFile::link(program.fileName(), dir.filePath(u"실행"_s)));
        link.replace(u"<dir>"_s, dir.path());
        const QDir canonical(QFileInfo(dir.path()).canonicalFilePath());
        const QUrl expected = opened.isEmpty()                ? QUrl()
                              : opened.startsWith(u"<dir>"_s) ? QUrl::fromLocalFile(canonical.filePath(opened.mid(6)))
                                                              : QUrl(opened);
        QStringList record = test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s);
        record[ScheduleRecord::Link] = link;
        fx->setSchedules({record});
        open();
        for (const char *page : {"list", "cleanup", "day"}) {
            QLabel *label = nullptr;
            if (qstrcmp(page, "list") == 0) {
                form->FlatButton3Click();
                child<ui::ScheduleReportList>(u"ListView1"_s)->setCurrentRow(0);
                label = child<QLabel>(u"Label39"_s);
            } else if (qstrcmp(page, "cleanup") == 0) {
                form->FlatButton27Click();
                child<ui::TabStrip>(u"TabControl3"_s)->setCurrentIndex(1);
                label = child<QLabel>(u"Label15"_s);
            } else {
                form->SelectedDate = kToday;
                form->showDayPage();
                form->FlatButton2Click();
                child<ui::PageControl>(u"PageControl2"_s)->setCurrentIndex(0);
                label = child<QLabel>(u"Label32"_s);
            }
            QCOMPARE(label->text(), link);
            this->opened.clear();
            answers = {QMessageBox::No};
            QTest::mouseClick(label, Qt::LeftButton);
            QVERIFY2(this->opened.isEmpty(), page);
            QTest::mouseClick(label, Qt::LeftButton);
            QCOMPARE(this->opened.size(), expected.isEmpty() ? 0 : 1);
            if (!expected.isEmpty())
                QCOMPARE(this->opened.first(), expected);
        }
    }

    // A web address in a schedule's details (or the memo) is underlined in every viewer, and a click on
    // it asks before opening it; a click beside it asks nothing.
    void detailsLinks_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("viewer");
        QTest::newRow("list") << u"list"_s << u"RichEdit2"_s;
        QTest::newRow("clean-up") << u"cleanup"_s << u"RichEdit5"_s;
        QTest::newRow("day view") << u"day"_s << u"RichEdit1"_s;
        QTest::newRow("memo") << u"memo"_s << u"RichEdit4"_s;
    }
    void detailsLinks()
    {
        QFETCH(QString, page);
        QFETCH(QString, viewer);
        const QString details = u"자료: https://example.org/a 참고"_s;
        QTextDocument document;
        document.setPlainText(details);
        QVERIFY(writeDetailsFile(u"kim"_s, u"1"_s, writeRichText(document), fx->state.cipher()));
        fx->setSchedules({test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s)});
        open();
        if (page == u"list") {
            form->FlatButton3Click();
            child<ui::ScheduleReportList>(u"ListView1"_s)->setCurrentRow(0);
        } else if (page == u"cleanup") {
            form->FlatButton27Click();
            child<ui::TabStrip>(u"TabControl3"_s)->setCurrentIndex(1);
        } else if (page == u"day") {
            form->SelectedDate = kToday;
            form->showDayPage();
            form->FlatButton2Click();
            child<ui::PageControl>(u"PageControl2"_s)->setCurrentIndex(0);
        } else {
            openMemo();
        }
        auto *edit = child<QTextEdit>(viewer);
        if (page == u"memo")
            edit->setPlainText(details);
        QCOMPARE(edit->toPlainText(), details);
        QVERIFY(edit->isVisible());

        QTextCursor at(edit->document());
        at.setPosition(int(details.indexOf(u"example")));
        const QTextBlock block = edit->document()->findBlock(at.position());
        const QList<QTextLayout::FormatRange> shown = block.layout()->formats();
        const int offset = at.position() - block.position();
        QVERIFY(std::any_of(shown.begin(), shown.end(), [offset](const QTextLayout::FormatRange &r) {
            return r.start <= offset && offset < r.start + r.length && r.format.fontUnderline();
        }));
        const QPoint onLink = edit->cursorRect(at).center() + QPoint(2, 0);
        answers = {QMessageBox::No};
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, onLink);
        QCOMPARE(messages, QStringList{u"다음 URL로 이동하시겠습니까?\nhttps://example.org/a"_s});
        QVERIFY(opened.isEmpty());
        messages.clear();
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, onLink);
        QCOMPARE(opened, QList<QUrl>{QUrl(u"https://example.org/a"_s)});

        messages.clear();
        opened.clear();
        at.setPosition(1);
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(at).center());
        QVERIFY(messages.isEmpty());
        QVERIFY(opened.isEmpty());
    }

    // One schedule is edited in one dialog: a second edit entry on it, from another page, brings the
    // open dialog forward; another schedule gets its own. The save leaves exactly one record per id,
    // and once the dialog has closed the next edit opens a fresh one.
    void oneEditDialogPerSchedule()
    {
        fx->setSchedules({test::normalRecord(3, kToday, u"장보기"_s, u"10:00"_s),
                          test::normalRecord(4, kToday, u"회의"_s, u"11:00"_s)});
        form = &window.open(fx->state, false);
        QVERIFY(window.show());
        const auto dialogs = [] {
            QList<TForm4 *> open;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<TForm4 *>(w); d && d->isVisible())
                    open.append(d);
            }
            return open;
        };
        const auto editFromList = [this](const QString &id) {
            form->FlatButton3Click();
            auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
            list->setCurrentRow(rowIds(list).indexOf(id));
            child<QPushButton>(u"BitBtn3"_s)->click();
        };
        const auto editFromRoutine = [this](const QString &id) {
            form->FlatButton37Click();
            auto *list = child<ui::ScheduleReportList>(u"ListView5"_s);
            list->setCurrentRow(rowIds(list).indexOf(id));
            child<QPushButton>(u"TaskAdmin_Edit"_s)->click();
        };

        editFromList(u"3"_s);
        QCOMPARE(dialogs().size(), 1);
        TForm4 *first = dialogs().first();
        first->findChild<QLineEdit *>(u"Edit1"_s)->setText(u"장보기 (수정)"_s);
        first->lower();
        editFromRoutine(u"3"_s);
        QCOMPARE(dialogs(), QList<TForm4 *>{first});
        QCOMPARE(first->findChild<QLineEdit *>(u"Edit1"_s)->text(), u"장보기 (수정)"_s); // kept what was typed
        editFromRoutine(u"4"_s);
        QCOMPARE(dialogs().size(), 2);

        first->findChild<QDateEdit *>(u"DateTimePicker1"_s)->setDate(QDate(2025, 4, 3));
        QVERIFY(first->FlatButton11Click());
        QVERIFY(!first->isVisible());
        const QStringList lines = fx->folder.readLines(u"users/kim/schedules/schedules.dwsd"_s);
        QStringList ids;
        for (qsizetype at = 3; at < lines.size(); at += ScheduleRecord::kLines)
            ids.append(lines.at(at));
        ids.sort();
        QCOMPARE(ids, (QStringList{u"3"_s, u"4"_s}));
        QVERIFY(lines.contains(u"장보기 (수정)"_s));

        setRange(kToday, QDate(2025, 4, 30));
        editFromList(u"3"_s);
        const QList<TForm4 *> now = dialogs();
        QCOMPARE(now.size(), 2);
        QVERIFY(!now.contains(first));
        qDeleteAll(now);
    }

    // A record of an unknown kind shows no time text, never the previous row's.
    void unknownKindShowsNoTime()
    {
        QStringList odd = test::normalRecord(2, kToday, u"이상한 일정"_s, u"11:00"_s);
        odd[ScheduleRecord::Kind] = u"7"_s;
        fx->setSchedules({test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s), odd});
        open();
        form->FlatButton3Click();
        auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
        list->setCurrentRow(0);
        QCOMPARE(child<QLabel>(u"Label38"_s)->text(), u"오전 10:00"_s);
        list->setCurrentRow(1);
        QCOMPARE(child<QLabel>(u"Label35"_s)->text(), u"이상한 일정"_s);
        QCOMPARE(child<QLabel>(u"Label38"_s)->text(), QString());
    }

    // Exported and imported again through the page: the copies carry new ids from NextScheduleId, the
    // profile holds the id after them, nothing else changed.
    void exportThenImportThroughThePage()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(1), u"보고"_s, QString(), true)});
        open();
        form->FlatButton3Click();
        setRange(kToday, kToday.addDays(1));
        dialogFile = fx->folder.path(u"exchange.dwsd"_s);
        // The save dialog adds the extension and asks before replacing a file; the open dialog has
        // the same filter.
        QList<ui::FileDialogRequest> requests;
        ui::setFileDialogRequestHandler([&](const ui::FileDialogRequest &request) {
            requests.append(request);
            return dialogFile;
        });
        form->listPage()->FlatButton72Click();
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0].save);
        QCOMPARE(requests[0].filter, u"일정 데이터 파일 (*.dwsd)"_s);
        QCOMPARE(requests[0].options.defaultSuffix, u"dwsd"_s);
        QVERIFY(requests[0].options.askBeforeReplacing);
        QCOMPARE(messages.last(), u"데이터가 저장되었습니다.\n세부내용은 저장되지 않습니다."_s);
        QStringList header = ScheduleDefault();
        header[2] = u"2"_s;
        QCOMPARE(fx->folder.readLines(u"exchange.dwsd"_s).mid(0, 3), header);

        form->listPage()->FlatButton70Click();
        QCOMPARE(requests.size(), 2);
        QVERIFY(!requests[1].save);
        QCOMPARE(requests[1].filter, requests[0].filter);
        QVERIFY(messages.contains(u"일정 개수 : 2개 입니다.\n가져올까요?"_s));
        QCOMPARE(messages.last(), u"데이터가 추가되었습니다."_s);
        QCOMPARE(form->NextScheduleId, 502);
        QCOMPARE(profileNextId(), u"502"_s);
        auto *list = child<ui::ScheduleReportList>(u"ListView1"_s);
        QCOMPARE(list->count(), 4);
        QStringList names;
        for (const ScheduleListRow &r : list->rows())
            names.append(r.id + u'|' + r.name + u'|' + r.done);
        names.sort();
        QCOMPARE(names, (QStringList{u"1|회의|"_s, u"2|보고|O"_s, u"500|회의|"_s, u"501|보고|O"_s}));
        const QStringList file = fx->folder.readLines(u"users/kim/schedules/schedules.dwsd"_s);
        QCOMPARE(file.value(2), u"4"_s);
    }

    // A file that fails its check adds nothing, takes no id and asks nothing.
    void badImportAddsNothing()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"회의"_s, u"10:00"_s)});
        open();
        form->FlatButton3Click();
        QStringList lines{u"#schedule data#"_s, u"10300"_s, u"2"_s};
        lines += test::normalRecord(7, kToday, u"좋은 일정"_s);
        QStringList late = test::normalRecord(8, kToday, u"먼 훗날"_s);
        late[ScheduleRecord::Date] = u"2031-01-01"_s;
        lines += late;
        fx->folder.writeLines(u"bad.dwsd"_s, lines);
        dialogFile = fx->folder.path(u"bad.dwsd"_s);
        const QByteArray before = fx->folder.readBytes(u"users/kim/schedules/schedules.dwsd"_s);
        const QString profileBefore = profileNextId();
        form->listPage()->FlatButton70Click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(u"일정 데이터 파일이 올바르지 않아 가져오지 않았습니다."_s));
        QCOMPARE(fx->folder.readBytes(u"users/kim/schedules/schedules.dwsd"_s), before);
        QCOMPARE(form->NextScheduleId, 500);
        QCOMPARE(profileNextId(), profileBefore);
        QCOMPARE(child<ui::ScheduleReportList>(u"ListView1"_s)->count(), 1);
    }

    // Clean-up: a past schedule moved to tomorrow leaves the past tab and shows after today; marking
    // the last one of a tab done offers the next tab; "다음" on the last tab reports the end.
    void cleanupWalksAScheduleBetweenTabs()
    {
        fx->setSchedules({test::normalRecord(1, kToday.addDays(-10), u"지난 일"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(-2), u"그저께 일"_s, u"10:00"_s, true),
                          test::normalRecord(3, kToday, u"오늘 일"_s, u"10:00"_s)});
        open();
        form->FlatButton27Click();
        auto *tabs = child<ui::TabStrip>(u"TabControl3"_s);
        auto *list = child<ui::ScheduleReportList>(u"ListView4"_s);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(rowIds(list), QStringList{u"1"_s}); // done ones never appear
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(child<QLabel>(u"Label10"_s)->text(), u"지난 일"_s);

        auto *picker = child<QDateEdit>(u"DateTimePicker4"_s);
        child<QToolButton>(u"SpeedButton34"_s)->click(); // ">": tomorrow
        QCOMPARE(picker->date(), kToday.addDays(1));
        QCOMPARE(child<QLabel>(u"Label48"_s)->text(), u"내일 (+1)"_s);
        answers = {QMessageBox::No}; // the tab is done now: stay
        child<QToolButton>(u"SpeedButton35"_s)->click();
        QCOMPARE(list->count(), 0);
        QCOMPARE(messages.last(), u"현재 페이지의 일정 체크가 완료되었습니다.\n다음 페이지로 이동할까요?"_s);
        QCOMPARE(tabs->currentIndex(), 0);

        child<QToolButton>(u"SpeedButton30"_s)->click(); // today's tab
        QCOMPARE(rowIds(list), QStringList{u"3"_s});
        child<QToolButton>(u"SpeedButton32"_s)->click(); // 완료, then Yes: the next tab
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(rowIds(list), QStringList{u"1"_s});
        QCOMPARE(list->selectedRow()->date, kToday.addDays(1).toString(u"yyyy-MM-dd"_s));

        child<QToolButton>(u"SpeedButton36"_s)->click(); // pass on the last one: Yes, then the end
        QCOMPARE(messages.last(), u"일정 정리가 완료되었습니다!"_s);
        QCOMPARE(tabs->currentIndex(), 2);

        // Coming back to the page starts at the past tab again.
        form->FlatButton1Click();
        form->FlatButton27Click();
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // The routine page: a double click on a subject opens the add dialog with the timetable's group,
    // that subject and the optimised tab; a cell without a valid subject opens nothing and takes no id.
    void routineCellOpensTheDialogWithPresets()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"오늘"_s, u"09:00"_s, true),
                          test::normalRecord(2, kToday.addDays(1), u"내일"_s)});
        schoolTimetable();
        open();
        form->LastSavedDate = QDate(2025, 3, 20);
        form->FlatButton37Click();
        QCOMPARE(child<QLabel>(u"Label81"_s)->text(), u"1개"_s);
        QCOMPARE(child<QLabel>(u"Label83"_s)->text(), u"1개"_s);
        QCOMPARE(child<QLabel>(u"Label85"_s)->text(), u"2개"_s);
        QCOMPARE(form->RoutineTimetableGroup, 2);
        auto *grid = child<QTableWidget>(u"StringGrid1"_s);
        QCOMPARE(grid->item(2, 4)->text(), u"수학"_s);
        QCOMPARE(grid->item(3, 4)->text(), QString());

        Q_EMIT grid->cellDoubleClicked(3, 4); // index 9 is no subject
        Q_EMIT grid->cellDoubleClicked(1, 1); // empty
        QVERIFY(adds.isEmpty());
        QCOMPARE(form->NextScheduleId, 500);

        Q_EMIT grid->cellDoubleClicked(2, 4);
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds[0].id, 500);
        QCOMPARE(adds[0].date, QDate(2025, 3, 20));
        QCOMPARE(adds[0].presets.groupIndex, 2);
        QCOMPARE(adds[0].presets.group, u"학교"_s);
        QCOMPARE(adds[0].presets.detailGroup, u"수학"_s);
        QVERIFY(adds[0].presets.optimisedTab);
        QCOMPARE(profileNextId(), u"501"_s);

        // "일정 추가" with a group and a detail group: the normal tab.
        child<QListWidget>(u"ListBox2"_s)->setCurrentRow(1);
        child<QListWidget>(u"ListBox3"_s)->setCurrentRow(1);
        child<QPushButton>(u"BitBtn5"_s)->click();
        QCOMPARE(adds.size(), 2);
        QCOMPARE(adds[1].presets.group, u"회사"_s);
        QCOMPARE(adds[1].presets.detailGroup, u"출장"_s);
        QVERIFY(!adds[1].presets.optimisedTab);

        // "일정 편집" edits the selected row of the week list, from its own month.
        child<ui::ScheduleReportList>(u"ListView5"_s)->setCurrentRow(1);
        child<QPushButton>(u"TaskAdmin_Edit"_s)->click();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0].id, u"2"_s);
    }

    // Without openers of its own the window opens the real dialog: group, subject and the tab of
    // timetable-bound schedules chosen.
    void routineCellOpensTheRealDialog()
    {
        schoolTimetable();
        form = &window.open(fx->state, false);
        QVERIFY(window.show());
        form->FlatButton37Click();
        Q_EMIT child<QTableWidget>(u"StringGrid1"_s)->cellDoubleClicked(2, 4);
        QWidget *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form4" && w->isVisible())
                dialog = w;
        }
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QComboBox *>(u"ComboBox1"_s)->currentText(), u"학교"_s);
        QCOMPARE(dialog->findChild<QComboBox *>(u"ComboBox2"_s)->currentText(), u"수학"_s);
        QCOMPARE(dialog->findChild<QTabWidget *>(u"PageControl1"_s)->currentIndex(), 1);
        delete dialog;
    }

    // The main window's refresh reaches the page whose panel shows, and only it: schedules stored
    // behind the pages' backs show on that page alone; the background alone refreshes nothing.
    void refreshReachesTheVisiblePageOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("refreshed"); // the page that shows the new schedules; empty: none
        QTest::newRow("Home") << u"FlatButton1"_s << u"Home"_s;
        QTest::newRow("views") << u"FlatButton2"_s << QString();
        QTest::newRow("list") << u"FlatButton3"_s << u"list"_s;
        QTest::newRow("clean-up") << u"FlatButton27"_s << u"clean-up"_s;
        QTest::newRow("routine") << u"FlatButton37"_s << u"routine"_s;
        QTest::newRow("memo") << u"FlatButton4"_s << QString();
        QTest::newRow("background") << u"SpeedButton12"_s << QString();
    }
    void refreshReachesTheVisiblePageOnly()
    {
        QFETCH(QString, button);
        QFETCH(QString, refreshed);
        open();
        setRange(kToday.addDays(-1), kToday);
        const auto count = [this](const char *list) {
            return QString::number(child<ui::ScheduleReportList>(QString::fromLatin1(list))->count());
        };
        // What each page shows of today's and the past schedules, filled when its page is shown.
        const std::map<QString, std::function<QString()>> shown = {
            {u"Home"_s, [this] { return child<QLabel>(u"Label43"_s)->text(); }},
            {u"list"_s, [count] { return count("ListView1"); }},
            {u"clean-up"_s, [count] { return count("ListView4"); }},
            {u"routine"_s, [this] { return child<QLabel>(u"Label81"_s)->text(); }},
        };
        for (const char *page : {"FlatButton1", "FlatButton3", "FlatButton27", "FlatButton37"})
            child<QToolButton>(QString::fromLatin1(page))->click();
        child<QToolButton>(button)->click();
        std::map<QString, QString> before;
        for (const auto &[page, text] : shown)
            before[page] = text();

        fx->setSchedules({test::normalRecord(1, kToday, u"오늘 일"_s, u"10:00"_s),
                          test::normalRecord(2, kToday.addDays(-1), u"어제 일"_s, u"10:00"_s)});
        ui::session().state().ScheduleLists = fx->state.ScheduleLists;
        form->RefreshVisiblePanel();
        for (const auto &[page, text] : shown)
            QVERIFY2((text() != before[page]) == (page == refreshed), qPrintable(page));
    }

    // The memo: loading is no change, a tick without changes writes nothing, a change is written by the
    // tick and what is typed last is written when the window goes with the program.
    void memoSaves()
    {
        const QString memo = u"users/kim/memo.dwd"_s;
        {
            QTextDocument first;
            first.setPlainText(u"첫 메모"_s);
            fx->folder.writeBytes(memo, writeRichText(first));
        }
        const QDateTime written = QFileInfo(fx->folder.path(memo)).lastModified();
        const QByteArray before = fx->folder.readBytes(memo);
        open();
        MemoPage *page = openMemo();
        QVERIFY(page->editor()->toPlainText().contains(u"첫 메모"_s));
        QVERIFY(!page->isModified());
        QCOMPARE(saved([this] { form->Timer2Timer(); }), u"ok"_s);
        QCOMPARE(fx->folder.readBytes(memo), before);
        QCOMPARE(QFileInfo(fx->folder.path(memo)).lastModified(), written);
        QCOMPARE(child<QLabel>(u"Label9"_s)->text(), u"마지막 저장 시간 : (기록 없음)"_s);

        page->editor()->moveCursor(QTextCursor::End);
        page->editor()->insertPlainText(u" 둘째"_s);
        QCOMPARE(saved([this] { form->Timer2Timer(); }), u"ok"_s);
        QVERIFY(
            child<QLabel>(u"Label9"_s)->text().startsWith(u"마지막 저장 시간 : (자동 저장됨)2025-03-12 09:00:00"_s));
        QVERIFY(child<QTimer>(u"Timer2"_s)->isActive());
        const QByteArray afterTick = fx->folder.readBytes(memo);
        QVERIFY(afterTick != before);
        QCOMPARE(saved([this] { form->Timer2Timer(); }), u"ok"_s);
        QCOMPARE(fx->folder.readBytes(memo), afterTick);

        page->editor()->insertPlainText(u" 마지막"_s);
        window.form.reset(); // the program ends right after typing
        Form2 = nullptr;
        QVERIFY(fx->folder.readBytes(memo).size() > afterTick.size());
        open();
        QVERIFY(openMemo()->editor()->toPlainText().contains(u"첫 메모 둘째 마지막"_s));
    }

    // A memo large enough to be read on the worker: asked for or not, typed into or not, and the
    // program ending by the tick or its end, even while the memo is still being read. A memo never
    // loaded keeps its bytes; what was typed into one loaded late is written.
    void largeMemo_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("waitForLoad");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tick");
        QTest::newRow("typed into, auto-save") << true << true << u"끝에 쓴 글"_s << true;
        QTest::newRow("typed into, the program ends") << true << true << u"끝에 쓴 글"_s << false;
        QTest::newRow("shown, the program ends") << true << true << QString() << false;
        QTest::newRow("never shown, a tick and the end") << false << false << QString() << true;
        QTest::newRow("still being read at the end") << true << false << QString() << false;
    }
    void largeMemo()
    {
        QFETCH(bool, ask);
        QFETCH(bool, waitForLoad);
        QFETCH(QString, typed);
        QFETCH(bool, tick);
        const QString memo = u"users/kim/memo.dwd"_s;
        QString text;
        for (int i = 0; i < 4000; ++i)
            text += u"메모 한 줄 "_s + QString::number(i) + u'\n';
        {
            QTextDocument large;
            large.setPlainText(text);
            fx->folder.writeBytes(memo, writeRichText(large));
        }
        const QByteArray before = fx->folder.readBytes(memo);
        QVERIFY(before.size() > 100'000);
        open();
        MemoPage *page = form->memoPage();
        if (ask) {
            form->FlatButton4Click();
            // Read on the worker: meanwhile nothing can be typed, imported or saved, and the page says so.
            QVERIFY(!page->isLoaded());
            QVERIFY(page->editor()->isReadOnly());
            QVERIFY(!child<QAbstractButton>(u"SpeedButton26"_s)->isEnabled());
            QVERIFY(!child<QAbstractButton>(u"FlatButton89"_s)->isEnabled());
            QVERIFY(!page->editor()->placeholderText().isEmpty());
        }
        if (waitForLoad) {
            QVERIFY(QSignalSpy(page, &MemoPage::loaded).wait(30000));
            QVERIFY(!page->editor()->isReadOnly());
            QVERIFY(child<QAbstractButton>(u"FlatButton89"_s)->isEnabled());
            QVERIFY(page->editor()->toPlainText().startsWith(u"메모 한 줄 0\n메모 한 줄 1"_s));
        }
        if (!typed.isEmpty()) {
            page->editor()->moveCursor(QTextCursor::End);
            page->editor()->insertPlainText(typed);
        }
        if (tick)
            QCOMPARE(saved([this] { form->Timer2Timer(); }), u"ok"_s);
        window.form.reset();
        Form2 = nullptr;
        if (typed.isEmpty()) {
            QCOMPARE(fx->folder.readBytes(memo), before);
            return;
        }
        QTextDocument saved;
        QVERIFY(readRichText(fx->folder.readBytes(memo), &saved));
        QCOMPARE(saved.toPlainText(), text + typed);
    }

    // A memo read from a file with "파일로부터 가져오기" is a change: the next tick writes it, and so
    // does the end of the program.
    void memoImportIsSaved_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("auto-save") << true;
        QTest::newRow("end of the program") << false;
    }
    void memoImportIsSaved()
    {
        QFETCH(bool, tick);
        const QString memo = u"users/kim/memo.dwd"_s;
        QTextDocument old;
        old.setPlainText(u"예전 메모"_s);
        fx->folder.writeBytes(memo, writeRichText(old));
        QTextDocument imported;
        imported.setPlainText(u"가져온 메모"_s);
        fx->folder.writeBytes(u"import.rtf"_s, writeRichText(imported));
        open();
        openMemo();
        dialogFile = fx->folder.path(u"import.rtf"_s);
        child<QAbstractButton>(u"FlatButton89"_s)->click();
        QCOMPARE(form->memoPage()->editor()->toPlainText(), u"가져온 메모"_s);
        if (tick) {
            QCOMPARE(saved([this] { form->Timer2Timer(); }), u"ok"_s);
        } else {
            window.form.reset();
            Form2 = nullptr;
        }
        QTextDocument saved;
        QVERIFY(readRichText(fx->folder.readBytes(memo), &saved));
        QCOMPARE(saved.toPlainText(), u"가져온 메모"_s);
    }

    // The size box shows the size the memo's text is shown and written in, before and after typing.
    void memoSizeBoxShowsTheTextSize()
    {
        open();
        QTextEdit *editor = openMemo()->editor();
        auto *size = child<QDoubleSpinBox>(u"JvSpinEdit1"_s);
        QCOMPARE(size->value(), 10.0);
        QCOMPARE(editor->document()->defaultFont().pointSizeF(), 10.0);
        editor->textCursor().insertText(u"메모"_s);
        QCOMPARE(size->value(), 10.0);
        QTextDocument saved;
        saved.setDefaultFont(QFont(u"돋움"_s, 12));
        QVERIFY(readRichText(writeRichText(*editor->document()), &saved));
        QCOMPARE(saved.begin().begin().fragment().charFormat().fontPointSize(), 10.0);
    }

    // A memo whose file is there but cannot be read says so when the page reads it, and is then
    // neither edited nor written: a link out of the program folder (which the save would refuse
    // too), a FIFO (which would hold the window until some writer came), a memo far too large.
    void unreadableMemoSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told"); // the message begins so
        QTest::addColumn<QString>("why");  // and holds this
        QTest::newRow("a link out of the program folder")
            << u"link"_s << u"메모를 불러오지 못했습니다.\n"_s << u"프로그램 폴더 밖"_s;
        QTest::newRow("a FIFO") << u"FIFO"_s << u"메모 파일이 손상되었습니다.\n"_s << u"FIFO"_s;
        QTest::newRow("too large") << u"huge"_s << u"메모 파일이 손상되었습니다.\n"_s
                                   << QString::number(fileSizeBound(FileKind::RichText) + 1) + u"바이트"_s;
    }
    void unreadableMemoSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QFETCH(QString, why);
        const QString memo = fx->folder.path(u"users/kim/memo.dwd"_s);
        const QString outside = fx->folder.outsidePath(u"memo.dwd"_s);
        QFile::remove(memo);
        if (kind == u"link") {
            QVERIFY(writeFileAtomic(outside, writeRichText(QTextDocument(u"밖의 메모"_s))));
            QVERIFY(QFile::link(outside, memo));
        } else if (kind == u"FIFO") {
            QVERIFY(::mkfifo(QFile::encodeName(memo).constData(), 0600) == 0);
        } else {
            QFile file(memo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("{\\rtf1 ") > 0 && file.resize(fileSizeBound(FileKind::RichText) + 1));
        }
        const QByteArray outsideBefore = readFileBytes(outside).value_or(QByteArray());
        open();
        MemoPage *page = openMemo();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(told) && messages[0].contains(why), qPrintable(messages[0]));
        QVERIFY(!page->isLoaded());
        QVERIFY(page->editor()->isReadOnly());
        QVERIFY(page->editor()->toPlainText().isEmpty());
        // Neither the tick nor the end of the program writes anything over it.
        form->Timer2Timer();
        page->saveOnExit();
        QCOMPARE(messages.size(), 1);
        QVERIFY(QFileInfo(memo).isSymLink() == (kind == u"link"));
        QCOMPARE(QFileInfo(memo).isFile(), kind != u"FIFO");
        QCOMPARE(readFileBytes(outside).value_or(QByteArray()), outsideBefore);
    }

    // A memo that cannot be written stays modified and the user is told; a failed auto-save stops the
    // auto-save.
    void failedMemoWriteKeepsTheChange_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("button") << false;
        QTest::newRow("auto-save") << true;
    }
    void failedMemoWriteKeepsTheChange()
    {
        QFETCH(bool, tick);
        open();
        openMemo();
        // A folder where the file should be: nothing can replace it.
        QDir().mkpath(fx->folder.path(u"users/kim/memo.dwd/x"_s));
        form->memoPage()->editor()->insertPlainText(u"메모"_s);
        QCOMPARE(saved([this, tick] {
                     if (tick)
                         form->Timer2Timer();
                     else
                         child<QAbstractButton>(u"SpeedButton26"_s)->click();
                 }),
                 u"failed"_s);
        QVERIFY(form->memoPage()->isModified());
        QVERIFY(messages.last().startsWith(u"메모를 저장하지 못했습니다."_s));
        QCOMPARE(child<QLabel>(u"Label9"_s)->text(), u"마지막 저장 시간 : (기록 없음)"_s);
        QCOMPARE(child<QTimer>(u"Timer2"_s)->isActive(), !tick);
        messages.clear();
        window.form.reset();
        Form2 = nullptr;
        QCOMPARE(messages.size(), 1); // the save at the end tried again and said so
    }

    // A memo that cannot be written is told once while the fault stands: not again by the auto-save
    // that comes while the first box is open, nor by the ticks after it; the button, asked again,
    // tells it again. Written once more and failing anew, it is told anew.
    void failedMemoWriteIsToldOnce()
    {
        open();
        openMemo();
        const QString memo = fx->folder.path(u"users/kim/memo.dwd"_s);
        QVERIFY(QDir().mkpath(memo + u"/x"_s));
        form->memoPage()->editor()->insertPlainText(u"메모"_s);
        bool boxOpen = false;
        QString whileOpen;
        ui::setMessageHandler([&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            messages.append(text);
            if (!boxOpen) {
                // While the box waits for its OK, the auto-save's time comes.
                boxOpen = true;
                whileOpen = saved([this] { form->Timer2Timer(); });
                boxOpen = false;
            }
            return QMessageBox::Ok;
        });
        QCOMPARE(saved([this] { child<QAbstractButton>(u"SpeedButton26"_s)->click(); }), u"failed"_s);
        QCOMPARE(whileOpen, u"failed"_s);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(u"메모를 저장하지 못했습니다.\n"_s + QDir::toNativeSeparators(memo)));
        QCOMPARE(saved([this] { form->Timer2Timer(); }), u"failed"_s);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(saved([this] { child<QAbstractButton>(u"SpeedButton26"_s)->click(); }), u"failed"_s);
        QCOMPARE(messages.size(), 2);

        QVERIFY(QDir(memo).removeRecursively());
        QCOMPARE(saved([this] { form->Timer2Timer(); }), u"ok"_s);
        form->memoPage()->editor()->insertPlainText(u"더"_s);
        QVERIFY(QFile::remove(memo));
        QVERIFY(QDir().mkpath(memo + u"/x"_s));
        QCOMPARE(saved([this] { form->Timer2Timer(); }), u"failed"_s);
        QCOMPARE(messages.size(), 3);
        QVERIFY(QDir(memo).removeRecursively());
    }
};

QTEST_MAIN(WorkPagesTest)
#include "tst_workpages.moc"
