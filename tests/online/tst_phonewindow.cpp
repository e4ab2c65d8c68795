/*
 * Checks the phone sync window against a phone simulated by a plain folder. Each test writes a
 * user whose settings switch syncing on or off, plus an ini that names a per-test folder as the
 * phone, then logs in and opens the window from the main window's button. Tests lay out the
 * phone's mobile folder, press the window's buttons or call its timer and file methods directly,
 * and compare the status text, colour, picture number, messages and the files on both sides. A
 * handler records message boxes and answers questions with m_answer, which init resets to Yes.
 */
#include "controls.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "faultydevice.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "loginrun.h"
#include "mainwindow/Unit2.h"
#include "online/Unit11.h"
#include "online/Unit7.h"
#include "ui/messages.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Relative folder of the mobile edition inside the phone folder; every phone-side file check joins
// it to m_phone.
const QString kMobile = u"Program Files/Dayweave Mobile/"_s;
// A device-side path in backslash form. copyToThePhone expects it to map to copy.dwd under m_phone
// + kMobile.
const QString kDeviceCopy = u"\\Program Files\\Dayweave Mobile\\copy.dwd"_s;
// Shown when a sync button is pressed while no compatible phone is connected.
const QString kNotReady = u"장치와 연결되어 있고, 장치에 Dayweave Mobile이 정상적으로 설치되어 있는지 확인해 주세요."_s;
// Shown once, as a critical box, when login creates the main window without a phone folder set.
const QString kNoDevice =
    u"ActiveSync에 필요한 DLL 파일을 찾을 수 없습니다.\nActiveSync나 WMDC가 컴퓨터에 설치되어 있지 않을 수 있습니다."_s;

using Message = dw::test::ShownMessage;

using dw::test::child;

} // namespace

class PhoneWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void switchedOff();
    void noPhoneFolderSetting();
    void states_data();
    void states();
    void copyToThePhone();
    void scheduleCopyAnsweredNo();
    void failedCopyRestoresTheWindow();

private:
    // Logs kim in with phone synchronisation switched on or off and the phone's folder set (or not).
    void logIn(bool syncOn, bool folderSet);
    void layOutPhone(const QString &groupVersion);
    QString status() const { return child<QLabel>(Form7, u"Label3"_s)->text(); }
    // Each phone state sets a number on Image43: the tests expect 0 with no folder set, 1 to 3 for
    // the states rows and 4 with syncing off.
    int picture() const { return child<QLabel>(Form2, u"Image43"_s)->property("picture").toInt(); }
    QStringList texts() const
    {
        QStringList all;
        for (const Message &m : m_messages)
            all << m.text;
        return all;
    }

    std::unique_ptr<dw::test::ProgramFolderFixture> m_home;
    std::unique_ptr<TForm1> m_login;
    QTemporaryDir m_phoneDir;
    QString m_phone;
    QList<Message> m_messages;
    // The answer given to Question boxes only; scheduleCopyAnsweredNo sets No to decline the
    // schedule copy.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
};

void PhoneWindowTest::initTestCase()
{
    dw::ui::setMessageHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        m_messages.append({icon, text});
        // Only questions get m_answer; every other box is answered Ok.
        return icon == QMessageBox::Question ? m_answer : QMessageBox::Ok;
    });
}

void PhoneWindowTest::init()
{
    m_messages.clear();
    m_answer = QMessageBox::Yes;
    // Each test and data row gets its own subfolder of one temporary directory, named after the
    // function and data tag, so no row sees another row's phone files.
    m_phone = m_phoneDir.path() + u"/phone-"_s + QString::fromLatin1(QTest::currentTestFunction()) + u"-"_s
              + QString::fromLatin1(QTest::currentDataTag()) + u'/';
}

void PhoneWindowTest::cleanup()
{
    delete Form11;
    delete Form2;
    QVERIFY(!Form7); // the main window takes its phone window with it
    m_login.reset();
    m_home.reset();
    dw::Clock::reset();
}

void PhoneWindowTest::cleanupTestCase()
{
    dw::ui::setMessageHandler({});
}

void PhoneWindowTest::logIn(bool syncOn, bool folderSet)
{
    // Fixed clock so the single schedule below falls after "today".
    dw::Clock::setFixed(QDateTime(QDate(2009, 7, 1), QTime(10, 0)));
    m_home = std::make_unique<dw::test::ProgramFolderFixture>();
    m_home->addCompleteUser(u"kim"_s);
    m_home->addAnniversaryFiles(u"kim"_s);
    // One schedule with id 7 named 회의. Its name sits at r.lines[2], so after the three header
    // lines copyToThePhone finds it at index 5 of the phone's schedule file.
    QStringList schedules{u"#schedule data#"_s, u"10300"_s, u"1"_s};
    dw::ScheduleRecord r;
    r.lines = {u"7"_s,    u"0"_s,          u"회의"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s,
               QString(), u"2009-07-04"_s, u"1"_s,    u"pm"_s,   u"3"_s,    u"30"_s};
    r.appendTo(schedules);
    m_home->writeLines(u"users/kim/schedules/schedules.dwsd"_s, schedules);
    m_home->writeLines(u"users/kim/settings.dwd"_s, {u"Sync_smartphone_enabled="_s + (syncOn ? u"1"_s : u"0"_s)});
    // An empty PhoneDeviceFolder when folderSet is false, which leads to kNoDevice at login.
    m_home->writeLines(u"data/dayweave.ini"_s,
                       {u"[General]"_s, u"PhoneDeviceFolder="_s + (folderSet ? m_phone : QString())});
    // The phone folder exists even when the ini does not name it.
    QDir().mkpath(m_phone);

    m_login = std::make_unique<TForm1>();
    dw::test::logInFirstUser(*m_login);
    QVERIFY(Form2);
    QVERIFY(Form7);
    QVERIFY(!Form7->isVisible());
    // The phone window starts hidden and this button shows it.
    child<QToolButton>(Form2, u"SpeedButton25"_s)->click();
    QVERIFY(Form7->isVisible());
}

// An empty groupVersion leaves the mobile folder empty, which is the "no mobile edition" state.
// Otherwise it writes a group file with the given version, plus schedule and profile files.
void PhoneWindowTest::layOutPhone(const QString &groupVersion)
{
    QDir(m_phone).mkpath(kMobile);
    if (groupVersion.isEmpty())
        return;
    QVERIFY(dw::writeLineFile(m_phone + kMobile + u"group.dwd"_s, {u"#group data#"_s, groupVersion, u"0"_s}));
    QVERIFY(dw::writeLineFile(m_phone + kMobile + u"schedules.dwsd"_s, {u"#schedule data#"_s, u"10200"_s, u"0"_s}));
    QVERIFY(
        dw::writeLineFile(m_phone + kMobile + u"profile.dwd"_s, {u"#profile data#"_s, u"10200"_s, u"1"_s, u"폰"_s}));
}

void PhoneWindowTest::switchedOff()
{
    logIn(false, true);
    layOutPhone(u"10200"_s);
    // Runs the timer's handler directly rather than waiting for the timer.
    Form7->Timer1Timer();
    QCOMPARE(status(), u"스마트폰 동기화 기능이 비활성화 되어 있습니다."_s);
    QCOMPARE(child<QLabel>(Form7, u"Label3"_s)->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(picture(), 4);
    // With syncing off the window never loads its device. Opening a file gives -1, copying from
    // the phone fails, copying to it gives 4, and the timer stays stopped.
    QVERIFY(!Form7->RapiLoaded);
    QCOMPARE(Form7->OpenDeviceFile(dw::phoneGroupFilePath(), dw::PhoneDevice::Read, false), -1);
    QVERIFY(!Form7->CopyFileFromDevice(dw::phoneGroupFilePath(), m_home->path(u"copy.txt"_s)));
    QCOMPARE(Form7->CopyFileToDevice(m_home->path(u"settings.vtd"_s), kDeviceCopy), 4);
    QVERIFY(!child<QTimer>(Form7, u"Timer1"_s)->isActive());
    child<QPushButton>(Form7, u"SpeedButton2"_s)->click();
    QCOMPARE(texts(), QStringList{kNotReady});
    // Nothing was read from the phone.
    QVERIFY(!QFile::exists(m_home->path(u"tmp_group._wd"_s)));
}

void PhoneWindowTest::noPhoneFolderSetting()
{
    logIn(true, false);
    // The only message, shown during login.
    QCOMPARE(texts(), QStringList{kNoDevice});
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QVERIFY(!Form7->RapiLoaded);
    QCOMPARE(status(), u"연결되지 않았습니다."_s);
    QCOMPARE(picture(), 0);
    Form7->Timer1Timer();
    QCOMPARE(m_messages.size(), 1); // shown once, at the main window's creation
}

void PhoneWindowTest::states_data()
{
    QTest::addColumn<QString>("phone"); // "": no mobile edition
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("picture");

    // No group file gives orange text and picture 1, version 10200 gives blue and 2, and 10100
    // gives purple and 3.
    QTest::newRow("no mobile edition") << QString() << u"연결되지 않았거나 Dayweave 프로그램을 찾을 수 없습니다."_s
                                       << QColor(234, 117, 0) << 1;
    QTest::newRow("compatible") << u"10200"_s << u"연결되었습니다."_s << QColor(Qt::blue) << 2;
    QTest::newRow("older edition") << u"10100"_s << u"장치의 Dayweave 버전은 호환되지 않습니다."_s
                                   << QColor(128, 0, 128) << 3;
}

void PhoneWindowTest::states()
{
    QFETCH(QString, phone);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(int, picture);

    logIn(true, true);
    layOutPhone(phone);
    // SpeedButton1 checks the connection and sets the status, colour and picture.
    child<QPushButton>(Form7, u"SpeedButton1"_s)->click();
    QCOMPARE(status(), text);
    QCOMPARE(child<QLabel>(Form7, u"Label3"_s)->palette().color(QPalette::WindowText), colour);
    QCOMPARE(this->picture(), picture);
    auto *timer = child<QTimer>(Form7, u"Timer1"_s);
    QVERIFY(timer->isActive());
    // After a check the timer keeps polling every 10000 ms.
    QCOMPARE(timer->interval(), 10000);
    // Unless connected (picture 2), each sync button shows kNotReady and does nothing else.
    if (picture != 2) {
        child<QPushButton>(Form7, u"SpeedButton2"_s)->click();
        child<QPushButton>(Form7, u"SpeedButton3"_s)->click();
        QCOMPARE(texts(), (QStringList{kNotReady, kNotReady}));
    }
}

void PhoneWindowTest::copyToThePhone()
{
    logIn(true, true);
    layOutPhone(u"10200"_s);
    // Read before syncing: the phone's profile must end up holding this value on its third line.
    const int nextId = Form2->NextScheduleId;
    // SpeedButton4 syncs groups, then asks before copying schedules. The default Yes answer gives
    // three messages in this order.
    child<QPushButton>(Form7, u"SpeedButton4"_s)->click();

    QCOMPARE(texts(), (QStringList{u"일정 그룹 데이터 동기화가 완료되었습니다."_s,
                                   u"현재 Dayweave Mobile에서는 반복 일정 및 최적화 일정(시간표 일정) 기능을 지원하지 "
                                   "않습니다.\n모든 일정이 복사되지만 일반 일정만 표시됩니다.\n동기화를 진행할까요?"_s,
                                   u"일정 데이터 동기화가 완료되었습니다."_s}));
    // The phone's group file is rewritten with the user's one group.
    QCOMPARE(dw::readLineFile(m_phone + kMobile + u"group.dwd"_s).value_or(QStringList()),
             (QStringList{u"#group data#"_s, u"10200"_s, u"1"_s, u"일반"_s, u"1"_s, u"일반"_s}));
    const QStringList schedules = dw::readLineFile(m_phone + kMobile + u"schedules.dwsd"_s).value_or(QStringList());
    QCOMPARE(schedules.mid(0, 3), (QStringList{u"#schedule data#"_s, u"10200"_s, u"1"_s}));
    QCOMPARE(schedules.value(5), u"회의"_s);
    QCOMPARE(dw::readLineFile(m_phone + kMobile + u"profile.dwd"_s).value_or(QStringList()).value(2),
             QString::number(nextId));
    QCOMPARE(child<QLabel>(Form7, u"Label5"_s)->text(), u"동기화 준비됨"_s);
    QVERIFY(child<QTabWidget>(Form7, u"PageControl2"_s)->isEnabled());
    QVERIFY(child<QTimer>(Form7, u"Timer1"_s)->isActive());
    QVERIFY(!child<QWidget>(Form2, u"RxGIFAnimator1"_s)->isVisibleTo(Form2));
    // No work file is left in the program folder.
    QCOMPARE(QDir(m_home->root()).entryList({u"tmp_*"_s}, QDir::Files), QStringList());

    // The window's file operations, over a phone whose remote interface was opened.
    auto device = std::make_unique<dw::FolderDevice>(m_phone);
    QVERIFY(device->init());
    // Replaces the window's device so its file methods run against the folder.
    Form7->setDevice(std::move(device));
    const QString local = m_home->path(u"copy.txt"_s);
    QVERIFY(Form7->CopyFileFromDevice(dw::phoneGroupFilePath(), local));
    // Copying onto the existing group file gives 1 and onto a new path gives 0; the new file's
    // bytes must equal the local file's.
    QCOMPARE(Form7->CopyFileToDevice(local, dw::phoneGroupFilePath()), 1);
    QCOMPARE(Form7->CopyFileToDevice(local, kDeviceCopy), 0);
    QCOMPARE(dw::readFileBytes(m_phone + kMobile + u"copy.dwd"_s), dw::readFileBytes(local));
    const int handle = Form7->OpenDeviceFile(kDeviceCopy, dw::PhoneDevice::Read, false);
    QVERIFY(handle >= 0);
    // A path that does not exist gives a negative handle.
    QVERIFY(Form7->OpenDeviceFile(kDeviceCopy + u"x"_s, dw::PhoneDevice::Read, false) < 0);
}

void PhoneWindowTest::scheduleCopyAnsweredNo()
{
    logIn(true, true);
    layOutPhone(u"10200"_s);
    // Snapshot of the whole phone folder, to prove the declined copy wrote nothing.
    const auto before = dw::test::treeSnapshot(m_phone);
    m_answer = QMessageBox::No;
    child<QPushButton>(Form7, u"SpeedButton3"_s)->click();
    // Only the question was shown, with no completion message.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(dw::test::treeSnapshot(m_phone), before);
    QCOMPARE(child<QLabel>(Form7, u"Label5"_s)->text(), u"동기화 준비됨"_s);
}

void PhoneWindowTest::failedCopyRestoresTheWindow()
{
    logIn(true, true);
    layOutPhone(u"10200"_s);
    // writesBeforeError 0 makes the very first write to the phone fail.
    auto device = std::make_unique<dw::test::FaultyDevice>(m_phone);
    device->writesBeforeError = 0;
    Form7->setDevice(std::move(device));
    // SpeedButton2 starts the group sync, which fails on that write.
    child<QPushButton>(Form7, u"SpeedButton2"_s)->click();
    QCOMPARE(texts(), QStringList{u"장치에 일정 그룹 데이터를 기록하는 데 실패하였습니다."_s});
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QCOMPARE(child<QLabel>(Form7, u"Label5"_s)->text(), u"동기화 실패"_s);
    QVERIFY(child<QTabWidget>(Form7, u"PageControl2"_s)->isEnabled());
    QVERIFY(child<QPushButton>(Form7, u"SpeedButton1"_s)->isEnabled());
    QVERIFY(child<QTimer>(Form7, u"Timer1"_s)->isActive());
    QVERIFY(!child<QWidget>(Form2, u"RxGIFAnimator1"_s)->isVisibleTo(Form2));
    // The phone keeps its group file as it was, and nothing cut was left beside it.
    QCOMPARE(dw::readLineFile(m_phone + kMobile + u"group.dwd"_s).value_or(QStringList()).value(1), u"10200"_s);
    QCOMPARE(QDir(m_phone + kMobile).entryList(QDir::Files),
             (QStringList{u"group.dwd"_s, u"profile.dwd"_s, u"schedules.dwsd"_s}));
    QCOMPARE(QDir(m_home->root()).entryList({u"tmp_*"_s}, QDir::Files), QStringList());
}

QTEST_MAIN(PhoneWindowTest)
#include "tst_phonewindow.moc"
