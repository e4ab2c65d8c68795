/*
 * Tests for the timetable arithmetic: each period's start minute, derived from the timetable's
 * text lines (breaks, lunch and dinner push later periods back), 12-hour clock times, subject
 * cells of the week grid, the search for the N-th class of a subject around a moment, and the
 * captions for N. Timetables come from TimetableSpec, whose fields produce the lines, or from the
 * fixture's school timetable with subjects placed by putSubject. findClass needs the starts that
 * periodStartMinutes returns, so each search parses its timetable first, and a parse that fails
 * gives no times at all.
 */
#include "timetablefixture.h"

#include "core/views/classperiods.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using dw::test::TimetableSpec;

// Registering the optional lets it be a QTest column. An empty optional in a row means that no
// class should be found.
Q_DECLARE_METATYPE(std::optional<dw::FoundClass>)

namespace {

// Formats only the first `count` starts, so each row checks just as many periods as it lists.
QStringList startTexts(const dw::PeriodStarts &starts, int count)
{
    QStringList texts;
    for (int p = 0; p < count; ++p)
        texts.append(dw::periodTimeText(starts[p]));
    return texts;
}

// The subject names findClass matches against, where a cell's index picks a name, index 1 being
// 수학. 과학 is absent, which the no-class rows rely on.
const QStringList kSubjects = {u"국어"_s, u"수학"_s, u"영어"_s};
// 2010-04-21 is a Wednesday, which is day 2 when Monday counts as 0, as cellsOfTheWeekGrid shows.
const QDate kWednesday(2010, 4, 21);

// Fields in order: whole weeks from the week of `now`, day (Monday 0), period, and the class's
// calendar date.
dw::FoundClass at(int weeks, int day, int period, const QDate &date)
{
    return dw::FoundClass{weeks, day, period, date};
}

} // namespace

class ClassPeriodsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodStarts_data()
    {
        QTest::addColumn<QStringList>("timetable");
        QTest::addColumn<QStringList>("starts"); // periods 0, 1, 2 ...

        // In the default spec, period 0 comes before the first period and reads 00:00, and periods
        // step by an hour from 09:00. Lunch pushes the fourth period from 12:00 to 12:50.
        QTest::newRow("a class ending at or after lunch begins after it")
            << TimetableSpec{}.lines()
            << QStringList{u"00:00"_s, u"09:00"_s, u"10:00"_s, u"11:00"_s, u"12:50"_s, u"13:50"_s};
        TimetableSpec exact;
        exact.startHour = 10;
        exact.startMinute = 10; // the second class would end exactly at 12:00
        QTest::newRow("class ending exactly at the lunch start")
            << exact.lines() << QStringList{u"00:00"_s, u"10:10"_s, u"12:50"_s, u"13:50"_s};
        TimetableSpec noLunch;
        noLunch.lunch = false;
        QTest::newRow("no lunch") << noLunch.lines()
                                  << QStringList{u"00:00"_s, u"09:00"_s, u"10:00"_s, u"11:00"_s, u"12:00"_s};
        TimetableSpec meals;
        meals.dinner = true;
        // After lunch the hourly steps resume, until dinner moves the period after 16:50 to 18:50,
        // two hours on.
        QTest::newRow("lunch, then dinner")
            << meals.lines() << QStringList{u"00:00"_s, u"09:00"_s, u"10:00"_s, u"11:00"_s, u"12:50"_s, u"13:50"_s,
                                            u"14:50"_s, u"15:50"_s, u"16:50"_s, u"18:50"_s, u"19:50"_s};
        TimetableSpec afternoon;
        afternoon.startHour = 13; // lunch is over before the first class
        QTest::newRow("lunch before the first period moves nothing")
            << afternoon.lines() << QStringList{u"00:00"_s, u"13:00"_s, u"14:00"_s, u"15:00"_s};
        TimetableSpec evening;
        evening.startHour = 19;
        evening.dinner = true; // lunch and dinner both before the first class
        // With the first class at 19:00, both meals lie before it, and the periods keep their
        // hourly steps.
        QTest::newRow("no break pulls a later period back either")
            << evening.lines() << QStringList{u"00:00"_s, u"19:00"_s, u"20:00"_s, u"21:00"_s};
        TimetableSpec late;
        late.firstPeriod = 0;
        late.startHour = 20;
        late.classLength = 60;
        late.breakLength = 0;
        late.lunch = false;
        // With no breaks or lunch, starts are not wrapped at a day: after 23:00 come 24:00 and
        // 25:00.
        QTest::newRow("hours go on past midnight")
            << late.lines() << QStringList{u"20:00"_s, u"21:00"_s, u"22:00"_s, u"23:00"_s, u"24:00"_s, u"25:00"_s};
        TimetableSpec third;
        third.firstPeriod = 3;
        third.startHour = 8;
        // firstPeriod 3 leaves periods 0 to 2 at 00:00, and period 3 starts at the start hour,
        // 08:00.
        QTest::newRow("periods before the first are 00:00")
            << third.lines() << QStringList{u"00:00"_s, u"00:00"_s, u"00:00"_s, u"08:00"_s, u"09:00"_s};
    }
    void periodStarts()
    {
        QFETCH(QStringList, timetable);
        QFETCH(QStringList, starts);
        const auto found = dw::periodStartMinutes(timetable);
        QVERIFY(found);
        QCOMPARE(startTexts(*found, int(starts.size())), starts);
    }

    // `line` indexes the spec's text lines, with each row naming the field at that index. Every
    // value given is one that the parse must reject.
    void unreadableTimetableGivesNoTimes_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("first period") << 3 << u"x"_s;
        QTest::newRow("start hour") << 4 << u""_s;
        QTest::newRow("class length") << 6 << u"5 0"_s;
        QTest::newRow("lunch length while lunch is on") << 11 << u"-"_s;
    }
    void unreadableTimetableGivesNoTimes()
    {
        QFETCH(int, line);
        QFETCH(QString, value);
        QStringList timetable = TimetableSpec{}.lines();
        timetable[line] = value;
        QVERIFY(!dw::periodStartMinutes(timetable));
        // A timetable of a single header line is rejected too.
        QVERIFY(!dw::periodStartMinutes(QStringList{u"#timetable data#"_s}));
        // Dinner times are not needed while dinner is off.
        QStringList noDinner = TimetableSpec{}.lines();
        // Entry 13 is ignored while dinner is off, so even "?" there still parses.
        noDinner[13] = u"?"_s;
        QVERIFY(dw::periodStartMinutes(noDinner));
    }

    // Minutes since midnight become a 12-hour time. 0 is 12:00 am, 12:30 is 12 pm, and 13:00 is 1
    // pm. Values of a day or more wrap around: 25 × 60 + 10 = 1510 gives 1:10 am.
    void clockTimes_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("pm");
        QTest::newRow("midnight of a period before the first") << 0 << 12 << 0 << false;
        QTest::newRow("morning") << 9 * 60 + 5 << 9 << 5 << false;
        QTest::newRow("noon") << 12 * 60 + 30 << 12 << 30 << true;
        QTest::newRow("afternoon") << 13 * 60 << 1 << 0 << true;
        QTest::newRow("last minute") << 23 * 60 + 59 << 11 << 59 << true;
        QTest::newRow("past midnight wraps") << 25 * 60 + 10 << 1 << 10 << false;
    }
    void clockTimes()
    {
        QFETCH(int, minutes);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(bool, pm);
        QCOMPARE(dw::clockTimeOf(minutes), (dw::ClockTime{hour, minute, pm}));
    }

    // n = 0 is the next class not yet begun, and n = 1 the one after. Negative n counts back, with
    // -1 the latest class that has begun, even one still in progress. In the school timetable, 수학
    // falls on Wednesday periods 2 and 3 and Thursday period 1.
    void classSearch_data()
    {
        QTest::addColumn<QStringList>("timetable");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("n");
        QTest::addColumn<std::optional<dw::FoundClass>>("expected");

        const QStringList wed = dw::test::schoolTimetable();
        const QDateTime half(kWednesday, QTime(10, 30));
        // At 10:30 on Wednesday, period 2 (10:00) is in progress, so n = 0 gives period 3 and n =
        // -1 gives period 2.
        QTest::newRow("N=0: the next class not begun")
            << wed << u"수학"_s << half << 0 << std::optional(at(0, 2, 3, kWednesday));
        QTest::newRow("N=1: the one after")
            << wed << u"수학"_s << half << 1 << std::optional(at(0, 3, 1, kWednesday.addDays(1)));
        QTest::newRow("N=2: into next week")
            << wed << u"수학"_s << half << 2 << std::optional(at(1, 2, 2, kWednesday.addDays(7)));
        QTest::newRow("N=-1: the class in progress")
            << wed << u"수학"_s << half << -1 << std::optional(at(0, 2, 2, kWednesday));
        // Going back from Wednesday period 2, the previous class is last week's Thursday,
        // 2010-04-15, six days before, at weeks -1.
        QTest::newRow("N=-2: an earlier day")
            << wed << u"수학"_s << half << -2 << std::optional(at(-1, 3, 1, kWednesday.addDays(-6)));
        QTest::newRow("N=-3") << wed << u"수학"_s << half << -3 << std::optional(at(-1, 2, 3, kWednesday.addDays(-7)));
        const QDateTime eleven(kWednesday, QTime(11, 0));
        // At 11:00, period 3 starts that minute and so counts as begun: forward search goes on to
        // Thursday, and backward search finds period 3.
        QTest::newRow("a class starting this minute has begun")
            << wed << u"수학"_s << eleven << 0 << std::optional(at(0, 3, 1, kWednesday.addDays(1)));
        QTest::newRow("and is found backwards")
            << wed << u"수학"_s << eleven << -1 << std::optional(at(0, 2, 3, kWednesday));
        const QDateTime early(kWednesday, QTime(8, 0));
        // At 08:00 nothing has begun today: n = 0 is today's period 2, and n = -1 is last week's
        // Thursday.
        QTest::newRow("before the day's classes")
            << wed << u"수학"_s << early << 0 << std::optional(at(0, 2, 2, kWednesday));
        QTest::newRow("before the day's classes, backwards")
            << wed << u"수학"_s << early << -1 << std::optional(at(-1, 3, 1, kWednesday.addDays(-6)));
        QTest::newRow("a subject without a class") << wed << u"과학"_s << half << 0 << std::optional<dw::FoundClass>();
        QTest::newRow("a subject without a class, backwards")
            << wed << u"과학"_s << half << -1 << std::optional<dw::FoundClass>();

        QStringList stale = dw::test::schoolTimetable();
        // Wednesday period 5 gets index 7. With n = 1 the result is still Thursday period 1, so
        // that cell was skipped rather than counted.
        dw::test::putSubject(stale, 2, 5, 7); // an index no detail group has
        QTest::newRow("a cell naming no detail group matches nothing")
            << stale << u"수학"_s << half << 1 << std::optional(at(0, 3, 1, kWednesday.addDays(1)));

        // Classes of one minute from midnight: by 23:00 every period up to 17 has begun.
        TimetableSpec minutes;
        minutes.firstPeriod = 0;
        minutes.startHour = 0;
        minutes.classLength = 1;
        minutes.breakLength = 0;
        minutes.lunch = false;
        QStringList short_ = minutes.lines();
        dw::test::putSubject(short_, 2, 16, 1);
        dw::test::putSubject(short_, 3, 0, 1);
        const QDateTime night(kWednesday, QTime(23, 0));
        QTest::newRow("all begun: tomorrow's period 0")
            << short_ << u"수학"_s << night << 0 << std::optional(at(0, 3, 0, kWednesday.addDays(1)));
        QTest::newRow("all begun: today's period 16 backwards")
            << short_ << u"수학"_s << night << -1 << std::optional(at(0, 2, 16, kWednesday));
        // At 00:16, period 16 has just begun, so n = 0 has nothing left today and gives Thursday
        // period 0.
        const QDateTime period17(kWednesday, QTime(0, 16)); // period 16 began, period 17 not yet
        QTest::newRow("only period 17 to come: nothing more today")
            << short_ << u"수학"_s << period17 << 0 << std::optional(at(0, 3, 0, kWednesday.addDays(1)));
        QTest::newRow("only period 17 to come: period 16 backwards")
            << short_ << u"수학"_s << period17 << -1 << std::optional(at(0, 2, 16, kWednesday));

        // One class a week: the search reaches 49 weeks on and back, not 50.
        QStringList weekly = TimetableSpec{}.lines();
        dw::test::putSubject(weekly, 2, 2, 1);
        QTest::newRow("forward to the 50th week")
            << weekly << u"수학"_s << half << 48 << std::optional(at(49, 2, 2, kWednesday.addDays(49 * 7)));
        QTest::newRow("not past it") << weekly << u"수학"_s << half << 49 << std::optional<dw::FoundClass>();
        QTest::newRow("back to the 50th week")
            << weekly << u"수학"_s << half << -50 << std::optional(at(-49, 2, 2, kWednesday.addDays(-49 * 7)));
        QTest::newRow("not before it") << weekly << u"수학"_s << half << -51 << std::optional<dw::FoundClass>();
    }
    void classSearch()
    {
        QFETCH(QStringList, timetable);
        QFETCH(QString, subject);
        QFETCH(QDateTime, now);
        QFETCH(int, n);
        QFETCH(std::optional<dw::FoundClass>, expected);
        const auto starts = dw::periodStartMinutes(timetable);
        QVERIFY(starts);
        const auto found = dw::findClass(timetable, *starts, kSubjects, subject, n, now);
        // Presence is compared first: QCOMPARE returns on failure, so `expected` is dereferenced
        // only when both optionals hold a value.
        QCOMPARE(found.has_value(), expected.has_value());
        if (found) {
            QCOMPARE(found->weeks, expected->weeks);
            QCOMPARE(found->day, expected->day);
            QCOMPARE(found->period, expected->period);
            QCOMPARE(found->date, expected->date);
        }
    }

    // Forward captions show n + 1 from the third class on (n = 2 gives 3번째). Backward captions
    // show -n from the third on (n = -3 gives 3번째 전). Nearer counts have their own words.
    void searchCaptions_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("caption");
        QTest::newRow("2") << 2 << u"3번째 수업시간까지"_s;
        QTest::newRow("1") << 1 << u"다다음 수업시간까지"_s;
        QTest::newRow("0") << 0 << u"다음 수업시간까지"_s;
        QTest::newRow("-1") << -1 << u"저번 수업시간까지"_s;
        QTest::newRow("-2") << -2 << u"저저번 수업시간까지"_s;
        QTest::newRow("-3") << -3 << u"3번째 전 수업시간까지"_s;
    }
    void searchCaptions()
    {
        QFETCH(int, n);
        QFETCH(QString, caption);
        QCOMPARE(dw::classSearchCaption(n), caption);
    }

    // The two settings used here place a cell at entry 17 + 17 × day + period: Monday period 0 is
    // 17, and Sunday period 16 is 17 + 102 + 16 = 135. A non-number, an unset cell, day 7 and an
    // empty list each give -1.
    void cellsOfTheWeekGrid()
    {
        QStringList t = TimetableSpec{}.lines();
        t[17] = u"2"_s;  // Monday, period 0
        t[135] = u"1"_s; // Sunday, period 16
        t[18] = u"x"_s;  // not a number
        QCOMPARE(dw::timetableCell(t, 0, 0), 2);
        QCOMPARE(dw::timetableCell(t, 6, 16), 1);
        QCOMPARE(dw::timetableCell(t, 0, 1), -1);
        QCOMPARE(dw::timetableCell(t, 1, 0), -1);
        QCOMPARE(dw::timetableCell(t, 7, 0), -1);
        QCOMPARE(dw::timetableCell(QStringList{}, 0, 0), -1);
    }
};

QTEST_GUILESS_MAIN(ClassPeriodsTest)
#include "tst_classperiods.moc"
