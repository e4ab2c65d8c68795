/*
 * Checks the store functions for one user's settings and profile files. loadUserSettings fills a
 * settings file from the defaults and writes it back. loadProfile and checkProfileVersion accept
 * or refuse a profile. SaveProfile, SaveUserSettings and SaveNextScheduleId write from the
 * in-memory LoginState. Each test builds a fresh ProgramFolderFixture with the user kUser, puts
 * bytes on disk, calls the store and compares both the LoginState fields and the bytes left in the
 * file. In every failure case shown, the store reports a non-empty error, and a refused load
 * leaves the in-memory values as they were.
 */
#include "core/store/profile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

using namespace dw;

// Lets these enums be used as QTest data columns through addColumn and QFETCH.
Q_DECLARE_METATYPE(dw::StoreResult::Status)
Q_DECLARE_METATYPE(dw::ProfileVersion)

class ProfileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultSettingsAreDistinct();
    void settingsCompletion_data();
    void settingsCompletion();
    void missingSettingsFileLeavesState();
    void loadProfile_data();
    void loadProfile();
    void profileVersion_data();
    void profileVersion();
    void nextScheduleIdChangesOnlyLineTwo();
    void writersRefuseWithoutLoadedUser();
    void failedWriteKeepsMemoryAndReports();

private:
    static const QString kUser;
};

// A non-ASCII name, so folder paths and the CP949 file encoding are both exercised.
const QString ProfileTest::kUser = u"김철수"_qs;

namespace {
QStringList reversedDefaults(const QString &user)
{
    QStringList lines = ValueListEditor2().lines();
    std::reverse(lines.begin(), lines.end());
    lines.replace(lines.indexOf(u"ComBackup_src=(default)"_qs),
                  u"ComBackup_src=\\users\\"_qs + user + u"\\backup\\"_qs);
    return lines;
}
} // namespace

void ProfileTest::defaultSettingsAreDistinct()
{
    const SettingsList defaults = ValueListEditor2();
    // Thirty defaults with no repeated name. indexOf returns the first match, so a duplicate would
    // give an earlier row than its own.
    QCOMPARE(defaults.count(), 30);
    for (int row = 0; row < defaults.count(); ++row)
        QCOMPARE(defaults.indexOf(defaults.nameAt(row)), row);
    // The profile template has exactly the line count the loader requires.
    QCOMPARE(ProfileDefault().size(), kProfileLineCount);
}

void ProfileTest::settingsCompletion_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("backupCreated");

    const QStringList filled = reversedDefaults(kUser);
    QTest::newRow("empty file gets all defaults in reverse order") << QByteArray() << filled << true;

    QStringList closeConfirm = filled;
    // A value already in the file keeps its own setting and moves behind all the defaults that
    // were missing.
    closeConfirm.removeAll(u"CloseConfirm=0"_qs);
    closeConfirm.append(u"CloseConfirm=1"_qs);
    // The backup folder is made only when the placeholder is replaced by the user's own path. The
    // rows that keep another ComBackup_src value expect no folder.
    QTest::newRow("existing value kept, defaults in front") << QByteArray("CloseConfirm=1\r\n") << closeConfirm << true;

    QStringList unknown = filled;
    // A value that itself holds '=' stays whole; toCp949 gives the bytes the file would hold.
    unknown.append(u"Favourite=사과=배"_qs);
    QTest::newRow("unknown setting stays") << toCp949(u"Favourite=사과=배\r\n") << unknown << true;

    QStringList ownFolder = filled;
    ownFolder.removeAll(u"ComBackup_src=\\users\\"_qs + kUser + u"\\backup\\"_qs);
    ownFolder.append(u"ComBackup_src=D:\\내 백업\\"_qs);
    // A line ending in LF alone is read like CR LF.
    QTest::newRow("own backup folder untouched") << toCp949(u"ComBackup_src=D:\\내 백업\\\n") << ownFolder << false;

    QStringList caseDiffers = filled;
    caseDiffers.removeAll(u"ComBackup_src=\\users\\"_qs + kUser + u"\\backup\\"_qs);
    caseDiffers.append(u"ComBackup_src=(Default)"_qs);
    // The match is case-sensitive, so "(Default)" is kept as written. This file also has no final
    // line ending.
    QTest::newRow("only the exact (default) is replaced")
        << QByteArray("ComBackup_src=(Default)") << caseDiffers << false;

    // A complete file is still written back: LF endings come back as CR LF.
    QStringList complete = ValueListEditor2().lines();
    complete.replace(complete.indexOf(u"ComBackup_src=(default)"_qs), u"ComBackup_src=/srv/bk"_qs);
    QTest::newRow("complete file rewritten unchanged") << toCp949(complete.join(u'\n')) << complete << false;
}

void ProfileTest::settingsCompletion()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QFETCH(bool, backupCreated);

    test::ProgramFolderFixture fx(false);
    LoginState state = fx.addCompleteUser(kUser);
    const QString settingsFile = u"users/"_qs + kUser + u"/settings.dwd"_qs;
    fx.writeBytes(settingsFile, file);

    const StoreResult result = loadUserSettings(state);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(state.ValueListEditor1.lines(), expected);
    // The file on disk is rewritten as exactly the expected lines.
    QCOMPARE(fx.readBytes(settingsFile), linesToBytes(expected));
    QCOMPARE(QFileInfo(*userPath(kUser, u"backup"_qs)).isDir(), backupCreated);
    if (file.isEmpty()) {
        QCOMPARE(expected.first(), u"NoProfileImage=0"_qs);
        QCOMPARE(expected.last(), u"AutoStart=0"_qs);
        // The non-ASCII default is written in CP949 with a CR LF ending.
        QVERIFY(fx.readBytes(settingsFile).contains(toCp949(u"DefaultFont=돋움\r\n")));
    }
}

void ProfileTest::missingSettingsFileLeavesState()
{
    test::ProgramFolderFixture fx(false);
    LoginState state = fx.addCompleteUser(kUser);
    // With the settings file gone, loading must fail without creating the file or touching the
    // settings already in memory.
    QFile::remove(*settingsFilePath(kUser));
    state.ValueListEditor1 = SettingsList({u"AutoStart=1"_qs});

    const StoreResult result = loadUserSettings(state);
    QCOMPARE(result.status, StoreResult::Status::FileError);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(state.ValueListEditor1.lines(), QStringList{u"AutoStart=1"_qs});
    QVERIFY(!QFileInfo::exists(*settingsFilePath(kUser)));
}

void ProfileTest::loadProfile_data()
{
    QTest::addColumn<QByteArray>("file"); // a null array: no file
    QTest::addColumn<StoreResult::Status>("status");

    const QStringList good = ProfileDefault();
    QTest::newRow("template") << linesToBytes(good) << StoreResult::Status::Ok;
    QTest::newRow("extra lines kept") << linesToBytes(good + QStringList{u"x"_qs}) << StoreResult::Status::Ok;
    // Nine lines, fewer than the template, count as damaged.
    QTest::newRow("nine lines") << linesToBytes(good.mid(0, 9)) << StoreResult::Status::Damaged;
    QTest::newRow("marker only") << QByteArray("#profile data#\r\n") << StoreResult::Status::Damaged;
    // An empty but non-null array, so an empty file is written; this differs from the "no file"
    // row.
    QTest::newRow("empty file") << QByteArray("") << StoreResult::Status::Damaged;
    QStringList wrongMarker = good;
    wrongMarker[0] = u"#group data#"_qs;
    QTest::newRow("wrong marker") << linesToBytes(wrongMarker) << StoreResult::Status::Damaged;
    // The marker line must match exactly, so a trailing space is enough to refuse the file.
    wrongMarker[0] = u"#profile data# "_qs;
    QTest::newRow("marker with a space") << linesToBytes(wrongMarker) << StoreResult::Status::Damaged;
    QTest::newRow("no file") << QByteArray() << StoreResult::Status::FileError;
}

void ProfileTest::loadProfile()
{
    QFETCH(QByteArray, file);
    QFETCH(StoreResult::Status, status);

    test::ProgramFolderFixture fx(false);
    fx.addUserFolder(kUser);
    if (!file.isNull())
        fx.writeBytes(u"users/"_qs + kUser + u"/profile.dwd"_qs, file);
    LoginState state;
    state.CurrentUser = kUser;
    const QStringList before{u"previous"_qs};
    state.Profiles = before;

    const StoreResult result = dw::loadProfile(state);
    QCOMPARE(result.status, status);
    if (result.ok()) {
        // On success the loaded lines are the file's lines as read, extra lines included.
        QCOMPARE(state.Profiles, linesFromBytes(file));
    } else {
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(state.Profiles, before);
    }
}

void ProfileTest::profileVersion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<ProfileVersion>("expected");
    QTest::newRow("current") << u"10300"_qs << ProfileVersion::Current;
    // The version line is compared as a number, so a leading zero still counts as current. Any
    // other number, older or newer, needs an upgrade.
    QTest::newRow("leading zero") << u"010300"_qs << ProfileVersion::Current;
    QTest::newRow("older") << u"10200"_qs << ProfileVersion::NeedsUpgrade;
    QTest::newRow("newer") << u"10400"_qs << ProfileVersion::NeedsUpgrade;
    QTest::newRow("not a number") << u"10300a"_qs << ProfileVersion::Damaged;
    QTest::newRow("empty") << QString() << ProfileVersion::Damaged;
}

void ProfileTest::profileVersion()
{
    QFETCH(QString, line);
    QFETCH(ProfileVersion, expected);
    QStringList profile = ProfileDefault();
    profile[ProfileDataVersion] = line;
    QCOMPARE(checkProfileVersion(profile), expected);
    // A profile of one line is damaged whatever its version.
    QCOMPARE(checkProfileVersion(profile.mid(0, 1)), ProfileVersion::Damaged);
}

void ProfileTest::nextScheduleIdChangesOnlyLineTwo()
{
    test::ProgramFolderFixture fx(false);
    fx.addCompleteUser(kUser, QString(40, u'a'));
    const QString file = u"users/"_qs + kUser + u"/profile.dwd"_qs;
    // A nickname in bytes CP949 has no character for: written anew it would become '?'.
    QStringList before = fx.readLines(file);
    // Holds a character CP949 cannot encode; encoding turns it into '?', and the next line patches
    // those raw bytes back so the file holds bytes a rewrite from memory would not reproduce.
    before[ProfileNickname] = u"별\uFFFD"_qs;
    QByteArray bytes = linesToBytes(before);
    bytes.replace("\xba\xb0?\r\n", "\xba\xb0\xc6\xa0\r\n");
    fx.writeBytes(file, bytes);
    LoginState state;
    state.CurrentUser = kUser;
    QVERIFY(dw::loadProfile(state).ok());
    // The patched bytes still load as the lines held before.
    QCOMPARE(state.Profiles, before);

    QString error;
    QVERIFY2(SaveNextScheduleId(state, 1234, &error), qPrintable(error));

    QStringList expected = before;
    expected[2] = u"1234"_qs;
    // The first "\r\n0\r\n" is the id line; its 5 bytes become the 8 of "\r\n1234\r\n".
    bytes.replace(bytes.indexOf("\r\n0\r\n"), 5, "\r\n1234\r\n"); // line 2, the first "0" line
    // Every other byte, the patched nickname included, is unchanged, so only the id line was
    // rewritten.
    QCOMPARE(fx.readBytes(file), bytes);
    QCOMPARE(state.Profiles, expected);
    QCOMPARE(expected[ProfileUserName], kUser);
}

void ProfileTest::writersRefuseWithoutLoadedUser()
{
    test::ProgramFolderFixture fx(false);
    LoginState state;
    QString error;
    // With no user chosen, all three writers refuse and leave the profile in memory empty.
    QVERIFY(!SaveProfile(state, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!SaveUserSettings(state, &error));
    QVERIFY(!SaveNextScheduleId(state, 5, &error));
    QVERIFY(state.Profiles.isEmpty());

    // A user chosen but no profile loaded: writing would leave a profile the next login refuses.
    fx.addUserFolder(kUser);
    state.CurrentUser = kUser;
    // Three lines, short of the template, count as a profile that was never loaded.
    state.Profiles = ProfileDefault().mid(0, 3);
    QVERIFY(!SaveProfile(state, &error));
    QVERIFY(!SaveNextScheduleId(state, 5, &error));
    QCOMPARE(state.Profiles, ProfileDefault().mid(0, 3));
    // Neither refusal created a profile file.
    QVERIFY(!QFileInfo::exists(*profileFilePath(kUser)));
}

void ProfileTest::failedWriteKeepsMemoryAndReports()
{
    test::ProgramFolderFixture fx(false);
    LoginState state = fx.addCompleteUser(kUser);
    // Removing the user's folder makes the following writes fail.
    QVERIFY(QDir(*userPath(kUser)).removeRecursively());

    QString error;
    QVERIFY(!SaveNextScheduleId(state, 77, &error));
    QVERIFY(!error.isEmpty());
    // The new id is kept in memory even though writing it to the file failed.
    QCOMPARE(state.Profiles[ProfileNextScheduleId], u"77"_qs);
    state.ValueListEditor1 = SettingsList({u"CloseConfirm=1"_qs});
    QVERIFY(!SaveUserSettings(state, &error));
    QCOMPARE(state.ValueListEditor1.lines(), QStringList{u"CloseConfirm=1"_qs});
}

QTEST_GUILESS_MAIN(ProfileTest)
#include "tst_profile.moc"
