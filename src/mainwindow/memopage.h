#pragma once

#include <QObject>

#include <memory>

class QFrame;
class QLabel;
class QTextEdit;
class QToolButton;
class RichEditClass;

// The memo pad (FlatPanel5, "메모장"): the user's one rich-text memo, memo.dwd, loaded once when the
// main window is created and saved by the button, by the auto-save when changed, and when the
// program ends.
class MemoPage final : public QObject
{
    Q_OBJECT
public:
    explicit MemoPage(QFrame *panel);
    ~MemoPage() override;

    // Loads memo.dwd when it can be read; loading is no change.
    void load();
    // Writes the memo; on failure the modified flag stays set, the label keeps its text and the
    // user is told. True when the file was written.
    bool SpeedButton26Click();
    // The auto-save: only a changed memo is written. False when a write failed.
    bool autoSave();
    // The save at the end of the program, when there is anything unsaved.
    void saveOnExit();
    bool isModified() const;
    QTextEdit *editor() const { return RichEdit4; }

private:
    bool save(const QString &labelPrefix);

    QToolButton *SpeedButton26 = nullptr;
    QLabel *Label9 = nullptr;
    QTextEdit *RichEdit4 = nullptr;
    std::unique_ptr<RichEditClass> m_controller;
};
