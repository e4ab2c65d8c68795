#pragma once

#include "core/online/phonesync.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace dw {
class PhoneDevice;
}

// The phone window: copies the user's groups and schedules from the computer to the phone and checks
// every 10 seconds whether a phone with a compatible mobile edition is there. The main window creates
// it hidden after the login; it lives until the program ends.
class TForm7 final : public QWidget
{
    Q_OBJECT
public:
    // The window shows its state in the main window's phone box and busy sign and copies the main
    // window's next schedule id to the phone (through the main-window link).
    TForm7();
    ~TForm7() override;

    bool SyncEnabled = false;
    bool RapiLoaded = false;
    int ConnectionState() const { return m_connection.state(); }

    // Sets up the phone's folder (the installation's PhoneDeviceFolder); without one synchronisation
    // stays unavailable and the missing-device box is shown.
    void LoadRapiLibrary();
    // Tests put a device of their own in place of the folder.
    void setDevice(std::unique_ptr<dw::PhoneDevice> device);

    // The phone's files: a handle or -1; whether the copy from the phone was made; the copy to the
    // phone's result (0 done, 1 the file exists, 2 invalid parameter, 3 the phone full, 4 any other
    // error). Without the device: -1, false and 4.
    int OpenDeviceFile(const QString &devicePath, int access, bool createNew);
    bool CopyFileFromDevice(const QString &devicePath, const QString &localPath);
    int CopyFileToDevice(const QString &localPath, const QString &devicePath);

    // Checks whether a compatible phone is there and shows its state (the sync turned off: says so).
    void Timer1Timer();
    // Looks for a phone now.
    void SpeedButton1Click();
    // Hides the phone window.
    void SpeedButton11Click();
    // Copies the groups to the phone.
    void SpeedButton2Click();
    // Asks, then copies the schedules to the phone.
    void SpeedButton3Click();
    // Copies the groups and then the schedules to the phone.
    void SpeedButton4Click();

private:
    void buildControls();
    QWidget *comingSoonPage();
    QGroupBox *modeBox(QWidget *parent, const char *name, const QString &title, const QStringList &modes,
                       QPushButton *&button, const char *buttonName, const QString &caption, int top);
    void showState(const dw::PhoneStatusLook &look);
    void setProgress(const QString &text);
    void setBusy(bool busy);
    bool readyToCopy();
    void finishCopy(dw::PhoneSyncResult result, const QString &doneProgress, const QString &doneBox);

    std::unique_ptr<dw::PhoneDevice> m_device;
    dw::PhoneConnection m_connection;

    QPushButton *SpeedButton11 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLabel *Label5 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QTimer *Timer1 = nullptr;
};

extern TForm7 *Form7;
