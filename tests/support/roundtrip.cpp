/*
 * Checks that a data file loads the same after the program writes it back. loadWriteLoad() places
 * the bytes at the path of their kind, adds sound group files where the loader needs them, and
 * dispatches to one round-trip helper per kind. Each helper loads through the program's loader and
 * returns empty if that first load refuses. Otherwise it writes back through the program's writer,
 * loads again and compares the decoded contents of both loads. It returns a message when a step
 * fails or the contents differ.
 */
#include "roundtrip.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/annclass.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/linefile.h"
#include "fixture.h"

#include <QStringList>

#include <memory>

namespace dw::test {

namespace {

// Paths are relative to the program folder; the user list and program settings are shared, every
// other kind lies under users/<user>/, and group and timetable files are always number 0.
QString relativePath(DataFile kind, const QString &user)
{
    const QString home = QStringLiteral("users/") + user + u'/';
    switch (kind) {
    case DataFile::UserList:
        return QStringLiteral("users/userlist.vtd");
    case DataFile::ProgramSettings:
        return QStringLiteral("settings.vtd");
    case DataFile::Profile:
        return home + QStringLiteral("profile.dwd");
    case DataFile::UserSettings:
        return home + QStringLiteral("settings.dwd");
    case DataFile::GroupIndex:
        return home + QStringLiteral("group.dwd");
    case DataFile::Group:
        return home + QStringLiteral("groups/0.dwd");
    case DataFile::Timetable:
        return home + QStringLiteral("timetables/0.dwd");
    case DataFile::Anniversary:
        return home + QStringLiteral("anniversary/") + QLatin1String(AnnClass::kUserFile);
    case DataFile::Schedules:
        return home + QStringLiteral("schedules/schedules.dwsd");
    case DataFile::Repeat:
        return home + QStringLiteral("schedules/repeat.dwsd");
    }
    // Reached only for a value outside the named kinds, giving an empty path.
    return {};
}

QString differs(const QString &what)
{
    // Used only when both loads succeed but their decoded contents are not equal.
    return what + QStringLiteral(" changed between the first and the second load");
}

// Every record of every month, and those kept aside, decoded.
QList<ScheduleRecord> recordsOf(const ScheduleTable &table)
{
    QList<ScheduleRecord> records;
    const auto add = [&records](const MonthList &list) {
        for (int i = 0; i < list.count(); ++i)
            records.append(list.record(i));
    };
    // Walks months in fixed year and month order and appends the set-aside records last, so two
    // tables compare equal only with the same records in the same months and order.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month)
            add(table.month(year, month));
    }
    add(table.outOfRange);
    return records;
}

// The group state that a load yields; the defaulted == compares all four members, including the
// detail and timetable lists of each of the kMaxGroups groups.
struct Groups
{
    QStringList names;
    QStringList flags;
    std::array<QStringList, kMaxGroups> details;
    std::array<QStringList, kMaxGroups> timetables;
    friend bool operator==(const Groups &, const Groups &) = default;
};

// Empty when loadGroupFiles fails; otherwise the lists are taken from a fresh LoginState holding
// only the user name.
std::optional<Groups> loadGroups(const QString &user)
{
    LoginState state;
    state.CurrentUser = user;
    if (!loadGroupFiles(state).ok())
        return std::nullopt;
    return Groups{state.GroupNames, state.GroupTimetableFlags, state.DetailGroupLists, state.TimetableLists};
}

QString groupsRoundTrip(const QString &user)
{
    const auto first = loadGroups(user);
    if (!first)
        return {};
    // The write starts from a fresh state that holds only the first load's group fields, so what
    // is written comes from what was read.
    LoginState state;
    state.CurrentUser = user;
    state.GroupNames = first->names;
    state.GroupTimetableFlags = first->flags;
    state.DetailGroupLists = first->details;
    state.TimetableLists = first->timetables;
    QString error;
    if (!WriteGroupFiles(state, &error))
        return QStringLiteral("the group files were not written: ") + error;
    const auto second = loadGroups(user);
    if (!second)
        return QStringLiteral("the group files no longer load");
    return *second == *first ? QString() : differs(QStringLiteral("the groups"));
}

// The user list is written back by appending a user, so the second load must equal the first names
// with that one name added at the end.
QString userListRoundTrip()
{
    const UserListRead first = loadUserList();
    if (!first.ok())
        return {};
    // A Hangul name, so the comparison also covers non-Latin text surviving the write.
    const QString added = QStringLiteral("새사용자");
    QString error;
    if (!appendUserToList(added, &error))
        return QStringLiteral("no user was added: ") + error;
    const UserListRead second = loadUserList();
    if (!second.ok())
        return QStringLiteral("the user list no longer loads: ") + second.error;
    return second.names == first.names + QStringList{added} ? QString() : differs(QStringLiteral("the user list"));
}

QString programSettingsRoundTrip()
{
    SettingsList first;
    if (!loadProgramSettings(first))
        return {};
    QString error;
    if (!saveProgramSettings(first, &error))
        return QStringLiteral("the program settings were not written: ") + error;
    SettingsList second;
    if (!loadProgramSettings(second, &error))
        return QStringLiteral("the program settings no longer load: ") + error;
    // Settings are compared line by line, so order and wording must both survive.
    return second.lines() == first.lines() ? QString() : differs(QStringLiteral("the program settings"));
}

QString profileRoundTrip(const QString &user)
{
    LoginState first;
    first.CurrentUser = user;
    if (!loadProfile(first).ok())
        return {};
    QString error;
    if (!SaveProfile(first, &error))
        return QStringLiteral("the profile was not written: ") + error;
    LoginState second;
    second.CurrentUser = user;
    const StoreResult again = loadProfile(second);
    if (!again.ok())
        return QStringLiteral("the profile no longer loads");
    // Compares the whole Profiles value of the two states.
    return second.Profiles == first.Profiles ? QString() : differs(QStringLiteral("the profile"));
}

QString userSettingsRoundTrip(const QString &user)
{
    LoginState first;
    first.CurrentUser = user;
    // The login completes the settings and writes them back at once.
    if (!loadUserSettings(first).ok())
        return {};
    QString error;
    if (!SaveUserSettings(first, &error))
        return QStringLiteral("the settings were not written: ") + error;
    LoginState second;
    second.CurrentUser = user;
    if (!loadUserSettings(second).ok())
        return QStringLiteral("the settings no longer load");
    // Only ValueListEditor1's lines are compared.
    return second.ValueListEditor1.lines() == first.ValueListEditor1.lines() ? QString()
                                                                             : differs(QStringLiteral("the settings"));
}

// `path` is the anniversary file's path inside the fixture folder, read and rewritten directly.
QString anniversaryRoundTrip(const QString &user, const QString &path)
{
    AnnClass first(user, AnnClass::Own);
    if (!first.LoadAnniversaries(AnnClass::Own))
        return {};
    // The settings window writes back the lines it read, changed where the user changed them.
    const auto lines = readLineFile(path);
    QString error;
    // If the file cannot be read as lines, the message ends with an empty error text.
    if (!lines || !rewriteLineFile(path, *lines, &error))
        return QStringLiteral("the anniversaries were not written: ") + error;
    AnnClass second(user, AnnClass::Own);
    if (!second.LoadAnniversaries(AnnClass::Own))
        return QStringLiteral("the anniversaries no longer load");
    // The two loads are compared by their entry lines.
    return second.entryLines() == first.entryLines() ? QString() : differs(QStringLiteral("the anniversaries"));
}

QString schedulesRoundTrip(const QString &user)
{
    // Held through unique_ptr, so the table of every month from kFirstYear to kLastYear lives on
    // the heap rather than on the stack.
    auto first = std::make_unique<ScheduleTable>();
    SchClass loader(-1, -1, user, {false, {}}, false, *first, kDataVersion);
    if (!loader.LoadSchedules())
        return {};
    // The loader that filled the first table writes it back; a second SchClass over a new table
    // then reads what was written.
    if (!loader.SaveSchedules())
        return QStringLiteral("the schedules were not written: ") + loader.errorText();
    auto second = std::make_unique<ScheduleTable>();
    SchClass again(-1, -1, user, {false, {}}, false, *second, kDataVersion);
    if (!again.LoadSchedules())
        return QStringLiteral("the schedules no longer load: ") + again.errorText();
    return recordsOf(*second) == recordsOf(*first) ? QString() : differs(QStringLiteral("the schedules"));
}

QString repeatRoundTrip(const QString &user)
{
    SchRepClass first(-1, -1, user, {false, {}}, false);
    // SchRepClass loads on construction; isLoaded() false means the first load refused the bytes.
    if (!first.isLoaded())
        return {};
    if (!first.SaveRepeatSchedules())
        return QStringLiteral("the repeat file was not written: ") + first.errorText();
    const SchRepClass second(-1, -1, user, {false, {}}, false);
    if (!second.isLoaded())
        return QStringLiteral("the repeat file no longer loads: ") + second.errorText();
    // The repeating schedules are compared by their work lists.
    return second.workList() == first.workList() ? QString() : differs(QStringLiteral("the repeating schedules"));
}

} // namespace

QList<DataFile> allDataFiles()
{
    // All ten kinds in declaration order, for tests and fuzz targets that go through every file.
    return {DataFile::UserList,   DataFile::ProgramSettings, DataFile::Profile,   DataFile::UserSettings,
            DataFile::GroupIndex, DataFile::Group,           DataFile::Timetable, DataFile::Anniversary,
            DataFile::Schedules,  DataFile::Repeat};
}

QString dataFileName(DataFile kind)
{
    // Gives the path with "<user>" in the user part, e.g. Profile gives
    // "users/<user>/profile.dwd".
    return relativePath(kind, QStringLiteral("<user>"));
}

QString loadWriteLoad(ProgramFolderFixture &folder, const QString &user, DataFile kind, const QByteArray &bytes)
{
    const QString home = QStringLiteral("users/") + user + u'/';
    // The files the loader of this kind reads beside it, sound.
    if (kind == DataFile::Group || kind == DataFile::Timetable || kind == DataFile::GroupIndex)
        folder.writeLines(home + QStringLiteral("group.dwd"), GroupDefault());
    if (kind == DataFile::Group || kind == DataFile::GroupIndex || kind == DataFile::Timetable) {
        QStringList group = GroupdetDefault();
        if (kind == DataFile::Timetable)
            group[2] = QStringLiteral("1");
        folder.writeLines(home + QStringLiteral("groups/0.dwd"), group);
    }
    // Written after the sound files, so for GroupIndex and Group the bytes under test replace the
    // default file just put in place.
    folder.writeBytes(relativePath(kind, user), bytes);

    switch (kind) {
    case DataFile::UserList:
        return userListRoundTrip();
    case DataFile::ProgramSettings:
        return programSettingsRoundTrip();
    case DataFile::Profile:
        return profileRoundTrip(user);
    case DataFile::UserSettings:
        return userSettingsRoundTrip(user);
    case DataFile::GroupIndex:
    case DataFile::Group:
    case DataFile::Timetable:
        // The three group kinds share one check that loads and writes the whole group state.
        return groupsRoundTrip(user);
    case DataFile::Anniversary:
        return anniversaryRoundTrip(user, folder.path(relativePath(kind, user)));
    case DataFile::Schedules:
        return schedulesRoundTrip(user);
    case DataFile::Repeat:
        return repeatRoundTrip(user);
    }
    // Reached only for a value outside the named kinds; empty, as if the property held.
    return {};
}

} // namespace dw::test
