/*
 * Builds the routine page's data. The week list is filled and sorted from today's date onward, and
 * today's and tomorrow's counts come from the month store's per-day counts. The timetable helpers
 * read a flat list of lines in which each weekday takes 17 lines after the first 17, and each line
 * holds an index into the group's detail groups.
 */
#include "core/views/routine.h"

#include "core/text/numbers.h"
#include "core/views/schedulelist.h"

namespace dw::views {

namespace {

// Gives 0 when the month has no store, its counts cannot be read, or the day's entry is not a
// strict integer; the list is indexed by the day of the month.
int dayCount(const ViewSource &source, const QDate &date)
{
    std::optional<SchClass> store = source.normalStore(date.year(), date.month());
    QStringList counts;
    if (!store || !store->GetMonthDayCounts(counts, true))
        return 0;
    return parseStrictInt(counts.value(date.day())).value_or(0);
}

// Line 17 + (weekday - 1) * 17 + period of the timetable.
QString classLine(const QStringList &timetable, int row, int column)
{
    return timetable.value(17 + (row - 1) * 17 + (column - 1));
}

} // namespace

RoutineWeek buildRoutineWeek(const ViewSource &source, const QDate &today, ListSort sort)
{
    RoutineWeek week;
    ListFilter filter;
    filter.from = today;
    // Both ends are in range, so this covers eight days.
    filter.to = today.addDays(7);
    week.rows = fillScheduleList(source, filter);
    sortListRows(week.rows, sort);
    week.today = dayCount(source, today);
    week.tomorrow = dayCount(source, today.addDays(1));
    return week;
}

std::optional<QString> routineSubject(const QStringList &timetable, const QStringList &detailGroups, int row,
                                      int column)
{
    if (row < 1 || row > 7 || column < 1 || column > 17)
        return std::nullopt;
    const std::optional<int> index = parseStrictInt(classLine(timetable, row, column));
    // A negative or too large index gives nullopt, so detailGroups is never read out of bounds.
    if (!index || *index < 0 || *index >= detailGroups.size())
        return std::nullopt;
    return detailGroups[*index];
}

RoutineGrid routineGrid(const QStringList &timetable, const QStringList &detailGroups)
{
    RoutineGrid grid;
    const int start = parseStrictInt(timetable.value(3)).value_or(0);
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c <= 17; ++c) {
            RoutineCell &cell = grid[size_t(r - 1)][size_t(c - 1)];
            if (c <= start) {
                cell.kind = RoutineCell::Unused;
                continue;
            }
            const std::optional<QString> subject = routineSubject(timetable, detailGroups, r, c);
            cell.kind = subject ? RoutineCell::Subject : RoutineCell::Empty;
            cell.text = subject.value_or(QString());
        }
    }
    return grid;
}

int timetableGroupIndex(const QStringList &timetableFlags, int comboIndex)
{
    if (comboIndex < 0)
        return -1;
    // Only groups flagged "1" are counted, for example flags 1, 0, 1, 1 and combo index 2 give
    // group 3; an index past them gives -1.
    int seen = 0;
    for (int g = 0; g < timetableFlags.size(); ++g) {
        if (timetableFlags[g] != u"1")
            continue;
        if (seen == comboIndex)
            return g;
        ++seen;
    }
    return -1;
}

} // namespace dw::views
