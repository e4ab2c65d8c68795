/*
 * Edits a user's groups on a working copy: fromState copies group names, timetable flags, detail
 * lists and timetables out of LoginState, the edit methods change only that copy, and toState
 * writes all four back at once. Names and flags are lists kept in step by index, while detail
 * lists and timetables are slots by group index that remove shifts and swap exchanges along with
 * them. Timetable cells hold a detail's index as decimal text, so removing a detail renumbers
 * cells. renameGroupInSchedules works on the schedule files directly and refuses while an
 * encryption run keeps the stores closed.
 */
#include "core/store/groupmodel.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/groups.h"
#include "core/text/codec.h"

#include <algorithm>
#include <utility>

namespace dw {

namespace {

QString trimmedName(const QString &name)
{
    return name.trimmed();
}

// A name for a list: not blank, writable in the files' code page, and not held by another entry
// (the entry at `self`, when renaming, may keep its own).
GroupModel::Result checkName(const QString &name, const QStringList &list, qsizetype self = -1)
{
    // Compared after trimming, against entries that add and rename also store trimmed: adding "
    // Work " beside "Work" gives DuplicateName, while renaming "Work" at `self` to " Work " is Ok.
    const QString n = trimmedName(name);
    if (n.isEmpty())
        return GroupModel::Result::EmptyName;
    if (!isCp949Representable(n))
        return GroupModel::Result::NotCp949;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i != self && list[i] == n)
            return GroupModel::Result::DuplicateName;
    return GroupModel::Result::Ok;
}

} // namespace

GroupModel GroupModel::fromState(const LoginState &state)
{
    GroupModel model;
    model.m_names = state.GroupNames.mid(0, kMaxGroups);
    model.m_flags = state.GroupTimetableFlags.mid(0, kMaxGroups);
    // Pads missing flags with "0" (no timetable) so every name has a flag at the same index.
    while (model.m_flags.size() < model.m_names.size())
        model.m_flags.append(QStringLiteral("0"));
    model.m_details = state.DetailGroupLists;
    model.m_timetables = state.TimetableLists;
    return model;
}

void GroupModel::toState(LoginState &state) const
{
    state.GroupNames = m_names;
    state.GroupTimetableFlags = m_flags;
    state.DetailGroupLists = m_details;
    state.TimetableLists = m_timetables;
}

QStringList GroupModel::details(int group) const
{
    return valid(group) ? m_details[size_t(group)] : QStringList();
}

QStringList GroupModel::timetable(int group) const
{
    return valid(group) ? m_timetables[size_t(group)] : QStringList();
}

QStringList GroupModel::newTimetable()
{
    // Padded to kTimetableLineCount so the size checks in setTimetableLine and toggleCell pass for
    // a new group.
    QStringList lines = TimetableDefault();
    while (lines.size() < kTimetableLineCount)
        lines.append(QString());
    return lines;
}

GroupModel::Result GroupModel::add(const QString &name, bool withTimetable)
{
    if (count() >= kMaxGroups)
        return Result::TooMany;
    if (const Result r = checkName(name, m_names); r != Result::Ok)
        return r;
    // The new group's slot is the current count; it is cleared or reset because remove leaves
    // emptied slots behind.
    const int g = count();
    m_names.append(trimmedName(name));
    m_flags.append(withTimetable ? QStringLiteral("1") : QStringLiteral("0"));
    m_details[size_t(g)].clear();
    m_timetables[size_t(g)] = withTimetable ? newTimetable() : QStringList();
    return Result::Ok;
}

GroupModel::Result GroupModel::checkRename(int group, const QString &name) const
{
    if (!valid(group))
        return Result::NoSuchGroup;
    return checkName(name, m_names, group);
}

GroupModel::Result GroupModel::rename(int group, const QString &name)
{
    const Result r = checkRename(group, name);
    if (r == Result::Ok)
        m_names[group] = trimmedName(name);
    return r;
}

GroupModel::Result GroupModel::remove(int group)
{
    if (!valid(group))
        return Result::NoSuchGroup;
    // At least one group always remains.
    if (count() <= 1)
        return Result::LastGroup;
    m_names.removeAt(group);
    m_flags.removeAt(group);
    // Later slots move down one place to stay aligned with the shortened name and flag lists; with
    // 3 groups, removing group 0 moves slots 1 and 2 to 0 and 1.
    std::move(m_details.begin() + group + 1, m_details.end(), m_details.begin() + group);
    std::move(m_timetables.begin() + group + 1, m_timetables.end(), m_timetables.begin() + group);
    // The last slot holds a moved-from value after the shift; clearing it leaves it empty for a
    // later add.
    m_details[kMaxGroups - 1].clear();
    m_timetables[kMaxGroups - 1].clear();
    return Result::Ok;
}

void GroupModel::swap(int a, int b)
{
    // No bounds check here; moveUp and moveDown check both indices first.
    m_names.swapItemsAt(a, b);
    m_flags.swapItemsAt(a, b);
    std::swap(m_details[size_t(a)], m_details[size_t(b)]);
    std::swap(m_timetables[size_t(a)], m_timetables[size_t(b)]);
}

bool GroupModel::moveUp(int group)
{
    if (!valid(group) || group == 0)
        return false;
    swap(group, group - 1);
    return true;
}

bool GroupModel::moveDown(int group)
{
    if (!valid(group) || group + 1 >= count())
        return false;
    swap(group, group + 1);
    return true;
}

GroupModel::Result GroupModel::addDetail(int group, const QString &name)
{
    if (!valid(group))
        return Result::NoSuchGroup;
    // A detail group is named by its position in the timetable and by its text in a schedule: the name
    // is taken as typed, empty or one the group has already; only what the files cannot hold is refused.
    if (!isCp949Representable(name))
        return Result::NotCp949;
    m_details[size_t(group)].append(name);
    return Result::Ok;
}

bool GroupModel::removeDetail(int group, int detail)
{
    if (!valid(group) || detail < 0 || detail >= m_details[size_t(group)].size())
        return false;
    m_details[size_t(group)].removeAt(detail);
    if (!hasTimetable(group))
        return true;
    QStringList &table = m_timetables[size_t(group)];
    // Cells store detail indices, so they follow the removal: removing detail 1 turns a cell "1"
    // into "" and "3" into "2", leaves "0" as it is, and skips lines that are not numbers.
    for (int line = kTimetableHeaderLines; line < table.size(); ++line) {
        bool ok = false;
        const int held = table[line].toInt(&ok);
        if (!ok)
            continue;
        if (held == detail)
            table[line].clear();
        else if (held > detail)
            table[line] = QString::number(held - 1);
    }
    return true;
}

bool GroupModel::setTimetableLine(int group, int line, const QString &value)
{
    if (!hasTimetable(group) || line < 3 || line >= kTimetableHeaderLines)
        return false;
    QStringList &table = m_timetables[size_t(group)];
    if (table.size() <= line)
        return false;
    table[line] = value;
    return true;
}

QString GroupModel::cell(int group, int day, int period) const
{
    if (!hasTimetable(group) || day < 0 || day > 6 || period < 0 || period >= kTimetablePeriods)
        return QString();
    // Day 0 to 6 maps to cell column day + 1; value() gives an empty string when the line is
    // missing.
    return m_timetables[size_t(group)].value(timetableCellLine(day + 1, period));
}

bool GroupModel::toggleCell(int group, int day, int period, int detail)
{
    if (!hasTimetable(group) || day < 0 || day > 6 || period < 0 || period >= kTimetablePeriods || detail < 0
        || detail >= m_details[size_t(group)].size())
        return false;
    QStringList &table = m_timetables[size_t(group)];
    const int line = timetableCellLine(day + 1, period);
    if (table.size() <= line)
        return false;
    // Any filled cell is emptied, even one holding a different detail: toggling detail 0 on a cell
    // "2" clears it.
    table[line] = table[line].isEmpty() ? QString::number(detail) : QString();
    return true;
}

GroupRenameOutcome renameGroupInSchedules(LoginState &state, const QString &from, const QString &to,
                                          const std::function<void(int year, int month)> &month)
{
    GroupRenameOutcome outcome;
    if (state.EncryptionRunning) {
        outcome.status = GroupRenameOutcome::Busy;
        return outcome;
    }
    SchClass schedules(-1, -1, state.CurrentUser, state.cipher(), false, state.ScheduleLists, state.DataVersion);
    // On failure the repeat file is left untouched, so neither store has the new name.
    if (!schedules.RenameGroupEverywhere(from, to, &outcome.normal, month)) {
        outcome.status = GroupRenameOutcome::SchedulesNotSaved;
        return outcome;
    }
    SchRepClass repeating(-1, -1, state.CurrentUser, state.cipher(), false);
    // The schedules file already holds the new name here; only the repeat file stays unrenamed.
    if (!repeating.RenameGroupEverywhere(from, to, &outcome.repeating))
        outcome.status = GroupRenameOutcome::RepeatNotSaved;
    return outcome;
}

} // namespace dw
