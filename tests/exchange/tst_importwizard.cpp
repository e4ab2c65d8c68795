/*
 * Tests the data-import wizard through its widgets. Each test logs a user into a fixture program
 * folder, opens the wizard, steps through its pages with button clicks and then runs the import by
 * calling the timer's tick directly. Message boxes and the file dialog go to handlers installed
 * once for the whole case, so shown messages collect in m_messages and the dialog returns
 * m_chosenFile. Checks then read the log memo, the session's login state, the main window's
 * NextScheduleId and the files in the fixture folder. cleanup frees the global windows and resets
 * the fixture and clock after each test, so the next one starts from nothing.
 */
#include "controls.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "exchange/Unit_dataimport.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "loginrun.h"
#include "mainwindow/Unit2.h"
#include "online/Unit11.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/session.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Message = dw::test::ShownMessage;

using dw::test::child;

} // namespace

class ImportWizardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void pageChecks();
    void importsIntoTheCalendar();
    void damagedFileAddsNothing();
    void leftOutIsNamedWhenDone();
    void ownWindowClosedByEscape();
    void idsTakenByAFailedImportStayTaken();
    void withoutTheMainWindowsCounterIdsComeFromTheProfile();

private:
    void logInAndOpen();
    void runImport(const QStringList &file);
    // The run ended with one error box that says nothing was imported, and why.
    void checkNothingImported(const QString &why);
    QPushButton *button(const char *name) const
    {
        return child<QPushButton>(Form_dataimport, QString::fromLatin1(name));
    }
    int page() const { return child<QStackedWidget>(Form_dataimport, u"PageControl1"_s)->currentIndex(); }

    std::unique_ptr<dw::test::ProgramFolderFixture> m_home;
    std::unique_ptr<TForm1> m_login;
    QList<Message> m_messages;
    QString m_chosenFile;
};

void ImportWizardTest::initTestCase()
{
    // Every message is recorded with its icon and answered Ok at once, so no box ever waits for
    // input during a test.
    dw::ui::setMessageHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        m_messages.append({icon, text});
        return QMessageBox::Ok;
    });
    // Both arguments are ignored: the dialog yields whatever m_chosenFile holds when it opens,
    // which runImport sets first.
    dw::ui::setFileDialogHandler([this](bool, const QString &) { return m_chosenFile; });
}

void ImportWizardTest::init()
{
    // Cleared per test, so counts such as size() == 1 refer only to the current test's messages.
    m_messages.clear();
}

void ImportWizardTest::cleanup()
{
    // A test may already have seen a window free itself; deleting a null global pointer does
    // nothing.
    delete Form_dataimport;
    delete Form11;
    delete Form2;
    m_login.reset();
    m_home.reset();
    // The clock was fixed in logInAndOpen; resetting it keeps that fixed time from reaching later
    // tests.
    dw::Clock::reset();
}

void ImportWizardTest::cleanupTestCase()
{
    dw::ui::setMessageHandler({});
    dw::ui::setFileDialogHandler({});
}

void ImportWizardTest::logInAndOpen()
{
    // A fixed clock keeps the date-dependent results the same on every run.
    dw::Clock::setFixed(QDateTime(QDate(2009, 7, 1), QTime(10, 0)));
    m_home = std::make_unique<dw::test::ProgramFolderFixture>();
    m_home->addCompleteUser(u"kim"_s);
    m_home->addAnniversaryFiles(u"kim"_s);
    // The user starts with zero schedules: the third line is the count, which
    // importsIntoTheCalendar later expects to read 3.
    m_home->writeLines(u"users/kim/schedules/schedules.dwsd"_s, {u"#schedule data#"_s, u"10300"_s, u"0"_s});
    m_login = std::make_unique<TForm1>();
    dw::test::logInFirstUser(*m_login);
    QVERIFY(Form2);
    TForm_dataimport::open();
    QVERIFY(Form_dataimport);
    // The main window's flag tracks the wizard's life; tests check it turns false again once the
    // wizard closes.
    QVERIFY(Form2->DataImportFormCreated);
    QVERIFY(Form_dataimport->isVisible());
}

// Chooses the file, goes to the last page and starts the import; the run's tick follows.
void ImportWizardTest::runImport(const QStringList &file)
{
    m_chosenFile = m_home->outsidePath(u"schedule_list.tlsl"_s);
    QVERIFY(dw::writeLineFile(m_chosenFile, file));
    // The first Next leaves page 0, SpeedButton5 opens the file dialog and fills Edit8, and the
    // second Next passes the required-field check that pageChecks shows failing.
    button("SpeedButton1")->click();
    button("SpeedButton5")->click();
    QCOMPARE(child<QLineEdit>(Form_dataimport, u"Edit8"_s)->text(), m_chosenFile);
    button("SpeedButton1")->click();
    QCOMPARE(page(), 2);
    button("SpeedButton6")->click();
    // From the start of the run until the tick, Start, Next and the button that leaves page 0
    // unchanged are all disabled.
    for (const char *name : {"SpeedButton6", "SpeedButton1", "SpeedButton2"})
        QVERIFY(!button(name)->isEnabled());
    auto *timer = child<QTimer>(Form_dataimport, u"Timer1"_s);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 600);
    // The tick is called directly instead of waiting 600 ms; it stops the timer, so the run
    // happens once.
    Form_dataimport->Timer1Timer();
    QVERIFY(!timer->isActive());
}

void ImportWizardTest::checkNothingImported(const QString &why)
{
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
    QVERIFY2(m_messages[0].text.contains(u"아무 일정도 가져오지 않았습니다"_s), qPrintable(m_messages[0].text));
    QVERIFY2(m_messages[0].text.contains(why), qPrintable(m_messages[0].text));
}

void ImportWizardTest::pageChecks()
{
    logInAndOpen();
    QCOMPARE(page(), 0);
    // SpeedButton2 on the first page leaves it there.
    button("SpeedButton2")->click();
    QCOMPARE(page(), 0);
    button("SpeedButton1")->click();
    QCOMPARE(page(), 1);
    QCOMPARE(child<QStackedWidget>(Form_dataimport, u"PageControl2"_s)->currentWidget()->objectName(), u"TabSheet2"_s);
    // With the file field still empty, Next stays on page 1 and shows one information message.
    button("SpeedButton1")->click();
    QCOMPARE(page(), 1);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, u"필요정보를 모두 입력해 주세요."_s);
    QCOMPARE(m_messages[0].icon, QMessageBox::Information);

    // Opening again shows the same wizard.
    TForm_dataimport *first = Form_dataimport;
    // Opening again while the wizard exists gives back the same object instead of a second window.
    TForm_dataimport::open();
    QCOMPARE(Form_dataimport, first);
    Form_dataimport->close();
    // The flag and the pointer clear only after the event loop runs, hence QTRY, which polls.
    QTRY_VERIFY(!Form2->DataImportFormCreated);
    QTRY_VERIFY(!Form_dataimport);
}

void ImportWizardTest::importsIntoTheCalendar()
{
    logInAndOpen();
    const int firstId = Form2->NextScheduleId;
    // Three records of seven lines follow the header lines: two in July and one in August 2009.
    // 동아리 is a group the user lacks, so it ends up in GroupNames after 일반.
    runImport({u"Tallyset"_s,   u"3"_s,          u"1"_s,           u"동아리"_s,    u"모임"_s, u"2009-07-04"_s,
               u"AM 09:05"_s,   u"첫 모임"_s,    u"준비물 없음"_s, u"0"_s,         u"일반"_s, u"일반"_s,
               u"2009-07-04"_s, u"지정안함"_s,   u"장보기"_s,      QString(),      u"0"_s,    u"동아리"_s,
               u"모임"_s,       u"2009-08-01"_s, u"PM 12:30"_s,    u"둘째 모임"_s, QString()});

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, u"데이터 가져오기가 완료되었습니다!"_s);
    const QStringList log = child<QPlainTextEdit>(Form_dataimport, u"Memo7"_s)->toPlainText().split(u'\n');
    QCOMPARE(log, (QStringList{u"## Vantrel Dayweave 데이터 가져오기 ##"_s,
                               u"가져올 대상 : Vantrel Tallyset v 1.1.12 beta 이후"_s,
                               u"일정 데이터 파일을 여는중...완료"_s, u"--가져올 일정 데이터는 총 3개 입니다."_s,
                               u"일정 데이터를 가져오는중...완료"_s, u"추가된 그룹을 저장하는중...완료"_s}));
    QCOMPARE(child<QProgressBar>(Form_dataimport, u"ProgressBar2"_s)->value(), 30);

    QCOMPARE(Form2->NextScheduleId, firstId + 3);
    const dw::LoginState &state = dw::ui::session().state();
    QCOMPARE(state.GroupNames, (QStringList{u"일반"_s, u"동아리"_s}));
    QCOMPARE(state.ScheduleLists.month(2009, 7).count(), 2);
    QCOMPARE(state.ScheduleLists.month(2009, 7).line(0, dw::ScheduleRecord::Name), u"첫 모임"_s);
    QCOMPARE(state.ScheduleLists.month(2009, 8).line(0, dw::ScheduleRecord::Id), QString::number(firstId + 2));
    QCOMPARE(m_home->readLines(u"users/kim/profile.dwd"_s).value(2), QString::number(firstId + 3));
    QCOMPARE(m_home->readLines(u"users/kim/schedules/schedules.dwsd"_s).value(2), u"3"_s);

    // The wizard closes and frees itself.
    QTRY_VERIFY(!Form2->DataImportFormCreated);
    QTRY_VERIFY(!Form_dataimport);
}

// Opened with no main window to hold the counter, the wizard takes the ids from the profile: never
// from 0, which would give the new schedules the ids (and details files) of existing ones.
void ImportWizardTest::withoutTheMainWindowsCounterIdsComeFromTheProfile()
{
    logInAndOpen();
    // The wizard is closed first so that it can be opened again while the main window is
    // unregistered.
    Form_dataimport->close();
    QTRY_VERIFY(!Form_dataimport);
    const int mainCounter = Form2->NextScheduleId;
    const int firstId = 40;
    // 40 differs from the main window's counter, so the checks below tell which source the ids
    // came from.
    QVERIFY(dw::ui::session().SaveNextScheduleId(firstId));
    dw::ui::unregisterMainWindow(Form2);
    // The guard registers Form2 again even when a failed check returns early, so cleanup still
    // finds it.
    const auto reregister = qScopeGuard([] { dw::ui::registerMainWindow(Form2); });
    TForm_dataimport::open();
    // With no main window registered, the flag is not set.
    QVERIFY(!Form2->DataImportFormCreated);
    QVERIFY(Form_dataimport);
    runImport(
        {u"Tallyset"_s, u"1"_s, u"0"_s, u"일반"_s, u"일반"_s, u"2009-07-04"_s, u"AM 09:05"_s, u"첫 모임"_s, QString()});
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, u"데이터 가져오기가 완료되었습니다!"_s);
    const dw::LoginState &state = dw::ui::session().state();
    // The one record gets 40 and the profile then holds 41, while the main window's counter stays
    // as it was.
    QCOMPARE(state.ScheduleLists.month(2009, 7).line(0, dw::ScheduleRecord::Id), QString::number(firstId));
    QCOMPARE(m_home->readLines(u"users/kim/profile.dwd"_s).value(2), QString::number(firstId + 1));
    QCOMPARE(Form2->NextScheduleId, mainCounter);
    Form_dataimport->close();
    QTRY_VERIFY(!Form_dataimport);
}

void ImportWizardTest::damagedFileAddsNothing()
{
    logInAndOpen();
    const int firstId = Form2->NextScheduleId;
    const auto before = dw::test::treeSnapshot(m_home->path(u"users"_s));
    runImport({u"Tallyset"_s, u"2"_s, u"0"_s, u"새 그룹"_s, u"모임"_s, u"2009-07-04"_s, u"AM 09:05"_s, u"첫 모임"_s,
               QString(), u"0"_s, u"새 그룹"_s, u"모임"_s, u"2009-13-04"_s, u"AM 09:05"_s, u"둘째"_s, QString()});

    checkNothingImported(u"13번째 줄"_s);
    // The users tree is unchanged as a whole: the valid first record and the new group 새 그룹 are
    // not written either.
    QCOMPARE(dw::test::treeSnapshot(m_home->path(u"users"_s)), before);
    // No ids are taken when the file fails its check.
    QCOMPARE(Form2->NextScheduleId, firstId);
    QCOMPARE(dw::ui::session().state().GroupNames, QStringList{u"일반"_s});
    QCOMPARE(dw::ui::session().state().ScheduleLists.month(2009, 7).count(), 0);
    // The window stays open with its buttons off until the user closes it.
    QVERIFY(Form_dataimport->isVisible());
    for (const char *name : {"SpeedButton6", "SpeedButton1", "SpeedButton2"})
        QVERIFY(!button(name)->isEnabled());
}

// A record outside 1980 to 2029 does not stop the import: the others are stored, and the closing
// message and the log name the one left out by its line.
void ImportWizardTest::leftOutIsNamedWhenDone()
{
    logInAndOpen();
    const int firstId = Form2->NextScheduleId;
    runImport({u"Tallyset"_s,   u"3"_s,          u"0"_s,        u"일반"_s,      u"모임"_s, u"2009-07-04"_s,
               u"AM 09:05"_s,   u"첫 모임"_s,    QString(),     u"0"_s,         u"일반"_s, u"모임"_s,
               u"1979-12-31"_s, u"지정안함"_s,   u"옛 일정"_s,  QString(),      u"0"_s,    u"일반"_s,
               u"모임"_s,       u"2009-07-05"_s, u"지정안함"_s, u"둘째 모임"_s, QString()});

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].icon, QMessageBox::Information);
    const QStringList shown = m_messages[0].text.split(u'\n');
    QCOMPARE(shown.value(0), u"데이터 가져오기가 완료되었습니다!"_s);
    // The message has four lines, and the last one names the skipped record by its line and name.
    QCOMPARE(shown.size(), 4);
    QVERIFY2(shown[3].startsWith(u"13번째 줄: 가져오지 않은 일정 \"옛 일정\""_s), qPrintable(shown[3]));
    const QString log = child<QPlainTextEdit>(Form_dataimport, u"Memo7"_s)->toPlainText();
    QVERIFY(log.contains(u"--가져올 일정 데이터는 총 3개 입니다."_s));
    QVERIFY(log.contains(shown[3]));
    const dw::LoginState &state = dw::ui::session().state();
    QCOMPARE(state.ScheduleLists.month(2009, 7).count(), 2);
    // Only the two stored records take ids.
    QCOMPARE(Form2->NextScheduleId, firstId + 2);
    QTRY_VERIFY(!Form_dataimport);
}

// The wizard is a window of its own (its own taskbar entry, no parent), and Escape closes it as its
// close box does.
void ImportWizardTest::ownWindowClosedByEscape()
{
    logInAndOpen();
    QVERIFY(Form_dataimport->isWindow());
    QVERIFY(!Form_dataimport->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(Form_dataimport));
    Form_dataimport->activateWindow();
    // The key goes to the activated wizard; closing it is checked the same way as for its close
    // box.
    QTest::keyClick(Form_dataimport, Qt::Key_Escape);
    QTRY_VERIFY(!Form2->DataImportFormCreated);
    QTRY_VERIFY(!Form_dataimport);
}

// The ids are saved before anything is written; an import that fails after that leaves them taken in
// the main window's counter too, or the next add would hand out an id whose details file exists.
void ImportWizardTest::idsTakenByAFailedImportStayTaken()
{
    logInAndOpen();
    const int firstId = Form2->NextScheduleId;
    // A folder where the second schedule's details file goes: that write fails.
    QVERIFY(QDir().mkpath(m_home->path(u"users/kim/schedules/details/%1.dwsd"_s.arg(firstId + 1))));
    runImport({u"Tallyset"_s, u"2"_s, u"0"_s, u"일반"_s, u"일반"_s, u"2009-07-04"_s, u"AM 09:05"_s, u"첫 모임"_s,
               QString(), u"0"_s, u"일반"_s, u"일반"_s, u"2009-07-05"_s, u"AM 09:05"_s, u"둘째"_s, QString()});

    checkNothingImported(u"일정 데이터를 저장하지 못해"_s);
    // Both ids stay taken in the main window's counter and in the profile, at firstId + 2,
    // although nothing was stored.
    QCOMPARE(Form2->NextScheduleId, firstId + 2);
    QCOMPARE(m_home->readLines(u"users/kim/profile.dwd"_s).value(2), QString::number(firstId + 2));
    QCOMPARE(dw::ui::session().state().ScheduleLists.month(2009, 7).count(), 0);
}

QTEST_MAIN(ImportWizardTest)
#include "tst_importwizard.moc"
