#pragma once

#include "core/store/session.h"
#include "core/text/settingslist.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;

// The login window. It is the application's main form: it lives, hidden after login, for the whole
// run and owns the session, which every other window reaches through ui/session.h. Closing it ends
// the program.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    dw::Session &session() { return m_session; }
    dw::LoginState &state() { return m_session.state(); }
    const dw::LoginState &state() const { return m_session.state(); }

    // How far the login's read of a large schedules file has come: a progress dialog over the window
    // for a file of 32 MiB or more, closed when the read is done (SchClass::setReadProgressHandler).
    static void showScheduleReadProgress(qint64 done, qint64 total);

    // The screen-font routine every window uses (ui/screenfont.h).
    static void ApplyFontToControls(const QString &fontName, QWidget *parent);

    // The new-user wizard lives in its own window; whoever builds it installs how it is opened.
    // The wizard shows the login window again when it closes.
    using NewUserWizardOpener = std::function<void(TForm1 &login)>;
    static void setNewUserWizardOpener(NewUserWizardOpener opener);

    // Values of the login window's run.
    QString AutoLoginUser;
    bool FirstLoginShow = true;
    int AutoLoginCountdown = 5;

    // Program settings: the defaults written when settings.vtd is missing, and the file's lines.
    dw::SettingsList ValueListEditor3;
    dw::SettingsList ValueListEditor4;

    // The users' thumbnails, in list order; each picture is read when it is first drawn.
    QList<QIcon> ImageList1;

    // Handlers, public so that the flow can be driven step by step.
    void FormCreate();
    void FormShow();
    // Logs in as the chosen user: reads the profile (offering the upgrade when it is old), then asks the password or logs straight in.
    void ListView1DblClick();
    // Enter in the password box: checks the password and, when it is right, starts the login.
    bool Edit1KeyDown(int key);
    // Leaves the password box for the user list.
    void Button1Click();
    // Counts down the automatic login each second and logs in when the count ends.
    void Timer4Timer();
    // Cancels the automatic login and shows the user list.
    void Button2Click();
    // Opens the new-user wizard and hides the login window.
    void SpeedButton1Click();
    // Opens the new-user wizard when, with no user yet, the user agreed to make one.
    void Timer3Timer();
    // Closes the login window, which ends the program.
    void SpeedButton2Click();
    // Says that changing the chosen user is not ready yet.
    void SpeedButton3Click();
    // Shows the program settings box in place of the user list.
    void SpeedButton4Click();
    // Saves the program settings (start with the desktop, automatic login and its user).
    void SpeedButton5Click();
    // Loads the user's groups and schedules and opens the main window with the user's settings.
    void Timer1Timer();
    // Hides the login window once the main window is up.
    void Timer2Timer();
    bool FormCloseQuery();
    // Moves the frameless window while the left button is held.
    void Image1MouseDown(Qt::MouseButton button);

Q_SIGNALS:
    // The login window accepted its close: the program ends.
    void programEndRequested();
    // The window's first paint has begun: what is not needed to show it can be made now.
    void firstPainted();
    // A damaged profile ended the program at once, with exit code 0.
    void programEndedAtOnce();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Rows of the window's tables (Unit1.cpp): the user buttons under the user list and the timers,
    // each with what it runs.
    struct UserButtonRow;
    static const UserButtonRow kUserButtons[];
    struct TimerRow;
    static const TimerRow kTimers[];

    void buildControls();
    void showChoosing();
    // The busy cursor from the choice of a user until the main window is there.
    void showLoading(bool loading);
    void showUserPictures();
    void endProgramAtOnce();
    // `detail`: the loader's message when it names the file and a reason (a file refused unread).
    void damagedProfileChosen(const QString &detail = QString());

    dw::Session m_session;
    bool m_programSettingsRead = false;
    bool m_loggedIn = false;
    bool m_loading = false;
    bool m_automaticLogin = false; // the choice ListView1DblClick is making is the automatic login's
    bool m_painted = false;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *RxGIFAnimator1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label3 = nullptr;
    QToolButton *SpeedButton2 = nullptr;

    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *ListView1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;

    QFrame *Panel3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;

    QFrame *Panel4 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *Button2 = nullptr;

    QFrame *Panel5 = nullptr;
    QLabel *Label6 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *SpeedButton5 = nullptr;

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
};

extern TForm1 *Form1;
