/*
 * Works out when each class period of a group's timetable starts, turns those minutes into display
 * text and 12-hour clock values, reads subject indices out of timetable cells, and searches week
 * by week for a class of a subject. periodStartMinutes walks the periods from the timetable's
 * first period and lets a lunch or dinner break push one class each. findClass takes those starts
 * to tell which of today's periods have begun, then counts matching cells forwards or backwards
 * from that point. The private number helper turns a missing or non-numeric line into nullopt, so
 * callers treat bad input as absent.
 */
#include "core/views/classperiods.h"

#include "core/text/numbers.h"

#include <algorithm>

namespace dw {

namespace {

std::optional<int> number(const QStringList &lines, int line)
{
    if (line >= lines.size())
        return std::nullopt;
    return parseStrictInt(lines.at(line));
}

// A meal break: where it starts and when it is over, in minutes after midnight.
struct MealBreak
{
    bool on = false;
    int start = 0;
    int end = 0;
};

// A break switched off, or with no switch line, returns on false without reading its times, so the
// time lines of an unused break cannot fail the timetable. A break that is on needs all three
// numbers: 12, 30 and 50 give start 750 and end 800.
std::optional<MealBreak> mealBreak(const QStringList &lines, int onLine, int hourLine, int minuteLine, int lengthLine)
{
    MealBreak meal;
    meal.on = onLine < lines.size() && isSwitchOn(lines.at(onLine));
    if (!meal.on)
        return meal;
    const auto hour = number(lines, hourLine);
    const auto minute = number(lines, minuteLine);
    const auto length = number(lines, lengthLine);
    if (!hour || !minute || !length)
        return std::nullopt;
    meal.start = *hour * 60 + *minute;
    meal.end = meal.start + *length;
    return meal;
}

} // namespace

std::optional<int> timetableFirstPeriod(const QStringList &timetable)
{
    return number(timetable, TimetableStartPeriod);
}

std::optional<PeriodStarts> periodStartMinutes(const QStringList &timetable)
{
    const auto first = number(timetable, TimetableStartPeriod);
    const auto hour = number(timetable, TimetableStartHour);
    const auto minute = number(timetable, TimetableStartMinute);
    const auto classLength = number(timetable, TimetableLessonLength);
    const auto breakLength = number(timetable, TimetableBreakLength);
    auto lunch = mealBreak(timetable, TimetableLunchOn, TimetableLunchHour, TimetableLunchMinute, TimetableLunchLength);
    auto dinner =
        mealBreak(timetable, TimetableDinnerOn, TimetableDinnerHour, TimetableDinnerMinute, TimetableDinnerLength);
    if (!first || !hour || !minute || !classLength || !breakLength || !lunch || !dinner)
        return std::nullopt;

    PeriodStarts starts{};
    // current is the earliest minute at which the next class can begin.
    int current = *hour * 60 + *minute;
    for (int p = 0; p < kPeriodStartCount; ++p) {
        // Periods before the first keep 0 and do not advance current, so the first period starts
        // exactly at the configured hour.
        if (p < *first) {
            starts[p] = 0;
            continue;
        }
        const int end = current + *classLength;
        int start = current;
        // The class that would run into a meal begins after it. A meal that is over before the
        // class could begin (one set before the day's first period) moves nothing.
        if (lunch->on && end >= lunch->start) {
            start = std::max(current, lunch->end);
            // Switching the break off means it moves at most one class. Lunch is tested first, so
            // a class that meets both breaks is moved only by lunch. Example: start 540, class 50,
            // break 10, lunch 750 to 800 gives 540, 600, 660, and then 720, which would end at 770
            // and so moves to 800.
            lunch->on = false;
        } else if (dinner->on && end >= dinner->start) {
            start = std::max(current, dinner->end);
            dinner->on = false;
        }
        starts[p] = start;
        current = start + *classLength + *breakLength;
    }
    return starts;
}

QString periodTimeText(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int timetableCell(const QStringList &timetable, int day, int period)
{
    if (day < 0 || day >= kTimetableDays || period < 0 || period >= kTimetablePeriods)
        return -1;
    const auto index = number(timetable, timetableCellLine(day + 1, period));
    return index && *index >= 0 ? *index : -1;
}

ClockTime clockTimeOf(int minutes)
{
    // Folds any minute count, negative or past one day, into 0..1439: 1530 (25:30) gives 90.
    const int ofDay = ((minutes % 1440) + 1440) % 1440;
    const int hours = ofDay / 60;
    // (hours + 11) % 12 + 1 maps hour 0 to 12 and 13 to 1, and pm holds from hour 12 on. So 750
    // minutes is 12:30 pm and 30 minutes is 12:30 am.
    return ClockTime{(hours + 11) % 12 + 1, ofDay % 60, hours > 11};
}

std::optional<FoundClass> findClass(const QStringList &timetable, const PeriodStarts &starts,
                                    const QStringList &detailGroups, const QString &subject, int n,
                                    const QDateTime &now)
{
    const auto holdsSubject = [&](int day, int period) {
        const int index = timetableCell(timetable, day, period);
        return index >= 0 && index < detailGroups.size() && detailGroups.at(index) == subject;
    };
    const QDate today = now.date();
    const int nowMinutes = now.time().hour() * 60 + now.time().minute();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so subtracting 1 gives the timetable's day
    // index.
    const int weekday = today.dayOfWeek() - 1; // Monday 0
    // The first period that has not begun; 19 when all up to 17 have.
    int next = 19;
    // Only a start strictly after now counts as not begun. Periods before the first have start 0,
    // so they always count as begun.
    for (int r = 0; r <= 17 && r < kPeriodStartCount; ++r) {
        if (starts[r] > nowMinutes) {
            next = r;
            break;
        }
    }
    const auto found = [&](int weeks, int day, int period) {
        // The date is today plus the whole weeks plus the gap from today's weekday. On a Wednesday
        // (2), Monday of next week (k 1, d 0) gives today + 5.
        return FoundClass{weeks, day, period, today.addDays(7 * weeks + day - weekday)};
    };

    if (n >= 0) {
        int count = 0;
        for (int k = 0; k < kClassSearchWeeks; ++k) {
            for (int d = k == 0 ? weekday : 0; d < kTimetableDays; ++d) {
                // Today's periods are searched from next. When next is 17 or more, today has
                // nothing left to look at and the search moves on to the following day.
                for (int p = (k == 0 && d == weekday) ? next : 0; p < kTimetablePeriods; ++p) {
                    if (!holdsSubject(d, p))
                        continue;
                    // count is the number of matches already passed over, so n 0 returns the first
                    // match.
                    if (count >= n)
                        return found(k, d, p);
                    ++count;
                }
            }
        }
        return std::nullopt;
    }

    // Starting at -1, the first match walking back is returned for n -1, and each further match
    // lowers count by one.
    int count = -1;
    for (int k = 0; k > -kClassSearchWeeks; --k) {
        for (int d = k == 0 ? weekday : kTimetableDays - 1; d >= 0; --d) {
            // top is the last period that has begun. When next is 0 it is -1 and today is skipped;
            // when next is 19 the min keeps it at the last timetable period.
            const int top =
                (k == 0 && d == weekday) ? std::min(next - 1, kTimetablePeriods - 1) : kTimetablePeriods - 1;
            for (int p = top; p >= 0; --p) {
                if (!holdsSubject(d, p))
                    continue;
                if (count <= n)
                    return found(k, d, p);
                --count;
            }
        }
    }
    return std::nullopt;
}

QString classSearchCaption(int n)
{
    switch (n) {
    case 1:
        return QStringLiteral("다다음 수업시간까지");
    case 0:
        return QStringLiteral("다음 수업시간까지");
    case -1:
        return QStringLiteral("저번 수업시간까지");
    case -2:
        return QStringLiteral("저저번 수업시간까지");
    default:
        // Other numbers are ordinal: n 2 gives "3번째 수업시간까지", and n -3 gives "3번째 전 수업시간까지".
        return n > 1 ? QString::number(n + 1) + QStringLiteral("번째 수업시간까지")
                     : QString::number(-n) + QStringLiteral("번째 전 수업시간까지");
    }
}

} // namespace dw
