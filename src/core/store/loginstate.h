#pragma once

#include "core/store/cipher.h"
#include "core/store/scheduletable.h"
#include "core/text/settingslist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace dw {

constexpr int kDataVersion = 10300;
constexpr int kMaxGroups = 20;

// The logged-in user's state. The login window holds one for the whole run; every other window
// reads it and changes it in place.
struct LoginState
{
    bool SkipCloseBackup = true;
    bool ConfirmClose = false;

    // Groups: entry n of each list belongs to group n. At most kMaxGroups groups exist.
    QStringList GroupNames;
    QStringList GroupTimetableFlags;
    std::array<QStringList, kMaxGroups> DetailGroupLists;
    std::array<QStringList, kMaxGroups> TimetableLists;
    bool groupListsCreated = false;

    ScheduleTable ScheduleLists;

    // The unset key until a password login sets the real key.
    QByteArray ScheduleKey = unsetScheduleKey();
    bool SchedulesEncrypted = false;
    // The two as the value the stores and files take.
    ScheduleCipher cipher() const { return {SchedulesEncrypted, ScheduleKey}; }
    void setCipher(const ScheduleCipher &c)
    {
        SchedulesEncrypted = c.on;
        ScheduleKey = c.key;
    }
    bool EncryptionRunning = false;
    // A run whose last renames failed: the next login puts the files in place, and until then the
    // stores stay closed (EncryptionRunning stays set) while quitting is still allowed.
    bool EncryptionFinishesAtNextLogin = false;
    // The close of the program waits for the run, before any question is asked.
    bool encryptionRunRefusesClose() const { return EncryptionRunning && !EncryptionFinishesAtNextLogin; }

    QString CurrentUser;
    QString VersionMajor = QStringLiteral("2");
    QString VersionMinor = QStringLiteral("1");
    QString VersionRelease = QStringLiteral("0");
    QString ScreenFont;
    int DataVersion = kDataVersion;

    QStringList Profiles;          // the ten profile lines
    SettingsList ValueListEditor1; // the user's settings

    QString versionText() const { return VersionMajor + u'.' + VersionMinor + u'.' + VersionRelease; }
};

} // namespace dw
