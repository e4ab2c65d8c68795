// Starts the planner's windows offscreen over a sample program folder (one user with a few
// schedules) and saves a PNG of every window and page it can reach.
//
//   dayweave_screenshots [output folder]     (default: ./screenshots)

#include "app/startup.h"
#include "core/online/phonedevice.h"
#include "core/store/groups.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/scheduletable.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "editor/Unit4.h"
#include "exchange/Unit_backup.h"
#include "exchange/Unit_dataimport.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "mainwindow/mainwindowart.h"
#include "olduser.h"
#include "online/Unit11.h"
#include "online/Unit7.h"
#include "settings/Unit10.h"
#include "settings/Unit12.h"
#include "settings/Unit5.h"
#include "settings/Unit6.h"
#include "settings/Unit8.h"
#include "settings/Unit9.h"
#include "strip/Unit3.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"
#include "ui/tabstrip.h"
#include "upgrade/Unit_upgrade.h"
#include "upgrade/liftmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Builds one schedule as the list of lines the schedules file stores. Every field starts as "0",
// then the id, done flag, name, both groups "일반", an empty link, the date and a set time are
// filled in. The hour is on a 12-hour clock with the half of day beside it: scheduleRecord(2, …,
// u"pm"_s, 3, 30, false) stores Hour "3", Minute "30" and Done "0".
QStringList scheduleRecord(int id, const QString &name, const QString &date, const QString &half, int hour, int minute,
                           bool done)
{
    dw::ScheduleRecord r;
    // Presetting every line means the fields this helper never names are written as "0", not left
    // empty.
    for (auto &line : r.lines)
        line = u"0"_s;
    r[dw::ScheduleRecord::Id] = QString::number(id);
    r[dw::ScheduleRecord::Done] = done ? u"1"_s : u"0"_s;
    r[dw::ScheduleRecord::Name] = name;
    // "일반" is also the first entry of the group names that writeSampleUser saves, so these records
    // fall into that group.
    r[dw::ScheduleRecord::Group] = u"일반"_s;
    r[dw::ScheduleRecord::DetailGroup] = u"일반"_s;
    r[dw::ScheduleRecord::Link] = QString();
    r[dw::ScheduleRecord::Date] = date;
    r[dw::ScheduleRecord::TimeSet] = u"1"_s;
    r[dw::ScheduleRecord::HalfOfDay] = half;
    r[dw::ScheduleRecord::Hour] = QString::number(hour);
    r[dw::ScheduleRecord::Minute] = QString::number(minute);
    QStringList lines;
    // Callers index the returned list with the record's field constants, so they rely on appendTo
    // writing one line per field in that order.
    r.appendTo(lines);
    return lines;
}

// One user as the wizard leaves one, with a nickname, a motto, pictures and a few schedules around today.
void writeSampleUser(dw::test::ProgramFolderFixture &folder)
{
    // The profile keys are changed on the state the fixture returns and saved before the group
    // files are written from the same state.
    dw::LoginState state = folder.addCompleteUser(u"kim"_s);
    state.Profiles[dw::ProfileNextScheduleId] = u"6"_s;
    state.Profiles[dw::ProfileNickname] = u"김하늘"_s;
    state.Profiles[dw::ProfileMotto] = u"하루하루를 소중하게"_s;
    state.Profiles[dw::ProfileBackgroundMode] = u"1"_s;
    state.Profiles[dw::ProfileVerifier] = dw::PasswordVerifierFor(u"secret"_s);
    dw::SaveProfile(state);

    // A second group with a school timetable: 국어, 수학, 영어 through the week, lunch at 12:00.
    state.GroupNames = {u"일반"_s, u"학교"_s};
    state.GroupTimetableFlags = {u"0"_s, u"1"_s};
    state.DetailGroupLists[1] = {u"국어"_s, u"수학"_s, u"영어"_s};
    QStringList timetable = dw::TimetableDefault();
    timetable[dw::TimetableLunchOn] = u"1"_s;
    // Appends 7 * kTimetablePeriods empty lines after the default lines, so the cell lines written
    // below exist before they are assigned.
    for (int i = 0; i < 7 * dw::kTimetablePeriods; ++i)
        timetable.append(QString());
    // Fills days 1 to 5 and periods 1 to 6 with (day + period) % 3. Day 1 gives period 1 the value
    // 2, period 2 the value 0 and period 3 the value 1, so the three values take turns across the
    // grid.
    for (int day = 1; day <= 5; ++day) {
        for (int period = 1; period <= 6; ++period)
            timetable[dw::timetableCellLine(day, period)] = QString::number((day + period) % 3);
    }
    state.TimetableLists[1] = timetable;
    dw::WriteGroupFiles(state);

    const QDate today = QDate::currentDate();
    // The header is the file tag, the data version and the record count. The count of 8 matches
    // the eight records appended below, ids 1 to 8.
    QStringList schedules = {u"#schedule data#"_s, u"10300"_s, u"8"_s};
    // Dates are offsets from the day the tool runs, so the pictures always show schedules around
    // the current date.
    const auto day = [&today](int offset) { return today.addDays(offset).toString(u"yyyy-MM-dd"_s); };
    schedules += scheduleRecord(1, u"팀 회의"_s, day(0), u"am"_s, 10, 0, true);
    schedules += scheduleRecord(2, u"치과 예약"_s, day(0), u"pm"_s, 3, 30, false);
    schedules += scheduleRecord(3, u"엄마 생신 선물 사기"_s, day(1), u"pm"_s, 6, 0, false);
    schedules += scheduleRecord(4, u"보고서 마감"_s, day(3), u"pm"_s, 5, 0, false);
    schedules += scheduleRecord(5, u"동창회"_s, day(-2), u"pm"_s, 7, 0, true);
    // Record 6 starts as an ordinary record, then has its kind, time setting and rule field
    // overwritten by index.
    QStringList period = scheduleRecord(6, u"수학"_s, day(0), u"am"_s, 11, 0, false);
    period[dw::ScheduleRecord::Kind] = u"1"_s;
    period[dw::ScheduleRecord::TimeSet] = u"3"_s;
    period[dw::ScheduleRecord::Rule13] = u"0"_s;
    schedules += period;
    QStringList untimed = scheduleRecord(7, u"장보기"_s, day(0), u"am"_s, 9, 0, false);
    // TimeSet "0" leaves this record without a time, and it is the only one given a link.
    untimed[dw::ScheduleRecord::TimeSet] = u"0"_s;
    untimed[dw::ScheduleRecord::Link] = u"https://www.example.org/"_s;
    schedules += untimed;
    schedules += scheduleRecord(8, u"점심 약속"_s, day(0), u"pm"_s, 12, 30, false);
    folder.writeLines(u"users/kim/schedules/schedules.dwsd"_s, schedules);
    // Two repeating schedules: exercise on Monday, Wednesday and Friday mornings, and a bill on the
    // 25th of every month.
    QStringList repeat = {u"#schedule data#"_s, u"10300"_s, u"2"_s};
    QStringList exercise = scheduleRecord(9, u"아침 운동"_s, day(0), u"am"_s, 7, 0, false);
    exercise[dw::ScheduleRecord::Kind] = u"2"_s;
    // Rule fields 13 to 15 carry the year, month and day of today, split into three lines.
    exercise[dw::ScheduleRecord::Rule13] = QString::number(today.year());
    exercise[dw::ScheduleRecord::Rule14] = QString::number(today.month());
    exercise[dw::ScheduleRecord::Rule15] = QString::number(today.day());
    exercise[dw::ScheduleRecord::Rule16] = u"0101010"_s;
    exercise[dw::ScheduleRecord::Rule17] = u"1101"_s;
    exercise[dw::ScheduleRecord::Rule18] = u"1"_s;
    exercise[dw::ScheduleRecord::Rule19] = u"1"_s;
    repeat += exercise;
    // The bill copies the exercise record whole, so its kind and every rule field it doesn't
    // overwrite stay the same as the exercise's.
    QStringList bill = exercise;
    bill[dw::ScheduleRecord::Id] = u"10"_s;
    bill[dw::ScheduleRecord::Name] = u"카드 대금"_s;
    bill[dw::ScheduleRecord::TimeSet] = u"0"_s;
    bill[dw::ScheduleRecord::Rule15] = u"25"_s;
    bill[dw::ScheduleRecord::Rule17] = u"1100"_s;
    bill[dw::ScheduleRecord::Rule19] = u"0"_s;
    repeat += bill;
    folder.writeLines(u"users/kim/schedules/repeat.dwsd"_s, repeat);

    folder.addAnniversaryFiles(state.CurrentUser);
    // The anniversary line takes its month and day from the same date two days ahead, so a month
    // change stays consistent. Run on 30 January, addDays(2) gives 1 February, and the line gets
    // month 2 and day 1.
    folder.writeLines(u"users/kim/anniversary/anniversary_user.dwd"_s,
                      {u"#anniversary data#"_s, u"10300"_s, u"1"_s,
                       u"결혼기념일@0@0@%1@%2@0@0@1@"_s.arg(today.addDays(2).month()).arg(today.addDays(2).day())});
    const QString root = folder.root();
    const QString user = folder.path(u"users/"_s + state.CurrentUser + u'/');
    // The background and profile pictures are copied from the images bundled in the program folder
    // into the user's own folder.
    QFile::copy(root + u"data/images/background_common/하늘.jpg"_s, user + u"background.jpg"_s);
    QFile::copy(root + u"data/images/profile_common/고양이.jpg"_s, user + u"myimage.jpg"_s);
    // The thumbnail is forced to 80 × 60 whatever the source's proportions, and it is written as
    // BMP.
    QImage(user + u"myimage.jpg"_s)
        .scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(user + u"myimage_thumb.bmp"_s, "BMP");
}

// Saves the picture as <folder>/<name>.png, prints one "wrote" or "FAILED" line naming the file,
// and returns the result so that callers can fold it into their overall flag with &=.
bool save(const QPixmap &picture, const QString &folder, const QString &name)
{
    const QString file = folder + u'/' + name + u".png"_s;
    const bool ok = picture.save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

// Every page of the new-user wizard with sample answers, the run half done and the run finished.
// The finished run leaves the first-user marker, so the main window that follows shows its welcome.
bool saveWizardPages(const QString &out)
{
    // Any message box is answered Ok at once, so no modal box stops the offscreen run. The empty
    // handler set at the end of the function undoes this.
    dw::ui::setMessageHandler(
        [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    bool ok = true;
    // The wizard is made on the heap and deleted explicitly once its run has ended.
    auto *wizard = new TForm9;
    wizard->show();
    const auto edit = [wizard](const char *name, const QString &text) {
        wizard->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
    };
    const auto next = [wizard] { wizard->findChild<QPushButton *>(u"SpeedButton1"_s)->click(); };
    // The answers for pages 1 and 3 go in before the grab, so they show in that page's picture and
    // are in place when next() leaves the page.
    for (int page = 0; page < TForm9::kPageCount; ++page) {
        if (page == 1) {
            edit("Edit1", u"이하늘"_s);
            edit("Edit2", u"하늘"_s);
            edit("Edit3", u"오늘 할 일을 내일로 미루지 말자"_s);
        }
        if (page == 3) {
            edit("Edit6", u"secret"_s);
            edit("Edit7", u"secret"_s);
        }
        // Handles pending layout and paint events before grab(), so the picture shows the texts
        // just set.
        QApplication::processEvents();
        ok &= save(wizard->grab(), out, u"wizard-page%1"_s.arg(page));
        next();
    }
    // SpeedButton6 starts the run. Its timer slot is then called directly four times rather than
    // waiting for the timer, which leaves the run half done for the picture.
    wizard->findChild<QPushButton *>(u"SpeedButton6"_s)->click();
    for (int tick = 0; tick < 4; ++tick)
        wizard->Timer1Timer();
    QApplication::processEvents();
    ok &= save(wizard->grab(), out, u"wizard-running"_s);
    // Finishes the run with at most ten further ticks. The bound stops a run that never ends from
    // hanging the tool.
    for (int tick = 0; tick < 10 && wizard->isRunning(); ++tick)
        wizard->Timer1Timer();
    delete wizard;
    dw::ui::setMessageHandler({});
    return ok;
}

// The about box's three pages, with the licence and the release history the installation ships.
bool saveAboutBox(const dw::test::ProgramFolderFixture &folder, const QString &out)
{
    // Copies the licence and release history from the source tree's data folder into the fixture's
    // root before the about box is built, so its pages have text to show.
    for (const char *file : {"license.rtf", "updates.rtf"}) {
        const QString name = QString::fromLatin1(file);
        QFile::copy(QStringLiteral(DAYWEAVE_SOURCE_DATA "/") + name, folder.root() + name);
    }
    bool ok = true;
    TForm6 about;
    about.show();
    auto *pages = about.findChild<QTabWidget *>(u"PageControl1"_s);
    // One picture per tab, named about-page0, about-page1 and so on in tab order.
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        ok &= save(about.grab(), out, u"about-page%1"_s.arg(i));
    }
    return ok;
}

// The data settings as they open, with the password entry over them, and part way through switching
// the encryption on; then the backup window as it starts.
bool saveDataSettings(const QString &out)
{
    dw::ui::setMessageHandler(
        [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    bool ok = true;
    {
        TForm12 data;
        data.show();
        QApplication::processEvents();
        ok &= save(data.grab(), out, u"data-settings"_s);
        // Button7 brings up the password entry over the settings. The password is typed into Edit7
        // before the second picture.
        data.Button7Click();
        data.findChild<QLineEdit *>(u"Edit7"_s)->setText(u"secret"_s);
        QApplication::processEvents();
        ok &= save(data.grab(), out, u"data-settings-password"_s);

        // The run's midway state can't be reached by calling a timer slot, so a 0 ms timer checks
        // on every pass of the event loop. It grabs once, when a run is in progress and Label34 is
        // visible with a text starting "반복". The grabbed flag stops any second picture.
        bool grabbed = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, &data, [&] {
            const auto *status = data.findChild<QLabel *>(u"Label34"_s);
            if (grabbed || !data.runInProgress() || !status->isVisible() || !status->text().startsWith(u"반복"_s))
                return;
            grabbed = true;
            ok &= save(data.grab(), out, u"data-settings-running"_s);
        });
        watch.start();
        data.Button8Click();
        // Waits in steps of 20 ms, at most 100 × 20 ms = 2 s, while the run goes on or no picture
        // has been taken yet.
        for (int i = 0; i < 100 && (data.runInProgress() || !grabbed); ++i)
            QTest::qWait(20);
        watch.stop();
        // If the run ended before the status text matched, no picture exists, and that counts as a
        // failure.
        if (!grabbed) {
            std::printf("FAILED no picture of the run\n");
            ok = false;
        }
    }
    {
        // The backup window is grabbed as it first opens, with no action taken in it.
        TForm_backup backup;
        backup.show();
        QApplication::processEvents();
        ok &= save(backup.grab(), out, u"backup"_s);
    }
    dw::ui::setMessageHandler({});
    return ok;
}

QPixmap trayPictureSheet()
{
    // The sheet has 12 columns and 3 rows of 36-pixel cells with a 4-pixel margin, 440 × 116
    // pixels in all. Picture i goes to column i % 12 and row i / 12, so i = 13 is drawn 32 × 32 at
    // (40, 40). Pictures past index 35 would fall below the sheet.
    QPixmap sheet(12 * 36 + 8, 3 * 36 + 8);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < dw::mainwindow::kTrayPictureCount; ++i)
        p.drawPixmap(QRect(4 + (i % 12) * 36, 4 + (i / 12) * 36, 32, 32), dw::mainwindow::trayPicture(i));
    return sheet;
}

// The views page's calendars and the day page's three sub-pages, on a larger window.
bool saveViewPages(TForm2 &main, const QString &out)
{
    bool ok = true;
    // The window is enlarged to 1100 × 760 for these pictures and set back to its previous size at
    // the end.
    const QSize before = main.size();
    main.resize(1100, 760);
    // FlatButton2 is the button the main page table below uses for the views page.
    main.FlatButton2Click();
    auto *views = main.findChild<dw::ui::PageControl *>(u"PageControl1"_s);
    auto *day = main.findChild<dw::ui::PageControl *>(u"PageControl2"_s);
    if (!views || !day) {
        std::printf("FAILED no view pages\n");
        return false;
    }
    const char *names[] = {"main-views-year", "main-views-month", "main-views-week"};
    // The first three view pages are grabbed in the order of the names array: year, month and
    // week.
    for (int page = 0; page < 3; ++page) {
        views->setCurrentIndex(page);
        QApplication::processEvents();
        ok &= save(main.grab(), out, QString::fromLatin1(names[page]));
    }
    // Months with lunar holidays: 설날, 부처님오신날 and 추석 of 2025.
    views->setCurrentIndex(1);
    for (int month : {1, 5, 10}) {
        // The year box's first entry is kFirstYear, so 2025 - kFirstYear selects 2025. The month
        // box counts from 0, and the file name pads the month: month 1 gives main-views-2025-01.
        main.findChild<QComboBox *>(u"ComboBox2"_s)->setCurrentIndex(2025 - dw::kFirstYear);
        main.findChild<QComboBox *>(u"ComboBox3"_s)->setCurrentIndex(month - 1);
        QApplication::processEvents();
        ok &= save(main.grab(), out, u"main-views-2025-%1"_s.arg(month, 2, 10, QChar(u'0')));
    }
    // View page 3 holds the day page control, whose three sub-pages are grabbed next.
    views->setCurrentIndex(3);
    const char *dayNames[] = {"main-day-details", "main-day-timeline", "main-day-chart"};
    for (int page = 0; page < 3; ++page) {
        day->setCurrentIndex(page);
        QApplication::processEvents();
        ok &= save(main.grab(), out, QString::fromLatin1(dayNames[page]));
    }
    // Both controls go back to their first pages, so later grabs of the main window don't start on
    // the day chart.
    day->setCurrentIndex(0);
    views->setCurrentIndex(0);
    main.resize(before);
    return ok;
}

// The upgrade program's window with a user of an older data version chosen, then after its run.
bool saveUpgradeWindow(dw::test::ProgramFolderFixture &folder, const QString &out)
{
    // Writes a user "lee" in data version 10100 with one schedule in July 2009, the kind of user
    // the upgrade window offers.
    dw::test::OldUser lee;
    lee.name = u"lee"_s;
    lee.version = u"10100"_s;
    lee.password = u"secret"_s;
    lee.months[{2009, 7}] = {dw::test::scheduleLines(1, u"여름 휴가"_s, u"2009-07-20"_s)};
    dw::test::writeOldUser(folder, lee);
    // The upgrade code shows its message boxes through its own handler, so that handler is set
    // here and reset after the window is gone.
    dw::lift::setMessageHandler(
        [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    bool ok = true;
    {
        TForm_upgrade upgrade;
        upgrade.show();
        auto *users = upgrade.findChild<QListWidget *>(u"ListBox1"_s);
        // Choosing the user and typing the password before the first grab shows the window ready
        // to run.
        users->setCurrentItem(users->findItems(lee.name, Qt::MatchExactly).value(0));
        upgrade.findChild<QLineEdit *>(u"Edit1"_s)->setText(lee.password);
        QApplication::processEvents();
        ok &= save(upgrade.grab(), out, u"upgrade"_s);
        // Button1 starts the upgrade. The timer slots are then driven directly: Timer2 once, and
        // Timer1 until upgradeStep() reaches 3, at most eight ticks, plus one further tick before
        // the finished picture.
        upgrade.Button1Click();
        upgrade.Timer2Timer();
        for (int tick = 0; tick < 8 && upgrade.upgradeStep() < 3; ++tick)
            upgrade.Timer1Timer();
        upgrade.Timer1Timer();
        QApplication::processEvents();
        ok &= save(upgrade.grab(), out, u"upgrade-done"_s);
    }
    dw::lift::setMessageHandler({});
    return ok;
}

// The schedule dialog from the add entry, one picture per tab, filled as a user would.
bool saveScheduleDialog(TForm2 &main, const QString &out)
{
    // FlatButton8 is the add entry. The dialog it opens is found among the top-level widgets. If
    // more than one visible TForm4 exists, the last one listed is used.
    main.FlatButton8Click();
    TForm4 *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<TForm4 *>(w); found && found->isVisible())
            dialog = found;
    }
    if (!dialog) {
        std::printf("FAILED the add entry opened no schedule dialog\n");
        return false;
    }
    // Fills the name, link, a check box, a combo choice, the two sliders and formatted details, as
    // a user would before the first picture.
    dialog->findChild<QLineEdit *>(u"Edit1"_s)->setText(u"수학 보충 수업 준비"_s);
    dialog->findChild<QLineEdit *>(u"Edit3"_s)->setText(u"https://example.org/수업자료"_s);
    dialog->findChild<QCheckBox *>(u"CheckBox2"_s)->click();
    dialog->findChild<QComboBox *>(u"ComboBox3"_s)->setCurrentIndex(1);
    dialog->findChild<QSlider *>(u"TrackBar1"_s)->setValue(3);
    dialog->findChild<QSlider *>(u"TrackBar2"_s)->setValue(30);
    auto *details = dialog->findChild<QTextEdit *>(u"RichEdit1"_s);
    details->setHtml(u"<p><b>준비물</b>: 교과서, 공책</p><ul><li>3단원 복습</li><li>문제집 20쪽까지</li></ul>"_s);
    QApplication::processEvents();
    bool ok = save(dialog->grab(), out, u"schedule-dialog-normal"_s);

    // Presets the sample user's timetable group and its "수학" detail group, so the tab
    // showOptimisedTab brings up has a timetable to use.
    dialog->presetGroup(u"학교"_s);
    dialog->presetDetailGroup(u"수학"_s);
    dialog->showOptimisedTab();
    QApplication::processEvents();
    ok &= save(dialog->grab(), out, u"schedule-dialog-timetable"_s);

    auto *tabs = dialog->findChild<QTabWidget *>(u"PageControl1"_s);
    // Tab 2 with two check boxes ticked gives the repeat picture.
    tabs->setCurrentIndex(2);
    dialog->findChild<QCheckBox *>(u"CheckBox5"_s)->click();
    dialog->findChild<QCheckBox *>(u"CheckBox7"_s)->click();
    QApplication::processEvents();
    ok &= save(dialog->grab(), out, u"schedule-dialog-repeat"_s);
    delete dialog;
    return ok;
}

// The user settings dialog, opened through the main window's settings entry, page by page, and the
// group editor with a timetable group of the sample user.
bool saveSettingsWindows(TForm2 &main, const QString &out)
{
    bool ok = true;
    dw::ui::setMessageHandler(
        [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    // FlatButton6 opens the settings dialog, which is reached through the global Form5.
    main.FlatButton6Click();
    if (!Form5) {
        std::printf("FAILED no settings dialog\n");
        return false;
    }
    auto *pages = Form5->findChild<QTabWidget *>(u"PageControl1"_s);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // On page 2 the first list row is selected and RadioButton5Click is called. The comma
        // makes both steps part of the if.
        if (page == 2)
            Form5->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0), Form5->RadioButton5Click();
        QApplication::processEvents();
        ok &= save(Form5->grab(), out, u"settings-page%1"_s.arg(page));
    }
    // Tab 4 inside page 5 gets a picture of its own besides the plain page 5 picture.
    auto *gadgets = Form5->findChild<QTabWidget *>(u"PageControl2"_s);
    gadgets->setCurrentIndex(4);
    pages->setCurrentIndex(5);
    QApplication::processEvents();
    ok &= save(Form5->grab(), out, u"settings-page5-weather"_s);
    // Closed as the user closes it, so that the main window's flag is clear for the next opening.
    const auto closeNow = [](QWidget *w) {
        w->close();
        QApplication::processEvents();
        delete w;
    };
    closeNow(Form5);

    // The sample user's timetable group.
    const int school = int(dw::ui::session().state().GroupNames.indexOf(u"학교"_s));
    // The group editor is opened from a fresh settings dialog through SpeedButton5. Only the
    // editor, Form8, is kept open after that.
    TForm5::showDialog();
    Form5->findChild<QToolButton *>(u"SpeedButton5"_s)->click();
    closeNow(Form5);
    if (!Form8) {
        std::printf("FAILED no group editor\n");
        return false;
    }
    auto *list = Form8->findChild<QListWidget *>(u"ListBox1"_s);
    list->setCurrentRow(school);
    auto *tabs = Form8->findChild<QTabWidget *>(u"PageControl2"_s);
    const char *names[] = {"groups-basic", "groups-times", "groups-grid"};
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        ok &= save(Form8->grab(), out, QString::fromLatin1(names[tab]));
    }
    closeNow(Form8);
    dw::ui::setMessageHandler({});
    return ok;
}

// The phone window over a phone folder with a compatible mobile edition, its other pages, and the
// five pictures of the main window's phone box.
bool savePhoneWindow(TForm2 &main, const QString &out)
{
    if (!Form7) {
        std::printf("FAILED no phone window\n");
        return false;
    }
    // The first phone picture is taken before any device is set, which shows the window with
    // nothing connected.
    bool ok = save(Form7->grab(), out, u"phone-off"_s);
    // A temporary folder stands for the phone's storage. Its mobile edition folder gets empty
    // group and schedule files, header lines with a record count of 0.
    QTemporaryDir phone;
    const QString mobile = phone.path() + u"/Program Files/Dayweave Mobile/"_s;
    QDir().mkpath(mobile);
    dw::writeLineFile(mobile + u"group.dwd"_s, {u"#group data#"_s, u"10200"_s, u"0"_s});
    dw::writeLineFile(mobile + u"schedules.dwsd"_s, {u"#schedule data#"_s, u"10200"_s, u"0"_s});
    Form7->SyncEnabled = true;
    // With syncing enabled and the folder device set, SpeedButton25 and one Timer1 tick let the
    // window and the main window's phone box show a connection.
    Form7->setDevice(std::make_unique<dw::FolderDevice>(phone.path()));
    main.SpeedButton25Click();
    Form7->Timer1Timer();
    QApplication::processEvents();
    ok &= save(Form7->grab(), out, u"phone"_s);
    ok &= save(main.grab(), out, u"main-phone-connected"_s);
    auto *directions = Form7->findChild<QTabWidget *>(u"PageControl2"_s);
    directions->setCurrentIndex(1);
    QApplication::processEvents();
    ok &= save(Form7->grab(), out, u"phone-coming-soon"_s);
    directions->setCurrentIndex(0);
    // Syncing is turned off and polled once more before hiding, so later main window pictures
    // don't show the phone as connected.
    Form7->SyncEnabled = false;
    Form7->Timer1Timer();
    Form7->hide();

    // The sheet is five 40-pixel cells wide plus 8 pixels, 208 × 48. Picture i is drawn 32 × 32 at
    // x = 8 + 40i, so pictures past index 4 would fall off the sheet.
    QPixmap sheet(5 * 40 + 8, 48);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < dw::mainwindow::kPhonePictureCount; ++i)
        p.drawPixmap(QRect(8 + i * 40, 8, 32, 32), dw::mainwindow::phoneStatePicture(i));
    // Ends the painter before the sheet is saved.
    p.end();
    ok &= save(sheet, out, u"phone-pictures"_s);
    return ok;
}

// The import wizard's three pages, then a run over a small schedule list: the run page as the
// completion box comes up, and the month page with the imported schedules.
bool saveImportWizard(dw::test::ProgramFolderFixture &folder, TForm2 &main, const QString &out)
{
    bool ok = true;
    // open() creates the wizard, which is then reached through the global Form_dataimport.
    TForm_dataimport::open();
    TForm_dataimport *wizard = Form_dataimport;
    const QString file = folder.outsidePath(u"schedule_list.tlsl"_s);
    const QString month = QDate::currentDate().toString(u"yyyy-MM-"_s);
    // A list in the Tallyset layout holding two records, on the 12th and the 20th of the current
    // month, so the month view taken afterwards shows them.
    dw::writeLineFile(file, {u"Tallyset"_s, u"2"_s, u"0"_s, u"독서 모임"_s, u"모임"_s, month + u"12"_s, u"PM 07:30"_s,
                             u"독서 모임"_s, u"3장까지 읽기"_s, u"1"_s, u"독서 모임"_s, u"모임"_s, month + u"20"_s,
                             u"지정안함"_s, u"책 반납"_s, QString()});
    for (int page = 0; page < 3; ++page) {
        if (page == 1)
            wizard->findChild<QLineEdit *>(u"Edit8"_s)->setText(file);
        QApplication::processEvents();
        ok &= save(wizard->grab(), out, u"import-page%1"_s.arg(page));
        wizard->SpeedButton1Click();
    }
    // The completion box is shown from inside the run, so the run page is grabbed within the
    // handler while it is still up. The handler captures ok and wizard by reference, and it is
    // reset right after the run.
    dw::ui::setMessageHandler([&](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        QApplication::processEvents();
        ok &= save(wizard->grab(), out, u"import-done"_s);
        return QMessageBox::Ok;
    });
    wizard->SpeedButton6Click();
    // A single Timer1 tick is called directly to carry out the run that SpeedButton6 started.
    wizard->Timer1Timer();
    dw::ui::setMessageHandler({});
    // Back on the views page, the current month now includes the two imported schedules.
    main.FlatButton2Click();
    QApplication::processEvents();
    ok &= save(main.grab(), out, u"main-views-imported"_s);
    return ok;
}

// The desktop strip that the login made (Taskbar_use is "1" by default), with the ticker's first line
// uncovered, and each of its drop panels.
bool saveStrip(const QString &out)
{
    if (!Form3) {
        std::printf("FAILED no desktop strip\n");
        return false;
    }
    TForm3 &strip = *Form3;
    // Starts the battery reading and ticks Timer1 and Timer2 once each. Timer3 is then ticked
    // until it stops, at most 200 times, which uncovers the ticker's first line.
    strip.startBattery();
    strip.Timer1Timer();
    strip.Timer2Timer();
    for (int i = 0; i < 200 && strip.findChild<QTimer *>(u"Timer3"_s)->isActive(); ++i)
        strip.Timer3Timer();
    QApplication::processEvents();
    bool ok = save(strip.grab(), out, u"strip"_s);
    // Pairs each member function that opens a drop panel with the name of its picture. Each entry
    // is called on the strip through a pointer to member.
    const struct
    {
        void (TForm3::*click)();
        const char *name;
    } panels[] = {{&TForm3::FlatButton1Click, "strip-menu"},
                  {&TForm3::Label1Click, "strip-week"},
                  {&TForm3::Panel5Click, "strip-calendar"},
                  {&TForm3::Panel14Click, "strip-weather"}};
    for (const auto &panel : panels) {
        (strip.*panel.click)();
        QApplication::processEvents();
        ok &= save(strip.grab(), out, QString::fromLatin1(panel.name));
    }
    strip.CloseDropPanels();
    // With BarPosition set to 1 the week panel is opened again, and that picture is saved as
    // strip-bottom-week.
    strip.BarPosition = 1;
    strip.Label1Click();
    QApplication::processEvents();
    ok &= save(strip.grab(), out, u"strip-bottom-week"_s);
    strip.CloseDropPanels();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when none is set already. It must be set before
    // QApplication is built, because the platform is picked then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    dw::app::installFontSubstitutions();
    dw::app::installIconFallback();

    // The output folder comes from the first argument, read in the local 8-bit encoding, or else
    // "screenshots". It is made absolute and created before any picture is saved.
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"screenshots"_s).absolutePath();
    QDir().mkpath(out);

    dw::test::ProgramFolderFixture folder;
    // The sample user is written before the login window is made, so the login list already
    // includes "kim".
    writeSampleUser(folder);

    bool ok = true;
    TForm1 login;
    login.show();
    QApplication::processEvents();
    // The users' pictures are set after the window's first paint.
    login.repaint();
    QApplication::processEvents();
    ok &= save(login.grab(), out, u"login"_s);
    // A large schedules file half read at login.
    TForm1::showScheduleReadProgress(qint64(40) << 20, qint64(87) << 20);
    QApplication::processEvents();
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto reading = std::find_if(windows.cbegin(), windows.cend(), [](const QWidget *w) {
            return w->isVisible() && w->objectName() == u"ScheduleReadProgress"_s;
        });
        ok &= reading != windows.cend() && save((*reading)->grab(), out, u"login-reading-schedules"_s);
    }
    // Reporting 87 of 87 MiB ends the progress display before the wizard runs.
    TForm1::showScheduleReadProgress(qint64(87) << 20, qint64(87) << 20);
    // The wizard runs before the login. Its finished run leaves the first-user marker, which makes
    // the welcome window appear after this login.
    ok &= saveWizardPages(out);

    // The sample user logs in through the login window's own run, which creates the main window.
    login.FormShow();
    auto *users = login.findChild<QListWidget *>(u"ListView1"_s);
    const QList<QListWidgetItem *> kim =
        users ? users->findItems(u"kim"_s, Qt::MatchExactly) : QList<QListWidgetItem *>();
    if (kim.isEmpty()) {
        std::printf("FAILED the sample user is not in the login list\n");
        return 1;
    }
    users->setCurrentItem(kim.first());
    // The double-click starts the login, and one direct Timer1 tick completes it and creates the
    // main window in Form2. Failing this ends the tool with exit code 1, as nothing after it can
    // run.
    login.ListView1DblClick();
    login.Timer1Timer();
    if (!Form2) {
        std::printf("FAILED the login did not create the main window\n");
        return 1;
    }
    TForm2 &main = *Form2;
    main.show();
    login.hide();
    QApplication::processEvents();
    // Form10 is the welcome window the first-user marker brings up. It is deleted after its
    // picture.
    if (Form10) {
        ok &= save(Form10->grab(), out, u"welcome"_s);
        delete Form10;
    } else {
        std::printf("FAILED no welcome window\n");
        ok = false;
    }

    const struct
    {
        const char *button;
        const char *name;
    } pages[] = {{"FlatButton1", "main-home"},        {"FlatButton2", "main-views"},    {"FlatButton3", "main-list"},
                 {"FlatButton27", "main-cleanup"},    {"FlatButton37", "main-routine"}, {"FlatButton4", "main-memo"},
                 {"SpeedButton12", "main-background"}};
    // A main page button that can't be found marks a failure, and the other pages are still
    // grabbed.
    for (const auto &page : pages) {
        auto *button = main.findChild<QToolButton *>(QString::fromLatin1(page.button));
        if (!button) {
            std::printf("FAILED no button %s\n", page.button);
            ok = false;
            continue;
        }
        button->click();
        QApplication::processEvents();
        ok &= save(main.grab(), out, QString::fromLatin1(page.name));
    }
    // The clean-up page on today's tab, the list and routine pages with a schedule selected.
    main.FlatButton27Click();
    if (auto *tabs = main.findChild<dw::ui::TabStrip *>(u"TabControl3"_s))
        tabs->setCurrentIndex(1);
    QApplication::processEvents();
    ok &= save(main.grab(), out, u"main-cleanup-today"_s);
    main.FlatButton3Click();
    if (auto *list = main.findChild<dw::ui::ScheduleReportList *>(u"ListView1"_s))
        list->setCurrentRow(4);
    QApplication::processEvents();
    ok &= save(main.grab(), out, u"main-list-selected"_s);
    main.FlatButton37Click();
    if (auto *groups = main.findChild<QComboBox *>(u"ComboBox7"_s)) {
        groups->setCurrentIndex(0);
        // setCurrentIndex alone doesn't emit activated, which Qt emits only for a user's choice,
        // so the signal is emitted by hand for the routine page to react.
        Q_EMIT groups->activated(0);
    }
    QApplication::processEvents();
    ok &= save(main.grab(), out, u"main-routine-timetable"_s);
    ok &= save(trayPictureSheet(), out, u"tray-pictures"_s);
    ok &= saveViewPages(main, out);
    ok &= saveAboutBox(folder, out);
    ok &= saveDataSettings(out);

    ok &= savePhoneWindow(main, out);
    ok &= saveImportWizard(folder, main, out);

    QMenu *tray = main.trayMenu();
    // The tray menu is opened at the screen's corner for its picture and hidden right after.
    tray->popup(QPoint(0, 0));
    QApplication::processEvents();
    ok &= save(tray->grab(), out, u"tray-menu"_s);
    tray->hide();

    ok &= saveScheduleDialog(main, out);

    // Both bars shrunk, as they are 3.5 seconds after the last touch with MainPanelHide "1".
    main.FlatButton1Click();
    // The two timer slots are called directly instead of waiting 3.5 seconds for the bars to
    // shrink.
    main.AutoHideMenus = true;
    main.Timer5Timer();
    main.Timer6Timer();
    QApplication::processEvents();
    ok &= save(main.grab(), out, u"main-menus-hidden"_s);

    ok &= saveSettingsWindows(main, out);

    // The blog window, hidden after login; only the main window's hidden blog box opens it.
    if (Form11) {
        // SpeedButton16 is the main window's hidden blog box. The settings page is then filled
        // with an address on the local machine, so the picture shows a filled form.
        main.findChild<QToolButton *>(u"SpeedButton16"_s)->click();
        QApplication::processEvents();
        ok &= save(Form11->grab(), out, u"blog-upload"_s);
        Form11->setPage(0);
        Form11->findChild<QLineEdit *>(u"Edit1"_s)->setText(u"http://127.0.0.1:8080/xmlrpc.php"_s);
        Form11->findChild<QLineEdit *>(u"Edit2"_s)->setText(u"1"_s);
        Form11->findChild<QLineEdit *>(u"Edit3"_s)->setText(u"kim"_s);
        Form11->findChild<QLineEdit *>(u"Edit4"_s)->setText(u"secret"_s);
        QApplication::processEvents();
        ok &= save(Form11->grab(), out, u"blog-settings"_s);
        delete Form11;
    } else {
        std::printf("FAILED no blog window\n");
        ok = false;
    }

    ok &= saveStrip(out);

    // The main window is deleted before the upgrade window is built, which makes the upgrade
    // window the last one pictured.
    delete Form2;
    ok &= saveUpgradeWindow(folder, out);
    // Exits with 0 only if every picture was saved and every window was found, and with 1
    // otherwise.
    return ok ? 0 : 1;
}
