#pragma once

// The backup file of all a user's schedules (.vdsb): the schedules-file format, plain text, with every
// normal record of schedules.dwsd followed by every repeating record of repeat.dwsd:
//   "#schedule data#", the version line of schedules.dwsd, the sum of both files' counts, the records.
// Nothing reads it back.

#include "core/store/cipher.h"
#include "core/text/settingslist.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace dw {

// The bytes of the backup file. Reads both files into buffers of its own (never the session's
// schedule table), deciphered when the user's cipher is on. nullopt, with a reason, when a file is missing, unreadable or does not
// read as a schedule file (damaged, or a key that does not fit).
std::optional<QByteArray> ScheduleBackupFile(const QString &user, const ScheduleCipher &cipher,
                                             QString *error = nullptr);

// Writes the backup whole and atomically, replacing an existing file. An encrypted user's backup
// holds the schedules in clear: it is made readable by its owner only before a byte is written, and a
// failed write leaves no copy behind.
bool writeScheduleBackup(const QString &path, QByteArrayView bytes, bool ownerOnly, QString *error = nullptr);

// The day's automatic backup: the folder of ComBackup_src (relative to the program folder when
// ComBackup_relative is "1") + "autobackup-" + the date as yyyy-MM-dd + ".vdsb". nullopt when the
// folder cannot be used: a relative folder leading out of the program folder, or a text meant as a
// full path that is not one (resolveStoredFolder).
std::optional<QString> automaticBackupPath(const SettingsList &settings, const QDate &today);

} // namespace dw
