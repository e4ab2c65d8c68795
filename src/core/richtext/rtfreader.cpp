/*
 * Reads RTF, or plain text when the bytes are not RTF, into a QTextDocument in a single pass.
 * Reader::run scans the bytes, keeps a stack of GroupState that is copied at each "{" and dropped
 * at each "}", and passes control words, looked up in words(), to controlWord according to the
 * current destination. Text bytes are gathered into a run that is decoded with its font's code
 * page and inserted when the character state changes. Each \par sets the block format and list
 * membership of the paragraph just ended. Picture data is collected as hex or \bin and decoded
 * within per-picture and per-document pixel budgets. readDocument wraps all of this with undo
 * switched off and the document cleared.
 */
#include "core/richtext/rtfreader.h"

#include "core/richtext/richimage.h"
#include "core/text/codec.h"
#include "core/text/usertext.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <climits>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>

namespace dw {

namespace {

// Deeper groups than this are skipped whole; real files nest a dozen levels at most.
constexpr int kMaxGroupDepth = 200;
// One picture's data; larger pictures become placeholders and their bytes are not kept.
constexpr qsizetype kMaxPictureBytes = 32 * 1024 * 1024;
// Pictures in one document; a file of thousands of tiny pictures would otherwise fill the memory.
constexpr int kMaxPictures = 5000;

// Little-endian 16-bit read at byte offset at, so the caller must keep at + 1 inside b. For
// example, bytes 0x34 0x12 give 0x1234.
quint16 le16(QByteArrayView b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// Built from two 16-bit reads, low word first, so four bytes from at must be present.
quint32 le32(QByteArrayView b, qsizetype at)
{
    return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}

// Appends v least significant byte first. For example, 0x0000012A appends 2A 01 00 00.
void putLe32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A device-independent bitmap (header, palette, bits) as a BMP file that QImageReader reads; empty
// when the header makes no sense.
QByteArray bmpFromDib(QByteArrayView dib)
{
    // Also lets the core header's read at offset 10 stay inside the data.
    if (dib.size() < 16)
        return {};
    // The header's own size picks the layout: 12 is the old core header, 40 or more is the info
    // header family.
    const quint32 headerSize = le32(dib, 0);
    quint32 bitCount = 0;
    quint32 compression = 0;
    quint32 colorsUsed = 0;
    qsizetype entrySize = 4;
    // The core header keeps the bit count at offset 10 and uses three-byte palette entries.
    if (headerSize == 12) {
        bitCount = le16(dib, 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= quint32(dib.size())) {
        bitCount = le16(dib, 14);
        compression = le32(dib, 16);
        colorsUsed = le32(dib, 32);
    } else {
        return {};
    }
    if (bitCount == 0 || bitCount > 32)
        return {};
    // Palette entries are colorsUsed, or 2 to the bit count for bitmaps of 8 bits or fewer. For
    // example, a 4-bit bitmap with colorsUsed 0 has 16 entries, each 4 bytes.
    quint64 entries = colorsUsed;
    if (entries == 0 && bitCount <= 8)
        entries = 1u << bitCount;
    if (entries > 256 && bitCount <= 8)
        entries = 256;
    if (entries > 65536)
        return {};
    // With a 40-byte header, compression 3 places three 4-byte colour masks after the header and
    // compression 6 places four.
    const quint64 masks = (headerSize == 40 && compression == 3) ? 12 : (headerSize == 40 && compression == 6 ? 16 : 0);
    // Where the pixel bits start in the BMP file: 14-byte file header, DIB header, masks, palette.
    // For example, an 8-bit bitmap with a 40-byte header and 256 entries gives 14 + 40 + 1024 =
    // 1078.
    const quint64 offset = 14 + headerSize + masks + entries * entrySize;
    // The bits may not start beyond the end of the file being built, which is the DIB plus 14
    // bytes.
    if (offset > quint64(dib.size()) + 14)
        return {};
    QByteArray file;
    file.reserve(dib.size() + 14);
    // The BMP file header: signature, total file size, four zero bytes, then the offset of the
    // bits.
    file.append("BM");
    putLe32(file, quint32(dib.size() + 14));
    putLe32(file, 0);
    putLe32(file, quint32(offset));
    file.append(dib.data(), dib.size());
    return file;
}

// Reads only the picture's header. An invalid size means the reader cannot handle the bytes as
// format.
QSize pictureSize(const QByteArray &file, const char *format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).size();
}

// A pasted bitmap is stored by the rich-edit control as a Windows metafile with one bitmap record;
// this finds that record and returns its bitmap as a BMP file.
QByteArray bmpFromWmf(QByteArrayView wmf)
{
    qsizetype pos = 0;
    // A placeable metafile begins with this 32-bit key and 22 extra bytes before the standard
    // header.
    if (wmf.size() >= 22 && le32(wmf, 0) == 0x9AC6CDD7u)
        pos = 22; // placeable header
    // The standard header is 18 bytes; anything shorter holds no records.
    if (wmf.size() < pos + 18)
        return {};
    // The header's second word is its own size in 16-bit words, so records start that many words
    // further on.
    pos += qsizetype(le16(wmf, pos + 2)) * 2;
    // Each record starts with a 32-bit size in words and a 16-bit function number.
    while (pos + 6 <= wmf.size()) {
        const quint64 words = le32(wmf, pos);
        const quint16 function = le16(wmf, pos + 4);
        // Fewer than 3 words cannot hold the record's own header, and function 0 ends the
        // metafile. Stopping here also guarantees that pos moves forward each time round.
        if (words < 3 || function == 0)
            break;
        // Clamped to the data, so the bitmap of a truncated last record is still tried.
        const qsizetype recordEnd = qsizetype(std::min<quint64>(quint64(pos) + words * 2, quint64(wmf.size())));
        qsizetype dibAt = -1;
        // Each offset skips the 6-byte record header and that record's fixed parameters, in bytes,
        // to reach the embedded bitmap.
        switch (function) {
        case 0x0B41: // DIBSTRETCHBLT
            dibAt = pos + 6 + 20;
            break;
        case 0x0F43: // STRETCHDIB
            dibAt = pos + 6 + 22;
            break;
        case 0x0940: // DIBBITBLT
            dibAt = pos + 6 + 16;
            break;
        case 0x0D33: // SETDIBTODEV
            dibAt = pos + 6 + 18;
            break;
        default:
            break;
        }
        // A record whose bitmap would start at or past its end is passed over.
        if (dibAt >= 0 && dibAt < recordEnd) {
            QByteArray bmp = bmpFromDib(wmf.sliced(dibAt, recordEnd - dibAt));
            // A bitmap the BMP reader cannot size is not taken, and later records are searched
            // instead.
            if (!bmp.isEmpty() && pictureSize(bmp, "BMP").isValid())
                return bmp;
        }
        pos = recordEnd;
    }
    return {};
}

// Gives -1 for any other character; callers stop or ignore at that point.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Control characters have no form in the writer's output (tab and the paragraph marks have), and an
// object character in text would show as an object that is not there.
bool isDroppedControl(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == QChar::ObjectReplacementCharacter;
}

// Where the current group's text and control words go. Skip discards everything until the group
// closes.
enum class Dest : quint8 { Text, Skip, FontTable, ColorTable, Pict, Pn, ListTable, ListOverrideTable };

// Compared as a whole by startRun to decide when a run of text must be inserted and a new one
// begun.
struct CharState
{
    int font = -1; // -1: the default font (\deff)
    // 24 half points is 12 pt.
    int size = 24; // half points
    int color = 0;
    int highlight = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const CharState &) const = default;
};

// Pn is the old \pn paragraph numbering, Ls a paragraph that refers to the list tables.
enum class ListKind : quint8 { None, Pn, Ls };

struct ParaState
{
    // Indents and spacings below are in twips.
    int align = 0; // 0 left, 1 right, 2 centre, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    ListKind list = ListKind::None;
    QTextListFormat::Style pnStyle = QTextListFormat::ListDisc;
    int ls = 0;
    int ilvl = 0;
};

// Copied for each opened group, so that whatever a group changes is gone again at its closing
// brace.
struct GroupState
{
    CharState ch;
    ParaState pa;
    Dest dest = Dest::Text;
    int uc = 1;
};

// The control words and their table stay packed, in groups as RTF has them.
// clang-format off
enum class W {
    Ansicpg, Deff, Fonttbl, F, Fcharset, Colortbl, Red, Green, Blue,
    Plain, B, I, Ul, Ulnone, Strike, Cf, Fs, Highlight, Cb,
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sa, Sb,
    Par, Line, Tab, Cell, U, Uc, Pict,
    Pngblip, Jpegblip, Dibitmap, Wmetafile, Emfblip, OtherPicture, Picw, Pich, Picwgoal, Pichgoal, Picscalex, Picscaley,
    Pn, Pnlvlblt, Pnlvlbody, Pndec, Pnlcltr, Pnucltr, Pnlcrm, Pnucrm,
    Ls, Ilvl, Listtable, Listoverridetable, List, Listlevel, Levelnfc, Listid, Listoverride,
    PassDest, SkipDest, Char
};

// ch is the UTF-16 unit that a W::Char word stands for.
struct WordInfo {
    W w;
    char16_t ch = 0;
};

// Looked up case-sensitively by the word as read. Several words share one W: every underline style
// is W::Ul, and \sect, \page and \row end a paragraph just as \par does.
const std::unordered_map<std::string_view, WordInfo> &words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = {
        {"ansicpg", {W::Ansicpg}}, {"deff", {W::Deff}}, {"fonttbl", {W::Fonttbl}}, {"f", {W::F}},
        {"fcharset", {W::Fcharset}}, {"colortbl", {W::Colortbl}}, {"red", {W::Red}}, {"green", {W::Green}},
        {"blue", {W::Blue}}, {"plain", {W::Plain}}, {"b", {W::B}}, {"i", {W::I}}, {"ul", {W::Ul}},
        {"uld", {W::Ul}}, {"uldb", {W::Ul}}, {"ulw", {W::Ul}}, {"ulth", {W::Ul}}, {"uldash", {W::Ul}},
        {"ulwave", {W::Ul}}, {"ulnone", {W::Ulnone}}, {"strike", {W::Strike}}, {"striked", {W::Strike}},
        {"cf", {W::Cf}}, {"fs", {W::Fs}}, {"highlight", {W::Highlight}}, {"cb", {W::Cb}},
        {"chcbpat", {W::Cb}}, {"pard", {W::Pard}}, {"ql", {W::Ql}}, {"qc", {W::Qc}}, {"qr", {W::Qr}},
        {"qj", {W::Qj}}, {"li", {W::Li}}, {"ri", {W::Ri}}, {"fi", {W::Fi}}, {"sa", {W::Sa}}, {"sb", {W::Sb}},
        {"par", {W::Par}}, {"sect", {W::Par}}, {"page", {W::Par}}, {"row", {W::Par}}, {"line", {W::Line}},
        {"tab", {W::Tab}}, {"cell", {W::Cell}}, {"u", {W::U}}, {"uc", {W::Uc}}, {"pict", {W::Pict}},
        {"pngblip", {W::Pngblip}}, {"jpegblip", {W::Jpegblip}}, {"dibitmap", {W::Dibitmap}},
        {"wmetafile", {W::Wmetafile}}, {"emfblip", {W::Emfblip}}, {"macpict", {W::OtherPicture}},
        {"pmmetafile", {W::OtherPicture}}, {"wbitmap", {W::OtherPicture}}, {"picw", {W::Picw}},
        {"pich", {W::Pich}}, {"picwgoal", {W::Picwgoal}}, {"pichgoal", {W::Pichgoal}},
        {"picscalex", {W::Picscalex}}, {"picscaley", {W::Picscaley}}, {"pn", {W::Pn}},
        {"pnlvlblt", {W::Pnlvlblt}}, {"pnlvlbody", {W::Pnlvlbody}}, {"pnlvlcont", {W::Pnlvlbody}},
        {"pndec", {W::Pndec}}, {"pnlcltr", {W::Pnlcltr}}, {"pnucltr", {W::Pnucltr}}, {"pnlcrm", {W::Pnlcrm}},
        {"pnucrm", {W::Pnucrm}}, {"ls", {W::Ls}}, {"ilvl", {W::Ilvl}}, {"listtable", {W::Listtable}},
        {"listoverridetable", {W::Listoverridetable}}, {"list", {W::List}}, {"listlevel", {W::Listlevel}},
        {"levelnfc", {W::Levelnfc}}, {"levelnfcn", {W::Levelnfc}}, {"listid", {W::Listid}},
        {"listoverride", {W::Listoverride}},
        // Groups shown through their content.
        {"shppict", {W::PassDest}}, {"field", {W::PassDest}}, {"fldrslt", {W::PassDest}},
        {"object", {W::PassDest}}, {"result", {W::PassDest}},
        // Groups never shown, also when a writer leaves out the \*.
        {"pntext", {W::SkipDest}}, {"listtext", {W::SkipDest}}, {"fldinst", {W::SkipDest}},
        {"objdata", {W::SkipDest}}, {"objclass", {W::SkipDest}}, {"objname", {W::SkipDest}},
        {"nonshppict", {W::SkipDest}}, {"stylesheet", {W::SkipDest}}, {"info", {W::SkipDest}},
        {"header", {W::SkipDest}}, {"headerl", {W::SkipDest}}, {"headerr", {W::SkipDest}},
        {"headerf", {W::SkipDest}}, {"footer", {W::SkipDest}}, {"footerl", {W::SkipDest}},
        {"footerr", {W::SkipDest}}, {"footerf", {W::SkipDest}}, {"footnote", {W::SkipDest}},
        {"annotation", {W::SkipDest}}, {"ftnsep", {W::SkipDest}}, {"ftnsepc", {W::SkipDest}},
        {"aftnsep", {W::SkipDest}}, {"aftnsepc", {W::SkipDest}}, {"filetbl", {W::SkipDest}},
        {"revtbl", {W::SkipDest}}, {"rsidtbl", {W::SkipDest}}, {"xe", {W::SkipDest}}, {"tc", {W::SkipDest}},
        {"txe", {W::SkipDest}}, {"rxe", {W::SkipDest}}, {"template", {W::SkipDest}},
        {"pntxta", {W::SkipDest}}, {"pntxtb", {W::SkipDest}}, {"shpinst", {W::SkipDest}},
        {"bkmkstart", {W::SkipDest}}, {"bkmkend", {W::SkipDest}}, {"themedata", {W::SkipDest}},
        {"colorschememapping", {W::SkipDest}}, {"latentstyles", {W::SkipDest}}, {"datastore", {W::SkipDest}},
        {"xmlnstbl", {W::SkipDest}}, {"generator", {W::SkipDest}}, {"listpicture", {W::SkipDest}},
        // Special characters.
        {"emdash", {W::Char, 0x2014}}, {"endash", {W::Char, 0x2013}}, {"bullet", {W::Char, 0x2022}},
        {"lquote", {W::Char, 0x2018}}, {"rquote", {W::Char, 0x2019}}, {"ldblquote", {W::Char, 0x201C}},
        {"rdblquote", {W::Char, 0x201D}}, {"emspace", {W::Char, 0x2003}}, {"enspace", {W::Char, 0x2002}},
        {"qmspace", {W::Char, 0x2005}}, {"zwj", {W::Char, 0x200D}}, {"zwnj", {W::Char, 0x200C}},
        {"ltrmark", {W::Char, 0x200E}}, {"rtlmark", {W::Char, 0x200F}},
    };
    // clang-format on
    return table;
}

// \levelnfc 0 to 4 give decimal, upper and lower roman, upper and lower letters. Any other number
// shows as a disc.
QTextListFormat::Style styleForNfc(int nfc)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Windows character sets (\fcharset) to code pages.
int codePageForCharset(int charset, int documentCodePage)
{
    // A charset not listed here, or -1 for a font without \fcharset, falls back to the document's
    // code page.
    switch (charset) {
    case 0:
    case 2:
        return 1252;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return documentCodePage;
    }
}

struct FontEntry
{
    QByteArray bytes;
    QString name;
    int charset = -1;
};

struct ListDef
{
    // One \levelnfc per list level, at most nine.
    QList<int> nfc;
};

struct Picture
{
    enum Type { Unknown, Png, Jpeg, Dib, Wmf, Emf, Other } type = Unknown;
    QByteArray data;
    // A hex digit still waiting for its partner, or -1 when none is pending.
    int nibble = -1;
    // Set once the data passes kMaxPictureBytes. The data is then cleared and nothing more is
    // collected.
    bool tooLarge = false;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

class Reader
{
public:
    // The cursor starts at the beginning of the document, which readDocument has just cleared.
    Reader(QByteArrayView in, QTextDocument *doc) : m_in(in), m_doc(doc), m_cursor(doc) {}

    bool run();

private:
    void pushGroup();
    void popGroup();
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char c);
    void textByte(char c);
    void unicodeUnit(char16_t u);

    // While any group beyond kMaxGroupDepth is open, everything is skipped, because those groups
    // have no entry on the stack.
    Dest dest() const { return m_overflow ? Dest::Skip : m_stack.back().dest; }
    GroupState &top() { return m_stack.back(); }

    void startRun();
    void flushBytes();
    void flushRun();
    void openBlockForContent();
    void finishParagraph();
    void finishPicture();
    bool joinList(QTextList *list);
    QTextList *newList(QTextListFormat::Style style, int indent, int firstNumber);
    QString decode(const QByteArray &bytes, int fontId);
    QTextCharFormat charFormat(const CharState &s) const;
    QTextListFormat::Style lsStyle(int ls, int ilvl) const;

    QByteArrayView m_in;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;

    // The bottom entry is the state outside every group; a size of 2 means the document's own
    // group is open.
    QList<GroupState> m_stack;
    // Groups opened beyond kMaxGroupDepth and not yet closed.
    qsizetype m_overflow = 0;
    // Set by \*, consumed by the next control word, and cleared on entering or leaving a group.
    bool m_star = false;
    int m_ucSkip = 0;

    // The code page when the file gives no \ansicpg.
    int m_codePage = 949;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    // The font table entry being read, or -1 between entries.
    int m_fontEntry = -1;
    QList<QColor> m_colors;
    // -1 marks a colour component the current table entry has not given.
    int m_red = -1, m_green = -1, m_blue = -1;
    QList<ListDef> m_lists;
    QHash<int, qsizetype> m_listById; // \listid -> the first list of the table that has it
    // Key -1 holds the \listid of the override being read until its \ls arrives.
    QHash<int, int> m_overrides;      // \ls -> \listid

    // Text collected since the last format change.
    CharState m_runState;
    bool m_runOpen = false;
    QByteArray m_runBytes;
    QString m_runText;

    bool m_blockPending = false; // a \par was read; the next content opens a new block
    // Only a pn paragraph that immediately follows another one can continue its list.
    bool m_lastBlockPn = false;
    QTextList *m_pnList = nullptr;
    QTextListFormat::Style m_pnListStyle = QTextListFormat::ListDisc;
    int m_pnItems = 0;                    // paragraphs of the file's list that m_pnList continues
    // The key is \ls * 16 + \ilvl; \ilvl is at most 8, so every pair gets its own key.
    QHash<qint64, QTextList *> m_lsLists; // \ls and \ilvl -> the list that paragraphs of both join
    QHash<qint64, int> m_lsItems;         // \ls and \ilvl -> the paragraphs of that list so far

    Picture m_pict;
    qsizetype m_pictures = 0;
    // Pixels decoded for the document so far, measured against kMaxDocumentPixels.
    qint64 m_decodedPixels = 0;
    // One decoder per code page, created on first use.
    std::map<int, QStringDecoder> m_decoders;
};

bool Reader::run()
{
    // The state outside every group, where the first "{" starts.
    m_stack.append(GroupState());
    const char *data = m_in.data();
    const qsizetype end = m_in.size();
    bool started = false;
    while (m_pos < end) {
        const char c = data[m_pos];
        if (c == '{') {
            ++m_pos;
            m_ucSkip = 0;
            pushGroup();
            started = true;
            continue;
        }
        if (c == '}') {
            ++m_pos;
            m_ucSkip = 0;
            popGroup();
            // Reading stops when the first top-level group closes; bytes after it are ignored.
            if (started && m_stack.size() == 1 && !m_overflow)
                break; // the document's own group has ended
            continue;
        }
        // Raw line breaks are not content in RTF.
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        if (c != '\\') {
            ++m_pos;
            if (m_ucSkip > 0) {
                --m_ucSkip;
                continue;
            }
            textByte(c);
            continue;
        }
        ++m_pos;
        if (m_pos >= end)
            break;
        const char d = data[m_pos];
        const bool letter = (d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z');
        if (letter) {
            const qsizetype start = m_pos;
            while (m_pos < end
                   && ((data[m_pos] >= 'a' && data[m_pos] <= 'z') || (data[m_pos] >= 'A' && data[m_pos] <= 'Z')))
                ++m_pos;
            // Longer words are cut to 32 letters, which match no table entry.
            const std::string_view word(data + start, size_t(std::min<qsizetype>(m_pos - start, 32)));
            bool negative = false;
            bool hasParam = false;
            long long value = 0;
            // A minus belongs to the parameter only when a digit follows it.
            if (m_pos + 1 < end && data[m_pos] == '-' && data[m_pos + 1] >= '0' && data[m_pos + 1] <= '9') {
                negative = true;
                ++m_pos;
            }
            while (m_pos < end && data[m_pos] >= '0' && data[m_pos] <= '9') {
                hasParam = true;
                // Growth stops once INT_MAX is reached, and long long holds one more step without
                // overflow. The clamp below then caps the value, so \fs99999999999 reads as
                // INT_MAX.
                if (value < INT_MAX)
                    value = value * 10 + (data[m_pos] - '0');
                ++m_pos;
            }
            value = std::min<long long>(value, INT_MAX);
            const int param = int(negative ? -value : value);
            // One space ends a control word and is part of it, not text.
            if (m_pos < end && data[m_pos] == ' ')
                ++m_pos;
            // \bin is followed by param raw bytes, clamped to 0 and to what remains. These bytes
            // are picture data inside a picture and are skipped anywhere else.
            if (word == "bin") {
                // Raw bytes follow; they are never parsed as RTF.
                const qsizetype n = std::min<qsizetype>(std::max(param, 0), end - m_pos);
                if (m_ucSkip == 0 && dest() == Dest::Pict && !m_pict.tooLarge) {
                    if (m_pict.data.size() + n > kMaxPictureBytes) {
                        m_pict.tooLarge = true;
                        m_pict.data.clear();
                    } else {
                        m_pict.data.append(data + m_pos, n);
                    }
                }
                m_pos += n;
                if (m_ucSkip > 0)
                    --m_ucSkip;
                continue;
            }
            if (m_ucSkip > 0) {
                --m_ucSkip;
                continue;
            }
            controlWord(word, hasParam, param);
            continue;
        }
        ++m_pos;
        // \'hh reads up to two hex digits as one byte in the current code page.
        if (d == '\'') {
            int v = 0;
            int digits = 0;
            while (digits < 2 && m_pos < end) {
                const int n = hexValue(data[m_pos]);
                if (n < 0)
                    break;
                v = v * 16 + n;
                ++digits;
                ++m_pos;
            }
            if (m_ucSkip > 0) {
                --m_ucSkip;
                continue;
            }
            // Picture data comes as hex text or \bin, so a \'hh byte inside a picture is dropped.
            if (digits > 0 && dest() != Dest::Pict)
                textByte(char(v));
            continue;
        }
        if (m_ucSkip > 0) {
            --m_ucSkip;
            continue;
        }
        controlSymbol(d);
    }

    // Complete only when the document's group was opened and closed properly and no over-deep
    // group is left open.
    const bool complete = started && m_stack.size() == 1 && !m_overflow;
    // A damaged file: close what is open so that everything read so far is shown.
    while (m_stack.size() > 1 || m_overflow)
        popGroup();
    // With no group ever opened, popGroup never finished the text, so it is done here.
    if (!started) {
        flushRun();
        finishParagraph();
    }
    return complete;
}

void Reader::pushGroup()
{
    // Groups beyond the depth limit are only counted; dest() then skips their content.
    if (m_overflow || m_stack.size() >= kMaxGroupDepth) {
        ++m_overflow;
        return;
    }
    // The new group starts with a copy of its parent's state.
    m_stack.append(m_stack.back());
    m_star = false;
}

void Reader::popGroup()
{
    m_star = false;
    if (m_overflow) {
        --m_overflow;
        return;
    }
    // A stray closing brace at the outermost level is ignored.
    if (m_stack.size() <= 1)
        return;
    if (m_stack.size() == 2) {
        // The document's own group ends: its last paragraph takes the formats in force there.
        flushRun();
        // When the text ended with \par, that paragraph is already done. Otherwise the last
        // paragraph is finished with the formats still in force.
        if (!m_blockPending)
            finishParagraph();
    }
    const GroupState popped = m_stack.takeLast();
    GroupState &parent = top();
    // Nested groups inherit Dest::Pict, so a picture is finished only when its outermost pict
    // group closes.
    if (popped.dest == Dest::Pict && parent.dest != Dest::Pict)
        finishPicture();
    // The \pn group's numbering style passes to the enclosing group, whose paragraphs then become
    // numbered.
    if (popped.dest == Dest::Pn && parent.dest != Dest::Pn) {
        parent.pa.list = ListKind::Pn;
        parent.pa.pnStyle = popped.pa.pnStyle;
    }
    // A font entry in its own group that lacks the closing ";" gets its name completed here.
    if (popped.dest == Dest::FontTable && m_fontEntry >= 0 && parent.dest != Dest::FontTable) {
        FontEntry &font = m_fonts[m_fontEntry];
        if (font.name.isEmpty() && !font.bytes.isEmpty())
            font.name = decode(font.bytes, m_fontEntry).trimmed();
        font.name.removeIf(isDroppedControl);
        font.bytes.clear();
        m_fontEntry = -1;
    }
}

void Reader::controlSymbol(char c)
{
    switch (c) {
    case '*':
        m_star = true;
        return;
    case '\\':
    case '{':
    case '}':
        textByte(c);
        return;
    case '~':
        unicodeUnit(0x00A0);
        return;
    case '_':
        unicodeUnit(0x2011);
        return;
    case '\r':
    case '\n':
        if (dest() == Dest::Text)
            finishParagraph();
        return;
    default:
        return;
    }
}

void Reader::controlWord(std::string_view word, bool hasParam, int param)
{
    // \* applies only to the word right after it and is consumed either way.
    const bool star = std::exchange(m_star, false);
    const Dest d = dest();
    // A skipped group ignores every word, including those that would open tables.
    if (d == Dest::Skip)
        return;
    const auto found = words().find(word);
    if (found == words().end()) {
        // An unknown word after \* marks a destination that cannot be read, so the whole group is
        // skipped.
        if (star)
            top().dest = Dest::Skip;
        return;
    }
    const W w = found->second.w;
    GroupState &s = top();
    // A toggle is on without a parameter or with a nonzero one; \b0 turns bold off.
    const bool on = !hasParam || param != 0;

    // Known words after \* also skip their group, except these four, which are read.
    if (star && w != W::Pn && w != W::PassDest && w != W::Listtable && w != W::Listoverridetable) {
        s.dest = Dest::Skip;
        return;
    }

    // Inside a table, picture or \pn group only the words that belong there count; returning keeps
    // them from changing the text state.
    switch (d) {
    case Dest::FontTable:
        if (w == W::F) {
            // \fN starts a new entry and replaces any earlier entry with the same number.
            m_fontEntry = param;
            m_fonts[param] = FontEntry();
        } else if (w == W::Fcharset && m_fontEntry >= 0) {
            m_fonts[m_fontEntry].charset = param;
        } else if (w == W::U && m_fontEntry >= 0) {
            FontEntry &font = m_fonts[m_fontEntry];
            font.name += decode(std::exchange(font.bytes, {}), m_fontEntry);
            font.name += QChar(char16_t(param < 0 ? param + 65536 : param));
            m_ucSkip = s.uc;
        } else if (w == W::Uc) {
            s.uc = std::clamp(param, 0, 8);
        } else if (w == W::SkipDest) {
            s.dest = Dest::Skip;
        }
        return;
    case Dest::ColorTable:
        // Components are clamped to 0 to 255 and wait for the ";" that ends the entry.
        if (w == W::Red)
            m_red = std::clamp(param, 0, 255);
        else if (w == W::Green)
            m_green = std::clamp(param, 0, 255);
        else if (w == W::Blue)
            m_blue = std::clamp(param, 0, 255);
        return;
    case Dest::Pict:
        switch (w) {
        case W::Pngblip:
            m_pict.type = Picture::Png;
            break;
        case W::Jpegblip:
            m_pict.type = Picture::Jpeg;
            break;
        case W::Dibitmap:
            m_pict.type = Picture::Dib;
            break;
        case W::Wmetafile:
            m_pict.type = Picture::Wmf;
            break;
        case W::Emfblip:
            m_pict.type = Picture::Emf;
            break;
        case W::OtherPicture:
            m_pict.type = Picture::Other;
            break;
        case W::Picw:
            m_pict.picw = param;
            break;
        case W::Pich:
            m_pict.pich = param;
            break;
        case W::Picwgoal:
            m_pict.goalw = param;
            break;
        case W::Pichgoal:
            m_pict.goalh = param;
            break;
        case W::Picscalex:
            m_pict.scalex = param;
            break;
        case W::Picscaley:
            m_pict.scaley = param;
            break;
        case W::SkipDest:
            s.dest = Dest::Skip;
            break;
        default:
            break;
        }
        return;
    case Dest::Pn:
        switch (w) {
        case W::Pnlvlblt:
            s.pa.pnStyle = QTextListFormat::ListDisc;
            break;
        case W::Pnlvlbody:
        case W::Pndec:
            s.pa.pnStyle = QTextListFormat::ListDecimal;
            break;
        case W::Pnlcltr:
            s.pa.pnStyle = QTextListFormat::ListLowerAlpha;
            break;
        case W::Pnucltr:
            s.pa.pnStyle = QTextListFormat::ListUpperAlpha;
            break;
        case W::Pnlcrm:
            s.pa.pnStyle = QTextListFormat::ListLowerRoman;
            break;
        case W::Pnucrm:
            s.pa.pnStyle = QTextListFormat::ListUpperRoman;
            break;
        case W::SkipDest:
            s.dest = Dest::Skip;
            break;
        default:
            break;
        }
        return;
    case Dest::ListTable:
    case Dest::ListOverrideTable:
        switch (w) {
        case W::List:
            // Each \list adds a definition; the \listlevel and \levelnfc words that follow fill
            // its latest one.
            m_lists.append(ListDef());
            break;
        case W::Listlevel:
            if (!m_lists.isEmpty() && m_lists.back().nfc.size() < 9)
                m_lists.back().nfc.append(0);
            break;
        case W::Levelnfc:
            if (!m_lists.isEmpty() && !m_lists.back().nfc.isEmpty())
                m_lists.back().nfc.back() = param;
            break;
        case W::Listoverride:
            // An override starts with list id 0 under the key -1. \listid fills it in, and \ls
            // then moves it to its own key.
            m_overrides.insert(-1, 0);
            break;
        case W::Listid:
            if (d == Dest::ListOverrideTable)
                m_overrides[-1] = param;
            else if (!m_lists.isEmpty() && !m_listById.contains(param))
                m_listById.insert(param, m_lists.size() - 1);
            break;
        case W::Ls:
            if (d == Dest::ListOverrideTable && m_overrides.contains(-1))
                m_overrides.insert(param, m_overrides.take(-1));
            break;
        case W::SkipDest:
            s.dest = Dest::Skip;
            break;
        default:
            break;
        }
        return;
    case Dest::Skip:
    case Dest::Text:
        break;
    }

    switch (w) {
    case W::Ansicpg:
        // Used for fonts whose charset is not listed in codePageForCharset.
        m_codePage = param;
        break;
    case W::Deff:
        m_defaultFont = param;
        break;
    case W::Fonttbl:
        s.dest = Dest::FontTable;
        break;
    case W::Colortbl:
        s.dest = Dest::ColorTable;
        break;
    case W::Listtable:
        s.dest = Dest::ListTable;
        break;
    case W::Listoverridetable:
        s.dest = Dest::ListOverrideTable;
        break;
    case W::F:
        s.ch.font = param;
        break;
    case W::Plain:
        s.ch = CharState();
        break;
    case W::B:
        s.ch.bold = on;
        break;
    case W::I:
        s.ch.italic = on;
        break;
    case W::Ul:
        s.ch.underline = on;
        break;
    case W::Ulnone:
        s.ch.underline = false;
        break;
    case W::Strike:
        s.ch.strike = on;
        break;
    case W::Cf:
        // Colour indexes; 0 is the automatic colour and charFormat does not apply it.
        s.ch.color = std::max(param, 0);
        break;
    case W::Highlight:
    case W::Cb:
        s.ch.highlight = std::max(param, 0);
        break;
    case W::Fs:
        // \fs without a positive parameter returns to 12 pt. The size is capped at 3276 half
        // points, about 1638 pt.
        s.ch.size = hasParam && param > 0 ? std::min(param, 3276) : 24;
        break;
    case W::Pard:
        s.pa = ParaState();
        break;
    case W::Ql:
        s.pa.align = 0;
        break;
    case W::Qr:
        s.pa.align = 1;
        break;
    case W::Qc:
        s.pa.align = 2;
        break;
    case W::Qj:
        s.pa.align = 3;
        break;
    case W::Li:
        // Twips are clamped to ±31680, which is 22 inches.
        s.pa.li = std::clamp(param, -31680, 31680);
        break;
    case W::Ri:
        s.pa.ri = std::clamp(param, -31680, 31680);
        break;
    case W::Fi:
        s.pa.fi = std::clamp(param, -31680, 31680);
        break;
    case W::Sa:
        s.pa.sa = std::clamp(param, 0, 31680);
        break;
    case W::Sb:
        s.pa.sb = std::clamp(param, 0, 31680);
        break;
    case W::Ls:
        s.pa.list = ListKind::Ls;
        s.pa.ls = param;
        break;
    case W::Ilvl:
        // Nine levels, matching the most a list definition keeps.
        s.pa.ilvl = std::clamp(param, 0, 8);
        break;
    case W::Par:
        finishParagraph();
        break;
    case W::Line:
        unicodeUnit(QChar::LineSeparator);
        break;
    case W::Tab:
    case W::Cell:
        unicodeUnit(u'\t');
        break;
    case W::Char:
        unicodeUnit(found->second.ch);
        break;
    case W::Uc:
        s.uc = std::clamp(param, 0, 8);
        break;
    case W::U:
        // Negative parameters are the signed form of units above 0x7FFF. The next uc fallback
        // characters are skipped.
        unicodeUnit(char16_t(param < 0 ? param + 65536 : param));
        m_ucSkip = s.uc;
        break;
    case W::Pict:
        s.dest = Dest::Pict;
        // Starts a fresh picture; its data and sizes come from the words and hex inside the group.
        m_pict = Picture();
        break;
    case W::Pn:
        s.dest = Dest::Pn;
        // Decimal until a level word inside the group chooses otherwise.
        s.pa.pnStyle = QTextListFormat::ListDecimal;
        break;
    case W::SkipDest:
        s.dest = Dest::Skip;
        break;
    default:
        break;
    }
}

void Reader::textByte(char c)
{
    switch (dest()) {
    case Dest::Text:
        startRun();
        m_runBytes.append(c);
        return;
    case Dest::FontTable:
        if (m_fontEntry < 0)
            return;
        // ";" ends an entry. Its name is the text decoded so far plus the bytes still pending,
        // with control characters removed.
        if (c == ';') {
            FontEntry &font = m_fonts[m_fontEntry];
            font.name = (font.name + decode(font.bytes, m_fontEntry)).trimmed();
            font.name.removeIf(isDroppedControl);
            font.bytes.clear();
            m_fontEntry = -1;
        } else {
            m_fonts[m_fontEntry].bytes.append(c);
        }
        return;
    case Dest::ColorTable:
        if (c == ';') {
            // An entry with no component, such as the leading ";", is the automatic colour and
            // stored as an invalid QColor.
            m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                ? QColor()
                                : QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Dest::Pict: {
        if (m_pict.tooLarge)
            return;
        const int n = hexValue(c);
        // Spaces, line breaks and other non-hex characters between digits are ignored.
        if (n < 0)
            return;
        if (m_pict.nibble < 0) {
            m_pict.nibble = n;
        } else {
            // The limit is checked before each byte. Once the data is too large it is dropped, and
            // the tooLarge check above ignores the rest.
            if (m_pict.data.size() >= kMaxPictureBytes) {
                m_pict.tooLarge = true;
                m_pict.data.clear();
                return;
            }
            m_pict.data.append(char(m_pict.nibble << 4 | n));
            m_pict.nibble = -1;
        }
        return;
    }
    default:
        return;
    }
}

void Reader::unicodeUnit(char16_t u)
{
    if (dest() != Dest::Text)
        return;
    startRun();
    // Pending bytes are decoded first so the unit follows them in order.
    flushBytes();
    m_runText += QChar(u);
}

void Reader::startRun()
{
    const CharState &now = top().ch;
    // The open run continues as long as the character state is unchanged.
    if (m_runOpen && now == m_runState)
        return;
    // The old run is inserted before a pending block is opened, so it stays in the previous
    // paragraph.
    flushRun();
    openBlockForContent();
    m_runState = now;
    m_runOpen = true;
}

void Reader::flushBytes()
{
    if (!m_runBytes.isEmpty()) {
        m_runText += decode(m_runBytes, m_runState.font);
        m_runBytes.clear();
    }
}

void Reader::flushRun()
{
    if (!m_runOpen)
        return;
    flushBytes();
    // Control characters decoded from bytes are dropped here, and a run left empty inserts
    // nothing.
    m_runText.removeIf(isDroppedControl);
    if (!m_runText.isEmpty())
        m_cursor.insertText(m_runText, charFormat(m_runState));
    m_runText.clear();
    m_runOpen = false;
}

void Reader::openBlockForContent()
{
    // A block is opened only when content follows a \par, so a final \par leaves no empty
    // paragraph behind.
    if (m_blockPending) {
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_blockPending = false;
    }
}

QString Reader::decode(const QByteArray &bytes, int fontId)
{
    // A run without \f uses the \deff font.
    if (fontId < 0)
        fontId = m_defaultFont;
    const auto font = m_fonts.find(fontId);
    const int codePage = codePageForCharset(font == m_fonts.end() ? -1 : font->second.charset, m_codePage);
    // Code page 949 goes through fromCp949, not QStringDecoder.
    if (codePage == 949)
        return fromCp949(bytes);
    auto decoder = m_decoders.find(codePage);
    if (decoder == m_decoders.end()) {
        const QByteArray name = codePage == 932   ? QByteArray("Shift_JIS")
                                : codePage == 936 ? QByteArray("GBK")
                                : codePage == 950 ? QByteArray("Big5")
                                                  : "windows-" + QByteArray::number(codePage);
        // Stateless, so each decode call stands alone and no partial character carries over from
        // one run to the next.
        decoder = m_decoders.emplace(codePage, QStringDecoder(name.constData(), QStringDecoder::Flag::Stateless)).first;
    }
    // A code page the decoder does not know is read as 949.
    if (!decoder->second.isValid())
        return fromCp949(bytes);
    return decoder->second.decode(bytes);
}

QTextCharFormat Reader::charFormat(const CharState &s) const
{
    QTextCharFormat format;
    const auto font = m_fonts.find(s.font < 0 ? m_defaultFont : s.font);
    // The family comes from the font table name; a font missing from the table, or one without a
    // name, leaves the family unset.
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        format.setFontFamilies(QStringList{font->second.name});
    // Half points to points, so \fs24 gives 12 pt.
    format.setFontPointSize(s.size / 2.0);
    format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(s.italic);
    format.setFontUnderline(s.underline);
    format.setFontStrikeOut(s.strike);
    // Index 0, indexes past the colour table and automatic entries leave the colour unset.
    if (s.color > 0 && s.color < m_colors.size() && m_colors[s.color].isValid())
        format.setForeground(m_colors[s.color]);
    if (s.highlight > 0 && s.highlight < m_colors.size() && m_colors[s.highlight].isValid())
        format.setBackground(m_colors[s.highlight]);
    return format;
}

// Follows \ls to its override's \listid, then to the list definition and the level's \levelnfc.
// Any missing link gives a disc.
QTextListFormat::Style Reader::lsStyle(int ls, int ilvl) const
{
    const auto id = m_overrides.constFind(ls);
    if (id == m_overrides.constEnd())
        return QTextListFormat::ListDisc;
    const auto index = m_listById.constFind(*id);
    if (index == m_listById.constEnd())
        return QTextListFormat::ListDisc;
    const ListDef &list = m_lists[*index];
    return ilvl < list.nfc.size() ? styleForNfc(list.nfc[ilvl]) : QTextListFormat::ListDisc;
}

void Reader::finishParagraph()
{
    flushRun();
    // Opens a pending block first, so \par\par yields an empty paragraph between the two.
    openBlockForContent();
    const ParaState &pa = top().pa;
    QTextBlockFormat block;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    block.setAlignment(kAlign[pa.align]);
    // List paragraphs are indented by their list, so \li and \fi are left out there.
    if (pa.list == ListKind::None) {
        // Twips to pixels: \li720 gives a 48 px margin.
        if (pa.li)
            block.setLeftMargin(pa.li / kTwipsPerPixel);
        if (pa.fi)
            block.setTextIndent(pa.fi / kTwipsPerPixel);
    }
    if (pa.ri)
        block.setRightMargin(pa.ri / kTwipsPerPixel);
    if (pa.sb)
        block.setTopMargin(pa.sb / kTwipsPerPixel);
    if (pa.sa)
        block.setBottomMargin(pa.sa / kTwipsPerPixel);
    m_cursor.setBlockFormat(block);

    if (pa.list == ListKind::Pn) {
        // A pn paragraph continues the list only when the previous paragraph was pn with the same
        // style.
        const bool continues = m_lastBlockPn && m_pnListStyle == pa.pnStyle;
        m_pnItems = continues ? m_pnItems + 1 : 1;
        // When the list cannot take another item, the new list starts at m_pnItems, so numbering
        // carries on.
        if (!continues || !joinList(m_pnList))
            m_pnList = newList(pa.pnStyle, 1, m_pnItems);
        m_pnListStyle = pa.pnStyle;
    } else if (pa.list == ListKind::Ls) {
        const qint64 key = qint64(pa.ls) * 16 + pa.ilvl;
        QTextList *&list = m_lsLists[key];
        // The count grows even when a new list begins, so a list split off continues the numbering
        // of the \ls list.
        const int items = ++m_lsItems[key];
        if (!joinList(list))
            list = newList(lsStyle(pa.ls, pa.ilvl), pa.ilvl + 1, items);
    }
    m_lastBlockPn = pa.list == ListKind::Pn;
    // The next content, not this \par, opens the following block.
    m_blockPending = true;
}

// The current paragraph joins list unless there is none or it is full (see kBulletListRun).
bool Reader::joinList(QTextList *list)
{
    if (!list)
        return false;
    const QTextListFormat::Style style = list->format().style();
    const bool bullets = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                         || style == QTextListFormat::ListSquare;
    // A full list is refused, so the caller starts a new list for this paragraph.
    if (list->count() >= (bullets ? kBulletListRun : kNumberedListRun))
        return false;
    list->add(m_cursor.block());
    return true;
}

// A list that continues a longer one of the file starts at firstNumber, where Qt can do that.
QTextList *Reader::newList(QTextListFormat::Style style, int indent, [[maybe_unused]] int firstNumber)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(indent);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    format.setStart(firstNumber);
#endif
    // The cursor's current block becomes the new list's first item.
    return m_cursor.createList(format);
}

void Reader::finishPicture()
{
    // The picture state is reset even when this picture is not inserted.
    Picture pict = std::exchange(m_pict, Picture());
    // Beyond kMaxPictures, later pictures are left out of the document entirely.
    if (++m_pictures > kMaxPictures)
        return;
    flushRun();
    openBlockForContent();

    // The picture as a file that QImageReader reads, and the kind under which its bytes are kept:
    // always for PNG and JPEG, and for bitmaps that are not shown whole.
    QByteArray file;
    const char *format = nullptr;
    PictureKind kind = PictureKind::None;
    PictureKind partKind = PictureKind::None;
    bool metafile = false;
    // A picture over the byte limit has no file and no bytes, so it becomes a placeholder with
    // nothing kept.
    if (!pict.tooLarge) {
        switch (pict.type) {
        case Picture::Png:
        case Picture::Jpeg:
            file = pict.data;
            // PNG and JPEG keep their bytes in every case, so that saving writes them back as they
            // were.
            kind = partKind = pict.type == Picture::Png ? PictureKind::Png : PictureKind::Jpeg;
            // Named by what the bytes are (writers mislabel them), which spares the reader asking every
            // image plugin in turn.
            switch (sniffPictureKind(file)) {
            case PictureKind::Png:
                format = "png";
                break;
            case PictureKind::Jpeg:
                format = "jpeg";
                break;
            default:
                break;
            }
            break;
        case Picture::Dib:
            file = bmpFromDib(pict.data);
            format = "BMP";
            // A bitmap's bytes are kept only when partKind is used below, that is when the image
            // shown is not the whole bitmap.
            partKind = PictureKind::Dib;
            break;
        case Picture::Wmf:
            metafile = true;
            file = bmpFromWmf(pict.data);
            format = "BMP";
            partKind = PictureKind::Wmf;
            break;
        case Picture::Emf:
            metafile = true;
            // EMF is not decoded here: with no file it shows the placeholder and keeps its bytes.
            kind = partKind = PictureKind::Emf;
            break;
        default:
            metafile = true;
            break;
        }
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The size from the picture's header, invalid when there is no file.
    const QSize source = file.isEmpty() ? QSize() : reader.size();

    double width = 0;
    double height = 0;
    // Goal sizes are in twips: \picwgoal1440 gives 96 px.
    if (pict.goalw > 0 && pict.goalh > 0) {
        width = pict.goalw / kTwipsPerPixel;
        height = pict.goalh / kTwipsPerPixel;
    } else if (pict.picw > 0 && pict.pich > 0) {
        // Metafiles give \picw and \pich in hundredths of a millimetre, bitmaps in pixels.
        const double unit = metafile ? 96.0 / 2540.0 : 1.0;
        width = pict.picw * unit;
        height = pict.pich * unit;
    } else if (source.isValid() && !source.isEmpty()) {
        width = source.width();
        height = source.height();
    } else {
        // The size of placeholderPicture.
        width = height = 32;
    }
    // The scale is clamped to 1 to 1000 percent, then the size to 1 to kMaxPictureSide px. Width
    // 200 at \picscalex50 gives 100.
    width = std::clamp(width * std::clamp(pict.scalex, 1, 1000) / 100.0, 1.0, kMaxPictureSide);
    height = std::clamp(height * std::clamp(pict.scaley, 1, 1000) / 100.0, 1.0, kMaxPictureSide);
    qint64 work = 0;
    QImage image = file.isEmpty() ? QImage()
                                  : decodeBoundedPicture(reader, QSizeF(width, height),
                                                         kMaxDocumentPixels - m_decodedPixels, &work);
    m_decodedPixels += work;
    // A picture that failed to decode or was decoded smaller keeps its bytes under partKind. For
    // PNG and JPEG that is the same kind, and for a bitmap shown whole kind stays None.
    if (image.isNull() || image.size() != source)
        kind = partKind;
    if (image.isNull())
        image = placeholderPicture();
    // Inserted at the cursor, after the text flushed above.
    m_cursor.insertImage(addPicture(m_doc, image, width, height, pict.data, kind));
}

} // namespace

namespace {

bool readDocument(QByteArrayView bytes, QTextDocument *document, QString *error, QString (*decodePlain)(QByteArrayView))
{
    // Undo is off while loading, so the load is no undoable step; the caller's setting comes back
    // afterwards.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    bool ok = true;
    // Text that is not RTF is decoded by decodePlain, with "\r\n" and then a lone "\r" both turned
    // into "\n".
    if (!isRtf(bytes)) {
        QString text = decodePlain(bytes);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        text.removeIf(isDroppedControl);
        document->setPlainText(text);
    } else {
        QTextCursor edit(document);
        // The whole load counts as one edit.
        edit.beginEditBlock();
        Reader reader(bytes, document);
        ok = reader.run();
        edit.endEditBlock();
        // The message is set only when the caller passed error, and only for damaged RTF.
        if (!ok && error)
            *error = QStringLiteral("서식 있는 텍스트가 손상되어 읽을 수 있는 부분만 보여 줍니다.");
    }
    document->setUndoRedoEnabled(undo);
    // A freshly loaded document counts as unmodified.
    document->setModified(false);
    return ok;
}

} // namespace

bool readRichText(QByteArrayView bytes, QTextDocument *document, QString *error)
{
    // Text that is not RTF is read as CP949.
    return readDocument(bytes, document, error, fromCp949);
}

bool readUserTextFile(QByteArrayView bytes, QTextDocument *document, QString *error)
{
    // The UTF-8 check looks at the bytes with their mark still on. The unary + turns the lambda
    // into a function pointer, so both branches have the same type.
    return readDocument(withoutUtf8Mark(bytes), document, error,
                        isUtf8UserText(bytes) ? +[](QByteArrayView b) { return QString::fromUtf8(b); } : fromCp949);
}

} // namespace dw
