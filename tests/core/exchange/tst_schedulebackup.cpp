/*
 * Tests the schedule backup: ScheduleBackupFile joins a user's normal and repeating schedule files
 * into one backup in clear text or fails with a reason, writeScheduleBackup writes such bytes to a
 * path, and automaticBackupPath picks the dated backup file from the settings. Each test starts
 * from init, which makes a fresh program folder fixture with the user kim and sets the process
 * umask to 022, so file modes come out the same whatever umask the test runner had; cleanup puts
 * the old umask back before dropping the fixture. writeSchedules fills both of kim's schedule
 * files for a test, enciphered or not.
 */
#include "core/exchange/schedulebackup.h"
#include "core/store/cipher.h"
#include "core/store/passwordkey.h"
#include "core/store/scheduletable.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace dw;

namespace {

const QString kUser = u"kim"_qs;

// Only the permission bits are kept, so the result compares directly with 0600 or 0644; a path
// that cannot be stat-ed gives 0, which matches neither.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

} // namespace

class ScheduleBackupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void backupBytes_data();
    void backupBytes();
    void unreadableFilesGiveNoBackup_data();
    void unreadableFilesGiveNoBackup();
    void writtenAtomically_data();
    void writtenAtomically();
    void folders_data();
    void folders();

private:
    void writeSchedules(const QStringList &normal, const QStringList &repeat, bool encrypted);
    std::unique_ptr<test::ProgramFolderFixture> m_fx;
    // The umask the process had before init, put back by cleanup.
    mode_t m_umask = 0;
};

void ScheduleBackupTest::init()
{
    m_fx = std::make_unique<test::ProgramFolderFixture>(false);
    m_fx->addUserFolder(kUser);
    // With umask 022 a file created with default permissions ends up 0644, the mode
    // writtenAtomically expects for a user that is not owner-only.
    m_umask = ::umask(022);
}

void ScheduleBackupTest::cleanup()
{
    ::umask(m_umask);
    m_fx.reset();
}

void ScheduleBackupTest::writeSchedules(const QStringList &normal, const QStringList &repeat, bool encrypted)
{
    // The key comes from the password "pw", the same derivation the backup tests pass in, so
    // enciphered files read back.
    const QByteArray key = ScheduleKeyFor(u"pw"_qs);
    const auto put = [&](const QString &file, const QStringList &lines) {
        const QByteArray plain = linesToBytes(lines);
        m_fx->writeBytes(u"users/kim/schedules/"_qs + file,
                         encrypted ? encipherBytes(plain, key, CipherRule::Schedules) : plain);
    };
    put(u"schedules.dwsd"_qs, normal);
    put(u"repeat.dwsd"_qs, repeat);
}

void ScheduleBackupTest::backupBytes_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("repeating");
    QTest::newRow("plain") << false << 2;
    QTest::newRow("enciphered") << true << 2;
    QTest::newRow("no repeating schedules") << false << 0;
    QTest::newRow("enciphered, no repeating schedules") << true << 0;
}

// All normal records, then all repeating ones, under one header whose count is the sum, always in
// clear; the user's files stay as they were.
void ScheduleBackupTest::backupBytes()
{
    QFETCH(bool, encrypted);
    QFETCH(int, repeating);
    // Three normal records; each sampleRecord call gives a whole record as lines, so the lists
    // join line by line.
    QStringList normalRecords = test::sampleRecord(1, u"회의 똠"_qs, u"2009-07-04"_qs, u"0"_qs)
                                + test::sampleRecord(2, u"뷁 치과"_qs, u"2010-01-15"_qs, u"0"_qs)
                                + test::sampleRecord(3, u"1교시"_qs, u"2010-03-02"_qs, u"1"_qs);
    QStringList repeatRecords;
    for (int i = 0; i < repeating; ++i)
        repeatRecords += test::sampleRecord(10 + i, u"반복 "_qs + QString::number(i), u"2009-07-04"_qs, u"2"_qs);
    writeSchedules(QStringList{u"#schedule data#"_qs, u"10300"_qs, u"3"_qs} + normalRecords,
                   QStringList{u"#schedule data#"_qs, u"10300"_qs, QString::number(repeating)} + repeatRecords,
                   encrypted);
    // Bytes before the backup, to show that it reads the files without rewriting them.
    const QByteArray schedulesBefore = m_fx->readBytes(u"users/kim/schedules/schedules.dwsd"_qs);
    const QByteArray repeatBefore = m_fx->readBytes(u"users/kim/schedules/repeat.dwsd"_qs);

    QString error;
    const auto bytes = ScheduleBackupFile(kUser, {encrypted, ScheduleKeyFor(u"pw"_qs)}, &error);
    QVERIFY2(bytes, qPrintable(error));
    // E.g. with two repeating records the header count is 5, followed by the three normal records
    // and then the two repeating ones; with none it is 3 and only the normal records follow.
    const QStringList expected =
        QStringList{u"#schedule data#"_qs, u"10300"_qs, QString::number(3 + repeating)} + normalRecords + repeatRecords;
    QCOMPARE(*bytes, linesToBytes(expected));
    QCOMPARE(m_fx->readBytes(u"users/kim/schedules/schedules.dwsd"_qs), schedulesBefore);
    QCOMPARE(m_fx->readBytes(u"users/kim/schedules/repeat.dwsd"_qs), repeatBefore);
}

void ScheduleBackupTest::unreadableFilesGiveNoBackup_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("no repeat file") << u"norepeat"_qs;
    QTest::newRow("no schedules file") << u"noschedules"_qs;
    QTest::newRow("schedules count past the records") << u"short"_qs;
    QTest::newRow("enciphered files read with another key") << u"key"_qs;
}

void ScheduleBackupTest::unreadableFilesGiveNoBackup()
{
    QFETCH(QString, fault);
    const QStringList header{u"#schedule data#"_qs, u"10300"_qs, u"1"_qs};
    // Both files hold one record each; only the "key" row enciphers them, with the key from "pw".
    writeSchedules(header + test::sampleRecord(1, u"a"_qs, u"2009-07-04"_qs, u"0"_qs),
                   header + test::sampleRecord(2, u"b"_qs, u"2009-07-04"_qs, u"2"_qs), fault == u"key");
    if (fault == u"norepeat")
        QFile::remove(*userPath(kUser, u"schedules/repeat.dwsd"_qs));
    if (fault == u"noschedules")
        QFile::remove(*userPath(kUser, u"schedules/schedules.dwsd"_qs));
    // The header claims 2 records but the file holds one.
    if (fault == u"short")
        m_fx->writeLines(u"users/kim/schedules/schedules.dwsd"_qs,
                         QStringList{u"#schedule data#"_qs, u"10300"_qs, u"2"_qs}
                             + test::sampleRecord(1, u"a"_qs, u"2009-07-04"_qs, u"0"_qs));
    QString error;
    // The backup is asked to decipher only in the "key" row, and then with the key from "other",
    // not the "pw" key the files were enciphered with.
    QVERIFY(!ScheduleBackupFile(kUser, {fault == u"key", ScheduleKeyFor(u"other"_qs)}, &error));
    QVERIFY(!error.isEmpty());
}

void ScheduleBackupTest::writtenAtomically_data()
{
    QTest::addColumn<bool>("ownerOnly");
    QTest::addColumn<bool>("existing");
    QTest::newRow("plain user, new file") << false << false;
    QTest::newRow("enciphered user, new file") << true << false;
    QTest::newRow("enciphered user over a readable file") << true << true;
}

// The backup of an enciphered user holds the schedules in clear: only its owner may read it, from its
// first byte on, and nothing else is left in the folder.
void ScheduleBackupTest::writtenAtomically()
{
    QFETCH(bool, ownerOnly);
    QFETCH(bool, existing);
    const QString folder = m_fx->path(u"out/"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"backup.vdsb"_qs;
    // An existing 0644 file with other content: the backup must replace it and end up owner-only
    // rather than keep the old mode.
    if (existing) {
        m_fx->writeBytes(u"out/backup.vdsb"_qs, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }
    QVERIFY(writeScheduleBackup(path, "#schedule data#\r\n", ownerOnly));
    QCOMPARE(m_fx->readBytes(u"out/backup.vdsb"_qs), QByteArray("#schedule data#\r\n"));
    QCOMPARE(modeOf(path), ownerOnly ? mode_t(0600) : mode_t(0644));
    // Listing hidden files too catches any temporary file left beside the backup.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"backup.vdsb"_qs});

    // A folder that does not exist: nothing written, the reason given.
    QString error;
    QVERIFY(!writeScheduleBackup(folder + u"missing/backup.vdsb"_qs, "x", ownerOnly, &error));
    QVERIFY(!error.isEmpty());
    // All entries, so a "missing" folder created on the way would show up as well.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"backup.vdsb"_qs});
}

void ScheduleBackupTest::folders_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("folder"); // under the program folder when relative; "-" for none
    // Backslashes in a stored relative path are read as separators under the program folder.
    QTest::newRow("the default, relative") << u"\\users\\kim\\backup\\"_qs << true << u"users/kim/backup/"_qs;
    QTest::newRow("relative without separators") << u"backup"_qs << true << u"backup/"_qs;
    // A relative path that climbs out of the program folder gives no path.
    QTest::newRow("relative, out of the program folder") << u"..\\..\\etc"_qs << true << u"-"_qs;
    QTest::newRow("full path") << u"/srv/backup"_qs << false << u"/srv/backup/"_qs;
    // With relative off, a stored value that is not a full path gives no path either.
    QTest::newRow("not relative, but no full path") << u"backup"_qs << false << u"-"_qs;
}

void ScheduleBackupTest::folders()
{
    QFETCH(QString, stored);
    QFETCH(bool, relative);
    QFETCH(QString, folder);
    SettingsList settings;
    settings.append(u"ComBackup_relative"_qs, relative ? u"1"_qs : u"0"_qs);
    settings.append(u"ComBackup_src"_qs, stored);
    const auto path = automaticBackupPath(settings, QDate(2010, 4, 23));
    if (folder == u"-") {
        QVERIFY(!path);
        return;
    }
    // The file name carries the date given, e.g. 23 April 2010 gives autobackup-2010-04-23.vdsb in
    // the chosen folder.
    QCOMPARE(path, (relative ? programFolder() + folder : folder) + u"autobackup-2010-04-23.vdsb"_qs);
}

QTEST_GUILESS_MAIN(ScheduleBackupTest)
#include "tst_schedulebackup.moc"
