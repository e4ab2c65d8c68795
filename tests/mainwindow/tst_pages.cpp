// The Home, calendar and day pages inside a real main window, offscreen: what a click on a control
// does to the files and to the other controls.

#include "mainwindowharness.h"
#include "viewfixture.h"

#include "core/store/Schedules_repeat.h"
#include "core/store/profile.h"
#include "core/store/session.h"
#include "core/text/clock.h"
#include "mainwindow/Unit2.h"
#include "settings/Unit5.h"
#include "ui/calendargrid.h"
#include "ui/itemspanel.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/tabstrip.h"
#include "ui/urlopener.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

// The fixed clock set in init uses this Wednesday, so every "today" the pages compute is
// 2025-03-12; the day label "12", the "(+0)" and "(-42)" offsets and the default selections below
// all follow from it.
const QDate kToday(2025, 3, 12); // a Wednesday

// One call of the edit dialog opener: the record it was handed and the year and month it was
// opened for, so a test can tell which schedule an edit entry picked without a real dialog.
struct EditCall
{
    QStringList record;
    int year = 0;
    int month = 0;
};

} // namespace

// Every slot starts from a fresh fixture made in init; the handlers installed there write into
// messages and opened, and answer decides how any Yes/No question is answered, so a test sets
// answer before the click that asks.
class PagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ViewsFixture> fx;
    // Owns the main window; cleanup closes it while the fixture and its files still exist.
    test::MainWindowHarness window;
    // Points into the harness's window; valid only between open and cleanup, which sets it back to
    // null.
    TForm2 *form = nullptr;
    QStringList messages;
    // Returned only when the question offers Yes; every other message gets Ok.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // URLs handed to the installed opener, which reports success without launching anything.
    QList<QUrl> opened;
    QList<EditCall> edits;

    // Finds a control of the open window by its object name, which is how every test reaches
    // buttons, labels and grids.
    template<typename T>
    T *child(const QString &name)
    {
        return window.child<T>(name);
    }

    // The main window over the fixture's files, with completed schedules hidden in the views.
    void open(bool showDone = false)
    {
        // showDone decides whether completed schedules are listed in the views; the default hides
        // them, which shifts tab and row positions in the tests below.
        form = &window.open(fx->state, showDone);
        // Replaces the edit dialog, so edit entries append to edits instead of opening a window
        // that would wait for input.
        form->setEditDialogOpener([this](const QStringList &record, int year, int month) {
            edits.append({record, year, month});
        });
        // A failure here returns from open only; the caller goes on, but the test is already
        // marked failed.
        QVERIFY(window.show());
    }

    // Reads a schedule straight from the files, not from the window: the table is loaded once,
    // then each month of the table's year range that holds records is searched for the id. An
    // empty list means the id is nowhere, which the delete tests rely on.
    QStringList recordInFile(int id)
    {
        ScheduleTable table;
        // A failed load of the table gives an empty list, the same as a record not found.
        SchClass loader(-1, -1, u"kim"_s, {false, fx->state.ScheduleKey}, false, table, 10300);
        if (!loader.LoadSchedules())
            return {};
        for (int y = kFirstYear; y <= kLastYear; ++y) {
            for (int m = 1; m <= 12; ++m) {
                QStringList out;
                SchClass store(y, m, u"kim"_s, {false, fx->state.ScheduleKey}, false, table, 10300);
                // Months without records are skipped; a result whose first field is "err" counts
                // as not found and the search goes on.
                if (table.month(y, m).count() && store.GetScheduleRecord(-1, id, out, true) && out.value(0) != u"err")
                    return out;
            }
        }
        return {};
    }

    // The date is set before the page is shown, so the page opens on it; sub-page 0 holds the
    // details tabs and 1 the hourly timeline, as the tests use them. The picker check confirms the
    // page took the date.
    void showDayPage(const QDate &date, int subPage)
    {
        form->SelectedDate = date;
        form->showDayPage();
        form->FlatButton2Click();
        child<ui::PageControl>(u"PageControl2"_s)->setCurrentIndex(subPage);
        QCOMPARE(child<QDateEdit>(u"DateTimePicker1"_s)->date(), date);
    }

    // Clicks the centre of the given entry of one hour row; entries count only what the row lists,
    // so hidden completed schedules take no position. The returned popup is the one whose actions
    // the tests check.
    QMenu *clickTimelineEntry(int hour, int entry)
    {
        auto *items = child<ui::ItemsPanel>(u"HourItems%1"_s.arg(hour));
        QTest::mouseClick(items, Qt::LeftButton, {}, items->itemRect(entry).center());
        return child<QMenu>(u"PopupMenu2"_s);
    }

    // The popup's entries C1, C2, E2 and D1 are looked up by object name.
    QAction *action(const char *name) { return child<QAction>(QLatin1String(name)); }

    // Clicks the tab with the mouse rather than setting the index, so the page's own click
    // handling picks the schedule; the index check confirms the click landed.
    void clickDetailsTab(int index)
    {
        ui::TabStrip *tabs = child<ui::TabControl>(u"TabControl1"_s)->tabStrip();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        QCOMPARE(tabs->currentIndex(), index);
    }

    // Tab titles, used to see which schedules remain after a delete.
    QStringList detailsTabs() { return child<ui::TabControl>(u"TabControl1"_s)->tabStrip()->tabs(); }

    // Both schedule files in one byte string, so one comparison shows that neither the normal nor
    // the repeating file changed.
    QByteArray scheduleFiles()
    {
        return fx->folder.readBytes(u"users/kim/schedules/schedules.dwsd"_s)
               + fx->folder.readBytes(u"users/kim/schedules/repeat.dwsd"_s);
    }

private Q_SLOTS:
    // Each test sees the same instant, 09:00 on kToday, and its own fixture files.
    void init()
    {
        Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        fx = std::make_unique<test::ViewsFixture>();
        messages.clear();
        opened.clear();
        edits.clear();
        answer = QMessageBox::Yes;
        // Every message text is recorded, so tests count questions and error reports through
        // messages; only a question offering Yes gets answer back.
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons buttons) {
            messages.append(text);
            return buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
        // Returns true without opening anything, so a link test only records what would have
        // opened.
        ui::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    // The window closes while the fixture still exists; both handlers are then cleared so no later
    // code writes into this object.
    void cleanup()
    {
        window.close();
        form = nullptr;
        fx.reset();
        ui::setMessageHandler({});
        ui::setUrlOpener({});
        Clock::reset();
    }

    // The day of the timeline: a completed schedule at 08:00 (hidden), two at 09:10 and 09:50 and a
    // repeating one at 09:30. Done, undone, edit and delete act on the entry that was clicked.
    void timelineMenuActsOnThePickedEntry()
    {
        // Record 1 is completed (last argument), so with the default open it is hidden from the
        // timeline while still counted among the day's normal schedules.
        fx->setSchedules({test::normalRecord(1, kToday, u"아침 운동"_s, u"08:00"_s, true),
                          test::normalRecord(2, kToday, u"회의"_s, u"09:10"_s),
                          test::normalRecord(3, kToday, u"보고"_s, u"09:50"_s)});
        // Id 7, a repeating schedule at 09:30, is listed before the normal ones of the same hour
        // although 회의 is earlier.
        fx->setRepeats({test::onceRepeat(7, kToday, u"주간 회의"_s, u"09:30"_s)});
        open();
        showDayPage(kToday, 1);
        auto *row9 = child<ui::ItemsPanel>(u"HourItems9"_s);
        // Repeating entries come first in the row, then the normal ones by time; the 08:00 row is
        // empty because its only schedule is completed and hidden.
        QCOMPARE(row9->items(), (QStringList{u"주간 회의"_s, u"회의"_s, u"보고"_s}));
        QVERIFY(child<ui::ItemsPanel>(u"HourItems8"_s)->items().isEmpty());

        // The second entry of row 9 is the normal schedule 회의, counted after the hidden one.
        QMenu *menu = clickTimelineEntry(9, 1);
        // For an open normal schedule the menu offers C1 (mark done) and hides C2.
        QVERIFY(menu->isVisible());
        QVERIFY(action("C1")->isVisible());
        QVERIFY(!action("C2")->isVisible());
        // The hidden 아침 운동 is index 0 of the day's normal schedules, so 회의 is index 1 even though
        // it is the second entry of its row.
        QCOMPARE(form->TimelineIndex, 1);
        // The action is triggered directly after the popup closes; it still acts on the entry the
        // click picked.
        menu->hide();
        action("C1")->trigger();
        // Only record 2 changes; record 3 of the same row keeps "0".
        QCOMPARE(recordInFile(2).value(ScheduleRecord::Done), u"1"_s);
        QCOMPARE(recordInFile(3).value(ScheduleRecord::Done), u"0"_s);
        // Now hidden as completed.
        QCOMPARE(row9->items(), (QStringList{u"주간 회의"_s, u"보고"_s}));

        // The repeating entry: no done items; edit and delete take the repeating schedule.
        menu = clickTimelineEntry(9, 0);
        // A repeating entry has neither done nor undone entry.
        QVERIFY(!action("C1")->isVisible());
        QVERIFY(!action("C2")->isVisible());
        menu->hide();
        // Edit hands over the repeating record, id 7, with the year and month of the selected day,
        // 2025 and 3.
        action("E2")->trigger();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0].record.value(ScheduleRecord::Id), u"7"_s);
        QCOMPARE(edits[0].year, 2025);
        QCOMPARE(edits[0].month, 3);

        // With No the question is asked once and the repeating schedule stays; with Yes the count
        // for March 2025 drops from 1 to 0.
        answer = QMessageBox::No;
        action("D1")->trigger();
        QCOMPARE(messages, QStringList{u"정말로 삭제하시겠습니까?"_s});
        QCOMPARE(SchRepClass(2025, 3, u"kim"_s, {false, {}}, false).GetRepeatCount(), 1);
        answer = QMessageBox::Yes;
        action("D1")->trigger();
        QCOMPARE(SchRepClass(2025, 3, u"kim"_s, {false, {}}, false).GetRepeatCount(), 0);
        // Deleting the repeating entry leaves the normal schedule 보고 in the file.
        QVERIFY(!recordInFile(3).isEmpty());
        QCOMPARE(row9->items(), QStringList{u"보고"_s});

        // The last entry of the row edits 보고, position 2 among all of the day's normal schedules.
        menu = clickTimelineEntry(9, 0);
        menu->hide();
        action("E2")->trigger();
        // With 회의 hidden as done and the repeat deleted, entry 0 of row 9 is 보고, and the edit
        // receives record 3.
        QCOMPARE(edits.last().record.value(ScheduleRecord::Id), u"3"_s);
    }

    void markUndoneFromTheTimeline()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"아침 운동"_s, u"08:00"_s, true)});
        // Completed schedules are shown here, so the 08:00 entry exists and is entry 0 of its row.
        open(true);
        showDayPage(kToday, 1);
        QMenu *menu = clickTimelineEntry(8, 0);
        // A completed entry offers C2 (mark undone) and hides C1; triggering C2 writes Done back
        // to "0".
        QVERIFY(!action("C1")->isVisible());
        QVERIFY(action("C2")->isVisible());
        menu->hide();
        action("C2")->trigger();
        QCOMPARE(recordInFile(1).value(ScheduleRecord::Done), u"0"_s);
    }

    // The details tabs list the repeating schedules first; the edit button edits the one shown.
    void detailsTabsAndTheEditButton()
    {
        // N2 alone has a time, 14:00, which the time label shows as 오후 2:00.
        fx->setSchedules({test::normalRecord(1, kToday, u"N1"_s), test::normalRecord(2, kToday, u"N2"_s, u"14:00"_s),
                          test::normalRecord(3, kToday, u"N3"_s)});
        fx->setRepeats({test::onceRepeat(4, kToday, u"R1"_s), test::onceRepeat(5, kToday, u"R2"_s)});
        open();
        showDayPage(kToday, 0);
        ui::TabStrip *tabs = child<ui::TabControl>(u"TabControl1"_s)->tabStrip();
        // Repeats first, then the normal schedules in file order; tab 3 is therefore N2.
        QCOMPARE(tabs->tabs(), (QStringList{u"R1"_s, u"R2"_s, u"N1"_s, u"N2"_s, u"N3"_s}));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        QCOMPARE(child<QLabel>(u"Label28"_s)->text(), u"N2"_s);
        QCOMPARE(child<QLabel>(u"Label31"_s)->text(), u"오후 2:00"_s);
        // The count label gives normal and repeating schedules separately: 3 normal, 2 repeating.
        QCOMPARE(child<QLabel>(u"Label24"_s)->text(), u"총 3개의 일정(+2개의 반복 일정)"_s);
        // The edit button hands over the schedule of the current tab, id 2.
        child<QPushButton>(u"BitBtn1"_s)->click();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits[0].record.value(ScheduleRecord::Id), u"2"_s);

        // A day without schedules.
        child<QToolButton>(u"FlatButton10"_s)->click();
        // The button moves the selection one day forward, to 2025-03-13, which has no schedules.
        QCOMPARE(form->SelectedDate, kToday.addDays(1));
        // An empty day shows Label33, disables the tabs, counts 0 and raises no message.
        QVERIFY(child<QLabel>(u"Label33"_s)->isVisible());
        QVERIFY(!child<ui::TabControl>(u"TabControl1"_s)->isEnabled());
        QCOMPARE(child<QLabel>(u"Label24"_s)->text(), u"총 0개의 일정"_s);
        QVERIFY(messages.isEmpty());
    }

    // The "O" button marks the normal schedule its tab shows, found by its id among the day's
    // schedules as the views list them; on a repeating schedule's tab it changes nothing.
    void detailsDoneMark_data()
    {
        // With completed ones hidden the tabs are 반복, 열림, 다른 일, so tab 1 is id 2; shown, they are
        // 반복, 완료, 열림, 다른 일, so tab 1 is id 1 and tab 2 is id 2. Tab 0 is always the repeat, marked
        // by id 0 and no expected value.
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("done");
        QTest::newRow("open schedule, completed ones hidden") << false << 1 << 2 << u"1"_s;
        QTest::newRow("open schedule, completed ones shown") << true << 2 << 2 << u"1"_s;
        QTest::newRow("completed schedule made open") << true << 1 << 1 << u"0"_s;
        QTest::newRow("repeating schedule") << false << 0 << 0 << QString();
    }
    void detailsDoneMark()
    {
        QFETCH(bool, showDone);
        QFETCH(int, tab);
        QFETCH(int, id);
        QFETCH(QString, done);
        fx->setSchedules({test::normalRecord(1, kToday, u"완료"_s, {}, true), test::normalRecord(2, kToday, u"열림"_s),
                          test::normalRecord(3, kToday, u"다른 일"_s)});
        fx->setRepeats({test::onceRepeat(4, kToday, u"반복"_s)});
        open(showDone);
        showDayPage(kToday, 0);
        clickDetailsTab(tab);
        const QByteArray before = scheduleFiles();
        auto *mark = child<QToolButton>(u"SpeedButton3"_s);
        // The button reads "O" only on a completed schedule's tab, the case whose expected result
        // is "0"; open and repeating tabs show no text.
        QCOMPARE(mark->text(), done == u"0"_s ? u"O"_s : QString());
        QTest::mouseClick(mark, Qt::LeftButton);
        // On the repeating tab both files stay byte for byte as they were.
        if (id == 0) {
            QCOMPARE(scheduleFiles(), before);
        } else {
            QCOMPARE(recordInFile(id).value(ScheduleRecord::Done), done);
            // Record 1 keeps "1" unless it was the one clicked, and record 3 stays "0", so only
            // the tab's schedule changes.
            QCOMPARE(recordInFile(1).value(ScheduleRecord::Done), id == 1 ? done : u"1"_s);
            QCOMPARE(recordInFile(3).value(ScheduleRecord::Done), u"0"_s);
        }
        QVERIFY(messages.isEmpty());
    }

    // "삭제" asks first; No keeps the files as they were, Yes deletes the schedule the tab shows.
    void detailsDeleteAsksFirst()
    {
        fx->setSchedules({test::normalRecord(1, kToday, u"완료"_s, {}, true), test::normalRecord(2, kToday, u"B"_s),
                          test::normalRecord(3, kToday, u"C"_s)});
        fx->setRepeats({test::onceRepeat(4, kToday, u"R"_s)});
        open();
        showDayPage(kToday, 0);
        // The completed record 1 is hidden, so tab 2 is C, id 3.
        QCOMPARE(detailsTabs(), (QStringList{u"R"_s, u"B"_s, u"C"_s}));
        clickDetailsTab(2);
        const QByteArray before = scheduleFiles();
        answer = QMessageBox::No;
        // With No the question is asked once and both files stay unchanged.
        child<QPushButton>(u"BitBtn2"_s)->click();
        QCOMPARE(messages, QStringList{u"정말로 삭제하시겠습니까?"_s});
        QCOMPARE(scheduleFiles(), before);

        answer = QMessageBox::Yes;
        child<QPushButton>(u"BitBtn2"_s)->click();
        // Yes deletes only id 3; the completed record 1 and B stay in the file.
        QVERIFY(recordInFile(3).isEmpty());
        QCOMPARE(recordInFile(1).value(ScheduleRecord::Name), u"완료"_s);
        QCOMPARE(recordInFile(2).value(ScheduleRecord::Name), u"B"_s);
        QCOMPARE(detailsTabs(), (QStringList{u"R"_s, u"B"_s}));

        clickDetailsTab(0);
        // answer is still Yes, so the repeat on tab 0 is deleted too; the three messages are one
        // question per click.
        child<QPushButton>(u"BitBtn2"_s)->click();
        QCOMPARE(SchRepClass(2025, 3, u"kim"_s, {false, {}}, false).GetRepeatCount(), 0);
        QCOMPARE(recordInFile(2).value(ScheduleRecord::Name), u"B"_s);
        QCOMPARE(detailsTabs(), QStringList{u"B"_s});
        QCOMPARE(messages.size(), 3);
    }

    // Digits typed over the part of the date that was clicked; a year outside 1980-2029 gives the
    // table's nearest day. A whole date typed over the whole text (ctrl+a) or pasted is taken whole,
    // on Enter as digits are; a text that names no date leaves the date as it was.
    void typedDateInTheDayPicker_data()
    {
        // Typing starts inside the year section; "part" types over that section only, "all" first
        // selects the whole text, "paste" uses ctrl+v and "menu" the box's context menu.
        QTest::addColumn<QString>("how"); // "part": click the year; "all": ctrl+a; "paste": ctrl+v
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("whole date") << u"part"_s << u"20240229"_s << QDate(2024, 2, 29);
        // Four digits replace only the year, so 1999 keeps March 12 of the start date.
        QTest::newRow("year only") << u"part"_s << u"1999"_s << QDate(1999, 3, 12);
        QTest::newRow("first year") << u"part"_s << u"19800101"_s << QDate(1980, 1, 1);
        // Out of range years give the nearest day of the table: 2030 gives 2029-12-31 and 1979
        // gives 1980-01-01.
        QTest::newRow("after the last year") << u"part"_s << u"2030"_s << QDate(2029, 12, 31);
        QTest::newRow("before the first year") << u"part"_s << u"1979"_s << QDate(1980, 1, 1);
        QTest::newRow("over all, with dashes") << u"all"_s << u"2024-02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("over all, another year") << u"all"_s << u"2025-07-04"_s << QDate(2025, 7, 4);
        QTest::newRow("over all, digits") << u"all"_s << u"20240229"_s << QDate(2024, 2, 29);
        QTest::newRow("over all, dots") << u"all"_s << u"2024.2.29"_s << QDate(2024, 2, 29);
        QTest::newRow("over all, in Korean") << u"all"_s << u"2024년 2월 29일"_s << QDate(2024, 2, 29);
        QTest::newRow("over all, after the last year") << u"all"_s << u"2031-05-05"_s << QDate(2029, 12, 31);
        QTest::newRow("over all, before the first year") << u"all"_s << u"1975-02-29"_s << QDate(1980, 1, 1);
        // February 29 does not exist in 2025, so the start date, kToday, stays.
        QTest::newRow("over all, no such day") << u"all"_s << u"2025-02-29"_s << kToday;
        // The stray letter is dropped and the remaining date is taken.
        QTest::newRow("over all, letters refused") << u"all"_s << u"2024-x02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("pasted") << u"paste"_s << u"2024-02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("pasted with its weekday") << u"paste"_s << u" 2024-02-29 (목)\n"_s << QDate(2024, 2, 29);
        QTest::newRow("pasted as another box shows it")
            << u"paste"_s << u"2024년 02월 29일 목요일"_s << QDate(2024, 2, 29);
        QTest::newRow("pasted, after the last year") << u"paste"_s << u"2040/01/01"_s << QDate(2029, 12, 31);
        QTest::newRow("pasted from the menu") << u"menu"_s << u"2024.02.29"_s << QDate(2024, 2, 29);
    }
    void typedDateInTheDayPicker()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        // A schedule on 2024-02-29 makes the day page show its tab whenever the typed date lands
        // there.
        fx->setSchedules({test::normalRecord(1, QDate(2024, 2, 29), u"윤일"_s)});
        open();
        showDayPage(kToday, 0);
        auto *picker = child<QDateEdit>(u"DateTimePicker1"_s);
        auto *text = picker->findChild<QLineEdit *>();
        QVERIFY(text);
        // The click falls after the width of "20", inside the year digits at the start of the
        // text, so the year section becomes current.
        QTest::mouseClick(text, Qt::LeftButton, {},
                          QPoint(text->fontMetrics().horizontalAdvance(u"20"_s), text->height() / 2));
        QCOMPARE(picker->currentSection(), QDateTimeEdit::YearSection);
        if (how == u"part") {
            QTest::keyClicks(picker, typed);
        } else if (how == u"all") {
            QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            // ctrl+a must select the whole text, or typing would go into one section only.
            QCOMPARE(text->selectedText(), text->text());
            // keyClicks takes Latin-1 only; Hangul comes as the text of a key, as an input method gives it.
            for (const QChar c : typed)
                QTest::sendKeyEvent(QTest::Click, picker,
                                    c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        } else if (how == u"paste") {
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(picker, Qt::Key_V, Qt::ControlModifier);
        } else {
            QGuiApplication::clipboard()->setText(typed);
            bool pasted = false;
            // The box's context menu runs its own event loop inside sendEvent, so this zero timer
            // fires while the popup is open; it triggers the paste entry, found by object name or
            // text, and closes the menu.
            QTimer::singleShot(0, picker, [&pasted] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                const QList<QAction *> actions = menu->actions();
                const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction *a) {
                    return a->objectName() == u"edit-paste" || a->text().contains(u"Paste");
                });
                QVERIFY(paste != actions.end());
                (*paste)->trigger();
                pasted = true;
                menu->close();
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4), picker->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(picker, &menuEvent);
            // pasted shows the timer ran; a failed QVERIFY inside the lambda returns only from the
            // lambda.
            QVERIFY(pasted);
        }
        // Enter commits the text; the box then shows the date in its own format, and the selected
        // date and day label follow.
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(picker->date(), expected);
        QCOMPARE(text->text(), picker->locale().toString(expected, picker->displayFormat()));
        QCOMPARE(form->SelectedDate, expected);
        QCOMPARE(child<QLabel>(u"Label23"_s)->text(), QString::number(expected.day()));
        if (expected == QDate(2024, 2, 29))
            QCOMPARE(detailsTabs(), QStringList{u"윤일"_s});
    }

    // The calendar popup of a date box starts on Sunday with Sundays red, Saturdays black, as the views.
    void datePopupStartsOnSunday()
    {
        // All four date boxes are checked, those of the day page and of the list range included.
        open();
        for (const char *name : {"DateTimePicker1", "DateTimePicker2", "DateTimePicker3", "DateTimePicker4"}) {
            QCalendarWidget *calendar = child<QDateEdit>(QLatin1String(name))->calendarWidget();
            QVERIFY(calendar);
            QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
            QCOMPARE(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
            QCOMPARE(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor(Qt::black));
        }
    }

    // A link opens only after the question, and only as a web or mail address or a local document.
    void linkOpensAfterTheQuestion_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("messageCount");
        // One message is the question alone; two mean the question was followed by a refusal,
        // which happens even when the answer is Yes.
        QTest::newRow("web, yes") << u"https://example.org/a"_s << int(QMessageBox::Yes) << u"https://example.org/a"_s
                                  << 1;
        QTest::newRow("web, no") << u"https://example.org/a"_s << int(QMessageBox::No) << u""_s << 1;
        QTest::newRow("mail") << u"mailto:kim@example.org"_s << int(QMessageBox::Yes) << u"mailto:kim@example.org"_s
                              << 1;
        QTest::newRow("a missing file is refused")
            << u"file:///nonexistent/dayweave.txt"_s << int(QMessageBox::Yes) << u""_s << 2;
        QTest::newRow("ftp is refused") << u"ftp://example.org/a"_s << int(QMessageBox::Yes) << u""_s << 2;
        QTest::newRow("a program is refused") << u"/usr/bin/xterm"_s << int(QMessageBox::Yes) << u""_s << 2;
    }
    void linkOpensAfterTheQuestion()
    {
        QFETCH(QString, link);
        QFETCH(int, answer);
        QFETCH(QString, opened);
        QFETCH(int, messageCount);
        QStringList record = test::normalRecord(1, kToday, u"링크"_s);
        // The link is stored in the record's Link field, and the label shows it unchanged.
        record[ScheduleRecord::Link] = link;
        fx->setSchedules({record});
        open();
        showDayPage(kToday, 0);
        auto *label = child<QLabel>(u"Label32"_s);
        QCOMPARE(label->text(), link);
        // The fetched local answer and opened hide the members of the same names, hence this->.
        this->answer = QMessageBox::StandardButton(answer);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(messages.size(), messageCount);
        // Every link, refused ones too, asks the question first.
        QVERIFY(messages.first().startsWith(u"다음 URL로 이동하시겠습니까?"_s));
        QCOMPARE(this->opened.isEmpty() ? QString() : this->opened.first().toString(), opened);
        messages.clear();
    }

    // Navigation by the page's own buttons, at the edges of the table.
    void navigationButtons()
    {
        open();
        form->FlatButton2Click();
        auto *pages = child<ui::PageControl>(u"PageControl1"_s);
        // Index 1 of the page control is the month page, index 2 the week page and index 3 the day
        // page.
        pages->setCurrentIndex(1);
        auto *year = child<QComboBox>(u"ComboBox2"_s);
        auto *month = child<QComboBox>(u"ComboBox3"_s);
        year->setCurrentIndex(0);
        month->setCurrentIndex(0);
        // At January 1980 the previous-month button wraps the month to December and keeps the
        // year, so the view stays inside the table; at 2029 the next-month button wraps to
        // January.
        child<QToolButton>(u"FlatButton13"_s)->click();
        QCOMPARE(year->currentText() + month->currentText(), u"1980년12월"_s);
        year->setCurrentIndex(year->count() - 1);
        child<QToolButton>(u"FlatButton14"_s)->click();
        QCOMPARE(year->currentText() + month->currentText(), u"2029년1월"_s);
        auto *grid = child<ui::CalendarGridWidget>(u"MonthGrid"_s);
        QCOMPARE(grid->grid().year, 2029);
        QCOMPARE(grid->grid().month, 1);

        // The week of 1980-01-01 is the first; "이전주" stays there and its 1979 days are not chosen.
        pages->setCurrentIndex(2);
        child<QComboBox>(u"ComboBox4"_s)->setCurrentIndex(0);
        child<QComboBox>(u"ComboBox5"_s)->setCurrentIndex(0);
        child<QToolButton>(u"SpeedButton1"_s)->click();
        // 1980-01-01 is a Tuesday, so its week starts on Sunday 1979-12-30, whose year has no
        // entry in the year box, hence index -1.
        QCOMPARE(form->WeekStartDate, QDate(1979, 12, 30));
        QCOMPARE(child<QComboBox>(u"ComboBox4"_s)->currentIndex(), -1);
        auto *week = child<ui::CalendarGridWidget>(u"WeekGrid"_s);
        const QDate before = form->SelectedDate;
        // Column 0 of the first day row is 1979-12-30, outside the table, and is refused; column 2
        // is 1980-01-01 and is chosen.
        QTest::mouseClick(week, Qt::LeftButton, {}, week->cellRect(1, 0).center());
        QCOMPARE(form->SelectedDate, before);
        QTest::mouseClick(week, Qt::LeftButton, {}, week->cellRect(1, 2).center());
        QCOMPARE(form->SelectedDate, QDate(1980, 1, 1));
        QCOMPARE(child<QLabel>(u"Label16"_s)->text(), u"1980년 1월 1일 [화]"_s);
        QVERIFY(messages.isEmpty());
    }

    // Choosing a day fills the date panel; a double click opens the day page on that day.
    void selectingADayAndOpeningIt()
    {
        fx->setSchedules({test::normalRecord(1, QDate(2025, 1, 29), u"세배"_s, u"10:00"_s)});
        open();
        form->FlatButton2Click();
        auto *pages = child<ui::PageControl>(u"PageControl1"_s);
        pages->setCurrentIndex(1);
        // The year box starts at kFirstYear, so the index is the year minus it.
        child<QComboBox>(u"ComboBox2"_s)->setCurrentIndex(2025 - kFirstYear);
        child<QComboBox>(u"ComboBox3"_s)->setCurrentIndex(0);
        auto *grid = child<ui::CalendarGridWidget>(u"MonthGrid"_s);
        // 2025-01-29 is the Wednesday of the fifth row.
        QCOMPARE(grid->cellText(5, 3), u"29"_s);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(5, 3).center());
        QCOMPARE(form->SelectedDate, QDate(2025, 1, 29));
        QCOMPARE(child<QLabel>(u"Label16"_s)->text(), u"2025년 1월 29일 [수]"_s);
        // The panel shows the lunar date, the day's anniversary before its schedules, the schedule
        // count and the offset from today.
        QCOMPARE(child<QLabel>(u"Label17"_s)->text(), u"(음. 2025년 1월 1일)"_s);
        QCOMPARE(child<QLabel>(u"Label21"_s)->text(), u"[설날] 세배"_s);
        QCOMPARE(child<QLabel>(u"Label18"_s)->text(), u"1개"_s);
        // From 2025-01-29 to 2025-03-12 is 2 + 28 + 12 = 42 days, shown as -42.
        QCOMPARE(child<QLabel>(u"Label22"_s)->text(), u"(-42)"_s);
        // The grid's model row 4 is the cell the widget shows as row 5.
        QCOMPARE(grid->grid().cell(4, 3).color, views::ViewColor::Selected);

        // An empty cell is refused.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(1, 0).center());
        // Clicking a cell with no day leaves the selection on 2025-01-29.
        QCOMPARE(form->SelectedDate, QDate(2025, 1, 29));

        // A double click opens the day page, index 3, on the clicked day.
        QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->cellRect(5, 3).center());
        QCOMPARE(pages->currentIndex(), 3);
        QCOMPARE(child<QDateEdit>(u"DateTimePicker1"_s)->date(), QDate(2025, 1, 29));
        QCOMPARE(child<QLabel>(u"Label51"_s)->text(), u"설날"_s);
        QVERIFY(messages.isEmpty());
    }

    // A damaged anniversary file is reported once, after the fill; painting the grids asks nothing.
    void errorsAreReportedBeforeThePaint()
    {
        open();
        // The file is damaged after the window opened, so the error is met when the calendar pages
        // fill.
        fx->folder.writeLines(u"users/kim/anniversary/anniversary_user.dwd"_s, {u"nonsense"_s});
        form->FlatButton2Click();
        auto *pages = child<ui::PageControl>(u"PageControl1"_s);
        pages->setCurrentIndex(1);
        QVERIFY(!messages.isEmpty());
        messages.clear();
        // grab paints each grid offscreen; no message during painting shows the report came from
        // the fill alone.
        for (const char *name : {"MonthGrid", "WeekGrid", "YearGrid1"})
            child<ui::CalendarGridWidget>(QLatin1String(name))->grab();
        QVERIFY(messages.isEmpty());
    }

    void homeSummaryAndItsDayButton()
    {
        // Record 2 is completed, so the summary counts 1 of 3 done, shown as 33%, while the name
        // line still lists all three.
        fx->setSchedules({test::normalRecord(1, kToday, u"A"_s), test::normalRecord(2, kToday, u"B"_s, {}, true),
                          test::normalRecord(3, kToday, u"C"_s)});
        open();
        form->FlatButton1Click();
        QCOMPARE(child<QLabel>(u"Label43"_s)->text(), u"총 3개의 일정"_s);
        QCOMPARE(child<QLabel>(u"Label44"_s)->text(), u"완료된 일정 : 1개 (33%)"_s);
        QCOMPARE(child<QLabel>(u"Label45"_s)->text(), u"A / B / C"_s);
        QCOMPARE(child<QLabel>(u"Label42"_s)->text(), u"12"_s);
        // The selection is moved away first, so the day button is seen to move it back to today.
        form->SelectedDate = QDate(2025, 1, 1);
        child<QToolButton>(u"SpeedButton10"_s)->click();
        QVERIFY(child<QFrame>(u"FlatPanel2"_s)->isVisible());
        QCOMPARE(child<ui::PageControl>(u"PageControl1"_s)->currentIndex(), 3);
        QCOMPARE(child<QDateEdit>(u"DateTimePicker1"_s)->date(), kToday);
        QCOMPARE(child<QLabel>(u"Label50"_s)->text(), u"오늘 (+0)"_s);
    }

    // The screen font reaches the controls inside the page and tab controls, and the grids.
    void screenFontReachesThePages()
    {
        open();
        // The names cover grids, a combo box, labels and an hour row on different pages and in the
        // tab control.
        for (const char *name : {"MonthGrid", "YearGrid1", "ComboBox2", "Label16", "Label28", "HourItems9", "Label24"})
            QCOMPARE(child<QWidget>(QLatin1String(name))->font().family(), u"돋움"_s);
    }

    // "해당 날짜 일정편집" of the date panel opens the list on the selected day.
    void dateListButtonSetsTheRange()
    {
        fx->setSchedules(
            {test::normalRecord(1, QDate(2025, 2, 3), u"그날"_s), test::normalRecord(2, kToday, u"오늘"_s)});
        open();
        form->FlatButton2Click();
        // The selection is set after the calendar page is shown, and the list button takes it as
        // both ends of the range.
        form->SelectedDate = QDate(2025, 2, 3);
        child<QToolButton>(u"SpeedButton5"_s)->click();
        QVERIFY(child<QFrame>(u"FlatPanel3"_s)->isVisible());
        QCOMPARE(child<QDateEdit>(u"DateTimePicker2"_s)->date(), QDate(2025, 2, 3));
        QCOMPARE(child<QDateEdit>(u"DateTimePicker3"_s)->date(), QDate(2025, 2, 3));
        // Only 그날 is on 2025-02-03; today's schedule falls outside the range.
        QCOMPARE(child<QLabel>(u"Label41"_s)->text(), u"1개"_s);
    }

    // The Home's "사용자 설정" opens the settings dialog on its user page, also when it is open already.
    void homeSettingsButtonOpensTheUserPage()
    {
        open();
        form->setSettingsDialogOpener(&TForm5::showDialog);
        form->FlatButton1Click();
        child<QToolButton>(u"SpeedButton24"_s)->click();
        QVERIFY(Form5);
        auto *pages = Form5->findChild<QTabWidget *>(u"PageControl1"_s);
        QCOMPARE(pages->currentIndex(), 2);
        // Its picture lists show whole rows.
        for (const char *name : {"ListBox1", "ListBox2"}) {
            auto *list = Form5->findChild<QListWidget *>(QLatin1String(name));
            QVERIFY(list->count() > 0);
            // The viewport height is a whole number of row heights, so no row is cut.
            QCOMPARE(list->viewport()->height() % list->sizeHintForRow(0), 0);
        }
        pages->setCurrentIndex(0);
        // Opening the settings the other way keeps the page the dialog is on; the Home button then
        // moves it back to the user page.
        form->FlatButton6Click();
        QCOMPARE(pages->currentIndex(), 0);
        child<QToolButton>(u"SpeedButton24"_s)->click();
        QCOMPARE(pages->currentIndex(), 2);
        Form5->close();
        // Events are processed after close, before the dialog is deleted.
        QApplication::processEvents();
        delete Form5;
        QVERIFY(messages.isEmpty());
    }

    // Every add entry takes the next id and saves it at once, on its own date.
    void addButtonsUseTheirDates()
    {
        open();
        QList<QPair<int, QDate>> adds;
        // The opener records each id and date instead of showing the add dialog.
        form->setAddDialogOpener([&adds](int id, const QDate &date) { adds.append({id, date}); });
        form->NextScheduleId = 5;
        form->FlatButton2Click();
        form->SelectedDate = QDate(2025, 2, 3);
        // The date panel's add button uses the selected day, 2025-02-03, and id 5; the day page's
        // button uses its own day, 2025-04-05, and id 6.
        child<QToolButton>(u"SpeedButton4"_s)->click();
        showDayPage(QDate(2025, 4, 5), 0);
        child<QToolButton>(u"SpeedButton27"_s)->click();
        QCOMPARE(adds, (QList<QPair<int, QDate>>{{5, QDate(2025, 2, 3)}, {6, QDate(2025, 4, 5)}}));
        QCOMPARE(form->NextScheduleId, 7);
        // The next id, 7, is already in the profile file after the two adds.
        QCOMPARE(fx->folder.readLines(u"users/kim/profile.dwd"_s).value(ProfileNextScheduleId), u"7"_s);
    }
};

// QTEST_MAIN makes the application the widgets need and runs each private slot with init before
// and cleanup after it.
QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
