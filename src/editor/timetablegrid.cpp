/*
 * Lays out and paints a fixed-size grid of 8 columns by 18 rows with 1-pixel gaps: column 0 is a
 * 15-pixel column of period numbers, row 0 holds day letters, and the 7 by 17 body cells show
 * colours kept in a flat array indexed day * kPeriods + period. The widget is first filled grey so
 * the gaps between cells become the grid lines. Each cell then goes to the drawCell receivers if
 * any are connected, otherwise to paintCell.
 */
#include "editor/timetablegrid.h"
#include "ui/screenfont.h"

#include <QMetaMethod>
#include <QPainter>

namespace dw::editor {

namespace {
constexpr int kLine = 1;
constexpr int kColumns = TimetableGrid::kDays + 1;
constexpr int kRows = TimetableGrid::kPeriods + 1;

int columnLeft(int column)
{
    // Example: column 2 starts at 15 + 1 + 1 * 11 = 27.
    return column == 0 ? 0
                       : TimetableGrid::kNumberColumnWidth + kLine + (column - 1) * (TimetableGrid::kCellSize + kLine);
}
int columnWidth(int column)
{
    return column == 0 ? TimetableGrid::kNumberColumnWidth : TimetableGrid::kCellSize;
}
int rowTop(int row)
{
    return row * (TimetableGrid::kCellSize + kLine);
}
} // namespace

TimetableGrid::TimetableGrid(QWidget *parent) : QWidget(parent)
{
    m_colors.fill(Qt::white);
    dw::ui::setScreenFontRole(this, dw::ui::ScreenFontRole::Wears);
    setFixedSize(sizeHint());
}

QSize TimetableGrid::sizeHint() const
{
    // Last column's left edge plus its width plus the closing line: 82 + 10 + 1 = 93 wide, and 187
    // + 10 + 1 = 198 high.
    return QSize(columnLeft(kColumns - 1) + kCellSize + kLine, rowTop(kRows - 1) + kCellSize + kLine);
}

void TimetableGrid::setCellColor(int day, int period, const QColor &color)
{
    if (day < 0 || day >= kDays || period < 0 || period >= kPeriods)
        return;
    QColor &cell = m_colors[day * kPeriods + period];
    // An unchanged colour skips the repaint.
    if (cell == color)
        return;
    cell = color;
    update();
}

void TimetableGrid::paintCell(QPainter &p, int column, int row, const QRect &cell)
{
    if (row == 0 || column == 0) {
        static const char *const kDayLetters[kDays] = {"M", "T", "W", "T", "F", "S", "S"};
        p.fillRect(cell, palette().color(QPalette::Button));
        QFont small = font();
        small.setPixelSize(8);
        p.setFont(small);
        p.setPen(palette().color(QPalette::ButtonText));
        const QString caption =
            row == 0 ? (column == 0 ? QString() : QLatin1String(kDayLetters[column - 1])) : QString::number(row - 1);
        p.drawText(cell, Qt::AlignCenter, caption);
    } else {
        p.fillRect(cell, cellColor(column - 1, row - 1));
    }
}

void TimetableGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xa0, 0xa0, 0xa0)); // the grid lines
    const bool drawnByDialog = isSignalConnected(QMetaMethod::fromSignal(&TimetableGrid::drawCell));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell(columnLeft(column), rowTop(row), columnWidth(column), kCellSize);
            p.save();
            if (drawnByDialog)
                Q_EMIT drawCell(&p, column, row, cell);
            else
                paintCell(p, column, row, cell);
            p.restore();
        }
    }
}

} // namespace dw::editor
