#pragma once

// Date helpers. Dates travel as ten-character texts "yyyy-mm-dd" or as year, month and day numbers.
//
// A date is valid when it is a real Gregorian day from 1979-01-01 (day number 1) to 9999-12-31.
// Every helper refuses anything else instead of guessing:
//   - helpers that give a number return std::nullopt,
//   - helpers that give a date text or a weekday name return an empty QString,
//   - RelativeDayText returns "-1", the text it also gives for dates without a word,
//   - TodayPlusDaysPart returns -1.
// Date texts are read strictly: exactly "dddd-dd-dd", nothing else around them. Only DatePartOfText
// reads leniently, for callers that pick a number out of a text they already trust.
// "Today" is dw::Clock::today().

#include <QDate>
#include <QString>

#include <optional>

namespace dw {

class TSolLun;

bool IsLeapYear(int year);

// 1 for February of a leap year, else 0.
int IsLeapFebruary(int year, int month);

// Days of the month; 0 when month is not 1..12.
int DaysInMonth(int year, int month);

bool IsValidDate(int year, int month, int day);

// The date of a strictly read date text; nullopt when the text is not a valid date.
std::optional<QDate> ParseDateText(QStringView text);

// Days counted from 1979-01-01 = 1.
std::optional<int> DayNumberSince1979(int year, int month, int day);

// 0 Sunday .. 6 Saturday.
std::optional<int> DayOfWeekIndex(int year, int month, int day);

// "일", "월", ... "토".
QString WeekdayName(int year, int month, int day);

// Week of the month, 1..6: the 1st is in week 1 and every Sunday starts a new week.
std::optional<int> WeekOfMonth(int year, int month, int day);

// "yyyy-mm-dd".
QString DateText(int year, int month, int day);

// Part 0 year, 1 month, 2 day, read from fixed positions (1-4, 6-7, 9-10) as the number their leading
// digits give (0 when none); separators are not checked. 0 for any other part.
int DatePartOfText(QStringView text, int part);

// Day number of a minus day number of b.
std::optional<int> DaysBetweenDateTexts(QStringView a, QStringView b);

// 0 today, positive in the future, negative in the past.
std::optional<int> DaysFromToday(QStringView text);

QString TodayPlusDaysText(int n);

// Part 0 year, 1 month, 2 day of today + n days; -1 for any other part.
int TodayPlusDaysPart(int part, int n);

QString DateTextPlusDays(QStringView text, int n);
QString DatePlusDaysText(int year, int month, int day, int n);

// "오늘", "내일", "모레", "어제", "그저께", or a week word and the weekday ("다음주 화요일"), counting
// weeks from the Sunday of today's week; "-1" beyond the week words' reach.
QString RelativeDayText(QStringView text);

// Sets the calendar's solar date and converts it to lunar; read the lunar date from the calendar.
// Returns false and leaves the calendar unchanged for a date outside the planner's years
// (kFirstYear..kLastYear) or one that is not a real date.
bool SolarToLunar(int year, int month, int day, TSolLun &calendar);

} // namespace dw
