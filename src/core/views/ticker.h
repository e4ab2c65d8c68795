#pragma once

// What the desktop strip shows, decided without widgets: the coming schedules its ticker cycles
// through, the days of its week list, and its date and clock texts.

#include "core/views/schedulelist.h"
#include "core/views/viewsource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace dw::views {

// One month's share of a run of days; lastDay may lie past the month's end (the whole month).
struct MonthSpan
{
    int year = 0;
    int month = 0;
    int firstDay = 0;
    int lastDay = 0;
    friend bool operator==(const MonthSpan &, const MonthSpan &) = default;
};

// The months of first .. first + days, both included, cut to the days the schedule table holds;
// a month that is not the last runs to day 40. Crosses month and year ends.
QList<MonthSpan> monthSpans(QDate first, int days);

constexpr int kTickerDays = 14;
constexpr int kWeekListDays = 7;

// The schedule the ticker shows at a position of its cycle: today to today + 14 days, day by day,
// each day's normal schedules before its repeating ones, each group from its last schedule to its
// first. The 20 record lines (a repeating schedule's date line is the day it falls on); empty when
// the window holds fewer schedules.
QStringList tickerSchedule(const ViewSource &source, QDate today, int position);

// The two ticker lines of a record: relative day, date and time; and the name.
struct TickerLines
{
    QString first;
    QString second;
    friend bool operator==(const TickerLines &, const TickerLines &) = default;
};
TickerLines tickerLines(const QStringList &record);

// One ticker step: the next position of the cycle (wrapping at count) and what it shows. A position
// past the coming schedules starts again from the first; with none at all the lines say so and the
// cycle starts afresh next time.
struct TickerStep
{
    int index = -1;
    TickerLines lines;
};
TickerStep nextTickerStep(const ViewSource &source, QDate today, int index, int count);

// "2010년 04월 23일 [금]".
QString stripDateText(QDate date);
// "PM 03:20": AM or PM, the hour on the 12-hour clock (12 at midnight and noon), minutes.
QString stripClockText(QTime time);

// The week list: the normal schedules of today .. today + 7, done ones too, ordered by date.
QList<ScheduleListRow> weekListRows(const ViewSource &source, QDate today);
// Normal schedules of one day, done ones included; 0 outside the table.
int normalScheduleCount(const ViewSource &source, QDate day);

} // namespace dw::views
