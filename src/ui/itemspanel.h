#pragma once

#include <QStringList>
#include <QWidget>

namespace dw::ui {

// The schedule entries of one hour row: one line each, item height 15, the entry under the mouse
// highlighted; a click names the entry.
class ItemsPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit ItemsPanel(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    const QStringList &items() const { return m_items; }
    int itemAt(const QPoint &position) const; // -1 outside every item
    QRect itemRect(int index) const;
    static constexpr int kItemHeight = 15;
    int Tag = 0; // the hour

Q_SIGNALS:
    // n >= 0: the entry; the position is where the mouse was, for the menu.
    void itemClicked(int n, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_items;
    int m_hot = -1;
};

} // namespace dw::ui
