#pragma once

#include <QByteArrayView>
#include <QString>

namespace dw {

// A text file the user made elsewhere, not one of the program's own files (those are CP949 by their
// format). On this desktop text files are UTF-8, and CP949 Hangul is practically never valid UTF-8:
// bytes that start with the UTF-8 byte-order mark, or that are valid UTF-8 and hold a byte over 0x7F,
// are UTF-8 (the mark dropped); all others are CP949, as the Korean Windows desktop writes them.
bool isUtf8UserText(QByteArrayView bytes);
QString decodeUserText(QByteArrayView bytes);

// The bytes without a leading UTF-8 byte-order mark.
QByteArrayView withoutUtf8Mark(QByteArrayView bytes);

} // namespace dw
