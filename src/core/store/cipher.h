#pragma once

#include <QByteArray>

#include <memory>

namespace dw {

class AtomicFile;

// The schedule cipher: each byte plus (or minus) a key character, modulo 256. The key position is
// the byte's position in the file modulo the rule's period: 40 for the schedules and repeat files,
// 32 for details files. Line ends count like any other byte.
enum class CipherRule { Schedules = 40, Details = 32 };

// A schedule key's length: ScheduleKeyFor gives this many hex characters. Not the cipher's period
// (CipherRule), which only says how far a key must reach.
inline constexpr qsizetype kScheduleKeyLength = 40;
// The key a user has before a password login: kScheduleKeyLength "0" characters.
QByteArray unsetScheduleKey();

// How a user's schedule files are stored: enciphered under `key`, or plain. The stores, the details
// files, the backup, the upgrade and the encryption run take it as one value.
struct ScheduleCipher
{
    bool on = false;
    QByteArray key;

    // The key the bytes go through: empty (plain) when off.
    QByteArrayView activeKey() const { return on ? QByteArrayView(key) : QByteArrayView(); }
    // False for an enciphered user whose key does not reach over the rule's period.
    bool covers(CipherRule rule) const { return !on || key.size() >= qsizetype(rule); }
    friend bool operator==(const ScheduleCipher &, const ScheduleCipher &) = default;
};

QByteArray encipherBytes(QByteArrayView plain, QByteArrayView key, CipherRule rule);
QByteArray decipherBytes(QByteArrayView stored, QByteArrayView key, CipherRule rule);

// The same on bytes that stand at `position` in their file; `in` and `out` may be the same memory.
void encipherAt(const char *in, char *out, qsizetype size, QByteArrayView key, CipherRule rule, qint64 position);
void decipherAt(const char *in, char *out, qsizetype size, QByteArrayView key, CipherRule rule, qint64 position);

// Writes a file's bytes, handed over in pieces of any size, into an atomic file through one small
// buffer: small pieces are gathered so that the file gets few large writes, and when a key is given
// every byte is enciphered on its way through the buffer, so that no enciphered copy of the whole
// file is ever built. The key position follows the offset in the file across all pieces. Plain
// pieces larger than the buffer go to the file as they are.
class CipherWriter final
{
public:
    // An empty key writes the bytes as they are.
    CipherWriter(AtomicFile &file, QByteArrayView key, CipherRule rule);
    ~CipherWriter();
    CipherWriter(const CipherWriter &) = delete;
    CipherWriter &operator=(const CipherWriter &) = delete;

    bool write(QByteArrayView bytes);
    // Writes what the buffer still holds; call once after the last piece.
    bool finish();

private:
    bool flush();

    AtomicFile &m_file;
    QByteArray m_key;
    CipherRule m_rule;
    qint64 m_position = 0; // file offset of the buffer's first byte
    qsizetype m_filled = 0;
    std::unique_ptr<char[]> m_buffer;
};

} // namespace dw
