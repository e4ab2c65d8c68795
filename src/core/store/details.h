#pragma once

#include "core/store/cipher.h"
#include "core/text/filebatch.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace dw {

// users/<user>/schedules/details/<id>.dwsd; nullopt when id is not a plain decimal number or user is
// no valid user name.
std::optional<QString> detailsFilePath(const QString &user, const QString &id);

// Writes the details (rich-text bytes), enciphered on their way when the cipher is on, atomically, once.
bool writeDetailsFile(const QString &user, const QString &id, const QByteArray &content, const ScheduleCipher &cipher,
                      QString *error = nullptr);

// The details file of one id as it stands on disk, taken before it is overwritten, so that it can be
// put back when the record it belongs to is not saved after all (an edit writes the new details
// under the same id first).
class DetailsFileSnapshot final
{
public:
    DetailsFileSnapshot(const QString &user, const QString &id);
    // Writes the old bytes back, or removes the file when there was none.
    void restore() const;

private:
    FileSnapshot m_file;
};

// The file's bytes, deciphered when the cipher is on; nullopt when missing/unreadable.
std::optional<QByteArray> readDetailsFile(const QString &user, const QString &id, const ScheduleCipher &cipher,
                                          QString *error = nullptr);

// Convert one details file (key position = byte position modulo 32). The whole file is converted in
// memory and written back atomically: on failure the old file stays whole and the result is false.
bool EncryptFileInPlace(const QString &path, QByteArrayView key, QString *error = nullptr);
bool DecryptFileInPlace(const QString &path, QByteArrayView key, QString *error = nullptr);

} // namespace dw
