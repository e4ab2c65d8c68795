#include "cipher.h"

namespace dw {

namespace {
QByteArray apply(QByteArrayView in, QByteArrayView key, CipherRule rule, int sign)
{
    const qsizetype period = qsizetype(rule);
    Q_ASSERT(key.size() >= period);
    QByteArray out(in.size(), Qt::Uninitialized);
    const auto *src = reinterpret_cast<const unsigned char *>(in.data());
    const auto *k = reinterpret_cast<const unsigned char *>(key.data());
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    qsizetype j = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        dst[i] = static_cast<unsigned char>(src[i] + sign * k[j]);
        if (++j == period)
            j = 0;
    }
    return out;
}
} // namespace

QByteArray encipherBytes(QByteArrayView plain, QByteArrayView key, CipherRule rule)
{
    return apply(plain, key, rule, 1);
}

QByteArray decipherBytes(QByteArrayView stored, QByteArrayView key, CipherRule rule)
{
    return apply(stored, key, rule, -1);
}

} // namespace dw
