#pragma once

#include <QByteArray>

#include <cstdint>

namespace dw {

// SHA-1 (FIPS 180-1). Misuse (input after the digest, a message longer than 2^64 bits) marks the
// object corrupted; GetDigest then answers false.
class SHA1
{
public:
    SHA1();
    virtual ~SHA1();

    void Reset();
    void AddBytes(const void *bytes, qsizetype count);
    void AddBytes(QByteArrayView bytes) { AddBytes(bytes.data(), bytes.size()); }
    void AddChar(unsigned char byte);
    // Bytes up to the terminating zero.
    SHA1 &AddText(const char *text);
    bool GetDigest(uint32_t digest[5]);

    bool isCorrupted() const { return m_corrupted; }

    static uint32_t RotateLeft(int bits, uint32_t word);

private:
    void ProcessBlock();
    void PadMessage();

    uint32_t m_state[5];
    uint32_t m_lengthLow;
    uint32_t m_lengthHigh;
    unsigned char m_block[64];
    int32_t m_blockIndex;
    bool m_computed;
    bool m_corrupted;
};

} // namespace dw
