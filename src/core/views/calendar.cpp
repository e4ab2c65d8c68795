/*
 * Builds the year, month and week grids of the calendar views from the schedule stores and
 * anniversaries, and holds the date arithmetic they share. Each build reloads its own copy of the
 * anniversaries and lays out days with FillMonthDays or FillWeekDays. describeDay then sets each
 * cell's facts, colour and red number. cellColor picks the colour by a fixed priority, and
 * CalendarGrid::select applies it again when the selection moves. The navigation helpers clamp
 * years, days and week starts to the table's range.
 */
#include "core/views/calendar.h"

#include "core/store/dates.h"

#include <map>
#include <utility>

namespace dw::views {

namespace {

// Sunday 0 .. Saturday 6.
int weekdayOf(const QDate &date)
{
    // QDate counts Monday 1 to Sunday 7; taking it modulo 7 turns Sunday into 0 and leaves Monday
    // to Saturday as 1 to 6.
    return date.dayOfWeek() % 7;
}

// The names of the normal and repeating schedules of some days of one month (index = day).
struct DayNames
{
    // Indexed by day of month, so index 0 stays unused.
    std::array<QStringList, 32> normal;
    std::array<QStringList, 32> repeating;
};

void fillDayNames(const ViewSource &source, int year, int month, int firstDay, int lastDay, DayNames &names)
{
    // A store that is not given leaves that kind's lists empty.
    if (auto store = source.normalStore(year, month)) {
        for (int d = firstDay; d <= lastDay; ++d)
            store->GetDayScheduleNames(d, names.normal[size_t(d)], source.showDone);
    }
    if (auto store = source.repeatStore(year, month)) {
        for (int d = firstDay; d <= lastDay; ++d)
            store->GetDayScheduleNames(d, names.repeating[size_t(d)], source.showDone);
    }
}

// Colour and number of a day cell; the lines are left to the caller.
void describeDay(CalendarCell &cell, const QDate &date, int column, bool normal, bool repeating,
                 const CalendarContext &context, CalendarAnniversaries &anniversaries, QStringList *anniversaryNamesOut)
{
    cell.date = date;
    // One lookup serves both the names and the holiday count below.
    const QStringList lookup = anniversaries.lookup.find(anniversaries.all, date);
    const QStringList names = anniversaryNames(lookup);
    cell.facts.today = date == context.today;
    cell.facts.anniversary = !names.isEmpty();
    // Only a day with an anniversary asks whose it is.
    cell.facts.userAnniversary = cell.facts.anniversary && anniversaries.lookup.hasOwnAnniversary(date);
    cell.facts.normal = normal;
    cell.facts.repeating = repeating;
    cell.color = cellColor(cell.facts, date == context.selected);
    cell.red = redNumber(column, holidayCount(lookup));
    if (anniversaryNamesOut)
        *anniversaryNamesOut = names;
}

void reloadAnniversaries(CalendarAnniversaries &anniversaries)
{
    anniversaries.all.LoadAnniversaries(AnnClass::All);
    anniversaries.lookup.noteError(anniversaries.all);
}

CalendarGrid emptyGrid(GridKind kind, int rows)
{
    CalendarGrid grid;
    grid.kind = kind;
    grid.rows = rows;
    // Seven cells a row; only the cells filled later hold days.
    grid.cells.resize(rows * 7);
    return grid;
}

// A month or week cell: number, anniversary lines, then the repeating and the normal names.
void fillTextCell(CalendarCell &cell, const QDate &date, int column, const QStringList &normal,
                  const QStringList &repeating, GridKind kind, const CalendarContext &context,
                  CalendarAnniversaries &anniversaries)
{
    QStringList annNames;
    describeDay(cell, date, column, !normal.isEmpty(), !repeating.isEmpty(), context, anniversaries, &annNames);
    // A week can span two months, so its cells show month/day, such as "3/14".
    cell.number = kind == GridKind::Week ? QString::number(date.month()) + u'/' + QString::number(date.day())
                                         : QString::number(date.day());
    cell.anniversaryNames = annNames;
    cell.repeatingNames = repeating;
    cell.normalNames = normal;
}

} // namespace

MonthDays FillMonthDays(int year, int month)
{
    MonthDays days;
    days.year = qBound(kFirstYear, year, kLastYear);
    days.month = qBound(1, month, 12);
    const QDate first(days.year, days.month, 1);
    const int f = weekdayOf(first);
    const int n = first.daysInMonth();
    // Worked example: a 31-day month starting on Wednesday (f = 3) puts day 1 at row 0 column 3
    // and day 31 at i = 33, row 4 column 5. usedRows is then (3 + 31 + 6) / 7 = 5.
    for (int i = f; i < f + n; ++i)
        days.cells[size_t(i / 7)][size_t(i % 7)] = i - f + 1;
    days.usedRows = (f + n + 6) / 7;
    return days;
}

QDate firstWeekStart()
{
    const QDate first = firstTableDay();
    // The Sunday on or before the first table day, which can fall before the table begins.
    return first.addDays(-weekdayOf(first));
}

QDate lastWeekStart()
{
    const QDate last = lastTableDay();
    return last.addDays(-weekdayOf(last));
}

QDate weekStartFor(const QDate &date)
{
    if (!date.isValid())
        return firstWeekStart();
    const QDate sunday = date.addDays(-weekdayOf(date));
    // A date past either end moves to the first or last week of the table.
    return qBound(firstWeekStart(), sunday, lastWeekStart());
}

WeekDays FillWeekDays(const QDate &weekStart)
{
    WeekDays week;
    week.start = weekStartFor(weekStart);
    for (int i = 0; i < 7; ++i)
        week.days[size_t(i)] = week.start.addDays(i);
    week.end = week.days[6];
    return week;
}

int previousYear(int year)
{
    // Never leaves the range: kFirstYear stays kFirstYear, and any year above kLastYear gives
    // kLastYear.
    return year > kFirstYear ? qMin(year, kLastYear + 1) - 1 : kFirstYear;
}

int nextYear(int year)
{
    return year < kLastYear ? qMax(year, kFirstYear - 1) + 1 : kLastYear;
}

YearMonth previousMonth(YearMonth at)
{
    // A month of 1 or lower wraps to December of the previous, clamped year.
    if (at.month <= 1)
        return {previousYear(at.year), 12};
    return {at.year, at.month - 1};
}

YearMonth nextMonth(YearMonth at)
{
    if (at.month >= 12)
        return {nextYear(at.year), 1};
    return {at.year, at.month + 1};
}

QDate weekStep(const QDate &weekStart, int days)
{
    // The inner call normalises the start and the outer one snaps the result to a Sunday in range.
    return weekStartFor(weekStartFor(weekStart).addDays(days));
}

QDate dayStep(const QDate &day, int days)
{
    return clampToTable(clampToTable(day).addDays(days));
}

ViewColor cellColor(const CellFacts &facts, bool selected)
{
    // Priority: selection, then today, then an anniversary over any schedule, then normal
    // schedules over repeating ones.
    if (selected)
        return ViewColor::Selected;
    if (facts.today)
        return ViewColor::Today;
    if (!facts.anniversary) {
        if (facts.normal)
            return ViewColor::ContainsSchedules;
        return facts.repeating ? ViewColor::ContainsRepeating : ViewColor::Normal;
    }
    return facts.userAnniversary ? ViewColor::UserAnniversary : ViewColor::ProvidedAnniversary;
}

bool redNumber(int column, int holidays)
{
    // Sunday (column 0) or any holiday among the day's anniversaries makes the number red.
    return column == 0 || holidays != 0;
}

bool CalendarGrid::select(const QDate &selected)
{
    bool changed = false;
    for (CalendarCell &cell : cells) {
        if (!cell.isDay())
            continue;
        const ViewColor color = cellColor(cell.facts, cell.date == selected);
        // True when at least one day cell's colour differed from before.
        changed = changed || color != cell.color;
        cell.color = color;
    }
    return changed;
}

YearView buildYearView(const CalendarContext &context, CalendarAnniversaries anniversaries, int year)
{
    // The anniversaries arrive by value, so reloading changes only this build's copy.
    reloadAnniversaries(anniversaries);
    YearView view;
    view.year = qBound(kFirstYear, year, kLastYear);
    // One read of the repeat file serves the twelve months.
    const std::unique_ptr<SchRepClass> repeats = context.source.repeatStore(view.year, 1);
    for (int m = 1; m <= 12; ++m) {
        // 33 zeros so that any day 1..31 indexes safely; a count read that fails leaves them at
        // zero.
        QList<int> normal(33, 0);
        QList<int> repeating(33, 0);
        if (auto store = context.source.normalStore(view.year, m)) {
            QStringList lines;
            if (store->GetMonthDayCounts(lines, context.source.showDone))
                normal = countsOf(lines);
        }
        if (repeats) {
            // The one repeat store is moved to each month in turn.
            repeats->setMonth(view.year, m);
            QStringList lines;
            if (repeats->GetMonthDayCounts(lines, context.source.showDone))
                repeating = countsOf(lines);
        }
        const MonthDays days = FillMonthDays(view.year, m);
        CalendarGrid &grid = view.months[size_t(m - 1)];
        grid = emptyGrid(GridKind::Year, kMonthRows);
        grid.year = days.year;
        grid.month = m;
        for (int r = 0; r < kMonthRows; ++r) {
            for (int c = 0; c < 7; ++c) {
                const int d = days.cells[size_t(r)][size_t(c)];
                if (d == 0)
                    continue;
                CalendarCell &cell = grid.cells[r * 7 + c];
                describeDay(cell, QDate(days.year, m, d), c, normal.value(d) >= 1, repeating.value(d) >= 1, context,
                            anniversaries, nullptr);
                cell.number = QString::number(d);
            }
        }
    }
    return view;
}

CalendarGrid buildMonthView(const CalendarContext &context, CalendarAnniversaries anniversaries, int year, int month)
{
    reloadAnniversaries(anniversaries);
    const MonthDays days = FillMonthDays(year, month);
    DayNames names;
    // Names are fetched only for days 1 to the month's last day.
    fillDayNames(context.source, days.year, days.month, 1, DaysInMonth(days.year, days.month), names);

    CalendarGrid grid = emptyGrid(GridKind::Month, kMonthRows);
    grid.year = days.year;
    grid.month = days.month;
    for (int r = 0; r < kMonthRows; ++r) {
        for (int c = 0; c < 7; ++c) {
            const int d = days.cells[size_t(r)][size_t(c)];
            if (d == 0)
                continue;
            fillTextCell(grid.cells[r * 7 + c], QDate(days.year, days.month, d), c, names.normal[size_t(d)],
                         names.repeating[size_t(d)], GridKind::Month, context, anniversaries);
        }
    }
    return grid;
}

WeekView buildWeekView(const CalendarContext &context, CalendarAnniversaries anniversaries, const QDate &weekStart)
{
    reloadAnniversaries(anniversaries);
    WeekView view;
    view.days = FillWeekDays(weekStart);

    // The week's days grouped by month: one store of each kind per month of the table.
    std::map<std::pair<int, int>, std::pair<int, int>> months; // (year, month) -> (first day, last day)
    for (const QDate &day : view.days.days) {
        // Days outside the table get no store and are drawn with empty name lists.
        if (!inTable(day))
            continue;
        // The first day seen of a month sets both ends and later days move the end. Worked
        // example: a week from Jan 29 to Feb 4 gives January (29, 31) and February (1, 4).
        auto [it, added] = months.try_emplace({day.year(), day.month()}, day.day(), day.day());
        if (!added)
            it->second.second = day.day();
    }
    std::map<std::pair<int, int>, DayNames> names;
    for (const auto &[ym, range] : months)
        fillDayNames(context.source, ym.first, ym.second, range.first, range.second, names[ym]);

    view.grid = emptyGrid(GridKind::Week, 1);
    view.grid.year = view.days.start.year();
    view.grid.month = view.days.start.month();
    // Shared empty list for days without names, so nothing is built per cell.
    static const QStringList none;
    for (int c = 0; c < 7; ++c) {
        const QDate day = view.days.days[size_t(c)];
        const auto it = names.find({day.year(), day.month()});
        const bool known = it != names.end() && inTable(day);
        fillTextCell(view.grid.cells[c], day, c, known ? it->second.normal[size_t(day.day())] : none,
                     known ? it->second.repeating[size_t(day.day())] : none, GridKind::Week, context, anniversaries);
    }
    return view;
}

} // namespace dw::views
