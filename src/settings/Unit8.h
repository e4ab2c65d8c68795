#pragma once

#include "core/store/groupmodel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPainter;
class QPushButton;
class QSpinBox;
class QStyleOptionViewItem;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QTimer;
class QToolButton;

namespace dw::ui {
class DrawnCells;
}

// The group and timetable editor. It works on a copy of the logged-in user's groups and, after every
// change, copies them back and writes the group files at once.
class TForm8 final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);
    ~TForm8() override;

    // Shows the one editor, made first when there is none (the main window's GroupsFormCreated).
    static void showEditor();

    const dw::GroupModel &workingGroups() const { return WorkingGroupLists; }

    void FormCreate();
    bool FormCloseQuery() const;
    void FormClose();
    // Frees the editor a moment after it closed.
    void Timer2Timer();
    // Shows the chosen group's name, detail groups and, for a timetable group, its timetable tabs.
    void ListBox1Click();
    // Checks and adds the typed group, then saves the groups.
    void SpeedButton1Click();
    // Moves the chosen group up one place and saves the groups.
    void SpeedButton2Click();
    // Moves the chosen group down one place and saves the groups.
    void SpeedButton3Click();
    // Checks and renames the chosen group, then saves the groups.
    void SpeedButton4Click();
    // Deletes the chosen group (unless it may not go) and saves the groups.
    void SpeedButton5Click();
    // Closes the editor.
    void SpeedButton6Click();
    // Opens the help page on the group settings.
    void SpeedButton7Click();
    // Puts the chosen detail group into the typing box.
    void ListBox2Click();
    // Enter adds the typed detail group ("+"); other keys go on to the box.
    bool Edit2KeyDown(int key);
    // Checks and adds the typed detail group to the chosen group, then saves the groups.
    void Button4Click();
    // Deletes the chosen detail group and saves the groups.
    void Button5Click();
    // Puts the chosen subject into the double-clicked timetable cell, or takes it out, and saves.
    void StringGrid1DblClick(int row, int column);
    // Draws one timetable cell.
    void StringGrid1DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    // Hides the saved notice.
    void Timer1Timer();

    // Copies the working groups into the session, writes the group files and shows the saved notice.
    void SaveGroupData();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildBasicTab();
    QWidget *buildTimesTab();
    QWidget *buildGridTab();
    int selectedGroup() const;
    void selectGroup(int group);
    void fillGroupList();
    void refreshGrid();
    void timetableChanged(int line, const QString &value);
    void timeChanged(int hourLine, const QTime &time);
    bool refuseName(dw::GroupModel::Result result);
    void setPanelsEnabled(bool enabled);

    dw::GroupModel WorkingGroupLists;
    bool m_loading = false;

    QGroupBox *Panel1 = nullptr;
    QGroupBox *Panel2 = nullptr;
    QGroupBox *Panel3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLabel *Label30 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *m_basicTab = nullptr;
    QWidget *m_timesTab = nullptr;
    QWidget *m_gridTab = nullptr;
    QLineEdit *Edit7 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QSpinBox *RxSpinEdit1 = nullptr;
    QTimeEdit *DateTimePicker1 = nullptr;
    QSpinBox *RxSpinEdit2 = nullptr;
    QSpinBox *RxSpinEdit3 = nullptr;
    QCheckBox *CheckBox8 = nullptr;
    QTimeEdit *DateTimePicker2 = nullptr;
    QSpinBox *RxSpinEdit4 = nullptr;
    QCheckBox *CheckBox9 = nullptr;
    QTimeEdit *DateTimePicker3 = nullptr;
    QSpinBox *RxSpinEdit5 = nullptr;
    QListWidget *ListBox3 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    dw::ui::DrawnCells *m_gridCells = nullptr;
    QPushButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QLabel *Label34 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
};

extern TForm8 *Form8;
