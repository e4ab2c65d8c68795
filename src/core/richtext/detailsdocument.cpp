#include "core/richtext/detailsdocument.h"

#include "core/richtext/rtfreader.h"
#include "core/store/details.h"

namespace dw {

bool LoadDetailsFile(const QString &user, const QString &id, QTextDocument *document, bool encrypted,
                     QByteArrayView key, QString *error)
{
    const std::optional<QByteArray> bytes = readDetailsFile(user, id, encrypted, key, error);
    if (!bytes)
        return false;
    readRichText(*bytes, document, error);
    return true;
}

} // namespace dw
