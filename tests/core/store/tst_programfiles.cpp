/*
 * Tests the program-folder layer: finding the program folder from DAYWEAVE_HOME, reading and
 * appending the CP949 user list, program settings, user-name checks, resolving stored folder
 * paths, autostart desktop entries, filling a data folder from installed templates, and owner-only
 * permissions under users/. Most tests build a test::ProgramFolderFixture, put bytes in place
 * under it, call one store function and compare the values or bytes that result. Tests that set
 * DAYWEAVE_HOME or XDG_CONFIG_HOME unset them at their end, and userDataIsOwnerOnly puts the umask
 * back. escapingUserNames drives every path builder, loader and writer with names from a shared
 * table of rows and checks that the tree outside the user's folder stays byte for byte the same.
 */
#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/annclass.h"
#include "core/store/details.h"
#include "core/store/groups.h"
#include "core/store/newuser.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace dw;

// Lets UserNameProblem serve as a QTest data column in userNames_data and be read back with
// QFETCH.
Q_DECLARE_METATYPE(dw::UserNameProblem)

namespace {

// Creates the parent folders first, so a template deep under data/images/ can be written into an
// empty temporary root.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed open marks the running test failed and returns from this helper; the write itself
    // is not checked.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Gives a marker instead of an empty array when the file cannot be opened, so comparing a missing
// file against expected bytes fails visibly instead of matching empty content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An installed tree's templates: files at the top and in sub-folders, a Korean name among them.
const QList<std::pair<QString, QByteArray>> kTemplates = {
    {u"license.rtf"_qs, "{\\rtf1 license}"},
    {u"data/dayweave.ini"_qs, "[General]\nWebSiteBaseUrl=\n"},
    {u"data/userscommon/schedules.dwsd"_qs, "#schedule data#\r\n10300\r\n0\r\n"},
    {u"data/images/background_common/\uD558\uB298.jpg"_qs, QByteArray("\xFF\xD8\xFF\x00jpeg", 8)},
};

// Lays the templates out as share/dayweave/ under root, and returns that folder.
QString writeTemplates(const QTemporaryDir &root)
{
    // The relative path keeps its trailing slash, so the returned folder can be joined to each
    // template name by plain concatenation.
    const QString templates = root.filePath(u"share/dayweave/"_qs);
    for (const auto &[name, bytes] : kTemplates)
        writeFile(templates + name, bytes);
    return templates;
}

} // namespace

class ProgramFilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void programFolderFromEnvironment();
    void userList_data();
    void userList();
    void missingUserListIsCreated();
    void unreadableUserListIsNotReplaced();
    void appendUser();
    void appendUserKeepsOtherNames_data();
    void appendUserKeepsOtherNames();
    void programSettings();
    void userNames_data();
    void userNames();
    void storedFolders_data();
    void storedFolders();
    void escapingUserNames_data();
    void escapingUserNames();
    void autostartEntry();
    void autostartExec_data();
    void autostartExec();
    void autostartEntryKeepsTheProgramFolder();
    void fillMakesAnOwnerOnlyCopy();
    void fillKeepsWhatIsThere();
    void fillReportsAFolderItCannotMake();
    void userDataIsOwnerOnly();
};

namespace {

// Every entry in users/ (users/ itself too) whose permissions are not owner-only: 0700 for a
// folder, 0600 for a file; links are not looked through.
QStringList notOwnerOnly(const QString &users)
{
    // One entry per offending path, as the path, a space and its permission bits in octal, e.g.
    // "…/users/lee 755".
    QStringList found;
    const auto check = [&found](const QString &path) {
        struct stat st;
        // lstat does not follow links, so a link is skipped rather than judged by its target's
        // mode; a path that cannot be examined is skipped too.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return;
        const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
        // Masking with 07777 keeps the setuid, setgid and sticky bits, so any of them set also
        // counts as not owner-only.
        if ((st.st_mode & 07777) != wanted)
            found.append(path + u' ' + QString::number(st.st_mode & 07777, 8));
    };
    // users/ itself is checked here because the iterator only yields what lies below it.
    check(users);
    // Hidden and System are included so dot-files and links are not left out of the walk.
    QDirIterator it(users, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return found;
}

} // namespace

// In a program folder other accounts can read (a shared one, or one in a home folder open to others),
// no account but the user's reads a user's schedules, details or memo: users/ and everything in it is
// owner-only when the program makes it, and a user's files left readable by older versions are made
// so at login. What links in the user's folder lead to is not changed.
void ProgramFilesTest::userDataIsOwnerOnly()
{
    // With umask 022, anything created without an explicit mode would come out 0644 or 0755, so
    // owner-only results show the program sets the modes itself.
    const mode_t umaskBefore = ::umask(022);
    test::ProgramFolderFixture fx;
    const QString users = fx.path(u"users"_qs);
    // rmdir removes only an empty folder, so this also confirms the fixture left users/ empty.
    QVERIFY(QDir().rmdir(users)); // the program makes it, as at a first start
    NewUserBuilder builder({u"lee"_qs, u"별명"_qs, u"좌우명"_qs, u"암호"_qs, QString(), QString()});
    QString error;
    // Runs every step of the builder in order, as the new-user wizard would, and stops at the
    // first step that fails with its error text.
    for (int step = 0; step < NewUserBuilder::kStepCount; ++step)
        QVERIFY2(builder.runStep(step, &error), qPrintable(error));
    QVERIFY(QFileInfo::exists(fx.path(u"users/lee/profile.dwd"_qs)));
    QVERIFY(QFileInfo::exists(fx.path(u"users/userlist.vtd"_qs)));
    QCOMPARE(notOwnerOnly(users), QStringList());

    // As an older version left them: folders 0755, files 0644; and a link to a file of others.
    const QString outside = fx.outsidePath(u"shared.txt"_qs);
    // The outside file is made readable by others, so the later check can show that mending did
    // not reach through the link to it.
    QVERIFY(writeFileAtomic(outside, "someone else's"));
    QVERIFY(QFile::setPermissions(outside, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther));
    QVERIFY(QFile::link(outside, fx.path(u"users/lee/shared.txt"_qs)));
    fx.writeBytes(u"users/lee/memo.dwd"_qs, "{\\rtf1 memo}");
    QDirIterator it(users, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList all{users};
    while (it.hasNext())
        all.append(it.next());
    // Links are skipped because chmod follows them and would change the outside file instead.
    for (const QString &path : all) {
        if (!QFileInfo(path).isSymLink())
            QVERIFY(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644) == 0);
    }
    // Confirms the setup really left something to mend before the save and login are tried.
    QVERIFY(!notOwnerOnly(users).isEmpty());

    // A save makes its file owner-only again by itself; the login mends the rest.
    QVERIFY(writeFileAtomic(fx.path(u"users/lee/memo.dwd"_qs), "{\\rtf1 new}"));
    // Joining the report lets one contains check cover every reported path: the saved memo must
    // not be among them, even though other files still are.
    QVERIFY(!notOwnerOnly(users).join(u'\n').contains(u"memo.dwd"_qs));
    mendUserDataPermissions(u"lee"_qs);
    QCOMPARE(notOwnerOnly(users), QStringList());
    // The link target keeps its ReadOther bit: mending changed only the entries inside users/, not
    // what a link points to.
    QCOMPARE(QFileInfo(outside).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
    ::umask(umaskBefore);
}

void ProgramFilesTest::programFolderFromEnvironment()
{
    // With DAYWEAVE_HOME set, the program folder is that value with a trailing slash added.
    qputenv("DAYWEAVE_HOME", "/tmp/dw-home");
    QCOMPARE(programFolder(), u"/tmp/dw-home/"_qs);
    // Backslash separators are turned into slashes and the leading one does not produce a double
    // slash after the folder.
    QCOMPARE(programPath(u"\\users\\kim\\backup\\"_qs), u"/tmp/dw-home/users/kim/backup/"_qs);
    QCOMPARE(userPath(u"kim"_qs, u"profile.dwd"_qs), u"/tmp/dw-home/users/kim/profile.dwd"_qs);
    qunsetenv("DAYWEAVE_HOME");
    // Without the variable the folder falls back to the executable's own folder, again with a
    // trailing slash.
    QCOMPARE(programFolder(), QCoreApplication::applicationDirPath() + u'/');
}

void ProgramFilesTest::userList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ok");
    // The count line comes first; "0" with no names is a complete, sound list.
    QTest::newRow("empty list") << QByteArray("0\r\n") << QStringList() << true;
    // Names past the counted ones ("park") are not read.
    QTest::newRow("count limits names") << QByteArray("2\r\nkim\r\nlee\r\npark\r\n")
                                        << QStringList{u"kim"_qs, u"lee"_qs} << true;
    // The name bytes are CP949 and are decoded on load.
    QTest::newRow("korean name") << QByteArray("1\r\n\x8c\x63\r\n") << QStringList{u"똠"_qs} << true;
    QTest::newRow("count not a number") << QByteArray("x\r\nkim\r\n") << QStringList() << false;
    // A count larger than the lines present keeps the names that are there but reports the list as
    // not ok.
    QTest::newRow("too few names, first ones kept") << QByteArray("3\r\nkim\r\n") << QStringList{u"kim"_qs} << false;
    QTest::newRow("empty file") << QByteArray() << QStringList() << false;
    // Names that cannot serve as a folder name are still listed, so their positions stay right;
    // they are only flagged as damaged.
    QTest::newRow("names that are no folder names stay listed")
        << QByteArray("3\r\n../../outside/victim\r\nkim\r\n...\r\n")
        << QStringList{u"../../outside/victim"_qs, u"kim"_qs, u"..."_qs} << true;
}

void ProgramFilesTest::userList()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(bool, ok);
    test::ProgramFolderFixture fx(false);
    fx.writeBytes(u"users/userlist.vtd"_qs, file);
    const UserListRead read = loadUserList();
    QCOMPARE(read.names, names);
    QCOMPARE(read.ok(), ok);
    // There is one damaged flag per listed name, and a name is flagged exactly when
    // isValidUserName rejects it.
    QCOMPARE(read.damaged.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(read.isDamaged(i), !isValidUserName(names.at(i)));
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), file); // reading never rewrites
}

void ProgramFilesTest::missingUserListIsCreated()
{
    test::ProgramFolderFixture fx(false);
    const UserListRead read = loadUserList();
    QVERIFY(read.ok());
    QVERIFY(read.names.isEmpty());
    // A missing list is created with a zero count and CRLF line end, and reads as an empty, ok
    // list.
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), QByteArray("0\r\n"));
}

void ProgramFilesTest::unreadableUserListIsNotReplaced()
{
    test::ProgramFolderFixture fx(false);
    // Exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(fx.path(u"users/userlist.vtd"_qs)));
    const UserListRead read = loadUserList();
    QVERIFY(!read.ok());
    // The loader neither removes nor overwrites what stands at that path when it cannot read it.
    QVERIFY(QFileInfo(fx.path(u"users/userlist.vtd"_qs)).isDir());
}

void ProgramFilesTest::appendUser()
{
    test::ProgramFolderFixture fx(false);
    // The "stale" line lies past the count of one, so it is not a listed name.
    fx.writeBytes(u"users/userlist.vtd"_qs, "1\r\nkim\r\nstale\r\n");
    QVERIFY(appendUserToList(u"뷁"_qs));
    // The count goes to 2 and the new name takes the place after the last counted one; the stale
    // line does not survive the rewrite.
    QCOMPARE(fx.readLines(u"users/userlist.vtd"_qs), (QStringList{u"2"_qs, u"kim"_qs, u"뷁"_qs}));
    fx.writeBytes(u"users/userlist.vtd"_qs, "broken\r\n");
    // A list whose count cannot be read is not rewritten: the append fails and the file keeps its
    // bytes.
    QVERIFY(!appendUserToList(u"lee"_qs));
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), QByteArray("broken\r\n"));
}

void ProgramFilesTest::programSettings()
{
    test::ProgramFolderFixture fx(false);
    SettingsList settings;
    // A missing settings file is created with the three default lines, in this order, each with
    // CRLF.
    QVERIFY(loadProgramSettings(settings));
    QCOMPARE(fx.readBytes(u"settings.vtd"_qs), QByteArray("AutoStart=0\r\nAutoLogin=0\r\nAutoLogin_user=\r\n"));
    QCOMPARE(settings.value(u"AutoLogin_user"), QString());

    // Only names already present get values; nothing is added.
    fx.writeLines(u"settings.vtd"_qs, {u"AutoLogin=0"_qs});
    QVERIFY(loadProgramSettings(settings));
    settings.setValue(u"AutoLogin", u"1"_qs);
    settings.setValue(u"AutoStart", u"1"_qs);
    QVERIFY(saveProgramSettings(settings));
    // Only AutoLogin is saved; the AutoStart value set above is dropped because the loaded file
    // had no such line.
    QCOMPARE(fx.readLines(u"settings.vtd"_qs), QStringList{u"AutoLogin=1"_qs});
}

void ProgramFilesTest::appendUserKeepsOtherNames_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Bytes CP949 has no character for decode to U+FFFD; written back anew they would become '?' and
    // that user could no longer be found.
    QTest::newRow("names CP949 cannot re-encode")
        << QByteArray("3\r\nkim\r\nname\xfe\r\n\xc6\xa0\xb1\xe8\r\n")
        << QByteArray("4\r\nkim\r\nname\xfe\r\n\xc6\xa0\xb1\xe8\r\n\x94\xee\r\n");
    // Two names that decode to the same text must both keep their own bytes, or the two users
    // could not be told apart on disk.
    QTest::newRow("two names decoding alike")
        << QByteArray("2\r\nx\xfe\r\nx\xc6\xa0\r\n") << QByteArray("3\r\nx\xfe\r\nx\xc6\xa0\r\n\x94\xee\r\n");
    // LF line ends in the old list are rewritten as CRLF, while the name bytes themselves are
    // copied unchanged.
    QTest::newRow("other line ends") << QByteArray("1\nname\xfe\n") << QByteArray("2\r\nname\xfe\r\n\x94\xee\r\n");
}

void ProgramFilesTest::appendUserKeepsOtherNames()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    test::ProgramFolderFixture fx(false);
    fx.writeBytes(u"users/userlist.vtd"_qs, before);
    QVERIFY(appendUserToList(u"뷁"_qs));
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), after);
}

void ProgramFilesTest::userNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<UserNameProblem>("problem");
    QTest::addColumn<QString>("character");
    // Empty text stands for "no offending character" in the character column.
    const QString none;
    QTest::newRow("korean") << u"김철수"_qs << UserNameProblem::None << none;
    QTest::newRow("extended syllable") << u"똠뷁"_qs << UserNameProblem::None << none;
    QTest::newRow("dots inside") << u"a.b..c..."_qs << UserNameProblem::None << none;
    // Users listed before names were trimmed keep their folders.
    QTest::newRow("blank after the name") << u"김하늘 "_qs << UserNameProblem::None << none;
    QTest::newRow("empty") << QString() << UserNameProblem::Blank << none;
    // U+3000 (the ideographic space) counts as a blank just like space and tab.
    QTest::newRow("blanks only") << u" \t\u3000 "_qs << UserNameProblem::Blank << none;
    // For character problems the check reports the exact character that caused it, here the
    // separator.
    QTest::newRow("slash") << u"a/b"_qs << UserNameProblem::Separator << u"/"_qs;
    QTest::newRow("backslash") << u"..\\x"_qs << UserNameProblem::Separator << u"\\"_qs;
    QTest::newRow("control") << u"a\tb"_qs << UserNameProblem::ControlCharacter << u"\t"_qs;
    // An emoji outside CP949 is reported with its whole surrogate pair as the character.
    QTest::newRow("not in cp949") << u"a😀"_qs << UserNameProblem::NotCp949 << u"😀"_qs;
    QTest::newRow("dot") << u"."_qs << UserNameProblem::LeadingDot << none;
    QTest::newRow("dotdot") << u".."_qs << UserNameProblem::LeadingDot << none;
    QTest::newRow("three dots") << u"..."_qs << UserNameProblem::LeadingDot << none;
    // Any name starting with a dot is refused, which covers "." and ".." as well as hidden staging
    // folders.
    QTest::newRow("the wizard's staging folder") << u".new-Ab12Cd"_qs << UserNameProblem::LeadingDot << none;
    // The user list's own file name is reserved, regardless of letter case and also with a
    // temporary suffix after it.
    QTest::newRow("the user list") << u"userlist.vtd"_qs << UserNameProblem::Reserved << none;
    QTest::newRow("the user list, other case") << u"UserList.VTD"_qs << UserNameProblem::Reserved << none;
    QTest::newRow("the user list's temporary file") << u"userlist.vtd.Xy12Ab"_qs << UserNameProblem::Reserved << none;
    // 255 bytes in the file system's encoding: 85 Hangul syllables of three bytes each.
    QTest::newRow("as long as a folder name") << QString(85, QChar(0xAC00)) << UserNameProblem::None << none;
    // 86 syllables of three bytes each are 258 bytes, past the 255-byte limit.
    QTest::newRow("longer than a folder name") << QString(86, QChar(0xAC00)) << UserNameProblem::TooLong << none;
    // ASCII letters take one byte each, so 255 fits and 256 does not.
    QTest::newRow("255 letters") << QString(255, u'a') << UserNameProblem::None << none;
    QTest::newRow("256 letters") << QString(256, u'a') << UserNameProblem::TooLong << none;
}

void ProgramFilesTest::userNames()
{
    QFETCH(QString, name);
    QFETCH(UserNameProblem, problem);
    QFETCH(QString, character);
    const UserNameCheck check = checkUserName(name);
    QCOMPARE(check.problem, problem);
    QCOMPARE(check.character, character);
    // isValidUserName and userPath agree with checkUserName: userPath gives no value for any name
    // with a problem.
    QCOMPARE(isValidUserName(name), problem == UserNameProblem::None);
    QCOMPARE(userPath(name, u"profile.dwd"_qs).has_value(), problem == UserNameProblem::None);
}

void ProgramFilesTest::storedFolders_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("relative");
    // Two rows show the refusal case: a dot-dot that leaves the program folder, and relative or
    // empty input where a full path is expected.
    QTest::addColumn<QString>("folder"); // below the program folder when relative; "-" refused
    QTest::newRow("default backup folder") << u"\\users\\kim\\backup\\"_qs << true << u"users/kim/backup/"_qs;
    QTest::newRow("forward slashes, no ends") << u"users/kim/backup"_qs << true << u"users/kim/backup/"_qs;
    // ".." is resolved against the segments before it, so users\..\backup stays inside and becomes
    // backup/.
    QTest::newRow("dot-dot that stays inside") << u"\\users\\..\\backup\\"_qs << true << u"backup/"_qs;
    // An empty relative value names the program folder itself.
    QTest::newRow("the program folder itself") << QString() << true << QString();
    QTest::newRow("out through dot-dot") << u"\\users\\..\\..\\outside\\"_qs << true << u"-"_qs;
    QTest::newRow("out with forward slashes") << u"../outside"_qs << true << u"-"_qs;
    // Going up and into a sibling is refused even when the sibling's name starts with the same
    // letters as the program folder's name.
    QTest::newRow("into a sibling that shares the prefix") << u"..\\home-x"_qs << true << u"-"_qs;
    QTest::newRow("own full path") << u"/srv/백업/"_qs << false << u"/srv/백업/"_qs;
    // A full path is cleaned of ".." segments and given a trailing slash.
    QTest::newRow("own full path, cleaned") << u"/srv/a/../b"_qs << false << u"/srv/b/"_qs;
    // A stored full path must be absolute; a bare name is refused rather than taken relative to
    // anything.
    QTest::newRow("own path that is not full") << u"backup"_qs << false << u"-"_qs;
    // A drive-letter path is not absolute on this system, so it is refused.
    QTest::newRow("drive path of another system") << u"D:\\내 백업\\"_qs << false << u"-"_qs;
    QTest::newRow("own path empty") << QString() << false << u"-"_qs;
}

void ProgramFilesTest::storedFolders()
{
    QFETCH(QString, stored);
    QFETCH(bool, relative);
    QFETCH(QString, folder);
    test::ProgramFolderFixture fx(false);
    // The second argument tells whether the stored value is below the program folder or a full
    // path of its own.
    const auto resolved = resolveStoredFolder(stored, relative);
    if (folder == u"-")
        QCOMPARE(resolved, std::nullopt);
    else
        QCOMPARE(resolved.value_or(u"(refused)"_qs), relative ? fx.root() + folder : folder);
}

void ProgramFilesTest::escapingUserNames_data()
{
    // The rows, a name and the outside path it would reach, come from a helper shared with other
    // tests.
    test::addEscapingUserNameRows();
}

// Each name as it could stand in a damaged user list: every call that builds a path from it refuses,
// and nothing outside the user's own folder is read or written, whatever lies there.
void ProgramFilesTest::escapingUserNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reaches);
    test::ProgramFolderFixture fx;
    // Real-looking user files are placed where the name leads, so a loader that followed the name
    // would find data and could change it.
    test::writeUserFilesAt(fx.outsidePath(reaches));
    // The snapshot of everything outside the program folder is compared at the end to show nothing
    // there was read into place or written.
    const auto before = test::treeSnapshot(fx.outsidePath(QString()));
    QStringList reported;
    // The handler captures reported by reference; it is reset before the test returns so no later
    // report reaches the dead list.
    SchClass::setErrorHandler([&reported](const QString &text) { reported << text; });

    QVERIFY(!userPath(name));
    QVERIFY(!userPath(name, u"profile.dwd"_qs));
    QVERIFY(!profileFilePath(name));
    QVERIFY(!settingsFilePath(name));
    QVERIFY(!groupIndexPath(name));
    QVERIFY(!groupFilePath(name, 0));
    QVERIFY(!timetableFilePath(name, 0));
    QVERIFY(!detailsFilePath(name, u"1"_qs));

    LoginState state;
    state.CurrentUser = name;
    // The state holds plausible defaults, and untouched keeps a copy to show the loaders leave
    // these fields alone when they refuse.
    state.Profiles = ProfileDefault();
    state.GroupNames = {u"일반"_qs};
    state.GroupTimetableFlags = {u"0"_qs};
    state.DetailGroupLists[0] = {u"일반"_qs};
    const LoginState untouched = state;

    // The login run.
    QCOMPARE(loadProfile(state).status, StoreResult::Status::Damaged);
    QCOMPARE(state.Profiles, untouched.Profiles);
    QVERIFY(!loadUserSettings(state).ok());
    QVERIFY(!loadGroupFiles(state).ok());
    QCOMPARE(state.GroupNames, untouched.GroupNames);
    {
        // A store built for no month (-1, -1) still loads, so this shows the refusal comes from
        // the name alone.
        SchClass store(-1, -1, name, {false, unsetScheduleKey()}, false, state.ScheduleLists, kDataVersion);
        QVERIFY(!store.LoadSchedules());
        QVERIFY(!state.ScheduleLists.loaded);
    }
    AnnClass anniversaries(name, AnnClass::All);
    QVERIFY(!anniversaries.LoadAnniversaries(AnnClass::All));
    QVERIFY(!anniversaries.RefreshFromCommon());

    // The writers, given everything they need but a usable name.
    QString error;
    // SaveProfile fills the error text, and WriteGroupFiles gives exactly the shared invalid-name
    // message.
    QVERIFY(!SaveProfile(state, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!SaveNextScheduleId(state, 99));
    QVERIFY(!SaveUserSettings(state));
    QVERIFY(!WriteGroupFiles(state, &error));
    QCOMPARE(error, invalidUserNameText(name));
    // Marking the lists loaded makes sure SaveSchedules is refused for the name, not because
    // nothing was loaded.
    state.ScheduleLists.loaded = true;
    {
        SchClass store(2024, 5, name, {false, unsetScheduleKey()}, false, state.ScheduleLists, kDataVersion);
        QVERIFY(!store.SaveSchedules());
    }
    SchRepClass repeats(2024, 5, name, {false, unsetScheduleKey()}, false);
    // The repeat store never loads for such a name, so its save has nothing to write.
    QVERIFY(!repeats.isLoaded());
    QVERIFY(!repeats.SaveRepeatSchedules());
    // The details file of id 1 can be neither written nor read through the name.
    QVERIFY(!writeDetailsFile(name, u"1"_qs, "{\\rtf1 x}", {false, {}}));
    QVERIFY(!readDetailsFile(name, u"1"_qs, {false, {}}));
    SchClass::setErrorHandler({});

    // At least one of the refusals went through the shared error handler.
    QVERIFY(!reported.isEmpty());
    QCOMPARE(test::treeSnapshot(fx.outsidePath(QString())), before);
}

void ProgramFilesTest::autostartEntry()
{
    QTemporaryDir config;
    // Pointing XDG_CONFIG_HOME at a temporary folder places the autostart entry there instead of
    // in the account's real configuration.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QVERIFY(setAutostartEntry(true, u"/opt/my dw/plandesk"_qs));
    QFile entry(autostartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // A path with a blank is written in double quotes on the Exec line.
    QVERIFY(entry.readAll().contains("Exec=\"/opt/my dw/plandesk\""));
    entry.close();
    // Turning autostart off removes the entry file.
    QVERIFY(setAutostartEntry(false, QString()));
    QVERIFY(!QFile::exists(autostartEntryPath()));
    QVERIFY(setAutostartEntry(false, QString())); // nothing to remove is fine
    qunsetenv("XDG_CONFIG_HOME");
}

void ProgramFilesTest::autostartExec_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("exec");
    // Even a plain path is quoted.
    QTest::newRow("plain") << u"/opt/dw/plandesk"_qs << QString() << u"\"/opt/dw/plandesk\""_qs;
    QTest::newRow("blank and Korean") << u"/opt/my dw/일정/plandesk"_qs << QString()
                                      << u"\"/opt/my dw/일정/plandesk\""_qs;
    // Quoting escapes " ` $ \ with a backslash, % is doubled, and then every backslash is doubled
    // once more for the string escapes read before the quoting.
    QTest::newRow("reserved characters") << u"/opt/a\"b$c`d\\e/plandesk"_qs << QString()
                                         << u"\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/plandesk\""_qs;
    // Desktops built on GLib look for the first argument before "%%" is read: env comes first.
    QTest::newRow("percent") << u"/opt/50%/plandesk"_qs << QString() << u"env \"/opt/50%%/plandesk\""_qs;
    // Both at once cannot be written: the percent needs env in front, and env would then take the
    // first argument containing '=' as a variable to set, so the result is empty, meaning no
    // usable Exec value.
    QTest::newRow("percent and '='") << u"/opt/50%=/plandesk"_qs << QString() << QString();
    // A set program folder is passed through env as one quoted DAYWEAVE_HOME=... argument before
    // the program.
    QTest::newRow("program folder set") << u"/opt/dw/plandesk"_qs << u"/home/kim/my planner"_qs
                                        << u"env \"DAYWEAVE_HOME=/home/kim/my planner\" \"/opt/dw/plandesk\""_qs;
    // The dollar in the folder gets the same backslash escaping as in the program path, so the
    // desktop does not expand it.
    QTest::newRow("program folder with a dollar") << u"/opt/dw/plandesk"_qs << u"/srv/$HOME"_qs
                                                  << u"env \"DAYWEAVE_HOME=/srv/\\\\$HOME\" \"/opt/dw/plandesk\""_qs;
    // Without env in front, '=' in the program path is harmless and the path is only quoted.
    QTest::newRow("'=' alone is fine") << u"/opt/a=b/plandesk"_qs << QString() << u"\"/opt/a=b/plandesk\""_qs;
    // Here env is needed for the folder, so the program's '=' would be read as another variable:
    // refused with an empty result.
    QTest::newRow("'=' would be read by env as a variable") << u"/opt/a=b/plandesk"_qs << u"/srv/dw"_qs << QString();
    // A line break or tab cannot be carried in the entry, so these are refused.
    QTest::newRow("line break in the program") << u"/opt/a\nb/plandesk"_qs << QString() << QString();
    QTest::newRow("tab in the folder") << u"/opt/dw/plandesk"_qs << u"/srv/a\tb"_qs << QString();
}

void ProgramFilesTest::autostartExec()
{
    QFETCH(QString, program);
    QFETCH(QString, home);
    QFETCH(QString, exec);
    // An empty expected value stands for a refusal.
    QCOMPARE(autostartExecValue(program, home), exec);
}

void ProgramFilesTest::autostartEntryKeepsTheProgramFolder()
{
    // A relative DAYWEAVE_HOME names the folder as seen from where the entry was written.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A relative value, taken from the current working folder.
    qputenv("DAYWEAVE_HOME", "planner home");
    // The entry must hold the folder resolved against the current folder at the time of writing,
    // as the next check expects.
    const QString absolute = QDir::current().absoluteFilePath(u"planner home"_qs);
    QVERIFY(setAutostartEntry(true, u"/opt/dw/plandesk"_qs));
    QFile entry(autostartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The Exec line holds the absolute folder, so the entry still finds it when started from
    // another working folder.
    QVERIFY(entry.readAll().contains(
        (u"\nExec=env \"DAYWEAVE_HOME="_qs + absolute + u"\" \"/opt/dw/plandesk\"\n"_qs).toUtf8()));
    entry.close();

    // An entry that could not start this program is not written; the one before stays.
    QString error;
    // The program path with '=' cannot be written together with DAYWEAVE_HOME, so the call fails
    // and fills error.
    QVERIFY(!setAutostartEntry(true, u"/opt/a=b/plandesk"_qs, &error));
    QVERIFY(error.startsWith(u"자동 실행 항목을 만들 수 없습니다"_qs));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The earlier entry's Exec line is still in the file.
    QVERIFY(entry.readAll().contains("\"/opt/dw/plandesk\"\n"));
    qunsetenv("DAYWEAVE_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

void ProgramFilesTest::fillMakesAnOwnerOnlyCopy()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString templates = writeTemplates(root);
    // The user's data folder itself may not exist yet either.
    const QString folder = root.filePath(u"home/.local/share/dayweave/"_qs);

    QString error;
    // The target folder and its parents are created as needed.
    QVERIFY2(fillProgramFolder(templates, folder, &error), qPrintable(error));
    // Each template, including the Korean-named image with its NUL byte, is copied byte for byte.
    for (const auto &[name, bytes] : kTemplates)
        QCOMPARE(fileBytes(folder + name), bytes);
    // The new folder has no group or other bits at all.
    QCOMPARE(QFileInfo(folder).permissions()
                 & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                    | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    // Nothing but the templates: no temporary file of a save is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"data"_qs, u"license.rtf"_qs}));
}

void ProgramFilesTest::fillKeepsWhatIsThere()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString templates = writeTemplates(root);
    const QString folder = root.filePath(u"dayweave/"_qs);
    // A program folder of an earlier start: the user set an address, and a user exists.
    const QByteArray changedIni = "[General]\nWebSiteBaseUrl=https://127.0.0.1/\n";
    writeFile(folder + u"data/dayweave.ini"_qs, changedIni);
    // A file that is not among the templates must be left alone too.
    writeFile(folder + u"users/userlist.vtd"_qs, "1\r\nkim\r\n");
    // The existing folder is set to 0750 so the later check can see its group bits survive.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup));

    QString error;
    QVERIFY2(fillProgramFolder(templates, folder, &error), qPrintable(error));
    // A template whose target already exists is not copied over it.
    QCOMPARE(fileBytes(folder + u"data/dayweave.ini"_qs), changedIni);
    QCOMPARE(fileBytes(folder + u"users/userlist.vtd"_qs), QByteArray("1\r\nkim\r\n"));
    // Templates missing from the folder are still copied in next to the kept files.
    QCOMPARE(fileBytes(folder + u"license.rtf"_qs), kTemplates[0].second);
    QCOMPARE(fileBytes(folder + kTemplates[3].first), kTemplates[3].second);
    // A folder that was there keeps its permissions: it may be shared on purpose (DAYWEAVE_HOME).
    QVERIFY(QFileInfo(folder).permissions().testFlag(QFileDevice::ReadGroup));
}

void ProgramFilesTest::fillReportsAFolderItCannotMake()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString templates = writeTemplates(root);
    // The data folder's place is taken by a file.
    writeFile(root.filePath(u"share-file"_qs), "x");

    QString error;
    // The parent of the wanted folder is a regular file, so the folder cannot be made.
    QVERIFY(!fillProgramFolder(templates, root.filePath(u"share-file/dayweave/"_qs), &error));
    // The error text names the folder that could not be made.
    QVERIFY2(error.contains(u"share-file/dayweave"_qs), qPrintable(error));
}

// No GUI application is needed; a core application suffices for applicationDirPath.
QTEST_GUILESS_MAIN(ProgramFilesTest)
#include "tst_programfiles.moc"
