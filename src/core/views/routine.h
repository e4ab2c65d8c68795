#pragma once

// What the routine page shows: the coming week's normal schedules with today's and tomorrow's
// counts, and a group's weekly timetable with the subject of each class.

#include "core/views/schedulelist.h"
#include "core/views/viewsource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace dw::views {

struct RoutineWeek
{
    QList<ScheduleListRow> rows; // today to today + 7, completed ones included, in the given order
    int today = 0;               // normal schedules of today, completed ones included
    int tomorrow = 0;
};
RoutineWeek buildRoutineWeek(const ViewSource &source, const QDate &today, ListSort sort);

// One class cell of the timetable grid: weekday row 1 (Monday) .. 7, period column 1 (period 0) .. 17.
struct RoutineCell
{
    enum Kind { Unused, Empty, Subject };
    Kind kind = Unused; // Unused: a period before the timetable's start period
    QString text;
};
using RoutineGrid = std::array<std::array<RoutineCell, 17>, 7>;
RoutineGrid routineGrid(const QStringList &timetable, const QStringList &detailGroups);

// The subject of a cell (row 1-7, column 1-17), checked: nullopt for a cell outside the grid, an
// empty period or a subject index that the group's detail groups do not hold.
std::optional<QString> routineSubject(const QStringList &timetable, const QStringList &detailGroups, int row,
                                      int column);

// The group whose timetable the combo's item names: the n-th group with the timetable flag "1".
int timetableGroupIndex(const QStringList &timetableFlags, int comboIndex);

} // namespace dw::views
