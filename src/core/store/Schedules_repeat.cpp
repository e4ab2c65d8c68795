/*
 * Loads, queries and saves a user's repeat schedules file: a header of marker, data version and
 * count, then 20-line records, then any trailing lines, kept and written back. Loading parses each
 * record's rule fields into a Rule held in m_rules at the same index as its record, and dayMasks
 * turns those rules into per-record bitmasks of the days of the set month they fall on, cached
 * until the month or the rules change. Queries pass guard and then matching, which reads the
 * masks. Edits change records and rules together and go through commit, which sets the count line,
 * saves the whole file and restores both lists when the save fails; a record's details file is
 * written before the record.
 */
#include "core/store/Schedules_repeat.h"

#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/store/dates.h"
#include "core/store/details.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QDir>

#include <atomic>
#include <bit>

namespace dw {

namespace {

// Day bitmasks use bit d for day d, so days 1..31 fit a 32-bit mask with bit 0 unused.
constexpr int kMaxDay = 31;

// One handler serves every SchRepClass; setErrorHandler replaces it, and ShowRepeatFileError calls
// it only when one is set.
SchRepClass::ErrorHandler &repeatErrorHandler()
{
    static SchRepClass::ErrorHandler handler;
    return handler;
}

// The damaged file has been told and is still damaged: every store built over it meets the damage
// again (a page refresh builds several), and the user is told once while it stands.
std::atomic<bool> &damageTold()
{
    static std::atomic<bool> told{false};
    return told;
}

// True only when position i exists and holds '1', so a short switch line reads as its remaining
// switches being off: for "10", positions 2 and 3 are off.
bool charOn(QByteArrayView text, qsizetype i)
{
    return i < text.size() && text[i] == '1';
}

// Every written line ends in CR LF, whatever ending it had when read.
void appendLine(QByteArray &to, QByteArrayView line)
{
    to.append(line);
    to.append("\r\n");
}

} // namespace

// Clearing the flag lets the next damaged file be told through the new handler.
void SchRepClass::setErrorHandler(ErrorHandler handler)
{
    repeatErrorHandler() = std::move(handler);
    damageTold() = false;
}

// Loads at once; a failed load leaves the object unloaded, so guard refuses its queries and
// SaveRepeatSchedules refuses to write.
SchRepClass::SchRepClass(int year, int month, const QString &user, const ScheduleCipher &cipher, bool busy)
    : m_user(user), m_cipher(cipher), m_busy(busy), m_year(year), m_month(month)
{
    LoadRepeatSchedules();
}

// The same month keeps the cached masks; a new month marks them stale so dayMasks recomputes them
// on its next call.
void SchRepClass::setMonth(int year, int month)
{
    if (year == m_year && month == m_month)
        return;
    m_year = year;
    m_month = month;
    m_masksValid = false;
}

std::optional<QString> SchRepClass::filePath() const
{
    return userPath(m_user, QStringLiteral("schedules/repeat.dwsd"));
}

// lineOf gives a record field's raw bytes by index, so the same parse serves the file's lines
// while loading and stored records after an edit. Rule17 holds four switches by position (every
// year, every month, last day, every week); Rule16 holds seven weekday flags, bit w set for a '1'
// at position w; any Rule19 text other than "0" turns weekday mode on.
template<typename LineOf>
SchRepClass::Rule SchRepClass::parseRule(LineOf lineOf)
{
    using R = ScheduleRecord;
    Rule rule;
    const QByteArrayView switches = lineOf(R::Rule17);
    rule.everyYear = charOn(switches, 0);
    rule.everyMonth = charOn(switches, 1);
    rule.lastDay = charOn(switches, 2);
    rule.everyWeek = charOn(switches, 3);
    rule.weekdayMode = lineOf(R::Rule19) != "0";
    rule.year = digitsValue(lineOf(R::Rule13));
    rule.month = digitsValue(lineOf(R::Rule14));
    rule.day = digitsValue(lineOf(R::Rule15));
    rule.week = digitsValue(lineOf(R::Rule18));
    const QByteArrayView weekdays = lineOf(R::Rule16);
    for (int w = 0; w < 7; ++w) {
        if (charOn(weekdays, w))
            rule.weekdays |= std::uint8_t(1u << w);
    }
    return rule;
}

// Everything is cleared first, so an early return leaves no records or rules from an earlier load
// and m_loaded false.
bool SchRepClass::LoadRepeatSchedules()
{
    m_version.clear();
    m_countLine.clear();
    m_records.clear();
    m_trailing.clear();
    m_rules.clear();
    m_masksValid = false;
    m_names.clear();
    m_stripped = false;
    m_loaded = false;
    m_error.clear();

    const auto path = filePath();
    if (!path) {
        m_error = invalidUserNameText(m_user);
        return false;
    }
    QByteArray plain;
    ReadFailure failure = ReadFailure::None;
    if (!readCipheredFile(*path, m_cipher, CipherRule::Schedules, plain, &m_error, &failure)) {
        // Path and reason are kept for the damage message shown later.
        if (isDamagedRead(failure))
            m_damagedRead = QDir::toNativeSeparators(*path) + u'\n' + m_error;
        return false;
    }

    // Parsed into locals and put in place only when the whole file was read: a failed load leaves
    // the object empty, and an empty object refuses to save over the user's file.
    LineCursor cursor(plain);
    QByteArrayView marker, version, countLine;
    bool crlf = false;
    if (!cursor.next(marker, crlf) || marker != kScheduleMarker) {
        m_error = QStringLiteral("repeat file: no schedule marker");
        return false;
    }
    // Version and count lines must both be present, and the count must parse strictly and not be
    // negative, or the load fails.
    const auto count = cursor.next(version, crlf) && cursor.next(countLine, crlf)
                           ? parseStrictInt(QString::fromLatin1(countLine))
                           : std::nullopt;
    if (!count || *count < 0) {
        m_error = QStringLiteral("repeat file: count is not a number");
        return false;
    }

    // The records keep pointing into the file's bytes unless a line end must be mended.
    QList<MonthList::RecordInfo> infos;
    QList<Rule> rules;
    // The count is not trusted for sizes: each record needs at least 40 bytes of line ends.
    const qsizetype expected = qMin<qsizetype>(*count, plain.size() / (2 * ScheduleRecord::kLines) + 1);
    infos.reserve(expected);
    rules.reserve(expected);
    const qsizetype first = cursor.offset();
    // Stays true only while every line read ends in CR LF; only then can the records share the
    // file's bytes unchanged.
    bool allClean = true;
    std::array<QByteArrayView, ScheduleRecord::kLines> lines;
    for (int r = 0; r < *count; ++r) {
        const qsizetype begin = cursor.offset();
        // take returns how many lines it got; fewer than a record's worth means the file is
        // shorter than its count.
        if (cursor.take(lines.data(), ScheduleRecord::kLines, crlf) != ScheduleRecord::kLines) {
            m_error = QStringLiteral("repeat file: %1 records promised, fewer present").arg(*count);
            return false;
        }
        allClean = allClean && crlf;
        rules.append(parseRule([&](int field) { return lines[field]; }));
        // Offsets are relative to the first record, matching the span adopted or rebuilt below.
        infos.append(MonthList::info(begin - first, lines[ScheduleRecord::Date], lines[ScheduleRecord::Done]));
    }
    const qsizetype recordsEnd = cursor.offset();
    QByteArray trailing;
    // Lines after the counted records are kept and written back after them, with CR LF endings.
    for (QByteArrayView line; cursor.next(line, crlf);)
        appendLine(trailing, line);

    MonthList records;
    // With clean endings the records share plain's record span; otherwise a second pass over the
    // same span rebuilds each record with CR LF endings, reusing the infos taken in the first
    // pass.
    if (allClean) {
        records.adopt(plain, first, recordsEnd - first, std::move(infos));
    } else {
        records.reserve(infos.size(), recordsEnd - first);
        LineCursor again(QByteArrayView(plain).sliced(first, recordsEnd - first));
        for (const MonthList::RecordInfo &info : std::as_const(infos)) {
            QByteArray normal;
            QByteArrayView line;
            for (int i = 0; i < ScheduleRecord::kLines && again.next(line, crlf); ++i)
                appendLine(normal, line);
            records.appendEncoded(normal, info);
        }
    }

    // Only here, after the whole file has parsed, does the object take the new state; clearing the
    // flag lets a later damage be told again.
    m_version = version.toByteArray();
    m_countLine = countLine.toByteArray();
    m_records = std::move(records);
    m_trailing = std::move(trailing);
    m_rules = std::move(rules);
    m_loaded = true;
    damageTold() = false;
    return true;
}

// The header is rebuilt from the kept version and count lines, then the records' bytes and the
// trailing lines follow; the first piece that write refuses stops the rest and makes the result
// false.
template<typename Write>
bool SchRepClass::writeFile(Write write) const
{
    QByteArray header;
    appendLine(header, kScheduleMarker);
    appendLine(header, m_version);
    appendLine(header, m_countLine);
    return write(header) && write(m_records.bytes()) && write(m_trailing);
}

// A collector that never refuses, giving the bytes a save would write.
QByteArray SchRepClass::fileBytes() const
{
    QByteArray bytes;
    writeFile([&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

bool SchRepClass::SaveRepeatSchedules()
{
    // Without its header the work list is no repeat file; the backup strips it only to read.
    if (!m_loaded || m_stripped) {
        m_error = QStringLiteral("repeat file was not read whole; not saved");
        return false;
    }
    const auto path = filePath();
    if (!path) {
        m_error = invalidUserNameText(m_user);
        return false;
    }
    // Straight from the records into the file, enciphered through a small buffer: no whole copy.
    const auto fill = [this](const auto &write) { return writeFile(write); };
    // writeCipheredFile calls fill with its own write callback, which receives the header, records
    // and trailing lines piece by piece.
    if (writeCipheredFile(*path, m_cipher, CipherRule::Schedules, fill, &m_error))
        return true;
    // The file is named: the dialog's message says which file it could not write.
    m_error = QDir::toNativeSeparators(*path) + u'\n' + m_error;
    return false;
}

// The count line is taken from the record count so the header matches what is written, and masks
// and cached names are dropped because records or rules changed. On a failed save records, rules
// and count return; the masks stay stale and are rebuilt from the restored rules.
bool SchRepClass::commit(const MonthList &before, const QList<Rule> &rulesBefore)
{
    const QByteArray countBefore = m_countLine;
    m_countLine = QByteArray::number(m_records.count());
    m_masksValid = false;
    m_names.clear();
    if (SaveRepeatSchedules())
        return true;
    m_records = before;
    m_rules = rulesBefore;
    m_countLine = countBefore;
    return false;
}

// The file's lines as a save would now write them, without the first two lines when stripped;
// empty when not loaded.
QStringList SchRepClass::workList() const
{
    if (!m_loaded)
        return {};
    QStringList lines = linesFromBytes(fileBytes());
    if (m_stripped)
        lines.remove(0, 2);
    return lines;
}

bool SchRepClass::CheckRepeatHeader() const
{
    return m_loaded && !m_stripped;
}

// -1 when not loaded; otherwise the record count, or in the stripped case the number read from the
// work list, -1 when that line is no number.
int SchRepClass::GetRepeatCount() const
{
    if (!m_loaded)
        return -1;
    if (!m_stripped)
        return m_records.count();
    return parseStrictInt(workList().value(2)).value_or(-1);
}

// Only kFileDamaged is shown, and exchange lets just the first call reach the handler while the
// flag is clear; a successful load or a new handler clears it.
void SchRepClass::ShowRepeatFileError(int code) const
{
    if (code != kFileDamaged || damageTold().exchange(true))
        return;
    if (const auto &handler = repeatErrorHandler())
        handler(QStringLiteral("반복 일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.")
                + (m_damagedRead.isEmpty() ? QString() : u'\n' + m_damagedRead));
}

// Busy refuses silently; an object not loaded, or stripped, reports the damage (once) and refuses.
bool SchRepClass::guard()
{
    if (m_busy)
        return false;
    if (!CheckRepeatHeader()) {
        ShowRepeatFileError(kFileDamaged);
        return false;
    }
    return true;
}

// One mask per rule, bit d set when the rule falls on day d of m_year/m_month; a month outside the
// table gives all zeros. The result stays cached until setMonth or commit marks it stale.
const QList<std::uint32_t> &SchRepClass::dayMasks()
{
    if (m_masksValid)
        return m_masks;
    m_masks.fill(0, m_rules.size());
    m_masksValid = true;

    const int Y = m_year;
    const int M = m_month;
    const int daysInMonth = ScheduleTable::inRange(Y, M) ? DaysInMonth(Y, M) : 0;
    if (daysInMonth == 0)
        return m_masks;

    // Weekday and week row of every day 1..31. Days past the month's end continue the count into
    // the next month, so a weekday rule can fall on them; callers read only the month's own days.
    std::array<int, kMaxDay + 1> weekday{};
    std::array<int, kMaxDay + 1> row{};
    for (int d = 1; d <= kMaxDay; ++d) {
        if (d <= daysInMonth) {
            weekday[d] = DayOfWeekIndex(Y, M, d).value_or(-1);
            row[d] = WeekOfMonth(Y, M, d).value_or(-1);
        } else {
            // Example: if day 30 is weekday 6, day 31 gets weekday 0 and starts the next row.
            weekday[d] = (weekday[d - 1] + 1) % 7;
            row[d] = row[d - 1] + (weekday[d] == 0 ? 1 : 0);
        }
    }

    for (qsizetype r = 0; r < m_rules.size(); ++r) {
        const Rule &rule = m_rules[r];
        // A rule outside its year or month gets an empty mask unless its every-year or every-month
        // switch is on.
        if (!rule.everyYear && rule.year != Y)
            continue;
        if (!rule.everyMonth && rule.month != M)
            continue;
        std::uint32_t mask = 0;
        if (!rule.weekdayMode) {
            // Last-day rules take the month's length, e.g. 28 for a non-leap February; a fixed day
            // outside 1..31 sets no bit.
            const int day = rule.lastDay ? daysInMonth : rule.day;
            if (day >= 1 && day <= kMaxDay)
                mask = 1u << day;
        } else {
            for (int d = 1; d <= kMaxDay; ++d) {
                // Without every-week only days in the rule's week row count; each of those whose
                // weekday flag is set gets its bit.
                if (!rule.everyWeek && rule.week != row[d])
                    continue;
                if (weekday[d] >= 0 && (rule.weekdays & (1u << weekday[d])))
                    mask |= 1u << d;
            }
        }
        m_masks[r] = mask;
    }
    return m_masks;
}

// Indexes of records whose mask has the day's bit, in file order, leaving out done ones unless
// asked; a day outside 1..31 gives none.
QList<int> SchRepClass::matching(int day, bool includeDone)
{
    QList<int> found;
    if (day < 1 || day > kMaxDay)
        return found;
    const auto &masks = dayMasks();
    const std::uint32_t bit = 1u << day;
    for (qsizetype r = 0; r < masks.size(); ++r) {
        if ((masks[r] & bit) && (includeDone || !m_records.isDone(int(r))))
            found.append(int(r));
    }
    return found;
}

bool SchRepClass::fieldOfMatches(int day, int field, QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    out.clear();
    for (int r : matching(day, includeDone))
        out.append(m_records.line(r, field));
    return true;
}

bool SchRepClass::GetDayRecordIndexes(int day, QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    out.clear();
    for (int r : matching(day, includeDone))
        out.append(QString::number(r));
    return true;
}

bool SchRepClass::GetMonthDayCounts(QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    // Index d counts day d, since countr_zero gives the lowest set bit's number and mask &= mask -
    // 1 clears it: a mask with bits 5 and 12 adds one to counts[5] and counts[12]. The output has
    // 33 entries, index 0 always "0".
    std::array<int, kMaxDay + 2> counts{};
    const auto &masks = dayMasks();
    for (qsizetype r = 0; r < masks.size(); ++r) {
        if (!includeDone && m_records.isDone(int(r)))
            continue;
        for (std::uint32_t mask = masks[r]; mask != 0; mask &= mask - 1)
            ++counts[std::countr_zero(mask)];
    }
    out.clear();
    for (int n : counts)
        out.append(QString::number(n));
    return true;
}

bool SchRepClass::GetDayScheduleNames(int day, QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    // A rule falls on many days of a month: each name is decoded once and then shared.
    if (m_names.size() != m_records.count())
        m_names = QList<std::optional<QString>>(m_records.count());
    out.clear();
    for (int r : matching(day, includeDone)) {
        std::optional<QString> &name = m_names[r];
        if (!name)
            name = m_records.line(r, ScheduleRecord::Name);
        out.append(*name);
    }
    return true;
}

bool SchRepClass::GetDayTimes(int day, QStringList &times, QStringList &periods, bool includeDone)
{
    if (!guard())
        return false;
    times.clear();
    periods.clear();
    for (int r : matching(day, includeDone)) {
        int minutes = -1;
        // Minutes only when the TimeSet line is "1", else -1; periods gets one empty string per
        // time.
        if (m_records.lineBytes(r, ScheduleRecord::TimeSet) == "1")
            minutes = m_records.record(r).minutes().value_or(-1);
        times.append(QString::number(minutes));
        periods.append(QString());
    }
    return true;
}

bool SchRepClass::GetDayKinds(int day, QStringList &out, bool includeDone)
{
    return fieldOfMatches(day, ScheduleRecord::Kind, out, includeDone);
}

bool SchRepClass::GetDayDoneFlags(int day, QStringList &out)
{
    return fieldOfMatches(day, ScheduleRecord::Done, out, true);
}

bool SchRepClass::GetScheduleRecord(int day, int number, QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    out.clear();
    const QList<int> found = matching(day, includeDone);
    // number is a position among the day's matches, not a record index; out of range gives "err"
    // and still returns true.
    if (number < 0 || number >= found.size()) {
        out.append(QStringLiteral("err"));
        return true;
    }
    m_records.record(found[number]).appendTo(out);
    return true;
}

bool SchRepClass::AddRepeatWithDetails(int id, int done, const QString &name, const QString &group,
                                       const QString &detailGroup, int kind, int alarm, const QString &link,
                                       const QStringList &timeParams, const QByteArray &details)
{
    // A refused add reports failure, so the dialog keeps what the user typed.
    if (!guard())
        return false;
    const auto record = ScheduleRecord::fromFields(id, done, name, group, detailGroup, kind, alarm, link, timeParams);
    if (!record) {
        m_error = QStringLiteral("a record needs twelve time and rule texts");
        return false;
    }
    return storeWithDetails(*record, false, details);
}

bool SchRepClass::ReplaceRepeatWithDetails(const ScheduleRecord &record, const QByteArray &details)
{
    if (!guard())
        return false;
    return storeWithDetails(record, true, details);
}

// The details snapshot is taken before writing so a failed save can put the old details back. A
// replace removes the first record with the id and its rule together, keeping both lists aligned;
// the record is appended last and its rule is parsed from the stored bytes.
bool SchRepClass::storeWithDetails(const ScheduleRecord &record, bool replace, const QByteArray &details)
{
    // Details first: if they cannot be written, no record points at a missing file.
    const QString &id = record[ScheduleRecord::Id];
    const DetailsFileSnapshot oldDetails(m_user, id);
    if (!writeDetailsFile(m_user, id, details, m_cipher, &m_error))
        return false;

    const MonthList before = m_records;
    const QList<Rule> rulesBefore = m_rules;
    if (replace) {
        if (const int old = m_records.indexOfId(id.toLatin1()); old >= 0) {
            m_records.remove(old);
            m_rules.remove(old);
        }
    }
    m_records.append(record);
    const int added = m_records.count() - 1;
    m_rules.append(parseRule([&](int field) { return m_records.lineBytes(added, field); }));
    if (commit(before, rulesBefore))
        return true;
    oldDetails.restore();
    return false;
}

bool SchRepClass::DeleteRepeatSchedule(int id)
{
    if (!guard())
        return false;
    const int r = m_records.indexOfId(QByteArray::number(id));
    // An unknown id returns false without saving.
    if (r < 0)
        return false;
    const MonthList before = m_records;
    const QList<Rule> rulesBefore = m_rules;
    m_records.remove(r);
    m_rules.remove(r);
    return commit(before, rulesBefore);
}

// Works without guard: false when not loaded, otherwise whether any record has the id.
bool SchRepClass::holdsId(int id) const
{
    return m_loaded && m_records.indexOfId(QByteArray::number(id)) >= 0;
}

// changed is 0 after any failure. No match returns true without saving. Group names do not enter
// the rules, so the current rules serve as those to restore.
bool SchRepClass::RenameGroupEverywhere(const QString &from, const QString &to, int *changed)
{
    if (changed)
        *changed = 0;
    if (!guard())
        return false;
    const MonthList before = m_records;
    int count = 0;
    for (int r = 0; r < m_records.count(); ++r) {
        if (m_records.line(r, ScheduleRecord::Group) != from)
            continue;
        ScheduleRecord record = m_records.record(r);
        record[ScheduleRecord::Group] = to;
        m_records.replace(r, record);
        ++count;
    }
    if (count == 0)
        return true;
    if (!commit(before, m_rules))
        return false;
    if (changed)
        *changed = count;
    return true;
}

} // namespace dw
