#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace dw {

// Replaces the document's content with rich text as a Windows rich-edit control saves it. Bytes that
// do not start with "{\rtf" are plain CP949 text, as that control loads them.
//
// RTF here is untrusted (imported files, details files from other machines): nesting, \bin and
// picture sizes are bounded, unknown groups are skipped, and a damaged file gives what could be read.
// Returns false when the input was damaged (ends inside a group); the document then holds the part
// that was read. Time is linear in the input size.
bool readRichText(QByteArrayView bytes, QTextDocument *document, QString *error = nullptr);

inline bool isRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

} // namespace dw
