#pragma once

#include "core/views/routine.h"
#include "mainwindow/mainpage.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QModelIndex;
class QPainter;
class QPushButton;
class QRect;
class QStyleOptionViewItem;
class QTableWidget;
struct MainWindowState;

namespace dw::ui {
class DrawnCells;
class MainWindowLink;
class PageControl;
class ScheduleReportList;
} // namespace dw::ui

// The routine page (FlatPanel7, "일과진행"), its one tab "오늘의 일과": the coming week's schedules
// and counts, adding by group and detail group, and a group's timetable from which a double click on
// a subject opens a new schedule for it.
class RoutinePage final : public MainPage
{
    Q_OBJECT
public:
    RoutinePage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel);

    // The main window's refresh, while the tab "오늘의 일과" is the active one.
    void refresh() override;
    dw::ui::ScheduleReportList *list() const { return ListView5; }
    QTableWidget *grid() const { return StringGrid1; }

    // Fills the routine page: the week's repeating schedules, the groups and the timetable groups.
    void TabSheet13Show();
    // Lists the chosen group's detail groups.
    void ListBox2Click();
    // Shows the timetable of the chosen group.
    void ComboBox7Change();
    // Opens the schedule dialog for the subject of the double-clicked timetable cell.
    void StringGrid1DblClick(int row, int column);
    // Draws one timetable cell.
    void StringGrid1DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    // Draws one of the page's tabs.
    void PageControl4DrawTab(QPainter *painter, int index, const QRect &rect, bool active);
    // Opens the schedule dialog with the chosen group and detail group filled in.
    void BitBtn5Click();
    // Adds a schedule in the double-clicked detail group.
    void ListBox3DblClick();
    void TaskAdmin_EditClick();
    // Shows the cleanup page.
    void BitBtn6Click();

private:
    void paintGrid();

    dw::ui::MainWindowLink &m_link;
    MainWindowState &m_state;
    dw::ui::PageControl *PageControl4 = nullptr;
    QLabel *Label81 = nullptr;
    QLabel *Label83 = nullptr;
    QLabel *Label85 = nullptr;
    dw::ui::ScheduleReportList *ListView5 = nullptr;
    QPushButton *TaskAdmin_Edit = nullptr;
    QListWidget *ListBox2 = nullptr;
    QListWidget *ListBox3 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QComboBox *ComboBox7 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    dw::ui::DrawnCells *m_gridCells = nullptr;
    QPushButton *BitBtn6 = nullptr;
};
