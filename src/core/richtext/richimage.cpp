#include "core/richtext/richimage.h"

#include "core/text/largebuffer.h"
#include "core/text/linefile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <atomic>
#include <cmath>

namespace dw {

namespace {

qint64 pixels(QSize size)
{
    return qint64(size.width()) * size.height();
}

// size read at 1/denominator, as the JPEG decoder rounds it.
QSize reduced(QSize size, int denominator)
{
    return QSize((size.width() + denominator - 1) / denominator, (size.height() + denominator - 1) / denominator);
}

// The fraction at which Qt's JPEG decoder reads a picture of source pixels asked for at target: the
// smallest of 1/1, 1/2, 1/4 and 1/8 that is still no smaller than the target.
int jpegDenominator(QSize source, QSize target)
{
    const int ratio = std::min(source.width() / target.width(), source.height() / target.height());
    return ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
}

} // namespace

QImage decodeBoundedPicture(QImageReader &reader, QSizeF shown, qint64 budget, qint64 *work)
{
    if (work)
        *work = 0;
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty())
        return {};
    QSize target = source;
    if (!shown.isEmpty()) {
        const QSize most(int(std::ceil(shown.width() * 2)), int(std::ceil(shown.height() * 2)));
        if (target.width() > most.width() || target.height() > most.height())
            target = target.scaled(most, Qt::KeepAspectRatio);
    }
    if (pixels(target) > kMaxPicturePixels) {
        const double factor = std::sqrt(double(kMaxPicturePixels) / double(pixels(target)));
        target = QSize(int(target.width() * factor), int(target.height() * factor));
    }
    target = target.expandedTo(QSize(1, 1));
    qint64 produced = pixels(source);
    // Other decoders that take a scaled size (PNG among them) still decode the whole picture first.
    if (reader.format() == "jpeg") {
        // Ask for no more than the largest fraction whose decoding stays within the bound.
        for (const int denominator : {1, 2, 4, 8}) {
            if (pixels(reduced(source, denominator)) <= kMaxPicturePixels) {
                target = target.boundedTo(
                    QSize(std::max(source.width() / denominator, 1), std::max(source.height() / denominator, 1)));
                break;
            }
        }
        produced = pixels(reduced(source, jpegDenominator(source, target)));
    }
    if (produced > kMaxPicturePixels || produced > budget)
        return {};
    if (work)
        *work = produced;
    if (target != source)
        reader.setScaledSize(target);
    // Decoded into memory of our own making, of the size and format the decoder will ask for: a
    // photo's pixels are tens of megabytes of fresh pages, which this machine may back with huge
    // pages. A decoder that wants another size or format makes its own image instead.
    QImage image;
    if (const QImage::Format format = reader.imageFormat(); format != QImage::Format_Invalid) {
        image = QImage(target, format);
        adviseHugePages(image.bits(), image.sizeInBytes());
    }
    if (!reader.read(&image))
        return {};
    return image;
}

QImage placeholderPicture()
{
    static const QImage image = [] {
        QImage box(32, 32, QImage::Format_RGB32);
        box.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter painter(&box);
        painter.setPen(QColor(0x90, 0x90, 0x90));
        painter.drawRect(0, 0, 31, 31);
        return box;
    }();
    return image;
}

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

QImage readPictureFile(const QString &path, const char *format)
{
    std::optional<QByteArray> bytes = readFileBytes(path, nullptr, {FileKind::Picture});
    if (!bytes)
        return QImage();
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    if (format) {
        // Asked for by its format alone, Qt does not first try every picture plugin it has.
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        if (QImage image = reader.read(); !image.isNull())
            return image;
        buffer.seek(0);
    }
    return QImageReader(&buffer).read();
}

} // namespace dw
