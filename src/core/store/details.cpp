/*
 * Locates, reads and writes a user's details files, one per decimal id under schedules/details,
 * through the ciphered file helpers. It also converts a details file in place between plain and
 * enciphered. Both directions of conversion share convertInPlace, which differs only in the
 * function it applies to the whole file.
 */
#include "core/store/details.h"

#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/text/atomicfile.h"
#include "core/text/failure.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"

#include <QDir>

namespace dw {

namespace {

bool isPlainDecimal(const QString &id)
{
    // Only ASCII digits pass, so an id can never bring a separator, a dot or ".." into the path.
    // An empty id is refused.
    if (id.isEmpty())
        return false;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool convertInPlace(const QString &path, QByteArrayView key, QString *error,
                    QByteArray (*convert)(QByteArrayView, QByteArrayView, CipherRule))
{
    // Between two keys: each must reach over the details rule.
    if (!cipherUsable({true, key.toByteArray()}, CipherRule::Details, error))
        return false;
    const auto bytes = readFileBytes(path, error);
    if (!bytes)
        return false;
    // The whole file is converted from position 0 and written atomically, so a failed write leaves
    // the old bytes in place.
    return writeFileAtomic(path, convert(*bytes, key, CipherRule::Details), error);
}

} // namespace

std::optional<QString> detailsFilePath(const QString &user, const QString &id)
{
    if (!isPlainDecimal(id))
        return std::nullopt;
    // Example: id "42" gives schedules/details/42.dwsd inside the user's folder.
    return userPath(user, QStringLiteral("schedules/details/") + id + QStringLiteral(".dwsd"));
}

bool writeDetailsFile(const QString &user, const QString &id, const QByteArray &content, const ScheduleCipher &cipher,
                      QString *error)
{
    const auto path = detailsFilePath(user, id);
    if (!path)
        return fail(error, QStringLiteral("Not a details file name: ") + id);
    QString reason;
    if (writeCipheredFile(
            *path, cipher, CipherRule::Details, [&content](const auto &write) { return write(content); }, &reason))
        return true;
    // The file is named: the dialog's message says which file it could not write.
    return fail(error, QDir::toNativeSeparators(*path) + u'\n' + reason);
}

std::optional<QByteArray> readDetailsFile(const QString &user, const QString &id, const ScheduleCipher &cipher,
                                          QString *error)
{
    const auto path = detailsFilePath(user, id);
    if (!path) {
        fail(error, QStringLiteral("Not a details file name: ") + id);
        return std::nullopt;
    }
    QByteArray bytes;
    // On failure `bytes` holds nothing of the file, and the caller gets nullopt with the reason in
    // `error`.
    if (!readCipheredFile(*path, cipher, CipherRule::Details, bytes, error))
        return std::nullopt;
    return bytes;
}

bool EncryptFileInPlace(const QString &path, QByteArrayView key, QString *error)
{
    return convertInPlace(path, key, error, &encipherBytes);
}

bool DecryptFileInPlace(const QString &path, QByteArrayView key, QString *error)
{
    return convertInPlace(path, key, error, &decipherBytes);
}

DetailsFileSnapshot::DetailsFileSnapshot(const QString &user, const QString &id) : m_file(detailsFilePath(user, id)) {}

void DetailsFileSnapshot::restore() const
{
    m_file.restore();
}

} // namespace dw
