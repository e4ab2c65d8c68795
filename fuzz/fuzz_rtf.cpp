// Rich text (details files, the about box's texts): a document that reads is written, and what was
// written reads again to the same text. The first write may spell out what the input left to
// defaults or drop what the reader mended (a font size, a blank before a font name), so the bytes
// are compared from the second write on: from there, reading and writing change nothing.

#include "fuzzsupport.h"

#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"

#include <QTextDocument>

using namespace dw;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument first;
    if (!readRichText(QByteArrayView(data, qsizetype(size)), &first))
        return 0;
    const QByteArray written = writeRichText(first);
    QTextDocument second;
    QString error;
    fuzz::check(readRichText(written, &second, &error), "written rich text reads again", error);
    fuzz::check(second.toPlainText() == first.toPlainText(), "written rich text reads to the same text",
                first.toPlainText() + u'\n' + second.toPlainText());
    const QByteArray again = writeRichText(second);
    QTextDocument third;
    fuzz::check(readRichText(again, &third, &error), "rich text written twice reads again", error);
    fuzz::check(third.toPlainText() == first.toPlainText(), "rich text written twice reads to the same text");
    fuzz::check(writeRichText(third) == again, "rich text written twice reads back to what writes the same bytes",
                QString::fromLatin1(again));
    return 0;
}
