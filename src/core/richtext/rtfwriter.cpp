/*
 * Turns a QTextDocument into RTF bytes of the kind a Windows rich-edit control saves, with ANSI
 * code page 949. RichTextSnapshot first copies the document's raw text, format table, paragraphs,
 * runs and images, and Writer then works only from that copy. Writer::collect fills the font and
 * color tables before run writes the header, so every index is known before any text. Each
 * paragraph opens with \pard and its own controls, and each run writes only the character controls
 * that differ from the run before. Numbered paragraphs of one style that follow each other are
 * counted as one list, so lists the reader split come back whole.
 */
#include "core/richtext/rtfwriter.h"

#include "core/richtext/richimage.h"
#include "core/text/codec.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <cmath>

namespace dw {

namespace {

// Pixels are clamped to ±2000 before conversion, so a margin of 5000 pixels is written as if it
// were 2000.
int twips(double pixels)
{
    return int(std::lround(std::clamp(pixels, -2000.0, 2000.0) * kTwipsPerPixel));
}

// Gives the first entry of the format's family list, or the fallback when the list is empty or
// that entry is an empty string.
QString familyOf(const QTextCharFormat &format, const QString &fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return fallback;
}

// Holds the character controls last written; -1 matches no real value, so the first run of the
// document writes all eight.
struct RunState
{
    int font = -1, size = -1, color = -1, highlight = -1;
    int bold = -1, italic = -1, underline = -1, strike = -1;
};

// A list item's number as Qt shows it in style: 1, a, A, i or I onwards.
QString listNumberText(int n, QTextListFormat::Style style)
{
    // Letters count without a zero digit: 26 gives "z" and 28 gives "ab" (rest 28 → 'b', then rest
    // 1 → 'a'). Roman numerals run from 1000 down, so 1994 gives "mcmxciv"; from 5000 on, decimal
    // is used instead. Zero or less gives an empty string in both letter and roman styles.
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        QString text;
        for (int rest = n; rest > 0; rest = (rest - 1) / 26)
            text.prepend(QChar(u'a' + (rest - 1) % 26));
        return style == QTextListFormat::ListUpperAlpha ? text.toUpper() : text;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (n >= 5000)
            break;
        static constexpr std::pair<int, const char *> kNumerals[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString text;
        int rest = n;
        for (const auto &[value, numeral] : kNumerals) {
            for (; rest >= value; rest -= value)
                text += QLatin1String(numeral);
        }
        return style == QTextListFormat::ListUpperRoman ? text.toUpper() : text;
    }
    default:
        break;
    }
    return QString::number(n);
}

// Meant for one call of run: the tables, the run state and the list counter are filled as it goes
// and are never reset.
class Writer
{
public:
    explicit Writer(const RichTextSnapshot &doc) : m_doc(doc) {}
    QByteArray run();

private:
    void collect();
    void writeText(QStringView text);
    void writeChar(char16_t c);
    void writeRunFormat(const QTextCharFormat &format);
    void writeBlockStart(const RichTextSnapshot::Paragraph &paragraph);
    void writePicture(const QTextImageFormat &format);
    // A color missing from the table maps to 0, the empty first entry of \colortbl, which stands
    // for the default color.
    int colorIndex(const QColor &color) const { return m_colorIndex.value(color.rgb(), 0); }
    void word(const char *w, int value) { m_out.append('\\').append(w).append(QByteArray::number(value)); }
    QTextFormat format(int index) const { return m_doc.formats.value(index); }

    // Only a reference is held, so the snapshot must outlive the writer.
    const RichTextSnapshot &m_doc;
    QByteArray m_out;
    QString m_defaultFamily;
    int m_defaultSize = 10;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colorIndex;
    int m_symbolFont = -1;
    RunState m_state;
    // The numbered paragraph before, and its number: lists that follow each other are one list in the
    // file, as the reader splits long ones.
    int m_lastNumberedStyle = 0;
    int m_number = 0;
    // Escapes already worked out for characters beyond ASCII, so each distinct character goes
    // through the CP949 encoder once.
    QHash<char16_t, QByteArray> m_encoded;
};

// Font 0 is always the default family, and other families follow in order of first use. Colors are
// numbered from 1 because the written table begins with an empty entry. The Symbol font is added
// last, and only when some paragraph is in a list, because only bullets use it.
void Writer::collect()
{
    const QFont &font = m_doc.defaultFont;
    m_defaultFamily = font.family();
    // A font sized in pixels has no point size (pointSize gives -1), so 10 points is used instead.
    m_defaultSize = font.pointSize() > 0 ? font.pointSize() : 10;
    m_fonts.append(m_defaultFamily);
    m_fontIndex.insert(m_defaultFamily, 0);
    bool lists = false;
    for (const RichTextSnapshot::Paragraph &paragraph : m_doc.paragraphs) {
        lists = lists || paragraph.listFormat >= 0;
        for (int r = paragraph.firstRun; r < paragraph.firstRun + paragraph.runCount; ++r) {
            const QTextCharFormat format = this->format(m_doc.runs[size_t(r)].format).toCharFormat();
            const QString family = familyOf(format, m_defaultFamily);
            if (!m_fontIndex.contains(family)) {
                m_fontIndex.insert(family, int(m_fonts.size()));
                m_fonts.append(family);
            }
            for (const int property : {int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush)}) {
                if (!format.hasProperty(property))
                    continue;
                const QColor color = format.brushProperty(property).color();
                if (color.isValid() && !m_colorIndex.contains(color.rgb())) {
                    m_colors.append(color);
                    m_colorIndex.insert(color.rgb(), int(m_colors.size()));
                }
            }
        }
    }
    if (lists) {
        m_symbolFont = int(m_fonts.size());
        m_fonts.append(QStringLiteral("Symbol"));
    }
}

void Writer::writeChar(char16_t c)
{
    switch (c) {
    case u'\\':
        m_out.append("\\\\");
        return;
    case u'{':
        m_out.append("\\{");
        return;
    case u'}':
        m_out.append("\\}");
        return;
    case u'\t':
        m_out.append("\\tab ");
        return;
    case QChar::LineSeparator:
    case u'\n':
        m_out.append("\\line ");
        return;
    case QChar::Nbsp:
        m_out.append("\\~");
        return;
    case QChar::ObjectReplacementCharacter:
        return; // an object that is no picture has no form here
    default:
        break;
    }
    if (c < 0x20)
        return;
    if (c < 0x80) {
        m_out.append(char(c));
        return;
    }
    auto found = m_encoded.find(c);
    if (found == m_encoded.end()) {
        bool ok = false;
        const QChar ch(c);
        QByteArray bytes = toCp949(QStringView(&ch, 1), &ok);
        QByteArray escaped;
        if (ok && !bytes.isEmpty()) {
            for (const char b : std::as_const(bytes))
                escaped.append("\\'").append(QByteArray::number(uchar(b), 16).rightJustified(2, '0'));
        } else {
            escaped = "\\u" + QByteArray::number(c > 32767 ? int(c) - 65536 : int(c)) + '?';
        }
        found = m_encoded.insert(c, escaped);
    }
    m_out.append(*found);
}

void Writer::writeText(QStringView text)
{
    for (const QChar c : text)
        writeChar(c.unicode());
}

// Size is in half points, so 10.5 points gives \fs21, clamped to 2…3276. Bold means a weight of
// DemiBold (600) or more.
void Writer::writeRunFormat(const QTextCharFormat &format)
{
    const qsizetype before = m_out.size();
    const int font = m_fontIndex.value(familyOf(format, m_defaultFamily), 0);
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultSize;
    const int size = std::clamp(int(std::lround(points * 2)), 2, 3276);
    const int color = format.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(format.foreground().color()) : 0;
    const int highlight =
        format.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(format.background().color()) : 0;
    const int bold = format.fontWeight() >= QFont::DemiBold ? 1 : 0;
    const int italic = format.fontItalic() ? 1 : 0;
    const int underline = format.fontUnderline() ? 1 : 0;
    const int strike = format.fontStrikeOut() ? 1 : 0;
    if (font != m_state.font)
        word("f", font);
    if (size != m_state.size)
        word("fs", size);
    if (color != m_state.color)
        word("cf", color);
    if (highlight != m_state.highlight)
        word("highlight", highlight);
    if (bold != m_state.bold)
        m_out.append(bold ? "\\b" : "\\b0");
    if (italic != m_state.italic)
        m_out.append(italic ? "\\i" : "\\i0");
    if (underline != m_state.underline)
        m_out.append(underline ? "\\ul" : "\\ulnone");
    if (strike != m_state.strike)
        m_out.append(strike ? "\\strike" : "\\strike0");
    m_state = {font, size, color, highlight, bold, italic, underline, strike};
    // A space ends the last control word so that a letter after it is not read as part of it. It
    // is written only when some control was written.
    if (m_out.size() != before)
        m_out.append(' ');
}

// \pard resets every paragraph property, so each paragraph writes all of its own, and alignment
// left (the default) needs nothing.
void Writer::writeBlockStart(const RichTextSnapshot::Paragraph &paragraph)
{
    const QTextBlockFormat format = this->format(paragraph.format).toBlockFormat();
    int numbered = 0;
    m_out.append("\\pard");
    if (paragraph.listFormat >= 0) {
        const QTextListFormat listFormat = this->format(paragraph.listFormat).toListFormat();
        const int indent = std::max(listFormat.indent(), 1);
        const bool bullet = listFormat.style() == QTextListFormat::ListDisc
                            || listFormat.style() == QTextListFormat::ListCircle
                            || listFormat.style() == QTextListFormat::ListSquare;
        // \pntext holds the number or bullet as plain text for readers that ignore \pn. The bullet
        // is byte b7 in the Symbol font.
        m_out.append("{\\pntext");
        if (bullet) {
            word("f", m_symbolFont);
            m_out.append("\\'b7\\tab}{\\*\\pn\\pnlvlblt");
            word("pnf", m_symbolFont);
            m_out.append("\\pnindent0{\\pntxtb\\'b7}}");
        } else {
            const int style = listFormat.style();
            // The count goes on only when the paragraph just before was numbered with the same
            // style. Decimal, decimal, bullet, decimal is numbered 1, 2, 1.
            m_number = m_lastNumberedStyle == style ? m_number + 1 : 1;
            numbered = style;
            word("f", 0);
            m_out.append(' ');
            writeText(listNumberText(m_number, listFormat.style()) + u'.');
            m_out.append("\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1");
            switch (listFormat.style()) {
            case QTextListFormat::ListLowerAlpha:
                m_out.append("\\pnlcltr");
                break;
            case QTextListFormat::ListUpperAlpha:
                m_out.append("\\pnucltr");
                break;
            case QTextListFormat::ListLowerRoman:
                m_out.append("\\pnlcrm");
                break;
            case QTextListFormat::ListUpperRoman:
                m_out.append("\\pnucrm");
                break;
            default:
                m_out.append("\\pndec");
                break;
            }
            m_out.append("{\\pntxta.}}");
        }
        // This is a hanging indent of 360 twips, with the left indent at 720 twips per level, so
        // level 2 gives \li1440.
        word("fi", -360);
        word("li", 720 * indent);
        // The \pntext group changed no run format of ours, but \f inside it did not leak either.
    } else {
        if (format.leftMargin() != 0)
            word("li", twips(format.leftMargin()));
        if (format.textIndent() != 0)
            word("fi", twips(format.textIndent()));
    }
    if (format.rightMargin() != 0)
        word("ri", twips(format.rightMargin()));
    if (format.topMargin() != 0)
        word("sb", twips(format.topMargin()));
    if (format.bottomMargin() != 0)
        word("sa", twips(format.bottomMargin()));
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    // Alignment is tested center first, then justify, then right, so only one of them is written.
    if (align & Qt::AlignHCenter)
        m_out.append("\\qc");
    else if (align & Qt::AlignJustify)
        m_out.append("\\qj");
    else if (align & Qt::AlignRight)
        m_out.append("\\qr");
    m_out.append(' ');
    // Set after every paragraph, so a paragraph that is not numbered ends the running count.
    m_lastNumberedStyle = numbered;
}

// The bytes and kind stored in the format are written back unchanged. Without them, the shown
// image is encoded as PNG; when there is no image either, nothing is written for the picture.
void Writer::writePicture(const QTextImageFormat &format)
{
    QByteArray bytes = format.property(kPictureBytesProperty).toByteArray();
    auto kind = PictureKind(format.intProperty(kPictureKindProperty));
    const QImage image = m_doc.images.value(format.name());
    if (bytes.isEmpty() || kind == PictureKind::None) {
        if (image.isNull())
            return;
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = PictureKind::Png;
    }
    // The shown size comes from the format, or from the image when the format gives none, clamped
    // to 1…kMaxPictureSide.
    const double width = std::clamp(format.width() > 0 ? format.width() : image.width(), 1.0, kMaxPictureSide);
    const double height = std::clamp(format.height() > 0 ? format.height() : image.height(), 1.0, kMaxPictureSide);
    m_out.append("{\\pict");
    switch (kind) {
    case PictureKind::Jpeg:
        m_out.append("\\jpegblip");
        break;
    case PictureKind::Emf:
        m_out.append("\\emfblip");
        break;
    case PictureKind::Wmf:
        m_out.append("\\wmetafile8");
        break;
    case PictureKind::Dib:
        m_out.append("\\dibitmap0");
        break;
    default:
        m_out.append("\\pngblip");
        break;
    }
    if (kind == PictureKind::Png || kind == PictureKind::Jpeg) {
        // The picture's own size: the image shown may be a smaller decoding or a placeholder.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // PNG and JPEG take their pixel size from the bytes themselves. When it cannot be read,
        // the image's size is used, or the shown size when there is no image.
        QSize size = QImageReader(&buffer).size();
        if (!size.isValid())
            size = image.isNull() ? QSize(int(width), int(height)) : image.size();
        word("picw", size.width());
        word("pich", size.height());
    } else if (kind == PictureKind::Dib) {
        word("picw", int(std::lround(width)));
        word("pich", int(std::lround(height)));
    } else {
        // Metafiles give their size in hundredths of a millimetre at 96 pixels per inch, so 96
        // pixels gives 2540.
        word("picw", int(std::lround(width * 2540 / 96)));
        word("pich", int(std::lround(height * 2540 / 96)));
    }
    word("picwgoal", int(std::lround(width * kTwipsPerPixel)));
    word("pichgoal", int(std::lround(height * kTwipsPerPixel)));
    m_out.append("\r\n");
    // Hex is written 128 digits (64 bytes) to a line.
    const QByteArray hex = bytes.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128)
        m_out.append(QByteArrayView(hex).sliced(at, std::min<qsizetype>(128, hex.size() - at))).append("\r\n");
    m_out.append('}');
}

QByteArray Writer::run()
{
    // collect must come first, because the font and color tables come before any text and run
    // formats use their indexes.
    collect();
    m_out.reserve(m_doc.text.size() * 2 + 1024);
    m_out.append("{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        m_out.append("{");
        word("f", i);
        // Charset 2 marks the Symbol font, and 129 marks the others as Hangul, to match the CP949
        // escapes.
        m_out.append(i == m_symbolFont ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset129 ");
        writeText(m_fonts[i]);
        m_out.append(";}");
    }
    m_out.append("}\r\n");
    if (!m_colors.isEmpty()) {
        m_out.append("{\\colortbl ;");
        for (const QColor &c : std::as_const(m_colors)) {
            word("red", c.red());
            word("green", c.green());
            word("blue", c.blue());
            m_out.append(';');
        }
        m_out.append("}\r\n");
    }
    m_out.append("\\viewkind4\\uc1");
    for (const RichTextSnapshot::Paragraph &paragraph : m_doc.paragraphs) {
        writeBlockStart(paragraph);
        for (int r = paragraph.firstRun; r < paragraph.firstRun + paragraph.runCount; ++r) {
            const RichTextSnapshot::Run &run = m_doc.runs[size_t(r)];
            const QTextCharFormat format = this->format(run.format).toCharFormat();
            const QStringView text = QStringView(m_doc.text).sliced(run.position, run.length);
            if (!format.isImageFormat()) {
                writeRunFormat(format);
                writeText(text);
                continue;
            }
            // Only an object character shows the picture; any other character that carries the
            // picture's format (text pasted after it by an older editor) is text.
            qsizetype from = 0;
            // The extra pass at i == size writes the text after the last object character. For
            // "ab￼ c", "ab" is written, then the picture, then " c", each piece of text formatted
            // by textFormatOf.
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != QChar::ObjectReplacementCharacter)
                    continue;
                if (i > from) {
                    writeRunFormat(textFormatOf(format));
                    writeText(text.sliced(from, i - from));
                }
                if (i < text.size())
                    writePicture(format.toImageFormat());
                from = i + 1;
            }
        }
        m_out.append("\\par\r\n");
    }
    m_out.append("}\r\n");
    return m_out;
}

} // namespace

// Run positions are document positions, used as indexes into the raw text, and run formats are
// indexes into the copied format table. Each paragraph names its runs as a range of the shared
// runs list.
RichTextSnapshot::RichTextSnapshot(const QTextDocument &document)
    : defaultFont(document.defaultFont()), text(document.toRawText()), formats(document.allFormats())
{
    paragraphs.reserve(size_t(document.blockCount()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph;
        paragraph.format = block.blockFormatIndex();
        if (const QTextList *list = block.textList())
            paragraph.listFormat = list->formatIndex();
        paragraph.firstRun = int(runs.size());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int format = fragment.charFormatIndex();
            runs.push_back({fragment.position(), fragment.length(), format});
            // Pictures are few; the image is looked up here, where the document may be asked.
            const QTextFormat &charFormat = formats.at(format);
            if (!charFormat.isImageFormat())
                continue;
            const QString name = charFormat.toImageFormat().name();
            // Each image name is looked up once. A resource that is neither QImage nor QPixmap is
            // not stored, so its picture is written only if the format keeps its own bytes.
            if (images.contains(name))
                continue;
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
            if (resource.canConvert<QImage>())
                images.insert(name, resource.value<QImage>());
            else if (resource.canConvert<QPixmap>())
                images.insert(name, resource.value<QPixmap>().toImage());
        }
        paragraph.runCount = int(runs.size()) - paragraph.firstRun;
        paragraphs.push_back(paragraph);
    }
}

QByteArray writeRichText(const RichTextSnapshot &snapshot)
{
    return Writer(snapshot).run();
}

// Takes the snapshot first, so the writer reads the document only through that copy.
QByteArray writeRichText(const QTextDocument &document)
{
    return writeRichText(RichTextSnapshot(document));
}

} // namespace dw
