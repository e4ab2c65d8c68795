#pragma once

#include "core/views/dayview.h"

#include <QDate>
#include <QObject>
#include <QPoint>

#include <array>
#include <memory>

class QAction;
class QDateEdit;
namespace dw::ui {
class DateBox;
}
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;
class QWidget;
class RichEditClass;
struct MainWindowState;

namespace dw::mainwindow {
class DayStrip;
class TimeFlowChart;
} // namespace dw::mainwindow

namespace dw::ui {
class ItemsPanel;
class LinkLabel;
class MainWindowLink;
class PageControl;
class TabControl;
} // namespace dw::ui

// The day page (TabSheet4 of the views page): one day, SelectedDate, with its details tabs, its
// hour timeline and the time-flow chart of its timed normal schedules.
class DayViewPage final : public QObject
{
    Q_OBJECT
public:
    DayViewPage(dw::ui::MainWindowLink &link, MainWindowState &state, QWidget *sheet);
    ~DayViewPage() override;

    // The picker shows the date; nothing is refilled (the views' date panel sets it so).
    void setPickerDate(const QDate &date);

    // The selected details tab and how many of the tabs are repeating schedules.
    int tabIndex() const;
    int repeatingTabCount() const { return m_details.repeatingCount; }

    // Makes the picker's date the selected date and shows that day.
    void DateTimePicker1Change();
    // Shows the previous day.
    void FlatButton9Click();
    // Shows the next day.
    void FlatButton10Click();
    // Shows today.
    void FlatButton5Click();
    // Shows the day clicked in the timeline strip.
    void JvTMTimeline1Click(const QDate &date);
    // Shows the selected day: picker, timeline strip, distance from today, and the open sub-page.
    void TabSheet4Show();
    // Opens the schedule dialog to add a schedule on the shown day.
    void SpeedButton27Click();
    // Fills the details sub-page: the day's counts, anniversaries and one tab per schedule.
    void TabSheet5Show();
    // Shows the schedule of the chosen tab, or an empty page when the day has none.
    void TabControl1Change();
    // Asks, then deletes the schedule of the chosen tab.
    void BitBtn2Click();
    // Toggles the done mark of the chosen tab's schedule (not for repeating ones).
    void SpeedButton3Click();
    // Opens the chosen schedule's link.
    void Label32Click();
    // Fills the hour-by-hour timeline sub-page with the day's schedules.
    void TabSheet12Show();
    // Lays out the timeline's 24 hour rows in two columns of 12.
    void TabSheet12Resize();
    // Entry n of the items panel of hour h was clicked; the menu opens at the given place.
    void JvItemsPanel1ItemClick(int hour, int n, const QPoint &globalPosition);
    // Marks the timeline's chosen schedule done.
    void C1Click();
    // Marks the timeline's chosen schedule not done.
    void C2Click();
    // Opens the timeline's chosen schedule for editing.
    void E2Click();
    // Asks, then deletes the timeline's chosen schedule.
    void D1Click();
    // Fills the flow-chart sub-page with the day's schedules.
    void TabSheet6Show();

private:
    QWidget *buildDetailsPage();
    QWidget *buildTimelinePage();
    QWidget *buildChartPage();
    void refillActiveSubPage();
    void showDay(const QDate &date);
    dw::views::ViewSource source() const;

    dw::ui::MainWindowLink &m_link;
    MainWindowState &m_state;
    dw::views::DayDetails m_details;
    dw::views::Timeline m_timeline;

    dw::ui::DateBox *DateTimePicker1 = nullptr;
    QToolButton *FlatButton9 = nullptr;
    QToolButton *FlatButton10 = nullptr;
    QToolButton *FlatButton5 = nullptr;
    QToolButton *SpeedButton27 = nullptr;
    QLabel *Label50 = nullptr;
    dw::mainwindow::DayStrip *JvTMTimeline1 = nullptr;
    dw::ui::PageControl *PageControl2 = nullptr;

    // Details.
    QLabel *Label23 = nullptr;
    QLabel *Label24 = nullptr;
    QLabel *Label25 = nullptr;
    QLabel *Label51 = nullptr;
    dw::ui::TabControl *TabControl1 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr;
    QLabel *Label30 = nullptr;
    QLabel *Image16 = nullptr;
    QLabel *Label31 = nullptr;
    dw::ui::LinkLabel *Label32 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QLabel *Label33 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    // Links inside the details ask before they open, as in the memo pad.
    std::unique_ptr<RichEditClass> m_detailsLinks;

    // Timeline.
    QFrame *Panel18 = nullptr;
    QFrame *Panel56 = nullptr;
    QFrame *Panel58 = nullptr;
    std::array<QFrame *, 24> HourRows{};
    std::array<QLabel *, 24> HourLabels{};
    std::array<dw::ui::ItemsPanel *, 24> HourItemPanels{};
    QLabel *Label77 = nullptr;
    QLabel *Label78 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *C1 = nullptr;
    QAction *C2 = nullptr;
    QAction *E2 = nullptr;
    QAction *D1 = nullptr;

    // Time flow.
    dw::mainwindow::TimeFlowChart *Chart1 = nullptr;
    QLabel *Label26 = nullptr;
    QLabel *Label27 = nullptr;
};
