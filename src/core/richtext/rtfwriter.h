#pragma once

#include <QByteArray>

class QTextDocument;

namespace dw {

// The document as RTF in the form a Windows rich-edit control writes: \ansicpg949, a font table in
// charset 129, a colour table, text as CP949 bytes (\'hh) and \uN? for characters CP949 cannot
// hold, bullets as {\pntext}{\*\pn}, pictures as PNG or JPEG with their original bytes.
QByteArray writeRichText(const QTextDocument &document);

} // namespace dw
