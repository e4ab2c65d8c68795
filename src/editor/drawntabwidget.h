#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace dw::editor {

// Tabs drawn by their window: the active tab filled in one colour with a bold caption, the others
// in a second colour with a regular one, each caption centred.
class DrawnTabBar final : public QTabBar
{
    Q_OBJECT
public:
    DrawnTabBar(const QColor &active, const QColor &inactive, QWidget *parent = nullptr);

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
};

} // namespace dw::editor
