/*
 * Decides from the bytes alone whether user text is UTF-8 or CP949, and decodes it that way,
 * dropping a leading UTF-8 mark.
 */
#include "core/text/usertext.h"

#include "core/text/codec.h"

#include <QStringDecoder>

#include <algorithm>

namespace dw {

namespace {

constexpr char kUtf8Mark[] = "\xef\xbb\xbf";

} // namespace

QByteArrayView withoutUtf8Mark(QByteArrayView bytes)
{
    return bytes.startsWith(kUtf8Mark) ? bytes.sliced(3) : bytes;
}

bool isUtf8UserText(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Mark))
        return true;
    // Empty input also returns here, so it counts as CP949.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return false; // ASCII reads the same either way
    // One stateless pass over the whole input lets hasError catch any invalid or cut-off sequence.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeUserText(QByteArrayView bytes)
{
    if (!isUtf8UserText(bytes))
        return fromCp949(bytes);
    return QString::fromUtf8(withoutUtf8Mark(bytes));
}

} // namespace dw
