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

    void TabControl3Change();
    void TabControl3DrawTab(QPainter *painter, int index, const QRect &rect, bool active);
    void ListView4SelectItem();
    dw::views::ListSort ListView4Compare() const;
    void SpeedButton32Click();
    void SpeedButton35Click();
    void SpeedButton36Click();
    void SpeedButton37Click();
    void DateTimePicker4Change();
    void SpeedButton33Click();
    void SpeedButton34Click();
    void SpeedButton29Click();
    void SpeedButton30Click();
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
