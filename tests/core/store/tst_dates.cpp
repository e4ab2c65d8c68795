/*
 * Checks the store's date helpers against fixed tables. The helpers cover leap Februaries, month
 * lengths, day numbers counted from 1979-01-01, weekday indexes and names, week of month, strict
 * YYYY-MM-DD reading and writing, day differences, day arithmetic and today-relative texts. Each
 * `_data` slot fills a QTest table, and its partner slot fetches the columns and compares the
 * results. Optional results are folded into ints by orRefused, so refused cases compare against
 * kRefused. Tests that need a today pin it with Clock::setFixed, and cleanup resets the clock
 * after each test function so a pinned time never reaches the next one.
 */
#include "core/store/dates.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"

#include <QTest>

using namespace dw;

// Optional results travel through the tables as ints, -999 standing for "refused".
static constexpr int kRefused = -999;
// Maps an empty optional to kRefused and passes a value through unchanged. This only works because
// no table expects -999 as a real result.
static int orRefused(std::optional<int> value)
{
    return value ? *value : kRefused;
}

// Each private slot is a QTest case. A slot named `x_data` supplies the rows that QFETCH reads in
// slot `x`.
class DatesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, so a time fixed by strictDateTexts, todayBased or
    // relativeDayText does not carry over.
    void cleanup() { Clock::reset(); }

    void leapYears_data();
    void leapYears();
    void daysInMonth_data();
    void daysInMonth();
    void dayNumbers_data();
    void dayNumbers();
    void dayNumbersRunWithTheCalendar();
    void weekdays_data();
    void weekdays();
    void weekOfMonth_data();
    void weekOfMonth();
    void dateText_data();
    void dateText();
    void strictDateTexts_data();
    void strictDateTexts();
    void daysBetween_data();
    void daysBetween();
    void datePartOfText_data();
    void datePartOfText();
    void plusDays_data();
    void plusDays();
    void todayBased_data();
    void todayBased();
    void relativeDayText_data();
    void relativeDayText();
};

// The rows show IsLeapFebruary returning 1 only for February of a leap year, and 0 for any other
// month, even in a leap year. 1900 is divisible by 100 but not by 400, so it gives 0. 2000 is
// divisible by 400, so it gives 1.
void DatesTest::leapYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("expected");
    QTest::newRow("1900: by 100, not 400") << 1900 << 2 << 0;
    QTest::newRow("2000: by 400") << 2000 << 2 << 1;
    QTest::newRow("2004: by 4") << 2004 << 2 << 1;
    QTest::newRow("2100: by 100, not 400") << 2100 << 2 << 0;
    QTest::newRow("2010: plain year") << 2010 << 2 << 0;
    QTest::newRow("2004 January") << 2004 << 1 << 0;
    QTest::newRow("2004 March") << 2004 << 3 << 0;
}

void DatesTest::leapYears()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, expected);
    QCOMPARE(IsLeapFebruary(year, month), expected);
}

// A month outside 1..12 yields 0 rather than a refusal, as the rows for months 0, 13 and -1 show.
void DatesTest::daysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("expected");
    QTest::newRow("1900-02") << 1900 << 2 << 28;
    QTest::newRow("2000-02") << 2000 << 2 << 29;
    QTest::newRow("2004-02") << 2004 << 2 << 29;
    QTest::newRow("2100-02") << 2100 << 2 << 28;
    QTest::newRow("2010-01") << 2010 << 1 << 31;
    QTest::newRow("2010-04") << 2010 << 4 << 30;
    QTest::newRow("2010-12") << 2010 << 12 << 31;
    QTest::newRow("month 0") << 2010 << 0 << 0;
    QTest::newRow("month 13") << 2010 << 13 << 0;
    QTest::newRow("month -1") << 2010 << -1 << 0;
}

void DatesTest::daysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, expected);
    QCOMPARE(DaysInMonth(year, month), expected);
}

// Day 1 is 1979-01-01. For 1980-03-01 the count is 365 days of 1979, plus 31 and 29 for January
// and the leap February, plus 1, which gives 426. Dates before 1979, impossible days and months,
// and year 10000 are all refused.
void DatesTest::dayNumbers_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("expected");
    QTest::newRow("first day") << 1979 << 1 << 1 << 1;
    QTest::newRow("second day") << 1979 << 1 << 2 << 2;
    QTest::newRow("1980-03-01 after a leap February") << 1980 << 3 << 1 << 426;
    // 21 years, 5 of them leap (1980..1996), then Jan + Feb 2000 with its leap day.
    QTest::newRow("2000-03-01 counts 2000 as leap") << 2000 << 3 << 1 << 21 * 365 + 5 + 31 + 29 + 1;
    // 51 years, 13 of them leap (1980..2028).
    QTest::newRow("2029-12-31") << 2029 << 12 << 31 << 51 * 365 + 13;
    QTest::newRow("before 1979") << 1978 << 12 << 31 << kRefused;
    QTest::newRow("February 29 of a plain year") << 2010 << 2 << 29 << kRefused;
    QTest::newRow("February 29 of 1900") << 1900 << 2 << 29 << kRefused;
    QTest::newRow("day 0") << 2010 << 4 << 0 << kRefused;
    QTest::newRow("day 32") << 2010 << 1 << 32 << kRefused;
    QTest::newRow("month 13") << 2010 << 13 << 1 << kRefused;
    QTest::newRow("year 10000") << 10000 << 1 << 1 << kRefused;
}

void DatesTest::dayNumbers()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, expected);
    QCOMPARE(orRefused(DayNumberSince1979(year, month, day)), expected);
}

// Walks every day 1979..2100: day numbers step by one, weekdays follow the calendar, and
// consecutive date texts are one day apart.
void DatesTest::dayNumbersRunWithTheCalendar()
{
    // Starts at 1 because 1979-01-01 is day number 1.
    int expected = 1;
    // Runs through 2100-12-31, so both the 2000 leap rule and the 2100 non-leap rule are crossed.
    for (QDate d(1979, 1, 1); d.year() <= 2100; d = d.addDays(1), ++expected) {
        const auto number = DayNumberSince1979(d.year(), d.month(), d.day());
        QVERIFY(number);
        QCOMPARE(*number, expected);
        // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday. Taking `% 7` turns Sunday into
        // 0, which matches the 0 = Sunday .. 6 = Saturday indexes of DayOfWeekIndex.
        QCOMPARE(orRefused(DayOfWeekIndex(d.year(), d.month(), d.day())), d.dayOfWeek() % 7);
        // Day 1 is a Monday, index 1, so the day number modulo 7 equals the weekday index. For
        // example, 1979-01-07 is day 7, and 7 % 7 = 0 is Sunday.
        QCOMPARE(*number % 7, d.dayOfWeek() % 7);
    }
}

// Indexes run from 0 for Sunday to 6 for Saturday, and each has its one-character name. A refused
// date gives kRefused and an empty name.
void DatesTest::weekdays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("2010-04-23 Friday") << 2010 << 4 << 23 << 5 << QStringLiteral("금");
    QTest::newRow("1979-01-01 Monday") << 1979 << 1 << 1 << 1 << QStringLiteral("월");
    QTest::newRow("2023-01-01 Sunday") << 2023 << 1 << 1 << 0 << QStringLiteral("일");
    QTest::newRow("2010-04-24 Saturday") << 2010 << 4 << 24 << 6 << QStringLiteral("토");
    QTest::newRow("2000-02-29 Tuesday") << 2000 << 2 << 29 << 2 << QStringLiteral("화");
    QTest::newRow("2010-04-21 Wednesday") << 2010 << 4 << 21 << 3 << QStringLiteral("수");
    QTest::newRow("2010-04-22 Thursday") << 2010 << 4 << 22 << 4 << QStringLiteral("목");
    QTest::newRow("refused: 2010-02-29") << 2010 << 2 << 29 << kRefused << QString();
    QTest::newRow("refused: 1978-12-31") << 1978 << 12 << 31 << kRefused << QString();
}

void DatesTest::weekdays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(orRefused(DayOfWeekIndex(year, month, day)), index);
    QCOMPARE(WeekdayName(year, month, day), name);
}

// Weeks start on Sunday, and week 1 holds the 1st. Every row agrees with (day + weekday index of
// the 1st − 1) / 7 + 1. For May 2010 the 1st is a Saturday (6), so the 30th gives (30 + 5) / 7 + 1
// = 6.
void DatesTest::weekOfMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("expected");
    // May 2010 starts on a Saturday and has 31 days: six weeks.
    QTest::newRow("Sat start: 1st") << 2010 << 5 << 1 << 1;
    QTest::newRow("Sat start: 2nd (Sunday)") << 2010 << 5 << 2 << 2;
    QTest::newRow("Sat start: 8th (Saturday)") << 2010 << 5 << 8 << 2;
    QTest::newRow("Sat start: 9th (Sunday)") << 2010 << 5 << 9 << 3;
    QTest::newRow("Sat start: 30th (Sunday)") << 2010 << 5 << 30 << 6;
    QTest::newRow("Sat start: 31st") << 2010 << 5 << 31 << 6;
    // August 2010 starts on a Sunday.
    QTest::newRow("Sun start: 1st") << 2010 << 8 << 1 << 1;
    QTest::newRow("Sun start: 7th (Saturday)") << 2010 << 8 << 7 << 1;
    QTest::newRow("Sun start: 8th (Sunday)") << 2010 << 8 << 8 << 2;
    QTest::newRow("Sun start: 31st") << 2010 << 8 << 31 << 5;
    // February 2015: four whole weeks.
    QTest::newRow("Feb 2015 28th") << 2015 << 2 << 28 << 4;
    // April 2010 starts on a Thursday.
    QTest::newRow("Thu start: 3rd (Saturday)") << 2010 << 4 << 3 << 1;
    QTest::newRow("Thu start: 4th (Sunday)") << 2010 << 4 << 4 << 2;
    QTest::newRow("Thu start: 23rd") << 2010 << 4 << 23 << 4;
    // April has 30 days, so the 31st is refused instead of being counted into week 5.
    QTest::newRow("refused: April 31") << 2010 << 4 << 31 << kRefused;
}

void DatesTest::weekOfMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, expected);
    QCOMPARE(orRefused(WeekOfMonth(year, month, day)), expected);
}

// Output is zero-padded YYYY-MM-DD. Any date that is not valid, including one before 1979, gives
// an empty string.
void DatesTest::dateText_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << 2010 << 4 << 3 << QStringLiteral("2010-04-03");
    QTest::newRow("two-digit parts") << 2029 << 12 << 31 << QStringLiteral("2029-12-31");
    QTest::newRow("first day") << 1979 << 1 << 1 << QStringLiteral("1979-01-01");
    QTest::newRow("leap day") << 2004 << 2 << 29 << QStringLiteral("2004-02-29");
    QTest::newRow("refused: 2100-02-29") << 2100 << 2 << 29 << QString();
    QTest::newRow("refused: 1900-01-01") << 1900 << 1 << 1 << QString();
    QTest::newRow("refused: month 0") << 2010 << 0 << 1 << QString();
    QTest::newRow("refused: day -1") << 2010 << 1 << -1 << QString();
}

void DatesTest::dateText()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, expected);
    QCOMPARE(DateText(year, month, day), expected);
}

// Every strictly reading helper refuses the same texts.
void DatesTest::strictDateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("2010-04-23") << true;
    QTest::newRow("leap day 2000") << QStringLiteral("2000-02-29") << true;
    QTest::newRow("slashes") << QStringLiteral("2010/04/23") << false;
    QTest::newRow("unpadded month") << QStringLiteral("2010-4-23") << false;
    QTest::newRow("letter in day") << QStringLiteral("2010-04-2x") << false;
    QTest::newRow("signed month") << QStringLiteral("2010-+4-23") << false;
    QTest::newRow("negative day") << QStringLiteral("2010-04--3") << false;
    QTest::newRow("leading blank") << QStringLiteral(" 2010-04-23") << false;
    QTest::newRow("trailing blank") << QStringLiteral("2010-04-23 ") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("February 30") << QStringLiteral("2010-02-30") << false;
    QTest::newRow("February 29 of 2100") << QStringLiteral("2100-02-29") << false;
    QTest::newRow("month 13") << QStringLiteral("2010-13-01") << false;
    QTest::newRow("day 00") << QStringLiteral("2010-04-00") << false;
    QTest::newRow("before 1979") << QStringLiteral("1978-12-31") << false;
    QTest::newRow("full-width digits") << QStringLiteral("２０１０-04-23") << false;
    QTest::newRow("signed day") << QStringLiteral("2010-04-+3") << false;
    QTest::newRow("signed year") << QStringLiteral("+010-04-23") << false;
    QTest::newRow("blank in the month") << QStringLiteral("2010- 4-23") << false;
}

void DatesTest::strictDateTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Pins today so DaysFromToday has a fixed reference. Only has_value is checked, so the chosen
    // date does not affect the outcome.
    Clock::setFixed(QDateTime(QDate(2010, 4, 21), QTime(9, 0)));
    QCOMPARE(ParseDateText(text).has_value(), valid);
    // Both argument positions are checked, so a bad text is refused on either side of the
    // difference.
    QCOMPARE(DaysBetweenDateTexts(text, QStringLiteral("2010-04-23")).has_value(), valid);
    QCOMPARE(DaysBetweenDateTexts(QStringLiteral("2010-04-23"), text).has_value(), valid);
    QCOMPARE(DaysFromToday(text).has_value(), valid);
    // Adding zero days must return a valid text unchanged, which shows that accepted texts are
    // already in the form DateText writes.
    QCOMPARE(DateTextPlusDays(text, 0), valid ? text : QString());
    // A refused text gives the same "-1" text that RelativeDayText returns for offsets out of its
    // range.
    if (!valid)
        QCOMPARE(RelativeDayText(text), QStringLiteral("-1"));

    // A schedule record's date and the file bytes are read the same way: no reader takes a text
    // another refuses.
    const auto parts = dateTextParts(QStringView(text));
    // dateTextParts can split a calendar-impossible text such as 2010-02-30. IsValidDate then
    // rejects it, so the combined check matches the strict readers row by row.
    QCOMPARE(parts && IsValidDate((*parts)[0], (*parts)[1], (*parts)[2]), valid);
    // The byte overload over the UTF-8 form must give identical parts, including the empty result
    // for refused texts.
    QCOMPARE(dateTextParts(QByteArrayView(text.toUtf8())), parts);
    // A ScheduleRecord reads its Date field through the same splitting, so a record never holds a
    // date that the other readers would refuse.
    ScheduleRecord record;
    record[ScheduleRecord::Date] = text;
    QCOMPARE(record.dateParts(), parts);
}

// The result is a − b in days, so it is positive when a is later. The whole range is day 18628 −
// day 1 = 18627.
void DatesTest::daysBetween_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("same day") << QStringLiteral("2010-04-23") << QStringLiteral("2010-04-23") << 0;
    QTest::newRow("two later") << QStringLiteral("2010-04-23") << QStringLiteral("2010-04-21") << 2;
    QTest::newRow("earlier is negative") << QStringLiteral("2010-04-21") << QStringLiteral("2010-04-23") << -2;
    QTest::newRow("over plain February") << QStringLiteral("2010-03-01") << QStringLiteral("2010-02-28") << 1;
    QTest::newRow("over leap February") << QStringLiteral("2000-03-01") << QStringLiteral("2000-02-28") << 2;
    QTest::newRow("over a year end") << QStringLiteral("2011-01-01") << QStringLiteral("2010-12-31") << 1;
    QTest::newRow("whole range") << QStringLiteral("2029-12-31") << QStringLiteral("1979-01-01") << 18627;
}

void DatesTest::daysBetween()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(orRefused(DaysBetweenDateTexts(a, b)), expected);
}

// The rows show that the requested part's leading ASCII digits are read and separators are not
// checked. A part with no leading digit, a sign, a missing part, or an index outside 0..2 gives 0.
void DatesTest::datePartOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("expected");
    QTest::newRow("year") << QStringLiteral("2010-04-23") << 0 << 2010;
    QTest::newRow("month") << QStringLiteral("2010-04-23") << 1 << 4;
    QTest::newRow("day") << QStringLiteral("2010-04-23") << 2 << 23;
    QTest::newRow("part 3") << QStringLiteral("2010-04-23") << 3 << 0;
    QTest::newRow("part -1") << QStringLiteral("2010-04-23") << -1 << 0;
    QTest::newRow("separators unchecked") << QStringLiteral("2010/04/23") << 1 << 4;
    QTest::newRow("leading digits only") << QStringLiteral("20x0-04-23") << 0 << 20;
    QTest::newRow("no leading digit") << QStringLiteral("abcd-04-23") << 0 << 0;
    QTest::newRow("signed part") << QStringLiteral("2010-+4-23") << 1 << 0;
    QTest::newRow("short text") << QStringLiteral("2010-04-2") << 2 << 2;
    QTest::newRow("shorter text") << QStringLiteral("2010") << 2 << 0;
    QTest::newRow("empty") << QString() << 0 << 0;
}

void DatesTest::datePartOfText()
{
    QFETCH(QString, text);
    QFETCH(int, part);
    QFETCH(int, expected);
    QCOMPARE(DatePartOfText(text, part), expected);
}

// Results wrap across months, years and leap days. 2010-04-23 plus 365 lands on 2011-04-23 because
// no February 29 lies between them. Stepping before 1979-01-01, or starting from an invalid text,
// gives an empty string.
void DatesTest::plusDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("into March") << QStringLiteral("2010-02-28") << 1 << QStringLiteral("2010-03-01");
    QTest::newRow("onto a leap day") << QStringLiteral("2000-02-28") << 1 << QStringLiteral("2000-02-29");
    QTest::newRow("2100 has no leap day") << QStringLiteral("2100-02-28") << 1 << QStringLiteral("2100-03-01");
    QTest::newRow("over the year end") << QStringLiteral("2010-12-31") << 1 << QStringLiteral("2011-01-01");
    QTest::newRow("back into February") << QStringLiteral("2004-03-01") << -1 << QStringLiteral("2004-02-29");
    QTest::newRow("a year on") << QStringLiteral("2010-04-23") << 365 << QStringLiteral("2011-04-23");
    QTest::newRow("refused: before 1979") << QStringLiteral("1979-01-01") << -1 << QString();
    QTest::newRow("refused: bad text") << QStringLiteral("2010-02-30") << 1 << QString();
}

void DatesTest::plusDays()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(DateTextPlusDays(text, n), expected);
    const auto date = ParseDateText(text);
    // The numeric-parts variant must agree with the text variant, but only inputs that can be
    // parsed have parts to pass.
    if (date)
        QCOMPARE(DatePlusDaysText(date->year(), date->month(), date->day(), n), expected);
}

// Today is pinned to Wednesday 2010-04-21.
void DatesTest::todayBased_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("today") << 0 << QStringLiteral("2010-04-21");
    QTest::newRow("day before yesterday") << -2 << QStringLiteral("2010-04-19");
    QTest::newRow("into May") << 11 << QStringLiteral("2010-05-02");
    QTest::newRow("back into March") << -21 << QStringLiteral("2010-03-31");
    QTest::newRow("next year") << 255 << QStringLiteral("2011-01-01");
}

void DatesTest::todayBased()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    // A time one second before midnight checks that only the date of the pinned moment counts.
    Clock::setFixed(QDateTime(QDate(2010, 4, 21), QTime(23, 59, 59)));
    QCOMPARE(TodayPlusDaysText(n), text);
    QCOMPARE(TodayPlusDaysPart(0, n), DatePartOfText(text, 0));
    QCOMPARE(TodayPlusDaysPart(1, n), DatePartOfText(text, 1));
    QCOMPARE(TodayPlusDaysPart(2, n), DatePartOfText(text, 2));
    // A part index outside 0..2 yields -1 here, whereas DatePartOfText yields 0.
    QCOMPARE(TodayPlusDaysPart(5, n), -1);
    QCOMPARE(TodayPlusDaysPart(-1, n), -1);
    // DaysFromToday must invert TodayPlusDaysText for every row.
    QCOMPARE(orRefused(DaysFromToday(text)), n);
}

// Offsets from −2 to 2 each get their own word, before any week rule applies. Beyond that, w is
// today's weekday index plus the offset. w from 0 to 6 is this week, 7 to 13 next week, 14 to 20
// the week after, −7 to −1 last week and −14 to −8 the week before. Any other w gives "-1". From
// Wednesday (3), an offset of 4 gives w = 7, which is Sunday of next week.
void DatesTest::relativeDayText_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    const QDate wednesday(2010, 4, 21);
    QTest::newRow("today") << wednesday << 0 << QStringLiteral("오늘");
    QTest::newRow("tomorrow") << wednesday << 1 << QStringLiteral("내일");
    QTest::newRow("day after tomorrow") << wednesday << 2 << QStringLiteral("모레");
    QTest::newRow("yesterday") << wednesday << -1 << QStringLiteral("어제");
    QTest::newRow("day before yesterday") << wednesday << -2 << QStringLiteral("그저께");
    QTest::newRow("coming Saturday (w 6)") << wednesday << 3 << QStringLiteral("이번주 토요일");
    QTest::newRow("coming Sunday (w 7)") << wednesday << 4 << QStringLiteral("다음주 일요일");
    QTest::newRow("next Thursday") << wednesday << 8 << QStringLiteral("다음주 목요일");
    QTest::newRow("Sunday after next (w 14)") << wednesday << 11 << QStringLiteral("다다음주 일요일");
    QTest::newRow("w 20") << wednesday << 17 << QStringLiteral("다다음주 토요일");
    QTest::newRow("w 21") << wednesday << 18 << QStringLiteral("-1");
    QTest::newRow("30 days ahead") << wednesday << 30 << QStringLiteral("-1");
    QTest::newRow("this week's Sunday (w 0)") << wednesday << -3 << QStringLiteral("이번주 일요일");
    QTest::newRow("last Saturday (w -1)") << wednesday << -4 << QStringLiteral("저번주 토요일");
    QTest::newRow("Monday a week back (w -6)") << wednesday << -9 << QStringLiteral("저번주 월요일");
    QTest::newRow("w -7") << wednesday << -10 << QStringLiteral("저번주 일요일");
    QTest::newRow("w -8") << wednesday << -11 << QStringLiteral("저저번주 토요일");
    QTest::newRow("w -14") << wednesday << -17 << QStringLiteral("저저번주 일요일");
    QTest::newRow("w -15") << wednesday << -18 << QStringLiteral("-1");
    const QDate saturday(2010, 4, 24);
    // From Saturday, +1 falls into the next Sunday-based week but still gets the tomorrow word,
    // because the near-day words take precedence.
    QTest::newRow("Saturday: tomorrow is next week") << saturday << 1 << QStringLiteral("내일");
    QTest::newRow("Saturday: Monday after") << saturday << 2 << QStringLiteral("모레");
    QTest::newRow("Saturday: Tuesday after") << saturday << 3 << QStringLiteral("다음주 화요일");
    const QDate sunday(2010, 4, 25);
    QTest::newRow("Sunday: yesterday is last week") << sunday << -1 << QStringLiteral("어제");
    QTest::newRow("Sunday: Thursday before") << sunday << -3 << QStringLiteral("저번주 목요일");
}

void DatesTest::relativeDayText()
{
    QFETCH(QDate, today);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    // Pins today at midnight of the row's date, so TodayPlusDaysText builds the input text from
    // that date.
    Clock::setFixed(QDateTime(today, QTime(0, 0)));
    QCOMPARE(RelativeDayText(TodayPlusDaysText(offset)), expected);
}

QTEST_GUILESS_MAIN(DatesTest)
#include "tst_dates.moc"
