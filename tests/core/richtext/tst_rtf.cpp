/*
 * Checks the RTF reader and writer by reading RTF into QTextDocument and comparing the text that
 * describe gives. The reads_data rows feed short RTF strings to readRichText. writeThenRead reuses
 * those rows to read, write and read again; it requires the same description and the same bytes on
 * a second write. Helpers in the anonymous namespace build input in the rich-edit control's form:
 * metafiles wrapping a DIB, picture groups in hex lines, and paragraphs that follow the header as
 * bullet or numbered lists. Other slots bound the reader's time and pixels on malformed input,
 * many or huge pictures and long lists, pin the writer's 7-bit output form, hand the output to
 * unrtf when it is installed, and load a details file both plain and enciphered.
 */
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "core/richtext/detailsdocument.h"
#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/cipher.h"
#include "core/store/details.h"
#include "core/text/codec.h"
#include "core/text/programfolder.h"
#include "fixture.h"
#include "richtextcheck.h"

#include <ctime>
#include <memory>

using dw::test::describe;
using dw::test::imageBytes;
using dw::test::solidImage;

namespace {

// Drops the first 14 bytes of a BMP file so the info header and pixels remain, which is the form a
// dibitmap group and a STRETCHDIB record carry.
QByteArray dibOf(const QImage &image)
{
    return imageBytes(image, "BMP").mid(14); // without BITMAPFILEHEADER
}

// Appends the low bytes of v, least significant first, and drops higher bytes: putLe(out, 0x0F43,
// 2) appends 43 then 0F.
void putLe(QByteArray &out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A Windows metafile holding one STRETCHDIB record, as the rich-edit control stores a pasted bitmap.
QByteArray wmfWithDib(const QImage &image)
{
    const QByteArray dib = dibOf(image);
    QByteArray record;
    // The record size is counted in 16-bit words: 6 bytes of size and function, 22 bytes of
    // parameters (4 raster operation, 2 colour usage, eight values of 2 bytes), then the DIB,
    // giving (28 + dib.size()) / 2.
    putLe(record, quint32((6 + 22 + dib.size()) / 2), 4);
    putLe(record, 0x0F43, 2);
    putLe(record, 0x00CC0020, 4); // SRCCOPY
    putLe(record, 0, 2);          // colour usage
    // Height and width appear twice with zero offsets, so source and destination have the same
    // extent and the bitmap is not stretched.
    for (int v : {image.height(), image.width(), 0, 0, image.height(), image.width(), 0, 0})
        putLe(record, quint32(v), 2);
    record.append(dib);
    // The header is 18 bytes (fields of 2, 2, 2, 4, 2, 4 and 2 bytes). Its total-size field counts
    // in words the header, the record and the six closing bytes appended last. The field after it
    // holds the record's size in words.
    QByteArray wmf;
    putLe(wmf, 1, 2);
    putLe(wmf, 9, 2);
    putLe(wmf, 0x0300, 2);
    putLe(wmf, quint32((18 + record.size() + 6) / 2), 4);
    putLe(wmf, 0, 2);
    putLe(wmf, quint32(record.size() / 2), 4);
    putLe(wmf, 0, 2);
    wmf.append(record);
    wmf.append(QByteArray::fromHex("030000000000"));
    return wmf;
}

// Breaks the hex form into lines of 128 characters (64 source bytes), each ending in CRLF. For
// example, 100 bytes give one line of 128 and one of 72 characters, and empty input gives an empty
// result.
QByteArray hexLines(const QByteArray &bytes)
{
    const QByteArray hex = bytes.toHex();
    QByteArray out;
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    return out;
}

// Reads into a fresh document and returns its description. When ok is given, it receives
// readRichText's result, which the malformed-input rows expect to be false for cut-off input.
QString read(const QByteArray &rtf, bool *ok = nullptr)
{
    QTextDocument doc;
    const bool result = dw::readRichText(rtf, &doc);
    if (ok)
        *ok = result;
    return describe(doc);
}

// The rich-edit control's header for Korean text: the font name is itself CP949 bytes.
const QByteArray kHeader =
    "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042{\\fonttbl{\\f0\\fnil\\fcharset129 "
    "\\'b5\\'b8\\'bf\\'f2;}{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1";

// Korean text with the extended syllables 똠 (8C 63: the trail byte is a plain letter) and 뷁 (94 EE),
// bold, colour and size runs.
const QByteArray kFixtureRuns = kHeader
                                + "\\pard\\lang1042\\f0\\fs20\\'bf\\'c0\\'b4\\'c3 \\b\\'8cc\\cf1\\'94\\'ee"
                                  "\\cf0\\b0  \\fs28 Big\\fs20\\f1\\lang1033  end\\par\r\n}\r\n";
// Expected describe(doc, true) for kFixtureRuns: runs are separated by slashes with formats in
// brackets, \fs20 is 10 points and \fs28 is 14, \cf1 is red, and only the \f1 run names its
// family, because readsRichEditFixtures sets the default font to the \f0 name.
const QString kFixtureRunsText = QStringLiteral("오늘 [10]/똠[b,10]/뷁[b,10,#ff0000]/ [10]/Big[14]/ end[10,F=Arial]");

// A bullet list: the first item carries the bullet definition, the next ones only inherit it.
const QByteArray kFixtureBullets = kHeader
                                   + "\\pard\\f0\\fs20\\'c7\\'d7\\'b8\\'f1\\par\r\n"
                                     "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                                     "\\fi-720\\li720\\'c7\\'cf\\'b3\\'aa\\par\r\n"
                                     "{\\pntext\\f2\\'B7\\tab}\\'b5\\'d1\\par\r\n"
                                     "\\pard\\qc\\'8cc\\par\r\n}\r\n";
// The second and third paragraphs are disc items of one list, since the first item carries the pn
// definition and the next only its pntext. After \pard\qc the last paragraph is centred and
// outside the list.
const QString kFixtureBulletsText = QStringLiteral("항목[10]|(disc1#0)하나[10]|(disc1#0)둘[10]|(c)똠[10]");

// A pasted bitmap: the control wraps it in a metafile sized in hundredths of a millimetre.
QByteArray fixturePastedBitmap()
{
    // \picw1270 and \pich635 are hundredths of a millimetre (12.7 mm and 6.35 mm, 48 and 24 pixels
    // at 96 per inch). The goals 720 and 360 twips over 15 give the same 48 by 24.
    return kHeader
           + "\\pard\\f0\\fs20\\'b1\\'d7\\'b8\\'b2 {\\pict\\wmetafile8\\picw1270\\pich635\\picwgoal720\\pichgoal360 \r\n"
           + hexLines(wmfWithDib(solidImage(48, 24, QColor(0, 0, 255)))) + "}\\par\r\n}\r\n";
}
// The kind reads none because the bitmap came inside a metafile and not as a file of its own;
// writeThenRead expects such pictures back as png.
const QString kFixturePastedBitmapText = QStringLiteral("그림 [10]/<img 48x24 none #0000ff>");

// A picture group of the rich-edit control's form, shown at shown pixels when that is valid.
QByteArray pictureGroup(const char *type, const QByteArray &bytes, QSize shown = {})
{
    // Each shown pixel is 15 twips, so shown {50, 25} writes \picwgoal750\pichgoal375. An invalid
    // default size writes no goal at all.
    QByteArray group = QByteArray("{\\pict\\") + type;
    if (shown.isValid())
        group += "\\picwgoal" + QByteArray::number(shown.width() * 15) + "\\pichgoal"
                 + QByteArray::number(shown.height() * 15);
    return group + "\r\n" + hexLines(bytes) + "}";
}

// A PNG of 5000 x 5000 pixels in one colour: 100 MB decoded, 73 KB in the file.
const QByteArray &hugePng()
{
    // Static, so the 5000 x 5000 image is encoded once and shared by every row that uses it.
    static const QByteArray png = imageBytes(solidImage(5000, 5000, QColor(40, 120, 200)), "PNG");
    return png;
}

// count paragraphs; list: "bullets", "numbers" or none. The first list paragraph carries the list's
// definition, the next ones inherit it, as the rich-edit control writes them.
QByteArray paragraphs(int count, const QByteArray &list)
{
    // Each paragraph ends in its index. Any list value other than the two named gives plain
    // paragraphs. For example, count 2 with numbers writes pntext 1. with the pn definition and
    // \fi-720\li720, then pntext 2. alone.
    QByteArray out = kHeader + "\\pard\\f0\\fs20 ";
    for (int i = 0; i < count; ++i) {
        if (list == "bullets")
            out += i == 0
                       ? "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
                       : "{\\pntext\\f2\\'B7\\tab}";
        else if (list == "numbers")
            out +=
                "{\\pntext\\f0 " + QByteArray::number(i + 1) + ".\\tab}"
                + (i == 0 ? "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-720\\li720 " : "");
        out += "\\'c7\\'d7\\'b8\\'f1 " + QByteArray::number(i) + "\\par\r\n";
    }
    return out + "}\r\n";
}

// Walks every fragment of every block in document order and keeps the image format of each
// fragment that has one; the tests use it to count and inspect the pictures the reader made.
QList<QTextImageFormat> pictures(const QTextDocument &doc)
{
    QList<QTextImageFormat> found;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return found;
}

// Paints the whole laid-out document on white so two documents can be compared pixel for pixel;
// callers set the text width first so both layouts wrap alike.
QImage render(QTextDocument &doc)
{
    QImage image(doc.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.drawContents(&painter);
    return image;
}

} // namespace

// Qt Test class: each private slot is a test, and a slot ending in _data supplies the rows that
// its partner without the suffix runs once each through QFETCH.
class TestRtf final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void readsRichEditFixtures_data();
    void readsRichEditFixtures();
    void fontTableNames();
    void writeThenRead_data();
    void writeThenRead();
    void writerOutputForm();
    void writerKeepsPictureBytes();
    void writerWritesTextInPictureFormatAsText();
    void unrtfReadsWriterOutput();
    void detailsFileLoads_data();
    void detailsFileLoads();
    void malformedInputFinishesQuickly_data();
    void malformedInputFinishesQuickly();
    void pictureCountIsBounded();
    void picturesDecodeWithinBounds_data();
    void picturesDecodeWithinBounds();
    void picturesDecodeAsTheirOwnDecoder_data();
    void picturesDecodeAsTheirOwnDecoder();
    void longListsReadInLinearTime_data();
    void longListsReadInLinearTime();
    void splitListsLookLikeOne_data();
    void splitListsLookLikeOne();
    void splitNumberedListIsWrittenAsOne();
};

// Each row pairs RTF with the description read() should give: twips divide by 15 to pixels, \fs
// values halve to points, slashes separate runs and bars separate paragraphs.
void TestRtf::reads_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Tiny solid images, so the colour in a picture's description is their single colour.
    const QByteArray png = imageBytes(solidImage(4, 3, Qt::red), "PNG");
    const QByteArray jpeg = imageBytes(solidImage(4, 3, Qt::white), "JPEG");

    QTest::newRow("plain text") << QByteArray("{\\rtf1 hello}") << QStringLiteral("hello");
    QTest::newRow("character switches") << QByteArray("{\\rtf1 a\\b b\\b0\\i c\\i0\\ul d\\ulnone\\strike e\\strike0 f}")
                                        << QStringLiteral("a/b[b]/c[i]/d[u]/e[s]/f");
    QTest::newRow("plain resets") << QByteArray("{\\rtf1\\b\\i\\fs40 a\\plain b}") << QStringLiteral("a[b,i,20]/b");
    // \fs31 is 31 half points, hence 15.5.
    QTest::newRow("sizes in half points") << QByteArray("{\\rtf1\\fs20 a\\fs31 b}") << QStringLiteral("a[10]/b[15.5]");
    QTest::newRow("colour table") << QByteArray(
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}a\\cf1 b\\cf2\\highlight1 c\\cf0\\highlight0 d}")
                                  << QStringLiteral("a/b[#ff0000]/c[#0000ff,bg#ff0000]/d");
    QTest::newRow("groups scope formats")
        << QByteArray("{\\rtf1 a{\\b b{\\i c}}d}") << QStringLiteral("a/b[b]/c[b,i]/d");
    QTest::newRow("par line tab") << QByteArray("{\\rtf1 a\\par b\\line c\\tab d\\par}")
                                  << QStringLiteral("a|b\u2028c\td");
    QTest::newRow("last par ends the text") << QByteArray("{\\rtf1 a\\par\\par}") << QStringLiteral("a|");
    QTest::newRow("alignment") << QByteArray("{\\rtf1\\pard\\qc a\\par\\pard\\qr b\\par\\qj c\\par\\pard d}")
                               << QStringLiteral("(c)a|(r)b|(j)c|d");
    QTest::newRow("alignment of a last paragraph without par")
        << QByteArray("{\\rtf1\\qc a}") << QStringLiteral("(c)a");
    // Twips over 15: 720 gives 48, -360 gives -24, 360 gives 24, 150 gives 10 and 300 gives 20.
    // The description lists them in its own order, not the order they have in the RTF.
    QTest::newRow("indents in twips") << QByteArray("{\\rtf1\\pard\\li720\\ri360\\fi-360\\sb150\\sa300 a\\par}")
                                      << QStringLiteral("(li48)(fi-24)(ri24)(sb10)(sa20)a");
    QTest::newRow("cp949 bytes") << QByteArray(
        "{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0\\fnil\\fcharset129 X;}}\\f0 \\'c7\\'d1\\'b1\\'db}")
                                 << QStringLiteral("한글");
    QTest::newRow("extended syllables, literal trail byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0\\fcharset129 X;}}\\f0 \\'8cc\\'94\\'ee}")
        << QStringLiteral("똠뷁");
    QTest::newRow("charset 0 font is western") << QByteArray(
        "{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0\\fcharset129 X;}{\\f1\\fcharset0 Y;}}\\f1 caf\\'e9\\f0 \\'c7\\'d1}")
                                               << QStringLiteral("café/한");
    QTest::newRow("unicode with skip") << QByteArray("{\\rtf1\\uc1 a\\u54620?b\\u-10179?\\u-8257?}")
                                       << QStringLiteral("a한b") + QString::fromUtf16(u"\xD83D\xDFBF");
    QTest::newRow("uc2 skips a byte pair") << QByteArray("{\\rtf1\\uc2\\u54620\\'c7\\'d1 x}") << QStringLiteral("한 x");
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u54620 x}") << QStringLiteral("한x");
    QTest::newRow("unknown words ignored")
        << QByteArray("{\\rtf1\\viewkind4\\lang1042\\nosuchword12 a}") << QStringLiteral("a");
    QTest::newRow("starred destinations skipped")
        << QByteArray("{\\rtf1{\\*\\generator Msftedit;}{\\*\\nosuch {nested \\b x} text}a}") << QStringLiteral("a");
    QTest::newRow("known destinations skipped")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\header h}a}") << QStringLiteral("a");
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d\\~e\\emdash}")
                                     << QStringLiteral("a{b}c\\d\u00a0e\u2014");
    QTest::newRow("field through its result")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}")
        << QStringLiteral("link");
    QTest::newRow("object through its result")
        << QByteArray("{\\rtf1{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result shown}}}")
        << QStringLiteral("shown");
    QTest::newRow("numbered pn list") << QByteArray(
        "{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 a\\par{\\pntext 2.\\tab}b\\par\\pard c\\par}")
                                      << QStringLiteral("(decimal1#0)a|(decimal1#0)b|c");
    QTest::newRow("ls lists from the list table")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                      "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}\\listid7}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
                      "\\pard\\ls1{\\listtext 1.\\tab}a\\par\\pard\\ls1\\ilvl1{\\listtext\\'b7\\tab}b\\par"
                      "\\pard\\ls1{\\listtext 2.\\tab}c\\par}")
        << QStringLiteral("(decimal1#0)a|(disc2#1)b|(decimal1#0)c");
    // The row expects c, whose number overflows an int, on the same list as a. It expects
    // \ls-2147483648 with \ilvl8 as level 9 of a second list.
    QTest::newRow("ls lists with numbers at the limits of an int")
        << QByteArray(
               "{\\rtf1\\pard\\ls2147483647 a\\par\\pard\\ls-2147483648\\ilvl8 b\\par\\pard\\ls99999999999 c\\par}")
        << QStringLiteral("(disc1#0)a|(disc9#1)b|(disc1#0)c");
    // 268435457 is 2^28 + 1, so it shares its low 28 bits with 1 yet must be a list of its own,
    // and a later \ls1 returns to the first list.
    QTest::newRow("ls lists with numbers equal in their low bits stay apart")
        << QByteArray("{\\rtf1\\pard\\ls1 a\\par\\pard\\ls268435457 b\\par\\pard\\ls1 c\\par}")
        << QStringLiteral("(disc1#0)a|(disc1#1)b|(disc1#0)c");
    // The goals, 120 and 90 twips over 15, give 8x6 and override the 4x3 of \picw and \pich.
    QTest::newRow("png sized by goal") << "{\\rtf1{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal90 "
                                              + png.toHex() + "}}"
                                       << QStringLiteral("<img 8x6 png #ff0000>");
    // The scales apply to the goal size: 8 at 50% is 4 and 6 at 200% is 12.
    QTest::newRow("png scaled")
        << "{\\rtf1{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal90\\picscalex50\\picscaley200 " + png.toHex()
               + "}}"
        << QStringLiteral("<img 4x12 png #ff0000>");
    QTest::newRow("jpeg at its pixel size")
        << "{\\rtf1{\\pict\\jpegblip\\picw4\\pich3 " + jpeg.toHex() + "}}" << QStringLiteral("<img 4x3 jpeg #ffffff>");
    // \bin is followed by its byte count and one space, then that many raw bytes; reading resumes
    // at x.
    QTest::newRow("png as bin data") << "{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png
                                            + "}x}"
                                     << QStringLiteral("<img 4x3 png #ff0000>/x");
    QTest::newRow("device-independent bitmap")
        << "{\\rtf1{\\pict\\dibitmap0\\picw5\\pich2 " + dibOf(solidImage(5, 2, Qt::green)).toHex() + "}}"
        << QStringLiteral("<img 5x2 none #00ff00>");
    // For a metafile, \picw and \pich are hundredths of a millimetre: 2540 is one inch, or 96
    // pixels, and 1270 is 48, whatever the size of the 6x4 bitmap inside.
    QTest::newRow("bitmap inside a metafile")
        << "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 " + wmfWithDib(solidImage(6, 4, Qt::blue)).toHex() + "}}"
        << QStringLiteral("<img 96x48 none #0000ff>");
    // Data that is not understood still gets the goal size, 1440 and 720 twips over 15, as a grey
    // 96x48 placeholder.
    QTest::newRow("enhanced metafile is a placeholder")
        << QByteArray("{\\rtf1{\\pict\\emfblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 01000000}}")
        << QStringLiteral("<img 96x48 emf #909090>");
    QTest::newRow("preferred picture only")
        << "{\\rtf1{\\*\\shppict{\\pict\\pngblip " + png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}"
        << QStringLiteral("<img 4x3 png #ff0000>");
    // Bytes that fail to decode give a placeholder of the goal size, 300/15 by 150/15.
    QTest::newRow("broken picture is a placeholder")
        << QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal300\\pichgoal150 0102030405}}")
        << QStringLiteral("<img 20x10 png #909090>");
    QTest::newRow("control characters dropped, escaped line breaks start paragraphs")
        << QByteArray("{\\rtf1 a\\'01b\\'0dc\\u10?d\\u0?\\'1f\x01\x0b\\'09e}") << QStringLiteral("ab|c|d\te");
    // Input without an RTF header is read as text: CRLF starts a paragraph, so a trailing CRLF
    // leaves an empty last paragraph.
    QTest::newRow("not rtf: control characters dropped") << QByteArray("a\x01\x1f\tb\r\nc") << QStringLiteral("a\tb|c");
    QTest::newRow("not rtf: plain cp949 text") << dw::toCp949(u"abc\r\n똠\r\n") << QStringLiteral("abc|똠|");
}

void TestRtf::reads()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(read(rtf), expected);
}

void TestRtf::readsRichEditFixtures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("korean runs") << kFixtureRuns << kFixtureRunsText;
    QTest::newRow("bullet list") << kFixtureBullets << kFixtureBulletsText;
    QTest::newRow("pasted bitmap") << fixturePastedBitmap() << kFixturePastedBitmapText;
}

// The default font is the name the \f0 entry reads as, so only runs in another family carry F= in
// the description.
void TestRtf::readsRichEditFixtures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("돋움")));
    QVERIFY(dw::readRichText(rtf, &doc));
    QCOMPARE(describe(doc, true), expected);
}

// The cursor reports the format of the character before it, hence one step in. The first run's
// family comes from the font table entry written in CP949 bytes, and the last run's from \f1.
void TestRtf::fontTableNames()
{
    QTextDocument doc;
    QVERIFY(dw::readRichText(kFixtureRuns, &doc));
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("돋움")});
    cursor.movePosition(QTextCursor::End);
    QCOMPARE(cursor.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
}

void TestRtf::writeThenRead_data()
{
    // Starts from every reads_data row. The expected column is not used here, so the rows added
    // below give an empty string.
    reads_data();
    // The writer writes lists in the rich-edit control's form, which has no lists that span other paragraphs.
    // Placeholders of unknown metafiles are written back as pictures of their own.
    QTest::newRow("korean runs") << kFixtureRuns << QString();
    QTest::newRow("bullet list") << kFixtureBullets << QString();
    QTest::newRow("pasted bitmap") << fixturePastedBitmap() << QString();
    // Control characters: whatever the reader keeps, the writer writes and the reader reads again.
    for (int c = 0; c < 0x20; ++c) {
        const QByteArray hex = QByteArray::number(c, 16).rightJustified(2, '0');
        QTest::addRow("\\'%s", hex.constData()) << "{\\rtf1 a\\'" + hex + "b\\par}" << QString();
        QTest::addRow("\\u%d", c) << "{\\rtf1 a\\u" + QByteArray::number(c) + "?b\\par}" << QString();
        if (c != '\r' && c != '\n')
            QTest::addRow("raw %s", hex.constData()) << "{\\rtf1 a" + QByteArray(1, char(c)) + "b\\par}" << QString();
        QTest::addRow("plain text %s", hex.constData()) << "a" + QByteArray(1, char(c)) + "b" << QString();
    }
    QTest::newRow("control characters in font names")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 A\\'01B;}{\\f1 C\\'1fD;}}\\f1 x\\par}") << QString();
    for (const int u : {0x7F, 0x85, 0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFEFF, 0xFFFC})
        QTest::addRow("\\u%d", u) << "{\\rtf1 a\\u" + QByteArray::number(u > 32767 ? u - 65536 : u) + "?b\\par}"
                                  << QString();
}

void TestRtf::writeThenRead()
{
    QFETCH(QByteArray, rtf);
    if (QByteArray(QTest::currentDataTag()).startsWith("ls lists"))
        QSKIP("lists spanning other paragraphs have no form in the rich-edit control's RTF");
    const QFont font(QStringLiteral("돋움"), 12);
    QTextDocument doc;
    doc.setDefaultFont(font);
    // The first read's result is not checked, so rows of malformed or non-RTF input still take
    // part.
    dw::readRichText(rtf, &doc);
    const QByteArray written = dw::writeRichText(doc);
    QTextDocument again;
    again.setDefaultFont(font);
    QVERIFY(dw::readRichText(written, &again));
    // Bitmaps that came without a file of their own are written as PNG.
    QCOMPARE(describe(again, true), describe(doc, true).replace(QStringLiteral(" none "), QStringLiteral(" png ")));
    // Writing the re-read document must give the same bytes, so after one round the written form
    // no longer changes.
    QCOMPARE(dw::writeRichText(again), written);
}

void TestRtf::writerOutputForm()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("굴림")});
    bold.setFontPointSize(10);
    bold.setForeground(QColor(255, 0, 0));
    // A bold red 10-point run with a brace pair and a backslash, then one character with an empty
    // format, then a disc list item.
    cursor.insertText(QStringLiteral("똠{x}\\"), bold);
    cursor.insertText(QStringLiteral("\u263A"), QTextCharFormat());
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    cursor.insertList(list);
    cursor.insertText(QStringLiteral("i"));
    const QByteArray rtf = dw::writeRichText(doc);
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg949"), rtf.constData());
    QVERIFY(rtf.contains("\\fcharset129 \\'b1\\'bc\\'b8\\'b2;}"));
    QVERIFY(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}"));
    QVERIFY(rtf.contains("\\f1\\fs20\\cf1\\highlight0\\b\\i0\\ulnone\\strike0 "));
    QVERIFY(rtf.contains("\\'8c\\'63\\{x\\}\\\\"));
    QVERIFY(rtf.contains("\\u9786?"));
    QVERIFY(rtf.contains("{\\pntext\\f"));
    QVERIFY(rtf.contains("{\\*\\pn\\pnlvlblt"));
    // Requires every byte to be below 0x80, so any text beyond ASCII must reach the output
    // escaped.
    for (const char c : rtf)
        QVERIFY2(uchar(c) < 0x80, "the writer's output is 7-bit");
}

void TestRtf::writerKeepsPictureBytes()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    const QByteArray jpeg = imageBytes(solidImage(10, 10, Qt::gray), "JPEG");
    QImage decoded;
    decoded.loadFromData(jpeg);
    // A 10x10 JPEG shown at 20x20 with its file bytes kept. The writer gives \picw10 for the
    // pixels and 20 x 15 = 300 twips for the goals, then the first 128 hex characters as one hex
    // line.
    cursor.insertImage(dw::addPicture(&doc, decoded, 20, 20, jpeg, dw::PictureKind::Jpeg));
    // Without bytes and with 0, 0 as shown size, the picture is written as PNG at its 3x3 pixels,
    // which is 45 twips each way.
    cursor.insertImage(dw::addPicture(&doc, solidImage(3, 3, Qt::red), 0, 0));
    const QByteArray rtf = dw::writeRichText(doc);
    QVERIFY(rtf.contains("{\\pict\\jpegblip\\picw10\\pich10\\picwgoal300\\pichgoal300\r\n" + jpeg.toHex().left(128)));
    QVERIFY(rtf.contains("{\\pict\\pngblip\\picw3\\pich3\\picwgoal45\\pichgoal45"));
    QTextDocument again;
    QVERIFY(dw::readRichText(rtf, &again));
    QTextCursor first(&again);
    first.movePosition(QTextCursor::NextCharacter);
    // After reading back, the first picture still holds the original JPEG bytes, not a
    // re-encoding.
    QCOMPARE(first.charFormat().property(dw::kPictureBytesProperty).toByteArray(), jpeg);
}

// An editor once gave text pasted after a picture the picture's format; such text is written as text,
// and each picture once.
void TestRtf::writerWritesTextInPictureFormatAsText()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("돋움"), 12));
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("AB"));
    const QByteArray png = imageBytes(solidImage(4, 4, Qt::red), "PNG");
    const QTextImageFormat picture = dw::addPicture(&doc, solidImage(4, 4, Qt::red), 0, 0, png, dw::PictureKind::Png);
    // Two object replacement characters and text with a paragraph break, all in the picture's
    // format.
    cursor.insertText(QString(2, QChar::ObjectReplacementCharacter) + QStringLiteral("p1\np2"), picture);
    QCOMPARE(pictures(doc).size(), 2); // Qt shows every character of the run as the picture
    const QByteArray rtf = dw::writeRichText(doc);
    // Only the two replacement characters become pict groups; p1 and p2 come back as text in plain
    // format.
    QCOMPARE(rtf.count("{\\pict"), 2);
    QTextDocument again;
    again.setDefaultFont(doc.defaultFont());
    QVERIFY(dw::readRichText(rtf, &again));
    QCOMPARE(again.toPlainText(), QStringLiteral("AB\uFFFC\uFFFCp1\np2"));
    QCOMPARE(describe(again), QStringLiteral("AB/<img 4x4 png #ff0000>/<img 4x4 png #ff0000>/p1|p2"));
}

void TestRtf::unrtfReadsWriterOutput()
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        QSKIP("unrtf is not installed (tools/install-deps.sh installs it)");
    QTextDocument doc;
    QVERIFY(dw::readRichText(kFixtureRuns, &doc));
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" 갂 \u263A {괄호} \\ 끝"));
    QTextDocument bullets;
    QVERIFY(dw::readRichText(kFixtureBullets, &bullets));
    cursor.insertBlock();
    // The bullet fixture follows in a paragraph of its own.
    cursor.insertFragment(QTextDocumentFragment(&bullets));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("out.rtf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dw::writeRichText(doc));
    file.close();
    // unrtf's plain-text tags print characters beyond ASCII as &#N; which this test decodes.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(unrtf, {QStringLiteral("--nopict"), QStringLiteral("-P"), QStringLiteral(TEST_DATA_DIR),
                          QStringLiteral("-t"), QStringLiteral("unrtf-text"), file.fileName()});
    QVERIFY(process.waitForFinished(30000));
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Drops everything up to and including the 17-dash marker, leaving only the text that unrtf
    // converted.
    out = out.mid(out.indexOf(QStringLiteral("-----------------")) + 17);
    QString decoded;
    static const QRegularExpression entity(QStringLiteral("&#(\\d+);"));
    qsizetype at = 0;
    for (auto it = entity.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        decoded += out.mid(at, m.capturedStart() - at);
        // Each entity becomes one UTF-16 unit, and the text between entities is copied as it is.
        decoded += QChar(char16_t(m.captured(1).toUInt()));
        at = m.capturedEnd();
    }
    decoded += out.mid(at);
    // Whitespace, middle dots and bullets are removed from both sides, since line breaks and list
    // markers come out differently in the two programs.
    static const QRegularExpression noise(QStringLiteral("[\\s\u00b7\u2022]"));
    QString expected = doc.toPlainText();
    QCOMPARE(decoded.remove(noise), expected.remove(noise));
}

void TestRtf::detailsFileLoads_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

void TestRtf::detailsFileLoads()
{
    QFETCH(bool, encrypted);
    // The fixture provides a program folder for userPath to resolve in; the details directory must
    // exist before the file is written.
    dw::test::ProgramFolderFixture fixture;
    const QByteArray key = "0123456789abcdef0123456789abcdef01234567";
    QDir().mkpath(*dw::userPath(QStringLiteral("kim"), QStringLiteral("schedules/details")));
    // Both rows pass the same flag and key pair to writing and to loading, so the enciphered row
    // reads back what it wrote.
    QVERIFY(dw::writeDetailsFile(QStringLiteral("kim"), QStringLiteral("7"), kFixtureRuns, {encrypted, key}));
    QTextDocument doc;
    QVERIFY(dw::LoadDetailsFile(QStringLiteral("kim"), QStringLiteral("7"), &doc, {encrypted, key}));
    QTextDocument expected;
    dw::readRichText(kFixtureRuns, &expected);
    QCOMPARE(describe(doc, true), describe(expected, true));

    // A missing file leaves the box as it is.
    QVERIFY(!dw::LoadDetailsFile(QStringLiteral("kim"), QStringLiteral("8"), &doc, {encrypted, key}));
    QCOMPARE(describe(doc, true), describe(expected, true));
}

void TestRtf::malformedInputFinishesQuickly_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("complete");
    // n is a million, for both opening and closing braces; the read must finish within the timing
    // bound of malformedInputFinishesQuickly.
    const int n = 1000000;
    QTest::newRow("deep nesting") << "{\\rtf1 a" + QByteArray(n, '{') + "x" + QByteArray(n, '}') + "b}"
                                  << QStringLiteral("ab") << true;
    // Input that is never closed still yields the text read before it, but ok is false.
    QTest::newRow("deep nesting never closed")
        << "{\\rtf1 a" + QByteArray(n, '{') + "x" << QStringLiteral("a") << false;
    // A \bin count far beyond the data inside a picture gives a 32x32 placeholder, and ok is
    // false.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1{\\pict\\pngblip\\bin2000000000 abc}}")
                              << QStringLiteral("<img 32x32 png #909090>") << false;
    QTest::newRow("huge bin outside a picture")
        << QByteArray("{\\rtf1 a\\bin99999999999 abc}") << QStringLiteral("a") << false;
    QTest::newRow("truncated") << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}}\\b bold te") << QStringLiteral("bold te[b]")
                               << false;
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal150\\pichgoal150 89504e")
                                       << QStringLiteral("a/<img 10x10 png #909090>") << false;
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'") << QStringLiteral("a") << false;
    // Text after the brace that closes the document is ignored, and ok stays true.
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}} b") << QStringLiteral("a") << true;
    QTest::newRow("huge numbers") << QByteArray(
        "{\\rtf1\\fs99999999999999\\li-99999999999\\cf4294967296\\uc99999\\u99999999999 a b}")
                                  << QStringLiteral("(li-2112)") + QChar(0xFFFF) + QStringLiteral("[1638]") << true;
    QTest::newRow("long control word") << "{\\rtf1\\" + QByteArray(100000, 'x') + " a}" << QStringLiteral("a") << true;
    // Each backslash becomes \par, so 200000 paragraph ends give 199999 bars, because the last
    // \par ends the text as in reads_data.
    QTest::newRow("many paragraphs") << "{\\rtf1 " + QByteArray(200000, '\\').replace("\\", "\\par ") + "}"
                                     << QString(QStringLiteral("|")).repeated(199999) << true;
    // One mebibyte of characters picked by a fixed-seed linear congruential step, using bits 16
    // and up to choose among the 13 characters of the string, so every run reads the same input.
    QByteArray noise(1 << 20, 0);
    quint32 state = 12345;
    for (char &c : noise) {
        state = state * 1103515245u + 12345u;
        c = "{}\\'abc01 *\r\n"[(state >> 16) % 13];
    }
    QTest::newRow("noise") << "{\\rtf1 " + noise << QString() << false;
}

void TestRtf::malformedInputFinishesQuickly()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QFETCH(bool, complete);
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    const QString got = read(rtf, &ok);
    // The 20-second bound covers every row. The noise row checks only this bound, having no
    // expected text or result.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    if (QByteArray(QTest::currentDataTag()) == "noise")
        return;
    QCOMPARE(got, expected);
    QCOMPARE(ok, complete);
}

void TestRtf::pictureCountIsBounded()
{
    // 100000 one-byte pict groups: only 5000 become pictures, the rest are dropped without failing
    // the read, and the text after them is kept.
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i)
        rtf += "{\\pict\\pngblip 00}";
    rtf += "end}";
    QTextDocument doc;
    QVERIFY(dw::readRichText(rtf, &doc));
    const QString text = doc.toPlainText();
    QCOMPARE(text.count(QChar::ObjectReplacementCharacter), 5000);
    QVERIFY(text.endsWith(QLatin1String("end")));
}

void TestRtf::picturesDecodeWithinBounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArray>("source"); // the bytes every picture keeps for writing
    QTest::addColumn<QList<QSize>>("decoded");

    const QByteArray png = imageBytes(solidImage(400, 200, Qt::red), "PNG");
    const QByteArray jpeg = imageBytes(solidImage(800, 600, Qt::white), "JPEG");
    const QByteArray dib = dibOf(solidImage(400, 200, Qt::green));
    const QByteArray wmf = wmfWithDib(solidImage(400, 200, Qt::blue));
    // Pictures decode at twice their shown size: 50x25 shown decodes a 400x200 PNG at 100x50, and
    // 100x75 shown decodes an 800x600 JPEG at 200x150.
    const QSize half(100, 50);
    QTest::newRow("png shown small") << "{\\rtf1 " + pictureGroup("pngblip", png, {50, 25}) + "}" << png
                                     << QList<QSize>{half};
    QTest::newRow("jpeg shown small") << "{\\rtf1 " + pictureGroup("jpegblip", jpeg, {100, 75}) + "}" << jpeg
                                      << QList<QSize>{QSize(200, 150)};
    QTest::newRow("bitmap shown small") << "{\\rtf1 " + pictureGroup("dibitmap0", dib, {50, 25}) + "}" << dib
                                        << QList<QSize>{half};
    QTest::newRow("pasted bitmap shown small")
        << "{\\rtf1 " + pictureGroup("wmetafile8", wmf, {50, 25}) + "}" << wmf << QList<QSize>{half};
    // A PNG is decoded whole before it is scaled: one beyond the bound is not decoded at all. JPEG is
    // read at the largest fraction of its size within the bound.
    QTest::newRow("png with more pixels than a picture may have")
        << "{\\rtf1 " + pictureGroup("pngblip\\picw5000\\pich5000", hugePng()) + "}" << hugePng()
        << QList<QSize>{QSize(32, 32)};
    // 5000 x 5000 is beyond one picture's bound, so the JPEG is expected at half size, 2500 x
    // 2500.
    const QByteArray bigJpeg = imageBytes(solidImage(5000, 5000, QColor(200, 120, 40)), "JPEG");
    QTest::newRow("jpeg with more pixels than a picture may have")
        << "{\\rtf1 " + pictureGroup("jpegblip", bigJpeg) + "}" << bigJpeg << QList<QSize>{QSize(2500, 2500)};

    // 24 PNGs of 4000 x 4000, small in the file: those beyond the document's bound are placeholders.
    const QByteArray largePng = imageBytes(solidImage(4000, 4000, QColor(40, 120, 200)), "PNG");
    QByteArray many = "{\\rtf1 ";
    for (int i = 0; i < 24; ++i)
        many += "{\\pict\\pngblip\\bin" + QByteArray::number(largePng.size()) + ' ' + largePng + "}";
    QList<QSize> sizes(24, QSize(32, 32));
    // The first kMaxDocumentPixels / 16,000,000 pictures are expected whole, in order, and the
    // rest as 32x32 placeholders.
    for (qint64 i = 0; i < dw::kMaxDocumentPixels / (4000 * 4000); ++i)
        sizes[i] = QSize(4000, 4000);
    QTest::newRow("pictures beyond the document's bound") << many + "}" << largePng << sizes;

    // Pictures beyond the bound cost no decoding: 24 of 5000 x 5000 are all placeholders.
    QByteArray huge = "{\\rtf1 ";
    for (int i = 0; i < 24; ++i)
        huge +=
            "{\\pict\\pngblip\\picw5000\\pich5000\\bin" + QByteArray::number(hugePng().size()) + ' ' + hugePng() + "}";
    QTest::newRow("pictures beyond a picture's bound") << huge + "}" << hugePng() << QList<QSize>(24, QSize(32, 32));
}

void TestRtf::picturesDecodeWithinBounds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, source);
    QFETCH(QList<QSize>, decoded);
    QTextDocument doc;
    QVERIFY(dw::readRichText(rtf, &doc));
    const QList<QTextImageFormat> shown = pictures(doc);
    QCOMPARE(shown.size(), decoded.size());
    qint64 pixels = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Each picture's image sits in the document's resources under the name in its format.
        const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(shown[i].name())).value<QImage>();
        QCOMPARE(image.size(), decoded[i]);
        // Each image must stay within the per-picture bound, and the sum of all of them within the
        // document's bound.
        QVERIFY(qint64(image.width()) * image.height() <= dw::kMaxPicturePixels);
        pixels += qint64(image.width()) * image.height();
    }
    QVERIFY(pixels <= dw::kMaxDocumentPixels);

    // What was not decoded whole is written back as it came.
    const QByteArray written = dw::writeRichText(doc);
    QTextDocument again;
    QVERIFY(dw::readRichText(written, &again));
    QCOMPARE(describe(again), describe(doc));
    // Every picture, placeholder or not, must carry the source bytes it was read from.
    for (const QTextImageFormat &format : pictures(again))
        QVERIFY(format.property(dw::kPictureBytesProperty).toByteArray() == source);
}

// Pictures of several megabytes decoded, in every format their decoder makes, are the pixels Qt's own
// reader gives for the same bytes at the same size.
void TestRtf::picturesDecodeAsTheirOwnDecoder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("blip");
    QTest::addColumn<QSize>("shown");

    // The fixed seed makes the random pixels, and so the encoded files, the same on every run.
    QRandomGenerator random(3);
    // Fills every byte of each scan line, padding included, with random values. Indexed8 images
    // first get a 256-entry palette so that any byte is a valid index.
    const auto noise = [&random](int w, int h, QImage::Format format) {
        QImage image(w, h, format);
        if (format == QImage::Format_Indexed8) {
            image.setColorCount(256);
            for (int i = 0; i < 256; ++i)
                image.setColor(i, qRgb(i, 255 - i, (i * 7) & 0xFF));
        }
        for (int y = 0; y < h; ++y) {
            uchar *line = image.scanLine(y);
            for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
                line[i] = uchar(random.generate() & 0xFF);
        }
        return image;
    };
    const QByteArray rgb = imageBytes(noise(1100, 1000, QImage::Format_RGB32), "PNG");
    QTest::newRow("rgb png") << rgb << QByteArray("pngblip") << QSize();
    QTest::newRow("png with alpha") << imageBytes(noise(1100, 1000, QImage::Format_ARGB32), "PNG")
                                    << QByteArray("pngblip") << QSize();
    // At one byte a pixel, 2100 x 2100 is 4.41 million bytes of noise, which barely compresses.
    QTest::newRow("palette png") << imageBytes(noise(2100, 2100, QImage::Format_Indexed8), "PNG")
                                 << QByteArray("pngblip") << QSize();
    QTest::newRow("grey png") << imageBytes(noise(2100, 2100, QImage::Format_Grayscale8), "PNG")
                              << QByteArray("pngblip") << QSize();
    QTest::newRow("jpeg") << imageBytes(noise(1100, 1000, QImage::Format_RGB32), "JPEG") << QByteArray("jpegblip")
                          << QSize();
    // Shown at 220x200, so below it is compared with Qt's reader scaled to 440x400.
    QTest::newRow("png shown small") << rgb << QByteArray("pngblip") << QSize(220, 200);
}

void TestRtf::picturesDecodeAsTheirOwnDecoder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, blip);
    QFETCH(QSize, shown);
    QTextDocument doc;
    QVERIFY(dw::readRichText("{\\rtf1 " + pictureGroup(blip.constData(), bytes, shown) + "}", &doc));
    const QList<QTextImageFormat> formats = pictures(doc);
    QCOMPARE(formats.size(), 1);
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(formats[0].name())).value<QImage>();

    // Qt's reader on the same bytes, scaled to twice the shown size when one is given, supplies
    // the expected image.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (shown.isValid())
        reader.setScaledSize(shown * 2);
    const QImage expected = reader.read();
    QVERIFY(!expected.isNull());
    QCOMPARE(image.size(), expected.size());
    // Format and every pixel must match, not only the size.
    QCOMPARE(image.format(), expected.format());
    QVERIFY(image == expected);
}

void TestRtf::longListsReadInLinearTime_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("bullets") << QByteArray("bullets");
    QTest::newRow("numbers") << QByteArray("numbers");
}

// Twice the paragraphs take about twice the time; a list that costs time in its length for every
// paragraph added took six times as long. Under a full parallel sanitizer run the caches shared with
// other tests stretch the larger read to about three times, so the bound lies between the two.
void TestRtf::longListsReadInLinearTime()
{
    QFETCH(QByteArray, list);
    // 4000 and 8000 paragraphs; both inputs are built before any timing starts.
    const int n = 4000;
    const QByteArray once = paragraphs(n, list);
    const QByteArray twice = paragraphs(2 * n, list);
    QTextDocument doc;
    // This thread's processor time, which other work on a busy machine does not lengthen.
    const auto ms = [&](const QByteArray &rtf) {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        // Every read goes into the same document, so after the loop it holds the 8000-paragraph
        // read checked below.
        dw::readRichText(rtf, &doc);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // Seconds and nanoseconds are combined into milliseconds.
        return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
    };
    // The best of five, the two sizes taken in turn so that a busy machine slows both alike.
    double onceMs = 1e300;
    double twiceMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        onceMs = std::min(onceMs, ms(once));
        twiceMs = std::min(twiceMs, ms(twice));
    }
    // The last read was the larger one, so the document must have 2n blocks and still hold list
    // paragraphs near its end.
    QCOMPARE(doc.blockCount(), 2 * n);
    QVERIFY(doc.lastBlock().previous().textList());
    // Only the ratio of the two times is checked, so the speed of the machine cancels out.
    QVERIFY2(twiceMs / onceMs < 4, qPrintable(QStringLiteral("%1 ms, then %2 ms").arg(onceMs).arg(twiceMs)));
}

void TestRtf::splitListsLookLikeOne_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("count");
    // Three times the run length and five more, so the list cannot be read as a single run.
    QTest::newRow("bullets") << QByteArray("bullets") << 3 * dw::kBulletListRun + 5;
    // Older Qt cannot start a list at another number: there a numbered run starts again at 1.
    QTest::newRow("numbers") << QByteArray(
        "numbers") << (QT_VERSION >= QT_VERSION_CHECK(6, 6, 0) ? 3 * dw::kNumberedListRun + 5 : dw::kNumberedListRun);
}

// The reader splits long lists; the document looks as it would with all the paragraphs in one list.
void TestRtf::splitListsLookLikeOne()
{
    QFETCH(QByteArray, list);
    QFETCH(int, count);
    QTextDocument doc;
    doc.setTextWidth(400);
    QVERIFY(dw::readRichText(paragraphs(count, list), &doc));
    // The clone keeps the reader's split lists. Each list block outside the first list is then
    // added to it, making one list of all count paragraphs.
    std::unique_ptr<QTextDocument> joined(doc.clone());
    joined->setTextWidth(400);
    QTextList *first = joined->begin().textList();
    QVERIFY(first);
    for (QTextBlock block = joined->begin(); block.isValid(); block = block.next()) {
        // Blocks already in the first list or in no list are left alone.
        if (block.textList() && block.textList() != first)
            first->add(block);
    }
    QCOMPARE(first->count(), count);
    // Both documents are laid out at width 400 and must paint the same pixels.
    QVERIFY(render(doc) == render(*joined));
}

// The runs of a long numbered list are written back as one list, numbered on.
void TestRtf::splitNumberedListIsWrittenAsOne()
{
    // Two full runs plus three paragraphs, which gives three lists.
    const int count = 2 * dw::kNumberedListRun + 3;
    QTextDocument doc;
    QVERIFY(dw::readRichText(paragraphs(count, "numbers"), &doc));
    int inLists = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList()) {
            ++inLists;
            // Each list holds at most one run and keeps the decimal style.
            QVERIFY(list->count() <= dw::kNumberedListRun);
            QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
        }
    }
    // Every paragraph must sit in some list.
    QCOMPARE(inLists, count);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    QCOMPARE(doc.lastBlock().previous().textList()->itemText(doc.lastBlock().previous()),
             QString::number(count) + u'.');
#endif
    const QByteArray rtf = dw::writeRichText(doc);
    // The written numbers run on: 1, the last of the first run, the first of the second run, and
    // count.
    for (const int n : {1, dw::kNumberedListRun, dw::kNumberedListRun + 1, count})
        QVERIFY2(rtf.contains("{\\pntext\\f0 " + QByteArray::number(n) + ".\\tab}"), QByteArray::number(n).constData());
    // Only one paragraph is written as 1., so no run starts its numbering again.
    QCOMPARE(rtf.count("{\\pntext\\f0 1.\\tab}"), 1);
    QTextDocument again;
    QVERIFY(dw::readRichText(rtf, &again));
    // Reading the written RTF must give back the same description.
    QCOMPARE(describe(again), describe(doc));
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
