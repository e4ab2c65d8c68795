#pragma once

#include <QPainter> // complete for the draw signal: connecting it registers QPainter *
#include <QStyledItemDelegate>

namespace dw::ui {

// The cells of a string grid (a table widget) drawn by the window that owns the grid: its
// StringGrid1DrawCell is connected to drawCell. The cells' texts and colours are set by the window
// before any paint; paintCell is the grid's own drawing of them.
class DrawnCells final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void drawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace dw::ui
