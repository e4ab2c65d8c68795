#pragma once

// A file the program loads must load again after the program writes it, to the same contents: the
// property every line file of the program is held to, for tests and fuzz targets alike.

#include <QByteArray>
#include <QList>
#include <QString>

namespace dw::test {

class ProgramFolderFixture;

enum class DataFile {
    UserList,        // users/userlist.vtd, written back by adding a user
    ProgramSettings, // settings.vtd
    Profile,         // users/<user>/profile.dwd
    UserSettings,    // users/<user>/settings.dwd
    GroupIndex,      // users/<user>/group.dwd
    Group,           // users/<user>/groups/0.dwd
    Timetable,       // users/<user>/timetables/0.dwd, of a group with a timetable
    Anniversary,     // users/<user>/anniversary/anniversary_user.dwd, written back as the settings window does
    Schedules,       // users/<user>/schedules/schedules.dwsd (plain)
    Repeat,          // users/<user>/schedules/repeat.dwsd (plain)
};

QList<DataFile> allDataFiles();
QString dataFileName(DataFile kind);

// Puts bytes in place as the file of `kind` of `user` (a complete user of the program folder, as
// ProgramFolderFixture::addCompleteUser makes one), with sound files beside it where that kind needs
// them; loads it through the program's own loader; when that succeeds, writes it back through the
// program's own writer and loads it again. Empty when the property holds (also when the first load
// refuses the bytes); otherwise what went wrong.
QString loadWriteLoad(ProgramFolderFixture &folder, const QString &user, DataFile kind, const QByteArray &bytes);

} // namespace dw::test
