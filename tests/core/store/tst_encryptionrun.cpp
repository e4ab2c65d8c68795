/*
 * Tests that switching schedule encryption on or off, or changing the password, leaves every
 * schedule file readable under the key of whichever password then logs in. Each test writes a user
 * with known plain files into a fresh fixture folder, enciphered under the old password's key when
 * asked. It then logs in the way the login window does and drives an EncryptionRun through start
 * and then run or step. Results are checked by snapshotting the user's folder, deciphering each
 * file against plainFiles and listing leftover files. The crash tests fork a child that stops
 * mid-run, then settle the journal with finishInterruptedEncryptionRun before logging in again.
 */
#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/encryptionrun.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace dw;
using Kind = EncryptionRun::Kind;
using Refusal = EncryptionRun::Refusal;

namespace {

const QString kUser = u"김똠"_qs;
const QString kOldPassword = u"oldpass"_qs;
// The new password mixes Hangul and digits, so it is not ASCII, yet it stays inside the length and
// code page limits that the refusal rows probe.
const QString kNewPassword = u"새암호123"_qs;

// Because 7 is odd, i * 7 + 3 modulo 256 takes every value once in any 256 consecutive indices. A
// length of 300 therefore holds each byte value at least once, and indices 256 to 299 repeat the
// first 44 values.
QByteArray allByteValues(int length)
{
    // Qt::Uninitialized skips zero-filling, since the loop writes every byte.
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + 3) % 256);
    return bytes;
}

// The user's schedule files in plain form, relative to the user's folder.
QMap<QString, QByteArray> plainFiles()
{
    // The header is a marker, a version number and a record count, and the count of 3 matches the
    // three records appended below.
    QStringList schedules{u"#schedule data#"_qs, u"10300"_qs, u"3"_qs};
    schedules += test::sampleRecord(1, u"회의 똠"_qs, u"2009-07-04"_qs, u"0"_qs);
    schedules += test::sampleRecord(2, u"치과"_qs, u"2010-01-15"_qs, u"0"_qs);
    schedules += test::sampleRecord(3, u"1교시"_qs, u"2010-03-02"_qs, u"1"_qs);
    // The repeat file uses the same header, with a count of 2 for its two records.
    QStringList repeat{u"#schedule data#"_qs, u"10300"_qs, u"2"_qs};
    repeat += test::sampleRecord(4, u"생일"_qs, u"2009-07-04"_qs, u"2"_qs);
    repeat += test::sampleRecord(5, u"운동"_qs, u"2009-08-01"_qs, u"2"_qs);
    QMap<QString, QByteArray> files;
    files[u"schedules/schedules.dwsd"_qs] = linesToBytes(schedules);
    files[u"schedules/repeat.dwsd"_qs] = linesToBytes(repeat);
    // 33 bytes: the details rule comes back to key character 0 at byte 32.
    files[u"schedules/details/1.dwsd"_qs] = QByteArray("{\\rtf1\\ansi \\'8c\\'63 details 33}", 33);
    // A details file of 300 bytes that holds every byte value and is far longer than the 33-byte
    // one.
    files[u"schedules/details/4.dwsd"_qs] = allByteValues(300);
    // An empty details file: the switch-on test exempts empty files from its check that the stored
    // bytes differ from the plain ones.
    files[u"schedules/details/5.dwsd"_qs] = QByteArray();
    return files;
}

// Callers must pass the same relative key that plainFiles uses, because only the prefix of that
// key chooses the rule.
CipherRule ruleOf(const QString &relative)
{
    return relative.startsWith(u"schedules/details/") ? CipherRule::Details : CipherRule::Schedules;
}

QString userFile(const QString &relative)
{
    // Dereferences userPath's result directly; the helpers only call it for the fixed test user.
    return *userPath(kUser, relative);
}

QByteArray readUserFile(const QString &relative)
{
    // A missing file reads as "<missing>", so it never compares equal to the empty details file
    // 5.dwsd.
    return readFileBytes(userFile(relative)).value_or(QByteArray("<missing>"));
}

// Every file of the user's folder, by name relative to it: the files the run may touch and any it
// may leave behind.
QMap<QString, QByteArray> snapshot()
{
    // Only the user's root, schedules/ and schedules/details/ are scanned, and subfolders are
    // never entered. Hidden files count, so a journal or temporary file is seen. The keys carry
    // the subfolder prefix, matching plainFiles.
    QMap<QString, QByteArray> all;
    const QDir home(*userPath(kUser));
    for (const QString &sub : {QString(), u"schedules/"_qs, u"schedules/details/"_qs}) {
        for (const QString &name : QDir(home.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
            all[sub + name] = readUserFile(sub + name);
    }
    return all;
}

// A fixture user with the files above, enciphered under the password's key when asked; the profile
// says so on line 9 and holds the password's verifier on line 8.
void writeUser(test::ProgramFolderFixture &fx, bool encrypted)
{
    // The profile is saved with the encrypted flag before any schedule file is written, so the
    // folder matches the profile before the test starts.
    LoginState state = fx.addCompleteUser(kUser, PasswordVerifierFor(kOldPassword));
    state.Profiles[ProfileEncrypted] = encrypted ? u"1"_qs : u"0"_qs;
    QVERIFY(SaveProfile(state));
    // Files are always enciphered under the old password's key, the one logIn derives for the old
    // password.
    const QByteArray key = ScheduleKeyFor(kOldPassword);
    const auto files = plainFiles();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        fx.writeBytes(u"users/"_qs + kUser + u'/' + it.key(),
                      encrypted ? encipherBytes(it.value(), key, ruleOf(it.key())) : it.value());
}

// The login as the login window runs it: settle an earlier run, read the profile, check the password,
// load the schedules.
std::unique_ptr<LoginState> logIn(const QString &password)
{
    // Returns nullptr when the profile fails to load, the password's verifier differs, or the
    // schedules fail to load. Tests use a null result to prove a password no longer logs in.
    auto state = std::make_unique<LoginState>();
    state->CurrentUser = kUser;
    if (loadProfile(*state).status != StoreResult::Status::Ok)
        return nullptr;
    if (PasswordVerifierFor(password) != state->Profiles.at(ProfileVerifier))
        return nullptr;
    // Only the exact text "1" counts as encrypted.
    state->SchedulesEncrypted = state->Profiles.at(ProfileEncrypted) == u"1";
    // The key is derived even when encryption is off, so a later run always has it on the session
    // state.
    state->ScheduleKey = ScheduleKeyFor(password);
    SchClass store(-1, -1, kUser, {state->SchedulesEncrypted, state->ScheduleKey}, false, state->ScheduleLists,
                   state->DataVersion);
    // Later checks read ScheduleLists.month on the returned state, so this load must fill the
    // session's table.
    if (!store.LoadSchedules())
        return nullptr;
    return state;
}

// How many of the user's files no longer give their original content under the key of the
// password that now logs in.
int filesLost(const LoginState &state)
{
    // Example: if a run left repeat.dwsd enciphered under the new key while the old password still
    // logs in, deciphering with the old key yields other bytes and the count is 1. A missing file
    // reads as "<missing>" and is counted too.
    int lost = 0;
    const auto files = plainFiles();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray stored = readUserFile(it.key());
        const QByteArray plain =
            state.SchedulesEncrypted ? decipherBytes(stored, state.ScheduleKey, ruleOf(it.key())) : stored;
        if (plain != it.value())
            ++lost;
    }
    return lost;
}

// Files other than the user's own: converted copies, the journal, temporary files.
QStringList strayFiles()
{
    // Anything that is neither a plainFiles key nor one of the three fixed root files is listed,
    // for example encryptionrun.dwd or schedules/details/4.dwsd.converted.
    QStringList stray;
    const auto own = plainFiles();
    for (const QString &name : snapshot().keys()) {
        if (!own.contains(name) && name != u"profile.dwd" && name != u"settings.dwd" && name != u"group.dwd")
            stray.append(name);
    }
    return stray;
}

} // namespace

class EncryptionRunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void switchOnThenOffGivesBackTheSameBytes();
    void passwordChangeWithEncryptionOn();
    void passwordChangeWithEncryptionOff();
    void progressNamesEveryFile();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void failingStepChangesNothing_data();
    void failingStepChangesNothing();
    void crashPoints_data();
    void crashPoints();
    void damagedJournalStopsTheLogin();
    void foreignFilesInTheDetailsFolderStayOutOfTheRun();
    void failedRenameAfterCommitKeepsTheStoresClosed();

private:
    // init and cleanup give every test function, and every data row, a fresh program folder.
    std::unique_ptr<test::ProgramFolderFixture> m_fx;
};

void EncryptionRunTest::init()
{
    m_fx = std::make_unique<test::ProgramFolderFixture>(false);
}

void EncryptionRunTest::cleanup()
{
    m_fx.reset();
}

void EncryptionRunTest::switchOnThenOffGivesBackTheSameBytes()
{
    writeUser(*m_fx, false);
    // Taken before any run, so the final comparison covers the profile as well as the schedule
    // files.
    const auto before = snapshot();
    auto state = logIn(kOldPassword);
    QVERIFY(state);

    EncryptionRun on(*state);
    QCOMPARE(on.start(Kind::SwitchOn, kOldPassword), Refusal::None);
    // The session is marked busy between start and run, and run clears the mark.
    QVERIFY(state->EncryptionRunning);
    QVERIFY(on.run());
    QVERIFY(!state->EncryptionRunning);
    QVERIFY(state->SchedulesEncrypted);
    QCOMPARE(state->ScheduleKey, ScheduleKeyFor(kOldPassword));
    QCOMPARE(m_fx->readLines(u"users/"_qs + kUser + u"/profile.dwd"_qs).value(ProfileEncrypted), u"1"_qs);
    const auto plain = plainFiles();
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) {
        const QByteArray stored = readUserFile(it.key());
        // The comparison relies on encipherBytes giving the same bytes for the same input, key and
        // rule.
        QCOMPARE(stored, encipherBytes(it.value(), ScheduleKeyFor(kOldPassword), ruleOf(it.key())));
        // Empty files are exempt, because enciphering them can leave them empty.
        if (!it.value().isEmpty())
            QVERIFY2(stored != it.value(), qPrintable(it.key()));
    }
    QCOMPARE(strayFiles(), QStringList());
    // The session's table is the one read from the file, usable at once.
    QVERIFY(state->ScheduleLists.loaded);
    // Exactly one sample record falls in that month.
    QCOMPARE(state->ScheduleLists.month(2010, 1).count(), 1);

    // The next login asks for the password and sees everything.
    auto again = logIn(kOldPassword);
    QVERIFY(again);
    QCOMPARE(filesLost(*again), 0);

    // The same session state is reused, as the first run left it: encrypted and holding the old
    // password's key.
    EncryptionRun off(*state);
    QCOMPARE(off.start(Kind::SwitchOff, kOldPassword), Refusal::None);
    QVERIFY(off.run());
    QVERIFY(!state->SchedulesEncrypted);
    // Matching the first snapshot byte for byte shows that the profile's encrypted flag is
    // restored as well.
    QCOMPARE(snapshot(), before);
}

void EncryptionRunTest::passwordChangeWithEncryptionOn()
{
    writeUser(*m_fx, true);
    auto state = logIn(kOldPassword);
    QVERIFY(state);
    EncryptionRun change(*state);
    QCOMPARE(change.start(Kind::ChangePassword, kOldPassword, kNewPassword), Refusal::None);
    // The files are already enciphered, so changing the password must re-encipher them under the
    // new key.
    QVERIFY(change.enciphering());
    QVERIFY(change.run());

    const QByteArray newKey = ScheduleKeyFor(kNewPassword);
    const auto plain = plainFiles();
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        QCOMPARE(readUserFile(it.key()), encipherBytes(it.value(), newKey, ruleOf(it.key())));
    const QStringList profile = m_fx->readLines(u"users/"_qs + kUser + u"/profile.dwd"_qs);
    QCOMPARE(profile.value(ProfileVerifier), PasswordVerifierFor(kNewPassword));
    QCOMPARE(profile.value(ProfileEncrypted), u"1"_qs);
    QCOMPARE(state->ScheduleKey, newKey);
    QVERIFY(state->SchedulesEncrypted);
    QCOMPARE(strayFiles(), QStringList());
    // The old verifier is gone from the profile, so the old password is refused.
    QVERIFY(!logIn(kOldPassword));
    auto again = logIn(kNewPassword);
    QVERIFY(again);
    QCOMPARE(filesLost(*again), 0);
}

void EncryptionRunTest::passwordChangeWithEncryptionOff()
{
    writeUser(*m_fx, false);
    auto state = logIn(kOldPassword);
    QVERIFY(state);
    const QByteArray keyBefore = state->ScheduleKey;
    auto before = snapshot();
    EncryptionRun change(*state);
    QCOMPARE(change.start(Kind::ChangePassword, kOldPassword, kNewPassword), Refusal::None);
    // With plain files nothing is re-enciphered, and the run's only step is the profile.
    QVERIFY(!change.enciphering());
    QCOMPARE(change.stepCount(), 1);
    QVERIFY(change.run());

    // Only line 8 of the profile changes.
    QStringList expected = linesFromBytes(before.take(u"profile.dwd"_qs));
    expected[ProfileVerifier] = PasswordVerifierFor(kNewPassword);
    auto after = snapshot();
    QCOMPARE(linesFromBytes(after.take(u"profile.dwd"_qs)), expected);
    QCOMPARE(after, before);
    QCOMPARE(state->ScheduleKey, keyBefore);
    QVERIFY(!state->SchedulesEncrypted);
}

void EncryptionRunTest::progressNamesEveryFile()
{
    writeUser(*m_fx, false);
    auto state = logIn(kOldPassword);
    EncryptionRun on(*state);
    QCOMPARE(on.start(Kind::SwitchOn, kOldPassword), Refusal::None);
    // Three details files: 1.dwsd, 4.dwsd and 5.dwsd.
    QCOMPARE(on.detailsCount(), 3);
    QStringList seen;
    int calls = 0;
    bool inOrder = true;
    QVERIFY(on.run([&](const EncryptionRun &run) {
        // stepsDone must equal the number of earlier calls, so the callback fires before each step
        // and sees 0 the first time.
        inOrder = inOrder && run.stepsDone() == calls++;
        // Steps whose stage is none of these three add nothing, so seen lists only the five files.
        if (run.stage() == EncryptionRun::Stage::Schedules)
            seen.append(u"schedules"_qs);
        else if (run.stage() == EncryptionRun::Stage::Repeat)
            seen.append(u"repeat"_qs);
        else if (run.stage() == EncryptionRun::Stage::Details)
            seen.append(QString::number(run.detailsIndex()));
        // Returning true lets the run go on to its next step.
        return true;
    }));
    QCOMPARE(seen, (QStringList{u"schedules"_qs, u"repeat"_qs, u"0"_qs, u"1"_qs, u"2"_qs}));
    QVERIFY(inOrder);
    QCOMPARE(calls, on.stepCount());
    QCOMPARE(on.stepsDone(), on.stepCount());
}

void EncryptionRunTest::refusalsChangeNothing_data()
{
    QTest::addColumn<bool>("encrypted");
    // Enums are stored as int, because QTest columns need a registered type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("refusal");
    const auto row = [](const char *name, bool encrypted, Kind kind, const QString &password,
                        const QString &newPassword, const QString &setup, Refusal refusal) {
        QTest::newRow(name) << encrypted << int(kind) << password << newPassword << setup << int(refusal);
    };
    // The wrong passwords are one character short or differ only in letter case, so the check is
    // exact.
    row("on, wrong password", false, Kind::SwitchOn, u"oldpas"_qs, QString(), QString(), Refusal::WrongPassword);
    row("off, wrong password", true, Kind::SwitchOff, u"OLDPASS"_qs, QString(), QString(), Refusal::WrongPassword);
    row("change, wrong current", true, Kind::ChangePassword, u"x"_qs, kNewPassword, QString(), Refusal::WrongPassword);
    row("change, empty new", true, Kind::ChangePassword, kOldPassword, QString(), QString(), Refusal::EmptyNewPassword);
    row("change, empty new, plain", false, Kind::ChangePassword, kOldPassword, QString(), QString(),
        Refusal::EmptyNewPassword);
    // The emoji has no CP949 encoding.
    row("change, not CP949", true, Kind::ChangePassword, kOldPassword, u"암호😀"_qs, QString(),
        Refusal::NewPasswordNotCp949);
    // 31 ASCII characters are 31 bytes, which is too long.
    row("change, 31 bytes", true, Kind::ChangePassword, kOldPassword, QString(31, u'a'), QString(),
        Refusal::NewPasswordTooLong);
    // Each Hangul syllable takes 2 bytes in CP949, so 16 of them are 32 bytes, which is too long
    // even though there are only 16 characters.
    row("change, 16 Hangul", false, Kind::ChangePassword, kOldPassword, QString(16, u'가'), QString(),
        Refusal::NewPasswordTooLong);
    row("on while on", true, Kind::SwitchOn, kOldPassword, QString(), QString(), Refusal::WrongKind);
    row("off while off", false, Kind::SwitchOff, kOldPassword, QString(), QString(), Refusal::WrongKind);
    row("a run under way", false, Kind::SwitchOn, kOldPassword, QString(), u"busy"_qs, Refusal::Busy);
    row("journal left", true, Kind::ChangePassword, kOldPassword, kNewPassword, u"journal"_qs, Refusal::Unfinished);
}

void EncryptionRunTest::refusalsChangeNothing()
{
    QFETCH(bool, encrypted);
    QFETCH(int, kind);
    QFETCH(QString, password);
    QFETCH(QString, newPassword);
    QFETCH(QString, setup);
    QFETCH(int, refusal);
    writeUser(*m_fx, encrypted);
    // A journal holding only its header line is enough for start to report an unfinished run, and
    // logIn still succeeds over it.
    if (setup == u"journal")
        m_fx->writeBytes(u"users/"_qs + kUser + u"/encryptionrun.dwd"_qs, "#encryption run#\r\n");
    auto state = logIn(kOldPassword);
    QVERIFY(state);
    // "busy" is set only on the session state; nothing on disk marks it.
    state->EncryptionRunning = setup == u"busy";
    const LoginState before = *state;
    const auto files = snapshot();

    EncryptionRun run(*state);
    QCOMPARE(int(run.start(Kind(kind), password, newPassword)), refusal);
    // After a refusal, step must do nothing and return false.
    QVERIFY(!run.step());
    QCOMPARE(snapshot(), files);
    QCOMPARE(state->EncryptionRunning, before.EncryptionRunning);
    QCOMPARE(state->SchedulesEncrypted, before.SchedulesEncrypted);
    QCOMPARE(state->ScheduleKey, before.ScheduleKey);
    QCOMPARE(state->Profiles, before.Profiles);
}

void EncryptionRunTest::failingStepChangesNothing_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fault");
    // The fault is put in place after logIn, so the login itself succeeds on intact files and
    // start accepts. The failure shows only once steps run.
    QTest::newRow("on, a details file cannot be written beside") << false << int(Kind::SwitchOn) << u"blocked"_qs;
    QTest::newRow("change, a details file cannot be written beside")
        << true << int(Kind::ChangePassword) << u"blocked"_qs;
    QTest::newRow("on, damaged schedules file") << false << int(Kind::SwitchOn) << u"damaged"_qs;
    QTest::newRow("off, profile says enciphered, files are plain") << true << int(Kind::SwitchOff) << u"plain"_qs;
    QTest::newRow("on, repeat file missing") << false << int(Kind::SwitchOn) << u"norepeat"_qs;
}

void EncryptionRunTest::failingStepChangesNothing()
{
    QFETCH(bool, encrypted);
    QFETCH(int, kind);
    QFETCH(QString, fault);
    writeUser(*m_fx, encrypted);
    auto state = logIn(kOldPassword);
    QVERIFY(state);
    const QString details = u"users/"_qs + kUser + u"/schedules/details/"_qs;
    if (fault == u"blocked")
        QVERIFY(QDir().mkpath(m_fx->path(details + u"4.dwsd.converted"_qs)));
    else if (fault == u"damaged")
        m_fx->writeBytes(u"users/"_qs + kUser + u"/schedules/schedules.dwsd"_qs, "#schedule data#\r\n10300\r\n9\r\n");
    else if (fault == u"plain")
        for (const QString &name : plainFiles().keys())
            m_fx->writeBytes(u"users/"_qs + kUser + u'/' + name, plainFiles().value(name));
    else if (fault == u"norepeat")
        QFile::remove(userFile(u"schedules/repeat.dwsd"_qs));
    const LoginState before = *state;
    const auto files = snapshot();

    EncryptionRun run(*state);
    QCOMPARE(run.start(Kind(kind), kOldPassword, kNewPassword), Refusal::None);
    QVERIFY(!run.run());
    QVERIFY(run.finished());
    QVERIFY(!run.succeeded());
    // A failure before commit leaves nothing for the next login to finish.
    QVERIFY(!run.completesAtNextLogin());
    QVERIFY(!run.errorText().isEmpty());
    QVERIFY(!state->EncryptionRunning);
    QCOMPARE(snapshot(), files);
    QCOMPARE(state->SchedulesEncrypted, before.SchedulesEncrypted);
    QCOMPARE(state->ScheduleKey, before.ScheduleKey);
    QCOMPARE(state->Profiles, before.Profiles);
    // No journal remains, so settling finds nothing to do.
    QCOMPARE(finishInterruptedEncryptionRun(kUser).outcome, InterruptedRunResult::Outcome::None);
}

void EncryptionRunTest::crashPoints_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("kind");
    QTest::newRow("switching on") << false << int(Kind::SwitchOn);
    QTest::newRow("switching off") << true << int(Kind::SwitchOff);
    QTest::newRow("password change, encryption on") << true << int(Kind::ChangePassword);
    QTest::newRow("password change, encryption off") << false << int(Kind::ChangePassword);
}

// The run is cut short before each of its steps, by a child process that stops dead there (killed,
// or ending without any clean-up). The next login then settles the journal, and the user logs in
// with the old or the new password and finds every file whole.
void EncryptionRunTest::crashPoints()
{
    QFETCH(bool, encrypted);
    QFETCH(int, kind);
    int stepCount = 0;
    {
        writeUser(*m_fx, encrypted);
        auto state = logIn(kOldPassword);
        EncryptionRun probe(*state);
        QCOMPARE(probe.start(Kind(kind), kOldPassword, kNewPassword), Refusal::None);
        stepCount = probe.stepCount();
        QVERIFY(probe.run());
    }
    int tried = 0;
    int lost = 0;
    int completed = 0;
    for (int point = 0; point < stepCount; ++point) {
        // The child stops in one of two ways: _exit skips destructors and exit handlers, and
        // SIGKILL ends it at once.
        for (const bool killed : {false, true}) {
            m_fx.reset(); // its destructor points the program folder back at the default
            m_fx = std::make_unique<test::ProgramFolderFixture>(false);
            writeUser(*m_fx, encrypted);
            auto state = logIn(kOldPassword);
            QVERIFY(state);
            // The child works on its own copy of the state and the parent only inspects the
            // folder, so the parent's state stays as logIn left it.
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                EncryptionRun run(*state);
                // Exit codes 3 (start refused) and 4 (run ended without stopping) fail the
                // parent's status check.
                if (run.start(Kind(kind), kOldPassword, kNewPassword) != Refusal::None)
                    _exit(3);
                run.run([&](const EncryptionRun &r) {
                    // stepsDone equals point just before that step runs, so point 0 stops the
                    // child before any step.
                    if (r.stepsDone() == point) {
                        if (killed)
                            ::kill(::getpid(), SIGKILL);
                        _exit(0);
                    }
                    return true;
                });
                _exit(4);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            if (killed)
                QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            else
                QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ++tried;

            const InterruptedRunResult settled = finishInterruptedEncryptionRun(kUser);
            // Settling may complete the run or undo it, but it must never fail.
            QVERIFY2(settled.outcome != InterruptedRunResult::Outcome::Failed, qPrintable(settled.error));
            auto oldLogin = logIn(kOldPassword);
            auto newLogin = logIn(kNewPassword);
            // Exactly one of the two passwords may log in.
            QVERIFY2(bool(oldLogin) != bool(newLogin), qPrintable(u"crash point %1"_qs.arg(point)));
            const LoginState &now = oldLogin ? *oldLogin : *newLogin;
            lost += filesLost(now);
            // A trial counts as completed when the encrypted flag has flipped or the new password
            // logs in. For a password change without encryption, only the new login shows
            // completion.
            completed += now.SchedulesEncrypted != encrypted || bool(newLogin);
            QCOMPARE(strayFiles(), QStringList());
            // The table still holds its one record in that month, so the schedules file parses
            // after settling.
            QCOMPARE(now.ScheduleLists.month(2009, 7).count(), 1);
        }
    }
    qInfo("%s: crash points tried %d, completed afterwards %d, files lost %d", QTest::currentDataTag(), tried,
          completed, lost);
    QCOMPARE(lost, 0);
    // Cut short before its commit the run is undone; after it, completed. A password change without
    // encryption has one step, the profile, and a cut before it changes nothing.
    if (stepCount > 1)
        QVERIFY(completed > 0 && completed < tried);
    else
        QCOMPARE(completed, 0);
}

void EncryptionRunTest::damagedJournalStopsTheLogin()
{
    writeUser(*m_fx, true);
    // A journal that names a file outside the user's schedule files is not acted on.
    m_fx->writeLines(
        u"users/"_qs + kUser + u"/encryptionrun.dwd"_qs,
        {u"#encryption run#"_qs, u"commit"_qs, u"0"_qs, PasswordVerifierFor(u"x"_qs), u"1"_qs, u"../profile.dwd"_qs});
    // Taken after the journal is written, so settling must leave even the journal in place.
    const auto files = snapshot();
    const InterruptedRunResult settled = finishInterruptedEncryptionRun(kUser);
    QCOMPARE(settled.outcome, InterruptedRunResult::Outcome::Failed);
    QVERIFY(!settled.error.isEmpty());
    QCOMPARE(snapshot(), files);
}

// A file in the details folder that is not named by a schedule id is not the program's: the run
// leaves it alone, and a journal cut short never names it (the next login could not read it back and
// would refuse the user at every login).
void EncryptionRunTest::foreignFilesInTheDetailsFolderStayOutOfTheRun()
{
    writeUser(*m_fx, false);
    const QString details = u"users/"_qs + kUser + u"/schedules/details/"_qs;
    const QByteArray foreign("not a schedule's details");
    m_fx->writeBytes(details + u"a\tb.dwsd"_qs, foreign);
    m_fx->writeBytes(details + u"notes.dwsd"_qs, foreign);
    // Journal, each file written beside, commit, each rename, finish.
    const int stepCount = 3 + 2 * int(plainFiles().size());
    auto state = logIn(kOldPassword);
    QVERIFY(state);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        EncryptionRun run(*state);
        if (run.start(Kind::SwitchOn, kOldPassword) != Refusal::None)
            _exit(3);
        // Stopped dead after the commit, between two renames.
        run.run([&](const EncryptionRun &r) {
            // Stopping at 11 done steps means the journal, five writes, the commit and four
            // renames have run, leaving the last rename and the finish.
            if (r.stepsDone() == stepCount - 2)
                _exit(0);
            return true;
        });
        _exit(4);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const InterruptedRunResult settled = finishInterruptedEncryptionRun(kUser);
    // The commit had already happened, so the next login completes the run rather than undoing it.
    QCOMPARE(settled.outcome, InterruptedRunResult::Outcome::Completed);
    auto now = logIn(kOldPassword);
    QVERIFY(now);
    QVERIFY(now->SchedulesEncrypted);
    QCOMPARE(filesLost(*now), 0);
    QCOMPARE(m_fx->readBytes(details + u"a\tb.dwsd"_qs), foreign);
    QCOMPARE(m_fx->readBytes(details + u"notes.dwsd"_qs), foreign);
}

// Once the run is committed, a file that cannot be renamed into place is put there at the next
// login. Until then no store may save (that save would be overwritten), but the program can end.
void EncryptionRunTest::failedRenameAfterCommitKeepsTheStoresClosed()
{
    writeUser(*m_fx, false);
    auto state = logIn(kOldPassword);
    QVERIFY(state);
    EncryptionRun run(*state);
    QCOMPARE(run.start(Kind::SwitchOn, kOldPassword), Refusal::None);
    // 13 - 5 - 1 = 7 steps: the journal, five writes beside and the commit. The callback therefore
    // fires just before the first rename.
    const int renamesStart = run.stepCount() - int(plainFiles().size()) - 1;
    const QString last = userFile(u"schedules/details/5.dwsd"_qs);
    run.run([&](const EncryptionRun &r) {
        if (r.stepsDone() == renamesStart) {
            // A folder where the last file should go: its rename fails.
            QFile::remove(last);
            QDir().mkpath(last + u"/inside"_qs);
        }
        return true;
    });
    QVERIFY(run.finished());
    QVERIFY(run.completesAtNextLogin());
    QVERIFY(state->EncryptionRunning);
    QVERIFY(state->EncryptionFinishesAtNextLogin);
    // The store is opened with the session's busy flag, which is still set while the run waits to
    // be finished at the next login.
    SchClass store(2010, 1, kUser, {state->SchedulesEncrypted, state->ScheduleKey}, state->EncryptionRunning,
                   state->ScheduleLists, state->DataVersion);
    QVERIFY(!store.SetScheduleDone(15, 0, 1));
}

QTEST_GUILESS_MAIN(EncryptionRunTest)
#include "tst_encryptionrun.moc"
