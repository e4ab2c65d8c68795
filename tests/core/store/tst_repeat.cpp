/*
 * Tests SchRepClass, the store of repeating schedules kept in users/kim/schedules/repeat.dwsd: a
 * header of marker, data version and record count, then records of 20 lines whose last seven hold
 * the rule. Each test writes such a file through the fixture, plain or enciphered with kKey under
 * CipherRule::Schedules, builds a store for one year and month, and checks its day queries, saves,
 * adds and deletes against the bytes on disk. A damaged or missing file leaves the store unloaded;
 * its queries then fail without touching their output lists and report through the static error
 * handler, which ErrorSpy captures for one test. A store built as busy refuses queries and edits
 * but still loads and saves.
 */
#include "core/store/Schedules_repeat.h"
#include "core/store/cipher.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace dw;

namespace {

const QString kUser = u"kim"_qs;
const QString kRepeatFile = u"users/kim/schedules/repeat.dwsd"_qs;
// The same key is passed to every store; only stores built with the encrypted flag set use it to
// decipher.
const QByteArray kKey = "0123456789abcdef0123456789abcdef01234567";
// The exact text the store reports once for a damaged repeat file.
const QString kDamaged = u"반복 일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요."_qs;

// The seven rule lines in file order: year, month, day, seven weekday flags from Sunday on, four
// switches, week number and mode.
struct RuleLines
{
    QString year, month, day, weekdays, switches, week, mode;
};

// Builds one 20-line record: id, done flag, name, two lines after the name, kind "2", two more
// lines, the date, four time lines and the seven rule lines (9 + 4 + 7 = 20).
QStringList record(int id, const QString &name, const RuleLines &rule, const QString &done = u"0"_qs,
                   const QStringList &time = {u"1"_qs, u"pm"_qs, u"3"_qs, u"30"_qs})
{
    QStringList lines{QString::number(id), done, name, u"일반"_qs, u"일반"_qs, u"2"_qs, u"0"_qs, QString(),
                      u"2009-07-04"_qs};
    lines += time;
    lines += {rule.year, rule.month, rule.day, rule.weekdays, rule.switches, rule.week, rule.mode};
    return lines;
}

QStringList repeatFile(const QList<QStringList> &records)
{
    // The count line is the number of records, so the header always agrees with the lines that
    // follow.
    QStringList lines{u"#schedule data#"_qs, u"10300"_qs, QString::number(records.size())};
    for (const QStringList &r : records)
        lines += r;
    return lines;
}

// Collects what the store reports through its error handler during one test.
struct ErrorSpy
{
    QStringList texts;
    ErrorSpy()
    {
        // The handler captures this spy, so the spy must outlive every report the test expects.
        SchRepClass::setErrorHandler([this](const QString &text) { texts.append(text); });
    }
    // Clearing the handler on destruction keeps later tests from calling into a destroyed spy.
    ~ErrorSpy() { SchRepClass::setErrorHandler({}); }
};

// Returns the indexes whose count is not "0"; since index d holds day d, the result lists day
// numbers directly.
QList<int> daysWithCount(const QStringList &counts)
{
    QList<int> days;
    for (int d = 0; d < counts.size(); ++d) {
        if (counts[d] != u"0")
            days.append(d);
    }
    return days;
}

void plainAndEnciphered()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

// Sentinel contents that show a failing query left the caller's lists exactly as they were.
const QStringList kUntouched{u"caller's"_qs, u"lines"_qs};

} // namespace

class RepeatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matcher_data();
    void matcher();
    void dayQueriesListTheSameRecords();
    void roundTrip_data();
    void roundTrip();
    void templateLoadsEmpty();
    void addThenDelete_data();
    void addThenDelete();
    void busyStoreDoesNothing();
    void damagedFile_data();
    void damagedFile();
    void failedWriteStoresNothing_data();
    void failedWriteStoresNothing();
    void stripHeader();
    void otherLineEnds();
};

void RepeatTest::matcher_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("done");
    QTest::addColumn<bool>("includeDone");
    QTest::addColumn<QStringList>("rule"); // lines 13..19
    QTest::addColumn<QList<int>>("days");  // days 1..31 on which it falls

    // By default the rule is not done and done records are left out.
    auto row = [](const char *name, int y, int m, QStringList rule, QList<int> days, QString done = u"0"_qs,
                  bool includeDone = false) { QTest::newRow(name) << y << m << done << includeDone << rule << days; };
    // Weekday flags start at Sunday, so this string marks Monday to Friday.
    const QString weekdaysMonFri = u"0111110"_qs;

    // A chosen or every year, a chosen or every month, a day of the month.
    row("once", 2010, 4, {u"2010"_qs, u"4"_qs, u"23"_qs, weekdaysMonFri, u"0000"_qs, u"1"_qs, u"0"_qs}, {23});
    row("once, other year", 2011, 4, {u"2010"_qs, u"4"_qs, u"23"_qs, weekdaysMonFri, u"0000"_qs, u"1"_qs, u"0"_qs}, {});
    row("every year", 2015, 7, {u"2009"_qs, u"7"_qs, u"4"_qs, weekdaysMonFri, u"1000"_qs, u"1"_qs, u"0"_qs}, {4});
    row("every year, other month", 2015, 8,
        {u"2009"_qs, u"7"_qs, u"4"_qs, weekdaysMonFri, u"1000"_qs, u"1"_qs, u"0"_qs}, {});
    row("every month of one year", 2010, 11,
        {u"2010"_qs, u"1"_qs, u"15"_qs, weekdaysMonFri, u"0100"_qs, u"1"_qs, u"0"_qs}, {15});
    row("every month of one year, other year", 2011, 11,
        {u"2010"_qs, u"1"_qs, u"15"_qs, weekdaysMonFri, u"0100"_qs, u"1"_qs, u"0"_qs}, {});
    // Days past the month's end are counted too; callers read only the month's own days.
    row("every month on the 31st of April", 2010, 4,
        {u"2009"_qs, u"1"_qs, u"31"_qs, weekdaysMonFri, u"1100"_qs, u"1"_qs, u"0"_qs}, {31});

    // Last day of the month: line 15 is ignored.
    row("last day, leap February", 2012, 2,
        {u"2009"_qs, u"1"_qs, u"5"_qs, weekdaysMonFri, u"1110"_qs, u"1"_qs, u"0"_qs}, {29});
    row("last day, common February", 2011, 2,
        {u"2009"_qs, u"1"_qs, u"5"_qs, weekdaysMonFri, u"1110"_qs, u"1"_qs, u"0"_qs}, {28});
    row("last day, February 2000", 2000, 2,
        {u"2009"_qs, u"1"_qs, u"5"_qs, weekdaysMonFri, u"1110"_qs, u"1"_qs, u"0"_qs}, {29});
    row("last day of December", 2010, 12, {u"2009"_qs, u"1"_qs, u"5"_qs, weekdaysMonFri, u"1110"_qs, u"1"_qs, u"0"_qs},
        {31});
    row("last day of February every year", 2024, 2,
        {u"2009"_qs, u"2"_qs, u"5"_qs, weekdaysMonFri, u"1010"_qs, u"1"_qs, u"0"_qs}, {29});
    row("last day of February, in March", 2024, 3,
        {u"2009"_qs, u"2"_qs, u"5"_qs, weekdaysMonFri, u"1010"_qs, u"1"_qs, u"0"_qs}, {});
    row("last day of one year's February", 2023, 2,
        {u"2023"_qs, u"2"_qs, u"5"_qs, weekdaysMonFri, u"0010"_qs, u"1"_qs, u"0"_qs}, {28});

    // Weekdays every week (December 2026 starts on a Tuesday).
    row("Monday and Friday every week", 2026, 12,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0100010"_qs, u"1101"_qs, u"3"_qs, u"1"_qs}, {4, 7, 11, 14, 18, 21, 25, 28});
    // March 2025 starts on a Saturday and has six rows; only every-week rules reach the sixth.
    row("Sunday every week, sixth row", 2025, 3,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"1000000"_qs, u"1101"_qs, u"1"_qs, u"1"_qs}, {2, 9, 16, 23, 30});
    // February 2025 has 28 days, so its fifth Sunday, the 30th, lies past its end and is still
    // counted.
    row("Sunday every week, past February's end", 2025, 2,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"1000000"_qs, u"1101"_qs, u"1"_qs, u"1"_qs}, {2, 9, 16, 23, 30});

    // The n-th Sunday-to-Saturday row, in March 2025 (1st is a Saturday).
    row("week 1 Saturday is the 1st", 2025, 3,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0000001"_qs, u"1100"_qs, u"1"_qs, u"1"_qs}, {1});
    row("week 1 has no Sunday", 2025, 3, {u"2009"_qs, u"1"_qs, u"1"_qs, u"1000000"_qs, u"1100"_qs, u"1"_qs, u"1"_qs},
        {});
    row("week 2 Sunday", 2025, 3, {u"2009"_qs, u"1"_qs, u"1"_qs, u"1000000"_qs, u"1100"_qs, u"2"_qs, u"1"_qs}, {2});
    // Row 3 runs from Sunday the 9th to Saturday the 15th, so its Wednesday is the 12th.
    row("week 3 Wednesday", 2025, 3, {u"2009"_qs, u"1"_qs, u"1"_qs, u"0001000"_qs, u"1100"_qs, u"3"_qs, u"1"_qs}, {12});
    // Row 4 runs from the 16th to the 22nd: Monday 17, Friday 21.
    row("week 4 Monday and Friday", 2025, 3,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0100010"_qs, u"1100"_qs, u"4"_qs, u"1"_qs}, {17, 21});
    row("week 5 Sunday and Saturday", 2025, 3,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"1000001"_qs, u"1100"_qs, u"5"_qs, u"1"_qs}, {23, 29});
    // January 2026 starts on a Thursday: its first Wednesday is in week 2.
    row("Thursday start, week 2 Wednesday", 2026, 1,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0001000"_qs, u"1100"_qs, u"2"_qs, u"1"_qs}, {7});
    row("Thursday start, week 1 Wednesday", 2026, 1,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0001000"_qs, u"1100"_qs, u"1"_qs, u"1"_qs}, {});
    // February 2026 fills exactly four rows; week 5 exists only past its end.
    row("week 5 Monday of a four-row February", 2026, 2,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0100000"_qs, u"1100"_qs, u"5"_qs, u"1"_qs}, {30});
    // March 2027 starts on a Monday; row 2 begins on Sunday the 7th.
    row("week 2 Sunday of March every year", 2027, 3,
        {u"2009"_qs, u"3"_qs, u"1"_qs, u"1000000"_qs, u"1000"_qs, u"2"_qs, u"1"_qs}, {7});
    row("week 2 Sunday of March, in April", 2027, 4,
        {u"2009"_qs, u"3"_qs, u"1"_qs, u"1000000"_qs, u"1000"_qs, u"2"_qs, u"1"_qs}, {});
    // Any mode other than "0" picks weekdays: here Tuesdays of December 2026, which starts on a
    // Tuesday.
    row("mode other than 0 counts weekdays", 2026, 12,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"0010000"_qs, u"1101"_qs, u"1"_qs, u"x"_qs}, {1, 8, 15, 22, 29});

    // Done rules vanish from every day unless done ones are asked for.
    row("done, left out", 2015, 7, {u"2009"_qs, u"7"_qs, u"4"_qs, weekdaysMonFri, u"1000"_qs, u"1"_qs, u"0"_qs}, {},
        u"1"_qs, false);
    row("done, included", 2015, 7, {u"2009"_qs, u"7"_qs, u"4"_qs, weekdaysMonFri, u"1000"_qs, u"1"_qs, u"0"_qs}, {4},
        u"1"_qs, true);

    // Fields that are not numbers, or out of range, never match and are never used as an index.
    row("year not a number", 2010, 4, {u"2O10"_qs, u"4"_qs, u"23"_qs, weekdaysMonFri, u"0000"_qs, u"1"_qs, u"0"_qs},
        {});
    row("month empty", 2010, 4, {u"2010"_qs, QString(), u"23"_qs, weekdaysMonFri, u"1000"_qs, u"1"_qs, u"0"_qs}, {});
    row("day not a number", 2010, 4, {u"2010"_qs, u"4"_qs, u"x"_qs, weekdaysMonFri, u"1100"_qs, u"1"_qs, u"0"_qs}, {});
    row("day 40", 2010, 4, {u"2010"_qs, u"4"_qs, u"40"_qs, weekdaysMonFri, u"1100"_qs, u"1"_qs, u"0"_qs}, {});
    row("day negative", 2010, 4, {u"2010"_qs, u"4"_qs, u"-3"_qs, weekdaysMonFri, u"1100"_qs, u"1"_qs, u"0"_qs}, {});
    // A day too large for an int must be refused rather than wrap into range.
    row("day beyond int", 2010, 4,
        {u"2010"_qs, u"4"_qs, u"99999999999"_qs, weekdaysMonFri, u"1100"_qs, u"1"_qs, u"0"_qs}, {});
    row("week not a number", 2025, 3, {u"2009"_qs, u"1"_qs, u"1"_qs, u"1111111"_qs, u"1100"_qs, u"?"_qs, u"1"_qs}, {});
    row("week 9", 2025, 3, {u"2009"_qs, u"1"_qs, u"1"_qs, u"1111111"_qs, u"1100"_qs, u"9"_qs, u"1"_qs}, {});
    // Missing switch characters count as off, so "1" alone means every year: July 4 still matches.
    row("short switch line", 2015, 7, {u"2009"_qs, u"7"_qs, u"4"_qs, weekdaysMonFri, u"1"_qs, u"1"_qs, u"0"_qs}, {4});
    // With every switch off the rule falls once, in its own year 2009, on July 4.
    row("empty switch line", 2009, 7, {u"2009"_qs, u"7"_qs, u"4"_qs, weekdaysMonFri, QString(), u"1"_qs, u"0"_qs}, {4});
    // A short weekday line marks only its given days; "01" is Monday alone: 7, 14, 21, 28.
    row("short weekday line", 2026, 12, {u"2009"_qs, u"1"_qs, u"1"_qs, u"01"_qs, u"1101"_qs, u"1"_qs, u"1"_qs},
        {7, 14, 21, 28});
    row("weekday line of letters", 2026, 12,
        {u"2009"_qs, u"1"_qs, u"1"_qs, u"abcdefg"_qs, u"1101"_qs, u"1"_qs, u"1"_qs}, {});

    // A store built for no month (backup, encryption run) finds nothing.
    row("no month", -1, -1, {u"2009"_qs, u"1"_qs, u"1"_qs, u"1111111"_qs, u"1101"_qs, u"1"_qs, u"1"_qs}, {});
}

void RepeatTest::matcher()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, done);
    QFETCH(bool, includeDone);
    QFETCH(QStringList, rule);
    QFETCH(QList<int>, days);

    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const RuleLines r{rule[0], rule[1], rule[2], rule[3], rule[4], rule[5], rule[6]};
    // A rule that never falls first, so the index reported is the record's own.
    const RuleLines never{u"1999"_qs, u"1"_qs, u"1"_qs, u"0000000"_qs, u"0000"_qs, u"1"_qs, u"0"_qs};
    // Record 1 never matches; record 2 carries the row's rule and done flag.
    fx.writeLines(kRepeatFile, repeatFile({record(1, u"없음"_qs, never), record(2, u"반복"_qs, r, done)}));

    ErrorSpy errors;
    SchRepClass store(year, month, kUser, {false, kKey}, false);
    QStringList counts;
    QVERIFY(store.GetMonthDayCounts(counts, includeDone));
    // 33 counts, with the first and last always "0", so days 1 to 31 sit at their own indexes.
    QCOMPARE(counts.size(), 33);
    QCOMPARE(counts.first(), u"0"_qs);
    QCOMPARE(counts.last(), u"0"_qs);
    QCOMPARE(daysWithCount(counts), days);
    // Every day's index list must agree with the month counts: "1" on each listed day, nothing
    // elsewhere.
    for (int d = 1; d <= 31; ++d) {
        QStringList indexes;
        QVERIFY(store.GetDayRecordIndexes(d, indexes, includeDone));
        QCOMPARE(indexes, days.contains(d) ? QStringList{u"1"_qs} : QStringList());
    }
    // Fields out of range are not damage: the matcher rows report nothing.
    QVERIFY(errors.texts.isEmpty());
}

void RepeatTest::dayQueriesListTheSameRecords()
{
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    // The first rule falls on the 10th of every month, the second on May 10 every year, the third
    // on May 11.
    const RuleLines monthly{u"2009"_qs, u"1"_qs, u"10"_qs, u"0000000"_qs, u"1100"_qs, u"1"_qs, u"0"_qs};
    const RuleLines yearly{u"2009"_qs, u"5"_qs, u"10"_qs, u"0000000"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    const RuleLines other{u"2009"_qs, u"5"_qs, u"11"_qs, u"0000000"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    // Time lines are a has-time flag, am/pm, hour and minute.
    const QStringList noTime{u"0"_qs, u"am"_qs, u"12"_qs, u"0"_qs};
    const QStringList midnight{u"1"_qs, u"am"_qs, u"12"_qs, u"5"_qs};
    // Records in file order: 7 done and monthly, 8 on the 11th, 9 yearly without a time, 10
    // monthly just after midnight.
    fx.writeLines(kRepeatFile, repeatFile({record(7, u"월례"_qs, monthly, u"1"_qs), record(8, u"다른 날"_qs, other),
                                           record(9, u"생일"_qs, yearly, u"0"_qs, noTime),
                                           record(10, u"똠뷁"_qs, monthly, u"0"_qs, midnight)}));
    SchRepClass store(2020, 5, kUser, {false, kKey}, false);

    QStringList names, times, periods, kinds, doneFlags, indexes, rec;
    // On May 10 records 7, 9 and 10 fall; with done ones left out, record 7 drops out.
    QVERIFY(store.GetDayScheduleNames(10, names, true));
    QCOMPARE(names, (QStringList{u"월례"_qs, u"생일"_qs, u"똠뷁"_qs}));
    QVERIFY(store.GetDayScheduleNames(10, names, false));
    QCOMPARE(names, (QStringList{u"생일"_qs, u"똠뷁"_qs}));
    QVERIFY(store.GetDayTimes(10, times, periods, true));
    // Times are minutes after midnight: 3:30 pm is 15 × 60 + 30 = 930, 12:05 am is 5, and a record
    // with no time gives -1.
    QCOMPARE(times, (QStringList{u"930"_qs, u"-1"_qs, u"5"_qs}));
    QCOMPARE(periods, (QStringList{QString(), QString(), QString()}));
    QVERIFY(store.GetDayKinds(10, kinds, false));
    // Record 7 is done and left out, so two kinds remain.
    QCOMPARE(kinds, (QStringList{u"2"_qs, u"2"_qs}));
    QVERIFY(store.GetDayDoneFlags(10, doneFlags));
    QCOMPARE(doneFlags, (QStringList{u"1"_qs, u"0"_qs, u"0"_qs}));
    QVERIFY(store.GetDayRecordIndexes(10, indexes, true));
    // Indexes are places among all records of the file: 0, 2 and 3, skipping record 8.
    QCOMPARE(indexes, (QStringList{u"0"_qs, u"2"_qs, u"3"_qs}));

    // Positions count among the day's matching records; done ones only when included.
    QVERIFY(store.GetScheduleRecord(10, 0, rec, false));
    QCOMPARE(rec, record(9, u"생일"_qs, yearly, u"0"_qs, noTime));
    QVERIFY(store.GetScheduleRecord(10, 0, rec, true));
    QCOMPARE(rec, record(7, u"월례"_qs, monthly, u"1"_qs));
    // A position outside the day's matches, or a day with none, still returns true but yields a
    // single "err" line.
    QVERIFY(store.GetScheduleRecord(10, 2, rec, false));
    QCOMPARE(rec, QStringList{u"err"_qs});
    QVERIFY(store.GetScheduleRecord(10, -1, rec, true));
    QCOMPARE(rec, QStringList{u"err"_qs});
    QVERIFY(store.GetScheduleRecord(12, 0, rec, true));
    QCOMPARE(rec, QStringList{u"err"_qs});
}

void RepeatTest::roundTrip_data()
{
    QTest::addColumn<bool>("encrypted");
    // An empty value keeps the record's own name.
    QTest::addColumn<QByteArray>("rawName"); // bytes put into the first name as they are
    QTest::newRow("plain") << false << QByteArray();
    QTest::newRow("enciphered") << true << QByteArray();
    // Bytes with no CP949 character, which must still be written back unchanged.
    QTest::newRow("plain, bytes CP949 cannot decode") << false << QByteArray("\xff\x80\xfe");
    QTest::newRow("enciphered, bytes CP949 cannot decode") << true << QByteArray("\xff\x80\xfe");
}

void RepeatTest::roundTrip()
{
    QFETCH(bool, encrypted);
    QFETCH(QByteArray, rawName);
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const RuleLines rule{u"2009"_qs, u"7"_qs, u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    // Extended Hangul syllables (똠 8C 63, 뷁 94 EE, 갂 81 41), a data version other than ours and a
    // count with a leading zero: kept as they are.
    QStringList lines = repeatFile({record(57, u"똠뷁갂 회의"_qs, rule), record(58, u"둘째"_qs, rule, u"1"_qs)});
    // Data version and count are changed to forms the store must keep as text: 10200 and a leading
    // zero.
    lines[1] = u"10200"_qs;
    lines[2] = u"02"_qs;
    QByteArray plain = linesToBytes(lines);
    if (!rawName.isEmpty())
        plain.replace(toCp949(u"똠뷁갂"), rawName);
    const QByteArray stored = encrypted ? encipherBytes(plain, kKey, CipherRule::Schedules) : plain;
    fx.writeBytes(kRepeatFile, stored);

    SchRepClass store(2010, 7, kUser, {encrypted, kKey}, false);
    QVERIFY(store.isLoaded());
    // The leading zero still reads as a count of 2.
    QCOMPARE(store.GetRepeatCount(), 2);
    // Names are only compared when they decode; the raw-byte rows are checked only through the
    // saved bytes.
    if (rawName.isEmpty()) {
        // The work list is the file's lines unchanged, header included.
        QCOMPARE(store.workList(), lines);
        QStringList names;
        QVERIFY(store.GetDayScheduleNames(4, names, true));
        QCOMPARE(names, (QStringList{u"똠뷁갂 회의"_qs, u"둘째"_qs}));
    }

    // With the file gone, the save must write everything from the store's own copy.
    QFile::remove(fx.path(kRepeatFile));
    QVERIFY(store.SaveRepeatSchedules());
    // The saved bytes match what was read, cipher included, so nothing was reformatted.
    QCOMPARE(fx.readBytes(kRepeatFile), stored);
}

void RepeatTest::templateLoadsEmpty()
{
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const QByteArray shipped = fx.readBytes(u"data/userscommon/repeat.dwsd"_qs);
    // The shipped template is an empty repeat file with a zero count.
    QCOMPARE(shipped, QByteArray("#schedule data#\r\n10300\r\n0\r\n"));
    fx.writeBytes(kRepeatFile, shipped);

    SchRepClass store(2010, 7, kUser, {false, kKey}, false);
    QVERIFY(store.CheckRepeatHeader());
    QCOMPARE(store.GetRepeatCount(), 0);
    QStringList counts;
    QVERIFY(store.GetMonthDayCounts(counts, true));
    // An empty file yields 33 zero counts.
    QCOMPARE(counts, QStringList(33, u"0"_qs));
}

void RepeatTest::addThenDelete_data()
{
    plainAndEnciphered();
}

void RepeatTest::addThenDelete()
{
    QFETCH(bool, encrypted);
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const QStringList empty = repeatFile({});
    const QByteArray emptyBytes = linesToBytes(empty);
    fx.writeBytes(kRepeatFile, encrypted ? encipherBytes(emptyBytes, kKey, CipherRule::Schedules) : emptyBytes);
    // Reads the repeat file back as plain text, deciphering it when the row is enciphered.
    auto plainFile = [&] {
        const QByteArray bytes = fx.readBytes(kRepeatFile);
        return encrypted ? decipherBytes(bytes, kKey, CipherRule::Schedules) : bytes;
    };

    // Twelve lines: the date, four time lines and the seven rule lines of a July 4 rule every
    // year.
    const QStringList params{u"2009-07-04"_qs, u"1"_qs, u"pm"_qs,      u"3"_qs,    u"30"_qs, u"2009"_qs,
                             u"7"_qs,          u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs,  u"0"_qs};
    // Details are RTF bytes with escaped CP949 characters, stored as given.
    const QByteArray details = "{\\rtf1 \\'c8\\'b8\\'c0\\'c7}";
    {
        SchRepClass store(2010, 7, kUser, {encrypted, kKey}, false);
        QVERIFY(store.AddRepeatWithDetails(57, 0, u"회의"_qs, u"일반"_qs, u"세부"_qs, 2, 1, u"http://a"_qs, params,
                                           details));
        // The same object answers from its own updated copy.
        QStringList names;
        QVERIFY(store.GetDayScheduleNames(4, names, false));
        QCOMPARE(names, QStringList{u"회의"_qs});
        // Empty details still produce a details file for id 58, as checked below.
        QVERIFY(store.AddRepeatWithDetails(58, 0, u"둘째"_qs, u"일반"_qs, u"세부"_qs, 2, 0, QString(), params,
                                           QByteArray()));
        QVERIFY(store.GetDayScheduleNames(4, names, false));
        QCOMPARE(names, (QStringList{u"회의"_qs, u"둘째"_qs}));
    }
    // Each added record is written after the header in the order the adds happened, with the count
    // raised to 2.
    QStringList expected{u"#schedule data#"_qs,
                         u"10300"_qs,
                         u"2"_qs,
                         u"57"_qs,
                         u"0"_qs,
                         u"회의"_qs,
                         u"일반"_qs,
                         u"세부"_qs,
                         u"2"_qs,
                         u"1"_qs,
                         u"http://a"_qs};
    expected += params;
    expected += QStringList{u"58"_qs, u"0"_qs, u"둘째"_qs, u"일반"_qs, u"세부"_qs, u"2"_qs, u"0"_qs, QString()};
    expected += params;
    QCOMPARE(plainFile(), linesToBytes(expected));
    const QByteArray detailsStored = fx.readBytes(u"users/kim/schedules/details/57.dwsd"_qs);
    // Details are enciphered under their own rule, not the one of the repeat file.
    QCOMPARE(encrypted ? decipherBytes(detailsStored, kKey, CipherRule::Details) : detailsStored, details);
    QVERIFY(QFileInfo::exists(fx.path(u"users/kim/schedules/details/58.dwsd"_qs)));

    // A fresh store reads what the first one wrote.
    SchRepClass store(2010, 7, kUser, {encrypted, kKey}, false);
    // Deleting an id that is not there fails and changes nothing.
    QVERIFY(!store.DeleteRepeatSchedule(99));
    QStringList names;
    QVERIFY(store.GetDayScheduleNames(4, names, false));
    QVERIFY(store.DeleteRepeatSchedule(57));
    QStringList indexes;
    QVERIFY(store.GetDayRecordIndexes(4, indexes, true));
    // After the delete, record 58 has moved up to index 0.
    QCOMPARE(indexes, QStringList{u"0"_qs});
    // Names asked for before the delete do not stand for the records that moved up.
    QVERIFY(store.GetDayScheduleNames(4, names, false));
    QCOMPARE(names, QStringList{u"둘째"_qs});
    QVERIFY(store.DeleteRepeatSchedule(58));
    // Deleting the last record leaves exactly the empty file of the start.
    QCOMPARE(plainFile(), emptyBytes);
    QVERIFY(!store.DeleteRepeatSchedule(58));
}

void RepeatTest::busyStoreDoesNothing()
{
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const RuleLines rule{u"2009"_qs, u"7"_qs, u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    fx.writeLines(kRepeatFile, repeatFile({record(57, u"회의"_qs, rule)}));
    const QByteArray before = fx.readBytes(kRepeatFile);

    ErrorSpy errors;
    // The last argument marks the store busy.
    SchRepClass store(2010, 7, kUser, {false, kKey}, true);
    QStringList out = kUntouched, second = kUntouched;
    QVERIFY(!store.GetMonthDayCounts(out, true));
    QVERIFY(!store.GetDayRecordIndexes(4, out, true));
    QVERIFY(!store.GetDayScheduleNames(4, out, true));
    QVERIFY(!store.GetDayTimes(4, out, second, true));
    QVERIFY(!store.GetDayKinds(4, out, true));
    QVERIFY(!store.GetDayDoneFlags(4, out));
    QVERIFY(!store.GetScheduleRecord(4, 0, out, true));
    // No failing query wrote to either output list.
    QCOMPARE(out, kUntouched);
    QCOMPARE(second, kUntouched);

    // An add refused while the encryption run is busy is a failure, and writes nothing.
    QVERIFY(!store.AddRepeatWithDetails(60, 0, u"새"_qs, u"일반"_qs, u"일반"_qs, 2, 0, QString(),
                                        QStringList(12, u"1"_qs), "x"));
    // The refused add left no details file behind.
    QVERIFY(!QFileInfo::exists(fx.path(u"users/kim/schedules/details/60.dwsd"_qs)));
    QVERIFY(!store.DeleteRepeatSchedule(57));
    QCOMPARE(fx.readBytes(kRepeatFile), before);
    // Refusals while busy are not reported as damage.
    QVERIFY(errors.texts.isEmpty());

    // Loading and saving are not held back: the encryption run builds its own stores.
    QVERIFY(store.isLoaded());
    QVERIFY(store.SaveRepeatSchedules());
    // A save of an unchanged store writes the same bytes.
    QCOMPARE(fx.readBytes(kRepeatFile), before);
}

void RepeatTest::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("encrypted");
    // False means no file is written at all.
    QTest::addColumn<bool>("present");

    const RuleLines rule{u"2009"_qs, u"7"_qs, u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    const QStringList good = repeatFile({record(57, u"회의"_qs, rule), record(58, u"둘째"_qs, rule)});
    QStringList wrongMarker = good;
    wrongMarker[0] = u"#schedule data"_qs;
    QStringList badCount = good;
    badCount[2] = u"2a"_qs;
    QStringList negativeCount = good;
    negativeCount[2] = u"-1"_qs;
    QStringList hugeCount = good;
    hugeCount[2] = u"2147483647"_qs;
    // Cutting 60 bytes off the end leaves the last record short of its lines.
    const QByteArray truncated = linesToBytes(good).chopped(60);
    // A key that differs from kKey only in its first character.
    QByteArray wrongKey =
        encipherBytes(linesToBytes(good), "9123456789abcdef0123456789abcdef01234567", CipherRule::Schedules);

    QTest::newRow("wrong marker") << linesToBytes(wrongMarker) << false << true;
    QTest::newRow("count not a number") << linesToBytes(badCount) << false << true;
    QTest::newRow("negative count") << linesToBytes(negativeCount) << false << true;
    // The count is a valid int but far more records than the file holds.
    QTest::newRow("count beyond the lines") << linesToBytes(hugeCount) << false << true;
    QTest::newRow("truncated") << truncated << false << true;
    QTest::newRow("two lines") << QByteArray("#schedule data#\r\n10300\r\n") << false << true;
    QTest::newRow("empty file") << QByteArray() << false << true;
    // Reading with the wrong cipher setting, either way, counts as damage.
    QTest::newRow("plain read as enciphered") << linesToBytes(good) << true << true;
    QTest::newRow("enciphered read as plain")
        << encipherBytes(linesToBytes(good), kKey, CipherRule::Schedules) << false << true;
    QTest::newRow("wrong key") << wrongKey << true << true;
    // A missing repeat file counts as damaged.
    QTest::newRow("missing") << QByteArray() << false << false;
}

void RepeatTest::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, encrypted);
    QFETCH(bool, present);
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    if (present)
        fx.writeBytes(kRepeatFile, bytes);

    ErrorSpy errors;
    SchRepClass store(2010, 7, kUser, {encrypted, kKey}, false);
    QVERIFY(!store.isLoaded());
    // The error text is set, and no partial work list is kept.
    QVERIFY(!store.errorText().isEmpty());
    QVERIFY(store.workList().isEmpty());

    QStringList out = kUntouched;
    QVERIFY(!store.GetMonthDayCounts(out, true));
    QCOMPARE(out, kUntouched);
    // The first failing call reports the damage once.
    QCOMPARE(errors.texts, QStringList{kDamaged});
    QVERIFY(!store.GetScheduleRecord(4, 0, out, true));
    QCOMPARE(out, kUntouched);

    // Nothing the object holds may replace the user's file.
    QVERIFY(!store.AddRepeatWithDetails(60, 0, u"새"_qs, u"일반"_qs, u"일반"_qs, 2, 0, QString(),
                                        QStringList(12, u"1"_qs), "x"));
    QVERIFY(!store.DeleteRepeatSchedule(57));
    QVERIFY(!store.SaveRepeatSchedules());
    // Told once while the damage stands, however many calls and stores meet it.
    SchRepClass another(2010, 8, kUser, {encrypted, kKey}, false);
    QVERIFY(!another.GetMonthDayCounts(out, true));
    // A second store meeting the same damage does not report it again.
    QCOMPARE(errors.texts, QStringList{kDamaged});
    // The damaged file, or its absence, is left as it was.
    QCOMPARE(QFileInfo::exists(fx.path(kRepeatFile)), present);
    if (present)
        QCOMPARE(fx.readBytes(kRepeatFile), bytes);
    QVERIFY(!QFileInfo::exists(fx.path(u"users/kim/schedules/details/60.dwsd"_qs)));

    // Mended, the file is read whole again; damaged anew, it is told anew.
    fx.writeLines(kRepeatFile, repeatFile({}));
    // A file that loads whole again clears the reported state, so later damage is reported anew.
    QVERIFY(SchRepClass(2010, 7, kUser, {false, kKey}, false).isLoaded());
    fx.writeBytes(kRepeatFile, "#schedule data#\r\n10300\r\nx\r\n");
    SchRepClass damagedAgain(2010, 7, kUser, {false, kKey}, false);
    QVERIFY(!damagedAgain.GetMonthDayCounts(out, true));
    QCOMPARE(errors.texts, (QStringList{kDamaged, kDamaged}));
}

void RepeatTest::failedWriteStoresNothing_data()
{
    QTest::addColumn<QString>("blocked"); // a folder put where a file must be written
    QTest::newRow("details cannot be written") << u"users/kim/schedules/details/60.dwsd"_qs;
    QTest::newRow("repeat file cannot be written") << kRepeatFile;
}

void RepeatTest::failedWriteStoresNothing()
{
    QFETCH(QString, blocked);
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const RuleLines rule{u"2009"_qs, u"7"_qs, u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    fx.writeLines(kRepeatFile, repeatFile({record(57, u"회의"_qs, rule)}));
    const QByteArray before = fx.readBytes(kRepeatFile);

    SchRepClass store(2010, 7, kUser, {false, kKey}, false);
    QVERIFY(store.isLoaded());
    // The file is removed so a folder can be made at its path.
    if (blocked == kRepeatFile)
        QVERIFY(QFile::remove(fx.path(kRepeatFile)));
    QVERIFY(QDir().mkpath(fx.path(blocked)));

    // The add must write both the details and the repeat file; either one blocked makes the whole
    // add fail.
    QVERIFY(!store.AddRepeatWithDetails(60, 0, u"새"_qs, u"일반"_qs, u"일반"_qs, 2, 0, QString(),
                                        {u"2009-07-04"_qs, u"0"_qs, u"am"_qs, u"12"_qs, u"0"_qs, u"2009"_qs, u"7"_qs,
                                         u"4"_qs, u"0000000"_qs, u"1000"_qs, u"1"_qs, u"0"_qs},
                                        "x"));
    // The reason names the file that could not be written.
    QVERIFY2(store.errorText().startsWith(QDir::toNativeSeparators(fx.path(blocked)) + u'\n'),
             qPrintable(store.errorText()));
    if (blocked == kRepeatFile)
        QVERIFY(!store.DeleteRepeatSchedule(57));
    else
        QCOMPARE(fx.readBytes(kRepeatFile), before);
    // The object still holds only what the file held.
    QCOMPARE(store.GetRepeatCount(), 1);
    QStringList names;
    QVERIFY(store.GetDayScheduleNames(4, names, true));
    QCOMPARE(names, QStringList{u"회의"_qs});
}

void RepeatTest::stripHeader()
{
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const RuleLines rule{u"2009"_qs, u"7"_qs, u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    fx.writeLines(kRepeatFile, repeatFile({record(57, u"회의"_qs, rule)}));
    // A store for no month, as a backup builds it.
    SchRepClass store(-1, -1, kUser, {false, kKey}, false);
    // The count is read while the header is still there.
    QCOMPARE(store.GetRepeatCount(), 1);
    store.StripRepeatHeader();
    // The backup reads the count before stripping: afterwards line 2 is the first record's done line.
    QCOMPARE(store.workList().mid(1, 20), record(57, u"회의"_qs, rule));
    // After stripping, the count no longer reads as one.
    QCOMPARE(store.GetRepeatCount(), 0);
    ErrorSpy errors;
    QStringList out;
    // A store without its header fails its queries as damaged.
    QVERIFY(!store.GetDayScheduleNames(4, out, true));
    QCOMPARE(errors.texts, QStringList{kDamaged});
    // A headless work list is no repeat file: it is never written.
    const QByteArray before = fx.readBytes(kRepeatFile);
    QVERIFY(!store.SaveRepeatSchedules());
    QCOMPARE(fx.readBytes(kRepeatFile), before);
}

void RepeatTest::otherLineEnds()
{
    test::ProgramFolderFixture fx;
    fx.addUserFolder(kUser);
    const RuleLines rule{u"2009"_qs, u"7"_qs, u"4"_qs, u"0111110"_qs, u"1000"_qs, u"1"_qs, u"0"_qs};
    // LF and lone CR line ends, a last line without an end, and two lines past the counted record.
    QByteArray bytes = linesToBytes(repeatFile({record(57, u"회의"_qs, rule)}) + QStringList{u"x"_qs, u"y"_qs});
    bytes.replace("\r\n", "\n");
    // The id and done lines of the record end with a lone CR.
    bytes.replace("\n57\n0\n", "\n57\r0\r");
    // The last line is left without any line end.
    bytes.chop(1);
    fx.writeBytes(kRepeatFile, bytes);

    SchRepClass store(2010, 7, kUser, {false, kKey}, false);
    QStringList names;
    QVERIFY(store.GetDayScheduleNames(4, names, true));
    QCOMPARE(names, QStringList{u"회의"_qs});
    // Mixed line ends still split into the right lines, so the record is found and deleted.
    QVERIFY(store.DeleteRepeatSchedule(57));
    // The rewrite uses CRLF throughout, lowers the count to 0 and keeps the extra lines.
    QCOMPARE(fx.readBytes(kRepeatFile), QByteArray("#schedule data#\r\n10300\r\n0\r\nx\r\ny\r\n"));
    // A new record goes after the counted ones, before the lines past them.
    QVERIFY(store.AddRepeatWithDetails(58, 0, u"새"_qs, u"일반"_qs, u"일반"_qs, 2, 0, QString(),
                                       QStringList(12, u"1"_qs), "x"));
    const QStringList saved = fx.readLines(kRepeatFile);
    // 3 header lines, one 20-line record and the two extra lines.
    QCOMPARE(saved.size(), 3 + 20 + 2);
    QCOMPARE(saved[2], u"1"_qs);
    // The new record starts right after the header, ahead of the two extra lines.
    QCOMPARE(saved[3], u"58"_qs);
    QCOMPARE(saved.mid(23), (QStringList{u"x"_qs, u"y"_qs}));
}

// No GUI application is needed for these tests.
QTEST_GUILESS_MAIN(RepeatTest)
#include "tst_repeat.moc"
