/*
 * Tests TSolLun, which keeps a solar and a lunar date side by side and converts one into the other
 * only when Solar2Lunar or Lunar2Solar is called, and the SolarToLunar function that fills one
 * from a solar day. Every test starts with the clock fixed at 2010-04-23 10:00, so a new TSolLun
 * holds that day and its lunar date 2010-03-10. Refused conversions are checked to leave the other
 * side as it was. Known dates, refused dates and every day from 1881-01-30 to 2044-01-29 are
 * converted both ways, and the planner's years are compared day by day with ICU's Korean calendar.
 */
#include "core/store/Solnlun.h"
#include "core/store/dates.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"

#include <QTest>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

// One lunar date with its leap-month flag; the defaulted equality compares all four fields, and
// the QTest::toString below prints it when a QCOMPARE fails.
struct Lunar
{
    int year, month, day;
    bool leap;
    friend bool operator==(const Lunar &, const Lunar &) = default;
};

Lunar lunarOf(const TSolLun &c)
{
    return {c.lunYear(), c.lunMonth(), c.lunDay(), c.isLeap()};
}

QDate solarOf(const TSolLun &c)
{
    return QDate(c.solYear(), c.solMonth(), c.solDay());
}

// The setters take quint16, so every test value, from 0 up to 65535, passes unchanged.
void setSolar(TSolLun &c, int year, int month, int day)
{
    c.SetsolYear(quint16(year));
    c.SetsolMonth(quint16(month));
    c.SetsolDay(quint16(day));
}

void setLunar(TSolLun &c, int year, int month, int day, bool leap)
{
    c.SetlunYear(quint16(year));
    c.SetlunMonth(quint16(month));
    c.SetlunDay(quint16(day));
    c.SetLeap(leap);
}

// Text form for the ICU difference lines, e.g. 2023-2-1 leap or 2017-2-1.
QString lunarText(const Lunar &l)
{
    return u"%1-%2-%3%4"_s.arg(l.year).arg(l.month).arg(l.day).arg(l.leap ? u" leap"_s : QString());
}

} // namespace

namespace QTest {
// Lets QCOMPARE print both Lunar values on failure; QTest frees the returned string with delete[],
// which is why the text is copied with qstrdup.
template<>
char *toString(const Lunar &l)
{
    return qstrdup(QByteArray::number(l.year) + '-' + QByteArray::number(l.month) + '-' + QByteArray::number(l.day)
                   + (l.leap ? " leap" : ""));
}
} // namespace QTest

class SolLunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // init and cleanup run around every test function, so each test sees the same fixed now, and
    // the real clock comes back afterwards.
    void init() { Clock::setFixed(QDateTime(QDate(2010, 4, 23), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }

    void conversions_data();
    void conversions();
    void solarRefused_data();
    void solarRefused();
    void lunarRefused_data();
    void lunarRefused();
    void everyDayConvertsBack();
    void everyDayAgreesWithIcu();
    void newComponentHoldsToday();
    void settersOnlyStore();
    void solarToLunar_data();
    void solarToLunar();
};

// Each row converts both ways.
void SolLunTest::conversions_data()
{
    QTest::addColumn<QDate>("solar");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("leap");
    // The first two rows mark the range of the month table, lunar 1881-1-1 through lunar
    // 2043-12-30; the solar refusal rows below test one day past each end.
    QTest::newRow("first day of the table") << QDate(1881, 1, 30) << 1881 << 1 << 1 << false;
    QTest::newRow("last day of the table") << QDate(2044, 1, 29) << 2043 << 12 << 30 << false;
    QTest::newRow("Seollal 2010") << QDate(2010, 2, 14) << 2010 << 1 << 1 << false;
    QTest::newRow("2010-04-23") << QDate(2010, 4, 23) << 2010 << 3 << 10 << false;
    // A leap month carries the number of the month it follows: leap second month 2023 begins a
    // month after the regular second month and a month before the third.
    QTest::newRow("leap second month 2023") << QDate(2023, 3, 22) << 2023 << 2 << 1 << true;
    QTest::newRow("regular second month 2023") << QDate(2023, 2, 20) << 2023 << 2 << 1 << false;
    QTest::newRow("third month 2023") << QDate(2023, 4, 20) << 2023 << 3 << 1 << false;
    // Rows of the month table that differ from the commonly copied one.
    QTest::newRow("Seollal 2006") << QDate(2006, 1, 29) << 2006 << 1 << 1 << false;
    QTest::newRow("eve of Seollal 2006") << QDate(2006, 1, 28) << 2005 << 12 << 29 << false;
    QTest::newRow("Seollal 2016") << QDate(2016, 2, 8) << 2016 << 1 << 1 << false;
    QTest::newRow("eve of Seollal 2016") << QDate(2016, 2, 7) << 2015 << 12 << 29 << false;
    QTest::newRow("Seollal 1966") << QDate(1966, 1, 22) << 1966 << 1 << 1 << false;
    QTest::newRow("end of lunar 1965") << QDate(1966, 1, 21) << 1965 << 12 << 30 << false;
    QTest::newRow("1990 eighth month has 30 days") << QDate(1990, 10, 18) << 1990 << 8 << 30 << false;
    QTest::newRow("2004 tenth month") << QDate(2004, 11, 12) << 2004 << 10 << 1 << false;
    QTest::newRow("2017 second month") << QDate(2017, 2, 26) << 2017 << 2 << 1 << false;
    QTest::newRow("leap fifth month 2017") << QDate(2017, 6, 24) << 2017 << 5 << 1 << true;
    QTest::newRow("2033 eighth month") << QDate(2033, 8, 25) << 2033 << 8 << 1 << false;
    QTest::newRow("leap eleventh month 2033") << QDate(2033, 12, 22) << 2033 << 11 << 1 << true;
    QTest::newRow("2036 tenth month has 30 days") << QDate(2036, 12, 17) << 2036 << 10 << 30 << false;
    QTest::newRow("2042 eleventh month") << QDate(2042, 12, 12) << 2042 << 11 << 1 << false;
}

void SolLunTest::conversions()
{
    QFETCH(QDate, solar);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, leap);
    const Lunar expected{year, month, day, leap};

    // Two separate objects, so neither direction can pass by reading fields the other left behind.
    TSolLun toLunar;
    setSolar(toLunar, solar.year(), solar.month(), solar.day());
    QVERIFY(toLunar.Solar2Lunar());
    QCOMPARE(lunarOf(toLunar), expected);

    TSolLun toSolar;
    setLunar(toSolar, year, month, day, leap);
    QVERIFY(toSolar.Lunar2Solar());
    QCOMPARE(solarOf(toSolar), solar);
}

void SolLunTest::solarRefused_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("day before the table") << 1881 << 1 << 29;
    QTest::newRow("day after the table") << 2044 << 1 << 30;
    QTest::newRow("year 0") << 0 << 1 << 1;
    QTest::newRow("largest year") << 65535 << 12 << 31;
    QTest::newRow("February 30") << 2010 << 2 << 30;
    // 1900 is a century year not divisible by 400, so it is no Gregorian leap year, and its
    // February 29 is refused.
    QTest::newRow("February 29 of 1900") << 1900 << 2 << 29;
    QTest::newRow("month 0") << 2010 << 0 << 1;
    QTest::newRow("month 13") << 2010 << 13 << 1;
    QTest::newRow("day 0") << 2010 << 4 << 0;
}

void SolLunTest::solarRefused()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    TSolLun c; // 2010-04-23, lunar 2010-03-10
    const Lunar before = lunarOf(c);
    setSolar(c, year, month, day);
    QVERIFY(!c.Solar2Lunar());
    // After a refusal only the solar fields hold the refused values; the lunar fields keep
    // today's.
    QCOMPARE(lunarOf(c), before);
}

void SolLunTest::lunarRefused_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("leap");
    // Leap rows are refused when the year has no leap month or its leap month follows a different
    // month, e.g. 2023's follows the second, so a leap third month does not exist.
    QTest::newRow("year before the table") << 1880 << 12 << 1 << false;
    QTest::newRow("year after the table") << 2044 << 1 << 1 << false;
    QTest::newRow("month 0") << 2010 << 0 << 1 << false;
    QTest::newRow("month 13") << 2010 << 13 << 1 << false;
    QTest::newRow("day 0") << 2010 << 3 << 0 << false;
    QTest::newRow("day 31") << 2010 << 3 << 31 << false;
    // Day 30 passes only in 30-day months, leap months included.
    QTest::newRow("day 30 of a 29-day month") << 2023 << 1 << 30 << false;
    QTest::newRow("day 30 of a 29-day leap month") << 2017 << 5 << 30 << true;
    QTest::newRow("no leap month after it") << 2023 << 3 << 1 << true;
    QTest::newRow("year without a leap month") << 2010 << 3 << 1 << true;
    QTest::newRow("leap after the last month of the last year") << 2043 << 12 << 1 << true;
}

void SolLunTest::lunarRefused()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, leap);
    TSolLun c;
    setLunar(c, year, month, day, leap);
    QVERIFY(!c.Lunar2Solar());
    // The solar fields still hold the fixed today.
    QCOMPARE(solarOf(c), QDate(2010, 4, 23));
}

// Every day of the table: lunar days run on one by one, months start on day 1 after a 29th or 30th,
// and each lunar date converts back to its own solar day.
void SolLunTest::everyDayConvertsBack()
{
    // forward is overwritten each day; back receives only the lunar date found, so each round trip
    // starts from the lunar side alone.
    TSolLun forward;
    TSolLun back;
    Lunar previous{};
    int days = 0;
    for (QDate d(1881, 1, 30); d <= QDate(2044, 1, 29); d = d.addDays(1), ++days) {
        setSolar(forward, d.year(), d.month(), d.day());
        if (!forward.Solar2Lunar())
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
        const Lunar l = lunarOf(forward);
        // The first day has no predecessor to compare with.
        if (days > 0) {
            const bool nextDay = l.year == previous.year && l.month == previous.month && l.leap == previous.leap
                                 && l.day == previous.day + 1;
            // A month change is recognised from the day numbers alone; the round trip below
            // catches a wrong month or year.
            const bool nextMonth = l.day == 1 && (previous.day == 29 || previous.day == 30);
            if (!nextDay && !nextMonth)
                QFAIL(qPrintable(d.toString(Qt::ISODate)));
        }
        previous = l;
        setLunar(back, l.year, l.month, l.day, l.leap);
        if (!back.Lunar2Solar() || solarOf(back) != d)
            QFAIL(qPrintable(d.toString(Qt::ISODate)));
    }
    // 59534 is the count of days from 1881-01-30 through 2044-01-29 inclusive, so a loop that
    // ended early shows here.
    QCOMPARE(days, 59534);
}

void SolLunTest::newComponentHoldsToday()
{
    QObject owner;
    // Parented to owner, which deletes it when owner goes out of scope; the constructor fills both
    // sides from the fixed clock.
    auto *c = new TSolLun(&owner);
    QCOMPARE(c->parent(), &owner);
    QCOMPARE(solarOf(*c), QDate(2010, 4, 23));
    QCOMPARE(lunarOf(*c), (Lunar{2010, 3, 10, false}));
}

void SolLunTest::settersOnlyStore()
{
    TSolLun c;
    // Storing a solar day leaves the lunar side at 2010-03-10, and storing a lunar day leaves the
    // solar side; only Solar2Lunar brings them back into agreement, giving 2010-03-11 for
    // 2010-04-24.
    c.SetsolDay(24);
    QCOMPARE(solarOf(c), QDate(2010, 4, 24));
    QCOMPARE(lunarOf(c), (Lunar{2010, 3, 10, false}));
    c.SetlunDay(1);
    QCOMPARE(solarOf(c), QDate(2010, 4, 24));
    QVERIFY(c.Solar2Lunar());
    QCOMPARE(lunarOf(c), (Lunar{2010, 3, 11, false}));
}

void SolLunTest::solarToLunar_data()
{
    QTest::addColumn<QDate>("solar");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2010-04-23") << QDate(2010, 4, 23) << true;
    // SolarToLunar accepts only the planner's years, 1980 through 2029, while TSolLun converts the
    // whole table range.
    QTest::newRow("first planner day") << QDate(1980, 1, 1) << true;
    QTest::newRow("last planner day") << QDate(2029, 12, 31) << true;
    QTest::newRow("before the planner's years") << QDate(1979, 12, 31) << false;
    QTest::newRow("after the planner's years") << QDate(2030, 1, 1) << false;
}

void SolLunTest::solarToLunar()
{
    QFETCH(QDate, solar);
    QFETCH(bool, accepted);
    // The conversion through TSolLun succeeds for every row and gives the lunar date that
    // SolarToLunar must produce.
    TSolLun reference;
    setSolar(reference, solar.year(), solar.month(), solar.day());
    QVERIFY(reference.Solar2Lunar());

    TSolLun c;
    const Lunar before = lunarOf(c);
    QCOMPARE(SolarToLunar(solar.year(), solar.month(), solar.day(), c), accepted);
    // When accepted, both sides take the new day; when refused, both keep the fixed today.
    QCOMPARE(solarOf(c), accepted ? solar : QDate(2010, 4, 23));
    QCOMPARE(lunarOf(c), accepted ? lunarOf(reference) : before);
    // An impossible day is refused and changes nothing, so the result of the previous call
    // remains.
    QVERIFY(!SolarToLunar(2010, 2, 30, c));
    QCOMPARE(lunarOf(c), accepted ? lunarOf(reference) : before);
}

QTEST_GUILESS_MAIN(SolLunTest)
#include "tst_solnlun.moc"

// Every day the program offers, against ICU's Korean (dangi) calendar, which computes the months
// from the new moons at Seoul's time instead of reading a table. A month swapped or shifted in the
// table shows here even where the year's length and a round trip stay the same.
void SolLunTest::everyDayAgreesWithIcu()
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar is given the Seoul zone, so its fields are read in Korean time; createInstance
    // takes ownership of the zone object.
    std::unique_ptr<icu::Calendar> dangi(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Seoul"),
                                                                       icu::Locale("ko_KR@calendar=dangi"), status));
    QVERIFY2(U_SUCCESS(status) && dangi, u_errorName(status));
    // The dangi era counts from 2333 BC.
    constexpr int kDangiYearOffset = 2333;
    const QDate epoch(1970, 1, 1);
    QStringList differences;
    QDate lastDifferent;
    int runLength = 0;
    // kFirstYear and kLastYear bound the years the program offers; each day is converted by
    // TSolLun and then read back from ICU.
    for (QDate day(kFirstYear, 1, 1); day <= QDate(kLastYear, 12, 31); day = day.addDays(1)) {
        TSolLun c;
        setSolar(c, day.year(), day.month(), day.day());
        QVERIFY(c.Solar2Lunar());
        // Noon at Seoul, so that the day cannot slip at midnight.
        dangi->setTime((double(epoch.daysTo(day)) * 86400.0 + 3 * 3600.0) * 1000.0, status);
        // ICU's month field counts from 0, hence the +1; the extended year minus the offset gives
        // the common-era year, e.g. 4343 gives 2010.
        const Lunar icu{dangi->get(UCAL_EXTENDED_YEAR, status) - kDangiYearOffset, dangi->get(UCAL_MONTH, status) + 1,
                        dangi->get(UCAL_DATE, status), dangi->get(UCAL_IS_LEAP_MONTH, status) != 0};
        QVERIFY2(U_SUCCESS(status), u_errorName(status));
        if (lunarOf(c) == icu)
            continue;
        // One line for each run of days that differ in the same way (one lunar month begun a day
        // earlier or later than ICU begins it).
        const QString line =
            day.toString(Qt::ISODate) + u": table "_s + lunarText(lunarOf(c)) + u", ICU "_s + lunarText(icu);
        // A differing day right after the previous differing day extends the current run;
        // otherwise the previous run's line gets its day count, and a new line opens with this
        // day's text.
        if (!differences.isEmpty() && lastDifferent == day.addDays(-1))
            ++runLength;
        else {
            if (!differences.isEmpty())
                differences.last() += u" (%1 days)"_s.arg(runLength);
            differences << line;
            runLength = 1;
        }
        lastDifferent = day;
    }
    // Closes the last run, since no later day did.
    if (!differences.isEmpty())
        differences.last() += u" (%1 days)"_s.arg(runLength);
    // The one month where the two part: the new moon of 2017-02-26 fell at 23:58 Seoul time, and
    // the Korean standard calendar begins the second month that day (a corrected row of the table);
    // ICU's new-moon formula puts it a few minutes later, after midnight.
    const QStringList expected{u"2017-02-26: table 2017-2-1, ICU 2017-1-30 (30 days)"_s};
    QVERIFY2(differences == expected, qPrintable(differences.join(u'\n')));
}
