#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace dw {
class EncryptionRun;
}

// The data settings of the logged-in user: the password, the encryption of the schedule files (with
// a progress bar while every file is converted), whether the user list asks for the password, the
// backup now and the automatic backup when the program closes. Opened from the user settings; it
// exists at most once and is freed 700 ms after it closes.
class TForm12 final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm12(QWidget *parent = nullptr);
    ~TForm12() override;

    // The user settings' data button: shows the one dialog, making it first when there is none
    // (DataSettingsFormCreated of the main window).
    static void showDialog();

    // What the next run does: 1 switch encryption on, 2 switch it off, 3 re-encipher under a new
    // password (a password change with encryption on).
    int EncryptionMode = 0;

    void FormCreate();
    bool FormCloseQuery() const;
    void FormClose();
    // Checks the current and new passwords and changes the password (re-enciphering encrypted schedules).
    void Button6Click();
    // Asks the password before the schedules' encryption is switched on or off.
    void Button7Click();
    // Checks the password and starts switching the encryption (or changing the password).
    void Button8Click();
    // Cancels the password question.
    void Button9Click();
    // Runs the encryption change over every schedule file, with its progress shown.
    void Timer1Timer();
    // Hides the done notice.
    void Timer2Timer();
    // Frees the dialog a moment after it closed.
    void Timer3Timer();
    // Enter moves on: to the new password, to its confirmation, then the change; in the password
    // entry it confirms. Other keys go on to the box.
    bool LabeledEdit4KeyDown(int key);
    bool LabeledEdit5KeyDown(int key);
    bool LabeledEdit6KeyDown(int key);
    bool Edit7KeyDown(int key);
    // Opens the backup folder.
    void SpeedButton1Click();
    // Backs the schedules up into a file the user picks.
    void SpeedButton2Click();
    // Opens the data import window.
    void SpeedButton3Click();
    // Picks the backup folder.
    void SpeedButton5Click();
    // Closes the dialog.
    void SpeedButton6Click();
    // Opens the help page on the data settings.
    void SpeedButton7Click();

    bool runInProgress() const { return m_run != nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PasswordRow;
    static const PasswordRow kPasswordRows[];
    struct TimerRow;
    static const TimerRow kTimerRows[];

    void buildControls();
    void showEncryptionState();
    void startRun();
    void showRunProgress();
    void setPanelsEnabled(bool enabled);
    QString refusalText(int refusal) const;

    QLabel *Label1 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QLabel *Label34 = nullptr;
    QProgressBar *m_progress = nullptr;

    QGroupBox *Panel1 = nullptr;
    QGroupBox *GroupBox13 = nullptr;
    QLineEdit *LabeledEdit4 = nullptr;
    QLineEdit *LabeledEdit5 = nullptr;
    QLineEdit *LabeledEdit6 = nullptr;
    QPushButton *Button6 = nullptr;
    QGroupBox *GroupBox14 = nullptr;
    QFrame *Panel4 = nullptr;
    QLabel *Label30 = nullptr;
    QPushButton *Button7 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    QGroupBox *Panel2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton5 = nullptr;

    QGroupBox *Panel3 = nullptr;
    QPushButton *SpeedButton3 = nullptr;

    QFrame *Panel6 = nullptr;
    QLabel *Label32 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QPushButton *Button8 = nullptr;
    QPushButton *Button9 = nullptr;

    QLabel *Label33 = nullptr;
    QPushButton *SpeedButton6 = nullptr;

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;

    std::unique_ptr<dw::EncryptionRun> m_run;
    // The new password of a password change, while its run waits for Timer1.
    QString m_newPassword;
    int m_shownPercent = -1;
};

extern TForm12 *Form12;
