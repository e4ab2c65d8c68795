#pragma once

#include "mainwindow/mainpage.h"

#include <QList>
#include <QThreadPool>

#include <memory>

class QFrame;
class QLabel;
class QTextDocument;
class QTextEdit;
class QToolButton;
class QWidget;
class RichEditClass;

// The memo pad (FlatPanel5, "메모장"): the user's one rich-text memo, memo.dwd, saved by the button,
// by the auto-save when changed, and when the program ends.
//
// A memo of megabytes takes seconds to read and lay out, so it is read the first time the page is
// shown, not at login; a large one is read on a thread of the page's own while the page says so.
// Saves are made on that thread from a snapshot of the document (RichTextSnapshot), so that the
// window goes on while the RTF is made and the file synced. Until the memo is loaded it is neither
// edited nor written: a memo never shown keeps its file as it is, and so does one that could not be read.
class MemoPage final : public MainPage
{
    Q_OBJECT
public:
    MemoPage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel);
    ~MemoPage() override;

    // Reads memo.dwd when it can be read; loading is no change. Once, when the page is first asked
    // for: later calls do nothing. Done at once for a small file; loaded() tells when a large one is
    // in the editor.
    void load();
    bool isLoaded() const { return m_state == State::Loaded; }
    // The main window's refresh: the memo is the page's own document, read once by load() when the
    // page is first shown and never read again.
    void refresh() override { load(); }
    // The button's save; saveEnded tells how it went. On failure the modified flag stays set, the
    // label keeps its text and the user is told.
    void SpeedButton26Click();
    // The auto-save: only a changed memo is written; saveEnded(true, ...) follows in every case.
    void autoSave();
    // The save at the end of the program: waits for a save under way, then writes what is unsaved,
    // on this thread.
    void saveOnExit();
    // The save before the program ends, while the end can still be stopped: as saveOnExit, but a
    // failure is not shown; false with why (what, which file, the reason) and the memo stays changed.
    // The caller tells the failure: the auto-save does not tell it again while it stands.
    bool saveBeforeEnd(QString *why);
    bool isModified() const;
    QTextEdit *editor() const { return RichEdit4; }

Q_SIGNALS:
    void loaded();
    // A save ended: automatic for the auto-save's; ok is false when a write failed.
    void saveEnded(bool automatic, bool ok);

private:
    // Refused: the memo's file is there but could not be read (a link out of the program folder, no
    // regular file, too large); the page says why and never writes over it.
    enum class State { NotLoaded, Loading, Loaded, Refused };
    struct Written;

    void setEditable(bool editable);
    void adopt(QTextDocument *document, const QString &problem = QString());
    void startSave(bool automatic);
    void saveWritten(bool automatic, const Written &written);
    void finishWork();
    // Writes an unsaved memo on this thread, after any save under way.
    Written writeHere();
    static QString labelPrefix(bool automatic);

    QToolButton *SpeedButton26 = nullptr;
    QLabel *Label9 = nullptr;
    QTextEdit *RichEdit4 = nullptr;
    QWidget *m_toolbar = nullptr;
    std::unique_ptr<RichEditClass> MemoEditorController;
    State m_state = State::NotLoaded;
    bool m_writing = false;
    // A failed write was told and no write has succeeded since: the auto-save does not tell it again.
    bool m_failureTold = false;
    // Saves asked for while another was being written, in order: true for the auto-save's.
    QList<bool> m_queuedSaves;
    // One thread, so that the load comes before any save and saves are written in order.
    QThreadPool m_worker;
};
