#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace dw {
class UpgradeRun;
}

// The upgrade program's window: pick a user, give the password when the user's schedules are
// enciphered, and start; the user's folder is copied first (Timer2), then the data files are
// converted one state per tick of Timer1, with a log in Memo1.
class TForm_upgrade final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_upgrade(QWidget *parent = nullptr);
    ~TForm_upgrade() override;

    static constexpr int kPasswordLength = 30;

    const QString TargetVersion;
    const QString ProgramFolder;
    QString UserName;
    QByteArray ScheduleKey;
    QStringList ProfileLines;

    // The state of the running upgrade; -2 before the first backup step.
    int upgradeStep() const;
    // Where the last backup went; empty when none was made.
    QString backupFolder() const { return m_backupFolder; }

    // Handlers, public so that the flow can be driven step by step.
    void FormCreate();
    // Reads the chosen user's profile and shows its data version and encryption.
    void ListBox1Click();
    // Checks the chosen user (version, password, the skipped backup) and starts the upgrade.
    void Button1Click();
    // Backs the user's folder up (unless skipped) and begins the upgrade run.
    void Timer2Timer();
    // Runs the next step of the upgrade, until it ends or fails.
    void Timer1Timer();
    void AddLogLine(const QString &text);

private:
    void buildControls();
    void setControlsEnabled(bool enabled);

    bool m_encrypted = false;
    bool m_profileReady = false; // ProfileLines belong to UserName and were read whole
    std::unique_ptr<dw::UpgradeRun> m_run;
    QString m_backupFolder;

    QLabel *Label1 = nullptr;
    QLabel *Label15 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    QPushButton *Button1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
};
