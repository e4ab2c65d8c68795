/*
 * Builds the day page's count texts, tabs, hourly timeline and time chart from the normal and
 * repeating stores of the date's month. It also maps a tab or timeline position back to a store
 * record so that record can be shown, deleted or marked done. Both lists put repeating schedules
 * first and tell them from normal ones by position: tabs below repeatingCount are repeating, and
 * timeline indices -1, -2 … are repeating positions 0, 1 …. A record that cannot be read stays the
 * one-line "err" list, which isErr catches before any field is indexed. Every call fetches its
 * stores through ViewSource; nothing is kept between calls.
 */
#include "core/views/dayview.h"

#include "core/text/numbers.h"
#include "core/views/summary.h"

#include <algorithm>
#include <type_traits>

namespace dw::views {

namespace {

const QString kErr = QStringLiteral("err");

QStringList errRecord()
{
    return {kErr};
}

bool isErr(const QStringList &record)
{
    // A record shorter than a full schedule record also counts as an error, so the fixed
    // ScheduleRecord indices used later never run past the list.
    return record.size() < ScheduleRecord::kLines || record.first() == kErr;
}

QString clockText(int minutes)
{
    // Hours have no leading zero and minutes always have two digits: 545 gives "9:05".
    return QString::asprintf("%d:%.2d", minutes / 60, minutes % 60);
}

void appendSeparated(QString &to, const QString &name)
{
    if (!to.isEmpty())
        to += QStringLiteral(" / ");
    to += name;
}

// One schedule of the day as the per-day queries list it, completed ones included.
struct DayItem
{
    QString name;
    QString kind;
    int minutes = -1; // -1: no time of day
    QString period;
    bool done = false;
};

// The day's schedules of a store, read side by side; the times lists hold only kinds "0" and "1" of
// the normal store, so the other lists are walked with their own cursor.
template<typename Store>
QList<DayItem> dayItems(Store &store, int day, bool includeDone)
{
    QStringList names, kinds, times, periods, doneFlags;
    QList<DayItem> items;
    // If any of the three list queries fails, the result is empty. Done flags are read only when
    // completed schedules are included; otherwise every item's done flag stays false.
    if (!store.GetDayScheduleNames(day, names, includeDone) || !store.GetDayKinds(day, kinds, includeDone)
        || !store.GetDayTimes(day, times, periods, includeDone))
        return items;
    if (includeDone)
        store.GetDayDoneFlags(day, doneFlags);
    const bool repeating = std::is_same_v<Store, SchRepClass>;
    qsizetype t = 0;
    items.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        DayItem item;
        item.name = names[i];
        item.kind = kinds.value(i);
        // Every repeating schedule has a time entry. A normal one takes the next times and periods
        // entry only for kind 0 or 1, so kinds 0, 2, 1 read times[0] and times[1]. Time text that
        // is not a number becomes -1 and is listed as untimed.
        if (repeating || item.kind == u"0" || item.kind == u"1") {
            item.minutes = parseStrictInt(times.value(t)).value_or(-1);
            item.period = periods.value(t);
            ++t;
        }
        item.done = doneFlags.value(i) == u"1";
        items.append(item);
    }
    return items;
}

} // namespace

DayDetails buildDayDetails(const ViewSource &source, AnniversaryLookup &anniversaries, const QDate &date)
{
    DayDetails details;
    const int d = date.day();
    QStringList normalNames, normalDone, repeatNames, repeatDone;
    // When a store is missing, its lists stay empty, so the counts come out as zero.
    if (auto store = source.normalStore(date.year(), date.month())) {
        store->GetDayScheduleNames(d, normalNames, source.showDone);
        store->GetDayDoneFlags(d, normalDone);
    }
    if (auto store = source.repeatStore(date.year(), date.month())) {
        store->GetDayScheduleNames(d, repeatNames, source.showDone);
        store->GetDayDoneFlags(d, repeatDone);
    }
    details.count = QStringLiteral("총 %1개의 일정").arg(normalNames.size());
    // The day has repeating schedules: say how many are listed, also when all of them are hidden.
    if (!repeatDone.isEmpty())
        details.count += QStringLiteral("(+%1개의 반복 일정)").arg(repeatNames.size());
    // The done ratio comes from the normal schedules' flags only.
    details.done = doneRatioText(normalDone);
    details.day = QString::number(d);
    // Repeating tabs come first. repeatingCount is what the tab functions later use to split a tab
    // index between the two stores.
    details.tabs = repeatNames + normalNames;
    details.repeatingCount = int(repeatNames.size());
    details.anniversaries =
        anniversaryNames(anniversaries.findWithNewStore(AnnClass::All, date)).join(QStringLiteral(" / "));
    return details;
}

QStringList dayTabRecord(const ViewSource &source, const QDate &date, int tabIndex, int repeatingCount)
{
    // Starts as the error record, so a missing store or a failed lookup returns "err".
    QStringList record = errRecord();
    if (tabIndex < 0)
        return record;
    // With 2 repeating tabs, tab 1 is repeating position 1 and tab 3 is normal position 1.
    if (tabIndex < repeatingCount) {
        if (auto store = source.repeatStore(date.year(), date.month()))
            store->GetScheduleRecord(date.day(), tabIndex, record, source.showDone);
    } else if (auto store = source.normalStore(date.year(), date.month())) {
        store->GetScheduleRecord(date.day(), tabIndex - repeatingCount, record, source.showDone);
    }
    return record;
}

std::optional<RecordView> recordView(const QStringList &record)
{
    if (isErr(record))
        return std::nullopt;
    using R = ScheduleRecord;
    RecordView v;
    v.id = record[R::Id];
    v.doneMark = record[R::Done] == u"1" ? QStringLiteral("O") : QString();
    v.name = record[R::Name];
    v.group = record[R::Group];
    v.detailGroup = record[R::DetailGroup];
    v.alarm = record[R::Alarm] == u"1";
    v.link = record[R::Link];
    const QString &kind = record[R::Kind];
    // Kind 1 shows a period and kinds 0 and 2 show a clock time; any other kind leaves the time
    // empty.
    if (kind == u"1") {
        v.time = record[R::TimeSet] + QStringLiteral("교시");
    } else if (kind == u"0" || kind == u"2") {
        if (record[R::TimeSet] == u"0") {
            v.time = QStringLiteral("(지정안함)");
        } else {
            const QString &half = record[R::HalfOfDay];
            v.time = half == u"am" ? QStringLiteral("오전 ") : half == u"pm" ? QStringLiteral("오후 ") : QString();
            const auto hour = parseStrictInt(record[R::Hour]);
            const auto minute = parseStrictInt(record[R::Minute]);
            // Numeric hour and minute are shown as h:mm; otherwise the raw texts are joined with a
            // colon.
            if (hour && minute)
                v.time += QString::asprintf("%d:%.2d", *hour, *minute);
            else
                v.time += record[R::Hour] + u':' + record[R::Minute];
        }
    }
    return v;
}

Timeline buildTimeline(const ViewSource &source, const QDate &date)
{
    Timeline timeline;
    const int d = date.day();
    auto place = [&timeline](const DayItem &item, int index) {
        if (item.minutes < 0) {
            appendSeparated(timeline.untimed, item.name);
            return;
        }
        const int h = item.minutes / 60;
        // Minutes of 1440 or more fall outside the 24 hour rows and are not placed.
        if (h >= 0 && h <= 23)
            timeline.hours[size_t(h)].append({item.name, index, item.done});
    };
    if (auto store = source.repeatStore(date.year(), date.month())) {
        const QList<DayItem> items = dayItems(*store, d, true);
        for (qsizetype p = 0; p < items.size(); ++p)
            place(items[p], int(-p - 1));
    }
    if (auto store = source.normalStore(date.year(), date.month())) {
        // Positions count every normal schedule of the day, also the hidden completed ones: the
        // store's setters and lookups number them so.
        const QList<DayItem> items = dayItems(*store, d, true);
        for (qsizetype p = 0; p < items.size(); ++p) {
            if (items[p].done && !source.showDone)
                continue;
            // Only clock-time and period schedules (kinds 0 and 1) go into the timeline.
            if (items[p].kind != u"0" && items[p].kind != u"1")
                continue;
            place(items[p], int(p));
        }
    }
    return timeline;
}

std::optional<TimelineEntry> timelinePick(const Timeline &timeline, int hour, int n)
{
    if (hour < 0 || hour > 23 || n < 0 || n >= timeline.hours[size_t(hour)].size())
        return std::nullopt;
    return timeline.hours[size_t(hour)][n];
}

QStringList timelineRecord(const ViewSource &source, const QDate &date, int timelineIndex)
{
    QStringList record = errRecord();
    if (timelineIndex < 0) {
        // Reads with completed schedules included, so the positions match the ones buildTimeline
        // counted.
        if (auto store = source.repeatStore(date.year(), date.month()))
            store->GetScheduleRecord(date.day(), -timelineIndex - 1, record, true);
    } else if (auto store = source.normalStore(date.year(), date.month())) {
        store->GetScheduleRecord(date.day(), timelineIndex, record, true);
    }
    return record;
}

bool setTimelineDone(const ViewSource &source, const QDate &date, int timelineIndex, int value)
{
    // Repeating entries cannot be marked done from the timeline.
    if (timelineIndex < 0)
        return false;
    auto store = source.normalStore(date.year(), date.month());
    return store && store->SetScheduleDone(date.day(), timelineIndex, value);
}

namespace {

// Deletes the schedule of a record read from the date's month, by its id, from its own store.
bool deleteRecordOfDay(const ViewSource &source, const QDate &date, const QStringList &record, bool repeating)
{
    if (isErr(record))
        return false;
    const auto id = parseStrictInt(record[ScheduleRecord::Id]);
    if (!id)
        return false;
    if (repeating) {
        auto store = source.repeatStore(date.year(), date.month());
        return store && store->DeleteRepeatSchedule(*id);
    }
    auto store = source.normalStore(date.year(), date.month());
    return store && store->DeleteSchedule(*id);
}

} // namespace

bool deleteTimelineSchedule(const ViewSource &source, const QDate &date, int timelineIndex)
{
    return deleteRecordOfDay(source, date, timelineRecord(source, date, timelineIndex), timelineIndex < 0);
}

bool deleteDayTabSchedule(const ViewSource &source, const QDate &date, int tabIndex, int repeatingCount)
{
    return deleteRecordOfDay(source, date, dayTabRecord(source, date, tabIndex, repeatingCount),
                             tabIndex < repeatingCount);
}

bool setDayTabDone(const ViewSource &source, const QDate &date, int tabIndex, int repeatingCount, int value)
{
    // Repeating tabs cannot be marked done. A normal tab's position is counted among the listed
    // schedules only, so the schedule is found through its record's id and passed to the setter
    // with day -1, unlike the day-and-position call in setTimelineDone.
    if (tabIndex < repeatingCount)
        return false;
    const QStringList record = dayTabRecord(source, date, tabIndex, repeatingCount);
    if (isErr(record))
        return false;
    const auto id = parseStrictInt(record[ScheduleRecord::Id]);
    auto store = source.normalStore(date.year(), date.month());
    return id && store && store->SetScheduleDone(-1, *id, value);
}

FlowChart buildFlowChart(const ViewSource &source, const QDate &date)
{
    FlowChart chart;
    auto store = source.normalStore(date.year(), date.month());
    if (!store)
        return chart;
    for (const DayItem &item : dayItems(*store, date.day(), source.showDone)) {
        if (item.kind != u"0" && item.kind != u"1")
            continue;
        if (item.minutes < 0) {
            appendSeparated(chart.untimed, item.name);
            continue;
        }
        ChartPoint p;
        // x is in hours with a fraction (570 minutes gives 9.5). y puts clock-time schedules on
        // row 1 and period schedules on row 2.
        p.x = item.minutes / 60.0;
        const QString s = clockText(item.minutes);
        if (item.kind == u"0") {
            p.y = 1;
            p.label = item.name + u'(' + s + u')';
        } else {
            p.y = 2;
            p.period = true;
            p.label = item.name + u'(' + s + QStringLiteral(", ") + item.period + QStringLiteral("교시)");
        }
        chart.points.append(p);
    }
    // A stable sort keeps the store's order among schedules that share a time.
    std::stable_sort(chart.points.begin(), chart.points.end(),
                     [](const ChartPoint &a, const ChartPoint &b) { return a.x < b.x; });
    return chart;
}

} // namespace dw::views
