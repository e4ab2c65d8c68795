#pragma once

#include "core/views/schedulelist.h"
#include "mainwindow/mainpage.h"

class QDateEdit;
namespace dw::ui {
class DateBox;
}
class QFrame;
class QLabel;
class QPainter;
class QRect;
class QToolButton;
class SchedulePanel;
struct MainWindowState;

namespace dw::ui {
class ScheduleReportList;
class TabStrip;
} // namespace dw::ui

// The clean-up page (FlatPanel6, "일정정리"): the not-done normal schedules before today, of today
// and after today, one tab at a time, each to be marked done, moved, deleted or passed over.
class CleanupPage final : public MainPage
{
    Q_OBJECT
public:
    CleanupPage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel);

    // The main window's refresh: back to the first tab.
    void refresh() override;
    dw::ui::ScheduleReportList *list() const { return ListView4; }
    int tabIndex() const;

    // Lists the undone schedules of the chosen period and selects the first.
    void TabControl3Change();
    // Draws one of the period tabs.
    void TabControl3DrawTab(QPainter *painter, int index, const QRect &rect, bool active);
    // Shows the selected schedule's details and enables its actions.
    void ListView4SelectItem();
    // The list's sort order, shared with the other schedule lists.
    dw::views::ListSort ListView4Compare() const;
    // Marks the selected schedule done and goes on with the list.
    void SpeedButton32Click();
    // Moves the selected schedule to the picker's date and goes on with the list.
    void SpeedButton35Click();
    // Skips to the next schedule, or offers the next period at the end of the list.
    void SpeedButton36Click();
    // Asks, then deletes the selected schedule and goes on with the list.
    void SpeedButton37Click();
    // Shows how far the picker's date is from today (past in red).
    void DateTimePicker4Change();
    // Moves the picker one day back.
    void SpeedButton33Click();
    // Moves the picker one day on.
    void SpeedButton34Click();
    // Goes to the previous period tab.
    void SpeedButton29Click();
    // Goes to the next period tab, or says the cleanup is finished after the last.
    void SpeedButton30Click();
    // Opens the selected schedule's link.
    void Label15Click();

private:
    // Refill and keep the place; at the end of the tab, offer the next one.
    void continueAfterAction();
    void offerNextTab();

    // What the list was last filled for: shown again with the same, it keeps its rows.
    struct Filled
    {
        const dw::ScheduleTable *table = nullptr;
        quint64 revision = 0;
        int tab = -1;
        QDate today;
        dw::views::ListSort sort;
        friend bool operator==(const Filled &, const Filled &) = default;
    };
    Filled m_filled;

    MainWindowState &m_state;
    dw::ui::TabStrip *TabControl3 = nullptr;
    dw::ui::ScheduleReportList *ListView4 = nullptr;
    SchedulePanel *Panel25 = nullptr;
    QFrame *Panel28 = nullptr;
    QToolButton *SpeedButton32 = nullptr;
    dw::ui::DateBox *DateTimePicker4 = nullptr;
    QToolButton *SpeedButton33 = nullptr;
    QToolButton *SpeedButton34 = nullptr;
    QLabel *Label48 = nullptr;
    QToolButton *SpeedButton35 = nullptr;
    QToolButton *SpeedButton36 = nullptr;
    QToolButton *SpeedButton37 = nullptr;
    QToolButton *SpeedButton29 = nullptr;
    QToolButton *SpeedButton30 = nullptr;
};
