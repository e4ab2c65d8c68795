#pragma once

#include "core/views/calendar.h"
#include "mainwindow/mainpage.h"

#include <QDate>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPainter;
class QRect;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct MainWindowState;
class DayViewPage;

namespace dw::ui {
class CalendarGridWidget;
class MainWindowLink;
class PageControl;
} // namespace dw::ui

// The views page (FlatPanel2): the page control with the year, month and week calendars and the day
// page, the selected-date panel and the colour legend that move onto the active calendar page.
class ViewsPage final : public MainPage
{
    Q_OBJECT
public:
    ViewsPage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel);
    ~ViewsPage() override;

    // The main window's refresh: the active page control page, and the date panel on the calendar
    // pages (the day page shows its date itself).
    void refresh() override;
    DayViewPage *dayPage() const { return m_day; }
    bool dayPageActive() const;
    dw::ui::PageControl *pageControl() const { return PageControl1; }

    // Makes the day page the active one without filling anything (the caller refreshes).
    void showDayPageQuietly();

    // The legend's squares and the grids take the view colours.
    void setViewColors(const std::array<QColor, 7> &colors);

    // Page control.
    // Fills the chosen view page (year, month, week or day) and moves the date panels onto it.
    void PageControl1Change();
    // Year page.
    // Fills the year page for the chosen year.
    void ComboBox1Change();
    // Shows the previous year.
    void FlatButton11Click();
    // Shows the next year.
    void FlatButton12Click();
    void YearGridSelectCell(dw::ui::CalendarGridWidget *grid, int row, int column);
    void YearGridDrawCell(dw::ui::CalendarGridWidget *grid, QPainter *painter, int column, int row, const QRect &rect);
    // Month page.
    // Fills the month page for the chosen year and month.
    void ComboBox2Change();
    // Shows the previous month.
    void FlatButton13Click();
    // Shows the next month.
    void FlatButton14Click();
    void MonthGridSelectCell(int row, int column);
    void MonthGridDrawCell(QPainter *painter, int column, int row, const QRect &rect);
    // Week page.
    // Shows the week that begins the chosen year and month.
    void ComboBox4Change();
    // Fills the week page from the week's start date.
    void TabSheet3Show();
    // Shows the previous week.
    void SpeedButton1Click();
    // Shows the next week.
    void SpeedButton2Click();
    void WeekGridSelectCell(int row, int column);
    void WeekGridDrawCell(QPainter *painter, int column, int row, const QRect &rect);
    // Every grid's double click: the day page for the selected date.
    void WeekGridDblClick();
    // Selected-date panel.
    void UpdateDatePanel();
    // Opens the schedule dialog to add a schedule on the selected date.
    void SpeedButton4Click();
    // Brings the selected date into the shown year, month or week.
    void SpeedButton7Click();
    // Shows the selected date on the day page.
    void SpeedButton6Click();
    // Shows the selected date in the schedule list.
    void SpeedButton5Click();

private:
    QWidget *buildYearPage();
    QWidget *buildMonthPage();
    QWidget *buildWeekPage();
    void buildDatePanel();
    void buildLegend();
    void layoutYearPage();
    void movePanelsTo(int page);
    dw::views::CalendarContext context() const;
    dw::views::CalendarAnniversaries anniversaries();
    void reportErrors();
    void selectEverywhere();

    dw::ui::MainWindowLink &m_link;
    MainWindowState &m_state;
    std::unique_ptr<dw::views::AnniversaryLookup> m_lookup;

    dw::ui::PageControl *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    std::array<QVBoxLayout *, 3> m_panelSlots{};

    QComboBox *ComboBox1 = nullptr;
    QToolButton *FlatButton11 = nullptr;
    QToolButton *FlatButton12 = nullptr;
    QFrame *Panel8 = nullptr;
    std::array<QLabel *, 12> YearMonthLabels{};
    std::array<dw::ui::CalendarGridWidget *, 12> YearMonthGrids{};

    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QToolButton *FlatButton13 = nullptr;
    QToolButton *FlatButton14 = nullptr;
    QFrame *Panel12 = nullptr;
    dw::ui::CalendarGridWidget *MonthGrid = nullptr;

    QComboBox *ComboBox4 = nullptr;
    QComboBox *ComboBox5 = nullptr;
    QFrame *Panel17 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    dw::ui::CalendarGridWidget *WeekGrid = nullptr;
    QToolButton *SpeedButton2 = nullptr;

    QFrame *Panel26 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Image13 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label21 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButton5 = nullptr;

    QFrame *Panel9 = nullptr;
    std::array<QFrame *, 7> m_legendSquares{};

    DayViewPage *m_day = nullptr;
};
