/*
 * Qt Test cases for the calendar views: the month and week day layouts, navigation steps kept
 * within the years 1980 to 2029, the precedence of cell colours, and the month, week and year
 * grids built over a ViewsFixture's schedules, repeats and anniversaries. Each slot gets a fresh
 * fixture from init, which also routes every message the SchClass and SchRepClass error handlers
 * receive into `reported`. Tests can then check that no store complained. cleanup unhooks those
 * handlers, resets Clock and drops the fixture. The helpers in the anonymous namespace turn grids
 * and cells into short texts, so a whole layout can be checked with one comparison.
 */
#include "viewfixture.h"

#include "core/store/Schedules_repeat.h"
#include "core/text/clock.h"
#include "core/views/calendar.h"
#include "core/views/gridgeometry.h"

#include <QTest>

using namespace dw;
using namespace dw::views;
using namespace Qt::StringLiterals;

namespace {

// Renders a MonthDays grid as text. Each row's day numbers are joined by spaces, with 0 (an empty
// cell) shown as "." so that a month starting on Saturday reads ". . . . . . 1". Rows are joined
// by "|".
QString rowsText(const MonthDays &days)
{
    QStringList rows;
    for (const auto &row : days.cells) {
        QStringList cells;
        for (int d : row)
            cells.append(d == 0 ? u"."_s : QString::number(d));
        rows.append(cells.join(u' '));
    }
    return rows.join(u'|');
}

// The cell's lines below its number as they are drawn, each after one blank.
QString linesOf(const QStringList &names)
{
    QStringList lines;
    for (const QString &n : names)
        lines.append(u' ' + n);
    return lines.join(u'|');
}

// Repeating names come before normal names, so 2025-01-14 reads " 매달 회비| 치과| 회의" even though the
// repeat was added after the two records.
QString scheduleLines(const CalendarCell &cell)
{
    return linesOf(cell.repeatingNames + cell.normalNames);
}

// Linear search by date that returns a reference into `grid`, so the grid must outlive the use of
// the result. A date with no cell ends the whole run through qFatal instead of falling off the end
// of the function.
const CalendarCell &cellOf(const CalendarGrid &grid, const QDate &date)
{
    for (const CalendarCell &c : grid.cells) {
        if (c.date == date)
            return c;
    }
    qFatal("no cell for %s", qPrintable(date.toString(Qt::ISODate)));
}

} // namespace

class CalendarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ViewsFixture> fx;
    // Collects the text of every error the schedule handlers report during one test. init clears
    // it, and most tests expect it to stay empty.
    QStringList reported;

    // The fixture's source is built with showDone, which decides whether completed schedules count
    // (see completedSchedulesFollowTheSwitch). `today` and `selected` drive the Today and Selected
    // colours.
    CalendarContext context(const QDate &today, const QDate &selected, bool showDone = true)
    {
        return {fx->source(showDone), today, selected};
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<test::ViewsFixture>();
        reported.clear();
        // Both handlers capture `this`, which is why cleanup must reset them before the next test
        // object or fixture is used.
        SchClass::setErrorHandler([this](const QString &text) { reported.append(text); });
        SchRepClass::setErrorHandler([this](const QString &text) { reported.append(text); });
    }
    void cleanup()
    {
        SchClass::setErrorHandler({});
        SchRepClass::setErrorHandler({});
        // Resetting Clock here means a clock change made by one test cannot leak into the next.
        Clock::reset();
        fx.reset();
    }

    // shownYear is the year the grid really shows, because years outside 1980 to 2029 are pulled
    // to the nearest edge. usedRows counts the rows holding a day. Every expected text has six
    // rows, and the unused ones are all dots.
    void monthDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("shownYear");
        QTest::addColumn<int>("usedRows");
        QTest::addColumn<QString>("rows");
        // October 2016 starts in the last (Saturday) column, so the 1st sits alone in row one, the
        // 2nd to the 29th fill rows two to five, and the 30th and 31st spill into row six.
        QTest::newRow("31 days from a Saturday: six rows")
            << 2016 << 10 << 2016 << 6
            << u". . . . . . 1|2 3 4 5 6 7 8|9 10 11 12 13 14 15|16 17 18 19 20 21 22|23 24 25 26 27 28 29|30 31 . . . . ."_s;
        QTest::newRow("30 days from a Saturday: six rows")
            << 2024 << 6 << 2024 << 6
            << u". . . . . . 1|2 3 4 5 6 7 8|9 10 11 12 13 14 15|16 17 18 19 20 21 22|23 24 25 26 27 28 29|30 . . . . . ."_s;
        // 28 days from a Sunday fill exactly four rows, so usedRows is 4 while two dotted rows
        // still follow.
        QTest::newRow("February of a common year from a Sunday: four rows")
            << 2015 << 2 << 2015 << 4
            << u"1 2 3 4 5 6 7|8 9 10 11 12 13 14|15 16 17 18 19 20 21|22 23 24 25 26 27 28|. . . . . . .|. . . . . . ."_s;
        QTest::newRow("leap February from a Sunday: the 29th alone")
            << 2004 << 2 << 2004 << 5
            << u"1 2 3 4 5 6 7|8 9 10 11 12 13 14|15 16 17 18 19 20 21|22 23 24 25 26 27 28|29 . . . . . .|. . . . . . ."_s;
        // The month is kept while the year is pulled in: December 1980 begins on a Monday, hence
        // the single leading dot.
        QTest::newRow("a year before the table shows 1980")
            << 1979 << 12 << 1980 << 5
            << u". 1 2 3 4 5 6|7 8 9 10 11 12 13|14 15 16 17 18 19 20|21 22 23 24 25 26 27|28 29 30 31 . . .|. . . . . . ."_s;
        QTest::newRow("a year after the table shows 2029")
            << 2030 << 1 << 2029 << 5
            << u". 1 2 3 4 5 6|7 8 9 10 11 12 13|14 15 16 17 18 19 20|21 22 23 24 25 26 27|28 29 30 31 . . .|. . . . . . ."_s;
    }
    void monthDays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, shownYear);
        QFETCH(int, usedRows);
        QFETCH(QString, rows);
        const MonthDays days = FillMonthDays(year, month);
        QCOMPARE(days.year, shownYear);
        QCOMPARE(rowsText(days), rows);
        QCOMPARE(days.usedRows, usedRows);
    }

    // Weeks run Sunday to Saturday, and `start` is the Sunday on or before `asked`. Dates outside
    // the table give the first week (starting 1979-12-30) or the last one (starting 2029-12-30).
    // Both of those weeks reach past the table's years.
    void weekDays_data()
    {
        QTest::addColumn<QDate>("asked");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("across a month end")
            << QDate(2025, 4, 2) << QDate(2025, 3, 30) << u"3/30 3/31 4/1 4/2 4/3 4/4 4/5"_s;
        QTest::newRow("across a year end")
            << QDate(2025, 1, 1) << QDate(2024, 12, 29) << u"12/29 12/30 12/31 1/1 1/2 1/3 1/4"_s;
        QTest::newRow("a Sunday starts its own week")
            << QDate(2025, 3, 30) << QDate(2025, 3, 30) << u"3/30 3/31 4/1 4/2 4/3 4/4 4/5"_s;
        QTest::newRow("the first week holds 1980-01-01")
            << QDate(1980, 1, 1) << QDate(1979, 12, 30) << u"12/30 12/31 1/1 1/2 1/3 1/4 1/5"_s;
        // 1979-06-01 does not get its own week. It gets the one holding 1980-01-01.
        QTest::newRow("earlier days give the first week")
            << QDate(1979, 6, 1) << QDate(1979, 12, 30) << u"12/30 12/31 1/1 1/2 1/3 1/4 1/5"_s;
        QTest::newRow("the last week holds 2029-12-31")
            << QDate(2029, 12, 31) << QDate(2029, 12, 30) << u"12/30 12/31 1/1 1/2 1/3 1/4 1/5"_s;
        QTest::newRow("later days give the last week")
            << QDate(2031, 3, 3) << QDate(2029, 12, 30) << u"12/30 12/31 1/1 1/2 1/3 1/4 1/5"_s;
    }
    void weekDays()
    {
        QFETCH(QDate, asked);
        QFETCH(QDate, start);
        QFETCH(QString, numbers);
        const WeekDays week = FillWeekDays(asked);
        QCOMPARE(week.start, start);
        // A week always ends six days after its start, for example 2025-03-30 to 2025-04-05.
        QCOMPARE(week.end, start.addDays(6));
        QStringList texts;
        for (const QDate &d : week.days)
            texts.append(QString::number(d.month()) + u'/' + QString::number(d.day()));
        QCOMPARE(texts.join(u' '), numbers);

        // The grid shows the same days, each numbered with its own month.
        AnnClass all(u"kim"_s, AnnClass::All);
        AnniversaryLookup lookup(u"kim"_s);
        const WeekView view = buildWeekView(context(QDate(2025, 1, 15), QDate(2025, 1, 15)), {all, lookup}, asked);
        QStringList cells;
        for (const CalendarCell &c : view.grid.cells)
            cells.append(c.number);
        QCOMPARE(cells.join(u' '), numbers);
        // Even the clamped edge weeks, whose days partly lie outside the table, make no store
        // report an error.
        QVERIFY(reported.isEmpty());
    }

    // Steps are named by strings that `navigation` dispatches on. A sign of "-" means back, and
    // "+" means forward.
    void navigation_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("expected");
        // Months: the year turns only when there is one; the month turns over all the same.
        QTest::newRow("month back at 1980-01") << u"month-"_s << QDate(1980, 1, 1) << QDate(1980, 12, 1);
        QTest::newRow("month forward at 2029-12") << u"month+"_s << QDate(2029, 12, 1) << QDate(2029, 1, 1);
        QTest::newRow("month back across a year") << u"month-"_s << QDate(2000, 1, 1) << QDate(1999, 12, 1);
        QTest::newRow("month forward across a year") << u"month+"_s << QDate(1999, 12, 1) << QDate(2000, 1, 1);
        QTest::newRow("year back at 1980") << u"year-"_s << QDate(1980, 1, 1) << QDate(1980, 1, 1);
        QTest::newRow("year forward at 2029") << u"year+"_s << QDate(2029, 1, 1) << QDate(2029, 1, 1);
        // Weeks stay among the weeks that touch the table.
        QTest::newRow("week back from the first week") << u"week-"_s << QDate(1979, 12, 30) << QDate(1979, 12, 30);
        QTest::newRow("week back into the first week") << u"week-"_s << QDate(1980, 1, 6) << QDate(1979, 12, 30);
        QTest::newRow("week forward from the last week") << u"week+"_s << QDate(2029, 12, 30) << QDate(2029, 12, 30);
        // From 2024-12-29, seven days on crosses into 2025 and gives 2025-01-05.
        QTest::newRow("week forward across a year") << u"week+"_s << QDate(2024, 12, 29) << QDate(2025, 1, 5);
        // Days stay within the table.
        QTest::newRow("day back at 1980-01-01") << u"day-"_s << QDate(1980, 1, 1) << QDate(1980, 1, 1);
        QTest::newRow("day forward at 2029-12-31") << u"day+"_s << QDate(2029, 12, 31) << QDate(2029, 12, 31);
        QTest::newRow("day forward across a year") << u"day+"_s << QDate(2024, 12, 31) << QDate(2025, 1, 1);
    }
    // Month steps work on a YearMonth and rebuild the date on day 1. Year steps keep the month and
    // day of `from`. Week and day steps move a QDate by signed day counts.
    void navigation()
    {
        QFETCH(QString, step);
        QFETCH(QDate, from);
        QFETCH(QDate, expected);
        QDate got;
        const YearMonth at{from.year(), from.month()};
        if (step == u"month-") {
            const YearMonth r = previousMonth(at);
            got = QDate(r.year, r.month, 1);
        } else if (step == u"month+") {
            const YearMonth r = nextMonth(at);
            got = QDate(r.year, r.month, 1);
        } else if (step == u"year-") {
            got = QDate(previousYear(from.year()), from.month(), from.day());
        } else if (step == u"year+") {
            got = QDate(nextYear(from.year()), from.month(), from.day());
        } else if (step == u"week-") {
            got = weekStep(from, -7);
        } else if (step == u"week+") {
            got = weekStep(from, 7);
        } else if (step == u"day-") {
            got = dayStep(from, -1);
        } else {
            got = dayStep(from, 1);
        }
        QCOMPARE(got, expected);
    }

    // The rows fix this order: Selected, then Today, then anniversary (UserAnniversary when own is
    // set, otherwise ProvidedAnniversary), then ContainsSchedules for normal schedules, then
    // ContainsRepeating. Normal is used when nothing applies. The own flag matters only together
    // with anniversary.
    void colourPrecedence_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("anniversary");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<int>("expected");
        const int normal = int(ViewColor::Normal), selectedC = int(ViewColor::Selected), todayC = int(ViewColor::Today),
                  provided = int(ViewColor::ProvidedAnniversary), user = int(ViewColor::UserAnniversary),
                  contains = int(ViewColor::ContainsSchedules), rep = int(ViewColor::ContainsRepeating);
        QTest::newRow("plain day") << false << false << false << false << false << false << normal;
        QTest::newRow("selected today") << true << true << true << true << true << true << selectedC;
        QTest::newRow("today over anniversary") << false << true << true << false << true << false << todayC;
        QTest::newRow("provided anniversary over schedules")
            << false << false << true << false << true << true << provided;
        QTest::newRow("own anniversary over provided") << false << false << true << true << false << false << user;
        QTest::newRow("normal over repeating") << false << false << false << false << true << true << contains;
        QTest::newRow("repeating alone") << false << false << false << false << false << true << rep;
        QTest::newRow("own flag without anniversary counts nothing")
            << false << false << false << true << false << false << normal;
    }
    void colourPrecedence()
    {
        QFETCH(bool, selected);
        QFETCH(bool, today);
        QFETCH(bool, anniversary);
        QFETCH(bool, own);
        QFETCH(bool, normal);
        QFETCH(bool, repeating);
        QFETCH(int, expected);
        // CellFacts takes its fields in the order today, anniversary, own, normal, repeating.
        // Selection is passed separately to cellColor.
        CellFacts facts{today, anniversary, own, normal, repeating};
        QCOMPARE(int(cellColor(facts, selected)), expected);
    }

    // Real days of 2025 over the installed holiday files: lunar holidays on their solar days, red
    // numbers, anniversary lines and the colours the schedules and the user's own entries give.
    void monthCellsOfRealDays_data()
    {
        // `red` is whether the day number is drawn red. `anniversaries` and `schedules` are in the
        // linesOf form, one blank before each name and "|" between names.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("red");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("anniversaries");
        QTest::addColumn<QString>("schedules");
        const int provided = int(ViewColor::ProvidedAnniversary);
        QTest::newRow("설날, lunar 1/1 on a Wednesday")
            << QDate(2025, 1, 29) << true << provided << u" 설날"_s << u""_s;
        QTest::newRow("the day after 설날") << QDate(2025, 1, 30) << true << provided << u" 설날"_s << u""_s;
        QTest::newRow("추석 on a Monday") << QDate(2025, 10, 6) << true << provided << u" 추석"_s << u""_s;
        QTest::newRow("two holidays on one day")
            << QDate(2025, 5, 5) << true << provided << u" 어린이날| 부처님오신날"_s << u""_s;
        // 2025-04-05 is a Saturday, so 식목일 gives the provided-anniversary colour and its name but
        // no red number.
        QTest::newRow("a commemoration day is no holiday")
            << QDate(2025, 4, 5) << false << provided << u" 식목일"_s << u""_s;
        // 2025-01-05 is a Sunday: its number is red while its colour stays Normal, so `red` is
        // decided apart from `colour`.
        QTest::newRow("a Sunday") << QDate(2025, 1, 5) << true << int(ViewColor::Normal) << u""_s << u""_s;
        // On 14 January, the normal records 치과 and 회의 outrank the repeat in colour, giving
        // ContainsSchedules, but the repeat's name is listed first.
        QTest::newRow("repeating before normal")
            << QDate(2025, 1, 14) << false << int(ViewColor::ContainsSchedules) << u""_s << u" 매달 회비| 치과| 회의"_s;
        // 15 January holds only the one-day repeat 독서 모임, so the repeating colour shows.
        QTest::newRow("repeating alone") << QDate(2025, 1, 15) << false << int(ViewColor::ContainsRepeating) << u""_s
                                         << u" 독서 모임"_s;
        // The year page reads the repeats once for all its months: each month still shows its own.
        QTest::newRow("repeating every month, in June")
            << QDate(2025, 6, 14) << false << int(ViewColor::ContainsRepeating) << u""_s << u" 매달 회비"_s;
        // The 독서 모임 repeat keeps its onceRepeat rule, so 15 February shows nothing. Only the
        // repeat whose Rule17 is rewritten appears again, as on 14 June.
        QTest::newRow("a repeat of one day, a month later")
            << QDate(2025, 2, 15) << false << int(ViewColor::Normal) << u""_s << u""_s;
        // The own anniversary set in the body falls on 16 January and outranks the 외식 schedule on
        // that day: UserAnniversary, with both lines listed.
        QTest::newRow("own anniversary over schedules")
            << QDate(2025, 1, 16) << false << int(ViewColor::UserAnniversary) << u" 결혼기념일"_s << u" 외식"_s;
        // The body's context selects 2025-01-20 and sets today to 2025-01-21.
        QTest::newRow("selected day") << QDate(2025, 1, 20) << false << int(ViewColor::Selected) << u""_s << u""_s;
        QTest::newRow("today") << QDate(2025, 1, 21) << false << int(ViewColor::Today) << u""_s << u""_s;
    }
    void monthCellsOfRealDays()
    {
        QFETCH(QDate, date);
        QFETCH(bool, red);
        QFETCH(int, colour);
        QFETCH(QString, anniversaries);
        QFETCH(QString, schedules);
        fx->setSchedules({test::normalRecord(1, QDate(2025, 1, 14), u"치과"_s, u"10:00"_s),
                          test::normalRecord(2, QDate(2025, 1, 14), u"회의"_s),
                          test::normalRecord(3, QDate(2025, 1, 16), u"외식"_s)});
        QStringList monthly = test::onceRepeat(4, QDate(2025, 1, 14), u"매달 회비"_s);
        // Rewriting Rule17 turns this one-day repeat into the one that shows on the 14th of later
        // months, as the June row expects.
        monthly[ScheduleRecord::Rule17] = u"1100"_s;
        fx->setRepeats({monthly, test::onceRepeat(5, QDate(2025, 1, 15), u"독서 모임"_s)});
        fx->setOwnAnniversaries({u"결혼기념일@0@0@1@16@0@0@1@"_s});

        AnnClass all(u"kim"_s, AnnClass::All);
        AnniversaryLookup lookup(u"kim"_s);
        const CalendarGrid grid =
            buildMonthView(context(QDate(2025, 1, 21), QDate(2025, 1, 20)), {all, lookup}, date.year(), date.month());
        const CalendarCell &cell = cellOf(grid, date);
        QCOMPARE(cell.number, QString::number(date.day()));
        QCOMPARE(cell.red, red);
        QCOMPARE(int(cell.color), colour);
        QCOMPARE(linesOf(cell.anniversaryNames), anniversaries);
        QCOMPARE(scheduleLines(cell), schedules);
        // firstError stays NoError here, so every anniversary and holiday file was read without a
        // problem.
        QCOMPARE(lookup.firstError(), int(AnnClass::NoError));
        QVERIFY(reported.isEmpty());

        // The year page colours the same day the same way from the month's counts.
        const YearView year =
            buildYearView(context(QDate(2025, 1, 21), QDate(2025, 1, 20)), {all, lookup}, date.year());
        // months is indexed from 0, so date.month() - 1 picks the month's grid, for example 5 for
        // June.
        const CalendarCell &yearCell = cellOf(year.months[size_t(date.month() - 1)], date);
        QCOMPARE(int(yearCell.color), colour);
        QCOMPARE(yearCell.red, red);
        // Year-page cells carry colour and red but no schedule lines at all.
        QCOMPARE(scheduleLines(yearCell), QString());
    }

    void completedSchedulesFollowTheSwitch_data()
    {
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("lines");
        QTest::newRow("shown") << true << int(ViewColor::ContainsSchedules) << u" 끝난 일"_s;
        QTest::newRow("hidden") << false << int(ViewColor::Normal) << u""_s;
    }
    void completedSchedulesFollowTheSwitch()
    {
        QFETCH(bool, showDone);
        QFETCH(int, colour);
        QFETCH(QString, lines);
        // The trailing `true` passed to normalRecord marks this record as completed.
        fx->setSchedules({test::normalRecord(1, QDate(2025, 2, 18), u"끝난 일"_s, QString(), true)});
        AnnClass all(u"kim"_s, AnnClass::All);
        AnniversaryLookup lookup(u"kim"_s);
        // One context is shared by the month, week and year pages, so all three must follow
        // showDone the same way.
        const CalendarContext ctx = context(QDate(2025, 3, 1), QDate(2025, 3, 1), showDone);
        const CalendarGrid month = buildMonthView(ctx, {all, lookup}, 2025, 2);
        const CalendarCell &cell = cellOf(month, QDate(2025, 2, 18));
        QCOMPARE(int(cell.color), colour);
        QCOMPARE(scheduleLines(cell), lines);
        const WeekView week = buildWeekView(ctx, {all, lookup}, QDate(2025, 2, 18));
        QCOMPARE(int(cellOf(week.grid, QDate(2025, 2, 18)).color), colour);
        const YearView year = buildYearView(ctx, {all, lookup}, 2025);
        QCOMPARE(int(cellOf(year.months[1], QDate(2025, 2, 18)).color), colour);
    }

    // A week across two months reads each day from its own month's stores; the days outside the
    // table are drawn without schedules, and no store is built for their months (such a store would
    // report the schedules file as damaged).
    void weekReadsEachMonthAndNoMonthOutsideTheTable_data()
    {
        QTest::addColumn<QDate>("weekOf");
        QTest::addColumn<QString>("lines");
        // The week of 2025-04-02 runs from 30 March to 5 April: 31 March is the second cell and 3
        // April the fifth. Each of those records comes from a different month's store.
        QTest::newRow("March into April") << QDate(2025, 4, 2) << u"|3월 말|||4월 초||"_s;
        // The first week starts on 1979-12-30, so 1980-01-01 is the third cell. The two December
        // cells stay empty.
        QTest::newRow("first week") << QDate(1980, 1, 1) << u"||새해 첫날||||"_s;
        // The last week starts on 2029-12-30, so 2029-12-31 is the second cell, and the January
        // 2030 cells stay empty.
        QTest::newRow("last week") << QDate(2029, 12, 31) << u"|마지막 날|||||"_s;
    }
    void weekReadsEachMonthAndNoMonthOutsideTheTable()
    {
        QFETCH(QDate, weekOf);
        QFETCH(QString, lines);
        fx->setSchedules({test::normalRecord(1, QDate(2025, 3, 31), u"3월 말"_s),
                          test::normalRecord(2, QDate(2025, 4, 3), u"4월 초"_s),
                          test::normalRecord(3, QDate(1980, 1, 1), u"새해 첫날"_s),
                          test::normalRecord(4, QDate(2029, 12, 31), u"마지막 날"_s)});
        AnnClass all(u"kim"_s, AnnClass::All);
        AnniversaryLookup lookup(u"kim"_s);
        const WeekView week = buildWeekView(context(QDate(2025, 1, 1), QDate(2025, 1, 1)), {all, lookup}, weekOf);
        QStringList got;
        for (const CalendarCell &c : week.grid.cells)
            got.append(scheduleLines(c).trimmed());
        QCOMPARE(got.join(u'|'), lines);
        QCOMPARE(reported, QStringList());

        // The year and month pages asked for years outside the table show the table's edge instead.
        buildYearView(context(QDate(2025, 1, 1), QDate(2025, 1, 1)), {all, lookup}, 2030);
        buildMonthView(context(QDate(2025, 1, 1), QDate(2025, 1, 1)), {all, lookup}, 1979, 12);
        QCOMPARE(reported, QStringList());
    }

    // select moves the Selected colour on a grid that is already built. The old day falls back to
    // the colour its own facts give.
    void selectionRecolours()
    {
        AnnClass all(u"kim"_s, AnnClass::All);
        AnniversaryLookup lookup(u"kim"_s);
        CalendarGrid grid = buildMonthView(context(QDate(2025, 1, 21), QDate(2025, 1, 20)), {all, lookup}, 2025, 1);
        QVERIFY(grid.select(QDate(2025, 1, 21)));
        QCOMPARE(cellOf(grid, QDate(2025, 1, 20)).color, ViewColor::Normal);
        QCOMPARE(cellOf(grid, QDate(2025, 1, 21)).color, ViewColor::Selected);
        QVERIFY(grid.select(QDate(2025, 3, 1)));
        // Once the selection leaves, 21 January shows Today, because the context's today is that
        // day, and 29 January (설날) shows its anniversary colour.
        QCOMPARE(cellOf(grid, QDate(2025, 1, 21)).color, ViewColor::Today);
        QCOMPARE(cellOf(grid, QDate(2025, 1, 29)).color, ViewColor::ProvidedAnniversary);
        // Here both the old selection (1 March) and the new one (2 March) lie outside January's
        // cells, and select returns false.
        QVERIFY(!grid.select(QDate(2025, 3, 2)));
    }

    // A damaged anniversary file is remembered for the window to report; the days then count as days
    // without anniversary, with black numbers except on Sundays.
    void damagedAnniversaryFile()
    {
        // A single line "nonsense" in the user's anniversary file is enough for the lookup to
        // record Damaged.
        fx->folder.writeLines(u"users/kim/anniversary/anniversary_user.dwd"_s, {u"nonsense"_s});
        AnnClass all(u"kim"_s, AnnClass::All);
        AnniversaryLookup lookup(u"kim"_s);
        const CalendarGrid grid = buildMonthView(context(QDate(2025, 3, 1), QDate(2025, 3, 1)), {all, lookup}, 2025, 1);
        QCOMPARE(lookup.firstError(), int(AnnClass::Damaged));
        // Even the provided holiday 설날 on 29 January loses its red number and its name once the
        // file is damaged.
        QVERIFY(!cellOf(grid, QDate(2025, 1, 29)).red);
        // 26 January 2025 is a Sunday, so it stays red without any anniversary data.
        QVERIFY(cellOf(grid, QDate(2025, 1, 26)).red);
        QVERIFY(cellOf(grid, QDate(2025, 1, 29)).anniversaryNames.isEmpty());
    }

    // The year page's twelve grids sit inside their panel without overlapping, each under its label,
    // and every grid's rows fit in its height.
    void yearLayoutFits_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::newRow("default window") << QSize(690, 470);
        QTest::newRow("maximised") << QSize(1800, 980);
    }
    // Each place is checked on its own: the grid lies inside the panel, the label sits above it
    // and starts at the same left edge, the header plus six rows fit the height and seven columns
    // fit the width. Each pair of places is compared once (j > i) to check that no grids overlap.
    void yearLayoutFits()
    {
        QFETCH(QSize, panel);
        // The label height is passed in, so yearPageLayout must leave this much above each grid.
        const int labelHeight = 16;
        const auto places = yearPageLayout(panel, labelHeight);
        const QRect area(QPoint(0, 0), panel);
        for (size_t i = 0; i < places.size(); ++i) {
            const YearGridPlace &p = places[i];
            QVERIFY(area.contains(p.grid));
            QVERIFY(p.label.bottom() < p.grid.top());
            QCOMPARE(p.label.left(), p.grid.left());
            QVERIFY(p.metrics.headerHeight + 6 * p.metrics.rowHeight <= p.grid.height());
            QVERIFY(7 * p.metrics.columnWidth <= p.grid.width());
            for (size_t j = i + 1; j < places.size(); ++j)
                QVERIFY(!p.grid.intersects(places[j].grid));
        }
        // The month and week page metrics get the same fit check for a 700×400 area with 7 as its
        // second argument.
        const GridMetrics month = monthWeekGridMetrics(QSize(700, 400), 7);
        QVERIFY(month.headerHeight + 6 * month.rowHeight <= 400);
        QVERIFY(7 * month.columnWidth <= 700);
    }
};

// A test runner without a GUI application, since these tests only build data and geometry.
QTEST_GUILESS_MAIN(CalendarTest)
#include "tst_calendar.moc"
