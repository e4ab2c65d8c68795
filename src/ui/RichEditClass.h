#pragma once

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <memory>

class QAbstractButton;
class QDoubleSpinBox;
class QFontComboBox;
class QObject;
class QSyntaxHighlighter;
class QTextDocument;
class QTextEdit;
class QWidget;

namespace dw::ui {
class ColorButton;
}

// Binds one rich-text editor to the formatting toolbar beside it: the buttons show the formats at the
// caret, and each control applies its format to the selection or paragraph.
//
// "개체 삽입" (embedding an object) has no counterpart on this platform and is not offered.
class RichEditClass final
{
public:
    // The colour every owner gives a button whose format is on (Windows colour 16542593).
    static QColor defaultHighlightColor();

    // Which set of names the cut and copy buttons carry: the memo pad's or a schedule dialog's.
    enum class ToolbarNames { Memo, Details };

    // Builds the toolbar's controls, named as the owners' code finds them, in a new widget.
    static QWidget *createToolbar(QWidget *parent, ToolbarNames names);

    // Finds the controls of a toolbar made by createToolbar, builds the controller over them and
    // connects every control and the editor's events to it.
    static std::unique_ptr<RichEditClass> attach(const QColor &highlightColor, QWidget *ownerWindow,
                                                 QTextEdit *editControl, QWidget *toolbar);
    // A controller for a read-only details viewer, which has no toolbar: its links are underlined and
    // a click on one asks before opening it, as in the editors.
    static std::unique_ptr<RichEditClass> attachLinks(QWidget *ownerWindow, QTextEdit *viewer);

    RichEditClass(const QColor &highlightColor, QWidget *ownerWindow, QTextEdit *editControl,
                  QAbstractButton *boldButton, QAbstractButton *italicButton, QAbstractButton *underlineButton,
                  QAbstractButton *bulletButton, QFontComboBox *fontNameBox, QDoubleSpinBox *fontSizeEdit,
                  dw::ui::ColorButton *colorButton, QAbstractButton *alignLeftButton,
                  QAbstractButton *alignCenterButton, QAbstractButton *alignRightButton,
                  QAbstractButton *alignJustifyButton);
    ~RichEditClass();
    RichEditClass(const RichEditClass &) = delete;
    RichEditClass &operator=(const RichEditClass &) = delete;

    // Connects the toolbar's controls (formatting ones given to the constructor, the others found by
    // name in toolbar) and the editor's caret moves and link clicks.
    void connectControls(QWidget *toolbar);

    // Gives the editor another document (one read elsewhere), which the link underlining follows.
    void setDocument(QTextDocument *document);

    void RefreshToolbar();
    void ApplyFontName();
    void ApplyFontSize();
    void ApplyBold();
    void ApplyItalic();
    void ApplyUnderline();
    void ApplyColor();
    // 0 left, 1 right, 2 centre, 3 justify.
    void SetAlignment(int code);
    void ApplyBullets();
    void InsertImage();
    void Cut();
    void Copy();
    void Paste();
    void Undo();
    void Redo();
    void OpenUrl(const QString &url, Qt::MouseButton button);
    void ImportFile();
    void ExportFile();

    // A button shows its format as on by taking the highlight colour.
    bool isHighlighted(const QAbstractButton *button) const;

    // The link (web, mail or file address) that covers the character at position, or an empty text.
    static QString linkAt(const QTextDocument *document, int position);

    static const QString kOpenTextFilter;
    static const QString kSaveTextFilter;
    static const QString kOpenImageFilter;

private:
    void setHighlighted(QAbstractButton *button, bool on);
    void toggleCharFormat(QAbstractButton *button, int property);

    const QColor HighlightColor;
    QWidget *const OwnerWindow;
    QTextEdit *const EditControl;
    bool RefreshingToolbar = false;
    QAbstractButton *const BoldButton;
    QAbstractButton *const ItalicButton;
    QAbstractButton *const UnderlineButton;
    QAbstractButton *const BulletButton;
    QFontComboBox *const FontNameBox;
    QDoubleSpinBox *const FontSizeEdit;
    dw::ui::ColorButton *const ColorButton;
    QAbstractButton *const AlignLeftButton;
    QAbstractButton *const AlignCenterButton;
    QAbstractButton *const AlignRightButton;
    QAbstractButton *const AlignJustifyButton;

    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<QObject> m_linkClicks;
    std::unique_ptr<QSyntaxHighlighter> m_linkHighlighter;
};
