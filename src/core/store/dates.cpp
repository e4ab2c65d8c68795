/*
 * Implements the date helpers on QDate. Number inputs pass through toDate, which applies
 * IsValidDate, and text inputs through ParseDateText, which splits the text with dateTextParts and
 * then calls toDate. Every date text produced goes through textOf, which returns empty for a
 * result outside 1979..9999, for example after addDays. "Today" is always Clock::today(). The
 * Sunday-based weekday index is the base that WeekOfMonth and RelativeDayText count weeks from.
 */
#include "core/store/dates.h"

#include "core/store/Solnlun.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"

#include <array>

namespace dw {

namespace {

// Day number 1 is 1979-01-01; date texts have four-digit years.
constexpr int kMinYear = 1979;
constexpr int kMaxYear = 9999;

bool inRange(const QDate &date)
{
    return date.isValid() && date.year() >= kMinYear && date.year() <= kMaxYear;
}

std::optional<QDate> toDate(int year, int month, int day)
{
    // A month outside 1..12 makes DaysInMonth return 0, so the day check fails and no QDate is
    // built.
    if (!IsValidDate(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

QString textOf(const QDate &date)
{
    // Example: 1979-01-01 plus -1 day is 1978-12-31, which gives an empty text.
    if (!inRange(date))
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Sunday 0 .. Saturday 6; Qt counts Monday 1 .. Sunday 7.
int weekdayIndex(const QDate &date)
{
    // Qt's Sunday is 7, and 7 % 7 = 0; Monday 1 .. Saturday 6 stay as they are.
    return date.dayOfWeek() % 7;
}

QString weekdayNameOf(int index)
{
    static const std::array<QString, 7> names = {QStringLiteral("일"), QStringLiteral("월"), QStringLiteral("화"),
                                                 QStringLiteral("수"), QStringLiteral("목"), QStringLiteral("금"),
                                                 QStringLiteral("토")};
    // index must be 0..6; every caller passes a weekdayIndex result.
    return names[index];
}

// The number the leading decimal digits give; 0 when there are none.
int leadingNumber(QStringView text)
{
    // Example: "12a" gives 12, and "-5" gives 0 because the first character is not a digit.
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

bool IsLeapYear(int year)
{
    // Example: 1900 is not a leap year, while 2000 and 2024 are.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int IsLeapFebruary(int year, int month)
{
    return month == 2 && IsLeapYear(year) ? 1 : 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return lengths[month - 1] + IsLeapFebruary(year, month);
}

bool IsValidDate(int year, int month, int day)
{
    return year >= kMinYear && year <= kMaxYear && day >= 1 && day <= DaysInMonth(year, month);
}

std::optional<QDate> ParseDateText(QStringView text)
{
    const auto parts = dateTextParts(text);
    if (!parts)
        return std::nullopt;
    return toDate((*parts)[0], (*parts)[1], (*parts)[2]);
}

std::optional<int> DayNumberSince1979(int year, int month, int day)
{
    const auto date = toDate(year, month, day);
    if (!date)
        return std::nullopt;
    // 1979-01-01 is 0 days after the base, which gives day 1; 1979-02-01 gives 32.
    return int(QDate(kMinYear, 1, 1).daysTo(*date)) + 1;
}

std::optional<int> DayOfWeekIndex(int year, int month, int day)
{
    const auto date = toDate(year, month, day);
    if (!date)
        return std::nullopt;
    return weekdayIndex(*date);
}

QString WeekdayName(int year, int month, int day)
{
    const auto index = DayOfWeekIndex(year, month, day);
    return index ? weekdayNameOf(*index) : QString();
}

std::optional<int> WeekOfMonth(int year, int month, int day)
{
    const auto date = toDate(year, month, day);
    if (!date)
        return std::nullopt;
    const int first = weekdayIndex(QDate(year, month, 1));
    // Example, March 2024, where the 1st is a Friday (index 5). The 3rd is a Sunday: 2/7 + 1 = 1,
    // and 5 > 0 adds one, giving week 2. The 8th is a Friday: 7/7 + 1 = 2, and 5 > 5 is false, so
    // it stays week 2.
    return (day - 1) / 7 + 1 + (first > weekdayIndex(*date) ? 1 : 0);
}

QString DateText(int year, int month, int day)
{
    const auto date = toDate(year, month, day);
    return date ? textOf(*date) : QString();
}

int DatePartOfText(QStringView text, int part)
{
    switch (part) {
    case 0:
        // Fixed offsets 0-3, 5-6 and 8-9; nothing in between is checked.
        return leadingNumber(text.mid(0, 4));
    case 1:
        return leadingNumber(text.mid(5, 2));
    case 2:
        return leadingNumber(text.mid(8, 2));
    default:
        return 0;
    }
}

std::optional<int> DaysBetweenDateTexts(QStringView a, QStringView b)
{
    // a is the later end of the count. Example: a "2024-01-10" and b "2024-01-03" give 7.
    const auto from = ParseDateText(b);
    const auto to = ParseDateText(a);
    if (!from || !to)
        return std::nullopt;
    return int(from->daysTo(*to));
}

std::optional<int> DaysFromToday(QStringView text)
{
    const auto date = ParseDateText(text);
    if (!date)
        return std::nullopt;
    return int(Clock::today().daysTo(*date));
}

QString TodayPlusDaysText(int n)
{
    return textOf(Clock::today().addDays(n));
}

int TodayPlusDaysPart(int part, int n)
{
    const QDate date = Clock::today().addDays(n);
    // A date outside the range gives -1 whatever part is asked for.
    if (!inRange(date))
        return -1;
    switch (part) {
    case 0:
        return date.year();
    case 1:
        return date.month();
    case 2:
        return date.day();
    default:
        return -1;
    }
}

QString DateTextPlusDays(QStringView text, int n)
{
    const auto date = ParseDateText(text);
    return date ? textOf(date->addDays(n)) : QString();
}

QString DatePlusDaysText(int year, int month, int day, int n)
{
    const auto date = toDate(year, month, day);
    return date ? textOf(date->addDays(n)) : QString();
}

QString RelativeDayText(QStringView text)
{
    QString none = QStringLiteral("-1");
    const auto date = ParseDateText(text);
    if (!date)
        return none;
    const QDate today = Clock::today();
    const qint64 d = today.daysTo(*date);
    switch (d) {
    case 0:
        return QStringLiteral("오늘");
    case 1:
        return QStringLiteral("내일");
    case 2:
        return QStringLiteral("모레");
    case -1:
        return QStringLiteral("어제");
    case -2:
        return QStringLiteral("그저께");
    default:
        break;
    }
    // Weeks run from the Sunday of today's week.
    const qint64 w = weekdayIndex(today) + d;
    QString word;
    if (w >= 0 && w <= 6)
        word = QStringLiteral("이번주");
    else if (w >= 7 && w <= 13)
        word = QStringLiteral("다음주");
    else if (w >= 14 && w <= 20)
        word = QStringLiteral("다다음주");
    else if (w >= -7 && w <= -1)
        word = QStringLiteral("저번주");
    else if (w >= -14 && w <= -8)
        word = QStringLiteral("저저번주");
    else
        return none;
    return word + u' ' + weekdayNameOf(weekdayIndex(*date)) + QStringLiteral("요일");
}

bool SolarToLunar(int year, int month, int day, TSolLun &calendar)
{
    // The calendar is touched only after the checks pass; otherwise the result is Solar2Lunar's.
    // Years up to 9999 fit in quint16.
    if (year < kFirstYear || year > kLastYear || !IsValidDate(year, month, day))
        return false;
    calendar.SetsolYear(quint16(year));
    calendar.SetsolMonth(quint16(month));
    calendar.SetsolDay(quint16(day));
    return calendar.Solar2Lunar();
}

} // namespace dw
