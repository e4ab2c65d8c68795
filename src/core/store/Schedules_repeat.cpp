#include "Schedules_repeat.h"

#include "store/cipher.h"
#include "store/dates.h"
#include "store/details.h"
#include "text/linefile.h"
#include "text/numbers.h"
#include "text/programfolder.h"

#include <bit>

namespace dw {

namespace {

constexpr qsizetype kHeaderLines = 3;
constexpr qsizetype kKeyLength = 40;
constexpr int kMaxDay = 31;

const QString &marker()
{
    static const QString text = QStringLiteral("#schedule data#");
    return text;
}

SchRepClass::ErrorHandler &errorHandler()
{
    static SchRepClass::ErrorHandler handler;
    return handler;
}

qsizetype recordStart(qsizetype record)
{
    return kHeaderLines + ScheduleRecord::kLines * record;
}

int numberOrZero(const QString &text)
{
    return parseStrictInt(text).value_or(0);
}

bool charOn(const QString &text, qsizetype i)
{
    return i < text.size() && text[i] == u'1';
}

} // namespace

void SchRepClass::setErrorHandler(ErrorHandler handler)
{
    errorHandler() = std::move(handler);
}

SchRepClass::SchRepClass(int year, int month, const QString &user, bool encrypted, QByteArrayView key,
                         bool busy)
    : m_user(user), m_key(key.first(qMin(key.size(), kKeyLength)).toByteArray()), m_encrypted(encrypted), m_busy(busy),
      m_year(year), m_month(month)
{
    LoadRepeatSchedules();
}

QString SchRepClass::filePath() const
{
    return userPath(m_user, QStringLiteral("schedules/repeat.dwsd"));
}

SchRepClass::Rule SchRepClass::parseRule(const QStringList &lines, qsizetype first)
{
    using R = ScheduleRecord;
    Rule rule;
    rule.done = lines[first + R::Done] == u"1";
    const QString &switches = lines[first + R::Rule17];
    rule.everyYear = charOn(switches, 0);
    rule.everyMonth = charOn(switches, 1);
    rule.lastDay = charOn(switches, 2);
    rule.everyWeek = charOn(switches, 3);
    rule.weekdayMode = lines[first + R::Rule19] != u"0";
    rule.year = numberOrZero(lines[first + R::Rule13]);
    rule.month = numberOrZero(lines[first + R::Rule14]);
    rule.day = numberOrZero(lines[first + R::Rule15]);
    rule.week = numberOrZero(lines[first + R::Rule18]);
    const QString &weekdays = lines[first + R::Rule16];
    for (int w = 0; w < 7; ++w) {
        if (charOn(weekdays, w))
            rule.weekdays |= std::uint8_t(1u << w);
    }
    return rule;
}

bool SchRepClass::LoadRepeatSchedules()
{
    m_lines.clear();
    m_rules.clear();
    m_masksValid = false;
    m_loaded = false;
    m_error.clear();

    QString readError;
    const auto bytes = readFileBytes(filePath(), &readError);
    if (!bytes) {
        m_error = readError;
        return false;
    }
    if (m_encrypted && m_key.size() < kKeyLength) {
        m_error = QStringLiteral("schedule key shorter than %1 characters").arg(kKeyLength);
        return false;
    }
    QStringList lines = linesFromBytes(
        m_encrypted ? decipherBytes(*bytes, m_key, CipherRule::Schedules) : *bytes);

    // Anything short of a whole file leaves the object empty: a save from it is refused, so the user's
    // file is never written over with less than it held.
    if (lines.size() < kHeaderLines || lines[0] != marker()) {
        m_error = QStringLiteral("repeat file: no schedule marker");
        return false;
    }
    const auto count = parseStrictInt(lines[2]);
    if (!count || *count < 0) {
        m_error = QStringLiteral("repeat file: count is not a number");
        return false;
    }
    if (lines.size() < recordStart(*count)) {
        m_error = QStringLiteral("repeat file: %1 records promised, fewer present").arg(*count);
        return false;
    }

    QList<Rule> rules;
    rules.reserve(*count);
    for (qsizetype r = 0; r < *count; ++r)
        rules.append(parseRule(lines, recordStart(r)));
    m_lines = std::move(lines);
    m_rules = std::move(rules);
    m_loaded = true;
    return true;
}

bool SchRepClass::SaveRepeatSchedules()
{
    if (!m_loaded) {
        m_error = QStringLiteral("repeat file was not read whole; not saved");
        return false;
    }
    if (m_encrypted && m_key.size() < kKeyLength) {
        m_error = QStringLiteral("schedule key shorter than %1 characters").arg(kKeyLength);
        return false;
    }
    const QByteArray plain = linesToBytes(m_lines);
    const QByteArray bytes = m_encrypted ? encipherBytes(plain, m_key, CipherRule::Schedules) : plain;
    return writeFileAtomic(filePath(), bytes, &m_error);
}

bool SchRepClass::commit(QStringList lines)
{
    std::swap(m_lines, lines);
    if (SaveRepeatSchedules())
        return true;
    std::swap(m_lines, lines);
    return false;
}

bool SchRepClass::CheckRepeatHeader() const
{
    return !m_lines.isEmpty() && m_lines[0] == marker();
}

int SchRepClass::GetRepeatCount() const
{
    if (m_lines.size() < kHeaderLines)
        return -1;
    return parseStrictInt(m_lines[2]).value_or(-1);
}

void SchRepClass::StripRepeatHeader()
{
    if (m_lines.size() >= 2)
        m_lines.remove(0, 2);
}

void SchRepClass::ShowRepeatFileError(int code) const
{
    if (code != kFileDamaged)
        return;
    if (const auto &handler = errorHandler())
        handler(QStringLiteral("반복 일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요."));
}

bool SchRepClass::guard()
{
    if (m_busy)
        return false;
    // After StripRepeatHeader the records no longer sit where the rules say; treat it as damaged.
    if (!m_loaded || !CheckRepeatHeader()) {
        ShowRepeatFileError(kFileDamaged);
        return false;
    }
    return true;
}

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
            weekday[d] = (weekday[d - 1] + 1) % 7;
            row[d] = row[d - 1] + (weekday[d] == 0 ? 1 : 0);
        }
    }

    for (qsizetype r = 0; r < m_rules.size(); ++r) {
        const Rule &rule = m_rules[r];
        if (!rule.everyYear && rule.year != Y)
            continue;
        if (!rule.everyMonth && rule.month != M)
            continue;
        std::uint32_t mask = 0;
        if (!rule.weekdayMode) {
            const int day = rule.lastDay ? daysInMonth : rule.day;
            if (day >= 1 && day <= kMaxDay)
                mask = 1u << day;
        } else {
            for (int d = 1; d <= kMaxDay; ++d) {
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

QList<int> SchRepClass::matching(int day, bool includeDone)
{
    QList<int> found;
    if (day < 1 || day > kMaxDay)
        return found;
    const auto &masks = dayMasks();
    const std::uint32_t bit = 1u << day;
    for (qsizetype r = 0; r < masks.size(); ++r) {
        if ((masks[r] & bit) && (includeDone || !m_rules[r].done))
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
        out.append(m_lines[recordStart(r) + field]);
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
    std::array<int, kMaxDay + 2> counts{};
    const auto &masks = dayMasks();
    for (qsizetype r = 0; r < masks.size(); ++r) {
        if (!includeDone && m_rules[r].done)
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
    return fieldOfMatches(day, ScheduleRecord::Name, out, includeDone);
}

bool SchRepClass::GetDayTimes(int day, QStringList &times, QStringList &periods, bool includeDone)
{
    if (!guard())
        return false;
    times.clear();
    periods.clear();
    for (int r : matching(day, includeDone)) {
        const auto record = ScheduleRecord::fromLines(m_lines, recordStart(r));
        int minutes = -1;
        if (record && (*record)[ScheduleRecord::TimeSet] == u"1")
            minutes = record->minutes().value_or(-1);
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
    if (number < 0 || number >= found.size()) {
        out.append(QStringLiteral("err"));
        return true;
    }
    const qsizetype first = recordStart(found[number]);
    out = m_lines.mid(first, ScheduleRecord::kLines);
    return true;
}

bool SchRepClass::AddRepeatWithDetails(int id, int done, const QString &name, const QString &group,
                                       const QString &detailGroup, int kind, int alarm, const QString &link,
                                       const QStringList &timeParams, const QByteArray &details,
                                       bool encryptDetails, QByteArrayView detailsKey)
{
    // A refused add reports failure, so the dialog keeps what the user typed.
    if (!guard())
        return false;
    if (timeParams.size() != ScheduleRecord::kLines - ScheduleRecord::Date) {
        m_error = QStringLiteral("a record needs twelve time and rule texts");
        return false;
    }

    ScheduleRecord record;
    record[ScheduleRecord::Id] = QString::number(id);
    record[ScheduleRecord::Done] = QString::number(done);
    record[ScheduleRecord::Name] = name;
    record[ScheduleRecord::Group] = group;
    record[ScheduleRecord::DetailGroup] = detailGroup;
    record[ScheduleRecord::Kind] = QString::number(kind);
    record[ScheduleRecord::Alarm] = QString::number(alarm);
    record[ScheduleRecord::Link] = link;
    for (int i = 0; i < timeParams.size(); ++i)
        record[ScheduleRecord::Date + i] = timeParams[i];

    // Details first: if they cannot be written, no record points at a missing file.
    if (!writeDetailsFile(m_user, QString::number(id), details, encryptDetails, detailsKey, &m_error))
        return false;

    const qsizetype count = m_rules.size();
    const qsizetype at = recordStart(count);
    // Lines past the counted records (if a file has any) stay after them.
    QStringList lines = m_lines.mid(0, at);
    lines.reserve(m_lines.size() + ScheduleRecord::kLines);
    record.appendTo(lines);
    lines += m_lines.mid(at);
    lines[2] = QString::number(count + 1);
    if (!commit(std::move(lines)))
        return false;
    // Parse the rule from the lines as stored, so it reads exactly as after a reload.
    m_rules.append(parseRule(m_lines, recordStart(count)));
    m_masksValid = false;
    return true;
}

bool SchRepClass::DeleteRepeatSchedule(int id)
{
    if (!guard())
        return false;
    const QString idText = QString::number(id);
    for (qsizetype r = 0; r < m_rules.size(); ++r) {
        if (m_lines[recordStart(r)] != idText)
            continue;
        QStringList lines = m_lines;
        lines.remove(recordStart(r), ScheduleRecord::kLines);
        lines[2] = QString::number(m_rules.size() - 1);
        if (!commit(std::move(lines)))
            return false;
        m_rules.remove(r);
        m_masksValid = false;
        return true;
    }
    return false;
}

} // namespace dw
