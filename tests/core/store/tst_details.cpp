/*
 * Checks the per-schedule details files kept as users/<user>/schedules/details/<id>.dwsd. The
 * tests cover path building with id and user checks, plain and enciphered write and read, in-place
 * encipher and decipher, the details cipher rule, refusals that write nothing, failures that leave
 * a file untouched, and which key lengths each cipher rule accepts. init builds a fresh
 * ProgramFolderFixture with one user folder for each test, and cleanup destroys it. Expected
 * enciphered bytes always come from encipherBytes, so the on-disk format is checked against that
 * function.
 */
#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/store/details.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace dw;

class DetailsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void paths_data();
    void paths();
    void writeAndRead_data();
    void writeAndRead();
    void inPlaceRoundTrip_data();
    void inPlaceRoundTrip();
    void detailsRuleRestartsAt32();
    void refusedIdWritesNothing_data();
    void refusedIdWritesNothing();
    void failureLeavesFile();
    void keyReach_data();
    void keyReach();

private:
    // Lists hidden and system files too, so any leftover file beside the expected one makes a
    // comparison fail.
    QStringList detailsFolder() const;
    // Rebuilt by init for every test, so no test sees files written by another.
    std::unique_ptr<test::ProgramFolderFixture> m_fx;
};

namespace {
const QString kUser = u"김똠"_qs;

// Key characters 0 and 32 differ, so the two cipher rules part at byte 32.
const QByteArray kKey("0123456789abcdef0123456789abcdefa9b8c7d6");

// Bytes count down from 255 and repeat every 256. With 300 bytes every value appears once, and 255
// down to 212 appear a second time.
QByteArray allByteValues(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char(255 - i % 256);
    return bytes;
}
} // namespace

void DetailsTest::init()
{
    m_fx = std::make_unique<test::ProgramFolderFixture>(false);
    m_fx->addUserFolder(kUser);
}

void DetailsTest::cleanup()
{
    m_fx.reset();
}

QStringList DetailsTest::detailsFolder() const
{
    return QDir(m_fx->path(u"users/"_qs + kUser + u"/schedules/details"_qs))
        .entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Only ids made wholly of ASCII digits are accepted, and leading zeros are kept. A user name
// containing a path separator is refused too.
void DetailsTest::paths_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::newRow("decimal id") << kUser << u"12"_qs << true;
    QTest::newRow("leading zero") << kUser << u"007"_qs << true;
    QTest::newRow("parent folder") << kUser << u"../x"_qs << false;
    QTest::newRow("digit and letter") << kUser << u"1a"_qs << false;
    QTest::newRow("empty") << kUser << QString() << false;
    QTest::newRow("negative") << kUser << u"-1"_qs << false;
    QTest::newRow("space") << kUser << u" 1"_qs << false;
    QTest::newRow("full-width digit") << kUser << u"１"_qs << false;
    QTest::newRow("user with slash") << u"../kim"_qs << u"1"_qs << false;
}

void DetailsTest::paths()
{
    QFETCH(QString, user);
    QFETCH(QString, id);
    QFETCH(bool, valid);
    const auto path = detailsFilePath(user, id);
    // A valid path is the fixture folder joined with the user, the details folder, the id and the
    // .dwsd suffix.
    if (valid)
        QCOMPARE(path, m_fx->path(u"users/"_qs + user + u"/schedules/details/"_qs + id + u".dwsd"_qs));
    else
        QVERIFY(!path);
}

// The RTF row carries escaped high bytes. The 300-byte row spans the 32-byte details key period
// several times.
void DetailsTest::writeAndRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("encrypt");
    const QByteArray rtf("{\\rtf1\\ansi\\ansicpg949 \\'8c\\'63 details}\r\n");
    QTest::newRow("plain") << rtf << false;
    QTest::newRow("enciphered") << rtf << true;
    QTest::newRow("empty box, enciphered") << QByteArray() << true;
    QTest::newRow("all byte values, 300 bytes") << allByteValues(300) << true;
}

void DetailsTest::writeAndRead()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, encrypt);
    // The key is passed even when encryption is off, and it is used only when the first field is
    // true.
    QVERIFY(writeDetailsFile(kUser, u"42"_qs, content, {encrypt, kKey}));
    const QByteArray onDisk = m_fx->readBytes(u"users/"_qs + kUser + u"/schedules/details/42.dwsd"_qs);
    QCOMPARE(onDisk, encrypt ? encipherBytes(content, kKey, CipherRule::Details) : content);
    // Only the target file remains, so no extra file is left beside it after the write.
    QCOMPARE(detailsFolder(), QStringList{u"42.dwsd"_qs});
    QCOMPARE(readDetailsFile(kUser, u"42"_qs, {encrypt, kKey}), std::optional<QByteArray>(content));

    // Rewriting under the same id replaces the file.
    QVERIFY(writeDetailsFile(kUser, u"42"_qs, "second", {encrypt, kKey}));
    QCOMPARE(readDetailsFile(kUser, u"42"_qs, {encrypt, kKey}), std::optional<QByteArray>("second"));

    QString error;
    // A missing id gives no value and sets a non-empty error text.
    QVERIFY(!readDetailsFile(kUser, u"43"_qs, {encrypt, kKey}, &error));
    QVERIFY(!error.isEmpty());
}

// The lengths sit around the 32-byte key period and the 256-value byte cycle, and include the
// empty file.
void DetailsTest::inPlaceRoundTrip_data()
{
    QTest::addColumn<int>("length");
    for (int n : {0, 1, 31, 32, 33, 256, 256 + 7, 1000})
        QTest::addRow("%d bytes", n) << n;
}

void DetailsTest::inPlaceRoundTrip()
{
    QFETCH(int, length);
    const QByteArray plain = allByteValues(length);
    const QString path = *detailsFilePath(kUser, u"7"_qs);
    m_fx->writeBytes(u"users/"_qs + kUser + u"/schedules/details/7.dwsd"_qs, plain);

    QVERIFY(EncryptFileInPlace(path, kKey));
    const QByteArray stored = m_fx->readBytes(u"users/"_qs + kUser + u"/schedules/details/7.dwsd"_qs);
    // Enciphering in place keeps the length unchanged.
    QCOMPARE(stored.size(), plain.size());
    QCOMPARE(stored, encipherBytes(plain, kKey, CipherRule::Details));
    // Skipped for length 0, where the empty file stays equal to the plain one.
    if (length > 0)
        QVERIFY(stored != plain);
    QCOMPARE(detailsFolder(), QStringList{u"7.dwsd"_qs}); // no copy left beside it

    QVERIFY(DecryptFileInPlace(path, kKey));
    QCOMPARE(m_fx->readBytes(u"users/"_qs + kUser + u"/schedules/details/7.dwsd"_qs), plain);
    QCOMPARE(detailsFolder(), QStringList{u"7.dwsd"_qs});
}

// Under the details rule, byte i is shifted by key[i % 32], so byte 32 reuses key[0]. Because
// kKey[32] differs from kKey[0], the schedules rule, which still uses key[32] there, must give a
// different byte at that position.
void DetailsTest::detailsRuleRestartsAt32()
{
    const QByteArray plain(33, 'A');
    QVERIFY(writeDetailsFile(kUser, u"1"_qs, plain, {true, kKey}));
    const QByteArray stored = m_fx->readBytes(u"users/"_qs + kUser + u"/schedules/details/1.dwsd"_qs);
    QCOMPARE(stored.size(), 33);
    // The quint8 casts make the sum wrap modulo 256. For example, 'A' (65) + '0' (48) = 113.
    QCOMPARE(quint8(stored[32]), quint8('A' + kKey[0]));
    QCOMPARE(quint8(stored[31]), quint8('A' + kKey[31]));

    // The schedules rule over the same bytes agrees up to byte 31 and parts at byte 32.
    const QByteArray schedulesRule = encipherBytes(plain, kKey, CipherRule::Schedules);
    QCOMPARE(schedulesRule.first(32), stored.first(32));
    QCOMPARE(quint8(schedulesRule[32]), quint8('A' + kKey[32]));
    QVERIFY(schedulesRule[32] != stored[32]);
}

void DetailsTest::refusedIdWritesNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("parent folder") << u"../x"_qs;
    QTest::newRow("digit and letter") << u"1a"_qs;
    QTest::newRow("empty") << QString();
}

// A refused id must write nothing, set an error and read nothing back. The last check confirms
// that "../x" did not escape into the schedules folder.
void DetailsTest::refusedIdWritesNothing()
{
    QFETCH(QString, id);
    QString error;
    QVERIFY(!writeDetailsFile(kUser, id, "x", {false, kKey}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!readDetailsFile(kUser, id, {false, kKey}));
    QVERIFY(detailsFolder().isEmpty());
    QVERIFY(!QFile::exists(m_fx->path(u"users/"_qs + kUser + u"/schedules/x"_qs)));
}

void DetailsTest::failureLeavesFile()
{
    const QByteArray plain("{\\rtf1 keep me}");
    const QString rel = u"users/"_qs + kUser + u"/schedules/details/5.dwsd"_qs;
    m_fx->writeBytes(rel, plain);
    const QString path = m_fx->path(rel);

    // A key too short for the details rule is refused before anything is written.
    QString error;
    // A 31-character key is one short of the details rule's 32.
    QVERIFY(!EncryptFileInPlace(path, kKey.first(31), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!writeDetailsFile(kUser, u"5"_qs, "new", {true, kKey.first(10)}));
    // The file still holds its original plain bytes after both refused calls.
    QCOMPARE(m_fx->readBytes(rel), plain);

    // A missing file is reported, and not created.
    QVERIFY(!EncryptFileInPlace(m_fx->path(u"users/"_qs + kUser + u"/schedules/details/6.dwsd"_qs), kKey));
    QCOMPARE(detailsFolder(), QStringList{u"5.dwsd"_qs});

    // A file that can be read but not replaced: the write fails and the file stays as it was.
    // (The link's target lies in a folder where nothing can be created, even by root.)
    const QString linkRel = u"users/"_qs + kUser + u"/schedules/details/8.dwsd"_qs;
    // /proc/version is used as the link target, so this test needs a system where it exists.
    QVERIFY(QFile::link(u"/proc/version"_qs, m_fx->path(linkRel)));
    const QByteArray before = m_fx->readBytes(linkRel);
    QVERIFY(!before.isEmpty());
    error.clear();
    QVERIFY(!EncryptFileInPlace(m_fx->path(linkRel), kKey, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(m_fx->readBytes(linkRel), before);
    // The path must still be a link afterwards, so the failed write has not replaced the link
    // itself with a regular file.
    QVERIFY(QFileInfo(m_fx->path(linkRel)).isSymLink());
}

// The details rule needs at least 32 key characters and the schedules rule at least 40. With the
// cipher off, an empty key is usable.
void DetailsTest::keyReach_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("usable");
    const int details = int(CipherRule::Details);
    const int schedules = int(CipherRule::Schedules);
    QTest::newRow("details, 31 characters") << true << 31 << details << false;
    QTest::newRow("details, 32 characters") << true << 32 << details << true;
    QTest::newRow("details, 40 characters") << true << 40 << details << true;
    QTest::newRow("schedules, 32 characters") << true << 32 << schedules << false;
    QTest::newRow("schedules, 39 characters") << true << 39 << schedules << false;
    QTest::newRow("schedules, 40 characters") << true << 40 << schedules << true;
    QTest::newRow("plain, no key") << false << 0 << schedules << true;
}

// A key is used only when it reaches over the rule's period: the file is then written enciphered
// and read back whole; otherwise neither the write nor the read happens.
void DetailsTest::keyReach()
{
    QFETCH(bool, on);
    QFETCH(int, length);
    QFETCH(int, rule);
    QFETCH(bool, usable);
    // The first field switches enciphering on, and the key is cut to the row's length.
    const ScheduleCipher cipher{on, kKey.first(length)};
    const auto cipherRule = CipherRule(rule);
    QCOMPARE(cipher.covers(cipherRule), usable);

    const QByteArray plain = allByteValues(100);
    const QString rel = u"users/"_qs + kUser + u"/schedules/file.dwsd"_qs;
    const QString path = m_fx->path(rel);
    QString error;
    // The callback receives a write function and returns what writing the plain bytes returns.
    QCOMPARE(writeCipheredFile(
                 path, cipher, cipherRule, [&plain](const auto &write) { return write(plain); }, &error),
             usable);
    QCOMPARE(error.isEmpty(), usable);
    // An unusable key must leave no file behind, not even an empty one.
    QCOMPARE(QFile::exists(path), usable);
    if (!usable) {
        // A plain file is put in place first, so the refused read is due to the key and not to a
        // missing file.
        m_fx->writeBytes(rel, plain);
        QByteArray bytes;
        QVERIFY(!readCipheredFile(path, cipher, cipherRule, bytes, &error));
        // On refusal the output buffer stays empty.
        QVERIFY(bytes.isEmpty());
        return;
    }
    // With the cipher off, the file holds the plain bytes. With it on, the file holds
    // encipherBytes under the row's rule.
    QCOMPARE(m_fx->readBytes(rel), on ? encipherBytes(plain, cipher.key, cipherRule) : plain);
    QByteArray bytes;
    QVERIFY(readCipheredFile(path, cipher, cipherRule, bytes, &error));
    QCOMPARE(bytes, plain);
}

QTEST_GUILESS_MAIN(DetailsTest)
#include "tst_details.moc"
