#pragma once

// The group editor's working copy of the user's groups: names, kinds, detail groups and timetables,
// with the rules an edit must keep (at most 20 groups, never none, group names not empty and unique,
// detail-group names any text the files can hold, timetable cells that follow their detail groups). The editor copies it back into the session and
// writes the group files after every change.

#include "core/store/loginstate.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace dw {

class GroupModel final
{
public:
    enum class Result { Ok, TooMany, EmptyName, DuplicateName, NotCp949, NoSuchGroup, LastGroup };

    static GroupModel fromState(const LoginState &state);
    // Replaces the state's group lists (unused places emptied).
    void toState(LoginState &state) const;

    int count() const { return int(m_names.size()); }
    QString name(int group) const { return m_names.value(group); }
    const QStringList &names() const { return m_names; }
    bool hasTimetable(int group) const { return m_flags.value(group) == u"1"; }
    QString kindLine(int group) const { return m_flags.value(group); }
    QStringList details(int group) const;
    QStringList timetable(int group) const;

    // A new timetable: the template's header lines and empty cells.
    static QStringList newTimetable();

    Result add(const QString &name, bool withTimetable);
    // Checks a new name for a group without changing anything; rename() then sets it.
    Result checkRename(int group, const QString &name) const;
    Result rename(int group, const QString &name);
    Result remove(int group);
    // Swap with the neighbour; false (nothing changed) at either end or for no group.
    bool moveUp(int group);
    bool moveDown(int group);

    Result addDetail(int group, const QString &name);
    // Removes detail group `detail`: cells holding it are emptied, cells of later ones count down.
    bool removeDetail(int group, int detail);

    // Timetable header lines (3 to 16) of a timetable group; false for anything else.
    bool setTimetableLine(int group, int line, const QString &value);
    QString timetableLine(int group, int line) const { return timetable(group).value(line); }
    // Cell of day 0 (Monday) to 6 (Sunday) and period 0 to 16.
    QString cell(int group, int day, int period) const;
    // An empty cell takes the detail group, any other cell is emptied. False when nothing changed.
    bool toggleCell(int group, int day, int period, int detail);

private:
    bool valid(int group) const { return group >= 0 && group < count(); }
    void swap(int a, int b);

    QStringList m_names;
    QStringList m_flags;
    std::array<QStringList, kMaxGroups> m_details;
    std::array<QStringList, kMaxGroups> m_timetables;
};

// What a group rename did to the schedules.
struct GroupRenameOutcome
{
    enum Status { Ok, Busy, SchedulesNotSaved, RepeatNotSaved } status = Ok;
    int normal = 0;
    int repeating = 0;
};

// Gives every normal and repeating schedule of group `from` the name `to`, in memory, writing each
// schedule file once. Nothing is done while the encryption run is busy. When the schedules file
// cannot be written nothing has changed; when the repeat file cannot, the normal schedules carry the
// new name already.
// `month` is told each month of the table before its schedules are searched (the window's progress).
GroupRenameOutcome renameGroupInSchedules(LoginState &state, const QString &from, const QString &to,
                                          const std::function<void(int year, int month)> &month = {});

} // namespace dw
