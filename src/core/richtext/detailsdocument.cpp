/*
 * Reads a schedule's details file through the store with the given cipher and hands its bytes to
 * the rich-text reader. A damaged file still gives true.
 */
#include "core/richtext/detailsdocument.h"

#include "core/richtext/rtfreader.h"
#include "core/store/details.h"

namespace dw {

bool LoadDetailsFile(const QString &user, const QString &id, QTextDocument *document, const ScheduleCipher &cipher,
                     QString *error)
{
    const std::optional<QByteArray> bytes = readDetailsFile(user, id, cipher, error);
    if (!bytes)
        return false;
    readRichText(*bytes, document, error);
    return true;
}

} // namespace dw
