#pragma once

#include "ui/accessibility.h"

#include <QStringList>
#include <QWidget>

namespace dw::ui {

// The schedule entries of one hour row: one line each, item height 15, the entry under the mouse
// highlighted; a click names the entry.
class ItemsPanel final : public QWidget, public DrawnItems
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

    // A screen reader's items: the entries.
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::ListItem; }
    QString accessibleControlName() const override { return QStringLiteral("%1시 일정").arg(Tag); }
    int accessibleItemCount() const override { return int(m_items.size()); }
    QString accessibleItemName(int item) const override { return m_items.value(item); }
    QRect accessibleItemRect(int item) const override { return itemRect(item); }
    bool accessibleItemSelected(int item) const override { return item == m_hot; }
    void activateAccessibleItem(int item) override;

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
