#pragma once

#include <QByteArray>
#include <QString>

#include "core/richtext/richimage.h"

class QTextDocument;

namespace dw {

// Replaces the document's content with rich text as a Windows rich-edit control saves it. Bytes that
// do not start with "{\rtf" are plain CP949 text, as that control loads them.
//
// RTF here is untrusted (imported files, details files from other machines): nesting, \bin and
// picture sizes are bounded, unknown groups are skipped, and a damaged file gives what could be read.
// Returns false when the input was damaged (ends inside a group); the document then holds the part
// that was read. Time is linear in the input size.
//
// Control characters other than tab, and the object character, are dropped (CR and LF, as escapes,
// start a paragraph), since the writer could not keep them either.
bool readRichText(QByteArrayView bytes, QTextDocument *document, QString *error = nullptr);

// A file the user chose to load (the toolbar's "파일로부터 가져오기"): rich text as above, after a
// UTF-8 byte-order mark if there is one; plain text as decodeUserText reads it (UTF-8 or CP949).
bool readUserTextFile(QByteArrayView bytes, QTextDocument *document, QString *error = nullptr);

// Pictures are decoded within the bounds of decodeBoundedPicture (richimage.h), and a document's
// pictures at most kMaxDocumentPixels in all, counted at the size the decoder works at; the pictures
// beyond show a grey placeholder. A picture that was not decoded whole keeps its own bytes, so that
// writing the document gives them back unchanged.

// Adding a paragraph to a Qt list costs time in the list's length, so the paragraphs of one list in
// the file become several lists of the document: bulleted ones of kBulletListRun paragraphs, which
// look the same as one, and numbered ones of kNumberedListRun, which go on counting from the
// paragraphs before with Qt 6.6 and later and start again at 1 with older Qt (it cannot start a list
// at another number). The writer numbers the paragraphs of such lists as one list.
inline constexpr int kBulletListRun = 64;
inline constexpr int kNumberedListRun = 128;

inline bool isRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

} // namespace dw
