/*
 * Drives the login window TForm1 over a temporary program folder, with every message box answered
 * by a Person and every program start recorded instead of run. init installs both hooks before
 * each test, and cleanup removes them together with any new-user wizard opener a test set.
 * Controls are found by object name through control(). The tests follow the window's stage from
 * which panels are hidden and which timers run. Many tests call FormShow, Timer4Timer, Timer1Timer
 * or the button handlers directly instead of waiting on timers, so each step happens at a known
 * point.
 */
#include "core/store/cipher.h"
#include "core/store/encryptionrun.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "ui/launcher.h"
#include "ui/messages.h"
#include "ui/screenfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using namespace dw;

namespace {

// The messages are compared as whole texts, so any change to the window's wording must be made
// here as well.
const QString kNoUsers = u"Dayweave 사용자가 아무도 개설되지 않았습니다.\n개설하시겠습니까?"_qs;
const QString kDamaged = u"사용자 프로파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요."_qs;
const QString kUpgrade = u"사용자 프로파일 및 일정 업데이트가 필요합니다.\n사용자 데이터 업그레이드를 실행할까요?"_qs;
const QString kWrongPassword = u"비밀번호가 틀렸습니다."_qs;
// A Korean password as the profile keeps it: five runs of SHA-1 from the password's CP949 bytes
// (B9 F1 B9 D0 31 32 33), and the schedule key of four runs. Worked out apart from the program, so
// that a verifier made from other bytes (UTF-8) fails the login.
const QString kKoreanPassword = u"비밀123"_qs;
const QString kKoreanPasswordVerifier = u"2d8d836acceafe33537f4293f6359fae8275f1f3"_qs;
// After a correct login this is compared byte for byte with state().ScheduleKey.
const QByteArray kKoreanPasswordKey = "2e0f2855477091ffa414a0d98a54a1816e1dbf35";
// Used both as the list entry's tool tip and as the message shown when such an entry is chosen.
const QString kDamagedEntry =
    u"사용자 목록의 사용자 이름이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요."_qs;

// Answers the message boxes in place of a person and remembers what they said.
struct Person
{
    // Every message text in the order shown, whatever its icon or buttons.
    QStringList shown;
    // Returned for every box, including boxes that do not offer this button.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    void install()
    {
        // The lambda captures this, so the handler writes into whichever Person object install was
        // last called on.
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            shown << text;
            return answer;
        });
    }
};

template<typename T>
T *control(TForm1 &form, const char *name)
{
    // findChild searches all descendants. qFatal aborts the whole run instead of failing one test,
    // so a renamed control stops every test.
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

bool shown(TForm1 &form, const char *panel)
{
    // isHidden reads the widget's own flag and ignores its parents. The check therefore works on
    // forms that were only given FormShow and never shown.
    return !control<QWidget>(form, panel)->isHidden();
}

bool timerOn(TForm1 &form, const char *timer)
{
    return control<QTimer>(form, timer)->isActive();
}

// line is a profile line index such as ProfileEncrypted. It must lie within the file's lines,
// because indexing past the end is out of range.
void setProfileLine(test::ProgramFolderFixture &home, const QString &user, int line, const QString &value)
{
    const QString file = u"users/"_qs + user + u"/profile.dwd"_qs;
    QStringList lines = home.readLines(file);
    lines[line] = value;
    home.writeLines(file, lines);
}

void setAutoLogin(test::ProgramFolderFixture &home, const QString &user)
{
    // Rewrites the whole settings file: automatic start off, automatic login on, and the given
    // user. An empty user leaves just the key.
    home.writeLines(u"settings.vtd"_qs, {u"AutoStart=0"_qs, u"AutoLogin=1"_qs, u"AutoLogin_user="_qs + user});
}

void choose(TForm1 &form, int row)
{
    // Selecting the row and then calling the double-click handler takes the same path as a double
    // click by a person.
    control<QListWidget>(form, "ListView1")->setCurrentRow(row);
    form.ListView1DblClick();
}

} // namespace

class LoginWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startValuesAndImmediateClose();
    void noUsers_data();
    void noUsers();
    void usersListedEvenWithoutPictures();
    void countdown_data();
    void countdown();
    void countdownCancelled();
    void password_data();
    void password();
    void upgradeQuestion_data();
    void upgradeQuestion();
    void damagedProfile_data();
    void damagedProfile();
    void damagedUserList_data();
    void damagedUserList();
    void leftoversOfKilledSaves_data();
    void leftoversOfKilledSaves();
    void escapingNamesInTheList_data();
    void escapingNamesInTheList();
    void interruptedEncryptionRun_data();
    void interruptedEncryptionRun();
    void loginSettings();
    void closeQuestion_data();
    void closeQuestion();
    void fontOfControls_data();
    void fontOfControls();
    void background_data();
    void background();

private:
    // Reset in init. Its handler stays bound to this member because the reset assigns into the
    // same object.
    Person m_person;
    // Every file passed to the program launcher, in call order.
    QStringList m_started;
};

void LoginWindowTest::init()
{
    // Assigning a fresh Person keeps the member's address. install then binds the handler to it,
    // which also drops the previous test's answer and texts.
    m_person = Person();
    m_person.install();
    m_started.clear();
    // By default every start reports success. upgradeQuestion installs its own launcher to test a
    // failing start.
    ui::setProgramLauncher([this](const QString &file) {
        m_started << file;
        return true;
    });
}

void LoginWindowTest::cleanup()
{
    ui::setMessageHandler({});
    ui::setProgramLauncher({});
    // Openers set by tests capture local counters by reference, so they must not outlive the test.
    TForm1::setNewUserWizardOpener({});
}

void LoginWindowTest::startValuesAndImmediateClose()
{
    test::ProgramFolderFixture home;
    TForm1 form;
    // Before any login, the key is kScheduleKeyLength '0' characters. The wrong-password checks
    // below expect it to stay that way.
    QCOMPARE(form.state().ScheduleKey, QByteArray(dw::kScheduleKeyLength, '0'));
    // Profiles with a lower version, such as the 10200 used below, lead to the upgrade question.
    // Profiles at 10300 count as current.
    QCOMPARE(form.state().DataVersion, 10300);
    QVERIFY(form.state().SkipCloseBackup);
    QVERIFY(form.state().CurrentUser.isEmpty());
    QCOMPARE(home.readLines(u"settings.vtd"_qs),
             (QStringList{u"AutoStart=0"_qs, u"AutoLogin=0"_qs, u"AutoLogin_user="_qs}));

    QSignalSpy ended(&form, &TForm1::programEndRequested);
    // ConfirmClose is off at start, so closing asks nothing and requests the program's end exactly
    // once.
    QVERIFY(form.close());
    QCOMPARE(ended.count(), 1);
    QVERIFY(m_person.shown.isEmpty());
}

void LoginWindowTest::noUsers_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes opens the wizard") << QMessageBox::Yes;
    QTest::newRow("no leaves the empty list") << QMessageBox::No;
}

void LoginWindowTest::noUsers()
{
    QFETCH(QMessageBox::StandardButton, answer);
    test::ProgramFolderFixture home;
    m_person.answer = answer;
    int opened = 0;
    TForm1::setNewUserWizardOpener([&opened](TForm1 &) { ++opened; });

    TForm1 form;
    form.show();
    // The question comes after showing, through the event loop, so QTRY polls until it appears.
    QTRY_COMPARE(m_person.shown, QStringList{kNoUsers});
    // An empty list is written as its count line alone.
    QCOMPARE(home.readLines(u"users/userlist.vtd"_qs), QStringList{u"0"_qs});
    QCOMPARE(control<QListWidget>(form, "ListView1")->count(), 0);
    if (answer == QMessageBox::Yes) {
        // Yes arms Timer3. When it fires, the wizard opens, the window hides and the timer stops.
        QVERIFY(timerOn(form, "Timer3"));
        QTRY_COMPARE(opened, 1);
        QVERIFY(form.isHidden());
        QVERIFY(!timerOn(form, "Timer3"));
        // The wizard shows the window again: the list is refilled, nothing is asked twice.
        form.show();
        // A short wait lets any queued question arrive. The count staying at one shows the second
        // showing asks nothing.
        QTest::qWait(50);
        QCOMPARE(m_person.shown.size(), 1);
    } else {
        // Long enough for a delayed timer to fire, so an opener count of zero shows that No never
        // opens the wizard.
        QTest::qWait(700);
        QCOMPARE(opened, 0);
        QVERIFY(form.isVisible());
        QVERIFY(shown(form, "Panel2"));
    }
}

void LoginWindowTest::usersListedEvenWithoutPictures()
{
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    home.addCompleteUser(u"lee"_qs);
    QImage thumb(80, 60, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    // kim gets a real BMP thumbnail, lee gets none, and park gets one in another format.
    QVERIFY(thumb.save(home.path(u"users/kim/myimage_thumb.bmp"_qs)));
    // A picture of another kind under the thumbnail's name is still shown.
    home.addCompleteUser(u"park"_qs);
    thumb.fill(Qt::blue);
    // PNG data under a .bmp name, so loading has to recognise the picture by its contents, not by
    // its suffix.
    QVERIFY(thumb.save(home.path(u"users/park/myimage_thumb.bmp"_qs), "PNG"));
    // A name past the count is not a user.
    QStringList list = home.readLines(u"users/userlist.vtd"_qs);
    // The count line still says three, so this fourth name must not be listed.
    list << u"ghost"_qs;
    home.writeLines(u"users/userlist.vtd"_qs, list);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *users = control<QListWidget>(form, "ListView1");
    QTRY_COMPARE(users->count(), 3);
    QCOMPARE(users->item(0)->text(), u"kim"_qs);
    QCOMPARE(users->item(1)->text(), u"lee"_qs);
    // One picture per listed user, with an empty one kept for lee so that indexes match the rows.
    QCOMPARE(form.ImageList1.size(), 3);
    // The entries show the pictures once the window has been painted; a missing one is an empty frame.
    QTRY_COMPARE(users->item(0)->icon().pixmap(80, 60).toImage().pixelColor(40, 30), QColor(Qt::red));
    QCOMPARE(form.ImageList1.at(0).pixmap(80, 60).toImage().pixelColor(40, 30), QColor(Qt::red));
    // lee's entry still yields a full 80 by 60 frame rather than a null pixmap.
    QCOMPARE(users->item(1)->icon().pixmap(80, 60).size(), QSize(80, 60));
    QCOMPARE(users->item(2)->icon().pixmap(80, 60).toImage().pixelColor(40, 30), QColor(Qt::blue));
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->count(), 3);
    // The automatic-login chooser lists the same users, with the first selected.
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->currentIndex(), 0);
    QVERIFY(m_person.shown.isEmpty());

    // Neither picture of lee exists: the choice goes on with an empty picture.
    choose(form, 1);
    // Timer1 running means loading has begun, even though lee has no picture.
    QVERIFY(timerOn(form, "Timer1"));
    QCOMPARE(control<QLabel>(form, "Label3")->text(), u"lee"_qs);
    // The chosen user's big picture stays empty instead of failing the choice.
    QVERIFY(control<QLabel>(form, "Image2")->pixmap().isNull());
}

void LoginWindowTest::countdown_data()
{
    // autoLoginUser is written to the settings; chosen is the user the countdown is expected to
    // pick. Unknown or empty names fall back to the first listed user.
    QTest::addColumn<QString>("autoLoginUser");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("named user") << u"lee"_qs << u"lee"_qs;
    QTest::newRow("unknown name: the first user") << u"nobody"_qs << u"kim"_qs;
    QTest::newRow("no name: the first user") << QString() << u"kim"_qs;
}

void LoginWindowTest::countdown()
{
    QFETCH(QString, autoLoginUser);
    QFETCH(QString, chosen);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    home.addCompleteUser(u"lee"_qs);
    setAutoLogin(home, autoLoginUser);

    TForm1 form;
    QCOMPARE(form.AutoLoginUser, autoLoginUser);
    // Called directly on a form that is never shown, so the countdown starts within this call.
    form.FormShow();
    QCOMPARE(form.state().CurrentUser, chosen);
    auto *label = control<QLabel>(form, "Label5");
    QStringList seen{label->text()};
    QVERIFY(shown(form, "Panel4"));
    QVERIFY(!shown(form, "Panel2"));
    QVERIFY(timerOn(form, "Timer4"));
    QVERIFY(!timerOn(form, "Timer1"));
    // Five ticks move the label from 5 to 0. Loading must not start on any tick before the last
    // one.
    for (int tick = 0; tick < 5; ++tick) {
        QVERIFY(!timerOn(form, "Timer1"));
        form.Timer4Timer();
        seen << label->text();
    }
    // Six texts: the one set at the start, then one after each of the five ticks.
    QCOMPARE(seen, (QStringList{u"5초후 자동 로그인 합니다..."_qs, u"4초후 자동 로그인 합니다..."_qs,
                                u"3초후 자동 로그인 합니다..."_qs, u"2초후 자동 로그인 합니다..."_qs,
                                u"1초후 자동 로그인 합니다..."_qs, u"0초후 자동 로그인 합니다..."_qs}));
    // The fifth tick ends the countdown, hides its panel and hands over to Timer1 for loading.
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(!timerOn(form, "Timer4"));
    QVERIFY(timerOn(form, "Timer1"));
    QVERIFY(m_person.shown.isEmpty());
}

void LoginWindowTest::countdownCancelled()
{
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    setAutoLogin(home, u"kim"_qs);
    TForm1 form;
    form.FormShow();
    QVERIFY(shown(form, "Panel4"));
    // The countdown may still be called off: nothing is loading yet.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Cancelling returns to the list with both timers stopped, so nothing loads.
    QTest::mouseClick(control<QPushButton>(form, "Button2"), Qt::LeftButton);
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(shown(form, "Panel2"));
    QVERIFY(!timerOn(form, "Timer4"));
    QVERIFY(!timerOn(form, "Timer1"));
    // A later showing (after the wizard) refills the list and starts no second countdown.
    form.FormShow();
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(!timerOn(form, "Timer4"));
}

void LoginWindowTest::password_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("autoLogin");
    // An encrypted profile always asks for the password. The unencrypted row asks only because its
    // user's settings set ConfirmPassword=1. With automatic login, an encrypted user goes straight
    // to the password panel with no countdown.
    QTest::newRow("encrypted schedules") << true << false;
    QTest::newRow("encrypted, automatic login: no countdown") << true << true;
    QTest::newRow("asks by setting") << false << false;
}

void LoginWindowTest::password()
{
    QFETCH(bool, encrypted);
    QFETCH(bool, autoLogin);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs, kKoreanPasswordVerifier);
    if (encrypted)
        setProfileLine(home, u"kim"_qs, ProfileEncrypted, u"1"_qs);
    else
        home.writeLines(u"users/kim/settings.dwd"_qs, {u"ConfirmPassword=1"_qs});
    if (autoLogin)
        setAutoLogin(home, u"kim"_qs);

    TForm1 form;
    form.show();
    // The list fills after showing, so QTRY waits for kim's row.
    QTRY_VERIFY(control<QListWidget>(form, "ListView1")->count() == 1);
    if (!autoLogin) {
        auto *users = control<QListWidget>(form, "ListView1");
        users->setCurrentRow(0);
        // Return on the list chooses the current row like a double click.
        QTest::keyClick(users, Qt::Key_Return);
    }
    QVERIFY(shown(form, "Panel3"));
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(!timerOn(form, "Timer4"));
    QCOMPARE(form.state().SchedulesEncrypted, encrypted);

    auto *edit = control<QLineEdit>(form, "Edit1");
    QCOMPARE(edit->maxLength(), 30);
    // One character short, one extra, and empty. Each is refused with the same message, loading
    // stays off, and the whole text is selected for retyping.
    for (const QString &wrong : {u"비밀12"_qs, u"비밀1234"_qs, QString()}) {
        edit->setText(wrong);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!timerOn(form, "Timer1"));
        QCOMPARE(edit->selectedText(), wrong);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    QCOMPARE(m_person.shown, QStringList(3, kWrongPassword));
    // Wrong tries leave the key untouched.
    QCOMPARE(form.state().ScheduleKey, QByteArray(dw::kScheduleKeyLength, '0'));

    edit->setText(kKoreanPassword);
    // The keypad Enter key is accepted as well as Return.
    QTest::keyClick(edit, Qt::Key_Enter);
    QVERIFY(timerOn(form, "Timer1"));
    QVERIFY(!shown(form, "Panel3"));
    // The password field is cleared once accepted.
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(form.state().ScheduleKey, kKoreanPasswordKey);
    QCOMPARE(m_person.shown.size(), 3);
    // Busy from the right password until the loading has ended, here back at the list after a
    // damaged profile line.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A non-number in this profile line makes Timer1Timer's load stop and return to the list. The
    // wait cursor must be restored on that path too.
    form.state().Profiles[ProfileNextScheduleId] = u"x"_qs;
    form.Timer1Timer();
    QVERIFY(shown(form, "Panel2"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void LoginWindowTest::upgradeQuestion_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("starts");
    QTest::newRow("yes starts the upgrade program") << QMessageBox::Yes << true;
    QTest::newRow("yes, but the upgrade program cannot start") << QMessageBox::Yes << false;
    QTest::newRow("no") << QMessageBox::No << true;
}

void LoginWindowTest::upgradeQuestion()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, starts);
    // For the No row the flag is true but never used, since the launcher is not called.
    ui::setProgramLauncher([this, starts](const QString &file) {
        m_started << file;
        return starts;
    });
    // The message expected when starting the program under the application folder's datalift
    // fails.
    const QString cannotStart = u"데이터 업그레이드 프로그램을 실행할 수 없습니다.\n"_qs
                                + QCoreApplication::applicationDirPath() + u"/datalift"_qs;
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    // 10200 is below the window's DataVersion of 10300, so choosing kim asks kUpgrade.
    setProfileLine(home, u"kim"_qs, ProfileDataVersion, u"10200"_qs);
    m_person.answer = answer;
    TForm1 form;
    form.FormShow();
    // Two choices in a row show that each one asks again and that no answer lets the old profile
    // load.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        choose(form, 0);
        QCOMPARE(m_person.shown.count(kUpgrade), attempt);
        QCOMPARE(m_person.shown.count(cannotStart), starts ? 0 : attempt);
        QVERIFY(shown(form, "Panel2"));
        QVERIFY(!shown(form, "Panel3"));
        QVERIFY(!timerOn(form, "Timer1"));
    }
    if (answer == QMessageBox::Yes)
        QCOMPARE(m_started, QStringList(2, QCoreApplication::applicationDirPath() + u"/datalift"_qs));
    else
        QVERIFY(m_started.isEmpty());
    // Nothing of the old data was touched.
    QCOMPARE(home.readLines(u"users/kim/settings.dwd"_qs), QStringList());
}

// A save killed part way left its temporary file; choosing the user clears it away once the
// profile was found current, and never touches the folder of a profile that is not.
void LoginWindowTest::leftoversOfKilledSaves_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("removed");
    // Each row changes one profile line. Only the current version lets the leftover file be
    // removed.
    QTest::newRow("current profile") << int(ProfileDataVersion) << u"10300"_qs << true;
    QTest::newRow("profile of an older version") << int(ProfileDataVersion) << u"10200"_qs << false;
    QTest::newRow("damaged profile") << int(ProfileMarker) << u"#profile date#"_qs << false;
}

void LoginWindowTest::leftoversOfKilledSaves()
{
    QFETCH(int, line);
    QFETCH(QString, value);
    QFETCH(bool, removed);
    // No declines the upgrade question of the older-version row, so only the leftover handling is
    // seen.
    m_person.answer = QMessageBox::No;
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    setProfileLine(home, u"kim"_qs, line, value);
    home.writeBytes(u"users/kim/schedules/repeat.dwsd"_qs, "whole");
    // A leftover named as a temporary save of repeat.dwsd, next to the whole file it was meant to
    // replace.
    home.writeBytes(u"users/kim/schedules/.repeat.dwsd.dwsave-NNlFEM"_qs, "cut");
    TForm1 form;
    form.FormShow();
    choose(form, 0);
    QCOMPARE(QFile::exists(home.path(u"users/kim/schedules/.repeat.dwsd.dwsave-NNlFEM"_qs)), !removed);
    // The real file keeps its bytes in every row, so clearing leftovers never overwrites data.
    QCOMPARE(home.readBytes(u"users/kim/schedules/repeat.dwsd"_qs), QByteArray("whole"));
}

// The program died during a password change with encryption on. Choosing the user settles it first:
// a run that had all its files written is completed and asks for the new password; one cut short
// before is undone and asks for the old one; a journal that cannot be trusted keeps the user out.
void LoginWindowTest::interruptedEncryptionRun_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("password");
    // phase is written into the journal, message is the one text expected on choosing kim, and
    // password is the one that opens the schedules afterwards.
    QTest::newRow("cut short after its commit")
        << u"commit"_qs << u"지난번에 끝나지 못한 일정 암호화 설정 변경을 마무리했습니다."_qs << u"새비밀"_qs;
    QTest::newRow("cut short before")
        << u"prepared"_qs << u"지난번에 끝나지 못한 일정 암호화 설정 변경을 취소하고\n이전 상태로 되돌렸습니다."_qs
        << u"옛비밀"_qs;
    QTest::newRow("damaged journal") << u"damaged"_qs << QString() << QString();
}

void LoginWindowTest::interruptedEncryptionRun()
{
    QFETCH(QString, phase);
    QFETCH(QString, message);
    QFETCH(QString, password);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs, PasswordVerifierFor(u"옛비밀"_qs));
    setProfileLine(home, u"kim"_qs, ProfileEncrypted, u"1"_qs);
    // The same three-line schedule file serves both keys, so the two copies differ only in the key
    // used.
    const QByteArray plain = linesToBytes({u"#schedule data#"_qs, u"10300"_qs, u"0"_qs});
    const QString file = u"users/kim/schedules/schedules.dwsd"_qs;
    // The file enciphered with the old password's key, beside a .converted copy under the new one,
    // as a run part way through would leave them.
    home.writeBytes(file, encipherBytes(plain, ScheduleKeyFor(u"옛비밀"_qs), CipherRule::Schedules));
    home.writeBytes(file + u".converted"_qs, encipherBytes(plain, ScheduleKeyFor(u"새비밀"_qs), CipherRule::Schedules));
    // The journal's second line is the phase and its sixth is the file path relative to the user
    // folder.
    QStringList journal{u"#encryption run#"_qs,        phase, u"1"_qs, PasswordVerifierFor(u"새비밀"_qs), u"1"_qs,
                        u"schedules/schedules.dwsd"_qs};
    if (phase == u"damaged")
        journal[5] = u"../profile.dwd"_qs;
    home.writeLines(u"users/kim/encryptionrun.dwd"_qs, journal);

    TForm1 form;
    form.FormShow();
    choose(form, 0);
    if (phase == u"damaged") {
        QCOMPARE(m_person.shown.size(), 1);
        QVERIFY(m_person.shown.first().endsWith(u"프로그램을 재실행 하거나 홈페이지에 문의해 주세요."_qs));
        QVERIFY(shown(form, "Panel2"));
        QVERIFY(!shown(form, "Panel3"));
        // An untrusted journal is left in place and the user is stopped at the list.
        QVERIFY(QFile::exists(home.path(u"users/kim/encryptionrun.dwd"_qs)));
        return;
    }
    QCOMPARE(m_person.shown, QStringList{message});
    // Both settled outcomes remove the journal and the .converted copy.
    QVERIFY(!QFile::exists(home.path(u"users/kim/encryptionrun.dwd"_qs)));
    QVERIFY(!QFile::exists(home.path(file + u".converted"_qs)));
    QVERIFY(shown(form, "Panel3"));
    auto *edit = control<QLineEdit>(form, "Edit1");
    edit->setText(password);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(timerOn(form, "Timer1"));
    // The remaining file opens with the key of the accepted password: the new one after a commit,
    // the old one after an undo.
    QCOMPARE(home.readBytes(file), encipherBytes(plain, ScheduleKeyFor(password), CipherRule::Schedules));
}

void LoginWindowTest::damagedProfile_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("automatic");
    // Rows damage either the marker line or the version line, a letter O taking the place of a
    // zero. Each is tried with automatic login and by hand.
    QTest::newRow("wrong marker, automatic login") << int(ProfileMarker) << u"#profile date#"_qs << true;
    QTest::newRow("wrong marker, chosen by hand") << int(ProfileMarker) << u"#profile date#"_qs << false;
    QTest::newRow("data version no number") << int(ProfileDataVersion) << u"1O300"_qs << false;
    QTest::newRow("data version no number, automatic login") << int(ProfileDataVersion) << u"1O300"_qs << true;
}

// A damaged profile chosen by hand ends the program at once: the message, then no close question,
// no backup, nothing loaded and no countdown. The automatic login's user would end every start
// before anyone could reach the list: that start shows the message, skips the automatic login and
// stays at the list, where the other users log in.
void LoginWindowTest::damagedProfile()
{
    QFETCH(int, line);
    QFETCH(QString, value);
    QFETCH(bool, automatic);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    home.addCompleteUser(u"lee"_qs);
    setProfileLine(home, u"kim"_qs, line, value);
    if (automatic)
        setAutoLogin(home, u"kim"_qs);
    TForm1 form;
    // endedAtOnce is the immediate end after a damaged profile. closed is the ordinary end
    // request, which must not come.
    QSignalSpy endedAtOnce(&form, &TForm1::programEndedAtOnce);
    QSignalSpy closed(&form, &TForm1::programEndRequested);
    // With ConfirmClose on, a close question would show up in the recorded texts. Only kDamaged is
    // allowed there.
    form.state().ConfirmClose = true;
    form.FormShow();
    if (!automatic) {
        QCOMPARE(endedAtOnce.count(), 0);
        choose(form, 0);
    }
    QCOMPARE(m_person.shown, QStringList{kDamaged});
    // Only a choice by hand ends the program. The automatic login's fault leaves the window open.
    QCOMPARE(endedAtOnce.count(), automatic ? 0 : 1);
    QCOMPARE(closed.count(), 0);
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(!timerOn(form, "Timer1"));
    QVERIFY(!timerOn(form, "Timer4"));
    // Nothing is written to the damaged user's settings.
    QCOMPARE(home.readLines(u"users/kim/settings.dwd"_qs), QStringList());
    if (!automatic)
        return;

    QVERIFY(shown(form, "Panel2"));
    QCOMPARE(control<QListWidget>(form, "ListView1")->count(), 2);
    // lee, an undamaged user, still logs in after the automatic login's fault.
    choose(form, 1);
    QCOMPARE(form.state().CurrentUser, u"lee"_qs);
    QVERIFY(timerOn(form, "Timer1"));
    QVERIFY(!shown(form, "Panel2"));
    QCOMPARE(m_person.shown, QStringList{kDamaged});
    // The damaged user chosen by hand afterwards still ends the program.
    TForm1 again;
    QSignalSpy againEnded(&again, &TForm1::programEndedAtOnce);
    again.FormShow();
    QCOMPARE(againEnded.count(), 0);
    choose(again, 0);
    QCOMPARE(againEnded.count(), 1);
}

void LoginWindowTest::damagedUserList_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("listed");
    // listed is how many names are read before the fault: none for a bad count or a missing first
    // name, and one when the second of two names is missing.
    QTest::newRow("count not a number") << QStringList{u"x"_qs, u"kim"_qs} << 0;
    QTest::newRow("fewer names than the count") << QStringList{u"2"_qs} << 0;
    QTest::newRow("one name of two") << QStringList{u"2"_qs, u"kim"_qs} << 1;
}

// A user list that cannot be read whole: its message, and nothing more of the first showing: no
// first-user question, no wizard, no automatic login; the users read before the fault stay listed.
void LoginWindowTest::damagedUserList()
{
    QFETCH(QStringList, list);
    QFETCH(int, listed);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    home.writeLines(u"users/userlist.vtd"_qs, list);
    setAutoLogin(home, u"kim"_qs);
    int opened = 0;
    TForm1::setNewUserWizardOpener([&opened](TForm1 &) { ++opened; });
    TForm1 form;
    form.show();
    // Wait for the one message, then long enough for a delayed question, wizard or countdown to
    // appear if any would.
    QTRY_COMPARE(m_person.shown.size(), 1);
    QTest::qWait(700);
    QCOMPARE(m_person.shown.size(), 1);
    // The message is about the damaged list, not the empty-list question.
    QVERIFY(m_person.shown.first() != kNoUsers);
    QCOMPARE(opened, 0);
    QVERIFY(!timerOn(form, "Timer3"));
    QVERIFY(!timerOn(form, "Timer4"));
    QVERIFY(!timerOn(form, "Timer1"));
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(shown(form, "Panel2"));
    QVERIFY(form.state().CurrentUser.isEmpty());
    QCOMPARE(control<QListWidget>(form, "ListView1")->count(), listed);
    // The list file is left as it was, not rewritten from what was read.
    QCOMPARE(home.readLines(u"users/userlist.vtd"_qs), list);
}

void LoginWindowTest::escapingNamesInTheList_data()
{
    // Rows come from the shared fixture with name and reaches columns, where reaches is where the
    // name leads outside the user folder.
    test::addEscapingUserNameRows();
}

// A user list naming a folder outside the user's own, where a whole user's files wait: the entry
// is listed as damaged, choosing it (by hand or automatically) reads nothing, and the login run
// refuses it too. The other users stay usable.
void LoginWindowTest::escapingNamesInTheList()
{
    QFETCH(QString, name);
    QFETCH(QString, reaches);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    home.writeLines(u"users/userlist.vtd"_qs, {u"2"_qs, name, u"kim"_qs});
    // A complete user's files wait at the place the name leads to, so any read or write there
    // would go unnoticed unless the tree is compared.
    test::writeUserFilesAt(home.outsidePath(reaches));
    setAutoLogin(home, name);
    // Everything but kim's own folder, which kim's login below writes to.
    const auto outside = [&home] {
        auto files = test::treeSnapshot(home.outsidePath(QString()));
        files.removeIf([&home](QMap<QString, QByteArray>::iterator entry) {
            return entry.key().startsWith(home.path(u"users/kim/"_qs)) || entry.key() == home.path(u"users/kim"_qs);
        });
        return files;
    };
    const auto before = outside();

    TForm1 form;
    form.FormShow();
    auto *users = control<QListWidget>(form, "ListView1");
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->item(0)->text(), name);
    QCOMPARE(users->item(0)->toolTip(), kDamagedEntry);
    QCOMPARE(users->item(1)->toolTip(), QString());
    // The damaged entry still has an empty 80 by 60 picture, so indexes stay aligned with rows.
    QCOMPARE(form.ImageList1.at(0).pixmap(80, 60).size(), QSize(80, 60));
    QCOMPARE(control<QComboBox>(form, "ComboBox1")->currentText(), name);
    // The automatic login chose it: the message, no countdown, nothing loaded.
    QCOMPARE(m_person.shown, QStringList{kDamagedEntry});
    QVERIFY(!shown(form, "Panel4"));
    QVERIFY(!timerOn(form, "Timer1"));
    QVERIFY(form.state().CurrentUser.isEmpty());
    QVERIFY(form.state().Profiles.isEmpty());
    choose(form, 0);
    QCOMPARE(m_person.shown, QStringList(2, kDamagedEntry));
    QVERIFY(!timerOn(form, "Timer1"));
    // The chosen-user label does not take the damaged name.
    QCOMPARE(control<QLabel>(form, "Label3")->text(), u"모라비네"_qs);

    choose(form, 1);
    QCOMPARE(form.state().CurrentUser, u"kim"_qs);
    QVERIFY(timerOn(form, "Timer1"));
    // Should the run meet such a name all the same, it loads nothing and writes nothing.
    form.state().CurrentUser = name;
    form.Timer1Timer();
    QCOMPARE(m_person.shown.size(), 3);
    QCOMPARE(m_person.shown.last(), invalidUserNameText(name));
    // No main window is created for it.
    QCOMPARE(Form2, nullptr);
    QVERIFY(shown(form, "Panel2"));
    QCOMPARE(outside(), before);
}

void LoginWindowTest::loginSettings()
{
    test::ProgramFolderFixture home;
    QTemporaryDir config;
    // Points the configuration folder at a temporary one, so the autostart entry is written and
    // removed there.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    home.addCompleteUser(u"kim"_qs);
    home.addCompleteUser(u"lee"_qs);
    // Only the names the file holds are written; none is added.
    home.writeLines(u"settings.vtd"_qs, {u"AutoLogin=0"_qs, u"AutoLogin_user=kim"_qs});

    TForm1 form;
    form.FormShow();
    // SpeedButton4 opens the settings panel in place of the list.
    QTest::mouseClick(control<QToolButton>(form, "SpeedButton4"), Qt::LeftButton);
    QVERIFY(shown(form, "Panel5"));
    QVERIFY(!shown(form, "Panel2"));
    control<QCheckBox>(form, "CheckBox1")->setChecked(true);
    control<QCheckBox>(form, "CheckBox2")->setChecked(true);
    control<QComboBox>(form, "ComboBox1")->setCurrentIndex(1);
    QTest::mouseClick(control<QPushButton>(form, "SpeedButton5"), Qt::LeftButton);
    // Saving writes only the two keys the file already held, and creates the autostart entry
    // because CheckBox1 is checked.
    QCOMPARE(home.readLines(u"settings.vtd"_qs), (QStringList{u"AutoLogin=1"_qs, u"AutoLogin_user=lee"_qs}));
    QVERIFY(QFile::exists(autostartEntryPath()));
    QVERIFY(shown(form, "Panel2"));
    QVERIFY(!shown(form, "Panel5"));
    // AutoLoginUser keeps the name read at construction; saving does not update it.
    QCOMPARE(form.AutoLoginUser, u"kim"_qs);

    form.SpeedButton4Click();
    control<QCheckBox>(form, "CheckBox1")->setChecked(false);
    form.SpeedButton5Click();
    // Unchecking CheckBox1 and saving again removes the autostart entry.
    QVERIFY(!QFile::exists(autostartEntryPath()));
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(m_person.shown.isEmpty());
}

void LoginWindowTest::closeQuestion_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("no keeps the program") << QMessageBox::No;
    QTest::newRow("yes ends it") << QMessageBox::Yes;
}

void LoginWindowTest::closeQuestion()
{
    QFETCH(QMessageBox::StandardButton, answer);
    test::ProgramFolderFixture home;
    TForm1 form;
    form.show();
    // Turned on after showing, so clicking the close button asks the question.
    form.state().ConfirmClose = true;
    m_person.answer = answer;
    QSignalSpy ended(&form, &TForm1::programEndRequested);
    QTest::mouseClick(form.findChild<QToolButton *>(u"SpeedButton2"_qs), Qt::LeftButton);
    QCOMPARE(m_person.shown, QStringList{u"정말로 종료하시겠습니까?"_qs});
    QCOMPARE(ended.count(), answer == QMessageBox::Yes ? 1 : 0);
    // Yes turns ConfirmClose off so that ending asks nothing more. No keeps it on.
    QCOMPARE(form.state().ConfirmClose, answer != QMessageBox::Yes);
    if (answer == QMessageBox::No) {
        QVERIFY(form.isVisible());
        // Closing the window asks again, making a second recorded text.
        form.close();
        QCOMPARE(m_person.shown.size(), 2);
    }
}

void LoginWindowTest::fontOfControls_data()
{
    // takesFamily says whether the control ends up with the family given to ApplyFontToControls.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takesFamily");
    QTest::newRow("label on the form") << u"Label1"_qs << true;
    QTest::newRow("label inside a group box") << u"Label2"_qs << true;
    QTest::newRow("the group box itself") << u"GroupBox1"_qs << false;
    QTest::newRow("panel") << u"Panel1"_qs << true;
    QTest::newRow("flat button inside the panel") << u"FlatButton1"_qs << true;
    QTest::newRow("plain button inside the panel") << u"Button1"_qs << false;
    QTest::newRow("plain edit inside the panel") << u"Edit1"_qs << false;
    QTest::newRow("unnamed edit inside the panel") << u"m_edit"_qs << false;
    QTest::newRow("flat panel") << u"FlatPanel1"_qs << false;
    QTest::newRow("label inside the flat panel") << u"Label3"_qs << true;
    QTest::newRow("speed button") << u"SpeedButton1"_qs << true;
    QTest::newRow("check box") << u"CheckBox1"_qs << true;
    QTest::newRow("combo box") << u"ComboBox1"_qs << true;
    QTest::newRow("font combo box wears the font") << u"FontComboBox1"_qs << true;
    QTest::newRow("radio button") << u"RadioButton1"_qs << false;
    QTest::newRow("spin edit") << u"JvSpinEdit1"_qs << false;
    QTest::newRow("page control") << u"PageControl1"_qs << true;
    QTest::newRow("page") << u"TabSheet1"_qs << true;
    QTest::newRow("flat edit on a page") << u"FlatEdit1"_qs << true;
    QTest::newRow("plain edit on a page") << u"Edit2"_qs << false;
    QTest::newRow("report list on a page") << u"ListView1"_qs << true;
    QTest::newRow("unnamed label") << u"m_label"_qs << true;
}

// A control's role, stated where it is made or else its widget type's, decides whether it takes the font.
void LoginWindowTest::fontOfControls()
{
    QFETCH(QString, name);
    QFETCH(bool, takesFamily);
    QWidget form;
    // Every child inherits this font. The checks compare against its 13 pixel size and family.
    QFont start(u"DejaVu Sans"_qs);
    start.setPixelSize(13);
    form.setFont(start);
    auto named = [](QWidget *w, const QString &n) {
        w->setObjectName(n);
        return w;
    };
    named(new QLabel(u"a"_qs, &form), u"Label1"_qs);
    auto *group = named(new QGroupBox(&form), u"GroupBox1"_qs);
    named(new QLabel(u"b"_qs, group), u"Label2"_qs);
    auto *panel = named(new QFrame(&form), u"Panel1"_qs);
    // Marked to wear the font, although an unmarked push button keeps its own.
    dw::ui::setScreenFontRole(named(new QPushButton(panel), u"FlatButton1"_qs), dw::ui::ScreenFontRole::Wears);
    named(new QPushButton(panel), u"Button1"_qs);
    named(new QLineEdit(panel), u"Edit1"_qs);
    named(new QLineEdit(panel), u"m_edit"_qs);
    auto *flat = named(new QFrame(&form), u"FlatPanel1"_qs);
    // The frame keeps its font while its contents take the new one.
    dw::ui::setScreenFontRole(flat, dw::ui::ScreenFontRole::HoldsContents);
    named(new QLabel(u"c"_qs, flat), u"Label3"_qs);
    named(new QToolButton(&form), u"SpeedButton1"_qs);
    named(new QCheckBox(&form), u"CheckBox1"_qs);
    named(new QComboBox(&form), u"ComboBox1"_qs);
    auto *plainChooser = static_cast<QFontComboBox *>(named(new QFontComboBox(&form), u"FontComboBox1"_qs));
    // Recorded so that the plain chooser can be shown to keep its choice.
    const QString shownBefore = plainChooser->currentText();
    named(new QRadioButton(&form), u"RadioButton1"_qs);
    named(new QSpinBox(&form), u"JvSpinEdit1"_qs);
    named(new QLabel(u"d"_qs, &form), u"m_label"_qs);
    auto *tabs = static_cast<QTabWidget *>(named(new QTabWidget(&form), u"PageControl1"_qs));
    // Created without a parent; addTab reparents it into the tab widget.
    auto *page = named(new QWidget, u"TabSheet1"_qs);
    tabs->addTab(page, u"p"_qs);
    dw::ui::setScreenFontRole(named(new QLineEdit(page), u"FlatEdit1"_qs), dw::ui::ScreenFontRole::Wears);
    named(new QLineEdit(page), u"Edit2"_qs);
    named(new QTreeWidget(page), u"ListView1"_qs);
    auto *chooser = static_cast<QFontComboBox *>(named(new QFontComboBox(&form), u"JvFontComboBox1"_qs));
    // Marked to select the family as its current font instead of wearing it.
    dw::ui::setScreenFontRole(chooser, dw::ui::ScreenFontRole::ShowsFont);
    // An unnamed label with its own size and weight, used to show that only the family is
    // replaced.
    auto *bold = new QLabel(&form);
    QFont big = bold->font();
    big.setPixelSize(27);
    big.setBold(true);
    bold->setFont(big);

    // A static call on a plain widget tree, so no login window is needed.
    TForm1::ApplyFontToControls(u"NanumGothic"_qs, &form);

    QWidget *w = form.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->font().family() == u"NanumGothic"_qs, takesFamily);
    // Every control keeps the 13 pixel size; only families change.
    QCOMPARE(w->font().pixelSize(), 13);
    // The top widget passed in keeps its own font.
    QCOMPARE(form.font().family(), u"DejaVu Sans"_qs);
    // Only the family changes; the rich-text bars' font chooser selects the font instead of wearing
    // it, while a plain font combo box wears it and keeps its choice.
    QCOMPARE(bold->font().family(), u"NanumGothic"_qs);
    QCOMPARE(bold->font().pixelSize(), 27);
    QVERIFY(bold->font().bold());
    QCOMPARE(chooser->currentFont().family(), u"NanumGothic"_qs);
    QCOMPARE(chooser->font().family(), u"DejaVu Sans"_qs);
    QCOMPARE(plainChooser->currentText(), shownBefore);
}

void LoginWindowTest::background_data()
{
    // at is a pixel of the art and colour the value expected there, checked after a whole render
    // and again after a partial one.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("top of the band, under the wave") << QPoint(1, 1) << qRgb(0xe1, 0xec, 0xfb);
    QTest::newRow("middle of the band, under the wave") << QPoint(228, 100) << qRgb(0xe9, 0xf1, 0xfc);
    QTest::newRow("left, the edge crosses the pixel") << QPoint(60, 192) << qRgb(0xf8, 0xfa, 0xfe);
    QTest::newRow("left, the edge crosses the next row") << QPoint(60, 193) << qRgb(0xfc, 0xfd, 0xff);
    QTest::newRow("middle, just above the edge") << QPoint(228, 198) << qRgb(0xf0, 0xf5, 0xfd);
    QTest::newRow("middle, the edge crosses the pixel") << QPoint(228, 199) << qRgb(0xf5, 0xf8, 0xfe);
    QTest::newRow("middle, just below the edge") << QPoint(228, 200) << qRgb(0xfd, 0xfe, 0xff);
    QTest::newRow("right, the edge crosses the pixel") << QPoint(420, 201) << qRgb(0xf6, 0xf9, 0xfe);
    QTest::newRow("below the edge, left") << QPoint(1, 205) << qRgb(0xfe, 0xfe, 0xff);
    QTest::newRow("the band's last row") << QPoint(300, 215) << qRgb(0xff, 0xff, 0xff);
    QTest::newRow("under the art") << QPoint(228, 300) << qRgb(0xff, 0xff, 0xff);
}

// The background is drawn in parts (rows of one colour filled, the rows the wave's edge crosses
// as a picture): every pixel is painted, and the colours are those the window has always shown.
void LoginWindowTest::background()
{
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    test::ProgramFolderFixture home;
    TForm1 form;
    QWidget *art = control<QWidget>(form, "Image1");
    QCOMPARE(art->size(), form.size());
    QImage shown(art->size(), QImage::Format_RGB32);
    // A sentinel colour; any pixel still holding it after rendering counts as unpainted.
    const QRgb unpainted = qRgb(0xff, 0, 0xff);
    shown.fill(unpainted);
    art->render(&shown);
    // Each row is scanned for the sentinel, so a gap between filled rows and the edge picture
    // fails with its row.
    for (int y = 0; y < shown.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *end = line + shown.width();
        if (std::find(line, end, unpainted) != end)
            QFAIL(qPrintable(u"row %1 is not wholly painted"_qs.arg(y)));
    }
    QCOMPARE(QColor(shown.pixel(at)), QColor(colour));

    // Repainted in part, where the list or a panel over it changes, the art is the same there.
    const QRect part = QRect(at - QPoint(40, 12), QSize(81, 25)) & art->rect();
    QImage repainted(art->size(), QImage::Format_RGB32);
    repainted.fill(unpainted);
    // Only the area is rendered, at its own position, so it can be compared pixel for pixel with
    // the whole render.
    art->render(&repainted, part.topLeft(), QRegion(part));
    QCOMPARE(repainted.copy(part), shown.copy(part));
}

// Creates the QApplication that the widgets and message hooks need before running the tests.
QTEST_MAIN(LoginWindowTest)
#include "tst_loginwindow.moc"
