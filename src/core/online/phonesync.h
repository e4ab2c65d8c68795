#pragma once

// Copying the logged-in user's groups and schedules from the computer to the phone, and the check
// that tells whether a phone with a compatible mobile edition is there. No windows: the sync window
// shows what these report.

#include "core/online/phonedevice.h"
#include "core/store/loginstate.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

namespace dw {

constexpr int kPhoneDataVersion = 10200;

// What the check found: ConnectionState 0 to 3 of the sync window.
enum PhoneConnectionState : int {
    PhoneNotConnected = 0,
    PhoneProgramMissing = 1, // connected, but the mobile edition or its schedule file was not found
    PhoneCompatible = 2,
    PhoneIncompatible = 3,
};

// How a state is shown: the status text, its colour and the picture of the main window's phone box
// (0 grey, 1 orange, 2 blue, 3 purple square; 4 the orange no-entry disc of a switched-off sync).
struct PhoneStatusLook
{
    QString text;
    QColor colour;
    int picture = 0;
};
PhoneStatusLook phoneStatusLook(int connectionState);
PhoneStatusLook phoneDisabledLook();

// The installation's folder that stands for the phone (PhoneDeviceFolder): a full path, or one
// relative to the program folder. nullopt when none is set or a relative one leaves the program
// folder.
std::optional<QString> phoneDeviceFolder();

// The connection check. A phone already found compatible or incompatible is not examined again
// while its schedule file can be opened; it falls back to 1 when that file cannot be opened and to 0
// when no phone answers.
class PhoneConnection final
{
public:
    // device: none when synchronisation is unavailable (no remote call is ever made then).
    explicit PhoneConnection(PhoneDevice *device = nullptr) : m_device(device) {}
    void setDevice(PhoneDevice *device) { m_device = device; }
    PhoneDevice *device() const { return m_device; }

    // Runs one check and returns the new state. groupWorkFile: where the phone's group file is kept
    // after it was read (empty: not kept).
    int check(const QString &groupWorkFile = QString());
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

private:
    PhoneDevice *m_device;
    int m_state = PhoneNotConnected;
};

// The phone's group file: marker, "10200", the group count, then per group its name, the number of
// its detail groups and their names.
QStringList phoneGroupLines(const LoginState &state);

// The schedules file as the computer holds it, plain, with its data version line made "10200".
QByteArray phoneSchedulesBytes(QByteArrayView plainSchedulesFile);

// The phone's own profile with line 2 (the next schedule id) replaced; nullopt when it has no line 2.
std::optional<QByteArray> phoneProfileBytes(QByteArrayView phoneProfile, int nextScheduleId);

// One copy run from the computer to the phone; each reports where it stopped.
enum class PhoneSyncResult {
    Done,
    ReadGroupsFailed,    // the phone's group file could not be read
    WriteGroupsFailed,   // the group file could not be written to the phone
    ReadSchedulesFailed, // the phone's schedule file could not be read
    ReadProfileFailed,   // the phone's profile could not be read (or has no line 2)
    LoadFailed,          // the computer's schedules file could not be read
    WriteProfileFailed,
    WriteSchedulesFailed,
};

class PhoneSync final
{
public:
    using Progress = std::function<void(const QString &text)>;
    // workFolder: where the work files go (the program folder).
    PhoneSync(PhoneDevice &device, LoginState &state, QString workFolder, Progress progress = {});

    PhoneSyncResult syncGroups();
    // The computer's schedules are loaded afresh (deciphered in memory for an enciphered user) and
    // go to the phone from memory: no plain copy of them is left on the computer.
    PhoneSyncResult syncSchedules(int nextScheduleId);

private:
    void progress(const char *utf8) const;
    QString workFile(const char *name) const;
    void removeWorkFiles() const;

    PhoneDevice &m_device;
    LoginState &m_state;
    QString m_workFolder;
    Progress m_progress;
};

} // namespace dw
