#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QTextImageFormat;

namespace dw {

// A picture in a rich-text document is an image resource of the document plus, on its image format,
// the bytes it came from, so that saving writes the same PNG or JPEG again instead of a re-encoding.
// Metafiles and device-independent bitmaps keep theirs when the image shown is not all of them: a
// placeholder, or a bitmap decoded smaller than it is.
enum class PictureKind { None = 0, Png, Jpeg, Emf, Wmf, Dib };

// The largest width or height a picture is shown at, in pixels.
inline constexpr double kMaxPictureSide = 10000;

inline constexpr int kPictureBytesProperty = QTextFormat::UserProperty + 1;
inline constexpr int kPictureKindProperty = QTextFormat::UserProperty + 2;

// A resource name no other picture of this process uses.
QString newImageResourceName();

// Adds image as a resource of document and returns the format that shows it at width x height pixels
// (the image's own size when either is not positive). bytes/kind are the original file, when known.
QTextImageFormat addPicture(QTextDocument *document, const QImage &image, double width, double height,
                            const QByteArray &bytes = {}, PictureKind kind = PictureKind::None);

// PNG or JPEG when the bytes start with that format's signature, None otherwise.
PictureKind sniffPictureKind(QByteArrayView bytes);

// True when format makes its object character show a picture.
bool isPictureFormat(const QTextFormat &format);

// The format of text that follows a picture: format without what makes a character a picture, so
// that text typed, pasted or inserted after a picture stays text.
QTextCharFormat textFormatOf(const QTextCharFormat &format);

} // namespace dw
