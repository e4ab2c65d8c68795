/*
 * Works out pixel rectangles and row and column sizes for the calendar grids from a panel or grid
 * size, with integer division throughout. The year layout splits the panel into twelve cells that
 * all share one set of metrics, and the month and week grids get their metrics from their own
 * size.
 */
#include "core/views/gridgeometry.h"

namespace dw::views {

std::array<YearGridPlace, 12> yearPageLayout(const QSize &panel, int labelHeight, int gridRowCount)
{
    std::array<YearGridPlace, 12> places;
    // Six grids with 5-pixel gaps and a 5-pixel margin, for example a width of 1000 gives (995 /
    // 6) - 5 = 160.
    const int gridWidth = (panel.width() - 5) / 6 - 5;
    const int gridHeight = (panel.height() - 5) / 2 - labelHeight - 7;
    GridMetrics metrics;
    metrics.columnWidth = gridWidth / 7;
    // The header row is taken off first and the rest is shared among the other rows; a count of 1
    // or less gives 0 rather than dividing by zero.
    metrics.rowHeight = gridRowCount > 1 ? (gridHeight - kYearHeaderHeight) / (gridRowCount - 1) : 0;
    metrics.headerHeight = kYearHeaderHeight;
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 6; ++k) {
            const int index = k + 6 * j;
            YearGridPlace &p = places[size_t(index)];
            const int left = k * (gridWidth + 5) + 5;
            const int labelTop = j * (gridHeight + labelHeight + 6) + 5;
            p.grid = QRect(left, labelTop + labelHeight + 1, gridWidth, gridHeight);
            p.label = QRect(left, labelTop - 3, gridWidth, labelHeight);
            p.metrics = metrics;
        }
    }
    return places;
}

GridMetrics monthWeekGridMetrics(const QSize &grid, int rowCount)
{
    GridMetrics m;
    m.columnWidth = grid.width() / 7 - 1;
    // The same share as the year grid, one pixel narrower and shorter for each cell.
    m.rowHeight = rowCount > 1 ? (grid.height() - kMonthWeekHeaderHeight) / (rowCount - 1) - 1 : 0;
    m.headerHeight = kMonthWeekHeaderHeight;
    return m;
}

} // namespace dw::views
