#pragma once

#include "core/store/cipher.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace dw {

// Shows a schedule's details file in a rich-text document, deciphered in memory when the user's cipher
// is on. A missing or unreadable file leaves the document as it was and gives false; a damaged
// file shows what could be read.
bool LoadDetailsFile(const QString &user, const QString &id, QTextDocument *document, const ScheduleCipher &cipher,
                     QString *error = nullptr);

} // namespace dw
