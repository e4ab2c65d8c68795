/*
 * Draws an hour's entries as fixed 15-pixel rows and keeps the entry under the mouse in m_hot,
 * which painting, leaving and the screen reader's selection all read. A release over an entry, or
 * a screen reader's activation of one, emits itemClicked with its index and a global point.
 */
#include "ui/itemspanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace dw::ui {

ItemsPanel::ItemsPanel(QWidget *parent) : QWidget(parent)
{
    exposeDrawnItems();
    setMouseTracking(true);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
}

void ItemsPanel::setItems(const QStringList &items)
{
    m_items = items;
    // Reset because the old index may name another entry, or none, in the new list.
    m_hot = -1;
    update();
}

void ItemsPanel::activateAccessibleItem(int item)
{
    // With no mouse position to report, the item's centre is given as the global point.
    if (item >= 0 && item < m_items.size())
        Q_EMIT itemClicked(item, mapToGlobal(itemRect(item).center()));
}

QRect ItemsPanel::itemRect(int index) const
{
    return QRect(0, index * kItemHeight, width(), kItemHeight);
}

int ItemsPanel::itemAt(const QPoint &position) const
{
    if (position.x() < 0 || position.x() >= width() || position.y() < 0)
        return -1;
    // Only the top and sides were checked above; a point below the last row gets an index past the
    // count and so -1. For example, y 40 gives row 2.
    const int index = position.y() / kItemHeight;
    return index < m_items.size() ? index : -1;
}

void ItemsPanel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const int first = qMax(0, event->rect().top() / kItemHeight);
    // An empty list makes last -1, so nothing is painted.
    const int last = qMin(int(m_items.size()) - 1, event->rect().bottom() / kItemHeight);
    for (int i = first; i <= last; ++i) {
        const QRect r = itemRect(i);
        if (i == m_hot) {
            p.fillRect(r, palette().color(QPalette::Highlight));
            p.setPen(palette().color(QPalette::HighlightedText));
        } else {
            p.setPen(palette().color(QPalette::WindowText));
        }
        p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(font()).elidedText(m_items[i], Qt::ElideRight, r.width() - 5));
    }
}

void ItemsPanel::mouseMoveEvent(QMouseEvent *event)
{
    const int hot = itemAt(event->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void ItemsPanel::leaveEvent(QEvent *)
{
    if (m_hot != -1) {
        m_hot = -1;
        update();
    }
}

void ItemsPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const int n = itemAt(event->position().toPoint());
    if (n >= 0)
        Q_EMIT itemClicked(n, event->globalPosition().toPoint());
}

} // namespace dw::ui
