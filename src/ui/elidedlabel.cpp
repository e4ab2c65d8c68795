#include "ui/elidedlabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTextLayout>
#include <QToolTip>

namespace dw::ui {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for "…" alone: a layout may give the label less than its text needs.
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * margin());
    if (wordWrap())
        hint.setHeight(fontMetrics().height() + 2 * margin());
    return hint;
}

QString ElidedLabel::layOut(bool *shortened) const
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics metrics = fontMetrics();
    const bool wrapped = wordWrap() && !text().contains(u'\n');
    const int lines = wrapped ? qMax(1, (room.height() - metrics.height()) / metrics.lineSpacing() + 1) : 1;
    // No character is narrower than a pixel, so what lies beyond this many characters is never
    // shown: a day's 2,000 names are not measured to show the first few.
    const qsizetype reach = qsizetype(lines) * (qMax(0, room.width()) + 1) + 1;
    const QString whole = text().left(reach);
    if (!wrapped) {
        const QString shown = metrics.elidedText(whole, Qt::ElideRight, room.width());
        *shortened = shown != text();
        return shown;
    }
    // As many lines as the height holds; the last one takes the rest of the text, shortened.
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    *shortened = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        if (int(shown.size()) == lines - 1) {
            const QString rest = whole.mid(line.textStart());
            shown.append(metrics.elidedText(rest, Qt::ElideRight, room.width()));
            *shortened = shown.last() != rest || whole.size() < text().size();
            break;
        }
        shown.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return shown.join(u'\n');
}

QString ElidedLabel::shownText() const
{
    bool shortened = false;
    return layOut(&shortened);
}

bool ElidedLabel::isShortened() const
{
    bool shortened = false;
    layOut(&shortened);
    return shortened;
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // A text that fits is QLabel's own (which can be selected); a shortened one is drawn here.
    bool shortened = false;
    const QString shown = pixmap().isNull() ? layOut(&shortened) : QString();
    if (!shortened) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool ElidedLabel::event(QEvent *event)
{
    // The whole text as the tooltip, while it is shortened (a tooltip of its own comes first).
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isShortened())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

FittedLabel::FittedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QFont FittedLabel::fittedFont() const
{
    QFont f = font();
    const int room = contentsRect().width() - 2 * margin();
    for (int size = QFontInfo(f).pixelSize(); size > 6 && QFontMetrics(f).horizontalAdvance(text()) > room;)
        f.setPixelSize(--size);
    return f;
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrame(&p);
    p.setFont(fittedFont());
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), text(),
                          foregroundRole());
}

LinkLabel::LinkLabel(QWidget *parent) : ElidedLabel(parent)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setStyleSheet(QStringLiteral("color: #1a4fa0;"));
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    ElidedLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

ElidedToolButton::ElidedToolButton(QWidget *parent) : QToolButton(parent) {}

void ElidedToolButton::setWholeText(const QString &text)
{
    m_whole = text;
    setAccessibleName(text);
    fit();
}

void ElidedToolButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    fit();
}

void ElidedToolButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

void ElidedToolButton::fit()
{
    // The room for the caption is the button less what the style puts around a text of any width.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    const int probe = metrics.horizontalAdvance(m_whole);
    const QSize around =
        style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(probe, metrics.height()), this);
    const int room = width() - (around.width() - probe);
    const QString shown = metrics.elidedText(m_whole, Qt::ElideRight, qMax(room, 0));
    setText(shown);
    setToolTip(shown == m_whole ? QString() : m_whole);
}

} // namespace dw::ui
