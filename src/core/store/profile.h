#pragma once

// The user's profile (users/<user>/profile.dwd, ten lines) and settings (users/<user>/settings.dwd,
// name=value lines): templates, loading at login and the three writers.

#include "core/store/loginstate.h"
#include "core/store/storeresult.h"
#include "core/text/settingslist.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace dw {

// Lines of profile.dwd.
enum ProfileLine : int {
    ProfileMarker = 0,
    ProfileDataVersion = 1,
    ProfileNextScheduleId = 2,
    ProfileUserName = 3,
    ProfileNickname = 4,
    ProfileMotto = 5,
    ProfileBackgroundMode = 6,
    ProfileBackgroundColour = 7,
    ProfileVerifier = 8,
    ProfileEncrypted = 9,
};
constexpr int kProfileLineCount = 10;

QString profileMarker(); // "#profile data#"

// The settings of the seven view colours, in the order of the main window's ViewColors: normal,
// selected, today, the built-in and the user's anniversaries, days with schedules, days with
// repeating schedules.
inline constexpr auto kViewColourKeys = std::to_array<const char *>({
    "Viewcolor_normal",
    "Viewcolor_selected",
    "Viewcolor_today",
    "Viewcolor_anniversary_default",
    "Viewcolor_anniversary_user",
    "Viewcolor_containschedules",
    "Viewcolor_containrepeat",
});

// The 30 user settings with their defaults, in their fixed order (AutoStart first, NoProfileImage last).
SettingsList ValueListEditor2();

// Template of a new profile. Line 8 holds a placeholder verifier that the new-user wizard always
// replaces (with lines 3, 4 and 5) before writing it.
QStringList ProfileDefault();

// users/<user>/profile.dwd and users/<user>/settings.dwd; nullopt for a name that is no valid user
// name (userPath).
std::optional<QString> profileFilePath(const QString &user);
std::optional<QString> settingsFilePath(const QString &user);

// Login, first step: reads state.CurrentUser's profile into a new list. A file of fewer than ten
// lines or whose line 0 is not the marker is Damaged (the login window shows its damaged-profile
// message); an unreadable file is a FileError; a CurrentUser that is no valid user name is Damaged
// and nothing is read. state.Profiles is replaced only when the result is ok.
StoreResult loadProfile(LoginState &state);

// The data-version test of the login, over profile lines already loaded. Damaged when line 1 is not
// a number at all: neither this program nor the upgrade program could read such a profile.
enum class ProfileVersion { Current, NeedsUpgrade, Damaged };
ProfileVersion checkProfileVersion(const QStringList &profile);

// Login, after the profile: reads state.CurrentUser's settings into a new list and completes it:
// - every default setting the file lacks is inserted at the front, in default order, so a file
//   filled from nothing holds the 30 settings in reverse order; other lines keep their values and
//   places;
// - a ComBackup_src of exactly "(default)" becomes "\users\<user>\backup\" and that folder is
//   created (an existing folder is fine; failure to create it is not reported). Other values are
//   left alone; the folder is made through resolveStoredFolder, never outside the program folder.
// state.ValueListEditor1 is replaced by the completed list once the file was read; then the list is
// written back, changed or not. A failed write is a FileError and the completed list stays in memory.
StoreResult loadUserSettings(LoginState &state);

// The writers. Each writes its whole file at once through a temporary file; on failure returns false,
// sets error and leaves the old file whole. Lines that did not change keep their bytes. Nothing is
// written while no user is logged in (CurrentUser empty or no valid user name) or, for the profile,
// while Profiles holds fewer than ten lines: such a file would be refused as damaged at the next
// login.
bool SaveProfile(const LoginState &state, QString *error = nullptr);
bool SaveUserSettings(const LoginState &state, QString *error = nullptr);
// Sets profile line 2 to n (kept in memory even when the write fails), then SaveProfile.
bool SaveNextScheduleId(LoginState &state, int n, QString *error = nullptr);

} // namespace dw
