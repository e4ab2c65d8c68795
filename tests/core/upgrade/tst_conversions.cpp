/*
 * Qt Test cases for the upgrade of old user data to version 10300. Three areas are covered: the
 * pure conversions (rewriting a file's version line, parsing a month file); whole upgrade runs
 * driven tick by tick through UpgradeRun, including runs that are stopped, refused or repeated;
 * and the backup copy with its leftover cleanup and its lock shared between processes. Every test
 * builds a fresh ProgramFolderFixture and writes an OldUser into it with test::writeOldUser. It
 * then runs the code under test and compares the user's files byte for byte, either with
 * test::expectedUpgradedFiles or with a snapshot taken before the run.
 */
#include "filesizelimit.h"
#include "fixture.h"
#include "olduser.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/cipher.h"
#include "core/store/scheduletable.h"
#include "core/system/processlock.h"
#include "core/text/linefile.h"
#include "core/upgrade/conversions.h"
#include "core/upgrade/monthfile.h"
#include "core/upgrade/upgraderun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dw;
using namespace Qt::StringLiterals;
using dw::test::OldUser;
using dw::test::ProgramFolderFixture;

namespace {

// What one upgrade run ended with: the last tick, the error text Timer1Tick wrote, and every log
// line the run reported.
struct RunOutcome
{
    // Starts as Again so the loop in runUpgrade makes at least one tick.
    UpgradeRun::Tick tick = UpgradeRun::Tick::Again;
    // Stays empty on success; the tests compare it with an empty QString.
    QString error;
    // Lines in the order the run's callback reported them; the tests count exact lines and check
    // the last one.
    QStringList log;
};

// Drives the states as the window's timer does, without the window.
RunOutcome runUpgrade(const OldUser &user)
{
    // Declared before run because the logging lambda holds a reference to it for as long as run
    // lives.
    RunOutcome outcome;
    // The key is passed only for an enciphered user; a plain user gets an empty key.
    UpgradeRun run({user.name, {user.encrypted(), user.encrypted() ? user.key() : QByteArray()}},
                   [&outcome](const QString &line) { outcome.log.append(line); });
    // Stops at the first tick other than Again. The cap of ten ends a run that keeps answering
    // Again, and the tick then left as Again fails the callers' checks for Done or Failed.
    for (int tick = 0; tick < 10 && outcome.tick == UpgradeRun::Tick::Again; ++tick)
        outcome.tick = run.Timer1Tick(&outcome.error);
    return outcome;
}

// Records in several months (the first file holds one dated years later: the file decides the
// order), Korean texts including extended Hangul, and months without any file.
OldUser sampleUser(const QString &version, const QString &password)
{
    // The user name is left as OldUser gives it; the tests below use paths under users/kim for
    // this user.
    OldUser user;
    user.version = version;
    user.password = password;
    // Record 2 sits in the January 1980 file but is dated 2020-05-05; upgradesEveryVersion expects
    // exactly one schedule in May 2020 after the upgrade.
    user.months[{1980, 1}] = {test::scheduleLines(1, u"첫 일정"_s, u"1980-01-03"_s),
                              test::scheduleLines(2, u"먼 훗날"_s, u"2020-05-05"_s)};
    // Korean text with rare Hangul syllables, so a wrong text encoding on the way through would
    // change the bytes compared later.
    user.months[{2001, 3}] = {test::scheduleLines(3, u"똠방각하 뷁 갂"_s, u"2001-03-09"_s)};
    // Three December 2029 records stored out of date order (1, 31, 15); all three must end up in
    // table.month(2029, 12).
    user.months[{2029, 12}] = {test::scheduleLines(7, u"a"_s, u"2029-12-01"_s),
                               test::scheduleLines(8, u"b"_s, u"2029-12-31"_s),
                               test::scheduleLines(9, u"c"_s, u"2029-12-15"_s)};
    // Months listed with no file at all, so the upgrade has to pass over gaps.
    user.missingMonths = {{1995, 6}, {2010, 1}};
    return user;
}

// Counts only the per-month files, those named with six digits and .dwsd: "200103.dwsd" counts,
// while "schedules.dwsd" and "repeat.dwsd" do not, so the merged file never adds to the count.
QStringList monthFilesLeft(const ProgramFolderFixture &fx, const QString &user)
{
    QStringList months = QDir(fx.path(u"users/"_s + user + u"/schedules"_s)).entryList(QDir::Files);
    months.removeIf(
        [](const QString &name) { return !QRegularExpression(u"^\\d{6}\\.dwsd$"_s).match(name).hasMatch(); });
    return months;
}

} // namespace

class TestUpgradeConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cases for withVersionLine: the second line becomes the given version and every line end
    // becomes CRLF.
    void versionLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("crlf") << QByteArray("#g#\r\n10000\r\n2\r\n") << QByteArray("#g#\r\n10300\r\n2\r\n");
        // A lone LF and a lone CR each end a line, and the trailing empty line survives as a
        // second "\r\n".
        QTest::newRow("lf and cr ends become crlf")
            << QByteArray("#g#\n10000\r3\n\n") << QByteArray("#g#\r\n10300\r\n3\r\n\r\n");
        // A last line without an end still gets CRLF in the result.
        QTest::newRow("no end after the last line")
            << QByteArray("#g#\r\n10000\r\nlast") << QByteArray("#g#\r\n10300\r\nlast\r\n");
        // With just two lines the result ends right after the new version line.
        QTest::newRow("two lines only") << QByteArray("#g#\r\n10000") << QByteArray("#g#\r\n10300\r\n");
        // Bytes above 0x7F pass through untouched, so the rewrite works on bytes and never decodes
        // text.
        QTest::newRow("bytes past ascii kept as they are")
            << QByteArray("#g#\r\n10000\r\n\x8c\x63\x94\xee\xff\xfe\r\n")
            << QByteArray("#g#\r\n10300\r\n\x8c\x63\x94\xee\xff\xfe\r\n");
        // Fewer than two lines give no result; an empty expected value stands for that in this
        // table.
        QTest::newRow("one line") << QByteArray("#g#\r\n") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void versionLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        // Given "10300", so the expected bytes carry 10300 on line two.
        const auto result = withVersionLine(file, "10300");
        // An empty expected value means withVersionLine must return nothing.
        QCOMPARE(result.has_value(), !expected.isEmpty());
        if (result)
            QCOMPARE(*result, expected);
    }

    // Cases for parseMonthFile; a count of -1 marks a file that must be refused as damaged.
    void monthFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count"); // -1: damaged
        QTest::addColumn<QByteArray>("records");
        // One schedule's lines as CRLF bytes: the records the parser must return.
        const QByteArray record = linesToBytes(test::scheduleLines(5, u"x"_s, u"2001-03-09"_s));
        QByteArray lfRecord = record;
        lfRecord.replace("\r\n", "\n");
        QTest::newRow("one record") << "#schedule data#\r\n10000\r\n1\r\n" + record << 1 << record;
        // A file with LF ends still yields CRLF records, so the parser normalises line ends.
        QTest::newRow("lf ends") << "#schedule data#\n10000\n1\n" + lfRecord << 1 << record;
        // Empty lines after the last record are ignored rather than counted.
        QTest::newRow("empty lines after the records") << "#schedule data#\r\n10000\r\n1\r\n" + record + "\r\n\r\n"
                                                       << 1 << record;
        QTest::newRow("no records") << QByteArray("#schedule data#\r\n10000\r\n0\r\n") << 0 << QByteArray();
        // One line beyond the stated count makes the file damaged, so the count must match
        // exactly.
        QTest::newRow("a line past the count") << "#schedule data#\r\n10000\r\n1\r\n" + record + "6\r\n"
                                               << -1 << QByteArray();
        QTest::newRow("fewer lines than the count")
            << "#schedule data#\r\n10000\r\n2\r\n" + record << -1 << QByteArray();
        // "1a" is refused, so the whole count line has to be a number.
        QTest::newRow("count not a number") << "#schedule data#\r\n10000\r\n1a\r\n" + record << -1 << QByteArray();
        QTest::newRow("no count line") << QByteArray("#schedule data#\r\n10000\r\n") << -1 << QByteArray();
    }
    void monthFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(QByteArray, records);
        QString error;
        // A damaged file gives no value and fills error.
        const auto month = parseMonthFile(file, &error);
        QCOMPARE(month.has_value(), count >= 0);
        if (!month) {
            // A refused file must always say why.
            QVERIFY(!error.isEmpty());
            return;
        }
        // count is the number from line three, and records the CRLF bytes after it.
        QCOMPARE(month->count, count);
        QCOMPARE(month->records, records);
    }

    // The whole folder after the upgrade, byte for byte, from each old version, plain and enciphered.
    void upgradesEveryVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("withSchedules");
        for (const QString &version : {u"10000"_s, u"10100"_s, u"10200"_s}) {
            QTest::addRow("%s plain", qPrintable(version)) << version << QString() << true;
            QTest::addRow("%s enciphered", qPrintable(version)) << version << u"비밀번호12"_s << true;
        }
        QTest::newRow("10100 without schedules") << u"10100"_s << QString() << false;
    }
    // Runs one upgrade, then checks the files, reads the result back with the store classes, and
    // checks the log.
    void upgradesEveryVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, password);
        QFETCH(bool, withSchedules);
        ProgramFolderFixture fx;
        OldUser user = sampleUser(version, password);
        // Clearing months still leaves missingMonths set.
        if (!withSchedules)
            user.months.clear();
        // writeOldUser builds the old folder layout for user.version in the fixture.
        test::writeOldUser(fx, user);

        const RunOutcome outcome = runUpgrade(user);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.tick, UpgradeRun::Tick::Done);
        const auto files = test::userFiles(fx, user.name);
        const auto expected = test::expectedUpgradedFiles(fx, user);
        // The file names are compared first, then each file's bytes, with the differing name shown
        // on failure.
        QCOMPARE(files.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(files.value(it.key()) == it.value(), qPrintable(it.key()));
        if (!withSchedules)
            QCOMPARE(files.value(u"schedules/schedules.dwsd"_s), QByteArray("#schedule data#\r\n10300\r\n0\r\n"));

        // The planner's stores read what the upgrade wrote.
        ScheduleTable table;
        // Reads the upgraded folder with the current schedule store and the user's key, as the
        // planner would.
        SchClass store(-1, -1, user.name, {user.encrypted(), user.key()}, false, table, 10300);
        QVERIFY(store.LoadSchedules());
        // The May 2020 schedule from the 1980 file, and the three December ones, must all be
        // present.
        QCOMPARE(table.month(2020, 5).count(), withSchedules ? 1 : 0);
        QCOMPARE(table.month(2029, 12).count(), withSchedules ? 3 : 0);
        // Loads the repeat store the same way; isLoaded must hold for every version.
        SchRepClass repeat(-1, -1, user.name, {user.encrypted(), user.key()}, false);
        QVERIFY(repeat.isLoaded());
        // Only a 10200 user ends with one repeat entry; the older versions end with none.
        QCOMPARE(repeat.GetRepeatCount(), version == u"10200" ? 1 : 0);

        // Each conversion the version asks for ran once, in order, each year of the month files logged.
        const int firstStep = version == u"10000" ? 1 : version == u"10100" ? 2 : 3;
        for (int step = 1; step <= 3; ++step) {
            const QString text = u"* 일정 데이터 : v 1.0%1.00로의 업그레이드 시작."_s.arg(step);
            // Each step at or after firstStep is logged exactly once, and earlier ones not at all.
            QCOMPARE(outcome.log.count(text), step >= firstStep ? 1 : 0);
        }
        // The 2001 month is loaded once whatever the version.
        QCOMPARE(outcome.log.count(u" - 2001년 일정 데이터 로드 완료."_s), 1);
        // The "upgrade done" line for 2001 appears 3 - firstStep times: 2 for 10000, 1 for 10100,
        // and 0 for 10200.
        QCOMPARE(outcome.log.count(u" - 2001년 일정 데이터 업그레이드 완료."_s), 3 - firstStep);
        // The run's final log line is the completion message.
        QCOMPARE(outcome.log.last(), u"업그레이드 완료!"_s);
    }

    // A repeat file the user has already is theirs: the template never replaces it.
    void repeatFileIsNeverReplacedByTheTemplate()
    {
        ProgramFolderFixture fx;
        OldUser user = sampleUser(u"10100"_s, u"pw"_s);
        test::writeOldUser(fx, user);
        const QByteArray own = test::oldRepeatFile(user);
        // Writes the user's own repeat file in place before the run, overwriting what writeOldUser
        // wrote.
        fx.writeBytes(u"users/kim/schedules/repeat.dwsd"_s, own);

        QCOMPARE(runUpgrade(user).tick, UpgradeRun::Tick::Done);
        QCOMPARE(fx.readBytes(u"users/kim/schedules/repeat.dwsd"_s), own);
    }

    // A stop in the merge keeps every schedule; running again finishes the job.
    void interruptedMergeThenRerunLosesNothing_data()
    {
        // Three ways a merge can stop, each tried plain and enciphered.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("password");
        for (const QString &fault :
             {u"merged file not writable"_s, u"damaged month file"_s, u"stopped while deleting"_s}) {
            QTest::addRow("%s, plain", qPrintable(fault)) << fault << QString();
            QTest::addRow("%s, enciphered", qPrintable(fault)) << fault << u"열쇠"_s;
        }
    }
    // Sets up one fault, checks the failed run changed nothing, removes the cause, and expects a
    // rerun to give exactly the clean result.
    void interruptedMergeThenRerunLosesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, password);
        ProgramFolderFixture fx;
        const OldUser user = sampleUser(u"10000"_s, password);
        test::writeOldUser(fx, user);
        // An absolute path, used both to block the merged file and to check that it is absent.
        const QString merged = fx.path(u"users/kim/schedules/schedules.dwsd"_s);
        const QString month2001 = u"users/kim/schedules/200103.dwsd"_s;
        // The intact 2001 month, kept so it can be restored after the damage.
        const QByteArray goodMonth = fx.readBytes(month2001);
        // The number of month files before any run; a failed run must leave the same number.
        const int monthFiles = monthFilesLeft(fx, user.name).size();
        // "three" is not a number, so parseMonthFile refuses this month.
        const QByteArray damaged = "#schedule data#\r\n10000\r\nthree\r\n";

        // Simulates a stop after the merged file was written. A full run is made, the profile is
        // put back with the old version, and every month file named schedules/20… that is now
        // missing or empty is restored. The 1980 file stays deleted and the merged file stays in
        // place.
        if (fault == u"stopped while deleting") {
            // The merged file was written and the month files from 2001 on were not deleted yet.
            const auto before = test::userFiles(fx, user.name);
            QCOMPARE(runUpgrade(user).tick, UpgradeRun::Tick::Done);
            // Writes the profile back through lines, so the second line again names the old
            // version.
            fx.writeLines(u"users/kim/profile.dwd"_s, linesFromBytes(before.value(u"profile.dwd"_s)));
            for (auto it = before.begin(); it != before.end(); ++it) {
                if (it.key().startsWith(u"schedules/20"_s) && !fx.readBytes(u"users/kim/"_s + it.key()).size())
                    fx.writeBytes(u"users/kim/"_s + it.key(), it.value());
            }
        } else {
            // A folder at the merged file's path makes writing that file fail.
            if (fault == u"merged file not writable")
                QVERIFY(QDir().mkpath(merged + u"/blocked"_s));
            else
                fx.writeBytes(month2001,
                              user.encrypted() ? encipherBytes(damaged, user.key(), CipherRule::Schedules) : damaged);
            const RunOutcome failed = runUpgrade(user);
            // Either fault must stop the run with Failed and an error text.
            QCOMPARE(failed.tick, UpgradeRun::Tick::Failed);
            QVERIFY(!failed.error.isEmpty());
            // Nothing deleted, no merged file, and the profile still names the old version.
            QCOMPARE(monthFilesLeft(fx, user.name).size(), monthFiles);
            QVERIFY(!QFileInfo(merged).isFile());
            // Line two of the profile is the version; it must still be the old one.
            QCOMPARE(fx.readLines(u"users/kim/profile.dwd"_s).value(1), u"10000"_s);
            // Removes the cause: the blocking folder, or the damaged month is replaced by the good
            // bytes.
            if (fault == u"merged file not writable")
                QVERIFY(QDir(merged).removeRecursively());
            else
                fx.writeBytes(month2001, goodMonth);
        }

        // The rerun starts from the state each branch left and must reach the same files as a
        // clean upgrade.
        const RunOutcome rerun = runUpgrade(user);
        QCOMPARE(rerun.error, QString());
        QCOMPARE(rerun.tick, UpgradeRun::Tick::Done);
        QCOMPARE(test::userFiles(fx, user.name), test::expectedUpgradedFiles(fx, user));
    }

    // The anniversary files that one tick's three steps rewrite are written once, after its last step:
    // one that cannot be written still stops the run with its own message and the profile's old
    // version, and a run after the cause is gone finishes.
    void unwritableAnniversaryFileStopsTheRunUntilCleared()
    {
        ProgramFolderFixture fx;
        const OldUser user = sampleUser(u"10000"_s, QString());
        test::writeOldUser(fx, user);
        const QString blocked = fx.path(u"users/kim/anniversary/anniversary_user.dwd"_s);
        // A folder at the anniversary file's path makes saving it fail.
        QVERIFY(QDir().mkpath(blocked + u"/in-the-way"_s));

        const RunOutcome failed = runUpgrade(user);
        QCOMPARE(failed.tick, UpgradeRun::Tick::Failed);
        // The error starts with the anniversary message and a newline, then names the file.
        QVERIFY2(failed.error.startsWith(u"기념일 파일을 저장할 수 없습니다.\n"_s), qPrintable(failed.error));
        QVERIFY(failed.error.contains(u"anniversary_user.dwd"_s));
        // The all-done anniversary line is never logged when the save fails.
        QCOMPARE(failed.log.count(u"기념일 데이터 업그레이드 전체 완료."_s), 0);
        // The profile keeps the old version, so the next run starts over.
        QCOMPARE(fx.readLines(u"users/kim/profile.dwd"_s).value(1), u"10000"_s);

        // Removing the blocking folder lets the rerun finish with the clean result.
        QVERIFY(QDir(blocked).removeRecursively());
        const RunOutcome rerun = runUpgrade(user);
        QCOMPARE(rerun.error, QString());
        QCOMPARE(rerun.tick, UpgradeRun::Tick::Done);
        QCOMPARE(test::userFiles(fx, user.name), test::expectedUpgradedFiles(fx, user));
    }

    // A month file beside a merged file that lacks its schedules: neither is the whole truth, so
    // nothing is deleted or replaced.
    void monthFileWithOtherSchedulesBesideMergedFileIsRefused()
    {
        ProgramFolderFixture fx;
        const OldUser user = sampleUser(u"10200"_s, QString());
        test::writeOldUser(fx, user);
        // A merged file already at 10300 holding schedule 99, which no month file has.
        const QStringList stray = QStringList{u"#schedule data#"_s, u"10300"_s, u"1"_s}
                                  + test::scheduleLines(99, u"다른 일정"_s, u"2005-05-05"_s);
        fx.writeLines(u"users/kim/schedules/schedules.dwsd"_s, stray);
        const auto before = test::userFiles(fx, user.name);

        const RunOutcome outcome = runUpgrade(user);
        QCOMPARE(outcome.tick, UpgradeRun::Tick::Failed);
        // The refusal names the merged file.
        QVERIFY(outcome.error.contains(u"schedules.dwsd"_s));
        const auto after = test::userFiles(fx, user.name);
        // Every file under schedules/ must be byte for byte as before; other files are not checked
        // here.
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.key().startsWith(u"schedules/"_s))
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
    }

    void refusesVersionsItCannotUpgrade_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("message");
        // The current version has its own message; the other rows get the unknown-version text for
        // their value.
        QTest::newRow("current") << u"10300"_s << u"해당 사용자 데이터 버전은 이미 최신 버전입니다."_s;
        QTest::newRow("between") << u"10250"_s << unknownVersionMessage(u"10250");
        QTest::newRow("newer") << u"10400"_s << unknownVersionMessage(u"10400");
        // An empty version string is refused like any unknown one.
        QTest::newRow("empty") << QString() << unknownVersionMessage(u"");
    }
    void refusesVersionsItCannotUpgrade()
    {
        QFETCH(QString, version);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        OldUser user = sampleUser(version, QString());
        test::writeOldUser(fx, user);
        const auto before = test::userFiles(fx, user.name);

        const RunOutcome outcome = runUpgrade(user);
        QCOMPARE(outcome.tick, UpgradeRun::Tick::Failed);
        QCOMPARE(outcome.error, message);
        // A refused run must leave every file of the user as it was.
        QCOMPARE(test::userFiles(fx, user.name), before);
    }

    void backupMakesANewFolderEveryRun()
    {
        ProgramFolderFixture fx;
        const OldUser user = sampleUser(u"10100"_s, QString());
        test::writeOldUser(fx, user);
        // A hidden file and an empty folder, which the backup must also copy.
        fx.writeBytes(u"users/kim/.hidden"_s, "h");
        QDir().mkpath(fx.path(u"users/kim/empty"_s));
        const auto first = test::userFiles(fx, user.name);

        const BackupResult one = backupUserFolder(user.name);
        QVERIFY2(one.ok, qPrintable(one.error));
        // The first backup goes to upgrade_backup/kim and the second to "kim (2)".
        QCOMPARE(one.folder, fx.path(u"upgrade_backup/kim"_s));
        // A change between the two runs shows that the second copy is made fresh from the current
        // folder.
        fx.writeBytes(u"users/kim/profile.dwd"_s, "changed after the first backup");
        const BackupResult two = backupUserFolder(user.name);
        QVERIFY2(two.ok, qPrintable(two.error));
        QCOMPARE(two.folder, fx.path(u"upgrade_backup/kim (2)"_s));

        const auto filesUnder = [&fx](const QString &folder) {
            // The "../" prefix lets the same helper used for user folders read a backup folder.
            return test::userFiles(fx, u"../upgrade_backup/"_s + folder);
        };
        QCOMPARE(filesUnder(u"kim"_s), first);
        QCOMPARE(filesUnder(u"kim (2)"_s), test::userFiles(fx, user.name));
        // The empty folder is copied as a folder.
        QVERIFY(QFileInfo(fx.path(u"upgrade_backup/kim/empty"_s)).isDir());

        // A copy that fails part way (the disk full before the last file) leaves no folder that could
        // pass for a backup.
        fx.writeBytes(u"users/kim/zz-large"_s, QByteArray(200000, 'z'));
        // Runs the backup under that limit; the lambda returns the backup's ok flag and passes its
        // error out through why.
        const test::ChildSave three = test::saveUnderFileSizeLimit(
            [&user](QString &why) {
                const BackupResult result = backupUserFolder(user.name);
                why = result.error;
                return result.ok;
            },
            100000);
        // An answer of 0 is the lambda's false: the backup reported failure.
        QCOMPARE(three.answer, 0);
        // The error names the file that could not be copied.
        QVERIFY2(three.why.contains(u"zz-large"_s), qPrintable(three.why));
        // Hidden entries are listed too, so no partial copy folder of any name is left beside the
        // two earlier backups.
        QCOMPARE(QDir(fx.path(u"upgrade_backup"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{u"kim"_s, u"kim (2)"_s}));
    }

    // What the copy cannot take is left out and named, and the copy goes on: a link that leads
    // nowhere, a link back up to a folder being copied, something that is no file. A link to a
    // file or folder elsewhere inside the program folder is copied as what it leads to.
    void backupLeavesOutWhatItCannotCopy()
    {
        ProgramFolderFixture fx;
        const OldUser user = sampleUser(u"10100"_s, QString());
        test::writeOldUser(fx, user);
        const QString home = fx.path(u"users/kim/"_s);
        // A link to a path that does not exist.
        QVERIFY(QFile::link(fx.path(u"nowhere"_s), home + u"dangling"_s));
        // A link from inside the user folder back to the user folder itself.
        QVERIFY(QFile::link(home, home + u"schedules/myself"_s));
        // A link to the program folder, which contains the user folder being copied.
        QVERIFY(QFile::link(fx.root(), home + u"program folder"_s));
        // A named pipe, which is neither a file nor a folder.
        QVERIFY(::mkfifo(QFile::encodeName(home + u"pipe"_s).constData(), 0600) == 0);
        fx.writeBytes(u"shared/notes/a.txt"_s, "shared notes");
        // A folder link and a file link to places inside the program folder but outside the user
        // folder; both must be copied as their content.
        QVERIFY(QFile::link(fx.path(u"shared/notes"_s), home + u"notes"_s));
        QVERIFY(QFile::link(fx.path(u"shared/notes/a.txt"_s), home + u"a-link.txt"_s));
        const auto userFilesBefore = test::userFiles(fx, user.name);

        const BackupResult backup = backupUserFolder(user.name);
        QVERIFY2(backup.ok, qPrintable(backup.error));
        const auto shown = [&home](const QString &name) { return QDir::toNativeSeparators(home + name); };
        // Each left-out item is named with its full path in native separators, in this order.
        QCOMPARE(backup.leftOut,
                 (QStringList{
                     u"가리키는 곳이 없는 링크는 백업하지 않습니다: "_s + shown(u"dangling"_s),
                     u"파일이나 폴더가 아닌 것은 백업하지 않습니다: "_s + shown(u"pipe"_s),
                     u"백업 중인 폴더를 다시 가리키는 링크는 백업하지 않습니다: "_s + shown(u"program folder"_s),
                     u"백업 중인 폴더를 다시 가리키는 링크는 백업하지 않습니다: "_s + shown(u"schedules/myself"_s)}));
        const QString copy = backup.folder + u'/';
        // Neither an entry nor a link of these names may exist in the copy.
        for (const char *name : {"dangling", "pipe", "program folder", "schedules/myself"})
            QVERIFY2(!QFileInfo::exists(copy + QLatin1String(name))
                         && !QFileInfo(copy + QLatin1String(name)).isSymLink(),
                     name);
        QCOMPARE(fx.readBytes(u"upgrade_backup/kim/notes/a.txt"_s), QByteArray("shared notes"));
        QCOMPARE(fx.readBytes(u"upgrade_backup/kim/a-link.txt"_s), QByteArray("shared notes"));
        // The file link becomes a plain file in the copy.
        QVERIFY(!QFileInfo(copy + u"a-link.txt"_s).isSymLink());
        QCOMPARE(fx.readBytes(u"upgrade_backup/kim/profile.dwd"_s), userFilesBefore.value(u"profile.dwd"_s));
        // The user's data, in clear for a user without encryption: readable by its owner only.
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(copy + u"profile.dwd"_s).constData(), &st) == 0);
        // The copied profile has mode 0600: owner read and write only.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // A copy killed part way leaves upgrade_backup/.copying-XXXXXX behind; the next run of the program
    // removes it and nothing else there.
    void upgradeLeftoversAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // folder, file or link
        QTest::addColumn<bool>("removed");
        // Only a folder named ".copying-" followed by exactly six letters of either case is
        // removed; the rows below change one thing each and must survive.
        QTest::newRow("a killed copy") << u".copying-AbCdEf"_s << u"folder"_s << true;
        QTest::newRow("a killed copy, small letters") << u".copying-abcdef"_s << u"folder"_s << true;
        QTest::newRow("a backup") << u"kim"_s << u"folder"_s << false;
        QTest::newRow("a later backup") << u"kim (2)"_s << u"folder"_s << false;
        QTest::newRow("a user's name like it") << u"copying-AbCdEf"_s << u"folder"_s << false;
        QTest::newRow("five letters") << u".copying-AbCdE"_s << u"folder"_s << false;
        QTest::newRow("a digit") << u".copying-AbCdE1"_s << u"folder"_s << false;
        QTest::newRow("seven letters") << u".copying-AbCdEfg"_s << u"folder"_s << false;
        QTest::newRow("a file of that name") << u".copying-AbCdEf"_s << u"file"_s << false;
        QTest::newRow("a link of that name") << u".copying-AbCdEf"_s << u"link"_s << false;
    }
    // Plants one entry in upgrade_backup and checks that removeUpgradeLeftovers removes it only in
    // the matching case, never touching the outside folder.
    void upgradeLeftoversAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        ProgramFolderFixture fx;
        const QString planted = fx.path(u"upgrade_backup/"_s + name);
        // What a link leads to, beside the program folder: neither it nor what is in it is removed.
        const QString outside = fx.outsidePath(u"elsewhere"_s);
        // A file in that outside folder; its content must stay unchanged.
        fx.writeBytes(u"../elsewhere/profile.dwd"_s, "not the program's");
        if (kind == u"folder") {
            fx.writeBytes(u"upgrade_backup/"_s + name + u"/profile.dwd"_s, "a copy");
            // A link inside a killed copy is removed as a link.
            QVERIFY(QFile::link(outside, planted + u"/link"_s));
        } else if (kind == u"file") {
            fx.writeBytes(u"upgrade_backup/"_s + name, "a file");
        } else {
            QDir().mkpath(fx.path(u"upgrade_backup"_s));
            // The planted entry itself is a link to the outside folder.
            QVERIFY(QFile::link(outside, planted));
        }
        // Taken before the removal so any change outside is caught.
        const auto outsideBefore = test::treeSnapshot(outside);

        // The function returns the names it removed.
        QCOMPARE(removeUpgradeLeftovers(), removed ? QStringList{name} : QStringList());
        // exists follows links, so isSymLink is checked as well to see a link that remains.
        QCOMPARE(QFileInfo::exists(planted) || QFileInfo(planted).isSymLink(), !removed);
        QCOMPARE(test::treeSnapshot(outside), outsideBefore);
        // upgrade_backup is left empty when the entry was removed, and otherwise holds only that
        // entry.
        QCOMPARE(QDir(fx.path(u"upgrade_backup"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 removed ? QStringList() : QStringList{name});
    }

    // What lies at upgrade_backup/.copying.lock when the program starts or copies. While another
    // upgrade program copies, its copy is not a leftover and a second copy is refused at once (never
    // waited for); anything else there (what a program killed at any moment leaves) holds nothing:
    // the next run removes the cut copy and makes its backup.
    void backupLockStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("running");
        QTest::newRow("another program copying") << u"running"_s << true;
        QTest::newRow("an empty lock file") << u"empty"_s << false;
        QTest::newRow("garbage in the lock file") << u"garbage"_s << false;
        QTest::newRow("a killed program's lock") << u"killed"_s << false;
        QTest::newRow("a lock of the old kind naming an ended program") << u"old kind"_s << false;
        QTest::newRow("a folder in its place") << u"folder"_s << false;
    }
    // Prepares one lock state and a copy folder, then checks the removal and a backup against it.
    void backupLockStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, running);
        ProgramFolderFixture fx;
        const OldUser user = sampleUser(u"10100"_s, QString());
        test::writeOldUser(fx, user);
        // A ".copying-" folder, which counts as a leftover only when no program holds the lock.
        fx.writeBytes(u"upgrade_backup/.copying-AbCdEf/profile.dwd"_s, "being copied");
        const QString lockFile = fx.path(u"upgrade_backup/.copying.lock"_s);
        const QByteArray path = QFile::encodeName(lockFile);
        // Stands for another upgrade program holding the copy lock.
        ProcessLock other(lockFile);
        if (state == u"running") {
            QCOMPARE(other.tryLock(), ProcessLock::State::Held);
        } else if (state == u"empty" || state == u"garbage") {
            // A lock file that is empty or holds junk bytes.
            fx.writeBytes(u"upgrade_backup/.copying.lock"_s, state == u"empty" ? QByteArray() : "\x01garbage");
        } else if (state == u"old kind") {
            // What the earlier lock left: the id of its program, which has ended, its name and host.
            const pid_t ended = fork();
            if (ended == 0)
                ::_exit(0);
            QCOMPARE(waitpid(ended, nullptr, 0), ended);
            // The older lock's content: pid, program name and host, one per line.
            fx.writeBytes(u"upgrade_backup/.copying.lock"_s,
                          QByteArray::number(ended) + "\ndatalift\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        } else if (state == u"folder") {
            // A folder where the lock file should be.
            QVERIFY(QDir().mkdir(lockFile));
        } else {
            // The child opens the lock file, takes an exclusive flock and kills itself, leaving
            // the file behind with the lock released on its death.
            const pid_t child = fork();
            if (child == 0) {
                const int fd = ::open(path.constData(), O_RDONLY | O_CREAT, 0600);
                ::flock(fd, LOCK_EX);
                ::kill(::getpid(), SIGKILL);
            }
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY(QFileInfo::exists(lockFile));
        }

        // The copy folder is removed only when no program holds the lock.
        QCOMPARE(removeUpgradeLeftovers(), running ? QStringList() : QStringList{u".copying-AbCdEf"_s});
        QCOMPARE(QFileInfo::exists(fx.path(u"upgrade_backup/.copying-AbCdEf/profile.dwd"_s)), running);
        QElapsedTimer took;
        took.start();
        const BackupResult backup = backupUserFolder(user.name);
        // Under five seconds, showing that a held lock is refused at once and not waited on.
        QVERIFY(took.elapsed() < 5000);
        QCOMPARE(backup.ok, !running);
        if (running) {
            QCOMPARE(backup.error,
                     u"다른 업그레이드 프로그램이 지금 백업하고 있습니다. 그 백업이 끝난 다음에 다시 시도해 주세요."_s);
            // A refused backup makes no kim folder.
            QVERIFY(!QFileInfo::exists(fx.path(u"upgrade_backup/kim"_s)));
            other.unlock();
            // Once the lock is released, the same backup succeeds.
            QVERIFY2(backupUserFolder(user.name).ok, "once the other program is done");
        }
        // The finished backup matches the user folder in every state.
        QCOMPARE(test::userFiles(fx, u"../upgrade_backup/kim"_s), test::userFiles(fx, user.name));
    }

    void userNamesAreCheckedBeforeTheyBecomePaths_data()
    {
        QTest::addColumn<QString>("name");
        // Names with path parts, an empty name and a control character must all be refused.
        QTest::newRow("parent") << u".."_s;
        QTest::newRow("slash") << u"../kim"_s;
        QTest::newRow("backslash") << u"a\\b"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("control") << u"a\tb"_s;
    }
    // Checks that a bad name is refused by both the profile read and the backup before any path is
    // built.
    void userNamesAreCheckedBeforeTheyBecomePaths()
    {
        QFETCH(QString, name);
        ProgramFolderFixture fx;
        test::writeOldUser(fx, sampleUser(u"10000"_s, QString()));
        QStringList lines;
        // A refused name leaves lines empty and reports failure.
        const StoreResult read = readUpgradeProfile(name, lines);
        QVERIFY(!read.ok());
        QVERIFY(lines.isEmpty());
        QVERIFY(!backupUserFolder(name).ok);
        // No upgrade_backup folder is created for a refused name.
        QVERIFY(!QFileInfo::exists(fx.path(u"upgrade_backup"_s)));
    }
};

// Runs every private slot of the class without a GUI application.
QTEST_GUILESS_MAIN(TestUpgradeConversions)
#include "tst_conversions.moc"
