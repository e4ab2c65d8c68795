#pragma once

// Timetable-bound schedules: when the class periods of a group's timetable start, and where the
// next or an earlier class of a subject lies, counted from a given moment. No widgets: the schedule
// dialog shows what these functions decide.

#include "core/store/groups.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace dw {

// Days of the week grid, Monday first; each has kTimetablePeriods periods (0 to 16).
constexpr int kTimetableDays = 7;
// Start times are worked out for periods 0 to 18; the search looks at 0 to 17 to tell whether
// today's periods have all begun.
constexpr int kPeriodStartCount = 19;
// How far the class search looks, forwards and backwards.
constexpr int kClassSearchWeeks = 50;

using PeriodStarts = std::array<int, kPeriodStartCount>; // minutes after the day's midnight

// The first period F of the timetable (line 3); nullopt when it is not a number.
std::optional<int> timetableFirstPeriod(const QStringList &timetable);

// Start of every period in minutes after midnight (past 24 hours for late periods), 0 for the
// periods before the first. A class that would end at or after the lunch (or dinner) start begins
// when that break ends, but a break never moves a class earlier than it would begin without it.
// nullopt when a line that the times follow from is not a number.
std::optional<PeriodStarts> periodStartMinutes(const QStringList &timetable);

// "hh:mm" of minutes after midnight; the hours go on past 23.
QString periodTimeText(int minutes);

// The subject index in the cell of day (0 Monday .. 6 Sunday) and period (0 .. 16); -1 when the cell
// is empty, not a number, or outside the timetable.
int timetableCell(const QStringList &timetable, int day, int period);

// A time of day on the schedule dialog's 12-hour controls. Start times from 24:00 on wrap to the
// next day's clock; 00:xx is 12:xx am.
struct ClockTime
{
    int hour = 12; // 1 .. 12
    int minute = 0;
    bool pm = false;
    friend bool operator==(const ClockTime &, const ClockTime &) = default;
};
ClockTime clockTimeOf(int minutes);

struct FoundClass
{
    int weeks = 0;  // 0 this week, 1 next week, -1 last week ...
    int day = 0;    // 0 Monday .. 6 Sunday
    int period = 0; // 0 .. 16
    QDate date;
    friend bool operator==(const FoundClass &, const FoundClass &) = default;
};

// The class of `subject` found from `now`: for n >= 0 the n-th class (from 0) whose period has not
// begun yet (a period starting this minute has begun), for n < 0 the -n-th latest class whose period
// has begun (one in progress included). A cell holds the subject when its index names an entry of
// detailGroups equal to subject. nullopt when none lies within kClassSearchWeeks weeks.
std::optional<FoundClass> findClass(const QStringList &timetable, const PeriodStarts &starts,
                                    const QStringList &detailGroups, const QString &subject, int n,
                                    const QDateTime &now);

// What the search looked for: "다음 수업시간까지", "저번 수업시간까지", "3번째 수업시간까지" ...
QString classSearchCaption(int n);

} // namespace dw
