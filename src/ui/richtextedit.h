#pragma once

#include <QTextEdit>

// The editor of a rich-text toolbar (the memo and a schedule's details). Text put in right after a
// picture would take the picture's character format, and pasted text would then show, and be saved,
// as copies of the picture: here text pasted, dropped or typed after a picture takes the format of
// text instead. Tab moves the focus on; it types no tab.
class RichTextEdit final : public QTextEdit
{
public:
    explicit RichTextEdit(QWidget *parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void keepTextFormatAtCaret();
};
