#pragma once

// The user's groups: the index users/<user>/group.dwd, one file groups/<n>.dwd per group (timetable
// flag, name, detail groups) and timetables/<n>.dwd for each group that has a timetable.

#include "core/store/loginstate.h"
#include "core/store/storeresult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace dw {

constexpr int kTimetableLineCount = 136;
constexpr int kTimetableHeaderLines = 17; // the template; the week grid follows it
constexpr int kTimetablePeriods = 17;     // periods 0 to 16 of each day
constexpr int kDetailGroupLines = 10;     // a detail group's name and nine "0" lines

// Timetable lines read by the schedule dialog and the routine page.
enum TimetableLine : int {
    TimetableStartPeriod = 3,
    TimetableStartHour = 4,
    TimetableStartMinute = 5,
    TimetableLessonLength = 6,
    TimetableBreakLength = 7,
    TimetableLunchOn = 8,
    TimetableLunchHour = 9,
    TimetableLunchMinute = 10,
    TimetableLunchLength = 11,
    TimetableDinnerOn = 12,
    TimetableDinnerHour = 13,
    TimetableDinnerMinute = 14,
    TimetableDinnerLength = 15,
};

// The line of the week grid cell of day 1 (Monday) to 7 (Sunday) and period 0 to 16: Monday's
// periods first, then Tuesday's, and so on (Monday period 0 is line 17, Sunday period 16 line 135).
constexpr int timetableCellLine(int day, int period)
{
    return kTimetableHeaderLines + period + kTimetablePeriods * (day - 1);
}

// Templates: the index of a new user ("#group data#", "10300", "1"), the file of a group named
// "일반" without timetable holding one detail group "일반" (15 lines), and the 17 header lines of a
// new timetable; the group editor appends the empty cells to make 136 lines.
QStringList GroupDefault();
QStringList GroupdetDefault();
QStringList TimetableDefault();

// users/<user>/group.dwd, users/<user>/groups/<n>.dwd, users/<user>/timetables/<n>.dwd; nullopt for
// a name that is no valid user name (userPath).
std::optional<QString> groupIndexPath(const QString &user);
std::optional<QString> groupFilePath(const QString &user, int n);
std::optional<QString> timetableFilePath(const QString &user, int n);

// After login: reads state.CurrentUser's group index, group files and the timetables of flagged
// groups (flag exactly "1") into new lists. Only when everything was read are GroupNames,
// GroupTimetableFlags and all 20 DetailGroupLists and TimetableLists replaced (unused ones emptied)
// and groupListsCreated set. Damaged: a count that is not a number or lies outside 0..20, a group
// file shorter than its counts say. A timetable of fewer than 136 lines reads its missing lines as
// empty (136 lines in the list). Headers are not tested. Files of numbers at or above the count are
// not read. A CurrentUser that is no valid user name is Damaged and nothing is read.
StoreResult loadGroupFiles(LoginState &state);

// Writes group.dwd, every groups/<n>.dwd and the timetable of every group whose flag is "1", from the
// state's lists, each file whole through a temporary file. Files of group numbers at or above the
// count and timetables of groups whose flag is "0" are left alone. Each timetable is written before
// its group file and the index last, so a failure part way never leaves an index or a flag pointing
// at a file that was not written. Before anything is written the lists are checked: at most 20
// groups, a flag for every name, and 136 lines in every flagged timetable; otherwise nothing is
// written, nor for a CurrentUser that is no valid user name. Lines that did not change keep their
// bytes, so a name CP949 cannot re-encode survives a save of the other groups. Returns false with
// error on refusal or on the first failed write.
bool WriteGroupFiles(const LoginState &state, QString *error = nullptr);

} // namespace dw
