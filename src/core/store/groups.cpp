/*
 * Reads and writes the user's group files: an index whose third line holds the group count, one
 * file per group with its timetable flag, name and detail groups, and a timetable file for each
 * flagged group. Loading reads every group into a local GroupLists and moves it into the
 * LoginState only after all reads succeeded. Writing first runs refuseToWrite over the state's
 * lists, then writes each group's timetable and group file in turn, and the index last.
 * groupFileLines produces the same layout that readGroup parses.
 */
#include "core/store/groups.h"

#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

namespace dw {

namespace {

// The four group lists as loadGroupFiles collects them before handing them to the state; names and
// flags grow by one entry per group read, so groups must be read in order from 0.
struct GroupLists
{
    QStringList names;
    QStringList flags;
    std::array<QStringList, kMaxGroups> details;
    std::array<QStringList, kMaxGroups> timetables;
};

// Tags the report with the part that failed and the file path, kept apart from plain I/O errors
// (StoreResult::fileError).
StoreResult damaged(const QString &path, const QString &what)
{
    return StoreResult::damagedFile(QStringLiteral("그룹 파일이 손상되었습니다 (%1): %2").arg(what, path));
}

// Reads one group's file (and its timetable when flagged) into entry n of lists.
// Callers check the user name first: every path below exists.
StoreResult readGroup(const QString &user, int n, GroupLists &lists)
{
    QString error;
    const QString path = *groupFilePath(user, n);
    ReadFailure failure = ReadFailure::None;
    const auto lines = readLineFile(path, &error, &failure);
    if (!lines)
        return isDamagedRead(failure) ? damaged(path, error) : StoreResult::fileError(error);
    // Index 4 holds the detail-group count, so a file of fewer than five lines cannot be parsed.
    if (lines->size() < 5)
        return damaged(path, QStringLiteral("줄 수"));
    const auto detailCount = parseStrictInt(lines->at(4));
    if (!detailCount || *detailCount < 0)
        return damaged(path, QStringLiteral("세부 그룹 수"));
    // Detail group j's name sits at 5 + 10j. For three detail groups the last name is at 5 + 10*2
    // = 25, so the file needs at least 26 lines. With zero detail groups the value is negative and
    // the check below is skipped.
    const qsizetype lastName = 5 + qsizetype(kDetailGroupLines) * (*detailCount - 1);
    if (*detailCount > 0 && lastName >= lines->size())
        return damaged(path, QStringLiteral("세부 그룹 이름"));

    // Index 2 holds the timetable flag and index 3 the name; both are appended rather than stored
    // at n, which is why readGroup must run for n = 0, 1, 2 in turn on the same lists.
    const QString flag = lines->at(2);
    lists.names.append(lines->at(3));
    lists.flags.append(flag);
    for (int j = 0; j < *detailCount; ++j)
        lists.details[n].append(lines->at(5 + kDetailGroupLines * j));

    if (isSwitchOn(flag)) {
        const QString timetablePath = *timetableFilePath(user, n);
        auto timetable = readLineFile(timetablePath, &error, &failure);
        if (!timetable)
            return isDamagedRead(failure) ? damaged(timetablePath, error) : StoreResult::fileError(error);
        // An editor that trims trailing empty lines leaves a short file: the cells it dropped are
        // empty ones, and the next save writes the whole timetable again.
        while (timetable->size() < kTimetableLineCount)
            timetable->append(QString());
        lists.timetables[n] = std::move(*timetable);
    }
    return StoreResult::success();
}

QStringList groupFileLines(const LoginState &state, int n)
{
    // Rebuilds the layout readGroup expects: the template's first two lines, then flag, name and
    // detail count, then each detail name followed by nine "0" lines. Two detail groups give 5 +
    // 2*10 = 25 lines.
    QStringList lines = GroupdetDefault().mid(0, 2);
    lines << state.GroupTimetableFlags.at(n) << state.GroupNames.at(n)
          << QString::number(state.DetailGroupLists[n].size());
    for (const QString &name : state.DetailGroupLists[n]) {
        lines << name;
        for (int k = 1; k < kDetailGroupLines; ++k)
            lines << QStringLiteral("0");
    }
    return lines;
}

// Returns true, setting error, when the lists must not be written; only the first failing check is
// reported. A flag must exist for every name because WriteGroupFiles reads one per group, and a
// flagged group needs a full timetable so a short one is never written.
bool refuseToWrite(const LoginState &state, QString *error)
{
    QString reason;
    const qsizetype count = state.GroupNames.size();
    if (state.CurrentUser.isEmpty())
        reason = QStringLiteral("로그인한 사용자가 없습니다.");
    else if (!isValidUserName(state.CurrentUser))
        reason = invalidUserNameText(state.CurrentUser);
    else if (count > kMaxGroups)
        reason = QStringLiteral("그룹은 %1개까지만 만들 수 있습니다.").arg(kMaxGroups);
    else if (state.GroupTimetableFlags.size() < count)
        reason = QStringLiteral("그룹의 시간표 여부가 모자랍니다.");
    for (qsizetype n = 0; reason.isEmpty() && n < count; ++n) {
        if (isSwitchOn(state.GroupTimetableFlags.at(n)) && state.TimetableLists[n].size() < kTimetableLineCount)
            reason = QStringLiteral("%1 그룹의 시간표가 완전하지 않습니다.").arg(state.GroupNames.at(n));
    }
    if (reason.isEmpty())
        return false;
    if (error)
        *error = reason;
    return true;
}

} // namespace

QStringList GroupDefault()
{
    return {QStringLiteral("#group data#"), QString::number(kDataVersion), QStringLiteral("1")};
}

QStringList GroupdetDefault()
{
    QStringList lines{QStringLiteral("#groupdet data#"),
                      QString::number(kDataVersion),
                      QStringLiteral("0"),
                      QStringLiteral("일반"),
                      QStringLiteral("1"),
                      QStringLiteral("일반")};
    for (int k = 1; k < kDetailGroupLines; ++k)
        lines << QStringLiteral("0");
    return lines;
}

QStringList TimetableDefault()
{
    return {QStringLiteral("#timetable data#"),
            QString::number(kDataVersion),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("9"),
            QStringLiteral("0"),
            QStringLiteral("50"),
            QStringLiteral("10"),
            QStringLiteral("0"),
            QStringLiteral("12"),
            QStringLiteral("0"),
            QStringLiteral("50"),
            QStringLiteral("0"),
            QStringLiteral("18"),
            QStringLiteral("0"),
            QStringLiteral("50"),
            QStringLiteral("abcd")};
}

std::optional<QString> groupIndexPath(const QString &user)
{
    return userPath(user, QStringLiteral("group.dwd"));
}

std::optional<QString> groupFilePath(const QString &user, int n)
{
    return userPath(user, QStringLiteral("groups/%1.dwd").arg(n));
}

std::optional<QString> timetableFilePath(const QString &user, int n)
{
    return userPath(user, QStringLiteral("timetables/%1.dwd").arg(n));
}

StoreResult loadGroupFiles(LoginState &state)
{
    const QString &user = state.CurrentUser;
    QString error;
    const auto indexPathOf = groupIndexPath(user);
    if (!indexPathOf)
        return StoreResult::damagedFile(invalidUserNameText(user));
    const QString &indexPath = *indexPathOf;
    ReadFailure failure = ReadFailure::None;
    const auto index = readLineFile(indexPath, &error, &failure);
    if (!index)
        return isDamagedRead(failure) ? damaged(indexPath, error) : StoreResult::fileError(error);
    // An index of fewer than three lines has no count and is damaged, as is one whose third line
    // is not a strict integer.
    const auto count = index->size() > 2 ? parseStrictInt(index->at(2)) : std::nullopt;
    if (!count)
        return damaged(indexPath, QStringLiteral("그룹 수"));
    if (*count < 0 || *count > kMaxGroups)
        return damaged(indexPath, QStringLiteral("그룹 수 %1").arg(*count));

    GroupLists lists;
    // The first failing group stops the load; because lists is local, the state keeps its previous
    // groups.
    for (int n = 0; n < *count; ++n) {
        StoreResult result = readGroup(user, n, lists);
        if (!result.ok())
            return result;
    }
    state.GroupNames = std::move(lists.names);
    state.GroupTimetableFlags = std::move(lists.flags);
    // Moving whole arrays also empties the detail and timetable lists of groups beyond the new
    // count.
    state.DetailGroupLists = std::move(lists.details);
    state.TimetableLists = std::move(lists.timetables);
    state.groupListsCreated = true;
    return StoreResult::success();
}

bool WriteGroupFiles(const LoginState &state, QString *error)
{
    if (refuseToWrite(state, error))
        return false;
    const QString &user = state.CurrentUser;
    const int count = int(state.GroupNames.size());
    for (int n = 0; n < count; ++n) {
        if (isSwitchOn(state.GroupTimetableFlags.at(n))
            && !rewriteLineFile(*timetableFilePath(user, n), state.TimetableLists[n], error))
            return false;
        if (!rewriteLineFile(*groupFilePath(user, n), groupFileLines(state, n), error))
            return false;
    }
    // Only the template's third line changes: with 4 groups the index is the two header lines
    // followed by "4".
    QStringList index = GroupDefault();
    index[2] = QString::number(count);
    return rewriteLineFile(*groupIndexPath(user), index, error);
}

} // namespace dw
