#pragma once

#include <QColor>
#include <QDate>
#include <QStringList>

#include <array>
#include <memory>

namespace dw {
class AnnClass;
}

// What the main window and its pages share: the dates and picks the pages stand on and the view
// settings read once at the login. TForm2 inherits it (the state is part of the main window) and
// hands itself to each page as this state, so that a page needs no main window to be built or tested.
struct MainWindowState
{
    // Row 0 of every calendar grid, and the routine page's timetable column.
    static inline const QStringList WeekdayNamesSundayFirst{
        QStringLiteral("일"), QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
        QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토")};
    static inline const QStringList WeekdayNamesMondayFirst{
        QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"), QStringLiteral("목"),
        QStringLiteral("금"), QStringLiteral("토"), QStringLiteral("일")};

    int NextScheduleId = 0;
    std::array<QColor, 7> ViewColors{};
    // The views include completed schedules (the Schview_showendsch setting, read at creation).
    bool ShowDoneInViews = false;
    // The anniversaries of the calendar views, kept for the window's life.
    std::unique_ptr<dw::AnnClass> ViewAnniversaries;
    QDate WeekStartDate;
    QDate WeekEndDate;
    QDate SelectedDate;
    QDate LastSavedDate;
    int TimelineIndex = -1;
    int RoutineTimetableGroup = -1;
};
