/*
 * Helpers for rich-text tests. describe() flattens a QTextDocument into one string by walking each
 * block and then each fragment of that block; block alignment, list and margin tags come first,
 * then the fragment runs. imageBytes() and solidImage() make pictures that a test can load into a
 * document and then recognise in that string by size and first pixel.
 */
#pragma once

#include <QBuffer>
#include <QImage>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include "core/richtext/richimage.h"

namespace dw::test {

// A document as one line of text that a test can compare: blocks joined by '|', runs by '/', each
// run's non-default formats in brackets, block formats and lists in parentheses, pictures as
// <img WxH kind #pixel>. Fonts appear (as F=name) only when withFonts is set and the run's family
// differs from the document's default.
inline QString describe(const QTextDocument &doc, bool withFonts = false)
{
    QStringList blocks;
    // Holds each QTextList in the order it is first met, so a list's #n is that order: the first
    // list met is #0, the next #1, and every block of one list shows the same number.
    QList<const QTextList *> lists;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        QString out;
        const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
        // Left or unset alignment adds nothing; if several bits are set, center wins over justify
        // and justify over right.
        if (align & Qt::AlignHCenter)
            out += QStringLiteral("(c)");
        else if (align & Qt::AlignJustify)
            out += QStringLiteral("(j)");
        else if (align & Qt::AlignRight)
            out += QStringLiteral("(r)");
        if (const QTextList *list = block.textList()) {
            if (!lists.contains(list))
                lists.append(list);
            // A list style missing from this table prints as "?"; the indent follows the name, so
            // a decimal list of indent 1 met second gives "(decimal1#1)".
            static const QHash<int, QString> names = {{QTextListFormat::ListDisc, QStringLiteral("disc")},
                                                      {QTextListFormat::ListDecimal, QStringLiteral("decimal")},
                                                      {QTextListFormat::ListLowerAlpha, QStringLiteral("alpha")},
                                                      {QTextListFormat::ListUpperAlpha, QStringLiteral("ALPHA")},
                                                      {QTextListFormat::ListLowerRoman, QStringLiteral("roman")},
                                                      {QTextListFormat::ListUpperRoman, QStringLiteral("ROMAN")}};
            out += QStringLiteral("(%1%2#%3)")
                       .arg(names.value(list->format().style(), QStringLiteral("?")))
                       .arg(list->format().indent())
                       .arg(lists.indexOf(list));
        }
        // Zero margins are left out and the rest follow in the fixed order li, fi, ri, sb, sa; a
        // left margin of 20 gives "(li20)".
        const auto margin = [&](const char *name, double v) {
            if (v != 0)
                out += QStringLiteral("(%1%2)").arg(QLatin1String(name)).arg(v);
        };
        margin("li", bf.leftMargin());
        margin("fi", bf.textIndent());
        margin("ri", bf.rightMargin());
        margin("sb", bf.topMargin());
        margin("sa", bf.bottomMargin());
        QStringList runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat cf = fragment.charFormat();
            if (cf.isImageFormat()) {
                const QTextImageFormat img = cf.toImageFormat();
                // Indexed by the picture-kind property, which reads as 0 when unset, so a picture
                // without one shows "none".
                static const char *kinds[] = {"none", "png", "jpeg", "emf", "wmf", "dib"};
                // The first pixel comes from the document's own image resource under the format's
                // name; no such resource gives "null", otherwise e.g. "<img 40x30 png #ff0000>".
                const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                runs << QStringLiteral("<img %1x%2 %3 %4>")
                            .arg(qRound(img.width()))
                            .arg(qRound(img.height()))
                            .arg(QLatin1String(kinds[img.intProperty(dw::kPictureKindProperty)]))
                            .arg(image.isNull() ? QStringLiteral("null") : image.pixelColor(0, 0).name());
                // Picture fragments carry no character attributes in the output.
                continue;
            }
            QStringList attrs;
            // Any weight from DemiBold (600) up counts as bold.
            if (cf.fontWeight() >= QFont::DemiBold)
                attrs << QStringLiteral("b");
            if (cf.fontItalic())
                attrs << QStringLiteral("i");
            if (cf.fontUnderline())
                attrs << QStringLiteral("u");
            if (cf.fontStrikeOut())
                attrs << QStringLiteral("s");
            // 12 points is taken as the normal size and 0 as no size set, so only other sizes
            // appear, e.g. "14".
            if (cf.fontPointSize() != 12 && cf.fontPointSize() != 0)
                attrs << QString::number(cf.fontPointSize());
            // Colours show only when the format itself sets them, so explicitly black text still
            // shows "#000000" while inherited colour shows nothing.
            if (cf.hasProperty(QTextFormat::ForegroundBrush))
                attrs << cf.foreground().color().name();
            if (cf.hasProperty(QTextFormat::BackgroundBrush))
                attrs << QStringLiteral("bg") + cf.background().color().name();
            const QStringList families = cf.fontFamilies().toStringList();
            if (withFonts && !families.isEmpty() && families.first() != doc.defaultFont().family())
                attrs << QStringLiteral("F=") + families.first();
            // Bold red "Hi" gives "Hi[b,#ff0000]"; a run without attributes is its bare text.
            runs << fragment.text() + (attrs.isEmpty() ? QString() : u'[' + attrs.join(u',') + u']');
        }
        // Block tags precede the runs, e.g. "(c)Hi[b]/there".
        blocks << out + runs.join(u'/');
    }
    return blocks.join(u'|');
}

// Encodes the image in the named format into memory; if saving fails the returned array stays
// empty.
inline QByteArray imageBytes(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage solidImage(int w, int h, QColor color)
{
    // Format_RGB32 is opaque, so every pixel, including the one describe() reads at (0,0), holds
    // the fill colour.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace dw::test
