/*
 * Paints each grid cell through the owning window's drawCell handler, or with the styled
 * delegate's own drawing when nothing is connected.
 */
#include "ui/drawncells.h"

#include <QMetaMethod>
#include <QPainter>

namespace dw::ui {

void DrawnCells::paintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

void DrawnCells::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&DrawnCells::drawCell))) {
        paintCell(painter, option, index);
        return;
    }
    // Saved and restored so that what the handler sets on the painter does not carry into the next
    // cell.
    painter->save();
    Q_EMIT drawCell(painter, option, index);
    painter->restore();
}

} // namespace dw::ui
