#include "ui/richtextedit.h"

#include "core/richtext/richimage.h"

#include <QMimeData>
#include <QTextCursor>

RichTextEdit::RichTextEdit(QWidget *parent) : QTextEdit(parent)
{
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEdit::keepTextFormatAtCaret);
    // Tab goes on to the next control, as in the editors the program was first built with: a
    // keyboard that came in can get out again.
    setTabChangesFocus(true);
}

void RichTextEdit::keepTextFormatAtCaret()
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return;
    const QTextCharFormat format = cursor.charFormat();
    if (dw::isPictureFormat(format))
        setCurrentCharFormat(dw::textFormatOf(format));
}

void RichTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Rich text brings its own formats; plain text takes the caret's, which Qt takes whole, picture and all.
    const bool rich =
        acceptRichText() && (source->hasFormat(QStringLiteral("application/x-qrichtext")) || source->hasHtml());
    if (rich || !source->hasText() || isReadOnly()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertText(source->text(), dw::textFormatOf(cursor.charFormat()));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}
