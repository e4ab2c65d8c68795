#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextFormat>

#include <vector>

class QTextDocument;

namespace dw {

// What the writer reads of a document, taken on the document's own thread in a few milliseconds
// even for a large document, so that the RTF can be made on another thread while the document is
// edited: its text, its paragraphs and runs as positions and format numbers, its formats and the
// images of its pictures. Formats, text and images are Qt's implicitly shared values (their counts are
// atomic), and the document's later edits copy before they change them.
class RichTextSnapshot
{
public:
    explicit RichTextSnapshot(const QTextDocument &document);

    struct Run
    {
        int position = 0;
        int length = 0;
        int format = 0;
    };
    struct Paragraph
    {
        int format = 0;
        int listFormat = -1; // the list's format when the paragraph is a list item
        int firstRun = 0;
        int runCount = 0;
    };

    QFont defaultFont;
    QString text;
    QList<QTextFormat> formats;
    std::vector<Paragraph> paragraphs;
    std::vector<Run> runs;
    QHash<QString, QImage> images; // by resource name, for the pictures' formats
};

// The document as RTF in the form a Windows rich-edit control writes: \ansicpg949, a font table in
// charset 129, a colour table, text as CP949 bytes (\'hh) and \uN? for characters CP949 cannot
// hold, bullets as {\pntext}{\*\pn}, pictures as PNG or JPEG with their original bytes.
QByteArray writeRichText(const QTextDocument &document);
QByteArray writeRichText(const RichTextSnapshot &snapshot);

} // namespace dw
