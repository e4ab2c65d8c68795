/*
 * Builds, reads and changes schedule records and the month lists that keep them as file bytes.
 * ScheduleRecord converts between twenty text lines and the dialog's fields and reads its date and
 * time; dateTextParts is the one strict reading of a date text. MonthList finds a line by scanning
 * for CR and stepping over CR LF. Each change first calls own, so that the month holds its bytes
 * and infos itself; it then edits the bytes and shifts the begin of every later record by the size
 * difference. The table's revision counter and its reload spare, made on first use, are here too.
 */
#include "core/store/scheduletable.h"

#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace dw {

std::optional<ScheduleRecord> ScheduleRecord::fromLines(const QStringList &list, qsizetype first)
{
    if (first < 0 || first + kLines > list.size())
        return std::nullopt;
    ScheduleRecord record;
    for (int i = 0; i < kLines; ++i)
        record.lines[i] = list[first + i];
    return record;
}

void ScheduleRecord::appendTo(QStringList &list) const
{
    for (const QString &line : lines)
        list.append(line);
}

std::optional<ScheduleRecord> ScheduleRecord::fromFields(int id, int done, const QString &name, const QString &group,
                                                         const QString &detailGroup, int kind, int alarm,
                                                         const QString &link, const QStringList &timeParams)
{
    // kLines - Date is 12: the date line and the eleven lines after it.
    if (timeParams.size() != kLines - Date)
        return std::nullopt;
    ScheduleRecord record;
    record[Id] = QString::number(id);
    record[Done] = QString::number(done);
    record[Name] = name;
    record[Group] = group;
    record[DetailGroup] = detailGroup;
    record[Kind] = QString::number(kind);
    record[Alarm] = QString::number(alarm);
    record[Link] = link;
    for (int i = 0; i < timeParams.size(); ++i)
        record[Date + i] = timeParams[i];
    return record;
}

std::optional<std::array<int, 3>> dateTextParts(QByteArrayView text)
{
    // Example: "2024-03-15" gives {2024, 3, 15}; "2024-+3-15" has the right length and dashes, but
    // digitsValue refuses "+3". Month and day ranges are not checked here.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = digitsValue(text.first(4));
    const int month = digitsValue(text.sliced(5, 2));
    const int day = digitsValue(text.sliced(8, 2));
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    return std::array<int, 3>{year, month, day};
}

std::optional<std::array<int, 3>> dateTextParts(QStringView text)
{
    if (text.size() != 10)
        return std::nullopt;
    std::array<char, 10> bytes;
    for (qsizetype i = 0; i < 10; ++i) {
        // A character past ASCII refuses the whole text instead of being cut down to one byte, so
        // no non-ASCII character can pass as a digit or dash.
        if (text[i].unicode() > 0x7f)
            return std::nullopt;
        bytes[size_t(i)] = char(text[i].unicode());
    }
    return dateTextParts(QByteArrayView(bytes.data(), bytes.size()));
}

std::optional<std::array<int, 3>> ScheduleRecord::dateParts() const
{
    return dateTextParts(QStringView(lines[Date]));
}

std::optional<int> ScheduleRecord::minutes() const
{
    const auto hour = parseStrictInt(lines[Hour]);
    const auto minute = parseStrictInt(lines[Minute]);
    if (!hour || !minute)
        return std::nullopt;
    // Example: 12 am and 5 minutes gives 5; 12 pm gives 720; 3 pm and 30 minutes gives 180 + 30 +
    // 720 = 930. Any half-of-day text other than exactly "am", the empty one included, counts as
    // afternoon.
    int total = (*hour % 12) * 60 + *minute;
    if (lines[HalfOfDay] != u"am")
        total += 720;
    return total;
}

namespace {

// Start of line `field` within a record in file form (lines end in CR LF).
qsizetype lineStart(QByteArrayView record, int field)
{
    qsizetype pos = 0;
    for (int i = 0; i < field; ++i) {
        const void *cr = std::memchr(record.data() + pos, '\r', size_t(record.size() - pos));
        if (!cr)
            return record.size();
        // Each line end is taken as CR followed by LF, so +2 lands on the next line.
        pos = static_cast<const char *>(cr) - record.data() + 2;
    }
    return pos;
}

QByteArrayView lineAt(QByteArrayView record, int field)
{
    const qsizetype start = lineStart(record, field);
    // A field past the last line reads as an empty view, which info turns into day -1 and done
    // false.
    if (start >= record.size())
        return {};
    const void *cr = std::memchr(record.data() + start, '\r', size_t(record.size() - start));
    const qsizetype end = cr ? static_cast<const char *>(cr) - record.data() : record.size();
    return record.sliced(start, end - start);
}

} // namespace

MonthList::RecordInfo MonthList::describe(QByteArrayView recordBytes, qsizetype begin)
{
    return info(begin, lineAt(recordBytes, ScheduleRecord::Date), lineAt(recordBytes, ScheduleRecord::Done));
}

QByteArray MonthList::encode(const ScheduleRecord &record)
{
    QStringList lines;
    lines.reserve(ScheduleRecord::kLines);
    record.appendTo(lines);
    return linesToBytes(lines);
}

ScheduleRecord MonthList::record(int index) const
{
    const QByteArrayView bytes = recordBytes(index);
    ScheduleRecord record;
    qsizetype pos = 0;
    // Lines past the record's bytes stay empty instead of failing; each line is decoded from CP949
    // on its own.
    for (int i = 0; i < ScheduleRecord::kLines && pos < bytes.size(); ++i) {
        const void *cr = std::memchr(bytes.data() + pos, '\r', size_t(bytes.size() - pos));
        const qsizetype end = cr ? static_cast<const char *>(cr) - bytes.data() : bytes.size();
        record.lines[i] = fromCp949(bytes.sliced(pos, end - pos));
        pos = end + 2;
    }
    return record;
}

QByteArrayView MonthList::lineBytes(int index, int field) const
{
    return lineAt(recordBytes(index), field);
}

QString MonthList::line(int index, int field) const
{
    return fromCp949(lineBytes(index, field));
}

void MonthList::own(qsizetype capacity)
{
    // The entries only view the loader's list, so they are copied before m_sharedInfos, which
    // keeps that list alive, is dropped.
    if (!m_sharedInfos.isEmpty()) {
        m_entries = QList<RecordInfo>(m_entries.cbegin(), m_entries.cend());
        m_sharedInfos = QList<RecordInfo>();
    }
    // The month is the whole array: there is no slice to cut, and QByteArray's implicit sharing
    // copies it on the first write.
    if (m_offset == 0 && m_size == m_bytes.size()) {
        if (capacity > 0)
            m_bytes.reserve(capacity);
        return;
    }
    // Only the month's own slice is copied out, so other months keep their share of the array.
    // m_size stays as it is, and m_offset becomes 0 because begins count from the month's start.
    if (capacity <= m_size) {
        m_bytes = bytes().toByteArray();
    } else {
        QByteArray copy;
        copy.reserve(capacity);
        copy.append(bytes());
        m_bytes = std::move(copy);
    }
    m_offset = 0;
}

void MonthList::reserve(qsizetype records, qsizetype bytes)
{
    own(bytes);
    m_entries.reserve(records);
}

void MonthList::appendEncoded(QByteArrayView recordBytes)
{
    insertEncoded(count(), recordBytes);
}

void MonthList::appendEncoded(QByteArrayView recordBytes, RecordInfo info)
{
    own();
    // The new record starts at the current end, before its bytes are appended.
    info.begin = quint32(m_size);
    m_entries.append(info);
    m_bytes.append(recordBytes);
    m_size = m_bytes.size();
}

void MonthList::insertEncoded(int index, QByteArrayView recordBytes)
{
    own();
    // An index of count() means the end, which is how appendEncoded adds.
    const qsizetype begin = index < count() ? qsizetype(m_entries[index].begin) : m_size;
    m_bytes.insert(begin, recordBytes);
    m_size = m_bytes.size();
    m_entries.insert(index, describe(recordBytes, begin));
    // Example: records at 0, 120 and 250, with 100 bytes inserted at index 1, begin at 0, 120, 220
    // and 350.
    for (qsizetype i = index + 1; i < m_entries.size(); ++i)
        m_entries[i].begin = quint32(m_entries[i].begin + recordBytes.size());
}

void MonthList::adopt(const QByteArray &shared, qsizetype offset, qsizetype size, QList<RecordInfo> records)
{
    m_bytes = shared;
    m_offset = offset;
    m_size = size;
    m_entries = std::move(records);
    m_sharedInfos = QList<RecordInfo>();
}

void MonthList::adopt(const QByteArray &shared, qsizetype offset, qsizetype size, const QList<RecordInfo> &infos,
                      qsizetype first, qsizetype count)
{
    m_bytes = shared;
    m_offset = offset;
    m_size = size;
    // A view that never frees: the list viewed stays alive as long as this month holds it.
    m_entries = QList<RecordInfo>(QArrayDataPointer<RecordInfo>::fromRawData(infos.constData() + first, count));
    // With no records viewed there is nothing to keep alive, so the loader's list is not held.
    m_sharedInfos = count > 0 ? infos : QList<RecordInfo>();
}

void MonthList::append(const ScheduleRecord &record)
{
    appendEncoded(encode(record));
}

void MonthList::replace(int index, const ScheduleRecord &record)
{
    own();
    const QByteArray encoded = encode(record);
    const qsizetype begin = m_entries[index].begin;
    const qsizetype oldSize = endOf(index) - begin;
    m_bytes.replace(begin, oldSize, encoded);
    m_size = m_bytes.size();
    m_entries[index] = describe(encoded, begin);
    // delta may be negative: a 120-byte record replaced by 100 bytes moves every later begin back
    // by 20.
    const qsizetype delta = encoded.size() - oldSize;
    for (qsizetype i = index + 1; i < m_entries.size(); ++i)
        m_entries[i].begin = quint32(m_entries[i].begin + delta);
}

int MonthList::indexOfId(QByteArrayView id) const
{
    for (int i = 0; i < count(); ++i) {
        // Compares the stored bytes, so the id must be given as its decimal text; only the first
        // match is returned.
        if (lineBytes(i, ScheduleRecord::Id) == id)
            return i;
    }
    return -1;
}

void MonthList::remove(int index)
{
    own();
    const qsizetype begin = m_entries[index].begin;
    const qsizetype size = endOf(index) - begin;
    m_bytes.remove(begin, size);
    m_size = m_bytes.size();
    m_entries.removeAt(index);
    // Later records move back by the removed size; records before index keep their begins.
    for (qsizetype i = index; i < m_entries.size(); ++i)
        m_entries[i].begin = quint32(m_entries[i].begin - size);
}

// Defined here, where ReloadSpare is a complete type, because std::unique_ptr needs one to destroy
// it.
ReloadSpareSlot::~ReloadSpareSlot() = default;

void ScheduleTable::swapContents(ScheduleTable &other) noexcept
{
    // Every member but m_spare is exchanged; loadedBytes and loadedInfos move along because the
    // months point into them.
    m_months.swap(other.m_months);
    std::swap(outOfRange, other.outOfRange);
    std::swap(loaded, other.loaded);
    std::swap(linesPastCount, other.linesPastCount);
    loadedBytes.swap(other.loadedBytes);
    loadedInfos.swap(other.loadedInfos);
}

quint64 ScheduleTable::nextRevision()
{
    // One counter for every table, starting at 0 so that the first revision is 1; being atomic,
    // two calls never get the same number.
    static std::atomic<quint64> last{0};
    return ++last;
}

ReloadSpare &ScheduleTable::spare()
{
    // Made on first use, so a table that is never reloaded holds no second set of 600 months.
    if (!m_spare.spare)
        m_spare.spare = std::make_unique<ReloadSpare>();
    return *m_spare.spare;
}

void MonthList::clear()
{
    m_bytes.clear();
    m_offset = 0;
    m_size = 0;
    // A view over the loader's list cannot be cleared in place, so both lists are replaced by
    // empty ones, which also lets go of the loader's list.
    if (m_sharedInfos.isEmpty()) {
        m_entries.clear(); // its own memory, kept
    } else {
        m_entries = QList<RecordInfo>();
        m_sharedInfos = QList<RecordInfo>();
    }
}

} // namespace dw
