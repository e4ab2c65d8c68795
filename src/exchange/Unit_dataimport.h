#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

// The import wizard: three pages that lead to importing the earlier planner's schedule list
// (schedule_list.tlsl) into the logged-in user's schedules. A window with its own taskbar button
// that frees itself 700 ms after it closed.
class TForm_dataimport final : public QWidget
{
    Q_OBJECT
public:
    // nextScheduleId: the main window's next schedule id, which the import advances; imported is
    // called after a completed import (the main window refreshes its page).
    explicit TForm_dataimport(int *nextScheduleId, std::function<void()> imported = {});
    ~TForm_dataimport() override;

    // The data settings' import button: shows the one wizard while `created` is set, otherwise makes
    // it (and sets the flag, which its closing clears).
    static void open(bool &created, int *nextScheduleId, std::function<void()> imported = {});

    int currentPage() const;

    void FormCreate();
    void ListBox3Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void SpeedButton6Click();
    void Timer1Timer();

private:
    void buildControls();
    QWidget *makePage(const QString &title);
    void appendLog(const QString &line);
    void appendToLastLogLine(const QString &suffix);
    void stepDone();

    int *m_nextScheduleId;
    std::function<void()> m_imported;

    QPushButton *SpeedButton7 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QFrame *Panel5 = nullptr;
    QListWidget *ListBox3 = nullptr;
    QStackedWidget *PageControl2 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QPushButton *SpeedButton6 = nullptr;
    QPlainTextEdit *Memo7 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QTimer *Timer1 = nullptr;
};

extern TForm_dataimport *Form_dataimport;
