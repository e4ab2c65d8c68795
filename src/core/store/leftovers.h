#pragma once

#include <QString>
#include <QStringList>

namespace dw {

// A save that is killed part way leaves its temporary file beside the real one: Qt names it after
// the file, a dot and six random letters ("repeat.dwsd.NNlFEM"). This removes such files of the
// program's own files from users/<user>/ and its schedules/, schedules/details/, groups/,
// timetables/ and anniversary/ folders, and nothing else: only regular files whose name is one the
// program keeps in that folder followed by that suffix. A suffix of lower-case letters only is left
// alone, since it reads as a word ("schedules.dwsd.backup") that a person may have chosen.
// Returns the names removed, relative to the user's folder.
QStringList removeSaveLeftovers(const QString &user);

} // namespace dw
