/*
 * TabStrip keeps its captions, the current index m_current and the first shown index m_first.
 * layoutVisible lays tabs out left to right from m_first, leaving room for two arrows when the row
 * overflows. Painting, clicks, tabRect and scrolling all recompute from that layout. ensureVisible
 * moves m_first after selection or resize so the current tab stays in view. PageControl pairs a
 * strip with a stacked widget that follows currentChanged; TabControl puts a strip over one client
 * widget with no pages.
 */
#include "ui/tabstrip.h"

#include "core/text/wincolor.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace dw::ui {

namespace {
constexpr int kPadding = 14;
constexpr int kArrowWidth = 18;
constexpr int kMaxTabWidth = 220;
} // namespace

QColor TabStrip::activeColor()
{
    return dw::colorFromWindows(10669307);
}

QColor TabStrip::inactiveColor()
{
    return dw::colorFromWindows(16633806);
}

TabStrip::TabStrip(QWidget *parent) : QWidget(parent)
{
    exposeDrawnItems();
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TabStrip::setTabs(const QStringList &captions)
{
    m_tabs = captions;
    // The old index is kept so currentChanged fires only on a real change: five tabs with current
    // 3 cut to two give 0 and a signal; an empty list gives -1.
    const int previous = m_current;
    if (m_current < 0 || m_current >= count())
        m_current = m_tabs.isEmpty() ? -1 : 0;
    // qMax keeps the bound at 0 when there are no tabs, so m_first never goes negative.
    m_first = qBound(0, m_first, qMax(0, count() - 1));
    ensureVisible(m_current);
    update();
    if (m_current != previous)
        Q_EMIT currentChanged(m_current);
}

void TabStrip::setCurrentIndex(int index)
{
    // -1 clears the selection; out-of-range or unchanged indexes are ignored and emit nothing.
    if (index < -1 || index >= count() || index == m_current)
        return;
    m_current = index;
    ensureVisible(index);
    update();
    Q_EMIT currentChanged(index);
}

QSize TabStrip::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    // Measured with the bold font because the active caption is bold; the width is only a hint
    // under the Expanding policy.
    return QSize(200, QFontMetrics(bold).height() + 10);
}

QSize TabStrip::minimumSizeHint() const
{
    return QSize(2 * kArrowWidth + 20, sizeHint().height());
}

int TabStrip::tabWidth(int index) const
{
    QFont bold = font();
    bold.setBold(true);
    // Long names are cut to a width that still leaves room for neighbours.
    return qMin(kMaxTabWidth, QFontMetrics(bold).horizontalAdvance(m_tabs[index]) + 2 * kPadding);
}

bool TabStrip::overflows() const
{
    // Stops at the first tab whose running total passes the width. A row scrolled from its start
    // also counts, so the arrows stay to scroll back.
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        x += tabWidth(i);
        if (x > width())
            return true;
    }
    return m_first > 0;
}

QRect TabStrip::leftArrow() const
{
    return QRect(width() - 2 * kArrowWidth, 0, kArrowWidth, height());
}

QRect TabStrip::rightArrow() const
{
    return QRect(width() - kArrowWidth, 0, kArrowWidth, height());
}

QList<TabStrip::Placed> TabStrip::layoutVisible() const
{
    QList<Placed> placed;
    const int limit = overflows() ? width() - 2 * kArrowWidth : width();
    int x = 0;
    for (int i = m_first; i < count(); ++i) {
        const int w = tabWidth(i);
        // The first tab is always placed, clipped to the limit. Any later tab that does not fit
        // whole ends the row. With limit 264 and widths 220 and 100, only the first is placed.
        if (x + w > limit && !placed.isEmpty())
            break;
        placed.append({i, QRect(x, 0, qMin(w, limit - x), height())});
        x += w;
    }
    return placed;
}

QRect TabStrip::tabRect(int index) const
{
    for (const Placed &p : layoutVisible()) {
        if (p.index == index)
            return p.rect;
    }
    return {};
}

void TabStrip::ensureVisible(int index)
{
    if (index < 0)
        return;
    // Scrolling back simply makes the index the first tab.
    if (index < m_first) {
        m_first = index;
        return;
    }
    // Move the first tab on until the index is among the tabs that fit.
    while (m_first < index) {
        const QList<Placed> placed = layoutVisible();
        if (!placed.isEmpty() && placed.last().index >= index)
            break;
        ++m_first;
    }
}

void TabStrip::paintTab(QPainter &p, int index, const QRect &rect, bool active)
{
    // Inactive tabs start 2 pixels lower, so the active one stands taller; the -1 keeps the border
    // inside the rectangle.
    const QRect r = rect.adjusted(0, active ? 0 : 2, -1, -1);
    QColor fill = active ? activeColor() : inactiveColor();
    if (!isEnabled())
        fill = fill.lighter(112);
    p.fillRect(r, fill);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    QFont f = font();
    f.setBold(active);
    p.setFont(f);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QString text = QFontMetrics(f).elidedText(m_tabs.value(index), Qt::ElideRight, r.width() - 6);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void TabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor frame = palette().color(QPalette::Mid);
    const QFont normal = font();
    // With any slot connected to drawTab, the strip draws no tab itself. save and restore keep one
    // handler's painter changes from reaching the next tab.
    const bool drawnByOwner = isSignalConnected(QMetaMethod::fromSignal(&TabStrip::drawTab));
    for (const Placed &placed : layoutVisible()) {
        const bool active = placed.index == m_current;
        p.save();
        if (drawnByOwner)
            Q_EMIT drawTab(&p, placed.index, placed.rect, active);
        else
            paintTab(p, placed.index, placed.rect, active);
        p.restore();
    }
    if (overflows()) {
        // The tab layout stops short of these two arrows, so they never cover a tab.
        for (const auto &[rect, glyph] : {std::pair{leftArrow(), u'◀'}, std::pair{rightArrow(), u'▶'}}) {
            p.fillRect(rect.adjusted(0, 0, -1, -1), palette().color(QPalette::Button));
            p.setPen(frame);
            p.drawRect(rect.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.setFont(normal);
            p.drawText(rect, Qt::AlignCenter, QString(QChar(glyph)));
        }
    }
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (overflows()) {
        if (leftArrow().contains(at)) {
            m_first = qMax(0, m_first - 1);
            update();
            return;
        }
        if (rightArrow().contains(at)) {
            const QList<Placed> placed = layoutVisible();
            // The right arrow scrolls only while the last tab is still out of view.
            if (!placed.isEmpty() && placed.last().index < count() - 1)
                ++m_first;
            update();
            return;
        }
    }
    // A click between or past the tabs selects nothing.
    for (const Placed &placed : layoutVisible()) {
        if (placed.rect.contains(at)) {
            setCurrentIndex(placed.index);
            return;
        }
    }
}

void TabStrip::wheelEvent(QWheelEvent *event)
{
    // Wheel up scrolls back one tab; wheel down scrolls on only while tabs remain beyond the last
    // shown.
    const int step = event->angleDelta().y() > 0 ? -1 : 1;
    const QList<Placed> placed = layoutVisible();
    if (step < 0 || (!placed.isEmpty() && placed.last().index < count() - 1))
        m_first = qBound(0, m_first + step, qMax(0, count() - 1));
    update();
}

void TabStrip::keyPressEvent(QKeyEvent *event)
{
    // Only a move reaches the accessibility notice: keys at the row's ends and all other keys go
    // to QWidget.
    if (event->key() == Qt::Key_Left && m_current > 0)
        setCurrentIndex(m_current - 1);
    else if (event->key() == Qt::Key_Right && m_current + 1 < count())
        setCurrentIndex(m_current + 1);
    else
        return QWidget::keyPressEvent(event);
    accessibleItemFocusMoved(this, m_current);
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After a narrowing, m_first moves on so the current tab stays among those that fit.
    ensureVisible(m_current);
}

PageControl::PageControl(QWidget *parent)
    : QWidget(parent), m_strip(new TabStrip(this)), m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_stack, 1);
    m_stack->setFrameShape(QFrame::StyledPanel);
    // The stack follows the strip and the signal is passed on. setCurrentIndex goes through the
    // strip too, so each change is emitted once.
    connect(m_strip, &TabStrip::currentChanged, this, [this](int index) {
        m_stack->setCurrentIndex(index);
        Q_EMIT currentChanged(index);
    });
}

void PageControl::addPage(QWidget *page, const QString &title)
{
    // The page is in the stack before the tab is added, so the index the strip emits already names
    // a page.
    m_stack->addWidget(page);
    QStringList tabs = m_strip->tabs();
    tabs.append(title);
    m_strip->setTabs(tabs);
}

int PageControl::currentIndex() const
{
    return m_strip->currentIndex();
}

void PageControl::setCurrentIndex(int index)
{
    m_strip->setCurrentIndex(index);
}

QWidget *PageControl::page(int index) const
{
    // QStackedWidget returns null past the last page, which ends the page loops that walk page(i).
    return m_stack->widget(index);
}

QWidget *PageControl::currentPage() const
{
    return m_stack->currentWidget();
}

TabControl::TabControl(QWidget *parent) : QFrame(parent), m_strip(new TabStrip(this)), m_client(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_client, 1);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
}

} // namespace dw::ui
