#pragma once

#include "core/store/cipher.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"

#include <QByteArray>
#include <QString>

namespace dw {

// Whether the files of the rule can be read and written with the cipher: plain, or a key that
// reaches over the rule's period. Otherwise false, with the reason in `error`.
bool cipherUsable(const ScheduleCipher &cipher, CipherRule rule, QString *error = nullptr);

// A file read whole into `bytes` (its memory used again when it is its own, as readFileBytes) and
// deciphered there when the cipher is on: the bytes read are the only copy of the file in memory.
// Refused before reading for a key the rule cannot use. On failure `bytes` holds nothing of the file.
// Schedule files are bounded as FileKind::Schedules, details files as FileKind::RichText.
bool readCipheredFile(const QString &path, const ScheduleCipher &cipher, CipherRule rule, QByteArray &bytes,
                      QString *error = nullptr, ReadFailure *failure = nullptr, const ReadProgress *progress = nullptr);

// The file's pieces, handed by `fill` in order to the write function it is given (false once a write
// failed: `fill` then stops and returns false), go through a CipherWriter, enciphered on their way
// when the cipher is on, into an AtomicFile committed at `path`. No copy of the whole file is built,
// an enciphered user's bytes never reach the disk in plain, and a failure leaves the old file whole.
template<typename Fill>
bool writeCipheredFile(const QString &path, const ScheduleCipher &cipher, CipherRule rule, Fill fill,
                       QString *error = nullptr)
{
    if (!cipherUsable(cipher, rule, error))
        return false;
    AtomicFile file(path);
    CipherWriter writer(file, cipher.activeKey(), rule);
    // A failed write stops the fill; the file remembers it and its commit says why.
    if (fill([&writer](QByteArrayView piece) { return writer.write(piece); }))
        writer.finish();
    return file.commit(error);
}

} // namespace dw
