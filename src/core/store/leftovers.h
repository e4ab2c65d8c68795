#pragma once

#include <QString>
#include <QStringList>

namespace dw {

// A save that is killed part way may leave its temporary file beside the real one, which stays whole:
// AtomicFile names it after the file, as in ".repeat.dwsd.dwsave-NNlFEM" (isSaveLeftoverName). This
// removes such files from users/<user>/ and its schedules/, schedules/details/, groups/, timetables/,
// anniversary/ and backup/ folders, and nothing else: only regular files of exactly that form, and
// only in folders that are the user's own (a folder that is a link, wherever it leads, is left
// alone). Returns the names removed, relative to the user's folder.
QStringList removeSaveLeftovers(const QString &user);

// The same for the program folder's own files (settings.vtd, firstuser.dwd, the weather and version
// files) and users/ (userlist.vtd): files of that form directly in the program folder or in users/.
// Call it only while no other planner of the folder runs (under the single-instance lock). Returns
// the names removed, relative to the program folder.
QStringList removeProgramFolderLeftovers();

} // namespace dw
