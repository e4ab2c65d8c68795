#include "editor/drawntabwidget.h"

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
    return QSize(metrics.horizontalAdvance(tabText(index)) + 28, metrics.height() + 12);
}

void DrawnTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QRect r = tabRect(i).adjusted(0, 0, -1, -1);
        const bool active = i == currentIndex();
        p.fillRect(r, active ? m_active : m_inactive);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(r);
        QFont f = font();
        f.setBold(active);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, tabText(i));
    }
}

DrawnTabWidget::DrawnTabWidget(const QColor &active, const QColor &inactive, QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new DrawnTabBar(active, inactive, this));
    setTabPosition(QTabWidget::South);
}

} // namespace dw::editor
