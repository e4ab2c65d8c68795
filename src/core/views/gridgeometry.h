#pragma once

// Where the calendar grids sit and how big their rows and columns are, from the size of the panel
// or grid (integer arithmetic, remainders dropped).

#include <QRect>
#include <QSize>

#include <array>

namespace dw::views {

struct GridMetrics
{
    int columnWidth = 0;
    int rowHeight = 0;    // every row below the weekday row
    int headerHeight = 0; // the weekday row
};

struct YearGridPlace
{
    QRect grid;
    QRect label;
    GridMetrics metrics;
};

constexpr int kYearHeaderHeight = 18;
constexpr int kMonthWeekHeaderHeight = 25;

// The twelve month grids of the year page in two rows of six, each under its month label; the labels
// sit 3 pixels higher than the grid arithmetic puts them.
std::array<YearGridPlace, 12> yearPageLayout(const QSize &panel, int labelHeight, int gridRowCount = 7);

// The month grid (7 rows) and the week grid (2 rows).
GridMetrics monthWeekGridMetrics(const QSize &grid, int rowCount);

} // namespace dw::views
