#pragma once

// The Home page's summary of today and the selected-date panel of the calendar pages.

#include "core/views/viewsource.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace dw::views {

// "완료된 일정 : d개 (p%)" over a day's done flags; 0% when the day has none.
QString doneRatioText(const QStringList &doneFlags);

// A date's distance from today (dw::Clock) as the calendar and day pages word it: the relative-day
// text and a blank (nothing when there is no word), then "(n)" for past dates or "(+n)" otherwise.
struct RelativeDay
{
    QString text;
    bool past = false; // drawn red; blue otherwise
};
RelativeDay relativeDay(const QDate &date);

// The Home page's texts for today: anniversaries (Label46), day of the month (Label42), count
// (Label43), done ratio (Label44) and names (Label45). Repeating schedules are not counted here.
struct HomeSummary
{
    QString anniversaries;
    QString day;
    QString count;
    QString done;
    QString names;
};
HomeSummary buildHomeSummary(const ViewSource &source, AnniversaryLookup &anniversaries, const QDate &today);

// The selected-date panel: the date and weekday (Label16), lunar date (Label17), counts (Label18),
// anniversaries and names (Label21) and the relative day (Label22). Completed schedules always count
// here, whatever the views' switch says.
struct DatePanel
{
    QString date;
    QString lunar;
    QString count;
    QString names;
    RelativeDay relative;
};
DatePanel buildDatePanel(const ViewSource &source, AnniversaryLookup &anniversaries, const QDate &date);

} // namespace dw::views
