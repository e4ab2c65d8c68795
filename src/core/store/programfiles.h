#pragma once

#include "core/text/settingslist.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dw {

// users/userlist.vtd: line 0 the count N, then N user names in order of creation.
struct UserListRead
{
    QStringList names;   // the users read before any failure, damaged entries among them
    QList<bool> damaged; // one per name: the name fails the user-name check and is never a path
    QString error;       // empty when the whole list was read
    bool ok() const { return error.isEmpty(); }
    bool isDamaged(qsizetype i) const { return damaged.value(i, true); }
};

// Makes folder (owner-only when it is new) and copies into it every file of templatesFolder that it
// lacks, keeping the sub-folders; a file already there is never touched, so that a user's changes
// (data/dayweave.ini) stay and files a newer installation adds arrive. False, with the reason, when
// the folder cannot be made or a file cannot be copied.
bool fillProgramFolder(const QString &templatesFolder, const QString &folder, QString *error = nullptr);

// Makes the program folder ready before anything reads it: an installed program's is made, or filled
// with what it lacks, from the installed templates (fillProgramFolder); a build folder is its own
// program folder and needs nothing. False, with the reason, when that fails.
bool prepareProgramFolder(QString *error = nullptr);

// Reads the user list. A missing file is written anew holding "0"; a file that exists but cannot
// be read is an error and is left as it is (replacing it would drop every user).
UserListRead loadUserList();

// Adds a user: count + 1 and the name as a new last line, written atomically. The other users'
// lines keep their bytes.
bool appendUserToList(const QString &name, QString *error = nullptr);

// settings.vtd in the program folder.
SettingsList defaultProgramSettings();
// Reads the program settings; a missing file is first written with the three defaults.
bool loadProgramSettings(SettingsList &settings, QString *error = nullptr);
bool saveProgramSettings(const SettingsList &settings, QString *error = nullptr);

// Starting with the desktop session: an XDG autostart entry for the given program file. When
// DAYWEAVE_HOME is set, the entry sets it too, so that the planner starts on the same program folder.
QString autostartEntryPath();
bool setAutostartEntry(bool enabled, const QString &programFile, QString *error = nullptr);

// The entry's Exec value: programFile, run through env with DAYWEAVE_HOME=programHome when programHome
// is not empty (and through env alone when its path holds a '%'), each argument quoted and escaped as
// desktop entries require. Empty when an entry cannot say it: a control character in either, or an
// '=' in programFile when env runs it (env would take it for another variable).
QString autostartExecValue(const QString &programFile, const QString &programHome);

} // namespace dw
