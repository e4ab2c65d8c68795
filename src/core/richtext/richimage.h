#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QImageReader;
class QTextImageFormat;

namespace dw {

// A picture in a rich-text document is an image resource of the document plus, on its image format,
// the bytes it came from, so that saving writes the same PNG or JPEG again instead of a re-encoding.
// Metafiles and device-independent bitmaps keep theirs when the image shown is not all of them: a
// placeholder, or a bitmap decoded smaller than it is.
enum class PictureKind { None = 0, Png, Jpeg, Emf, Wmf, Dib };

// The largest width or height a picture is shown at, in pixels.
inline constexpr double kMaxPictureSide = 10000;

// RTF measures sizes in twips: 1440 an inch, at 96 pixels an inch.
inline constexpr double kTwipsPerPixel = 15;

// The most pixels the decoder may produce for one picture, and for all the pictures of a document.
inline constexpr qint64 kMaxPicturePixels = 4096 * 4096;
inline constexpr qint64 kMaxDocumentPixels = 4 * kMaxPicturePixels;

inline constexpr int kPictureBytesProperty = QTextFormat::UserProperty + 1;
inline constexpr int kPictureKindProperty = QTextFormat::UserProperty + 2;

// A picture file of a user's folder, read as every file of the program folder is (readFileBytes:
// regular files only, FileKind::Picture's bound) and decoded, as `format` first when given. A null
// image when it cannot be read or decoded.
QImage readPictureFile(const QString &path, const char *format = nullptr);

// A resource name no other picture of this process uses.
QString newImageResourceName();

// Adds image as a resource of document and returns the format that shows it at width x height pixels
// (the image's own size when either is not positive). bytes/kind are the original file, when known.
QTextImageFormat addPicture(QTextDocument *document, const QImage &image, double width, double height,
                            const QByteArray &bytes = {}, PictureKind kind = PictureKind::None);

// Decodes the picture that reader holds no larger than it can be seen: at most twice shown (sharp on
// a double-density screen; the picture's own size when shown is empty) and at most kMaxPicturePixels,
// keeping its shape. The size is read from the picture's header first, and a picture for which the
// decoder would have to produce more than kMaxPicturePixels, or more than budget, is not decoded at
// all: PNG, GIF and bitmaps are decoded whole before they are scaled, JPEG at a half, a quarter or an
// eighth of its size. Gives a null image then, or when the bytes are no picture; *work is what the
// decoder produced.
QImage decodeBoundedPicture(QImageReader &reader, QSizeF shown, qint64 budget = kMaxPicturePixels,
                            qint64 *work = nullptr);

// The grey box shown for a picture that is not decoded (too large, or of a kind not shown here).
QImage placeholderPicture();

// PNG or JPEG when the bytes start with that format's signature, None otherwise.
PictureKind sniffPictureKind(QByteArrayView bytes);

// True when format makes its object character show a picture.
bool isPictureFormat(const QTextFormat &format);

// The format of text that follows a picture: format without what makes a character a picture, so
// that text typed, pasted or inserted after a picture stays text.
QTextCharFormat textFormatOf(const QTextCharFormat &format);

} // namespace dw
