#include "codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace dw {

namespace {
constexpr const char *kCodecName = "windows-949";
}

QString fromCp949(QByteArrayView bytes)
{
    // ASCII text needs no converter; the rest share one per thread, since opening a converter costs
    // more than decoding a short field.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            thread_local QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
            return decoder.decode(bytes);
        }
    }
    return QString::fromLatin1(bytes);
}

QByteArray toCp949(QStringView text, bool *ok)
{
    QStringEncoder encoder(kCodecName);
    QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = !encoder.hasError() && fromCp949(bytes) == text;
    return bytes;
}

bool isCp949Representable(QStringView text)
{
    bool ok = false;
    toCp949(text, &ok);
    return ok;
}

} // namespace dw
