#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "exchange/Unit_backup.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/systemtray.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace dw;

namespace {

const QString kUser = u"kim"_qs;
const QString kPassword = u"비밀"_qs;

struct Person
{
    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    void install()
    {
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            shown << text;
            return answer;
        });
    }
};

mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

QStringList expectedBackup()
{
    return QStringList{u"#schedule data#"_qs, u"10300"_qs, u"2"_qs}
           + test::sampleRecord(1, u"회의"_qs, u"2010-04-23"_qs)
           + test::sampleRecord(2, u"생일"_qs, u"2009-07-04"_qs, u"2"_qs);
}

} // namespace

class BackupWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void backupNow_data();
    void backupNow();
    void failedBackupClosesTheWindow();
    void closeOfTheProgram_data();
    void closeOfTheProgram();
    void quittingRefusedWhileTheRunIsBusy();
    void endsWithoutTheQuestion_data();
    void endsWithoutTheQuestion();

private:
    // A logged-in user (through the login window, which owns the session) with one normal and one
    // repeating schedule, plain or enciphered.
    void logIn(bool encrypted);

    std::unique_ptr<test::ProgramFolderFixture> m_fx;
    std::unique_ptr<TForm1> m_login;
    Person m_person;
};

void BackupWindowTest::init()
{
    m_person = Person();
    m_person.install();
    m_fx = std::make_unique<test::ProgramFolderFixture>(false);
    Clock::setFixed(QDateTime(QDate(2010, 4, 23), QTime(18, 0)));
}

void BackupWindowTest::cleanup()
{
    // On the way out the backup window stays until the application quits, which a test does not.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TForm_backup *>(window))
            delete window;
    }
    m_login.reset();
    m_fx.reset();
    Clock::reset();
    ui::setMessageHandler({});
}

void BackupWindowTest::logIn(bool encrypted)
{
    LoginState written = m_fx->addCompleteUser(kUser, PasswordVerifierFor(kPassword));
    QDir().mkpath(*userPath(kUser, u"backup"_qs));
    const QByteArray key = ScheduleKeyFor(kPassword);
    const auto put = [&](const QString &file, const QStringList &lines) {
        const QByteArray plain = linesToBytes(lines);
        m_fx->writeBytes(u"users/kim/schedules/"_qs + file,
                         encrypted ? encipherBytes(plain, key, CipherRule::Schedules) : plain);
    };
    put(u"schedules.dwsd"_qs,
        QStringList{u"#schedule data#"_qs, u"10300"_qs, u"1"_qs} + test::sampleRecord(1, u"회의"_qs, u"2010-04-23"_qs));
    put(u"repeat.dwsd"_qs, QStringList{u"#schedule data#"_qs, u"10300"_qs, u"1"_qs}
                               + test::sampleRecord(2, u"생일"_qs, u"2009-07-04"_qs, u"2"_qs));
    m_login = std::make_unique<TForm1>();
    LoginState &state = m_login->state();
    state.CurrentUser = kUser;
    state.Profiles = written.Profiles;
    state.SchedulesEncrypted = encrypted;
    state.ScheduleKey = encrypted ? key : QByteArray(dw::kScheduleKeyLength, '0');
    state.ValueListEditor1 = ValueListEditor2();
    state.ValueListEditor1.setValue(u"ComBackup_src"_qs, u"\\users\\kim\\backup\\"_qs);
}

void BackupWindowTest::backupNow_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain user") << false;
    QTest::newRow("enciphered user") << true;
}

// "지금 백업": the file the user chose holds every schedule in clear (readable by its owner only for an
// enciphered user), the completion box says so, and the window closes and frees itself.
void BackupWindowTest::backupNow()
{
    QFETCH(bool, encrypted);
    logIn(encrypted);
    const QString file = m_fx->path(u"chosen.vdsb"_qs);
    QPointer<TForm_backup> backup = new TForm_backup;
    backup->BackupFileName = file;
    backup->ShowDoneMessage = true;
    backup->DoneMessage = u"데이터 백업이 완료되었습니다!"_qs;
    backup->show();
    QVERIFY(!backup->close()); // nothing written yet: closing is refused
    QVERIFY(backup->isVisible());
    backup->Button1Click();
    QCOMPARE(m_person.shown, QStringList{u"데이터 백업이 완료되었습니다!"_qs});
    QCOMPARE(m_fx->readLines(u"chosen.vdsb"_qs), expectedBackup());
    // A plain user's backup, chosen outside the users' folder, is an ordinary file of the user's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(modeOf(file), encrypted ? mode_t(0600) : mode_t(0666 & ~mask));
    QCOMPARE(backup->findChild<QLabel *>(u"Label1"_qs)->text(), u"데이터 백업 완료"_qs);
    QVERIFY(backup->BackupDone);
    QVERIFY(!backup->isVisible());
    QTRY_VERIFY(backup.isNull());
    QVERIFY(m_login->state().SkipCloseBackup); // the manual backup leaves the close alone
}

void BackupWindowTest::failedBackupClosesTheWindow()
{
    logIn(false);
    QPointer<TForm_backup> backup = new TForm_backup;
    backup->BackupFileName = m_fx->path(u"missing/chosen.vdsb"_qs);
    backup->ShowDoneMessage = true;
    backup->DoneMessage = u"데이터 백업이 완료되었습니다!"_qs;
    backup->show();
    backup->Button1Click();
    QCOMPARE(m_person.shown.size(), 1);
    QVERIFY(m_person.shown.first().startsWith(u"데이터 백업을 하지 못했습니다.\n"_qs));
    QVERIFY(!QFile::exists(backup->BackupFileName));
    QVERIFY(!backup->isVisible());
    QTRY_VERIFY(backup.isNull());
}

void BackupWindowTest::closeOfTheProgram_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("comBackup");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("closesToEnd"); // closes of the login window until the program ends
    QTest::addColumn<QString>("written"); // the backup, relative to the program folder
    QTest::newRow("automatic backup, plain") << false << u"1"_qs << u"1"_qs << u"\\users\\kim\\backup\\"_qs << 1
                                             << u"users/kim/backup/autobackup-2010-04-23.vdsb"_qs;
    QTest::newRow("automatic backup, enciphered") << true << u"1"_qs << u"1"_qs << u"\\users\\kim\\backup\\"_qs << 1
                                                  << u"users/kim/backup/autobackup-2010-04-23.vdsb"_qs;
    QTest::newRow("no automatic backup") << false << u"0"_qs << u"1"_qs << u"\\users\\kim\\backup\\"_qs << 1
                                         << QString();
    QTest::newRow("folder out of the program folder")
        << false << u"1"_qs << u"1"_qs << u"..\\..\\tmp"_qs << 2 << QString();
    QTest::newRow("folder that does not exist") << false << u"1"_qs << u"1"_qs << u"\\nowhere\\"_qs << 2 << QString();
}

// The login window's close: the day's backup is written, then the program ends without asking again;
// a backup that cannot be written is reported and the next close ends the program.
void BackupWindowTest::closeOfTheProgram()
{
    QFETCH(bool, encrypted);
    QFETCH(QString, comBackup);
    QFETCH(QString, relative);
    QFETCH(QString, folder);
    QFETCH(int, closesToEnd);
    QFETCH(QString, written);
    logIn(encrypted);
    LoginState &state = m_login->state();
    state.ValueListEditor1.setValue(u"ComBackup"_qs, comBackup);
    state.ValueListEditor1.setValue(u"ComBackup_relative"_qs, relative);
    state.ValueListEditor1.setValue(u"ComBackup_src"_qs, folder);
    state.SkipCloseBackup = false;
    state.ConfirmClose = true;
    m_login->show();
    QSignalSpy ended(m_login.get(), &TForm1::programEndRequested);

    m_login->close();
    QCOMPARE(m_person.shown.first(), u"정말로 종료하시겠습니까?"_qs);
    if (closesToEnd == 2) {
        QCOMPARE(m_person.shown.size(), 2); // why no backup was written
        QCOMPARE(ended.count(), 0);
        m_login->close();
    }
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(m_person.shown.size(), closesToEnd); // asked once, and no completion box
    const QStringList backups = QDir(*userPath(kUser, u"backup"_qs)).entryList(QDir::Files);
    if (written.isEmpty()) {
        QVERIFY(backups.isEmpty());
        return;
    }
    QCOMPARE(backups, QStringList{QFileInfo(written).fileName()});
    QCOMPARE(m_fx->readLines(written), expectedBackup());
    if (encrypted)
        QCOMPARE(modeOf(m_fx->path(written)), mode_t(0600));
}

void BackupWindowTest::quittingRefusedWhileTheRunIsBusy()
{
    logIn(false);
    m_login->state().EncryptionRunning = true;
    m_login->state().ConfirmClose = true;
    m_login->show();
    QSignalSpy ended(m_login.get(), &TForm1::programEndRequested);
    // The strip and the tray quit through ui::closeLoginWindow, the login window through its button,
    // "예" to an update (and SIGTERM) through ui::endProgramWithoutQuestion.
    ui::closeLoginWindow();
    QTest::mouseClick(m_login->findChild<QToolButton *>(u"SpeedButton2"_qs), Qt::LeftButton);
    ui::endProgramWithoutQuestion();
    QCOMPARE(m_person.shown,
             QStringList(3, u"일정 암호화 설정을 바꾸는 중입니다.\n작업이 끝난 후에 종료해 주세요."_qs));
    QCOMPARE(ended.count(), 0);
    QVERIFY(m_login->isVisible());
    QVERIFY(m_login->state().ConfirmClose); // not asked yet: the question comes when the run is over

    // Once the run is over, the next close asks.
    m_login->state().EncryptionRunning = false;
    m_person.shown.clear();
    m_person.answer = QMessageBox::No;
    ui::closeLoginWindow();
    QCOMPARE(m_person.shown, QStringList{u"정말로 종료하시겠습니까?"_qs});
    QCOMPARE(ended.count(), 0);
}

void BackupWindowTest::endsWithoutTheQuestion_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ends");
    QTest::newRow("main window closed, a tray") << u"close"_qs << true << false << false;
    QTest::newRow("main window closed, no tray") << u"close"_qs << false << true << true;
    QTest::newRow("the update accepted, SIGTERM, the session's end") << u"unasked"_qs << false << false << true;
    QTest::newRow("a quit past the close") << u"quit"_qs << false << false << true;
}

// The main window's close where the desktop has no tray is the program's own close: the question,
// the automatic backup, the end. An end the user or the desktop already chose is not asked about
// again but has its backup too, and so has a quit that came past the close.
void BackupWindowTest::endsWithoutTheQuestion()
{
    QFETCH(QString, how);
    QFETCH(bool, tray);
    QFETCH(bool, asked);
    QFETCH(bool, ends);
    logIn(false);
    m_fx->addAnniversaryFiles(kUser);
    LoginState &state = m_login->state();
    state.ScreenFont = u"돋움"_qs;
    SchClass(-1, -1, kUser, {false, state.ScheduleKey}, false, state.ScheduleLists, state.DataVersion).LoadSchedules();
    state.ValueListEditor1.setValue(u"ComBackup"_qs, u"1"_qs);
    state.ValueListEditor1.setValue(u"ComBackup_relative"_qs, u"1"_qs);
    state.SkipCloseBackup = false;
    state.ConfirmClose = true;
    ui::setSystemTrayCheck([tray] { return tray; });
    auto main = std::make_unique<TForm2>();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QSignalSpy ended(m_login.get(), &TForm1::programEndRequested);
    m_person.shown.clear(); // this folder has no anniversary templates, which the window's pages say

    if (how == u"close")
        QVERIFY(!main->close()); // the window itself goes only with the program
    else if (how == u"unasked")
        ui::endProgramWithoutQuestion();
    else
        ui::writeDueBackupOnQuit();
    if (ends)
        QTRY_COMPARE(ended.count(), 1);
    QTest::qWait(50);
    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(m_person.shown, asked ? QStringList{u"정말로 종료하시겠습니까?"_qs} : QStringList());
    QCOMPARE(main->isHidden(), tray);
    const QStringList backups = QDir(*userPath(kUser, u"backup"_qs)).entryList(QDir::Files);
    QCOMPARE(backups, tray ? QStringList() : QStringList{u"autobackup-2010-04-23.vdsb"_qs});
    ui::setSystemTrayCheck({});
    main.reset();
    Form2 = nullptr;
}

QTEST_MAIN(BackupWindowTest)
#include "tst_backupwindow.moc"
