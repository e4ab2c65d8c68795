/*
 * Works out what the desktop strip shows without touching widgets. monthSpans splits a run of days
 * into per-month pieces and drives every multi-day walk. tickerSchedule walks the coming days'
 * normal and repeating schedules to find the record at a ticker position, and tickerLines formats
 * that record into two lines. nextTickerStep advances the position and starts over when it runs
 * past the schedules. All store access goes through ViewSource, which gives no store for months
 * outside the table.
 */
#include "core/views/ticker.h"

#include "core/store/dates.h"
#include "core/store/scheduletable.h"

#include <algorithm>

namespace dw::views {

QList<MonthSpan> monthSpans(QDate first, int days)
{
    QList<MonthSpan> months;
    // An invalid start or a negative run gives no months.
    if (!first.isValid() || days < 0)
        return months;
    // Both ends are cut to the table. When the run lies wholly outside it, first ends up after
    // last and the loop adds nothing.
    const QDate last = std::min(first.addDays(days), lastTableDay());
    first = std::max(first, firstTableDay());
    for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) {
        const bool firstMonth = m.year() == first.year() && m.month() == first.month();
        const bool lastMonth = m.year() == last.year() && m.month() == last.month();
        // Example: starting on the 28th of a month with days 7, reaching the 5th of the next
        // month, gives {that month, 28, 40} and {next month, 1, 5}. The 40 is clamped to the
        // month's length by readers such as tickerSchedule.
        months.append({m.year(), m.month(), firstMonth ? first.day() : 1, lastMonth ? last.day() : 40});
    }
    return months;
}

QStringList tickerSchedule(const ViewSource &source, QDate today, int position)
{
    // counted holds the cycle index of the last schedule passed so far; starting at -1 makes the
    // first schedule index 0.
    int counted = -1;
    for (const MonthSpan &span : monthSpans(today, kTickerDays)) {
        std::optional<SchClass> normal = source.normalStore(span.year, span.month);
        std::unique_ptr<SchRepClass> repeat = source.repeatStore(span.year, span.month);
        // A month needs both stores; when either is missing, its days add nothing to the count.
        if (!normal || !repeat)
            continue;
        QStringList normalCounts;
        QStringList repeatCounts;
        normal->GetMonthDayCounts(normalCounts, source.showDone);
        repeat->GetMonthDayCounts(repeatCounts, source.showDone);
        const QList<int> normals = countsOf(normalCounts);
        const QList<int> repeats = countsOf(repeatCounts);
        // Clamps the open end of 40 to the month's real length.
        const int lastDay = std::min(span.lastDay, DaysInMonth(span.year, span.month));
        for (int day = span.firstDay; day <= lastDay; ++day) {
            QStringList record;
            // value() gives 0 for a day that the count list does not reach.
            counted += normals.value(day);
            if (counted >= position) {
                // Positions map to a day's schedules backwards: with 3 normals on the first day,
                // counted becomes 2, so positions 0, 1 and 2 read indices 2, 1 and 0.
                normal->GetScheduleRecord(day, counted - position, record, source.showDone);
            } else {
                // A day's repeating schedules follow its normals in the cycle and use the same
                // backward indexing.
                counted += repeats.value(day);
                if (counted < position)
                    continue;
                repeat->GetScheduleRecord(day, counted - position, record, source.showDone);
                // The repeat store's record carries the rule's own date line. It is replaced with
                // the day the schedule falls on, and the size check guards against a short record.
                if (record.size() > ScheduleRecord::Date)
                    record[ScheduleRecord::Date] = DateText(span.year, span.month, day);
            }
            // The first day that reaches the position ends the walk. A record too short to hold
            // every line gives an empty result, the same as no day reaching the position.
            if (record.size() < ScheduleRecord::kLines)
                return {};
            return record;
        }
    }
    return {};
}

TickerLines tickerLines(const QStringList &record)
{
    auto line = [&record](int i) { return record.value(i); };
    QString time;
    // A time is shown for any kind other than "0", or for a normal schedule whose time switch is
    // on.
    if (line(ScheduleRecord::Kind) != u"0" || line(ScheduleRecord::TimeSet) != u"0") {
        if (line(ScheduleRecord::HalfOfDay) == u"am")
            time = QStringLiteral("오전 ");
        else if (line(ScheduleRecord::HalfOfDay) == u"pm")
            time = QStringLiteral("오후 ");
        // The hour is shown as stored and the minute is zero-padded: hour 9, minute 5 gives
        // "9:05".
        time += QStringLiteral("%1:%2")
                    .arg(line(ScheduleRecord::Hour).toInt())
                    .arg(line(ScheduleRecord::Minute).toInt(), 2, 10, QLatin1Char('0'));
    }
    QString day = RelativeDayText(line(ScheduleRecord::Date));
    if (day == u"-1")
        day.clear();
    return {day + u'(' + line(ScheduleRecord::Date) + QStringLiteral(") ") + time, line(ScheduleRecord::Name)};
}

TickerStep nextTickerStep(const ViewSource &source, QDate today, int index, int count)
{
    int next = index + 1;
    // Wraps so that next stays below count; a count of 0 or less makes next 0.
    if (next >= count)
        next = 0;
    QStringList record = tickerSchedule(source, today, next);
    // The position may lie past the schedules the window now holds; in that case the cycle
    // restarts at 0, once.
    if (record.isEmpty() && next > 0) {
        next = 0;
        record = tickerSchedule(source, today, next);
    }
    if (record.isEmpty())
        return {-1, {QString(), QStringLiteral("앞으로의 일정이 없습니다.")}};
    return {next, tickerLines(record)};
}

QString stripDateText(QDate date)
{
    return QStringLiteral("%1년 %2월 %3일 [%4]")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(WeekdayName(date.year(), date.month(), date.day()));
}

QString stripClockText(QTime time)
{
    // Hours 0 and 12 both become 12: 00:30 gives "AM 12:30", and 13:05 gives "PM 01:05".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1 %2:%3")
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QList<ScheduleListRow> weekListRows(const ViewSource &source, QDate today)
{
    QList<ScheduleListRow> rows;
    for (const MonthSpan &span : monthSpans(today, kWeekListDays)) {
        if (std::optional<SchClass> store = source.normalStore(span.year, span.month))
            AddSchedulesToListView(rows, *store, span.firstDay, span.lastDay, ListFilter{});
    }
    // stable_sort keeps the order in which rows were added for rows whose date texts are equal.
    std::stable_sort(rows.begin(), rows.end(), [](const ScheduleListRow &a, const ScheduleListRow &b) {
        return a.date.compare(b.date, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

int normalScheduleCount(const ViewSource &source, QDate day)
{
    if (!inTable(day))
        return 0;
    std::optional<SchClass> store = source.normalStore(day.year(), day.month());
    if (!store)
        return 0;
    QStringList counts;
    store->GetMonthDayCounts(counts, true);
    // The list is indexed by day of the month; a missing entry counts as 0.
    return countsOf(counts).value(day.day());
}

} // namespace dw::views
