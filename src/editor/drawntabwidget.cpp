/*
 * Paints tabs itself: each visible tab is filled in the active or inactive colour with a centred
 * caption, bold only on the current tab, and the tab widget puts such a bar along its bottom edge.
 * On each paint, every visible tab goes to the drawTab receivers when any are connected, otherwise
 * to paintTab. The painter is saved and restored around each tab, so one tab's pen and font never
 * reach the next.
 */
#include "editor/drawntabwidget.h"

#include <QMetaMethod>
#include <QPainter>

namespace dw::editor {

DrawnTabBar::DrawnTabBar(const QColor &active, const QColor &inactive, QWidget *parent)
    : QTabBar(parent), m_active(active), m_inactive(inactive)
{
    setDrawBase(false);
    setExpanding(false);
}

QSize DrawnTabBar::tabSizeHint(int index) const
{
    // Room for the bold caption of the active tab.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Every tab is measured in bold, so a tab keeps its width when it becomes current; 28 and 12
    // pixels are the margins around the caption.
    return QSize(metrics.horizontalAdvance(tabText(index)) + 28, metrics.height() + 12);
}

void DrawnTabBar::paintTab(QPainter &p, int index, const QRect &rect, bool active)
{
    const QRect r = rect.adjusted(0, 0, -1, -1);
    p.fillRect(r, active ? m_active : m_inactive);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r);
    QFont f = font();
    f.setBold(active);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, tabText(index));
}

void DrawnTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool drawnByWindow = isSignalConnected(QMetaMethod::fromSignal(&DrawnTabBar::drawTab));
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const bool active = i == currentIndex();
        p.save();
        if (drawnByWindow)
            Q_EMIT drawTab(&p, i, tabRect(i), active);
        else
            paintTab(p, i, tabRect(i), active);
        p.restore();
    }
}

DrawnTabWidget::DrawnTabWidget(const QColor &active, const QColor &inactive, QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new DrawnTabBar(active, inactive, this));
    setTabPosition(QTabWidget::South);
}

DrawnTabBar *DrawnTabWidget::drawnTabBar() const
{
    return static_cast<DrawnTabBar *>(tabBar());
}

} // namespace dw::editor
