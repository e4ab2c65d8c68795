#include "fixture.h"
#include "store/programfiles.h"
#include "text/programfolder.h"

#include <QDir>
#include <QFile>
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
};

void ProgramFilesTest::programFolderFromEnvironment()
{
    qputenv("DAYWEAVE_HOME", "/tmp/dw-home");
    QCOMPARE(programFolder(), u"/tmp/dw-home/"_qs);
    QCOMPARE(programPath(u"\\users\\kim\\backup\\"_qs), u"/tmp/dw-home/users/kim/backup/"_qs);
    QCOMPARE(userPath(u"kim"_qs, u"profile.dwd"_qs), u"/tmp/dw-home/users/kim/profile.dwd"_qs);
    qunsetenv("DAYWEAVE_HOME");
    QCOMPARE(programFolder(), QCoreApplication::applicationDirPath() + u'/');
}

void ProgramFilesTest::userList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty list") << QByteArray("0\r\n") << QStringList() << true;
    QTest::newRow("count limits names")
        << QByteArray("2\r\nkim\r\nlee\r\npark\r\n") << QStringList{u"kim"_qs, u"lee"_qs} << true;
    QTest::newRow("korean name") << QByteArray("1\r\n\x8c\x63\r\n") << QStringList{u"똠"_qs} << true;
    QTest::newRow("count not a number") << QByteArray("x\r\nkim\r\n") << QStringList() << false;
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
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), file); // reading never rewrites
}

void ProgramFilesTest::missingUserListIsCreated()
{
    test::ProgramFolderFixture fx(false);
    const UserListRead read = loadUserList();
    QVERIFY(read.ok());
    QVERIFY(read.names.isEmpty());
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), QByteArray("0\r\n"));
}

void ProgramFilesTest::unreadableUserListIsNotReplaced()
{
    test::ProgramFolderFixture fx(false);
    // Exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(fx.path(u"users/userlist.vtd"_qs)));
    const UserListRead read = loadUserList();
    QVERIFY(!read.ok());
    QVERIFY(QFileInfo(fx.path(u"users/userlist.vtd"_qs)).isDir());
}

void ProgramFilesTest::appendUser()
{
    test::ProgramFolderFixture fx(false);
    fx.writeBytes(u"users/userlist.vtd"_qs, "1\r\nkim\r\nstale\r\n");
    QVERIFY(appendUserToList(u"뷁"_qs));
    QCOMPARE(fx.readLines(u"users/userlist.vtd"_qs), (QStringList{u"2"_qs, u"kim"_qs, u"뷁"_qs}));
    fx.writeBytes(u"users/userlist.vtd"_qs, "broken\r\n");
    QVERIFY(!appendUserToList(u"lee"_qs));
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), QByteArray("broken\r\n"));
}

void ProgramFilesTest::programSettings()
{
    test::ProgramFolderFixture fx(false);
    SettingsList settings;
    QVERIFY(loadProgramSettings(settings));
    QCOMPARE(fx.readBytes(u"settings.vtd"_qs), QByteArray("AutoStart=0\r\nAutoLogin=0\r\nAutoLogin_user=\r\n"));
    QCOMPARE(settings.value(u"AutoLogin_user"), QString());

    // Only names already present get values; nothing is added.
    fx.writeLines(u"settings.vtd"_qs, {u"AutoLogin=0"_qs});
    QVERIFY(loadProgramSettings(settings));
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
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QVERIFY(setAutostartEntry(true, u"/opt/my dw/plandesk"_qs));
    QFile entry(autostartEntryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("Exec=\"/opt/my dw/plandesk\""));
    entry.close();
    QVERIFY(setAutostartEntry(false, QString()));
    QVERIFY(!QFile::exists(autostartEntryPath()));
    QVERIFY(setAutostartEntry(false, QString())); // nothing to remove is fine
    qunsetenv("XDG_CONFIG_HOME");
}

QTEST_GUILESS_MAIN(ProgramFilesTest)
#include "tst_programfiles.moc"
