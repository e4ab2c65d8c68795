/*
 * Tests the day views that a fixture's stores give for one fixed Wednesday. It covers the
 * timeline's hour rows and the picks that lead from a shown row back to a record and act on it,
 * plus the flow chart's points, the day details, the home summary and the date panel texts, record
 * texts and relative-day words. Each case gets a fresh fixture and a fixed clock in init, and
 * cleanup undoes both. Most cases fill the stores with setSchedules and setRepeats, then call a
 * builder on fx->source(showDone), whose flag decides whether completed schedules are listed.
 */
#include "viewfixture.h"

#include "core/store/Schedules_repeat.h"
#include "core/text/clock.h"
#include "core/views/dayview.h"
#include "core/views/summary.h"

#include <QTest>

using namespace dw;
using namespace dw::views;
using namespace Qt::StringLiterals;

namespace {

const QDate kDay(2025, 3, 12); // a Wednesday

// Joins one hour's entry names with '|' in the order the row holds them, so a comparison also
// checks order; an empty row gives the empty string.
QString rowNames(const Timeline &t, int hour)
{
    QStringList names;
    for (const TimelineEntry &e : t.hours[size_t(hour)])
        names.append(e.name);
    return names.join(u'|');
}

// Reads the normal record at a position among kDay's records in the month store, so a test can see
// what a timeline index points at after a change.
QStringList normalRecordOfDay(test::ViewsFixture &fx, int position)
{
    QStringList out;
    fx.source().normalStore(kDay.year(), kDay.month())->GetScheduleRecord(kDay.day(), position, out, true);
    return out;
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data adds the rows that the case of the
// same name reads with QFETCH.
class DayViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ViewsFixture> fx;

    // The day of the timeline cases: a completed normal schedule at 08:00, two at 09:10 and 09:50, one
    // at 10:00, one without time; a repeating one at 09:30 and one without time.
    void timelineDay()
    {
        // Record 4 lies in the same month store but on the next day, so it is left out of every
        // view of kDay; record 1 is done.
        fx->setSchedules(
            {test::normalRecord(1, kDay, u"아침 운동"_s, u"08:00"_s, true),
             test::normalRecord(2, kDay, u"회의"_s, u"09:10"_s), test::normalRecord(3, kDay, u"보고"_s, u"09:50"_s),
             test::normalRecord(4, kDay.addDays(1), u"다른 날"_s, u"10:00"_s),
             test::normalRecord(5, kDay, u"점검"_s, u"10:00"_s), test::normalRecord(6, kDay, u"장보기"_s)});
        fx->setRepeats(
            {test::onceRepeat(7, kDay, u"주간 회의"_s, u"09:30"_s), test::onceRepeat(8, kDay, u"물 마시기"_s)});
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<test::ViewsFixture>();
        // Fixing the clock makes kDay today at 09:00, the base the relative-day words are counted
        // from.
        Clock::setFixed(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is reset before the fixture goes, so no later case sees a fixed time it did
        // not set.
        Clock::reset();
        fx.reset();
    }

    void timelineBuckets_data()
    {
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<QString>("hour8");
        QTest::addColumn<QString>("hour9");
        QTest::addColumn<QString>("hour10");
        QTest::addColumn<QString>("untimed");
        // The repeating 09:30 entry leads hour 9 before the normal 09:10 and 09:50 ones, and the
        // untimed texts put the repeating name first and join names with " / ".
        QTest::newRow("completed shown") << true << u"아침 운동"_s << u"주간 회의|회의|보고"_s << u"점검"_s
                                         << u"물 마시기 / 장보기"_s;
        QTest::newRow("completed hidden")
            << false << u""_s << u"주간 회의|회의|보고"_s << u"점검"_s << u"물 마시기 / 장보기"_s;
    }
    void timelineBuckets()
    {
        QFETCH(bool, showDone);
        QFETCH(QString, hour8);
        QFETCH(QString, hour9);
        QFETCH(QString, hour10);
        QFETCH(QString, untimed);
        timelineDay();
        const Timeline t = buildTimeline(fx->source(showDone), kDay);
        QCOMPARE(rowNames(t, 8), hour8);
        QCOMPARE(rowNames(t, 9), hour9);
        QCOMPARE(rowNames(t, 10), hour10);
        QCOMPARE(t.untimed, untimed);
        int listed = 0;
        for (const auto &row : t.hours)
            listed += int(row.size());
        // Five timed entries with completed ones shown (운동, 주간 회의, 회의, 보고, 점검); hiding the done
        // 08:00 one leaves four, and untimed ones never count here.
        QCOMPARE(listed, showDone ? 5 : 4);
    }

    // A pick names the record that the row shows, whatever is hidden before it; done, undone and
    // delete then act on that record and no other.
    void pickActsOnTheShownRecord_data()
    {
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        // A repeating entry carries index -1; a normal one's index is its place among the day's
        // normal records in store order, hidden completed ones included and other days skipped:
        // ids 1, 2, 3, 5 are 0, 1, 2, 3.
        QTest::newRow("repeating first in its row") << false << 9 << 0 << -1 << u"7"_s;
        QTest::newRow("normal after a hidden completed one") << false << 9 << 1 << 1 << u"2"_s;
        QTest::newRow("second normal of the row") << false << 9 << 2 << 2 << u"3"_s;
        QTest::newRow("counts the record of another day in between") << false << 10 << 0 << 3 << u"5"_s;
        // Shown, the completed record is hour 8's only entry and keeps index 0.
        QTest::newRow("the completed one when shown") << true << 8 << 0 << 0 << u"1"_s;
    }
    void pickActsOnTheShownRecord()
    {
        QFETCH(bool, showDone);
        QFETCH(int, hour);
        QFETCH(int, entry);
        QFETCH(int, index);
        QFETCH(QString, id);
        timelineDay();
        const ViewSource source = fx->source(showDone);
        const auto picked = timelinePick(buildTimeline(source, kDay), hour, entry);
        QVERIFY(picked);
        QCOMPARE(picked->index, index);
        // timelineRecord maps the pick's index back to the record, which must carry the id the row
        // named.
        QCOMPARE(timelineRecord(source, kDay, picked->index).value(ScheduleRecord::Id), id);

        // Only normal records can be set done here: a done one is set to 0, an undone one to 1.
        if (!picked->repeating()) {
            const bool wasDone = picked->done;
            QVERIFY(setTimelineDone(source, kDay, picked->index, wasDone ? 0 : 1));
            const QStringList after = normalRecordOfDay(*fx, picked->index);
            QCOMPARE(after.value(ScheduleRecord::Id), id);
            QCOMPARE(after.value(ScheduleRecord::Done), wasDone ? u"0"_s : u"1"_s);
            // The file holds the change.
            SchClass reload(-1, -1, u"kim"_s, {false, fx->state.ScheduleKey}, false, fx->state.ScheduleLists, 10300);
            // The reload reads the user's file into the fixture's own table, so the next read of
            // the day's record shows what the file gives back.
            QVERIFY(reload.LoadSchedules());
            QCOMPARE(normalRecordOfDay(*fx, picked->index).value(ScheduleRecord::Done), wasDone ? u"0"_s : u"1"_s);
        } else {
            // A repeating record is refused by setTimelineDone, whatever value is asked for.
            QVERIFY(!setTimelineDone(source, kDay, picked->index, 1));
        }

        // Delete accepts both kinds, repeating index -1 included.
        QVERIFY(deleteTimelineSchedule(source, kDay, picked->index));
        // Rebuilt with completed ones shown, so every remaining record of the day is listed and
        // checked.
        const Timeline after = buildTimeline(fx->source(true), kDay);
        for (const auto &row : after.hours) {
            for (const TimelineEntry &e : row)
                QVERIFY2(timelineRecord(source, kDay, e.index).value(ScheduleRecord::Id) != id,
                         "deleted record still listed");
        }
        // Everything else of the day is still there.
        int left = 0;
        for (const auto &row : after.hours)
            left += int(row.size());
        // Each picked record is timed, so five timed entries less the deleted one always leave
        // four.
        QCOMPARE(left, 4);
    }

    void pickOutsideTheRows()
    {
        timelineDay();
        const Timeline t = buildTimeline(fx->source(false), kDay);
        // An entry past the row's three, a negative entry, hour 24 and an empty hour all give no
        // pick.
        QVERIFY(!timelinePick(t, 9, 3));
        QVERIFY(!timelinePick(t, 9, -1));
        QVERIFY(!timelinePick(t, 24, 0));
        QVERIFY(!timelinePick(t, 7, 0));
    }

    void chartPoints()
    {
        // The trailing 3 gives record 1 a class period, which shows in its label and moves its
        // point up.
        fx->setSchedules({test::normalRecord(1, kDay, u"수학"_s, u"10:00"_s, false, 3),
                          test::normalRecord(2, kDay, u"회의"_s, u"09:05"_s), test::normalRecord(3, kDay, u"장보기"_s),
                          test::normalRecord(4, kDay, u"끝난 일"_s, u"07:00"_s, true),
                          test::normalRecord(5, kDay, u"자정"_s, u"00:00"_s),
                          test::normalRecord(6, kDay, u"저녁"_s, u"23:45"_s)});
        fx->setRepeats({test::onceRepeat(7, kDay, u"반복"_s, u"09:00"_s)});

        // With completed ones hidden the done 07:00 record is dropped; the repeating 09:00 record
        // gives no point.
        const FlowChart chart = buildFlowChart(fx->source(false), kDay);
        QStringList got;
        for (const ChartPoint &p : chart.points)
            got.append(u"%1@%2,%3%4"_s.arg(p.label, QString::number(p.x, 'f', 3), QString::number(p.y),
                                           p.period ? u" red"_s : u" blue"_s));
        // Points come in time order, not store order; x is hour plus minutes/60, so 9:05 gives 9 +
        // 5/60 = 9.083 and 23:45 gives 23.750; y is 1, but 2 and red for the class period.
        QCOMPARE(got, (QStringList{u"자정(0:00)@0.000,1 blue"_s, u"회의(9:05)@9.083,1 blue"_s,
                                   u"수학(10:00, 3교시)@10.000,2 red"_s, u"저녁(23:45)@23.750,1 blue"_s}));
        QCOMPARE(chart.untimed, u"장보기"_s);

        const FlowChart withDone = buildFlowChart(fx->source(true), kDay);
        // Shown, the done 07:00 record becomes the second point, after midnight, so time order
        // holds.
        QCOMPARE(withDone.points.size(), 5);
        QCOMPARE(withDone.points[1].label, u"끝난 일(7:00)"_s);
    }

    void dayDetails_data()
    {
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<int>("repeating");
        QTest::newRow("everything shown")
            << true << u"총 3개의 일정(+2개의 반복 일정)"_s << u"완료된 일정 : 1개 (33%)"_s << u"R1|R2|N1|N2|N3"_s << 2;
        QTest::newRow("completed hidden")
            << false << u"총 2개의 일정(+0개의 반복 일정)"_s << u"완료된 일정 : 1개 (33%)"_s << u"N1|N3"_s << 0;
    }
    void dayDetails()
    {
        QFETCH(bool, showDone);
        QFETCH(QString, count);
        QFETCH(QString, done);
        QFETCH(QString, tabs);
        QFETCH(int, repeating);
        fx->setSchedules({test::normalRecord(1, kDay, u"N1"_s, u"09:00"_s),
                          test::normalRecord(2, kDay, u"N2"_s, QString(), true),
                          test::normalRecord(3, kDay, u"N3"_s, u"13:30"_s)});
        fx->setRepeats({test::onceRepeat(4, kDay, u"R1"_s, QString(), true),
                        test::onceRepeat(5, kDay, u"R2"_s, u"07:00"_s, true)});
        AnniversaryLookup lookup(u"kim"_s);
        const ViewSource source = fx->source(showDone);
        const DayDetails d = buildDayDetails(source, lookup, kDay);
        QCOMPARE(d.count, count);
        QCOMPARE(d.done, done);
        QCOMPARE(d.tabs.join(u'|'), tabs);
        QCOMPARE(d.repeatingCount, repeating);
        QCOMPARE(d.day, u"12"_s);

        // Each tab opens the record it names.
        for (int i = 0; i < d.tabs.size(); ++i) {
            // dayTabRecord reads tabs below repeatingCount as repeating records and the rest as
            // normal ones; one past the last tab gives a record recordView rejects.
            const auto view = recordView(dayTabRecord(source, kDay, i, d.repeatingCount));
            QVERIFY(view);
            QCOMPARE(view->name, d.tabs[i]);
        }
        QVERIFY(!recordView(dayTabRecord(source, kDay, int(d.tabs.size()), d.repeatingCount)));
    }

    void emptyDay()
    {
        AnniversaryLookup lookup(u"kim"_s);
        const DayDetails d = buildDayDetails(fx->source(), lookup, kDay);
        // On an empty day the count has no repeating part and 0 of 0 done shows as 0%.
        QCOMPARE(d.count, u"총 0개의 일정"_s);
        QCOMPARE(d.done, u"완료된 일정 : 0개 (0%)"_s);
        QVERIFY(d.tabs.isEmpty());
        const Timeline t = buildTimeline(fx->source(), kDay);
        for (const auto &row : t.hours)
            QVERIFY(row.isEmpty());
        QVERIFY(t.untimed.isEmpty());
        QVERIFY(buildFlowChart(fx->source(), kDay).points.isEmpty());
    }

    void recordTexts_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("doneMark");
        QTest::addColumn<bool>("alarm");
        QStringList afternoon = test::normalRecord(1, kDay, u"a"_s, u"15:30"_s, true);
        // Setting the alarm field to "1" is what makes the view report an alarm.
        afternoon[ScheduleRecord::Alarm] = u"1"_s;
        // 15:30 shows on a 12-hour clock as 오후 3:30, and the done record shows the mark O.
        QTest::newRow("afternoon") << afternoon << u"오후 3:30"_s << u"O"_s << true;
        QTest::newRow("morning with two-digit minutes")
            << test::normalRecord(1, kDay, u"a"_s, u"09:05"_s) << u"오전 9:05"_s << u""_s << false;
        // Midnight is 오전 12:00, not 0:00.
        QTest::newRow("midnight") << test::normalRecord(1, kDay, u"a"_s, u"00:00"_s) << u"오전 12:00"_s << u""_s
                                  << false;
        QTest::newRow("no time") << test::normalRecord(1, kDay, u"a"_s) << u"(지정안함)"_s << u""_s << false;
        // A class period shows in place of the clock time.
        QTest::newRow("class period") << test::normalRecord(1, kDay, u"a"_s, u"10:00"_s, false, 3) << u"3교시"_s
                                      << u""_s << false;
        QTest::newRow("repeating") << test::onceRepeat(1, kDay, u"a"_s, u"21:00"_s) << u"오후 9:00"_s << u""_s << false;
    }
    void recordTexts()
    {
        QFETCH(QStringList, record);
        QFETCH(QString, time);
        QFETCH(QString, doneMark);
        QFETCH(bool, alarm);
        const auto v = recordView(record);
        QVERIFY(v);
        QCOMPARE(v->time, time);
        QCOMPARE(v->doneMark, doneMark);
        QCOMPARE(v->alarm, alarm);
        // A record of one field, such as {"err"}, gives no view.
        QVERIFY(!recordView({u"err"_s}));
    }

    void homeSummary_data()
    {
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("names");
        QTest::newRow("no schedules") << QList<QStringList>{} << u"총 0개의 일정"_s << u"완료된 일정 : 0개 (0%)"_s
                                      << u""_s;
        // Record D lies on the next day and is left out; names join with " / ".
        QTest::newRow("one of three done")
            << QList<QStringList>{test::normalRecord(1, kDay, u"A"_s), test::normalRecord(2, kDay, u"B"_s, {}, true),
                                  test::normalRecord(3, kDay, u"C"_s), test::normalRecord(4, kDay.addDays(1), u"D"_s)}
            << u"총 3개의 일정"_s << u"완료된 일정 : 1개 (33%)"_s << u"A / B / C"_s;
    }
    void homeSummary()
    {
        QFETCH(QList<QStringList>, records);
        QFETCH(QString, count);
        QFETCH(QString, done);
        QFETCH(QString, names);
        fx->setSchedules(records);
        // Repeating schedules are not counted on the Home page.
        fx->setRepeats({test::onceRepeat(9, kDay, u"R"_s)});
        AnniversaryLookup lookup(u"kim"_s);
        // Though the source hides completed ones, B is counted and named, so the summary counts
        // done ones.
        const HomeSummary s = buildHomeSummary(fx->source(false), lookup, kDay);
        QCOMPARE(s.count, count);
        QCOMPARE(s.done, done);
        QCOMPARE(s.names, names);
        QCOMPARE(s.day, u"12"_s);
        // kDay has no anniversary.
        QCOMPARE(s.anniversaries, u""_s);
    }

    void homeAnniversariesOfToday()
    {
        AnniversaryLookup lookup(u"kim"_s);
        // The lookup names both holidays that fall on 2025-05-05, joined with " / ".
        QCOMPARE(buildHomeSummary(fx->source(), lookup, QDate(2025, 5, 5)).anniversaries, u"어린이날 / 부처님오신날"_s);
    }

    void datePanel()
    {
        const QDate day(2025, 5, 5);
        // An own anniversary of the user, listed after the holidays in the panel's names.
        fx->setOwnAnniversaries({u"첫 만남@0@0@5@5@0@0@1@"_s});
        fx->setSchedules({test::normalRecord(1, day, u"N1"_s), test::normalRecord(2, day, u"N2"_s, {}, true)});
        fx->setRepeats({test::onceRepeat(3, day, u"R"_s, {}, true)});
        AnniversaryLookup lookup(u"kim"_s);
        // Completed schedules count here even when the views hide them.
        const DatePanel p = buildDatePanel(fx->source(false), lookup, day);
        QCOMPARE(p.date, u"2025년 5월 5일 [월]"_s);
        QCOMPARE(p.lunar, u"(음. 2025년 4월 8일)"_s);
        // Two normal and one repeating, the done ones included.
        QCOMPARE(p.count, u"2개, 반복 1개"_s);
        // Anniversaries come in brackets, the repeating name in parentheses, then the normal names
        // joined with " / ".
        QCOMPARE(p.names, u"[어린이날, 부처님오신날, 첫 만남] (R) N1 / N2"_s);
    }

    void datePanelWithoutRepeating()
    {
        fx->setSchedules({test::normalRecord(1, kDay, u"N1"_s)});
        AnniversaryLookup lookup(u"kim"_s);
        const DatePanel p = buildDatePanel(fx->source(), lookup, kDay);
        // Without repeating schedules the count has no repeating part and the names no brackets or
        // parentheses.
        QCOMPARE(p.count, u"1개"_s);
        QCOMPARE(p.names, u"N1"_s);
    }

    void lunarDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("lunar");
        QTest::newRow("설날 2025") << QDate(2025, 1, 29) << u"(음. 2025년 1월 1일)"_s;
        QTest::newRow("추석 2025") << QDate(2025, 10, 6) << u"(음. 2025년 8월 15일)"_s;
        // The day before 설날 still belongs to the lunar year before.
        QTest::newRow("before 설날: the old year") << QDate(2025, 1, 28) << u"(음. 2024년 12월 29일)"_s;
    }
    void lunarDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, lunar);
        AnniversaryLookup lookup(u"kim"_s);
        QCOMPARE(buildDatePanel(fx->source(), lookup, date).lunar, lunar);
    }

    void relativeDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("past");
        QTest::newRow("today") << kDay << u"오늘 (+0)"_s << false;
        QTest::newRow("yesterday") << kDay.addDays(-1) << u"어제 (-1)"_s << true;
        QTest::newRow("tomorrow") << kDay.addDays(1) << u"내일 (+1)"_s << false;
        // Five days after Wednesday 12 is Monday 17, so it is named as next week's Monday.
        QTest::newRow("next week") << kDay.addDays(5) << u"다음주 월요일 (+5)"_s << false;
        // Past the range the week words cover, only the signed offset is shown.
        QTest::newRow("beyond the week words") << kDay.addDays(40) << u"(+40)"_s << false;
        QTest::newRow("long ago") << kDay.addDays(-40) << u"(-40)"_s << true;
    }
    void relativeDays()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QFETCH(bool, past);
        const RelativeDay r = relativeDay(date);
        QCOMPARE(r.text, text);
        QCOMPARE(r.past, past);
    }
};

// The tests run without a GUI; the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(DayViewTest)
#include "tst_dayview.moc"
