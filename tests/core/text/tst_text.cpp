#include "core/text/atomicfile.h"
#include "core/text/codec.h"
#include "core/text/largebuffer.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/settingslist.h"
#include "core/text/systemerror.h"
#include "filesizelimit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace dw;

class TextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extendedHangul_data();
    void extendedHangul();
    void unrepresentable();
    void characterSizesAsDecoded();
    void firstCharacterNotInCp949_data();
    void firstCharacterNotInCp949();
    void splitLines_data();
    void splitLines();
    void lineCursorAtBlockEdges_data();
    void lineCursorAtBlockEdges();
    void crLfRecordsMatchTheLineWalk_data();
    void crLfRecordsMatchTheLineWalk();
    void writeLines();
    void unchangedLinesKeepTheirBytes_data();
    void unchangedLinesKeepTheirBytes();
    void strictInt_data();
    void strictInt();
    void switches();
    void settingsList();
    void atomicWriteKeepsOldFile();
    void atomicWriteKeepsModeAndLinks_data();
    void atomicWriteKeepsModeAndLinks();
    void largeBuffersKeepEveryByte_data();
    void largeBuffersKeepEveryByte();
    void systemErrorsInKorean_data();
    void systemErrorsInKorean();
    void largeReadTellsItsProgress();
};

// Syllables only the extended (UHC) part of CP949 holds; "CP949"/"EUC-KR" in Qt lose them.
void TextTest::extendedHangul_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("똠") << QStringLiteral("똠") << QByteArray("\x8c\x63");
    QTest::newRow("뷁") << QStringLiteral("뷁") << QByteArray("\x94\xee");
    QTest::newRow("갂") << QStringLiteral("갂") << QByteArray("\x81\x41");
    QTest::newRow("가 (KS X 1001)") << QStringLiteral("가") << QByteArray("\xb0\xa1");
    QTest::newRow("ascii") << QStringLiteral("abc=1") << QByteArray("abc=1");
}

void TextTest::extendedHangul()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    bool ok = false;
    QCOMPARE(toCp949(text, &ok), bytes);
    QVERIFY(ok);
    QCOMPARE(fromCp949(bytes), text);
    QVERIFY(isCp949Representable(text));
}

void TextTest::unrepresentable()
{
    bool ok = true;
    toCp949(QStringLiteral("日本😀"), &ok);
    QVERIFY(!ok);
    QVERIFY(!isCp949Representable(QStringLiteral("x😀")));
    // A text after a refused one is judged on its own.
    QCOMPARE(toCp949(u"가", &ok), QByteArray("\xb0\xa1"));
    QVERIFY(ok);
    QVERIFY(isCp949Representable(u"똠방"));
}

// Where the byte searches step from character to character is where the decoder does: every first
// byte with every second, followed by a blank (never a second byte), decodes to one character fewer
// where the two are one.
void TextTest::characterSizesAsDecoded()
{
    for (int first = 0; first < 256; ++first) {
        const char alone = char(first);
        QCOMPARE(cp949CharacterSize(QByteArrayView(&alone, 1), 0), 1);
        for (int second = 0; second < 256; ++second) {
            const char bytes[] = {char(first), char(second), ' '};
            const qsizetype decoded = fromCp949(QByteArrayView(bytes, 3)).size();
            if (cp949CharacterSize(QByteArrayView(bytes, 3), 0) != 4 - decoded)
                QFAIL(qPrintable(QStringLiteral("%1 %2 decodes to %3 characters")
                                     .arg(first, 2, 16)
                                     .arg(second, 2, 16)
                                     .arg(decoded)));
        }
    }
}

void TextTest::firstCharacterNotInCp949_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all held") << u"똠방 ♥ abc"_qs << -1 << QString();
    QTest::newRow("beyond the BMP, both halves named") << u"가😀나"_qs << 1 << u"'😀'(U+1F600)"_qs;
    QTest::newRow("invisible selector after a held heart") << u"♥\uFE0F"_qs << 1 << u"'\uFE0F'(U+FE0F)"_qs;
    QTest::newRow("hanja held, the first of two not") << u"ab日本語çé"_qs << 5 << u"'ç'(U+00E7)"_qs;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 0 << u"'\xD800'(U+D800)"_qs;
}

void TextTest::firstCharacterNotInCp949()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, shown);
    const auto found = dw::firstCharacterNotInCp949(text);
    QCOMPARE(found.has_value(), at >= 0);
    if (found) {
        QCOMPARE(*found, at);
        QCOMPARE(characterForMessage(characterAt(text, *found)), shown);
    }
}

void TextTest::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("no final end") << QByteArray("a\r\nb") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("mixed, empty lines kept")
        << QByteArray("a\r\n\n\r\rb") << QStringList{u"a"_qs, QString(), QString(), QString(), u"b"_qs};
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QStringList{u"a"_qs, QString(), u"b"_qs};
    QTest::newRow("single empty line") << QByteArray("\r\n") << QStringList{QString()};
    QTest::newRow("korean") << QByteArray("\x8c\x63\r\n") << QStringList{u"똠"_qs};
}

void TextTest::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(linesFromBytes(bytes), lines);
}

// The cursor looks at 64 bytes at a time; these lines put their ends on and around the edges.
// Each expected entry is "<length of a line of x>:<its end>", the end one of crlf, lf, cr, none.
void TextTest::lineCursorAtBlockEdges_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF split by the edge") << QStringList{u"63:crlf"_qs, u"1:none"_qs};
    QTest::newRow("CR LF just before the edge") << QStringList{u"62:crlf"_qs, u"5:lf"_qs};
    QTest::newRow("lone CR as a block's last byte") << QStringList{u"63:cr"_qs, u"2:lf"_qs};
    QTest::newRow("lone LF as a block's first byte") << QStringList{u"64:lf"_qs, u"0:cr"_qs, u"10:crlf"_qs};
    QTest::newRow("LF CR across the edge is two ends") << QStringList{u"63:lf"_qs, u"0:cr"_qs, u"3:none"_qs};
    QTest::newRow("CR as the very last byte") << QStringList{u"70:cr"_qs};
    QTest::newRow("CR LF as the very last bytes of a block-long text") << QStringList{u"62:crlf"_qs};
    QTest::newRow("no line end, longer than a block") << QStringList{u"100:none"_qs};
    QTest::newRow("lines longer than a block") << QStringList{u"200:crlf"_qs, u"130:lf"_qs, u"1:crlf"_qs};
    // Blocks are classified 32 at a time (2048 bytes): the same edges where one such run meets the next.
    QTest::newRow("CR LF split where two runs of blocks meet") << QStringList{u"2047:crlf"_qs, u"3:crlf"_qs};
    QTest::newRow("lone CR ending a run of blocks") << QStringList{u"2047:cr"_qs, u"3:lf"_qs, u"4:none"_qs};
    QTest::newRow("lone LF starting a run of blocks") << QStringList{u"2048:lf"_qs, u"7:cr"_qs};
    QTest::newRow("a line across several runs of blocks") << QStringList{u"5000:crlf"_qs, u"2:crlf"_qs};
    QStringList shortLines;
    for (int i = 0; i < 700; ++i)
        shortLines << (i == 411 ? u"1:lf"_qs : u"1:crlf"_qs);
    QTest::newRow("short lines over several runs of blocks") << shortLines;
    QStringList empties;
    for (int i = 0; i < 70; ++i)
        empties << (i % 3 == 0 ? u"0:lf"_qs : u"0:crlf"_qs);
    QTest::newRow("empty lines over several blocks") << empties;
}

void TextTest::lineCursorAtBlockEdges()
{
    QFETCH(QStringList, lines);
    QByteArray bytes;
    for (const QString &spec : lines) {
        const QStringList parts = spec.split(u':');
        bytes += QByteArray(parts[0].toInt(), 'x');
        bytes += parts[1] == u"crlf" ? "\r\n" : parts[1] == u"lf" ? "\n" : parts[1] == u"cr" ? "\r" : "";
    }

    LineCursor cursor(bytes);
    QStringList got;
    QByteArrayView line;
    bool crlf = false;
    while (cursor.next(line, crlf)) {
        const qsizetype after = line.data() + line.size() - bytes.constData();
        const QString kind = after == bytes.size()  ? u"none"_qs
                             : crlf                 ? u"crlf"_qs
                             : bytes[after] == '\n' ? u"lf"_qs
                                                    : u"cr"_qs;
        QCOMPARE(line.count('x'), line.size());
        got << QString::number(line.size()) + u':' + kind;
    }
    QCOMPARE(got, lines);

    // Taken twenty at a time, as the schedule loaders do, the same lines come out.
    LineCursor batch(bytes);
    std::array<QByteArrayView, 20> taken;
    qsizetype total = 0;
    for (int n; (n = batch.take(taken.data(), int(taken.size()), crlf)) > 0;) {
        for (int i = 0; i < n; ++i)
            QCOMPARE(taken[i].size(), lines[total + i].section(u':', 0, 0).toInt());
        total += n;
    }
    QCOMPARE(total, lines.size());
    QCOMPARE(batch.offset(), bytes.size());

    // Taken twenty at a time handing out only lines 1 and 8, as the schedule loader does: the
    // same lines, the same line-end verdict and the same offsets as take().
    LineCursor some(bytes);
    LineCursor all(bytes);
    std::array<QByteArrayView, 20> picked;
    for (;;) {
        bool someClean = false;
        bool allClean = false;
        const int n = some.takeSome<20, (1u << 1) | (1u << 8)>(picked.data(), someClean);
        QCOMPARE(n, all.take(taken.data(), 20, allClean));
        QCOMPARE(some.offset(), all.offset());
        if (n < 20)
            break;
        QCOMPARE(someClean, allClean);
        QCOMPARE(picked[1], taken[1]);
        QCOMPARE(picked[8], taken[8]);
    }
}

namespace {

// Records of twenty lines of x, the length of line i of record r given by `length`, each line ended
// by `end` unless `odd` names its (record, line), which ends in `oddEnd` instead.
QByteArray recordText(int records, const std::function<int(int, int)> &length, QByteArrayView end = "\r\n",
                      std::pair<int, int> odd = {-1, -1}, QByteArrayView oddEnd = "")
{
    QByteArray bytes;
    for (int r = 0; r < records; ++r) {
        for (int i = 0; i < 20; ++i) {
            bytes += QByteArray(length(r, i), 'x');
            bytes += std::pair(r, i) == odd ? oddEnd : end;
        }
    }
    return bytes;
}

} // namespace

// The record cursor beside the line walk it stands in for: wherever it takes a record, the lines and
// the offset the walk gives; where it refuses, nothing taken. Over text whose every line ends in
// CR LF it takes every whole record.
void TextTest::crLfRecordsMatchTheLineWalk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<int>("wholeRecords"); // what it must take; -1 where it may refuse early

    const auto shortLines = [](int r, int i) { return (r * 7 + i * 3) % 6; };
    QTest::newRow("short lines") << recordText(300, shortLines) << qsizetype(0) << 300;
    QTest::newRow("empty lines") << recordText(250, [](int, int) { return 0; }) << qsizetype(0) << 250;
    // Records past their first three blocks, and across the runs of 64 blocks classified at once.
    QTest::newRow("long lines") << recordText(60, [](int r, int i) { return i == r % 20 ? 150 + 37 * r : i; })
                                << qsizetype(0) << 60;
    QTest::newRow("a line across several runs of blocks")
        << recordText(5, [](int r, int i) { return r == 2 && i == 8 ? 9000 : 3; }) << qsizetype(0) << 5;
    QTest::newRow("a run of blocks ending inside a CR LF")
        << recordText(3, [](int r, int i) { return r == 0 && i == 0 ? 4095 - 2 : 1; }) << qsizetype(0) << 3;
    // After a header whose lines end otherwise, the records begin inside a block.
    QTest::newRow("records after a header with lone LFs")
        << QByteArray("#head\n2\n30\r\n") + recordText(30, shortLines) << qsizetype(12) << 30;
    QTest::newRow("the last line without its end") << recordText(40, shortLines).chopped(2) << qsizetype(0) << 39;
    QTest::newRow("the last record short of lines") << recordText(40, shortLines).chopped(30) << qsizetype(0) << 39;
    QTest::newRow("text past the records") << recordText(40, shortLines) + "\r\n\r\n" << qsizetype(0) << 40;
    QTest::newRow("lines past the records, ended by LF") << recordText(40, shortLines) + "a\nb\n" << qsizetype(0) << -1;
    QTest::newRow("a lone LF") << recordText(200, shortLines, "\r\n", {120, 5}, "\n") << qsizetype(0) << -1;
    QTest::newRow("a lone CR") << recordText(200, shortLines, "\r\n", {120, 19}, "\r") << qsizetype(0) << -1;
    QTest::newRow("LF CR") << recordText(200, shortLines, "\r\n", {3, 4}, "\n\r") << qsizetype(0) << -1;
    QTest::newRow("a lone CR ending a run of blocks") << recordText(
        3, [](int r, int i) { return r == 0 && i == 0 ? 4095 : 1; }, "\r\n", {0, 0}, "\r")
                                                      << qsizetype(0) << -1;
    QTest::newRow("CR CR LF") << recordText(200, shortLines, "\r\n", {150, 0}, "\r\r\n") << qsizetype(0) << -1;
    QTest::newRow("every line ended by LF") << recordText(50, shortLines, "\n") << qsizetype(0) << -1;
}

void TextTest::crLfRecordsMatchTheLineWalk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, start);
    QFETCH(int, wholeRecords);
    // The first two lines, one inside and the last: the edges of what take() picks out.
    constexpr quint32 kWanted = (1u << 0) | (1u << 1) | (1u << 8) | (1u << 19);
    for (const bool deposit : {false, true}) {
        if (deposit && !hasFastBitDeposit())
            continue;
        CrLfRecordCursor records(bytes, start);
        LineCursor walk(QByteArrayView(bytes).sliced(start));
        int taken = 0;
        for (;;) {
            const qsizetype before = start + walk.offset();
            std::array<QByteArrayView, 20> all;
            bool clean = false;
            const int n = walk.take(all.data(), 20, clean);
            std::array<QByteArrayView, 20> picked;
            const bool took = deposit ? records.take<20, kWanted, true>(picked.data())
                                      : records.take<20, kWanted, false>(picked.data());
            if (!took) {
                QCOMPARE(records.offset(), before);
                break;
            }
            QCOMPARE(n, 20);
            QVERIFY(clean);
            QCOMPARE(records.offset(), start + walk.offset());
            for (int i : {0, 1, 8, 19}) {
                QCOMPARE(picked[i].data(), all[i].data());
                QCOMPARE(picked[i].size(), all[i].size());
            }
            ++taken;
        }
        if (wholeRecords >= 0)
            QCOMPARE(taken, wholeRecords);
    }
}

void TextTest::writeLines()
{
    QCOMPARE(linesToBytes({u"a"_qs, QString(), u"똠"_qs}), QByteArray("a\r\n\r\n\x8c\x63\r\n"));
    QCOMPARE(linesToBytes({}), QByteArray());
    // A field never carries a line break into the file.
    QCOMPARE(linesToBytes({u"a\r\nb"_qs, u"c\nd"_qs}), QByteArray("ab\r\ncd\r\n"));
}

// Bytes CP949 has no character for: an unpaired lead byte before a line end decodes to U+FFFD and
// would be written back as '?'.
void TextTest::unchangedLinesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray odd("x\xfe");          // decodes to "x\uFFFD" before a line end
    const QByteArray otherOdd("x\xc6\xa0"); // a different pair that decodes the same
    const QString oddText = u"x\uFFFD"_qs;

    QTest::newRow("nothing changed") << QByteArray("2\r\n" + odd + "\r\n\x8c\x63\r\n")
                                     << QStringList{u"2"_qs, oddText, u"똠"_qs}
                                     << QByteArray("2\r\n" + odd + "\r\n\x8c\x63\r\n");
    QTest::newRow("count changed, line appended")
        << QByteArray("1\r\n" + odd + "\r\n") << QStringList{u"2"_qs, oddText, u"뷁"_qs}
        << QByteArray("2\r\n" + odd + "\r\n\x94\xee\r\n");
    QTest::newRow("lines inserted above")
        << QByteArray("A=1\r\nName=" + odd + "\r\n") << QStringList{u"New=0"_qs, u"A=1"_qs, u"Name="_qs + oddText}
        << QByteArray("New=0\r\nA=1\r\nName=" + odd + "\r\n");
    QTest::newRow("line removed above") << QByteArray("2\r\nkim\r\n" + odd + "\r\n") << QStringList{u"1"_qs, oddText}
                                        << QByteArray("1\r\n" + odd + "\r\n");
    QTest::newRow("changed line encoded anew")
        << QByteArray("Name=" + odd + "\r\n") << QStringList{u"Name=김"_qs} << QByteArray("Name=\xb1\xe8\r\n");
    QTest::newRow("equal texts in place keep each their bytes")
        << QByteArray(odd + "\r\n" + otherOdd + "\r\n") << QStringList{oddText, oddText}
        << QByteArray(odd + "\r\n" + otherOdd + "\r\n");
    QTest::newRow("equal texts shifted keep their order")
        << QByteArray(odd + "\r\n" + otherOdd + "\r\n") << QStringList{u"new"_qs, oddText, oddText}
        << QByteArray("new\r\n" + odd + "\r\n" + otherOdd + "\r\n");
    QTest::newRow("one of two equal texts removed")
        << QByteArray("a\r\n" + odd + "\r\nb\r\n" + otherOdd + "\r\n") << QStringList{u"a"_qs, u"b"_qs, oddText}
        << QByteArray("a\r\nb\r\n" + otherOdd + "\r\n");
    // Keeping "10300" or the odd line are matches as long: the odd line's bytes are what must not go.
    QTest::newRow("a tie keeps the line its text cannot give back")
        << QByteArray("a\r\n" + odd + "\r\n10300\r\nz\r\n") << QStringList{u"10300"_qs, oddText, u"q"_qs}
        << QByteArray("10300\r\n" + odd + "\r\nq\r\n");
    QTest::newRow("other line ends become CR LF")
        << QByteArray("a\n" + odd + "\r") << QStringList{u"a"_qs, oddText} << QByteArray("a\r\n" + odd + "\r\n");
    QTest::newRow("no previous file") << QByteArray() << QStringList{u"a"_qs, u"똠"_qs}
                                      << QByteArray("a\r\n\x8c\x63\r\n");
    // Half a character at the very end reads as nothing, but as U+FFFD once its line is ended: the
    // kept line loses the half character, so that the count still reads as a number.
    QTest::newRow("half a character at the end")
        << QByteArray("#group data#\r\n10300\r\n0\xb3") << QStringList{u"#group data#"_qs, u"10300"_qs, u"0"_qs}
        << QByteArray("#group data#\r\n10300\r\n0\r\n");
    QTest::newRow("half a character after whole ones")
        << QByteArray("1\r\nx\xb0\xa1\xb3") << QStringList{u"2"_qs, u"x가"_qs, u"kim"_qs}
        << QByteArray("2\r\nx\xb0\xa1\r\nkim\r\n");
    QTest::newRow("a last line of half a character")
        << QByteArray("a\r\n\xb3") << QStringList{u"a"_qs, QString()} << QByteArray("a\r\n\r\n");
    // A lead byte before a lone CR takes the CR into its character: the whole file reads as fewer
    // lines than it holds, and such a line, written again with CR LF, would read as U+FFFD.
    QTest::newRow("a lead byte before a lone CR is not kept")
        << QByteArray("\xfd\r\xfd") << QStringList{u"1"_qs, QString(), QString()} << QByteArray("1\r\n\r\n\r\n");
    // A lead byte alone after the last line end is no line to a reader; the lines before it keep
    // their bytes only where those read back as the same text once the line is ended.
    QTest::newRow("a lead byte alone after the last line end")
        << QByteArray("1\r\nx\xb3\r\n\xb3") << QStringList{u"2"_qs, u"x\uFFFD"_qs, u"kim"_qs}
        << QByteArray("2\r\nx\xb3\r\nkim\r\n");
    // "1\xdd" once read as "1": kept for the count, it read as "1\uFFFD" and the list no longer loaded.
    QTest::newRow("a count is not a line that ends in a lead byte")
        << QByteArray("0\r\x03\x02\xdd\n1\xdd\n1\r\n\xc6mm\xf8\xf8\r\xf8") << QStringList{u"1"_qs, u"새사용자"_qs}
        << QByteArray("1\r\n\xbb\xf5\xbb\xe7\xbf\xeb\xc0\xda\r\n");
    QTest::newRow("a whole odd pair at the end is kept")
        << QByteArray("1\r\n" + otherOdd) << QStringList{u"1"_qs, oddText} << QByteArray("1\r\n" + otherOdd + "\r\n");
}

void TextTest::unchangedLinesKeepTheirBytes()
{
    QFETCH(QByteArray, previous);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);
    QCOMPARE(linesToBytesKeeping(lines, previous), expected);
    // What is written reads back as the lines given.
    QCOMPARE(linesFromBytes(expected), lines);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"list.vtd"_qs);
    if (!previous.isEmpty())
        QVERIFY(writeFileAtomic(file, previous));
    QVERIFY(rewriteLineFile(file, lines));
    QCOMPARE(readFileBytes(file).value(), expected);
}

void TextTest::strictInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << u"10300"_qs << true << 10300;
    QTest::newRow("leading zero") << u"09"_qs << true << 9;
    QTest::newRow("negative") << u"-7"_qs << true << -7;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("trailing letter") << u"3a"_qs << false << 0;
    QTest::newRow("space") << u" 3"_qs << false << 0;
    QTest::newRow("sign only") << u"-"_qs << false << 0;
    QTest::newRow("hex") << u"0x10"_qs << false << 0;
    QTest::newRow("too large") << u"2147483648"_qs << false << 0;
    QTest::newRow("int min") << u"-2147483648"_qs << true << int(-2147483647 - 1);
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false << 0;
}

void TextTest::strictInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = parseStrictInt(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void TextTest::switches()
{
    QVERIFY(isSwitchOn(u"1"));
    for (const char16_t *off : {u"0", u"", u"01", u" 1", u"true", u"2"})
        QVERIFY2(!isSwitchOn(QStringView(off)), qPrintable(QString::fromUtf16(off)));
}

void TextTest::settingsList()
{
    SettingsList list({u"A=1"_qs, u"Path=c:=d"_qs, u"a=lower"_qs, u"A=second"_qs, u"Bare"_qs});
    QCOMPARE(list.value(u"A"), u"1"_qs);       // the first line with the name counts
    QCOMPARE(list.value(u"a"), u"lower"_qs);   // names are case-sensitive
    QCOMPARE(list.value(u"Path"), u"c:=d"_qs); // the value is everything after the first '='
    QCOMPARE(list.value(u"Bare"), QString());
    QVERIFY(!list.value(u"Missing").has_value());

    QVERIFY(list.setValue(u"A", u"9"_qs));
    QVERIFY(!list.setValue(u"Missing", u"x"_qs)); // writers never add a name
    QCOMPARE(list.lines(), (QStringList{u"A=9"_qs, u"Path=c:=d"_qs, u"a=lower"_qs, u"A=second"_qs, u"Bare"_qs}));
}

void TextTest::atomicWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"f.dwd"_qs);
    QVERIFY(writeLineFile(file, {u"old"_qs}));
    // A target whose folder is really a file cannot be written; the error is reported.
    QString error;
    QVERIFY(!writeLineFile(file + u"/child"_qs, {u"x"_qs}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readLineFile(file).value(), QStringList{u"old"_qs});
    QVERIFY(!readLineFile(dir.filePath(u"missing"_qs), &error).has_value());
}

void TextTest::atomicWriteKeepsModeAndLinks_data()
{
    QTest::addColumn<bool>("named"); // the temporary file has a name from the start
    QTest::newRow("unnamed until the rename") << false;
    QTest::newRow("named from the start") << true;
}

// A rewrite keeps what the old file was to the system: its permissions, and a link stays a link to
// the file it names. A new file gets what the umask leaves. Nothing else is left in the folder.
void TextTest::atomicWriteKeepsModeAndLinks()
{
    QFETCH(bool, named);
    QTemporaryDir dir;
    const auto modeOf = [](const QString &path) {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(0);
    };
    const QString kept = dir.filePath(u"kept.dwd"_qs);
    QVERIFY(writeFileAtomic(kept, "old"));
    QVERIFY(::chmod(QFile::encodeName(kept).constData(), 0640) == 0);
    QVERIFY(QFile::link(u"kept.dwd"_qs, dir.filePath(u"link.dwd"_qs)));
    const mode_t umask = ::umask(027);

    AtomicFile::setNamedTemporaryFilesOnly(named);
    const bool rewritten = writeFileAtomic(kept, "new");
    const bool throughLink = writeFileAtomic(dir.filePath(u"link.dwd"_qs), "through the link");
    const bool made = writeFileAtomic(dir.filePath(u"made.dwd"_qs), "made");
    QString error;
    const bool overFolder = writeFileAtomic(dir.path(), "x", &error);
    AtomicFile::setNamedTemporaryFilesOnly(false);
    ::umask(umask);

    QVERIFY(rewritten && throughLink && made);
    QCOMPARE(modeOf(kept), mode_t(0640));
    QCOMPARE(modeOf(dir.filePath(u"made.dwd"_qs)), mode_t(0640));
    QVERIFY(QFileInfo(dir.filePath(u"link.dwd"_qs)).isSymLink());
    QCOMPARE(readFileBytes(kept).value(), QByteArray("through the link"));
    QVERIFY(!overFolder);
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"kept.dwd"_qs, u"link.dwd"_qs, u"made.dwd"_qs}));
}

void TextTest::largeBuffersKeepEveryByte_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(100);
    QTest::newRow("just below the advised size") << kLargeBufferBytes - 1;
    QTest::newRow("the advised size") << kLargeBufferBytes;
    QTest::newRow("two huge pages and an odd tail") << 2 * kLargeBufferBytes + 4097;
}

// The advice covers whole pages around the buffer: neither the buffer's bytes nor those of its
// neighbours may change, and the buffer stays an ordinary QByteArray (it grows and is read into).
void TextTest::largeBuffersKeepEveryByte()
{
    QFETCH(qsizetype, size);
    const auto pattern = [](qsizetype length, int seed) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (qsizetype i = 0; i < length; ++i)
            bytes[i] = char((i * 31 + seed) & 0xff);
        return bytes;
    };
    const QByteArray before = pattern(300, 1);
    QByteArray buffer = largeByteArray(size);
    const QByteArray after = pattern(300, 2);
    QCOMPARE(buffer.size(), size);
    const QByteArray expected = pattern(size, 3);
    if (size > 0)
        std::memcpy(buffer.data(), expected.constData(), size_t(size));
    adviseHugePages(buffer.data(), buffer.size()); // advised again while it holds data
    QCOMPARE(buffer, expected);
    buffer.append('x');
    QCOMPARE(buffer.size(), size + 1);
    QVERIFY(buffer.startsWith(expected));
    QCOMPARE(before, pattern(300, 1));
    QCOMPARE(after, pattern(300, 2));

    // A whole-file read makes its buffer the same way.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"large.dwsd"_qs);
    QVERIFY(writeFileAtomic(file, expected));
    QCOMPARE(readFileBytes(file).value(), expected);
}

// A failed read or write says why in the program's own Korean, whatever the locale's language: under
// C the system's texts are English ("No space left on device").
void TextTest::systemErrorsInKorean_data()
{
    QTest::addColumn<std::function<QString(const QString &folder)>>("failure"); // the reason it gives
    QTest::addColumn<int>("error");

    const auto number = [](int e) { return [e](const QString &) { return systemErrorText(e); }; };
    QTest::newRow("no space") << std::function<QString(const QString &)>(number(ENOSPC)) << ENOSPC;
    QTest::newRow("quota") << std::function<QString(const QString &)>(number(EDQUOT)) << EDQUOT;
    QTest::newRow("read-only disk") << std::function<QString(const QString &)>(number(EROFS)) << EROFS;
    QTest::newRow("no permission") << std::function<QString(const QString &)>(number(EACCES)) << EACCES;
    QTest::newRow("Qt's text of a system error") << std::function<QString(const QString &)>([](const QString &) {
        return systemErrorText(qt_error_string(EROFS));
    }) << EROFS;
    QTest::newRow("write over a folder") << std::function<QString(const QString &)>([](const QString &folder) {
        QString why;
        writeFileAtomic(folder, "x", &why);
        return why;
    }) << EISDIR;
    QTest::newRow("write into a missing folder") << std::function<QString(const QString &)>([](const QString &folder) {
        QString why;
        writeFileAtomic(folder + u"/missing/a.dwd"_qs, "x", &why);
        return why;
    }) << ENOENT;
    QTest::newRow("read a missing file") << std::function<QString(const QString &)>([](const QString &folder) {
        QString why;
        readLineFile(folder + u"/missing.dwd"_qs, &why);
        return why;
    }) << ENOENT;
    QTest::newRow("write past the room left") << std::function<QString(const QString &)>([](const QString &folder) {
        return test::saveUnderFileSizeLimit(
                   [&folder](QString &why) {
                       return writeFileAtomic(folder + u"/a.dwd"_qs, QByteArray(100, 'x'), &why);
                   },
                   10)
            .why;
    }) << EFBIG;
}

void TextTest::systemErrorsInKorean()
{
    QFETCH(std::function<QString(const QString &)>, failure);
    QFETCH(int, error);
    const QByteArray locale = std::setlocale(LC_MESSAGES, nullptr);
    std::setlocale(LC_MESSAGES, "C");
    QTemporaryDir dir;
    const QString why = failure(dir.path());
    std::setlocale(LC_MESSAGES, locale.constData());
    QCOMPARE(why, systemErrorText(error));
    // The program's own text, in Korean: no word of the system's English.
    QVERIFY2(!why.contains(QRegularExpression(u"[A-Za-z]"_qs)), qPrintable(why));
    QVERIFY2(why.endsWith(u"니다."_qs), qPrintable(why));
}

// A large file read whole tells how far it has come, piece by piece, up to its whole size; a file
// over its kind's bound is refused before it is read, with its size.
void TextTest::largeReadTellsItsProgress()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"schedules.dwsd"_qs);
    QByteArray bytes(20 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    QVERIFY(writeFileAtomic(file, bytes));
    QList<std::pair<qint64, qint64>> told;
    const ReadProgress progress = [&told](qint64 done, qint64 total) { told.append({done, total}); };
    QCOMPARE(readFileBytes(file, nullptr, {FileKind::Schedules, nullptr, &progress}).value_or(QByteArray()), bytes);
    QVERIFY2(told.size() >= 2, qPrintable(QString::number(told.size())));
    for (qsizetype i = 0; i < told.size(); ++i) {
        QCOMPARE(told[i].second, bytes.size());
        QVERIFY(told[i].first > (i == 0 ? 0 : told[i - 1].first));
    }
    QCOMPARE(told.last().first, bytes.size());

    // Over the bound of line files: refused, and nothing told.
    told.clear();
    QString why;
    ReadFailure failure = ReadFailure::None;
    QVERIFY(!readFileBytes(file, &why, {FileKind::Lines, &failure, &progress}));
    QCOMPARE(failure, ReadFailure::TooLarge);
    QVERIFY2(why.contains(QString::number(bytes.size())), qPrintable(why));
    QVERIFY(told.isEmpty());
}

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
