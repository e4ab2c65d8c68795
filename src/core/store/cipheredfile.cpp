/*
 * Checks a cipher against a rule and reads a file whole, deciphering it in place from position 0
 * when the cipher is on.
 */
#include "core/store/cipheredfile.h"

#include "core/text/failure.h"
#include "core/text/linefile.h"

namespace dw {

bool cipherUsable(const ScheduleCipher &cipher, CipherRule rule, QString *error)
{
    if (cipher.covers(rule))
        return true;
    // The message says the schedule key is shorter than the rule's period: 40 or 32 characters.
    return fail(error, QStringLiteral("일정 키가 %1자보다 짧습니다.").arg(qsizetype(rule)));
}

bool readCipheredFile(const QString &path, const ScheduleCipher &cipher, CipherRule rule, QByteArray &bytes,
                      QString *error, ReadFailure *failure, const ReadProgress *progress)
{
    // Reset first, so that a refusal for the key reports no read failure.
    if (failure)
        *failure = ReadFailure::None;
    if (!cipherUsable(cipher, rule, error)) {
        bytes.truncate(0);
        return false;
    }
    const FileKind kind = rule == CipherRule::Details ? FileKind::RichText : FileKind::Schedules;
    if (!readFileBytes(path, bytes, error, {kind, failure, progress}))
        return false;
    if (cipher.on) {
        char *data = bytes.data();
        // Deciphered in place from position 0, since the whole file is in `bytes`.
        decipherAt(data, data, bytes.size(), cipher.key, rule, 0);
    }
    return true;
}

} // namespace dw
