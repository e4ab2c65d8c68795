#pragma once

#include "core/views/classperiods.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class RichEditClass;

namespace dw {
struct ScheduleRecord;
}
namespace dw::editor {
class DrawnTabWidget;
class TimetableGrid;
} // namespace dw::editor
namespace dw::ui {
class DateBox;
}

// The schedule dialog: adds a schedule or edits one, as a normal schedule (with or without a time),
// one bound to a class period of the group's timetable, or a repeating one. Every add entry and the
// edit entry create a fresh dialog, preset it and show it; it saves by itself and deletes itself
// 1000 ms after it closes. Several may be open at once.
//
// Opening one (the creator took the id from NextScheduleId and saved the next one already):
//     auto *dialog = new TForm4;
//     dialog->ScheduleId = id;                       // add: EditMode stays 0
//     dialog->setStartDate(date);
//     dialog->presetGroup(name);                     // optional; false when there is no such group
//     dialog->presetDetailGroup(detailName);         // optional
//     dialog->open();
//     dialog->showOptimisedTab();                    // optional, for a timetable cell
// Editing: dialog->presetRecord(record, year, month) in place of the add presets, then open().
class TForm4 final : public QWidget
{
    Q_OBJECT
public:
    TForm4();
    ~TForm4() override;

    // Set by the creators.
    int ScheduleId = 0;
    int EditMode = 0;
    int OriginalYear = 0;
    int OriginalMonth = 0;
    int InitialTab = 0;

    // Both date pickers; a date outside 1980-2029 is refused with a message and false.
    bool setStartDate(const QDate &date);
    // Selects the group by name and runs its change; false (nothing changed) when there is none.
    bool presetGroup(const QString &name);
    void presetDetailGroup(const QString &name);
    // The edit preset: every control from the 20 lines of the record read from the month store of
    // year and month (for a repeating record, the month it was shown in). When the record's group no
    // longer exists, says so and keeps the first group. Runs no class search: the dialog shows the
    // record as stored.
    void presetRecord(const dw::ScheduleRecord &record, int year, int month);
    // Shows the dialog and puts the focus on the name.
    void open();
    // The edit dialog of the schedule that is open now, or nullptr. One schedule is edited in one
    // dialog at a time: two saves of one record would leave two records with its id.
    static TForm4 *openEditOf(int scheduleId);
    // Shows an open dialog over the other windows again.
    void bringForward();
    // Brings the timetable tab forward, which searches the chosen subject's next class.
    void showOptimisedTab();

    // Something typed or chosen since the dialog was shown that "확인" has not stored yet.
    bool hasUnsavedInput() const;
    // "확인" at the program's end: each refusal or failure also says that the program did not end.
    bool saveForProgramEnd();
    // The name as the dialog shows it, for the question at the program's end.
    QString shownName() const;

    // Record lines 8 to 19 from the controls of the active tab.
    QStringList ScheduleTimeParams() const;
    QString PeriodStartTime(int period) const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // Lists the chosen group's detail groups and shows the timetable tab only for a timetable group.
    void ComboBox1Change();
    // A new detail group (subject): shows its timetable and looks for its next class.
    void ComboBox2Change();
    // Puts the schedule's name into the window title.
    void Edit1Change();
    // Shows how far the schedule's date is from today (past in red).
    void DateTimePicker1Change();
    // Moves the schedule's date one day back.
    void FlatButton2Click();
    // Moves the schedule's date one day on.
    void FlatButton3Click();
    // The buttons "-2" .. "+7": today + days.
    void TodayButtonClick(int days);
    // Turns the time of a one-off schedule on or off.
    void CheckBox2Click();
    // Turns the time of a repeating schedule on or off.
    void CheckBox5Click();
    // Shows the one-off schedule's hour.
    void TrackBar1Change();
    // Shows the one-off schedule's minute.
    void TrackBar2Change();
    // Shows the repeating schedule's hour.
    void TrackBar3Change();
    // Shows the repeating schedule's minute.
    void TrackBar4Change();
    // Every year: the year box is not used.
    void CheckBox6Click();
    // Every month: the month box is not used.
    void CheckBox7Click();
    // The last day of the month: the day box is not used.
    void CheckBox8Click();
    // Every week: the week-of-month box is not used.
    void CheckBox16Click();
    // Repeats on a day of the month: enables the day boxes, disables the weekday ones.
    void RadioButton1Click();
    // Repeats on weekdays: enables the week and weekday boxes, disables the day ones.
    void RadioButton2Click();
    // Picks a file as the schedule's link.
    void FlatButton27Click();
    // Opens the help page on editing a schedule.
    void SpeedButton7Click();
    // "확인": true when the schedule was stored and the dialog closes.
    bool FlatButton11Click();
    // "취소": refreshes the main window's page and closes the dialog.
    void FlatButton12Click();
    void FormClose();
    // Frees the dialog a moment after it closed.
    void Timer1Timer();

    // Draws one of the dialog's tabs.
    void PageControl1DrawTab(QPainter *painter, int index, const QRect &rect, bool active);

    // The timetable tab.
    // On showing: brings its controls in line with the "직접 설정" box.
    void TabSheet2Show();
    // Draws one timetable cell.
    void StringGrid1DrawCell(QPainter *painter, int column, int row, const QRect &rect);
    // Own date and period, or the class found in the timetable: enables the matching controls.
    void CheckBox4Click();
    // The timetable tab's date becomes the schedule's date.
    void DateTimePicker2Change();
    // Shows the chosen period's start time and sets the schedule's time to it.
    void RxSpinEdit2Change();
    // Finds the n-th next (or previous) class of the subject and takes its date and period.
    void UpDown1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QWidget *buildNormalPage();
    QWidget *buildOptimisedPage();
    QWidget *buildRepeatPage();
    void connectControls();
    void setDateOf(dw::ui::DateBox *picker, const QDate &date);
    bool moveDateTo(const QDate &date);
    void setTimeControls(int minutes);
    void groupTimetableWork(int group);
    void refreshTimetableView();
    bool optimisedTabActive() const;
    // The name as stored: without leading and trailing blanks.
    QString scheduleName() const;
    bool save(const QString &note);
    bool storeSchedule(const QStringList &timeParams, const QString &note);
    // What the controls hold, to tell whether anything changed since the dialog was shown.
    QStringList inputSnapshot() const;
    void describeClass(const QDate &date, int period);

    std::array<QString, 20> PeriodStartTimes;
    dw::PeriodStarts m_periodStarts{};
    QStringList m_timetable;
    int m_firstPeriod = 0;
    // While the dialog is filled from a stored record and until it is first shown, nothing may move
    // the record's date or period: no class search, no direct setting.
    bool m_holdTimetableWork = false;
    bool m_formShown = false;
    QStringList m_shownInput;
    std::unique_ptr<RichEditClass> DetailsEditorController;

    QFrame *Panel1 = nullptr;
    QLabel *Label17 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *FlatButton27 = nullptr;
    dw::editor::DrawnTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;

    // Normal tab.
    dw::ui::DateBox *DateTimePicker1 = nullptr;
    QPushButton *FlatButton2 = nullptr;
    QPushButton *FlatButton3 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QSlider *TrackBar1 = nullptr;
    QSlider *TrackBar2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;

    // Timetable tab.
    QLabel *Label4 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QSpinBox *UpDown1 = nullptr;
    dw::editor::TimetableGrid *StringGrid1 = nullptr;
    QFrame *Panel7 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    dw::ui::DateBox *DateTimePicker2 = nullptr;
    QSpinBox *RxSpinEdit2 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;

    // Repeating tab.
    QComboBox *ComboBox5 = nullptr;
    QComboBox *ComboBox6 = nullptr;
    QComboBox *ComboBox7 = nullptr;
    QComboBox *ComboBox8 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QCheckBox *CheckBox7 = nullptr;
    QCheckBox *CheckBox8 = nullptr;
    QCheckBox *CheckBox16 = nullptr;
    std::array<QCheckBox *, 7> m_weekdayBoxes{}; // CheckBox9 .. CheckBox15, Sunday first
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QSlider *TrackBar3 = nullptr;
    QSlider *TrackBar4 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;

    QTextEdit *RichEdit1 = nullptr;
    QWidget *m_detailsToolbar = nullptr;
    QPushButton *FlatButton11 = nullptr;
    QPushButton *FlatButton12 = nullptr;
    QTimer *Timer1 = nullptr;
};
