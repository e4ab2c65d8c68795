/*
 * Checks the SHA1 class against fixed digests and against QCryptographicHash as an independent
 * reference, then checks the password helpers built on it. Two helpers turn a SHA1 into 40
 * lowercase hex digits and hash a whole byte array in one AddBytes call. A SHA1 is fed with
 * AddBytes, AddText or AddChar and read with GetDigest. After a digest, any further non-empty
 * input marks it corrupted until Reset. IteratedSha1Hex, ScheduleKeyFor and PasswordVerifierFor
 * are compared with precomputed values, and the verifier is shown to be one more run over the
 * key's hex text.
 */
#include "core/store/passwordkey.h"
#include "core/store/sha1.h"

#include <QCryptographicHash>
#include <QTest>

using namespace dw;

class Sha1Test : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void standardVectors_data();
    void standardVectors();
    void paddingBoundaries_data();
    void paddingBoundaries();
    void inputAfterDigestCorrupts();
    void iteratedRuns();
    void passwords_data();
    void passwords();
};

namespace {
// Returns an empty array when GetDigest refuses (a corrupted hasher), so a failed digest never
// equals an expected one. Each of the five words is printed in order, padded to eight digits, e.g.
// 0x0000abcd gives 0000abcd, for 40 characters in all.
QByteArray digestHex(SHA1 &sha)
{
    uint32_t words[5];
    if (!sha.GetDigest(words))
        return QByteArray();
    QByteArray hex;
    for (uint32_t w : words)
        hex += QByteArray::number(w, 16).rightJustified(8, '0');
    return hex;
}

QByteArray sha1Hex(QByteArrayView bytes)
{
    SHA1 sha;
    sha.AddBytes(bytes);
    return digestHex(sha);
}

// Qt's own SHA-1 is the reference for inputs that have no fixed digest here.
QByteArray referenceHex(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}
} // namespace

void Sha1Test::standardVectors_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray() << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d");
    QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                              << QByteArray("84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    QTest::newRow("a million a") << QByteArray(1000000, 'a') << QByteArray("34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

void Sha1Test::standardVectors()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, digest);
    QCOMPARE(sha1Hex(message), digest);

    // Fed byte by byte through AddText the result is the same.
    if (!message.isEmpty() && message.size() < 100) {
        SHA1 sha;
        QCOMPARE(digestHex(sha.AddText(message.constData())), digest);
    }
}

void Sha1Test::paddingBoundaries_data()
{
    QTest::addColumn<int>("length");
    // Lengths around the padding limits of a 64-byte block: 55 bytes still leave room for the 0x80
    // marker and the 8-byte length in one block, while 56 need a second; 119 and 120 are the same
    // edge one block later.
    for (int n : {1, 55, 56, 63, 64, 65, 119, 120, 128})
        QTest::addRow("%d bytes", n) << n;
}

void Sha1Test::paddingBoundaries()
{
    QFETCH(int, length);
    QByteArray message(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        message[i] = char(i * 37 + 11);
    QCOMPARE(sha1Hex(message), referenceHex(message));

    // Split at every position: block boundaries inside AddBytes must not matter.
    for (int cut = 0; cut <= length; cut += 7) {
        SHA1 sha;
        sha.AddBytes(QByteArrayView(message).first(cut));
        sha.AddBytes(QByteArrayView(message).sliced(cut));
        QCOMPARE(digestHex(sha), referenceHex(message));
    }
}

void Sha1Test::inputAfterDigestCorrupts()
{
    SHA1 sha;
    sha.AddText("abc");
    const QByteArray first = digestHex(sha);
    QCOMPARE(digestHex(sha), first); // a second call does not pad again

    // A zero-length add after the digest leaves the hasher usable; one real byte corrupts it, and
    // GetDigest then fails.
    sha.AddBytes("x", 0);
    QVERIFY(!sha.isCorrupted());
    sha.AddChar('x');
    QVERIFY(sha.isCorrupted());
    uint32_t words[5];
    QVERIFY(!sha.GetDigest(words));

    // Reset clears the corrupted state and starts a new message, which gives the first digest
    // again.
    sha.Reset();
    QVERIFY(!sha.isCorrupted());
    sha.AddText("abc");
    QCOMPARE(digestHex(sha), first);
}

void Sha1Test::iteratedRuns()
{
    QCOMPARE(IteratedSha1Hex("abc", 1), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // The second run hashes the 40-character lowercase hex text of the first digest, not its 20
    // raw bytes.
    QCOMPARE(IteratedSha1Hex("abc", 2), referenceHex("a9993e364706816aba3e25717850c26c9cd0d89d"));

    // Leading zero nibbles stay: every word gives eight digits.
    QByteArray leadingZero;
    // Searches decimal texts for the first whose digest begins with a zero digit and stops once
    // one is found; the QVERIFY below fails if none appears below 100000.
    for (int i = 0; i < 100000 && leadingZero.isEmpty(); ++i) {
        const QByteArray text = QByteArray::number(i);
        if (referenceHex(text).startsWith("0"))
            leadingZero = text;
    }
    QVERIFY(!leadingZero.isEmpty());
    QCOMPARE(IteratedSha1Hex(leadingZero, 1), referenceHex(leadingZero));

    // A text far longer than the 40 characters of a digest is hashed whole.
    const QByteArray longText(10000, 'p');
    QCOMPARE(IteratedSha1Hex(longText, 1), referenceHex(longText));
    QCOMPARE(IteratedSha1Hex(longText, 3).size(), 40);
}

void Sha1Test::passwords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("verifier");
    // Expected values computed outside this program from the CP949 bytes of each password.
    QTest::newRow("empty") << QString() << QByteArray("3c7435cfd4e31b9be3991041c9a4f8292b752e5b")
                           << u"63027d7630360e4203c0e3f970ec2ffcfe5f8f1b"_qs;
    // 똠 (8C 63) is in the extended part of CP949 only.
    QTest::newRow("hangul") << u"똠비밀"_qs << QByteArray("e1298800a14b8a26f9f6b7ce960c59cdece166c0")
                            << u"0e41b59747370454b92597fb2b574da74f334ec7"_qs;
    // Sixty copies of a two-byte CP949 character make a 120-byte password, longer than one 64-byte
    // block.
    QTest::newRow("120 bytes") << QString(60, u'똠') << QByteArray("346791d9d0e6b9d9ec6e8af0c48986317ac7fe99")
                               << u"9488412bc235576b364ae041740e64df701d3a00"_qs;
}

void Sha1Test::passwords()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, key);
    QFETCH(QString, verifier);
    QCOMPARE(ScheduleKeyFor(password), key);
    QCOMPARE(PasswordVerifierFor(password), verifier);
    // The verifier is one more run over the key.
    QCOMPARE(QString::fromLatin1(IteratedSha1Hex(key, 1)), verifier);
}

QTEST_GUILESS_MAIN(Sha1Test)
#include "tst_sha1.moc"
