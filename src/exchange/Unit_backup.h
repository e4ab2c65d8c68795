#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The backup window: writes one backup file of all the logged-in user's schedules and reports its
// progress. Made anew for every backup, by the login window's close (the day's automatic backup) or
// by the data settings ("지금 백업"); it frees itself 700 ms after it closes.
class TForm_backup final : public QWidget
{
    Q_OBJECT
public:
    TForm_backup();
    ~TForm_backup() override;

    // Set by the creator before the run.
    QString BackupFileName;
    // When done: let the login window close without a second backup, and close it (the program ends).
    bool CloseLoginAfterBackup = false;
    bool ShowDoneMessage = false;
    bool BackupDone = false;
    QString DoneMessage;

    // The run: writes BackupFileName, then closes this window or the login window.
    void Button1Click();
    bool FormCloseQuery() const { return BackupDone; }
    void FormClose();
    // Frees the window a moment after it closed.
    void Timer2Timer();

    // The login window's close when the automatic backup is due: the day's backup in the folder of
    // ComBackup_src; the login window is closed again once it is written. A folder that cannot be used
    // is reported, and the next close ends the program without a backup.
    static void startAutomaticBackup();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The backup could not be written: the window closes, and on the way out the next close of the
    // program is not held up by another attempt.
    void failed(const QString &reason);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer *Timer2 = nullptr;
    bool m_running = false;
};
