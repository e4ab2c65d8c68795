/*
 * Turns the earlier planner's schedule list file into schedule records and stores them.
 * readScheduleList decodes every line, checks the encoding, the count and that enough lines exist,
 * then passes each 7-line slice to importedRecord and decides which groups are kept or left out.
 * storeScheduleList then takes ids, writes details files made by importedDetails, adds the new
 * groups and appends the records to their months. Order matters there: the id counter is saved
 * first, then details files, then groups, then the schedules file. Groups and touched months are
 * copied beforehand so that a failed write can put them back.
 */
#include "core/exchange/tallysetimport.h"

#include "core/richtext/rtfwriter.h"
#include "core/store/Schedules.h"
#include "core/store/details.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/literal.h"
#include "core/text/numbers.h"
#include "core/text/usertext.h"

#include <QDate>
#include <QFont>
#include <QMap>
#include <QTextDocument>

#include <algorithm>

namespace dw {

namespace {

QString atLine(qsizetype index, const QString &why)
{
    return text("%1번째 줄: %2").arg(index + 1).arg(why);
}

// Offsets of the seven lines within one record; the file's line index is first + offset. For
// example, record k = 1 starts at 2 + 7 = 9, so its date is at index 12.
enum RecordLine { DoneLine, GroupLine, DetailLine, DateLine, TimeLine, NameLine, DetailsLine };

// True for an empty line too. A line with no byte over 0x7F says nothing about the encoding, so
// readScheduleList leaves such lines out of the UTF-8 test.
bool isAscii(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

std::optional<ScheduleRecord> importedRecord(const QStringList &record, QString *why, bool *outOfRange)
{
    // Cleared first, so a caller that reuses the flag across records never sees a true left over
    // from an earlier one.
    if (outOfRange)
        *outOfRange = false;
    const auto refuse = [why](const QString &reason) -> std::optional<ScheduleRecord> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    ScheduleRecord r;
    // Only the exact text "1" marks a record done; anything else, including an empty or missing
    // line, becomes "0".
    r[ScheduleRecord::Done] = record.value(DoneLine) == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    r[ScheduleRecord::Name] = record.value(NameLine);
    r[ScheduleRecord::Group] = record.value(GroupLine);
    r[ScheduleRecord::DetailGroup] = record.value(DetailLine);
    r[ScheduleRecord::Kind] = QStringLiteral("0");
    r[ScheduleRecord::Alarm] = QStringLiteral("0");
    r[ScheduleRecord::Date] = record.value(DateLine);

    // dateParts splits the text, and QDate then rejects parts that name no real day, such as
    // 2023-02-30.
    const std::optional<std::array<int, 3>> date = r.dateParts();
    if (!date || !QDate(date->at(0), date->at(1), date->at(2)).isValid())
        return refuse(text("날짜가 올바르지 않습니다 (\"%1\").").arg(r[ScheduleRecord::Date]));
    // Tested after validity: a malformed date refuses the file, while a real day outside the
    // table's years only sets outOfRange, which the caller uses to skip the record.
    if (!ScheduleTable::inRange(date->at(0), date->at(1))) {
        if (outOfRange)
            *outOfRange = true;
        return refuse(text("%1년부터 %2년까지의 일정만 가져올 수 있습니다 (\"%3\").")
                          .arg(kFirstYear)
                          .arg(kLastYear)
                          .arg(r[ScheduleRecord::Date]));
    }

    const QString time = record.value(TimeLine);
    const bool am = time.startsWith(u"AM");
    if (am || time.startsWith(u"PM")) {
        // Read at fixed positions: "AM 09:05" gives the hour from characters 3–4 ("09") and the
        // minute from 6–7 ("05"); the characters at 2 and 5 are not looked at.
        const int hour = digitsValue(time.mid(3, 2).toLatin1());
        const int minute = digitsValue(time.mid(6, 2).toLatin1());
        if (hour < 0 || minute < 0)
            return refuse(text("시간이 올바르지 않습니다 (\"%1\").").arg(time));
        r[ScheduleRecord::TimeSet] = QStringLiteral("1");
        r[ScheduleRecord::HalfOfDay] = am ? QStringLiteral("am") : QStringLiteral("pm");
        r[ScheduleRecord::Hour] = QString::number(hour);
        r[ScheduleRecord::Minute] = QString::number(minute);
    } else {
        // "지정안함", and anything else that names no time
        r[ScheduleRecord::TimeSet] = QStringLiteral("0");
        // A record without a time still gets fixed hour fields, pm 4:00, alongside TimeSet 0.
        r[ScheduleRecord::HalfOfDay] = QStringLiteral("pm");
        r[ScheduleRecord::Hour] = QStringLiteral("4");
        r[ScheduleRecord::Minute] = QStringLiteral("0");
    }
    return r;
}

std::optional<ScheduleList> readScheduleList(QByteArrayView bytes, const QStringList &existingGroups, QString *error)
{
    const auto refuse = [error](const QString &reason) -> std::optional<ScheduleList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // Each line decoded on its own, so that a line that is not CP949 can be named: a file saved in
    // another encoding (UTF-8) would otherwise add garbled names and groups. UTF-8 Hangul is often
    // CP949 as well ("개인" reads as "媛쒖씤"), while CP949 Hangul is practically never UTF-8: lines
    // read that hold bytes over 0x7F and are all UTF-8 are a file saved as UTF-8.
    QStringList lines;
    std::optional<int> count;
    // Lines 0 and those after the records are not read; the end is known once the count is.
    qsizetype readEnd = 2;
    // The first index failing each test, so the message names the earliest bad line; -1 means
    // none.
    qsizetype firstNotCp949 = -1;
    qsizetype firstNotAscii = -1;
    // Only ever turns false. If no line holds a byte over 0x7F, firstNotAscii stays -1 and this
    // verdict is ignored.
    bool allUtf8 = true;
    LineCursor cursor(bytes);
    bool crlf = false;
    for (QByteArrayView line; cursor.next(line, crlf);) {
        const qsizetype index = lines.size();
        std::optional<QString> decoded = fromCp949Strict(line);
        if (index >= 1 && index < readEnd) {
            if (!decoded && firstNotCp949 < 0)
                firstNotCp949 = index;
            if (allUtf8 && !isAscii(line)) {
                if (firstNotAscii < 0)
                    firstNotAscii = index;
                // Once one non-ASCII line is not UTF-8, the file is taken as CP949 and later lines
                // are not tested again.
                allUtf8 = isUtf8UserText(line);
            }
        }
        // An undecodable line is still kept, in lossy form, so that indexes stay aligned with the
        // file's lines; its error is reported after the loop.
        lines.append(decoded ? std::move(*decoded) : fromCp949(line));
        if (index == 1) {
            count = parseStrictInt(lines.at(1));
            // A count of 3 moves readEnd to 2 + 3 * 7 = 23, the index just past the last record's
            // details line.
            if (count && *count > 0)
                readEnd += qsizetype(*count) * kScheduleListRecordLines;
        }
    }
    // Tested before the CP949 failures, because UTF-8 Hangul often decodes as CP949 as well, so
    // the strict decode alone would miss it.
    if (firstNotAscii >= 0 && allUtf8)
        return refuse(atLine(firstNotAscii, text("UTF-8로 저장된 파일입니다. ANSI(한국어 CP949)로 "
                                                 "저장된 파일만 가져올 수 있습니다.")));
    if (firstNotCp949 >= 0)
        return refuse(atLine(firstNotCp949, text("한국어(CP949) 글자로 읽을 수 없는 바이트가 있습니다. "
                                                 "다른 인코딩(UTF-8 등)으로 저장된 파일은 가져올 수 없습니다.")));
    // Text that parseStrictInt rejects, or a negative count, refuses the file; zero passes and
    // yields an empty list.
    if (lines.size() < 2 || !count || *count < 0)
        return refuse(atLine(1, text("일정의 개수가 올바르지 않습니다 (\"%1\").").arg(lines.value(1))));
    if (*count > (lines.size() - 2) / kScheduleListRecordLines)
        return refuse(atLine(lines.size(), text("파일이 끝났습니다. 일정 %1개에 필요한 줄이 모자랍니다.").arg(*count)));

    ScheduleList list;
    list.recordCount = *count;
    list.schedules.reserve(*count);
    QStringList groupsLeftOut;
    // The number of groups the user would have: existing groups plus the new ones accepted so far.
    // This total is what kMaxGroups limits.
    qsizetype groupCount = existingGroups.size();
    for (int k = 0; k < *count; ++k) {
        const qsizetype first = 2 + qsizetype(k) * kScheduleListRecordLines;
        const QStringList record = lines.mid(first, kScheduleListRecordLines);
        QString why;
        bool outOfRange = false;
        const std::optional<ScheduleRecord> r = importedRecord(record, &why, &outOfRange);
        // Checked before r: importedRecord refuses an out-of-range date as well, but here that
        // only leaves the record out.
        if (outOfRange) {
            list.leftOut.append(
                atLine(first + DateLine, text("가져오지 않은 일정 \"%1\": %2").arg(record.value(NameLine), why)));
            continue;
        }
        if (!r)
            return refuse(atLine(first + (why.startsWith(text("시간")) ? TimeLine : DateLine), why));
        const QString &group = record[GroupLine];
        if (group.trimmed().isEmpty())
            return refuse(atLine(first + GroupLine, text("그룹 이름이 비어 있습니다.")));
        // Each distinct group is decided once, at its first appearance; later records of a
        // left-out group are still imported under its name.
        if (!list.groups.contains(group) && !groupsLeftOut.contains(group)) {
            if (existingGroups.contains(group) || groupCount < kMaxGroups) {
                // An existing group adds nothing to the count; only a new one counts towards
                // kMaxGroups.
                groupCount += existingGroups.contains(group) ? 0 : 1;
                list.groups.append(group);
            } else {
                groupsLeftOut.append(group);
                list.leftOut.append(
                    atLine(first + GroupLine, text("추가하지 않은 그룹 \"%1\": 그룹은 %2개까지만 만들 수 있습니다. "
                                                   "이 그룹의 일정은 그룹 이름과 함께 가져옵니다.")
                                                  .arg(group)
                                                  .arg(kMaxGroups)));
            }
        }
        // Indexing stays within bounds, since the line check above ensures all seven lines of
        // every counted record.
        list.schedules.append({*r, record[DetailsLine]});
    }
    return list;
}

// setPlainText keeps any markup-like text in the line as literal characters.
QByteArray importedDetails(const QString &line)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("돋움"), 9));
    document.setPlainText(line);
    return writeRichText(document);
}

std::optional<ScheduleListImport> storeScheduleList(LoginState &state, int &nextScheduleId, const ScheduleList &list,
                                                    QString *error)
{
    const auto refuse = [error](const QString &reason) -> std::optional<ScheduleListImport> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (state.EncryptionRunning)
        return refuse(text("일정 암호화 작업 중에는 데이터를 가져올 수 없습니다."));
    if (!state.ScheduleLists.loaded)
        return refuse(text("일정 파일을 읽지 못해 데이터를 가져올 수 없습니다."));

    // Ids first: once taken they are never given again, whatever happens below.
    const int firstId = nextScheduleId;
    QString why;
    // The counter is saved before any file is written, so ids stay consumed if a later step fails
    // and are never handed out again.
    if (!SaveNextScheduleId(state, firstId + int(list.schedules.size()), &why))
        return refuse(why);
    // Advanced only after the save succeeded, so the counter in memory matches the saved one.
    nextScheduleId = firstId + int(list.schedules.size());

    for (qsizetype i = 0; i < list.schedules.size(); ++i) {
        if (!writeDetailsFile(state.CurrentUser, QString::number(firstId + i),
                              importedDetails(list.schedules[i].details), state.cipher(), &why))
            return refuse(why);
    }

    // New groups, without timetable and with no detail groups, before the schedules that name them.
    ScheduleListImport result;
    // Copied before any change, so restoreGroups puts back all four parallel lists together.
    const QStringList namesBefore = state.GroupNames;
    const QStringList flagsBefore = state.GroupTimetableFlags;
    const auto detailsBefore = state.DetailGroupLists;
    const auto timetablesBefore = state.TimetableLists;
    for (const QString &group : list.groups) {
        // Checked again against the current state: a group accepted by readScheduleList may exist
        // by now, or the limit may already be reached.
        if (state.GroupNames.contains(group) || state.GroupNames.size() >= kMaxGroups)
            continue;
        // DetailGroupLists and TimetableLists are indexed by group position, so slot p, the old
        // group count, is cleared for the new group.
        const auto p = size_t(state.GroupNames.size());
        state.GroupNames.append(group);
        state.DetailGroupLists[p].clear();
        state.TimetableLists[p].clear();
        state.GroupTimetableFlags.append(QStringLiteral("0"));
        result.addedGroups.append(group);
    }
    const auto restoreGroups = [&] {
        state.GroupNames = namesBefore;
        state.GroupTimetableFlags = flagsBefore;
        state.DetailGroupLists = detailsBefore;
        state.TimetableLists = timetablesBefore;
    };
    if (!result.addedGroups.isEmpty() && !WriteGroupFiles(state, &why)) {
        restoreGroups();
        return refuse(why);
    }

    // Each touched month's contents as they were before the first append, keyed by (year, month),
    // so a failed save restores exactly those months.
    QMap<std::pair<int, int>, MonthList> monthsBefore;
    for (qsizetype i = 0; i < list.schedules.size(); ++i) {
        ScheduleRecord r = list.schedules[i].record;
        r[ScheduleRecord::Id] = QString::number(firstId + i);
        // Dereferenced without a check, because readScheduleList passes on only records whose
        // dateParts succeeded.
        const std::array<int, 3> date = *r.dateParts();
        MonthList &month = state.ScheduleLists.month(date[0], date[1]);
        if (!monthsBefore.contains({date[0], date[1]}))
            monthsBefore.insert({date[0], date[1]}, month);
        month.append(r);
    }
    SchClass store(-1, -1, state.CurrentUser, state.cipher(), false, state.ScheduleLists, state.DataVersion);
    if (!store.SaveSchedules()) {
        for (auto it = monthsBefore.cbegin(); it != monthsBefore.cend(); ++it)
            state.ScheduleLists.month(it.key().first, it.key().second) = it.value();
        if (!result.addedGroups.isEmpty()) {
            restoreGroups();
            WriteGroupFiles(state); // the index goes back to the old count; the extra files are not read
        }
        return refuse(store.errorText());
    }
    result.stored = int(list.schedules.size());
    return result;
}

} // namespace dw
