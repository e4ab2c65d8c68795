/*
 * Implements the additive byte cipher and a buffered writer built on it. apply lays the key out
 * over a 160-byte span aligned to the bytes' file position, adds it 16 bytes at a time, and then
 * adds the remaining tail byte by byte. Deciphering uses the same addition with each key byte
 * negated, because subtracting c is the same as adding -c modulo 256. CipherWriter enciphers each
 * piece into a 64 KiB buffer at its true file offset (m_position + m_filled) and writes the buffer
 * to the AtomicFile when it is full or at finish.
 */
#include "core/store/cipher.h"

#include "core/text/atomicfile.h"

#include <array>
#include <cstring>

namespace dw {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// 160 bytes hold a whole number of both key periods (40 and 32) and of 16-byte vectors: the key laid
// out over 160 bytes from the right position repeats exactly, so the work is one vector addition per
// 16 bytes.
constexpr qsizetype kSpan = 160;
// A 16-lane unsigned char vector in the GCC/Clang extension, where += wraps each lane modulo 256.
typedef unsigned char Vector __attribute__((vector_size(16)));

void apply(const char *in, char *out, qsizetype size, QByteArrayView key, CipherRule rule, qint64 position, bool add)
{
    const qsizetype period = qsizetype(rule);
    Q_ASSERT(key.size() >= period);
    std::array<Vector, kSpan / 16> span;
    auto *k = reinterpret_cast<unsigned char *>(span.data());
    // Worked example: with rule Details (32) and position 70, the phase is 6, so k[0] = key[6] and
    // k[i] = key[(6+i) % 32]. Because 160 is a multiple of 32 and of 40, k[i % 160] gives the
    // right key byte for every later i.
    const qsizetype phase = qsizetype(position % period);
    for (qsizetype i = 0; i < kSpan; ++i) {
        const auto c = static_cast<unsigned char>(key[(phase + i) % period]);
        // Example: plain 0x05 plus key 0x30 gives 0x35. Deciphering adds 0xD0 (that is, -0x30),
        // and 0x35 + 0xD0 wraps to 0x05.
        k[i] = add ? c : static_cast<unsigned char>(-c);
    }
    const auto *src = reinterpret_cast<const unsigned char *>(in);
    auto *dst = reinterpret_cast<unsigned char *>(out);
    qsizetype i = 0;
    for (; i + kSpan <= size; i += kSpan) {
        for (qsizetype v = 0; v < kSpan / 16; ++v) {
            Vector d;
            // memcpy in and out avoids alignment demands on the caller's pointers. Each block is
            // loaded before it is stored, which is why `in` and `out` may be the same memory.
            std::memcpy(&d, src + i + v * 16, 16);
            d += span[v];
            std::memcpy(dst + i + v * 16, &d, 16);
        }
    }
    // i stops at a multiple of kSpan, so i % kSpan picks up the span from its start, just as the
    // vector loop would have.
    for (; i < size; ++i)
        dst[i] = static_cast<unsigned char>(src[i] + k[i % kSpan]);
}

} // namespace

QByteArray unsetScheduleKey()
{
    // Forty '0' characters.
    return QByteArray(kScheduleKeyLength, '0');
}

void encipherAt(const char *in, char *out, qsizetype size, QByteArrayView key, CipherRule rule, qint64 position)
{
    apply(in, out, size, key, rule, position, true);
}

void decipherAt(const char *in, char *out, qsizetype size, QByteArrayView key, CipherRule rule, qint64 position)
{
    apply(in, out, size, key, rule, position, false);
}

QByteArray encipherBytes(QByteArrayView plain, QByteArrayView key, CipherRule rule)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    encipherAt(plain.data(), out.data(), plain.size(), key, rule, 0);
    return out;
}

QByteArray decipherBytes(QByteArrayView stored, QByteArrayView key, CipherRule rule)
{
    QByteArray out(stored.size(), Qt::Uninitialized);
    decipherAt(stored.data(), out.data(), stored.size(), key, rule, 0);
    return out;
}

// The key is copied, so the caller's view need not outlive the writer. The buffer is left
// uninitialized because only its filled part is ever written.
CipherWriter::CipherWriter(AtomicFile &file, QByteArrayView key, CipherRule rule)
    : m_file(file), m_key(key.toByteArray()), m_rule(rule),
      m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
}

CipherWriter::~CipherWriter() = default;

bool CipherWriter::flush()
{
    // The buffer is emptied and m_position moved past it whatever the write returns; the return
    // value reports the write.
    const bool written = m_file.write(QByteArrayView(m_buffer.get(), m_filled));
    m_position += m_filled;
    m_filled = 0;
    return written;
}

bool CipherWriter::write(QByteArrayView bytes)
{
    // A plain piece of a buffer's size or more goes straight to the file. The bytes still buffered
    // are flushed first so that file order is kept.
    if (m_key.isEmpty() && bytes.size() >= kBufferSize) {
        if (m_filled > 0 && !flush())
            return false;
        m_position += bytes.size();
        return m_file.write(bytes);
    }
    while (!bytes.isEmpty()) {
        // Example: with 60000 bytes buffered and a 10000-byte piece, n is 5536. That fills the
        // buffer, which is flushed, and the next turn of the loop takes the other 4464.
        const qsizetype n = qMin(bytes.size(), kBufferSize - m_filled);
        char *to = m_buffer.get() + m_filled;
        if (m_key.isEmpty())
            std::memcpy(to, bytes.data(), size_t(n));
        else
            encipherAt(bytes.data(), to, n, m_key, m_rule, m_position + m_filled);
        m_filled += n;
        bytes = bytes.sliced(n);
        if (m_filled == kBufferSize && !flush())
            return false;
    }
    return true;
}

bool CipherWriter::finish()
{
    // Nothing buffered means nothing to write, and that counts as success.
    return m_filled == 0 || flush();
}

} // namespace dw
