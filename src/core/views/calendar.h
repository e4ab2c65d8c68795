#pragma once

// What the year, month and week calendars show, decided without widgets: which day sits in which
// cell, how the pages move, and each cell's colour, number and lines of text.

#include "core/views/viewsource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace dw::views {

// Day rows of a month grid, below the weekday row.
constexpr int kMonthRows = 6;

// The days of a month in a 7-column grid whose column 0 is Sunday: cells[row][column] is the day of
// the month, 0 for a cell that is no day. The year is first brought into the table's years.
struct MonthDays
{
    int year = 0;
    int month = 0;
    std::array<std::array<int, 7>, kMonthRows> cells{};
    // Rows that hold at least one day (4 to 6).
    int usedRows = 0;
};
MonthDays FillMonthDays(int year, int month);

// The week page's seven days from Sunday to Saturday. The first week shown is the one that holds
// 1980-01-01 and the last the one that holds 2029-12-31, so a week never leaves the table's reach.
struct WeekDays
{
    QDate start; // the Sunday
    QDate end;   // the Saturday
    std::array<QDate, 7> days;
};
QDate firstWeekStart();
QDate lastWeekStart();
// The Sunday on or before `date`, kept between firstWeekStart() and lastWeekStart().
QDate weekStartFor(const QDate &date);
WeekDays FillWeekDays(const QDate &weekStart);

// Navigation. Years stay within the table. A month step past January or December turns the month
// over and changes the year only when there is one: "<" at 1980-01 gives 1980-12.
struct YearMonth
{
    int year = kFirstYear;
    int month = 1;
    friend bool operator==(const YearMonth &, const YearMonth &) = default;
};
int previousYear(int year);
int nextYear(int year);
YearMonth previousMonth(YearMonth at);
YearMonth nextMonth(YearMonth at);
// One week earlier or later, kept within the weeks the page shows.
QDate weekStep(const QDate &weekStart, int days);
// The day view's one-day steps and any date it is asked to show: kept within the table's days.
QDate dayStep(const QDate &day, int days);

// The seven view colours, in the order of the colour settings and the legend.
enum class ViewColor {
    Normal = 0,
    Selected = 1,
    Today = 2,
    ProvidedAnniversary = 3,
    UserAnniversary = 4,
    ContainsSchedules = 5,
    ContainsRepeating = 6,
};

// What decides a day cell's colour besides the selection.
struct CellFacts
{
    bool today = false;
    bool anniversary = false;
    bool userAnniversary = false; // only asked for when there is an anniversary
    bool normal = false;          // the day has a normal schedule shown in the views
    bool repeating = false;       // ... a repeating one
};

// First rule that holds: selected, today, the anniversary colours (the user's own before the provided
// ones), then schedules (normal before repeating), then the normal colour.
ViewColor cellColor(const CellFacts &facts, bool selected);

// Sundays and days on which a holiday falls have red numbers.
bool redNumber(int column, int holidays);

enum class GridKind { Year, Month, Week };

struct CalendarCell
{
    QDate date; // invalid for a cell that is no day
    CellFacts facts;
    ViewColor color = ViewColor::Normal;
    bool red = false;
    QString number; // "5", or "3/5" on the week page
    // One line each below the number, each drawn after one blank: the anniversaries (bold, in the
    // anniversary colour), then the repeating schedules, then the normal ones.
    QStringList anniversaryNames;
    QStringList repeatingNames;
    QStringList normalNames;

    bool isDay() const { return date.isValid(); }
};

// One calendar grid's day rows, computed before anything is painted.
struct CalendarGrid
{
    GridKind kind = GridKind::Month;
    int year = 0;              // the month's year (year and month pages)
    int month = 0;             // the month, also the year page grid's tag
    int rows = 0;              // day rows: 6 for year and month grids, 1 for the week grid
    QList<CalendarCell> cells; // rows * 7, row by row

    const CalendarCell &cell(int row, int column) const { return cells[row * 7 + column]; }
    // Recolours the cells for a new selected date; true when a cell's colour changed.
    bool select(const QDate &selected);
};

// What every calendar build needs beside the stores.
struct CalendarContext
{
    ViewSource source;
    QDate today;
    QDate selected;
};

// The views' anniversaries: the store that the window keeps, reloaded by every fill, and the
// lookups of single days.
struct CalendarAnniversaries
{
    AnnClass &all;
    AnniversaryLookup &lookup;
};

// The year page: twelve month grids of the year, each coloured from the month's per-day counts.
struct YearView
{
    int year = 0;
    std::array<CalendarGrid, 12> months;
};
YearView buildYearView(const CalendarContext &context, CalendarAnniversaries anniversaries, int year);

// The month page: one store of each kind serves the month.
CalendarGrid buildMonthView(const CalendarContext &context, CalendarAnniversaries anniversaries, int year, int month);

// The week page: the days of the week of weekStart, each from the stores of its own month; days
// outside the table are drawn without schedules.
struct WeekView
{
    WeekDays days;
    CalendarGrid grid;
};
WeekView buildWeekView(const CalendarContext &context, CalendarAnniversaries anniversaries, const QDate &weekStart);

} // namespace dw::views
