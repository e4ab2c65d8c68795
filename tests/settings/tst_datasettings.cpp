/*
 * Drives the data settings dialog TForm12 against a throwaway program folder, with message boxes
 * and URL opening replaced by recorders, and file and folder dialogs replaced per test, all
 * through the ui hooks. Each test starts from init, which builds a fresh fixture and recorders,
 * then usually calls logIn to create the test user with a known password, a chosen settings file
 * and five schedule files, written plain or enciphered. The tests work the dialog's named controls
 * and compare the recorded messages, the session's LoginState and the bytes on disk with values
 * computed independently from plainFiles, ruleOf and encipherBytes. cleanup removes every hook and
 * the session so no test sees another's state.
 */
#include "core/store/cipher.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "exchange/Unit_dataimport.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "settings/Unit12.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/urlopener.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace dw;

namespace {

const QString kUser = u"kim"_qs;
// The password every logIn uses; wrongPasswordInTheEntryChangesNothing types it without its last
// character, and the expected cipher bytes come from it through ScheduleKeyFor.
const QString kPassword = u"비밀123"_qs;
// After a successful run, the dialog shows this text in a message box and also leaves it in its
// status label; passwordChange treats it, as the last message, as the sign that the password was
// changed.
const QString kDone = u"설정 변경이 완료되었습니다!"_qs;

// What the person saw: the text and the icon of every message box.
struct Shown
{
    QString text;
    QMessageBox::Icon icon;
    // The defaulted comparison lets QCOMPARE match whole QList<Shown> values, order included.
    bool operator==(const Shown &) const = default;
};

// Builds the five user files in clear text; logIn writes them and the tests rebuild them as
// expected content, so each call must give the same bytes. The two schedule files open with a
// three-line header whose last line is the record count, 2 and 1 here, followed by the lines from
// sampleRecord.
QMap<QString, QByteArray> plainFiles()
{
    QMap<QString, QByteArray> files;
    files[u"schedules/schedules.dwsd"_qs] = linesToBytes(QStringList{u"#schedule data#"_qs, u"10300"_qs, u"2"_qs}
                                                         + test::sampleRecord(1, u"회의"_qs, u"2010-04-23"_qs)
                                                         + test::sampleRecord(3, u"치과"_qs, u"2010-05-02"_qs));
    files[u"schedules/repeat.dwsd"_qs] = linesToBytes(QStringList{u"#schedule data#"_qs, u"10300"_qs, u"1"_qs}
                                                      + test::sampleRecord(2, u"생일"_qs, u"2009-07-04"_qs, u"2"_qs));
    files[u"schedules/details/1.dwsd"_qs] = QByteArray("{\\rtf1\\ansi \\'b0\\'a1 details of one}");
    // Raw filler bytes rather than RTF text, compared byte for byte like the others after each
    // run.
    files[u"schedules/details/2.dwsd"_qs] = QByteArray(33, 'd');
    files[u"schedules/details/3.dwsd"_qs] = QByteArray("{\\rtf1 three}");
    return files;
}

// Picks the cipher rule from the path alone: anything under schedules/details/ gets Details, the
// two schedule lists get Schedules, the same choice logIn makes when writing them.
CipherRule ruleOf(const QString &relative)
{
    return relative.startsWith(u"schedules/details/") ? CipherRule::Details : CipherRule::Schedules;
}

// Looks a control up by object name and stops the whole run with qFatal when no child of type T
// has that name, so a renamed widget fails loudly instead of dereferencing null.
template<typename T>
T *control(QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

class DataSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void settingsKeys_data();
    void settingsKeys();
    void encryptionOnAndOff();
    void wrongPasswordInTheEntryChangesNothing();
    void failedRunLeavesEverything();
    void passwordChange_data();
    void passwordChange();
    void backupNow_data();
    void backupNow();
    void backupFolderButtons();
    void importAndHelp();
    void askedForThePasswordAtTheNextLogin();

private:
    void logIn(bool encrypted, const QStringList &settings = {});
    QByteArray userFile(const QString &relative) const { return m_fx->readBytes(u"users/kim/"_qs + relative); }

    // Recreated in init and destroyed in cleanup, so each test starts with an empty program
    // folder.
    std::unique_ptr<test::ProgramFolderFixture> m_fx;
    // Null until logIn; cleanup uses that to decide whether the session must be unregistered.
    std::unique_ptr<Session> m_session;
    QWidget m_loginStandIn;
    // Every message box raised by the code under test, in order; the handler from init fills it.
    QList<Shown> m_shown;
    // URLs the dialog asked to open, recorded by the opener from init.
    QList<QUrl> m_opened;
};

void DataSettingsTest::init()
{
    m_fx = std::make_unique<test::ProgramFolderFixture>(false);
    m_shown.clear();
    m_opened.clear();
    // Replaces real message boxes so tests run unattended; Ok is returned whatever buttons were
    // offered.
    ui::setMessageHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        m_shown.append({text, icon});
        return QMessageBox::Ok;
    });
    // Records the URL and reports success without opening anything, so the help and folder buttons
    // are checked by their URL alone.
    ui::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void DataSettingsTest::cleanup()
{
    // The hooks are cleared because they capture this or, in some tests, locals of a test function
    // that have already gone out of scope.
    ui::setMessageHandler({});
    ui::setUrlOpener({});
    ui::setFileDialogHandler({});
    ui::setFolderDialogHandler({});
    // The session is unregistered before it is destroyed, so the ui layer keeps no pointer to
    // freed memory.
    if (m_session)
        ui::removeSession(m_session.get());
    m_session.reset();
    m_fx.reset();
}

// The user kim, logged in with the password, plain or enciphered, with the given settings file.
void DataSettingsTest::logIn(bool encrypted, const QStringList &settings)
{
    m_session = std::make_unique<Session>();
    ui::installSession(m_session.get(), &m_loginStandIn);
    LoginState &state = m_session->state();
    // Replaces the whole state with a complete user whose stored verifier matches kPassword.
    state = m_fx->addCompleteUser(kUser, PasswordVerifierFor(kPassword));
    state.Profiles[ProfileEncrypted] = encrypted ? u"1"_qs : u"0"_qs;
    // The profile flag is saved before the settings, and each save is checked with QVERIFY, so a
    // failed write stops the test there.
    QVERIFY(SaveProfile(state));
    // Only the lines passed in are stored, which lets tests decide exactly which keys exist.
    state.ValueListEditor1 = SettingsList(settings);
    QVERIFY(SaveUserSettings(state));
    // The state is made to match the files: the flag, and the key from kPassword that both the
    // dialog's runs and encipherBytes use.
    state.SchedulesEncrypted = encrypted;
    state.ScheduleKey = ScheduleKeyFor(kPassword);
    const auto files = plainFiles();
    // Each file is written as is, or enciphered with the rule ruleOf picks for its path.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        m_fx->writeBytes(u"users/kim/"_qs + it.key(),
                         encrypted ? encipherBytes(it.value(), state.ScheduleKey, ruleOf(it.key())) : it.value());
}

void DataSettingsTest::settingsKeys_data()
{
    // Each row gives the starting settings lines, the three check boxes as the dialog opens, the
    // folder it shows, and the exact lines expected after the test flips every box and types
    // /srv/backup.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QList<bool>>("checked"); // CheckBox1, 2, 3 as the dialog opens
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("written"); // after every box was toggled and the folder edited
    // All keys present: flipping 1, 0, 1 writes 0, 1, 0, the folder is replaced, and the unrelated
    // Other line stays in place.
    QTest::newRow("all four keys") << QStringList{u"ConfirmPassword=1"_qs, u"ComBackup=0"_qs,
                                                  u"ComBackup_relative=1"_qs,
                                                  u"ComBackup_src=\\users\\kim\\backup\\"_qs, u"Other=x"_qs}
                                   << QList<bool>{true, false, true} << u"\\users\\kim\\backup\\"_qs
                                   << QStringList{u"ConfirmPassword=0"_qs, u"ComBackup=1"_qs,
                                                  u"ComBackup_relative=0"_qs, u"ComBackup_src=/srv/backup"_qs,
                                                  u"Other=x"_qs};
    // Only ComBackup exists: boxes 1 and 3 show their designed states, but their flips are not
    // written, and only ComBackup goes from 1 to 0.
    QTest::newRow("keys missing: shown as designed, never added")
        << QStringList{u"ComBackup=1"_qs} << QList<bool>{false, true, true} << QString()
        << QStringList{u"ComBackup=0"_qs};
}

void DataSettingsTest::settingsKeys()
{
    QFETCH(QStringList, settings);
    QFETCH(QList<bool>, checked);
    QFETCH(QString, folder);
    QFETCH(QStringList, written);
    logIn(false, settings);
    // showDialog creates the shared Form12; QPointer tracks it because the form is expected to
    // delete itself after closing.
    TForm12::showDialog();
    QPointer<TForm12> form = Form12;
    QVERIFY(form && form->isVisible());
    const QList<QCheckBox *> boxes{control<QCheckBox>(*form, "CheckBox1"), control<QCheckBox>(*form, "CheckBox2"),
                                   control<QCheckBox>(*form, "CheckBox3")};
    // The opening state is checked before each toggle, so the written list holds each box's
    // inverse.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(boxes[i]->isChecked(), checked[i]);
        boxes[i]->toggle();
    }
    QCOMPARE(control<QLineEdit>(*form, "Edit8")->text(), folder);
    control<QLineEdit>(*form, "Edit8")->setText(u"/srv/backup"_qs);
    // With logIn(false) the label and button show the unencrypted texts, and the password panel
    // Panel6 starts hidden.
    QCOMPARE(control<QLabel>(*form, "Label30")->text(), u"일정 암호화 기능 미사용중"_qs);
    QCOMPARE(control<QPushButton>(*form, "Button7")->text(), u"일정 암호화 사용하기"_qs);
    QVERIFY(control<QFrame>(*form, "Panel6")->isHidden());

    // SpeedButton6 saves: the dialog hides, and both the in-memory list and the file on disk must
    // equal the expected lines.
    control<QPushButton>(*form, "SpeedButton6")->click();
    QVERIFY(form->isHidden());
    QCOMPARE(m_session->state().ValueListEditor1.lines(), written);
    QCOMPARE(m_fx->readLines(u"users/kim/settings.dwd"_qs), written);
    // The form goes away only after events are processed, hence the retrying check.
    QTRY_VERIFY(form.isNull());
}

// Switching on and off as the user does it: the button, the password, the run with its progress bar
// and texts, the message; closing is refused while the run lasts and for half a second after it.
void DataSettingsTest::encryptionOnAndOff()
{
    logIn(false);
    const auto plain = plainFiles();
    TForm12::showDialog();
    QPointer<TForm12> form = Form12;
    auto *edit = control<QLineEdit>(*form, "Edit7");
    auto *status = control<QLabel>(*form, "Label34");
    auto *progress = control<QProgressBar>(*form, "progress");

    // Samples collected during one run: the distinct status texts in order, every progress value,
    // and whether the bar stayed visible and close() was refused at each sample.
    struct Seen
    {
        QStringList texts;
        QList<int> values;
        // Both flags start true and are combined with each sample, so one bad sample makes them
        // false for good.
        bool progressShown = true;
        bool closeRefused = true;
    } seen;
    // A zero-interval timer fires whenever the event loop runs, so it samples the dialog between
    // steps of a run that processes events.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        // Samples are taken only while the state flags a run and the status label is visible.
        if (!m_session->state().EncryptionRunning || !status->isVisible())
            return;
        // Consecutive repeats are collapsed, so seen.texts names each phase once.
        if (seen.texts.isEmpty() || seen.texts.last() != status->text())
            seen.texts.append(status->text());
        seen.values.append(progress->value());
        seen.progressShown = seen.progressShown && progress->isVisible();
        seen.closeRefused = seen.closeRefused && !form->close();
    });

    // The first pass enciphers the plain files, the second deciphers them again, on the same
    // dialog.
    for (const bool on : {true, false}) {
        seen = Seen();
        // Button7 shows the password panel and disables Panel1 while the password is asked for.
        control<QPushButton>(*form, "Button7")->click();
        QVERIFY(control<QFrame>(*form, "Panel6")->isVisible());
        QVERIFY(!control<QGroupBox>(*form, "Panel1")->isEnabled());
        edit->setText(kPassword);
        watch.start();
        // Return in the password box starts the run, which must already be flagged when keyClick
        // returns.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(m_session->state().EncryptionRunning);
        QTRY_COMPARE(m_shown.size(), 1);
        watch.stop();
        QCOMPARE(m_shown.takeFirst(), (Shown{kDone, QMessageBox::Information}));
        const QString verb = on ? u"암호화 진행중"_qs : u"암호화 해제중"_qs;
        // Five phases in this order: the normal schedule file, the repeat file, then details 1 to
        // 3, each ending in the on or off verb.
        QCOMPARE(
            seen.texts,
            (QStringList{u"일반 일정 "_qs + verb, u"반복 일정 "_qs + verb, u"일정 상세내용 데이터(1번째) "_qs + verb,
                         u"일정 상세내용 데이터(2번째) "_qs + verb, u"일정 상세내용 데이터(3번째) "_qs + verb}));
        QVERIFY(!seen.values.isEmpty());
        QVERIFY(seen.progressShown && seen.closeRefused);
        // Progress values may not go down during a run.
        QVERIFY(std::is_sorted(seen.values.cbegin(), seen.values.cend()));
        QVERIFY(!m_session->state().EncryptionRunning);
        QCOMPARE(m_session->state().SchedulesEncrypted, on);
        QCOMPARE(control<QLabel>(*form, "Label30")->text(),
                 on ? u"일정 암호화 기능 사용중"_qs : u"일정 암호화 기능 미사용중"_qs);
        QCOMPARE(control<QPushButton>(*form, "Button7")->text(),
                 on ? u"일정 암호화 해제하기"_qs : u"일정 암호화 사용하기"_qs);
        QCOMPARE(status->text(), kDone);
        QVERIFY(!form->close()); // the half second after the run
        // After the delay the status label hides, and the panel, entry and bar return to their
        // idle state.
        QTRY_VERIFY(status->isHidden());
        QVERIFY(control<QGroupBox>(*form, "Panel1")->isEnabled());
        QVERIFY(edit->text().isEmpty());
        QVERIFY(progress->isHidden());
        // The profile on disk records the new flag.
        QCOMPARE(m_fx->readLines(u"users/kim/profile.dwd"_qs).value(ProfileEncrypted), on ? u"1"_qs : u"0"_qs);
        // Each file must equal encipherBytes with the password's key after switching on, or the
        // plain bytes after switching off.
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            QCOMPARE(userFile(it.key()),
                     on ? encipherBytes(it.value(), ScheduleKeyFor(kPassword), ruleOf(it.key())) : it.value());
    }
    // Once idle, close succeeds and the form deletes itself.
    QVERIFY(form->close());
    QTRY_VERIFY(form.isNull());
}

void DataSettingsTest::wrongPasswordInTheEntryChangesNothing()
{
    logIn(false);
    // A locally owned form, shown directly rather than through showDialog.
    TForm12 form;
    form.show();
    control<QPushButton>(form, "Button7")->click();
    auto *edit = control<QLineEdit>(form, "Edit7");
    // kPassword without its last character.
    edit->setText(u"비밀12"_qs);
    // Every password box masks with '*'.
    for (const char *name : {"Edit7", "LabeledEdit4", "LabeledEdit5", "LabeledEdit6"}) {
        auto *box = control<QLineEdit>(form, name);
        if (box != edit)
            box->setText(u"ab"_qs);
        // displayText of a masked box is one '*' per character, so "ab" shows "**".
        QCOMPARE(box->displayText(), QString(box->text().size(), u'*'));
    }
    QTest::keyClick(edit, Qt::Key_Return);
    // Exactly one Critical message and nothing else.
    QCOMPARE(m_shown, (QList<Shown>{{u"비밀번호가 틀렸습니다."_qs, QMessageBox::Critical}}));
    QVERIFY(control<QFrame>(form, "Panel6")->isVisible());
    // The wrong entry is left selected so the next typing replaces it.
    QCOMPARE(edit->selectedText(), u"비밀12"_qs);
    // Timer1 idle and no run flagged: nothing was started.
    QVERIFY(!control<QTimer>(form, "Timer1")->isActive());
    QVERIFY(!m_session->state().EncryptionRunning);
    // Cancel: the entry goes, the panels come back.
    control<QPushButton>(form, "Button9")->click();
    QVERIFY(control<QFrame>(form, "Panel6")->isHidden());
    QVERIFY(control<QGroupBox>(form, "Panel1")->isEnabled());
    QVERIFY(edit->text().isEmpty());
    const auto plain = plainFiles();
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        QCOMPARE(userFile(it.key()), it.value());
}

void DataSettingsTest::failedRunLeavesEverything()
{
    logIn(false);
    // A directory takes the name of the second details file with .converted appended; with it in
    // place the run is expected to fail.
    QVERIFY(QDir().mkpath(m_fx->path(u"users/kim/schedules/details/2.dwsd.converted"_qs)));
    TForm12 form;
    form.show();
    control<QPushButton>(form, "Button7")->click();
    control<QLineEdit>(form, "Edit7")->setText(kPassword);
    control<QPushButton>(form, "Button8")->click();
    QTRY_COMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().icon, QMessageBox::Critical);
    // Only the prefix up to the first newline is compared, since more text may follow it.
    QVERIFY(m_shown.first().text.startsWith(u"일정 암호화 설정을 바꾸지 못했습니다. 일정 파일은 그대로입니다.\n"_qs));
    QVERIFY(!m_session->state().EncryptionRunning);
    // State, labels and buttons show the idle, unencrypted dialog again, and below every file is
    // still in clear.
    QVERIFY(!m_session->state().SchedulesEncrypted);
    QVERIFY(control<QLabel>(form, "Label34")->isHidden());
    QVERIFY(control<QGroupBox>(form, "Panel1")->isEnabled());
    QVERIFY(control<QPushButton>(form, "SpeedButton6")->isEnabled());
    QCOMPARE(control<QLabel>(form, "Label30")->text(), u"일정 암호화 기능 미사용중"_qs);
    const auto plain = plainFiles();
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        QCOMPARE(userFile(it.key()), it.value());
}

void DataSettingsTest::passwordChange_data()
{
    // Each row: whether the user starts enciphered, the three typed passwords, and the messages
    // expected in order.
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QList<Shown>>("shown");
    const QString fresh = u"새암호"_qs;
    const auto error = [](const char *text) { return Shown{QString::fromUtf8(text), QMessageBox::Critical}; };
    QTest::newRow("wrong current password")
        << true << u"비밀"_qs << fresh << fresh << QList<Shown>{error("현재 비밀번호가 다릅니다.")};
    QTest::newRow("confirmation differs") << true << kPassword << fresh << u"새암호!"_qs
                                          << QList<Shown>{error("새 비밀번호와 새 비밀번호 확인이 다릅니다.")};
    QTest::newRow("empty new password") << false << kPassword << QString() << QString()
                                        << QList<Shown>{error("새 비밀번호를 입력해 주세요.")};
    QTest::newRow("plain schedules") << false << kPassword << fresh << fresh
                                     << QList<Shown>{{kDone, QMessageBox::Information}};
    // With enciphered schedules a notice comes before kDone, and the files end up enciphered under
    // the new password's key.
    QTest::newRow("enciphered schedules")
        << true << kPassword << fresh << fresh
        << QList<Shown>{{u"비밀번호 변경에 따라 일정 암호화를\n해제한 후 다시 설정하겠습니다."_qs, QMessageBox::NoIcon},
                        {kDone, QMessageBox::Information}};
}

void DataSettingsTest::passwordChange()
{
    QFETCH(bool, encrypted);
    QFETCH(QString, current);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QList<Shown>, shown);
    logIn(encrypted);
    // Profile and key are captured before the dialog opens, to build the expected results.
    const QStringList profileBefore = m_fx->readLines(u"users/kim/profile.dwd"_qs);
    const QByteArray keyBefore = m_session->state().ScheduleKey;
    TForm12 form;
    form.show();
    control<QLineEdit>(form, "LabeledEdit4")->setText(current);
    control<QLineEdit>(form, "LabeledEdit5")->setText(fresh);
    auto *confirmEdit = control<QLineEdit>(form, "LabeledEdit6");
    confirmEdit->setText(confirm);
    // Return in the confirmation box submits the change.
    QTest::keyClick(confirmEdit, Qt::Key_Return);
    // Retried because the enciphered row finishes through a run; the count must reach the row's
    // length.
    QTRY_COMPARE(m_shown.size(), shown.size());
    QCOMPARE(m_shown, shown);
    QTRY_VERIFY(!m_session->state().EncryptionRunning);

    // A change happened exactly when the last message is kDone.
    const bool changed = shown.last().text == kDone;
    QStringList profile = profileBefore;
    if (changed)
        profile[ProfileVerifier] = PasswordVerifierFor(fresh);
    QCOMPARE(m_fx->readLines(u"users/kim/profile.dwd"_qs), profile);
    // The current-password box is cleared only after a successful change.
    QCOMPARE(control<QLineEdit>(form, "LabeledEdit4")->text().isEmpty(), changed);
    // The key changes only when the change succeeded and the schedules are enciphered; a plain
    // user keeps the old key after changing password.
    const QByteArray key = changed && encrypted ? ScheduleKeyFor(fresh) : keyBefore;
    QCOMPARE(m_session->state().ScheduleKey, key);
    const auto plain = plainFiles();
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        QCOMPARE(userFile(it.key()), encrypted ? encipherBytes(it.value(), key, ruleOf(it.key())) : it.value());
}

void DataSettingsTest::backupNow_data()
{
    // The name the save dialog returns and the file expected to appear; .vdsb is added only when
    // missing, and with no name the handler returns an empty path.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("name without its extension") << u"mine"_qs << u"mine.vdsb"_qs;
    QTest::newRow("name with it") << u"mine.vdsb"_qs << u"mine.vdsb"_qs;
    QTest::newRow("cancelled") << QString() << QString();
}

void DataSettingsTest::backupNow()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    logIn(true);
    QString filter;
    // Remembers the filter offered and answers save dialogs with the chosen path inside the
    // fixture; open dialogs, or no name, get an empty path.
    ui::setFileDialogHandler([&](bool save, const QString &f) {
        filter = f;
        return save && !chosen.isEmpty() ? m_fx->path(chosen) : QString();
    });
    TForm12 form;
    form.show();
    control<QPushButton>(form, "SpeedButton2")->click();
    QVERIFY(filter.contains(u"*.vdsb"_qs));
    if (written.isEmpty()) {
        // An empty path writes nothing and raises no message.
        QVERIFY(m_shown.isEmpty());
        return;
    }
    QCOMPARE(m_shown, (QList<Shown>{{u"데이터 백업이 완료되었습니다!"_qs, QMessageBox::Information}}));
    const QStringList backup = m_fx->readLines(written);
    // The backup uses the schedule file header: marker, version, and a count of 3 covering the
    // normal and repeat records together.
    QCOMPARE(backup.mid(0, 3), (QStringList{u"#schedule data#"_qs, u"10300"_qs, u"3"_qs}));
    // 3 header lines plus 3 records of 20 lines each gives 63 lines.
    QCOMPARE(backup.size(), 3 + 3 * 20);
    QCOMPARE(backup.value(3 + 2), u"회의"_qs); // in clear, although the user's files are enciphered
}

void DataSettingsTest::backupFolderButtons()
{
    // Relative mode with a backslash folder under the program folder.
    logIn(false, {u"ComBackup_relative=1"_qs, u"ComBackup_src=\\users\\kim\\backup\\"_qs});
    QString title;
    QString answer;
    // Records the dialog title and returns answer, which is empty at first.
    ui::setFolderDialogHandler([&](const QString &t) {
        title = t;
        return answer;
    });
    TForm12 form;
    form.show();
    auto *folder = control<QLineEdit>(form, "Edit8");
    auto *relative = control<QCheckBox>(form, "CheckBox3");

    control<QToolButton>(form, "SpeedButton1")->click();
    // The relative backslash folder is resolved against programFolder with forward slashes,
    // keeping its trailing separator.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(programFolder() + u"users/kim/backup/"_qs)});

    control<QToolButton>(form, "SpeedButton5")->click(); // cancelled
    QCOMPARE(title, u"폴더를 선택하세요."_qs);
    // An empty answer leaves the folder text and the relative box untouched.
    QCOMPARE(folder->text(), u"\\users\\kim\\backup\\"_qs);
    QVERIFY(relative->isChecked());
    answer = u"/srv/backup"_qs;
    control<QToolButton>(form, "SpeedButton5")->click();
    QCOMPARE(folder->text(), u"/srv/backup"_qs);
    // Picking an absolute folder also switches relative mode off.
    QVERIFY(!relative->isChecked());

    // A relative folder may not lead out of the program folder.
    relative->setChecked(true);
    folder->setText(u"..\\..\\etc"_qs);
    m_opened.clear();
    // The escaping folder gives one Critical message and opens nothing.
    control<QToolButton>(form, "SpeedButton1")->click();
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().icon, QMessageBox::Critical);
}

void DataSettingsTest::importAndHelp()
{
    logIn(false);
    // The help URL is built from WebSiteBaseUrl in this ini file in the fixture.
    m_fx->writeLines(u"data/dayweave.ini"_qs, {u"[General]"_qs, u"WebSiteBaseUrl=https://vantrel.example"_qs});
    TForm12 form;
    form.show();
    control<QToolButton>(form, "SpeedButton7")->click();
    QCOMPARE(m_opened, QList<QUrl>{QUrl(u"https://vantrel.example/dayweave/help/index.php?name=datasetting"_qs)});

    // The import button shows the one import wizard; after it closed, the next press makes another.
    control<QPushButton>(form, "SpeedButton3")->click();
    // Form_dataimport holds the single wizard; QPointer notices when it is deleted.
    QPointer<TForm_dataimport> wizard = Form_dataimport;
    QVERIFY(wizard && wizard->isVisible());
    control<QPushButton>(form, "SpeedButton3")->click();
    QCOMPARE(Form_dataimport, wizard.data());
    wizard->close();
    QTRY_VERIFY(wizard.isNull());
    control<QPushButton>(form, "SpeedButton3")->click();
    QVERIFY(Form_dataimport && Form_dataimport != wizard.data());
    // The third wizard is still open and is deleted here, since nothing else closes it.
    delete Form_dataimport;
}

// "사용자 선택화면에서 암호 묻기" turned on in the dialog: the next login asks for the password.
void DataSettingsTest::askedForThePasswordAtTheNextLogin()
{
    // Starts from the settings lines that ValueListEditor2 returns.
    logIn(false, ValueListEditor2().lines());
    {
        TForm12 form;
        form.show();
        control<QCheckBox>(form, "CheckBox1")->setChecked(true);
        // close() must return true; leaving the scope then destroys the form.
        QVERIFY(form.close());
    }
    // The session is unregistered before the login form is built.
    ui::removeSession(m_session.get());
    TForm1 login;
    login.FormShow();
    // Selects the first user and double-clicks it, as on the login screen.
    control<QListWidget>(login, "ListView1")->setCurrentRow(0);
    login.ListView1DblClick();
    // Panel3 showing and Timer1 idle are how the test sees that a password is asked for.
    QVERIFY(!control<QFrame>(login, "Panel3")->isHidden());
    QVERIFY(!control<QTimer>(login, "Timer1")->isActive());
}

QTEST_MAIN(DataSettingsTest)
#include "tst_datasettings.moc"
