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

    void TabSheet13Show();
    void ListBox2Click();
    void ComboBox7Change();
    void StringGrid1DblClick(int row, int column);
    void StringGrid1DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    void PageControl4DrawTab(QPainter *painter, int index, const QRect &rect, bool active);
    void BitBtn5Click();
    void ListBox3DblClick();
    void TaskAdmin_EditClick();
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
