#include "codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace dw {

namespace {
constexpr const char *kCodecName = "windows-949";
}

QString fromCp949(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName);
    QString text = decoder.decode(bytes);
    return text;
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
