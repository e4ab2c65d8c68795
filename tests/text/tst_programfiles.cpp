/*
 * Qt Test cases for the program folder helpers: finding the folder from DAYWEAVE_HOME, reading,
 * creating and appending to the user list file, loading and saving settings.vtd, checking user
 * names, and building the desktop autostart entry and its Exec value. Each case works in its own
 * ProgramFolderFixture or QTemporaryDir and sets the environment variables it needs, unsetting
 * them at the end of the case so later cases see the defaults. The data-driven cases pair a _data
 * function of named rows with a function that fetches each row and compares one result.
 */
#include "fixture.h"
#include "store/programfiles.h"
#include "text/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dw;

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
    void programSettings();
    void userNames_data();
    void userNames();
    void autostartEntry();
    void autostartExec_data();
    void autostartExec();
    void autostartEntryKeepsTheProgramFolder();
};

void ProgramFilesTest::programFolderFromEnvironment()
{
    // With DAYWEAVE_HOME set, programFolder adds a trailing slash, and programPath turns backslash
    // separators into slashes under it.
    qputenv("DAYWEAVE_HOME", "/tmp/dw-home");
    QCOMPARE(programFolder(), u"/tmp/dw-home/"_qs);
    QCOMPARE(programPath(u"\\users\\kim\\backup\\"_qs), u"/tmp/dw-home/users/kim/backup/"_qs);
    QCOMPARE(userPath(u"kim"_qs, u"profile.dwd"_qs), u"/tmp/dw-home/users/kim/profile.dwd"_qs);
    qunsetenv("DAYWEAVE_HOME");
    // Without the variable the folder falls back to the executable's directory, again with a
    // trailing slash.
    QCOMPARE(programFolder(), QCoreApplication::applicationDirPath() + u'/');
}

void ProgramFilesTest::userList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty list") << QByteArray("0\r\n") << QStringList() << true;
    // The count line caps how many names are taken: with a count of 2 and three names, park is
    // left out and the read is still ok.
    QTest::newRow("count limits names")
        << QByteArray("2\r\nkim\r\nlee\r\npark\r\n") << QStringList{u"kim"_qs, u"lee"_qs} << true;
    QTest::newRow("korean name") << QByteArray("1\r\n\x8c\x63\r\n") << QStringList{u"똠"_qs} << true;
    QTest::newRow("count not a number") << QByteArray("x\r\nkim\r\n") << QStringList() << false;
    // Fewer names than the count keeps the names present but reports the read as not ok.
    QTest::newRow("too few names, first ones kept")
        << QByteArray("3\r\nkim\r\n") << QStringList{u"kim"_qs} << false;
    QTest::newRow("empty file") << QByteArray() << QStringList() << false;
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
    // Bytes are compared, so even a list that failed to read must be left exactly as it was.
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), file); // reading never rewrites
}

void ProgramFilesTest::missingUserListIsCreated()
{
    test::ProgramFolderFixture fx(false);
    const UserListRead read = loadUserList();
    QVERIFY(read.ok());
    QVERIFY(read.names.isEmpty());
    // A missing list is created as an empty list, count 0 with CRLF, and the read counts as ok.
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), QByteArray("0\r\n"));
}

void ProgramFilesTest::unreadableUserListIsNotReplaced()
{
    test::ProgramFolderFixture fx(false);
    // Exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(fx.path(u"users/userlist.vtd"_qs)));
    // A directory at the list's path exists but cannot be opened as a file: the read fails and the
    // directory is not replaced by a new list.
    const UserListRead read = loadUserList();
    QVERIFY(!read.ok());
    QVERIFY(QFileInfo(fx.path(u"users/userlist.vtd"_qs)).isDir());
}

void ProgramFilesTest::appendUser()
{
    test::ProgramFolderFixture fx(false);
    // Count 1 with a trailing extra line: the append rewrites the file from the counted names
    // only, so stale is dropped and the count becomes 2.
    fx.writeBytes(u"users/userlist.vtd"_qs, "1\r\nkim\r\nstale\r\n");
    QVERIFY(appendUserToList(u"뷁"_qs));
    QCOMPARE(fx.readLines(u"users/userlist.vtd"_qs), (QStringList{u"2"_qs, u"kim"_qs, u"뷁"_qs}));
    // A count that is not a number makes the append fail, and the file stays byte for byte as
    // written.
    fx.writeBytes(u"users/userlist.vtd"_qs, "broken\r\n");
    QVERIFY(!appendUserToList(u"lee"_qs));
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), QByteArray("broken\r\n"));
}

void ProgramFilesTest::programSettings()
{
    test::ProgramFolderFixture fx(false);
    SettingsList settings;
    QVERIFY(loadProgramSettings(settings));
    // With no settings file, loading writes the three default keys with CRLF endings, and
    // AutoLogin_user reads back empty.
    QCOMPARE(fx.readBytes(u"settings.vtd"_qs), QByteArray("AutoStart=0\r\nAutoLogin=0\r\nAutoLogin_user=\r\n"));
    QCOMPARE(settings.value(u"AutoLogin_user"), QString());

    // Only names already present get values; nothing is added.
    fx.writeLines(u"settings.vtd"_qs, {u"AutoLogin=0"_qs});
    QVERIFY(loadProgramSettings(settings));
    // AutoStart is absent from the file, so setting it changes nothing that is saved; only
    // AutoLogin comes back, now 1.
    settings.setValue(u"AutoLogin", u"1"_qs);
    settings.setValue(u"AutoStart", u"1"_qs);
    QVERIFY(saveProgramSettings(settings));
    QCOMPARE(fx.readLines(u"settings.vtd"_qs), QStringList{u"AutoLogin=1"_qs});
}

void ProgramFilesTest::userNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("korean") << u"김철수"_qs << true;
    QTest::newRow("extended syllable") << u"똠뷁"_qs << true;
    // Rejected names cover empty names, dot names, path separators, control characters and a
    // character outside CP949; as userPath shows, a user's name becomes a folder under users.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << u"."_qs << false;
    QTest::newRow("dotdot") << u".."_qs << false;
    QTest::newRow("slash") << u"a/b"_qs << false;
    QTest::newRow("backslash") << u"..\\x"_qs << false;
    QTest::newRow("control") << u"a\tb"_qs << false;
    QTest::newRow("not in cp949") << u"😀"_qs << false;
}

void ProgramFilesTest::userNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(isValidUserName(name), valid);
}

void ProgramFilesTest::autostartEntry()
{
    QTemporaryDir config;
    // Pointing XDG_CONFIG_HOME at a temporary folder puts the entry written by setAutostartEntry
    // under that folder, which QTemporaryDir removes.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QVERIFY(setAutostartEntry(true, u"/opt/my dw/plandesk"_qs));
    QFile entry(autostartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // A program path with a blank is written quoted in the Exec line.
    QVERIFY(entry.readAll().contains("Exec=\"/opt/my dw/plandesk\""));
    entry.close();
    QVERIFY(setAutostartEntry(false, QString()));
    QVERIFY(!QFile::exists(autostartEntryPath()));
    // Turning autostart off when no entry exists still succeeds.
    QVERIFY(setAutostartEntry(false, QString())); // nothing to remove is fine
    qunsetenv("XDG_CONFIG_HOME");
}

void ProgramFilesTest::autostartExec_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("exec");
    // Each row gives a program path, a DAYWEAVE_HOME value (empty for none) and the expected Exec
    // value; an empty expected value means no usable Exec line can be built.
    QTest::newRow("plain") << u"/opt/dw/plandesk"_qs << QString() << u"\"/opt/dw/plandesk\""_qs;
    QTest::newRow("blank and Korean") << u"/opt/my dw/일정/plandesk"_qs << QString()
                                      << u"\"/opt/my dw/일정/plandesk\""_qs;
    // Quoting escapes " ` $ \ with a backslash, % is doubled, and then every backslash is doubled
    // once more for the string escapes read before the quoting.
    QTest::newRow("reserved characters") << u"/opt/a\"b$c`d\\e/plandesk"_qs << QString()
                                         << u"\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/plandesk\""_qs;
    // Desktops built on GLib look for the first argument before "%%" is read: env comes first.
    QTest::newRow("percent") << u"/opt/50%/plandesk"_qs << QString() << u"env \"/opt/50%%/plandesk\""_qs;
    // A percent sign needs env in front, and env would read an argument holding '=' as a variable,
    // so this path has no value.
    QTest::newRow("percent and '='") << u"/opt/50%=/plandesk"_qs << QString() << QString();
    // A set program folder goes through env as one quoted NAME=value argument placed before the
    // program.
    QTest::newRow("program folder set") << u"/opt/dw/plandesk"_qs << u"/home/kim/my planner"_qs
                                        << u"env \"DAYWEAVE_HOME=/home/kim/my planner\" \"/opt/dw/plandesk\""_qs;
    QTest::newRow("program folder with a dollar") << u"/opt/dw/plandesk"_qs << u"/srv/$HOME"_qs
                                                  << u"env \"DAYWEAVE_HOME=/srv/\\\\$HOME\" \"/opt/dw/plandesk\""_qs;
    QTest::newRow("'=' alone is fine") << u"/opt/a=b/plandesk"_qs << QString() << u"\"/opt/a=b/plandesk\""_qs;
    QTest::newRow("'=' would be read by env as a variable") << u"/opt/a=b/plandesk"_qs << u"/srv/dw"_qs
                                                            << QString();
    // A line break in the program or a tab in the folder cannot stand in an Exec line, so both
    // give no value.
    QTest::newRow("line break in the program") << u"/opt/a\nb/plandesk"_qs << QString() << QString();
    QTest::newRow("tab in the folder") << u"/opt/dw/plandesk"_qs << u"/srv/a\tb"_qs << QString();
}

void ProgramFilesTest::autostartExec()
{
    QFETCH(QString, program);
    QFETCH(QString, home);
    QFETCH(QString, exec);
    QCOMPARE(autostartExecValue(program, home), exec);
}

void ProgramFilesTest::autostartEntryKeepsTheProgramFolder()
{
    // A relative DAYWEAVE_HOME names the folder as seen from where the entry was written.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("DAYWEAVE_HOME", "planner home");
    // The expected entry names the folder resolved against the current directory, not the relative
    // value as given.
    const QString absolute = QDir::current().absoluteFilePath(u"planner home"_qs);
    QVERIFY(setAutostartEntry(true, u"/opt/dw/plandesk"_qs));
    QFile entry(autostartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains(
        (u"\nExec=env \"DAYWEAVE_HOME="_qs + absolute + u"\" \"/opt/dw/plandesk\"\n"_qs).toUtf8()));
    entry.close();

    // An entry that could not start this program is not written; the one before stays.
    QString error;
    // A path that cannot become an Exec line makes setAutostartEntry return false and fill the
    // error text, while the earlier entry is read back below unchanged.
    QVERIFY(!setAutostartEntry(true, u"/opt/a=b/plandesk"_qs, &error));
    QVERIFY(error.startsWith(u"자동 실행 항목을 만들 수 없습니다"_qs));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("\"/opt/dw/plandesk\"\n"));
    qunsetenv("DAYWEAVE_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

// GUI-less main: these cases create no widgets.
QTEST_GUILESS_MAIN(ProgramFilesTest)
#include "tst_programfiles.moc"
