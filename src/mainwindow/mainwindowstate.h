#pragma once

#include <QColor>
#include <QDate>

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
