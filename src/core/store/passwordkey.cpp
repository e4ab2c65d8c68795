#include "core/store/passwordkey.h"

#include "core/store/cipher.h"
#include "core/store/sha1.h"
#include "core/text/codec.h"

#include <cstdint>

namespace dw {

QByteArray IteratedSha1Hex(QByteArrayView text, int count)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Only the first run sees the caller's text; any length is hashed whole.
    QByteArray buffer = text.toByteArray();
    SHA1 sha;
    for (int run = 0; run < count; ++run) {
        sha.Reset();
        sha.AddBytes(buffer);
        uint32_t words[5];
        sha.GetDigest(words);
        buffer.resize(40);
        for (int i = 0; i < 5; ++i) {
            for (int nibble = 0; nibble < 8; ++nibble)
                buffer[i * 8 + nibble] = kHex[(words[i] >> (28 - 4 * nibble)) & 0xF];
        }
    }
    return buffer;
}

QString PasswordVerifierFor(const QString &password)
{
    return QString::fromLatin1(IteratedSha1Hex(toCp949(password), 5));
}

// The key is a SHA-1 digest in hex: five 32-bit words, eight hex digits each.
static_assert(kScheduleKeyLength == 5 * 8, "a schedule key is one SHA-1 digest in hex");

QByteArray ScheduleKeyFor(const QString &password)
{
    return IteratedSha1Hex(toCp949(password), 4);
}

} // namespace dw
