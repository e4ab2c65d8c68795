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
    QDate pickerDate() const;

    // The selected details tab and how many of the tabs are repeating schedules.
    int tabIndex() const;
    int repeatingTabCount() const { return m_details.repeatingCount; }
    const dw::views::Timeline &timeline() const { return m_timeline; }
    QMenu *timelineMenu() const { return PopupMenu2; }

    void DateTimePicker1Change();
    void FlatButton9Click();
    void FlatButton10Click();
    void FlatButton5Click();
    void JvTMTimeline1Click(const QDate &date);
    void TabSheet4Show();
    void SpeedButton27Click();
    void TabSheet5Show();
    void TabControl1Change();
    void BitBtn2Click();
    void SpeedButton3Click();
    void Label32Click();
    void TabSheet12Show();
    void TabSheet12Resize();
    // Entry n of the items panel of hour h was clicked; the menu opens at the given place.
    void JvItemsPanel1ItemClick(int hour, int n, const QPoint &globalPosition);
    void C1Click();
    void C2Click();
    void E2Click();
    void D1Click();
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
