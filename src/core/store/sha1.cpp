/*
 * Computes a SHA-1 digest incrementally. AddBytes copies input into a 64-byte block and counts
 * bits in a 64-bit length split over two words, running ProcessBlock each time the block fills.
 * GetDigest pads the message once through PadMessage, remembers that in m_computed, and copies out
 * the five state words. Input after the digest, or a bit count that wraps, marks the object
 * corrupted until Reset.
 */
#include "core/store/sha1.h"

#include <cstring>

namespace dw {

SHA1::SHA1()
{
    Reset();
}

SHA1::~SHA1() = default;

void SHA1::Reset()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_lengthLow = 0;
    m_lengthHigh = 0;
    std::memset(m_block, 0, sizeof m_block);
    m_blockIndex = 0;
    m_computed = false;
    m_corrupted = false;
}

void SHA1::AddBytes(const void *bytes, qsizetype count)
{
    // A zero or negative count returns before the corruption check, so it never marks a finished
    // object corrupted.
    if (count <= 0)
        return;
    if (m_computed || m_corrupted) {
        m_corrupted = true;
        return;
    }
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < count && !m_corrupted; ++i) {
        m_block[m_blockIndex++] = p[i];
        // Each byte adds 8 bits to the low word. When that wraps to 0 the high word carries, and a
        // wrap of the high word as well means more than 2^64 bits.
        m_lengthLow += 8;
        if (m_lengthLow == 0) {
            ++m_lengthHigh;
            if (m_lengthHigh == 0)
                m_corrupted = true;
        }
        // ProcessBlock sets m_blockIndex back to 0, so the buffer index never passes 63.
        if (m_blockIndex == 64)
            ProcessBlock();
    }
}

void SHA1::AddChar(unsigned char byte)
{
    AddBytes(&byte, 1);
}

SHA1 &SHA1::AddText(const char *text)
{
    if (text) {
        while (*text)
            AddChar(static_cast<unsigned char>(*text++));
    }
    return *this;
}

bool SHA1::GetDigest(uint32_t digest[5])
{
    if (m_corrupted)
        return false;
    // Padding runs only on the first call, so later calls return the same words without touching
    // the state.
    if (!m_computed) {
        PadMessage();
        m_computed = true;
    }
    for (int i = 0; i < 5; ++i)
        digest[i] = m_state[i];
    return true;
}

uint32_t SHA1::RotateLeft(int bits, uint32_t word)
{
    // Masking keeps the shift in 0..31. A zero rotation returns early because shifting a 32-bit
    // word right by 32 is undefined.
    bits &= 31;
    if (bits == 0)
        return word;
    return (word << bits) | (word >> (32 - bits));
}

void SHA1::ProcessBlock()
{
    static constexpr uint32_t K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = uint32_t(m_block[t * 4]) << 24 | uint32_t(m_block[t * 4 + 1]) << 16 | uint32_t(m_block[t * 4 + 2]) << 8
               | uint32_t(m_block[t * 4 + 3]);
    }
    for (int t = 16; t < 80; ++t)
        w[t] = RotateLeft(1, w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16]);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        const uint32_t temp = RotateLeft(5, a) + f + e + w[t] + K[t / 20];
        e = d;
        d = c;
        c = RotateLeft(30, b);
        b = a;
        a = temp;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_blockIndex = 0;
}

void SHA1::PadMessage()
{
    // The marker byte and the 8-byte length need the last 8 bytes free after the marker. For
    // example, with 60 bytes buffered, this block is zero-filled and processed, and the length
    // goes into a second block.
    const bool noRoomForLength = m_blockIndex >= 56;
    m_block[m_blockIndex++] = 0x80;
    if (noRoomForLength) {
        while (m_blockIndex < 64)
            m_block[m_blockIndex++] = 0;
        ProcessBlock();
    }
    while (m_blockIndex < 56)
        m_block[m_blockIndex++] = 0;
    // The bit count is stored big-endian, with the high word in bytes 56..59 and the low word in
    // 60..63.
    for (int i = 0; i < 4; ++i) {
        m_block[56 + i] = static_cast<unsigned char>(m_lengthHigh >> (24 - 8 * i));
        m_block[60 + i] = static_cast<unsigned char>(m_lengthLow >> (24 - 8 * i));
    }
    ProcessBlock();
}

} // namespace dw
