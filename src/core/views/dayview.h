#pragma once

// What the day page shows of one day: the details tabs, the hour timeline and the time-flow chart,
// and the schedule that a tab or a timeline entry stands for.

#include "core/views/viewsource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace dw::views {

// The details sub-page: day of the month (Label23), counts (Label24, Label25), anniversaries (Label51)
// and the tabs, the repeating schedules first.
struct DayDetails
{
    QString day;
    QString count;
    QString done;
    QString anniversaries;
    QStringList tabs;
    int repeatingCount = 0; // the first tabs that are repeating schedules
};
DayDetails buildDayDetails(const ViewSource &source, AnniversaryLookup &anniversaries, const QDate &date);

// The 20 lines of the schedule a details tab shows (listed with the views' switch), or the single
// line "err".
QStringList dayTabRecord(const ViewSource &source, const QDate &date, int tabIndex, int repeatingCount);

// Deletes the schedule a details tab shows, by its id, from its own store.
bool deleteDayTabSchedule(const ViewSource &source, const QDate &date, int tabIndex, int repeatingCount);
// Marks the normal schedule a details tab shows done (1) or not done (0), found by its id; a
// repeating schedule's tab changes nothing.
bool setDayTabDone(const ViewSource &source, const QDate &date, int tabIndex, int repeatingCount, int value);

// A schedule record as the details tab and the side panels show it.
struct RecordView
{
    QString id;
    QString doneMark; // "O" when done
    QString name;
    QString group;
    QString detailGroup;
    bool alarm = false;
    QString time; // "(지정안함)", "오전 9:05", "오후 3:30", or "<period>교시"
    QString link;
};
// nullopt for the "err" answer or anything shorter than a record.
std::optional<RecordView> recordView(const QStringList &record);

// The timeline: the day's timed schedules in 24 hour rows. An entry's index is the value the picked
// schedule gives TimelineIndex: p >= 0 for the p-th of all the day's normal schedules (completed ones
// counted), -p - 1 for the p-th repeating schedule of the day (completed ones counted).
struct TimelineEntry
{
    QString name;
    int index = 0;
    bool done = false;
    bool repeating() const { return index < 0; }
};
struct Timeline
{
    std::array<QList<TimelineEntry>, 24> hours;
    QString untimed; // names without a time, " / " between them (Label78)
};
// Repeating schedules first (completed ones always), then the normal ones (completed ones only while
// the views show them).
Timeline buildTimeline(const ViewSource &source, const QDate &date);
// The entry numbered n of an hour row; nullopt when there is none.
std::optional<TimelineEntry> timelinePick(const Timeline &timeline, int hour, int n);

// The record a timeline index names, completed schedules included; "err" when there is none.
QStringList timelineRecord(const ViewSource &source, const QDate &date, int timelineIndex);
// Marks the picked normal schedule done (1) or not done (0); repeating schedules have no such step.
bool setTimelineDone(const ViewSource &source, const QDate &date, int timelineIndex, int value);
// Deletes the picked schedule by its id from its own store.
bool deleteTimelineSchedule(const ViewSource &source, const QDate &date, int timelineIndex);

// The time-flow chart: the day's timed normal schedules as points on a 0-24 hour axis, ordered by X.
struct ChartPoint
{
    double x = 0; // hours after midnight
    double y = 1; // 1 for a normal schedule, 2 for one bound to a class period
    bool period = false;
    QString label; // name(9:05) or name(9:05, 3교시)
};
struct FlowChart
{
    QList<ChartPoint> points;
    QString untimed; // Label27
};
FlowChart buildFlowChart(const ViewSource &source, const QDate &date);

} // namespace dw::views
