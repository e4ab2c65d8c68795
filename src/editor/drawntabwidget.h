#pragma once

#include <QTabBar>
#include <QTabWidget>

class QPainter;

namespace dw::editor {

// Tabs drawn by their window: the active tab filled in one colour with a bold caption, the others
// in a second colour with a regular one, each caption centred.
class DrawnTabBar final : public QTabBar
{
    Q_OBJECT
public:
    DrawnTabBar(const QColor &active, const QColor &inactive, QWidget *parent = nullptr);

    // The bar's own drawing of a tab: what its window's draw handler calls.
    void paintTab(QPainter &painter, int index, const QRect &rect, bool active);

Q_SIGNALS:
    // Each tab is drawn by the window (PageControl1DrawTab); a bar nobody draws for draws itself.
    void drawTab(QPainter *painter, int index, const QRect &rect, bool active);

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize tabSizeHint(int index) const override;

private:
    QColor m_active;
    QColor m_inactive;
};

class DrawnTabWidget final : public QTabWidget
{
    Q_OBJECT
public:
    DrawnTabWidget(const QColor &active, const QColor &inactive, QWidget *parent = nullptr);

    DrawnTabBar *drawnTabBar() const;
};

} // namespace dw::editor
