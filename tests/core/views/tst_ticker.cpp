// The strip's ticker, week list and texts over a real user's schedule files.

#include "viewfixture.h"

#include "core/text/clock.h"
#include "core/views/ticker.h"

#include <QTest>

using namespace dw;
using namespace dw::views;

namespace {

// Checks the strip's view helpers against schedule records that a test fixture builds, with the
// clock pinned to a chosen day: the ticker's rotation of names (nextTickerStep), the record and
// two text lines it shows (tickerSchedule, tickerLines), the clock and date strings, the split of
// a day range into month spans, and the week list with its per-day count. Every test that depends
// on today calls Clock::setFixed first, and cleanup resets the clock after each test function. The
// sequence test calls the ticker repeatedly and passes each step's returned index back in as the
// next call's starting index.
QDate d(const char *text)
{
    // Only the strict yyyy-MM-dd form parses; any other text gives an invalid QDate.
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// One schedule row of the sequence data; ids are handed out in row order when the fixture records
// are built.
struct Sched
{
    const char *date;
    const char *name;
    // Left false, the record counts as not done; with showDone false such done records are
    // expected to drop out of the ticker.
    bool done = false;
    // True routes the row into the repeat list through onceRepeat instead of the normal list.
    bool repeating = false;
    // Empty text is passed on as the record's time text.
    const char *time = "";
};

} // namespace

// Registers the list types with the meta-type system so they can serve as QTest data columns and
// be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<Sched>)
Q_DECLARE_METATYPE(QList<dw::views::MonthSpan>)

class TestTicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so a fixed clock never leaks into the next test.
    void cleanup() { Clock::reset(); }

    // count is the number of places in the ticker's cycle; shown is the second line expected from
    // each successive call, and its length sets how many calls are made.
    void sequence_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<Sched>>("schedules");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<QStringList>("shown");

        // The text expected when nothing lies ahead; sequence also requires an empty first line
        // and index -1 for it.
        const QString none = QStringLiteral("앞으로의 일정이 없습니다.");
        // The only schedule is the day before today, so all three calls give the empty message.
        QTest::newRow("nothing coming") << d("2026-03-10") << QList<Sched>{{"2026-03-09", "yesterday"}} << 5 << false
                                        << QStringList{none, none, none};
        // Two schedules fill only two of the five places, so the rotation wraps: A, B, A, B, A.
        QTest::newRow("five places, two schedules: back to the first")
            << d("2026-03-10") << QList<Sched>{{"2026-03-10", "A"}, {"2026-03-11", "B"}} << 5 << false
            << QStringList{u"A"_qs, u"B"_qs, u"A"_qs, u"B"_qs, u"A"_qs};
        // Three schedules on the same day: the two normal ones come in reverse order (B before A),
        // the repeating one after them, then the rotation starts again at B.
        QTest::newRow("a day: normal last to first, then repeating")
            << d("2026-03-10")
            << QList<Sched>{{"2026-03-10", "A"}, {"2026-03-10", "B"}, {"2026-03-10", "R", false, true}} << 5 << false
            << QStringList{u"B"_qs, u"A"_qs, u"R"_qs, u"B"_qs};
        // With count 2 only the first two of three schedules are shown; C never appears.
        QTest::newRow("cycle shorter than the schedules")
            << d("2026-03-10") << QList<Sched>{{"2026-03-10", "A"}, {"2026-03-11", "B"}, {"2026-03-12", "C"}} << 2
            << false << QStringList{u"A"_qs, u"B"_qs, u"A"_qs, u"B"_qs};
        // A is done and showDone is false, so B alone is repeated.
        QTest::newRow("done skipped") << d("2026-03-10") << QList<Sched>{{"2026-03-10", "A", true}, {"2026-03-11", "B"}}
                                      << 5 << false << QStringList{u"B"_qs, u"B"_qs};
        QTest::newRow("done shown") << d("2026-03-10") << QList<Sched>{{"2026-03-10", "A", true}, {"2026-03-11", "B"}}
                                    << 5 << true << QStringList{u"A"_qs, u"B"_qs, u"A"_qs};
        // Today is the 30th; the 29th is past, the 31st and the 13th of the next month (today plus
        // 14 days) are in, the 14th (plus 15) is out.
        QTest::newRow("across a month end, day 14 in, day 15 out")
            << d("2026-01-30")
            << QList<Sched>{{"2026-01-29", "past"}, {"2026-01-31", "X"}, {"2026-02-13", "Y"}, {"2026-02-14", "out"}}
            << 5 << false << QStringList{u"X"_qs, u"Y"_qs, u"X"_qs};
        // The same 14-day window across a year end: the 25th plus 14 days reaches the 8th of
        // January, so Y is in, the 9th is out, and the repeating R sorts by its date between them.
        QTest::newRow("across a year end, repeating in the new year")
            << d("2026-12-25")
            << QList<Sched>{{"2026-12-31", "X"},
                            {"2027-01-02", "R", false, true},
                            {"2027-01-08", "Y"},
                            {"2027-01-09", "out"}}
            << 5 << false << QStringList{u"X"_qs, u"R"_qs, u"Y"_qs, u"X"_qs};
        // The window meets the end of the table: X five days ahead is the only schedule, shown
        // twice.
        QTest::newRow("the table's last days")
            << d("2029-12-25") << QList<Sched>{{"2029-12-30", "X"}} << 5 << false << QStringList{u"X"_qs, u"X"_qs};
    }
    void sequence()
    {
        QFETCH(QDate, today);
        QFETCH(QList<Sched>, schedules);
        QFETCH(int, count);
        QFETCH(bool, showDone);
        QFETCH(QStringList, shown);
        // Pins the clock to midnight of the row's today before the fixture and source are built.
        Clock::setFixed(today.startOfDay());

        test::ViewsFixture fixture;
        QList<QStringList> normals;
        QList<QStringList> repeats;
        int id = 1;
        // Ids start at 1 and grow across both lists, so normal and repeating records never share
        // an id.
        for (const Sched &s : schedules) {
            const QString name = QString::fromUtf8(s.name);
            if (s.repeating)
                repeats.append(test::onceRepeat(id++, d(s.date), name, QString::fromLatin1(s.time), s.done));
            else
                normals.append(test::normalRecord(id++, d(s.date), name, QString::fromLatin1(s.time), s.done));
        }
        fixture.setSchedules(normals);
        fixture.setRepeats(repeats);

        // The source built from the fixture's records, with done records kept only when showDone
        // is true.
        const ViewSource source = fixture.source(showDone);
        // -1 is the starting index passed to the first call.
        int index = -1;
        QStringList seen;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const TickerStep step = nextTickerStep(source, today, index, count);
            // Each returned index must lie from -1 up to count minus 1; with count 0 or below the
            // bound is 1, so only -1 and 0 pass.
            QVERIFY(step.index >= -1 && step.index < std::max(count, 1));
            // Feeding the step's index back in is what moves the rotation on from one call to the
            // next.
            index = step.index;
            seen.append(step.lines.second);
            // The empty message must come with an empty first line and index -1.
            if (step.lines.second == u"앞으로의 일정이 없습니다.") {
                QVERIFY(step.lines.first.isEmpty());
                QCOMPARE(step.index, -1);
            }
        }
        QCOMPARE(seen, shown);
    }

    // A yearly repeating schedule is looked up three days before its day in a new year.
    void repeatingDateIsTheDay()
    {
        Clock::setFixed(d("2026-12-30").startOfDay());
        test::ViewsFixture fixture;
        // Falls every year on January 2nd; its own date line names the first year.
        QStringList every = test::onceRepeat(7, d("2020-01-02"), u"새해"_qs, u"09:05"_qs);
        every[ScheduleRecord::Rule17] = u"1000"_qs;
        fixture.setRepeats({every});
        // Asks for place 0 of the ticker with the clock at the 30th; the record returned is
        // expected to carry the coming occurrence in its Date line, and tickerLines words that
        // date relative to today, as Saturday of this week, followed by the morning time.
        const QStringList record = tickerSchedule(fixture.source(), d("2026-12-30"), 0);
        QCOMPARE(record.value(ScheduleRecord::Date), u"2027-01-02"_qs);
        QCOMPARE(tickerLines(record).first, u"이번주 토요일(2027-01-02) 오전 9:05"_qs);
    }

    // Each row overwrites the time and date fields of one normal record and gives the first ticker
    // line expected; today is pinned to the 10th.
    void lines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("timeSet");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("first");
        // TimeSet "0" leaves the first line as the relative word, the date in parentheses and a
        // trailing space, without a time.
        QTest::newRow("no time") << "0"
                                 << "0"
                                 << "am"
                                 << "9"
                                 << "0"
                                 << "2026-03-10"
                                 << "오늘(2026-03-10) ";
        QTest::newRow("morning") << "0"
                                 << "1"
                                 << "am"
                                 << "9"
                                 << "5"
                                 << "2026-03-11"
                                 << "내일(2026-03-11) 오전 9:05";
        // A "pm" hour of 3 prints as the afternoon word with 3:00, the minute padded to two
        // digits.
        QTest::newRow("afternoon") << "0"
                                   << "1"
                                   << "pm"
                                   << "3"
                                   << "0"
                                   << "2026-03-10"
                                   << "오늘(2026-03-10) 오후 3:00";
        // Kind "1" shows the time even though TimeSet is "0".
        QTest::newRow("period: time shown though not set") << "1"
                                                           << "0"
                                                           << "am"
                                                           << "10"
                                                           << "30"
                                                           << "2026-03-10"
                                                           << "오늘(2026-03-10) 오전 10:30";
        // A half-of-day value that is neither "am" nor "pm" prints the time with no morning or
        // afternoon word.
        QTest::newRow("other half of day") << "0"
                                           << "1"
                                           << "xx"
                                           << "7"
                                           << "15"
                                           << "2026-03-10"
                                           << "오늘(2026-03-10) 7:15";
        // More than two months ahead no relative word is expected, only the date in parentheses.
        QTest::newRow("beyond the week words") << "0"
                                               << "0"
                                               << "am"
                                               << "9"
                                               << "0"
                                               << "2026-05-20"
                                               << "(2026-05-20) ";
    }
    void lines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, timeSet);
        QFETCH(QString, half);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, date);
        QFETCH(QString, first);
        Clock::setFixed(d("2026-03-10").startOfDay());
        // Starts from a normal record so the fields not set below keep the fixture's values.
        QStringList record = test::normalRecord(1, d("2026-03-10"), u"이름"_qs);
        record[ScheduleRecord::Kind] = kind;
        record[ScheduleRecord::TimeSet] = timeSet;
        record[ScheduleRecord::HalfOfDay] = half;
        record[ScheduleRecord::Hour] = hour;
        record[ScheduleRecord::Minute] = minute;
        record[ScheduleRecord::Date] = date;
        // The second ticker line is expected to be the record's name unchanged.
        QCOMPARE(tickerLines(record), (TickerLines{first, u"이름"_qs}));
    }

    // stripClockText uses a 12-hour clock with a two-digit hour and no seconds: 00:05 becomes AM
    // 12:05, 12:30 PM 12:30, 15:20 PM 03:20, and 23:59:59 drops its seconds to PM 11:59.
    void clockText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("after midnight") << QTime(0, 5) << "AM 12:05";
        QTest::newRow("half past noon") << QTime(12, 30) << "PM 12:30";
        QTest::newRow("afternoon") << QTime(15, 20) << "PM 03:20";
        QTest::newRow("morning") << QTime(9, 7) << "AM 09:07";
        QTest::newRow("last minute") << QTime(23, 59, 59) << "PM 11:59";
    }
    void clockText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(stripClockText(time), text);
    }

    // stripDateText pads month and day to two digits and ends with the weekday's short Korean name
    // in square brackets.
    void dateText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("friday") << d("2010-04-23") << "2010년 04월 23일 [금]";
        QTest::newRow("new year sunday") << d("2012-01-01") << "2012년 01월 01일 [일]";
    }
    void dateText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(stripDateText(date), text);
    }

    // monthSpans splits days consecutive days from first into one span per month, given as year,
    // month, first day and a fourth value. In one month the fourth value is the first day plus
    // days (10 + 7 = 17). Days before 1980-01-01 or after 2029-12-31 are dropped, so a range
    // starting before the table yields only its January 1980 part, and one wholly past it yields
    // no span.
    void spans_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<MonthSpan>>("spans");
        QTest::newRow("one month") << d("2026-03-10") << 7 << QList<MonthSpan>{{2026, 3, 10, 17}};
        QTest::newRow("month end") << d("2026-02-25") << 7 << QList<MonthSpan>{{2026, 2, 25, 40}, {2026, 3, 1, 4}};
        QTest::newRow("year end") << d("2026-12-28") << 14 << QList<MonthSpan>{{2026, 12, 28, 40}, {2027, 1, 1, 11}};
        QTest::newRow("table end") << d("2029-12-25") << 14 << QList<MonthSpan>{{2029, 12, 25, 31}};
        QTest::newRow("table start") << d("1979-12-28") << 7 << QList<MonthSpan>{{1980, 1, 1, 4}};
        QTest::newRow("past the table") << d("2030-01-02") << 7 << QList<MonthSpan>{};
    }
    void spans()
    {
        QFETCH(QDate, first);
        QFETCH(int, days);
        QFETCH(QList<MonthSpan>, spans);
        QCOMPARE(monthSpans(first, days), spans);
    }

    // Today is a Monday; normal records lie from the day before today to eight days after it, one
    // of today's is done, and one repeating record falls tomorrow.
    void weekList()
    {
        const QDate today = d("2026-12-28");
        Clock::setFixed(today.startOfDay());
        test::ViewsFixture fixture;
        fixture.setSchedules({test::normalRecord(1, d("2027-01-04"), u"last day"_qs),
                              test::normalRecord(2, d("2026-12-28"), u"today done"_qs, QString(), true),
                              test::normalRecord(3, d("2027-01-05"), u"too late"_qs),
                              test::normalRecord(4, d("2026-12-27"), u"too early"_qs),
                              test::normalRecord(5, d("2026-12-29"), u"tomorrow"_qs),
                              test::normalRecord(6, d("2026-12-28"), u"today"_qs)});
        fixture.setRepeats({test::onceRepeat(9, d("2026-12-29"), u"repeating"_qs)});
        // Done records are left out of this source, yet the done record 2 is expected in the week
        // list below.
        const ViewSource source = fixture.source(false);
        QStringList ids;
        for (const ScheduleListRow &row : weekListRows(source, today))
            ids.append(row.id);
        // Expected ids: both of today's records (2 before 6), then tomorrow's 5, then 1 seven days
        // ahead; 4 (yesterday), 3 (eight days ahead) and the repeating 9 are left out.
        QCOMPARE(ids, (QStringList{u"2"_qs, u"6"_qs, u"5"_qs, u"1"_qs}));
        // Both of today's normal records are counted, the done one included.
        QCOMPARE(normalScheduleCount(source, today), 2);
        QCOMPARE(normalScheduleCount(source, today.addDays(1)), 1);
        // A day past the end of the table counts no schedules.
        QCOMPARE(normalScheduleCount(source, d("2030-01-01")), 0);
    }
};

QTEST_GUILESS_MAIN(TestTicker)
#include "tst_ticker.moc"
