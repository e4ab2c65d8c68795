#pragma once

#include <QWidget>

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
    // The import takes its ids from the main window's counter and advances it, and refreshes the
    // main window's page when done; without a main window the ids come from the profile.
    TForm_dataimport();
    ~TForm_dataimport() override;

    // The data settings' import button: shows the one wizard while the main window's
    // DataImportFormCreated is set, otherwise makes it (and sets the flag, which its closing clears).
    static void open();

    int currentPage() const;

    void FormCreate();
    // Shows the page of the chosen data kind.
    void ListBox3Click();
    // "이전": goes back one page.
    void SpeedButton2Click();
    // "다음": checks the page's choice and goes to the next page.
    void SpeedButton1Click();
    // Picks the file of schedules to import.
    void SpeedButton5Click();
    // Opens the help page on importing data.
    void SpeedButton7Click();
    // Starts the import: disables the buttons and resets the progress.
    void SpeedButton6Click();
    // Reads the chosen file and imports its groups and schedules, with log and progress.
    void Timer1Timer();
    void FormClose();
    // Frees the window a moment after it closed.
    void Timer2Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct ProgressRow;
    static const ProgressRow kProgressRows[];
    struct FooterRow;
    static const FooterRow kFooterRows[];
    struct TimerRow;
    static const TimerRow kTimerRows[];
    struct ClickRow;
    static const ClickRow kClickRows[];

    void buildControls();
    QWidget *makePage(const QString &title);
    void appendLog(const QString &line);
    void appendToLastLogLine(const QString &suffix);
    void stepDone();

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
    QTimer *Timer2 = nullptr;
};

extern TForm_dataimport *Form_dataimport;
