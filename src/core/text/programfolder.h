#pragma once

#include <QString>

#include <optional>

namespace dw {

// The root of every data path: DAYWEAVE_HOME when set, otherwise the running program's folder when it
// runs from a build folder, or dayweave/ in the user's data folder when it is installed
// (core/text/programlayout.h). Always ends in '/'.
QString programFolder();

// Tests and tools point the program at another folder; an empty text goes back to the default.
void setProgramFolder(const QString &folder);

// Joins the program folder with one of the program's own relative paths ("users/userlist.vtd"):
// backslashes become '/', leading separators are dropped. Texts read from files go through
// userPath or resolveStoredFolder instead, which keep them inside the program folder.
QString programPath(const QString &storedRelative);

// Why a name cannot be a user's folder name.
enum class UserNameProblem {
    None,
    Blank,     // empty, or blanks only
    Separator, // '/' or '\': the name would reach into other folders
    ControlCharacter,
    NotCp949,   // the user list is CP949 text
    LeadingDot, // ".", "..", "..." and hidden folders such as the wizard's ".new-XXXXXX"
    Reserved,   // the user list's own file name, and names that begin with it
    TooLong,    // more than a folder name holds: 255 bytes in the file system's encoding
};

struct UserNameCheck
{
    UserNameProblem problem = UserNameProblem::None;
    QString character; // for Separator, ControlCharacter and NotCp949: the first such character
};

// The one check between a user name and a folder name, for names typed in the wizard and names
// read from the user list alike.
UserNameCheck checkUserName(const QString &name);
inline bool isValidUserName(const QString &name)
{
    return checkUserName(name).problem == UserNameProblem::None;
}

// users/<user>/<relative> under the program folder; nullopt when user is not a valid user name, so
// that a name from a damaged user list never becomes a path out of the users folder.
std::optional<QString> userPath(const QString &user, const QString &relative = QString());

// The reason the stores give when they refuse a user name (a readable message, not a path).
QString invalidUserNameText(const QString &user);

// Whether path (a file or folder, there or not yet) really lies inside root once every link on its
// way is followed: a path not there yet is judged by the folder that would hold it, and a link
// whose target cannot be found lies nowhere.
bool liesInside(const QString &path, const QString &root);

// Empty when path stays where its text says. A path whose text lies inside the program folder must
// really lie there: a link planted in a user's folder (the folder itself, schedules/, backup/, a
// file) must not lead reads and writes elsewhere. Otherwise the message that refuses it. Paths
// outside the program folder by their text (a backup folder chosen as a full path, files the user
// picks) are not this check's business. Each folder is resolved once and remembered while it stays
// the same folder, so that a loop over many files in one folder costs no more than a stat per file.
QString realLocationRefusal(const QString &path);

// The users' data (the program folder's users/ and everything below it) is its owner's only:
// folders 0700, files 0600, so that no other account of the machine reads a user's schedules, details
// or memo. Whether a path lies there, by its text.
bool isUserDataPath(const QString &path);
// QDir::mkpath, with users/ and every folder below it on the way made owner-only.
bool makeUserDataFolder(const QString &folder);
// Makes users/, the user list and the user's folder with everything in it owner-only, as files of
// older versions were not; links are left as they are and not followed. Run at login.
void mendUserDataPermissions(const QString &user);

// A folder kept as text in a setting (the backup folder): relative to the program folder
// ("\users\kim\backup\") or a full path of the user's own ("/srv/backup"). Returns the folder with a
// trailing '/', or nullopt when a relative text leads out of the program folder or a text that
// should be a full path is not one (a path relative to whatever folder the program was started in
// would land anywhere).
std::optional<QString> resolveStoredFolder(const QString &stored, bool relativeToProgramFolder);

} // namespace dw
