#pragma once

#include "core/views/schedulelist.h"
#include "mainwindow/mainpage.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
namespace dw::ui {
class DateBox;
}
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
struct MainWindowState;

namespace dw::ui {
class LinkLabel;
class MainWindowLink;
class ScheduleReportList;
} // namespace dw::ui

// The schedule list page (FlatPanel3, "일정편집"): a date range, done / not-done switches, a group
// filter and a search text select the normal schedules of the report list; the side panel shows the
// selected one with edit, delete, done and its link. Also carries the exchange file's hidden export
// and import.
class ListPage final : public MainPage
{
    Q_OBJECT
public:
    ListPage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel);

    // The list page's part of the main window's refresh: the group filter, then the list.
    void refresh() override;
    // Both pickers to the date (the Home page's "해당 날짜 일정편집").
    void setRange(const QDate &from, const QDate &to);
    dw::ui::ScheduleReportList *list() const { return ListView1; }

    // Refills the list from the period, group, done and search filters, keeping the selected row.
    void DateTimePicker2Change();
    // The period's end changed: refills the list.
    void DateTimePicker3Change();
    // The done filter changed: refills the list.
    void CheckBox1Click();
    // The not-done filter changed: refills the list.
    void CheckBox2Click();
    // The group filter changed: refills the list.
    void ComboBox6Change();
    // Runs the search: refills the list.
    void SpeedButton8Click();
    // Enter runs the search; other keys go on to the box.
    bool FlatEdit1KeyDown(int key);
    // Shows the selected schedule in the side panel, or clears the panel.
    void ListView1SelectItem();
    // Sorts the list by the clicked column (again: the other way).
    void ListView1ColumnClick(int column);
    // The list's sort order, shared with the other schedule lists.
    dw::views::ListSort ListView1Compare() const;
    // Toggles the done mark of the selected schedule.
    void SpeedButton9Click();
    // Asks, then deletes the selected schedule.
    void BitBtn4Click();
    // Opens the selected schedule for editing.
    void BitBtn3Click();
    // Opens the selected schedule's link.
    void Label39Click();
    // Writes the listed schedules to an exchange file.
    void FlatButton72Click();
    // Reads schedules from an exchange file into the store.
    void FlatButton70Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    dw::views::ListFilter filter() const;
    void stepPicker(dw::ui::DateBox *picker, int days, bool fromToday);
    // What the two boxes show becomes their dates, quietly: the caller fills the list.
    void takeShownDates();
    // A date typed into one of the range's boxes (or set there): the fill waits while the user goes
    // on from one box to the other.
    void rangeBoxChanged(QDateEdit *box);
    void rangeBoxFinished();

    // The rows of the last fill without a search text, and what they were listed for: a search
    // cleared shows them again without looking through the schedules.
    struct Unfiltered
    {
        const dw::ScheduleTable *table = nullptr;
        quint64 revision = 0;
        dw::views::ListFilter filter;
        dw::views::ListSort sort;
        std::vector<dw::ScheduleRowRef> rows;
        bool kept = false;
    };
    Unfiltered m_unfiltered;
    bool m_rangePending = false;

    dw::ui::MainWindowLink &m_link;
    MainWindowState &m_state;
    dw::ui::DateBox *DateTimePicker2 = nullptr;
    dw::ui::DateBox *DateTimePicker3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QComboBox *ComboBox6 = nullptr;
    QLineEdit *FlatEdit1 = nullptr;
    QToolButton *SpeedButton8 = nullptr;
    QLabel *Label41 = nullptr;
    QToolButton *FlatButton70 = nullptr;
    QToolButton *FlatButton72 = nullptr;
    QToolButton *FlatButton73 = nullptr;
    dw::ui::ScheduleReportList *ListView1 = nullptr;
    QFrame *Panel32 = nullptr;
    QToolButton *SpeedButton9 = nullptr;
    QLabel *Image23 = nullptr;
    QLabel *Label35 = nullptr;
    QLabel *Label36 = nullptr;
    QLabel *Label37 = nullptr;
    QLabel *Label38 = nullptr;
    dw::ui::LinkLabel *Label39 = nullptr;
    QTextEdit *RichEdit2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};
