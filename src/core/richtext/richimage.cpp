#include "richimage.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <atomic>

namespace dw {

QString newImageResourceName()
{
    static std::atomic<quint64> next{1};
    return QStringLiteral("dwimage:%1").arg(next.fetch_add(1));
}

QTextImageFormat addPicture(QTextDocument *document, const QImage &image, double width, double height,
                            const QByteArray &bytes, PictureKind kind)
{
    const QString name = newImageResourceName();
    document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width > 0 ? width : image.width());
    format.setHeight(height > 0 ? height : image.height());
    if (kind != PictureKind::None && !bytes.isEmpty()) {
        format.setProperty(kPictureBytesProperty, bytes);
        format.setProperty(kPictureKindProperty, int(kind));
    }
    return format;
}

PictureKind sniffPictureKind(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF)
        return PictureKind::Jpeg;
    return PictureKind::None;
}

bool isPictureFormat(const QTextFormat &format)
{
    return format.isImageFormat() || format.hasProperty(QTextFormat::ImageName)
           || format.hasProperty(kPictureBytesProperty);
}

QTextCharFormat textFormatOf(const QTextCharFormat &format)
{
    QTextCharFormat text = format;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const int key = it.key();
        // The image properties (name, size, title, quality) share one range of numbers.
        if ((key >= QTextFormat::ImageName && key <= QTextFormat::ImageName + 0xFFF) || key == QTextFormat::ObjectType
            || key == QTextFormat::ObjectIndex || key == kPictureBytesProperty || key == kPictureKindProperty)
            text.clearProperty(key);
    }
    return text;
}

} // namespace dw
