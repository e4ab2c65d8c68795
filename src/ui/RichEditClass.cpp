/*
 * A controller that ties a QTextEdit to a formatting toolbar and underlines and opens the links in
 * its text. createToolbar builds the toolbar with named children, attach finds them again by those
 * object names, and connectControls wires their signals to the Apply and edit methods; attachLinks
 * wires only the link handling, for a viewer. RefreshToolbar mirrors the cursor's formats into the
 * controls while RefreshingToolbar is set, and the Apply methods return early in that state so the
 * shown values are not written back into the text. The toggle buttons hold their on state only as
 * their highlight colour, which isHighlighted reads back. Text files come in through the rich text
 * reader and go out as rich text through an atomic write.
 */
#include "ui/RichEditClass.h"

#include "core/richtext/richimage.h"
#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "ui/accessibility.h"
#include "ui/colorbutton.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/urlopener.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include <cmath>

// The import filter takes RTF or plain text, the export filter offers only RTF, and the image
// filter limits the picture dialog to the listed extensions.
const QString RichEditClass::kOpenTextFilter = QStringLiteral("서식 있는 텍스트 파일 (*.rtf);;텍스트 파일 (*.txt)");
const QString RichEditClass::kSaveTextFilter = QStringLiteral("서식 있는 텍스트 파일 (*.rtf)");
const QString RichEditClass::kOpenImageFilter =
    QStringLiteral("지원되는 모든 이미지 파일 (*.bmp *.jpg *.jpeg *.gif *.png)");

namespace {

// The addresses the rich-edit control underlines as links.
const QRegularExpression &linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:(?:https?|ftp|file|gopher|nntp|prospero|telnet|news|wais|mailto):|www\\.)[^\\s<>\"]+"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype trimmedLinkEnd(const QString &text, qsizetype start, qsizetype end)
{
    while (end > start && QStringLiteral(".,;:!?)]}'").contains(text[end - 1]))
        --end;
    return end;
}

class LinkHighlighter final : public QSyntaxHighlighter
{
public:
    // Made without a document; connectControls and setDocument attach it to the editor's document.
    LinkHighlighter() : QSyntaxHighlighter(static_cast<QObject *>(nullptr)) {}

protected:
    void highlightBlock(const QString &text) override
    {
        // Blue underline as a highlighter format, which only changes how the text is drawn, not
        // the character formats stored in the document.
        QTextCharFormat link;
        link.setFontUnderline(true);
        link.setForeground(QColor(0, 0, 255));
        for (auto it = linkPattern().globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const qsizetype end = trimmedLinkEnd(text, m.capturedStart(), m.capturedEnd());
            // The length runs to the trimmed end, so the underlined span matches the span linkAt
            // accepts for a click.
            setFormat(int(m.capturedStart()), int(end - m.capturedStart()), link);
        }
    }
};

class LinkClickFilter final : public QObject
{
public:
    LinkClickFilter(RichEditClass *controller, QTextEdit *edit) : m_controller(controller), m_edit(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only button releases on the viewport are looked at. Every path returns false, so the
        // editor still handles each click as usual, placing the cursor.
        if (event->type() != QEvent::MouseButtonRelease || watched != m_edit->viewport())
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release that ends a drag selection is not taken as a click on a link.
        if (m_edit->textCursor().hasSelection())
            return false;
        // The scroll offsets turn the viewport position into document coordinates, which the
        // layout's hitTest works in.
        const QPointF at =
            mouse->position() + QPointF(m_edit->horizontalScrollBar()->value(), m_edit->verticalScrollBar()->value());
        // ExactHit gives -1 for points beside the text, so a click in an empty margin opens
        // nothing.
        const int position = m_edit->document()->documentLayout()->hitTest(at, Qt::ExactHit);
        if (position < 0)
            return false;
        const QString link = RichEditClass::linkAt(m_edit->document(), position);
        if (!link.isEmpty())
            m_controller->OpenUrl(link, mouse->button());
        return false;
    }

private:
    RichEditClass *m_controller;
    QTextEdit *m_edit;
};

// The object name is what attach and connectControls look the button up by. Without a theme icon
// the button shows the short fallback text instead, so it is never blank.
QAbstractButton *addButton(QHBoxLayout *layout, const char *name, const QString &hint, const char *icon,
                           const QString &fallback)
{
    auto *button = new QToolButton(layout->parentWidget());
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    const QIcon themed = QIcon::fromTheme(QLatin1String(icon));
    if (themed.isNull())
        button->setText(fallback);
    else
        button->setIcon(themed);
    layout->addWidget(button);
    return button;
}

} // namespace

// Splits the packed value into bytes, from low to high as red, green and blue; the masks drop
// anything above the third byte.
QColor RichEditClass::defaultHighlightColor()
{
    constexpr quint32 windowsColor = 16542593; // red in the low byte
    return QColor(windowsColor & 0xFF, (windowsColor >> 8) & 0xFF, (windowsColor >> 16) & 0xFF);
}

// The object names given here are what attach and connectControls find the controls by; a control
// whose name does not match is left unconnected without any error. The memo variant names its cut
// and copy buttons differently, and connectControls tries both names.
QWidget *RichEditClass::createToolbar(QWidget *parent, ToolbarNames names)
{
    auto *bar = new QWidget(parent);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *fontBox = new QFontComboBox(bar);
    fontBox->setObjectName(QStringLiteral("JvFontComboBox1"));
    dw::ui::setScreenFontRole(fontBox, dw::ui::ScreenFontRole::ShowsFont);
    layout->addWidget(fontBox);
    auto *sizeBox = new QDoubleSpinBox(bar);
    sizeBox->setObjectName(QStringLiteral("JvSpinEdit1"));
    sizeBox->setDecimals(0);
    // Whole point sizes from 1 to 1638; the 10 shown at first is replaced by the editor's size
    // when attach refreshes the toolbar.
    sizeBox->setRange(1, 1638);
    sizeBox->setValue(10);
    layout->addWidget(sizeBox);
    dw::ui::setControlName(fontBox, QStringLiteral("글꼴"));
    dw::ui::setControlName(sizeBox, QStringLiteral("글자 크기"));
    const bool memo = names == ToolbarNames::Memo;
    addButton(layout, "FlatButton18", QStringLiteral("굵게"), "format-text-bold", QStringLiteral("B"));
    addButton(layout, "FlatButton19", QStringLiteral("기울이기"), "format-text-italic", QStringLiteral("I"));
    addButton(layout, "FlatButton20", QStringLiteral("밑줄"), "format-text-underline", QStringLiteral("U"));
    auto *color = new dw::ui::ColorButton(bar);
    color->setObjectName(QStringLiteral("JvColorButton2"));
    color->setAccessibleName(QStringLiteral("글자 색"));
    dw::ui::setScreenFontRole(color, dw::ui::ScreenFontRole::Keeps);
    layout->addWidget(color);
    addButton(layout, "FlatButton26", QStringLiteral("왼쪽 정렬"), "format-justify-left", QStringLiteral("L"));
    addButton(layout, "FlatButton84", QStringLiteral("가운데 정렬"), "format-justify-center", QStringLiteral("C"));
    addButton(layout, "FlatButton85", QStringLiteral("오른쪽 정렬"), "format-justify-right", QStringLiteral("R"));
    addButton(layout, "FlatButton86", QStringLiteral("양쪽 정렬"), "format-justify-fill", QStringLiteral("J"));
    addButton(layout, "FlatButton91", QStringLiteral("목록 삽입"), "format-list-unordered", QStringLiteral("•"));
    addButton(layout, "FlatButton24", QStringLiteral("이미지 삽입"), "insert-image", QStringLiteral("그림"));
    addButton(layout, memo ? "FlatButton21" : "FlatButton1", QStringLiteral("잘라내기"), "edit-cut",
              QStringLiteral("잘라내기"));
    addButton(layout, memo ? "FlatButton22" : "FlatButton14", QStringLiteral("복사"), "edit-copy",
              QStringLiteral("복사"));
    addButton(layout, "FlatButton23", QStringLiteral("붙여넣기"), "edit-paste", QStringLiteral("붙여넣기"));
    addButton(layout, "FlatButton87", QStringLiteral("실행취소"), "edit-undo", QStringLiteral("↶"));
    addButton(layout, "FlatButton88", QStringLiteral("재실행"), "edit-redo", QStringLiteral("↷"));
    addButton(layout, "FlatButton89", QStringLiteral("파일로부터 가져오기"), "document-open", QStringLiteral("열기"));
    addButton(layout, "FlatButton90", QStringLiteral("파일로 저장하기"), "document-save-as", QStringLiteral("저장"));
    layout->addStretch();
    return bar;
}

std::unique_ptr<RichEditClass> RichEditClass::attach(const QColor &highlightColor, QWidget *ownerWindow,
                                                     QTextEdit *editControl, QWidget *toolbar)
{
    // findChild searches all descendants and gives null for a missing name; connectControls,
    // RefreshToolbar and setHighlighted each skip a null control.
    const auto button = [toolbar](const char *name) {
        return toolbar->findChild<QAbstractButton *>(QLatin1String(name));
    };
    auto controller = std::make_unique<RichEditClass>(
        highlightColor, ownerWindow, editControl, button("FlatButton18"), button("FlatButton19"),
        button("FlatButton20"), button("FlatButton91"),
        toolbar->findChild<QFontComboBox *>(QStringLiteral("JvFontComboBox1")),
        toolbar->findChild<QDoubleSpinBox *>(QStringLiteral("JvSpinEdit1")),
        toolbar->findChild<dw::ui::ColorButton *>(QStringLiteral("JvColorButton2")), button("FlatButton26"),
        button("FlatButton84"), button("FlatButton85"), button("FlatButton86"));
    controller->connectControls(toolbar);
    controller->RefreshToolbar(); // the boxes show the editor's formats from the start
    return controller;
}

std::unique_ptr<RichEditClass> RichEditClass::attachLinks(QWidget *ownerWindow, QTextEdit *viewer)
{
    // Every toolbar control is null, so only the editor's own signals, the link click filter and
    // the link highlighter get wired; RefreshToolbar still runs on cursor moves but changes no
    // control.
    auto controller =
        std::make_unique<RichEditClass>(defaultHighlightColor(), ownerWindow, viewer, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    controller->connectControls(nullptr);
    return controller;
}

RichEditClass::RichEditClass(const QColor &highlightColor, QWidget *ownerWindow, QTextEdit *editControl,
                             QAbstractButton *boldButton, QAbstractButton *italicButton,
                             QAbstractButton *underlineButton, QAbstractButton *bulletButton,
                             QFontComboBox *fontNameBox, QDoubleSpinBox *fontSizeEdit, dw::ui::ColorButton *colorButton,
                             QAbstractButton *alignLeftButton, QAbstractButton *alignCenterButton,
                             QAbstractButton *alignRightButton, QAbstractButton *alignJustifyButton)
    : HighlightColor(highlightColor), OwnerWindow(ownerWindow), EditControl(editControl), BoldButton(boldButton),
      ItalicButton(italicButton), UnderlineButton(underlineButton), BulletButton(bulletButton),
      FontNameBox(fontNameBox), FontSizeEdit(fontSizeEdit), ColorButton(colorButton), AlignLeftButton(alignLeftButton),
      AlignCenterButton(alignCenterButton), AlignRightButton(alignRightButton), AlignJustifyButton(alignJustifyButton)
{
}

RichEditClass::~RichEditClass()
{
    // The editor and the toolbar outlive the controller in some owners: no event may reach it after this.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

void RichEditClass::connectControls(QWidget *toolbar)
{
    QTextEdit *edit = EditControl;
    // Connects only when the sender exists, with the editor as context object, so the lambda no
    // longer runs once the editor is destroyed; each connection is stored for the destructor to
    // undo.
    const auto on = [this, edit](auto *sender, auto signal, auto slot) {
        if (sender)
            m_connections << QObject::connect(sender, signal, edit, slot);
    };
    const auto button = [toolbar](const char *name) {
        return toolbar ? toolbar->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
    };
    // Both signals refresh, because a format change at an unmoved cursor emits only the second
    // one.
    on(edit, &QTextEdit::cursorPositionChanged, [this] { RefreshToolbar(); });
    on(edit, &QTextEdit::currentCharFormatChanged, [this] { RefreshToolbar(); });
    on(FontNameBox, &QFontComboBox::currentFontChanged, [this] { ApplyFontName(); });
    on(FontSizeEdit, &QDoubleSpinBox::valueChanged, [this] { ApplyFontSize(); });
    on(ColorButton, &dw::ui::ColorButton::colorChanged, [this] { ApplyColor(); });
    on(BoldButton, &QAbstractButton::clicked, [this] { ApplyBold(); });
    on(ItalicButton, &QAbstractButton::clicked, [this] { ApplyItalic(); });
    on(UnderlineButton, &QAbstractButton::clicked, [this] { ApplyUnderline(); });
    // The codes follow SetAlignment's table: 0 left, 1 right, 2 centre, 3 justify.
    on(AlignLeftButton, &QAbstractButton::clicked, [this] { SetAlignment(0); });
    on(AlignCenterButton, &QAbstractButton::clicked, [this] { SetAlignment(2); });
    on(AlignRightButton, &QAbstractButton::clicked, [this] { SetAlignment(1); });
    on(AlignJustifyButton, &QAbstractButton::clicked, [this] { SetAlignment(3); });
    on(BulletButton, &QAbstractButton::clicked, [this] { ApplyBullets(); });
    on(button("FlatButton24"), &QAbstractButton::clicked, [this] { InsertImage(); });
    // Whichever of the two names the toolbar has gets connected to the same slot.
    for (const char *name : {"FlatButton21", "FlatButton1"})
        on(button(name), &QAbstractButton::clicked, [this] { Cut(); });
    for (const char *name : {"FlatButton22", "FlatButton14"})
        on(button(name), &QAbstractButton::clicked, [this] { Copy(); });
    on(button("FlatButton23"), &QAbstractButton::clicked, [this] { Paste(); });
    on(button("FlatButton87"), &QAbstractButton::clicked, [this] { Undo(); });
    on(button("FlatButton88"), &QAbstractButton::clicked, [this] { Redo(); });
    on(button("FlatButton89"), &QAbstractButton::clicked, [this] { ImportFile(); });
    on(button("FlatButton90"), &QAbstractButton::clicked, [this] { ExportFile(); });

    // The filter and the highlighter are owned by the controller through unique_ptr, not parented
    // to the editor.
    m_linkClicks = std::make_unique<LinkClickFilter>(this, edit);
    edit->viewport()->installEventFilter(m_linkClicks.get());
    m_linkHighlighter = std::make_unique<LinkHighlighter>();
    m_linkHighlighter->setDocument(edit->document());
}

void RichEditClass::setDocument(QTextDocument *document)
{
    // The highlighter leaves the old document first: the editor deletes the one it owns.
    m_linkHighlighter->setDocument(document);
    EditControl->setDocument(document);
    // The controls show the new document's formats at once.
    RefreshToolbar();
}

// On only when the palette was set explicitly and its button colour equals HighlightColor; the
// bold, italic, underline and bullet toggles read their state from this.
bool RichEditClass::isHighlighted(const QAbstractButton *button) const
{
    return button && button->testAttribute(Qt::WA_SetPalette)
           && button->palette().color(QPalette::Button) == HighlightColor;
}

void RichEditClass::setHighlighted(QAbstractButton *button, bool on)
{
    if (!button)
        return;
    if (on) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, HighlightColor);
        button->setPalette(palette);
        button->setAutoFillBackground(true);
    } else {
        button->setPalette(QPalette()); // the parent's colours again
        // Clearing the attribute makes isHighlighted report off even if the inherited button
        // colour happened to equal HighlightColor.
        button->setAttribute(Qt::WA_SetPalette, false);
        button->setAutoFillBackground(false);
    }
}

void RichEditClass::RefreshToolbar()
{
    // The scope guard clears the flag on every exit. The setValue, setCurrentFont and setColor
    // calls below emit change signals, and without the flag those would reach the Apply methods
    // and merge the shown values into the text.
    RefreshingToolbar = true;
    const auto done = qScopeGuard([this] { RefreshingToolbar = false; });
    const QTextCharFormat format = EditControl->currentCharFormat();
    const QTextCursor cursor = EditControl->textCursor();
    // Weights from DemiBold up count as bold, so text at weight 600 lights the bold button.
    setHighlighted(BoldButton, format.fontWeight() >= QFont::DemiBold);
    setHighlighted(ItalicButton, format.fontItalic());
    setHighlighted(UnderlineButton, format.fontUnderline());
    setHighlighted(BulletButton, cursor.currentList() != nullptr);

    // Text without a size of its own shows in the document's font.
    if (FontSizeEdit)
        FontSizeEdit->setValue(format.fontPointSize() > 0 ? format.fontPointSize()
                                                          : EditControl->document()->defaultFont().pointSizeF());
    if (FontNameBox) {
        // Text with no family of its own shows the document's default family.
        const QStringList families = format.fontFamilies().toStringList();
        FontNameBox->setCurrentFont(
            QFont(families.isEmpty() ? EditControl->document()->defaultFont().family() : families.first()));
    }
    // Text with no colour of its own shows the editor's palette text colour.
    if (ColorButton)
        ColorButton->setColor(format.hasProperty(QTextFormat::ForegroundBrush)
                                  ? format.foreground().color()
                                  : EditControl->palette().color(QPalette::Text));

    // All four are cleared first so that exactly one alignment button ends up lit.
    for (QAbstractButton *button : {AlignLeftButton, AlignCenterButton, AlignRightButton, AlignJustifyButton})
        setHighlighted(button, false);
    // Only the horizontal bits count; centre, justify and right are tested in that order, and
    // anything else, including no alignment set, lights the left button.
    const Qt::Alignment align = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        setHighlighted(AlignCenterButton, true);
    else if (align & Qt::AlignJustify)
        setHighlighted(AlignJustifyButton, true);
    else if (align & Qt::AlignRight)
        setHighlighted(AlignRightButton, true);
    else
        setHighlighted(AlignLeftButton, true);
}

void RichEditClass::ApplyFontName()
{
    if (RefreshingToolbar || !FontNameBox)
        return;
    QTextCharFormat format;
    // Only the family is set in the format, so merging leaves the text's other properties as they
    // are.
    format.setFontFamilies(QStringList{FontNameBox->currentFont().family()});
    EditControl->mergeCurrentCharFormat(format);
}

void RichEditClass::ApplyFontSize()
{
    if (RefreshingToolbar || !FontSizeEdit)
        return;
    // Below one point the size would drop to nothing; such values are not applied.
    const double size = std::trunc(FontSizeEdit->value());
    if (size < 1)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    EditControl->mergeCurrentCharFormat(format);
}

void RichEditClass::toggleCharFormat(QAbstractButton *button, int property)
{
    if (RefreshingToolbar)
        return;
    // The new state is the opposite of what the button shows, and RefreshToolbar afterwards lights
    // the button from the format that resulted.
    const bool turnOn = !isHighlighted(button);
    QTextCharFormat format;
    // Weight is not a flag, so bold is set as Bold or Normal; italic and underline take the
    // boolean directly.
    if (property == QTextFormat::FontWeight)
        format.setFontWeight(turnOn ? QFont::Bold : QFont::Normal);
    else
        format.setProperty(property, turnOn);
    EditControl->mergeCurrentCharFormat(format);
    RefreshToolbar();
}

void RichEditClass::ApplyBold()
{
    toggleCharFormat(BoldButton, QTextFormat::FontWeight);
}

void RichEditClass::ApplyItalic()
{
    toggleCharFormat(ItalicButton, QTextFormat::FontItalic);
}

void RichEditClass::ApplyUnderline()
{
    toggleCharFormat(UnderlineButton, QTextFormat::FontUnderline);
}

void RichEditClass::ApplyColor()
{
    if (RefreshingToolbar || !ColorButton)
        return;
    QTextCharFormat format;
    format.setForeground(ColorButton->color());
    EditControl->mergeCurrentCharFormat(format);
    // Refreshing shows the colour that the text under the cursor ended up with.
    RefreshToolbar();
}

void RichEditClass::SetAlignment(int code)
{
    if (RefreshingToolbar)
        return;
    // Indexed by the code; codes outside 0 to 3 are ignored.
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    if (code < 0 || code > 3)
        return;
    EditControl->setAlignment(kAlign[code]);
    RefreshToolbar();
}

void RichEditClass::ApplyBullets()
{
    if (RefreshingToolbar)
        return;
    QTextCursor cursor = EditControl->textCursor();
    // One edit block, so making or removing the list is a single undo step.
    cursor.beginEditBlock();
    // An unlit button means the cursor is not in a list, so a disc list at indent 1 is made from
    // the selected blocks; a lit one removes every selected block from its list.
    if (!isHighlighted(BulletButton)) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        list.setIndent(1);
        cursor.createList(list);
    } else {
        QTextDocument *doc = EditControl->document();
        // The loop walks from the block holding the selection start to the one holding its end,
        // inclusive; isValid stops it at the end of the document.
        const QTextBlock last = doc->findBlock(cursor.selectionEnd());
        for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
            if (QTextList *list = block.textList()) {
                // The paragraph's indent is read before removal so it can be put back afterwards.
                const int indent = block.blockFormat().indent();
                list->remove(block);
                QTextCursor at(block);
                QTextBlockFormat format = at.blockFormat();
                format.setIndent(indent); // removing from a list would indent the paragraph
                at.setBlockFormat(format);
            }
            if (block == last)
                break;
        }
    }
    cursor.endEditBlock();
    RefreshToolbar();
}

void RichEditClass::InsertImage()
{
    const QString path = dw::ui::getOpenFileName(OwnerWindow, kOpenImageFilter);
    if (path.isEmpty())
        return;
    QString error;
    std::optional<QByteArray> bytes = dw::readFileBytes(path, &error);
    // A failed read goes on with no bytes, which give no size and no image, and so ends in the
    // error message below.
    if (!bytes)
        bytes.emplace();
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize source = reader.size();
    // Within the same bounds as a picture read from a file: one too large to decode shows the
    // placeholder and keeps its bytes, which only PNG and JPEG can keep.
    const dw::PictureKind kind = dw::sniffPictureKind(*bytes);
    qint64 work = 0;
    // Decoding is tried only when the header gives a size. An image that comes back null with no
    // work counted for a header size that is not empty is treated as refused for its size.
    QImage image = source.isValid() ? dw::decodeBoundedPicture(reader, {}, dw::kMaxPicturePixels, &work) : QImage();
    const bool tooLarge = image.isNull() && work == 0 && source.isValid() && !source.isEmpty();
    // The placeholder stands in only when the sniffed kind is known; otherwise the refusal ends in
    // the error message.
    if (tooLarge && kind != dw::PictureKind::None)
        image = dw::placeholderPicture();
    if (image.isNull()) {
        dw::ui::showError(OwnerWindow, QStringLiteral("그림 파일을 읽을 수 없습니다.\n") + path);
        return;
    }
    // The shown size comes from the header, not from the decoded image, which may be the
    // placeholder. It is scaled down to fit a square of kMaxPictureSide keeping its proportions,
    // so a picture twice as wide as tall ends up kMaxPictureSide wide and half that tall.
    QSizeF shown(source);
    if (shown.width() > dw::kMaxPictureSide || shown.height() > dw::kMaxPictureSide)
        shown = shown.scaled(dw::kMaxPictureSide, dw::kMaxPictureSide, Qt::KeepAspectRatio);
    // The picture goes into the document's own resources; the clipboard keeps what it holds.
    QTextCursor cursor = EditControl->textCursor();
    cursor.insertImage(dw::addPicture(EditControl->document(), image, shown.width(), shown.height(), *bytes, kind));
    // insertImage moved only the copied cursor; setting it back puts the editor's cursor after the
    // picture.
    EditControl->setTextCursor(cursor);
    // What is typed next is text, not more of the picture.
    EditControl->setCurrentCharFormat(dw::textFormatOf(cursor.charFormat()));
}

void RichEditClass::Cut()
{
    EditControl->cut();
}

void RichEditClass::Copy()
{
    EditControl->copy();
}

void RichEditClass::Paste()
{
    EditControl->paste();
}

void RichEditClass::Undo()
{
    EditControl->undo();
    // Undo and redo refresh explicitly because the restored text may carry other formats.
    RefreshToolbar();
}

// "재실행" redoes what was undone (the button once undid a second time).
void RichEditClass::Redo()
{
    EditControl->redo();
    RefreshToolbar();
}

void RichEditClass::OpenUrl(const QString &url, Qt::MouseButton button)
{
    // Only a left click opens a link; other buttons are ignored.
    if (button != Qt::LeftButton)
        return;
    dw::ui::openLinkAfterQuestion(OwnerWindow, url);
}

void RichEditClass::ImportFile()
{
    const QString path = dw::ui::getOpenFileName(OwnerWindow, kOpenTextFilter);
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QByteArray> bytes = dw::readFileBytes(path, &error);
    if (!bytes) {
        dw::ui::showError(OwnerWindow, QStringLiteral("파일을 열 수 없습니다.\n") + error);
        return;
    }
    EditControl->viewport()->update();
    // A false result means only part of the file was read; what was read stays in the document and
    // the reason is shown as a warning.
    const bool whole = dw::readUserTextFile(*bytes, EditControl->document(), &error);
    // The reader leaves a document unmodified, as a load should be; an import is a change of the
    // text, which the memo's auto-save and its save at the end must write.
    EditControl->document()->setModified(true);
    if (!whole)
        dw::ui::showMessage(OwnerWindow, QMessageBox::Warning, error);
}

void RichEditClass::ExportFile()
{
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString path = dw::ui::getSaveFileName(OwnerWindow, kSaveTextFilter);
    if (path.isEmpty())
        return;
    QString error;
    // The whole document is written as rich text through the atomic writer; a failure shows its
    // reason.
    if (!dw::writeFileAtomic(path, dw::writeRichText(*EditControl->document()), &error))
        dw::ui::showError(OwnerWindow, QStringLiteral("파일을 저장할 수 없습니다.\n") + error);
}

QString RichEditClass::linkAt(const QTextDocument *document, int position)
{
    // Links are matched within one block's text, so a link never spans paragraphs; no block or no
    // link covering the position gives an empty string.
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    const QString text = block.text();
    const int offset = position - block.position();
    for (auto it = linkPattern().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const qsizetype end = trimmedLinkEnd(text, m.capturedStart(), m.capturedEnd());
        // The offset must lie before the trimmed end, so a click on a trailing period after an
        // address opens nothing.
        if (offset >= m.capturedStart() && offset < end)
            return text.mid(m.capturedStart(), end - m.capturedStart());
    }
    return {};
}
