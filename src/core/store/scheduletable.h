#pragma once

// The in-memory schedule table: one list of records per month, January 1980 to December 2029.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>

namespace dw {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2029;

// One schedule: 20 text lines (id, done, name, group, detail group, kind, alarm, link, date,
// time set or period, am/pm, hour, minute, then seven lines of the repeat rule).
struct ScheduleRecord
{
    static constexpr int kLines = 20;
    enum Field {
        Id,
        Done,
        Name,
        Group,
        DetailGroup,
        Kind,
        Alarm,
        Link,
        Date,
        TimeSet,
        HalfOfDay,
        Hour,
        Minute,
        Rule13,
        Rule14,
        Rule15,
        Rule16,
        Rule17,
        Rule18,
        Rule19
    };
    std::array<QString, kLines> lines;

    QString &operator[](int field) { return lines[field]; }
    const QString &operator[](int field) const { return lines[field]; }

    // The 20 lines starting at `first`; nullopt when the list holds fewer.
    static std::optional<ScheduleRecord> fromLines(const QStringList &list, qsizetype first);
    void appendTo(QStringList &list) const;
    // A new record from the fields the schedule dialog gives: lines 0-7, then the twelve texts of
    // lines 8-19; nullopt when there are not twelve.
    static std::optional<ScheduleRecord> fromFields(int id, int done, const QString &name, const QString &group,
                                                    const QString &detailGroup, int kind, int alarm,
                                                    const QString &link, const QStringList &timeParams);

    // Year, month and day of the date line, read strictly ("yyyy-mm-dd"); nullopt when it is not a date text.
    std::optional<std::array<int, 3>> dateParts() const;
    // Minutes after midnight on the 12-hour clock: (hour mod 12) * 60 + minute, + 720 unless "am".
    // nullopt when hour or minute is not a number.
    std::optional<int> minutes() const;

    friend bool operator==(const ScheduleRecord &, const ScheduleRecord &) = default;
};

// A field of plain decimal digits as a number; -1 for anything else (empty, signs, spaces).
// Inline: the loader reads three of them per record.
inline int digitsValue(QByteArrayView text)
{
    if (text.isEmpty())
        return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // A run of digits too long for an int is not a number either.
        if (value > (std::numeric_limits<int>::max() - 9) / 10)
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Year, month and day of a date text "yyyy-mm-dd": ten characters, plain digits around the two
// dashes (no sign, no blank). The one reading of date texts, so that no reader takes a date another
// refuses; whether the day exists is the caller's to check.
std::optional<std::array<int, 3>> dateTextParts(QByteArrayView text);
std::optional<std::array<int, 3>> dateTextParts(QStringView text);

// The records of one month, kept as their file bytes (CP949, every line ending in CR LF): a
// 100k-schedule user stays near the file's size in memory, and saving writes the bytes as they are.
// After a load a month points into the file's bytes, shared by all months; it takes a copy of its
// own part the first time it is changed.
class MonthList final
{
public:
    // What the loader learns about a record while it finds its lines.
    struct RecordInfo
    {
        quint32 begin; // offset within the month; one month's records stay far below 4 GiB
        qint8 day;     // characters 9-10 of the date line, -1 when they are not a number
        bool done;     // the done line is "1"
    };

    int count() const { return int(m_entries.size()); }

    ScheduleRecord record(int index) const;
    // One line of a record, as stored (CP949) or decoded.
    QByteArrayView lineBytes(int index, int field) const;
    QString line(int index, int field) const;

    int day(int index) const { return m_entries[index].day; }
    // The first record whose id line is `id`, or -1.
    int indexOfId(QByteArrayView id) const;
    bool isDone(int index) const { return m_entries[index].done; }

    void append(const ScheduleRecord &record);
    void replace(int index, const ScheduleRecord &record);
    void remove(int index);
    void clear();
    // Room for `records` records of `bytes` bytes in all, so that appending up to there moves nothing.
    // A month still pointing into the loaded file takes its copy at that size at once.
    void reserve(qsizetype records, qsizetype bytes);

    // All records' bytes in list order, exactly as the file holds them.
    QByteArrayView bytes() const { return QByteArrayView(m_bytes).sliced(m_offset, m_size); }
    // One record's bytes: its 20 lines, each ending in CR LF.
    QByteArrayView recordBytes(int index) const
    {
        return bytes().sliced(m_entries[index].begin, endOf(index) - m_entries[index].begin);
    }
    // What is known of each record, in list order: also where its bytes begin within bytes().
    std::span<const RecordInfo> infos() const { return {m_entries.constData(), size_t(m_entries.size())}; }

    // Adds a record already in file form: 20 lines, each ending in CR LF.
    void appendEncoded(QByteArrayView recordBytes);
    void insertEncoded(int index, QByteArrayView recordBytes);
    // Adds a record whose day and done flag are already known (the begin is set here).
    void appendEncoded(QByteArrayView recordBytes, RecordInfo info);
    // Makes the list the records that fill `size` bytes from `offset` in `shared` (kept, not copied),
    // with what the loader found about each; their begins count from `offset`.
    void adopt(const QByteArray &shared, qsizetype offset, qsizetype size, QList<RecordInfo> records);
    // The same with the infos of `count` records from `first` in `infos`, which the loader gathered for
    // every month of a file in one list: kept too, and copied only when the month changes.
    void adopt(const QByteArray &shared, qsizetype offset, qsizetype size, const QList<RecordInfo> &infos,
               qsizetype first, qsizetype count);

    static QByteArray encode(const ScheduleRecord &record);
    // A record's info from its date and done lines. Always inline: the loaders call it for every record,
    // and the one built for a newer processor could not inline it otherwise.
    [[gnu::always_inline]] static RecordInfo info(qsizetype begin, QByteArrayView dateLine, QByteArrayView doneLine)
    {
        // Characters 9-10 of the date line (9 alone when the line ends there) as digitsValue reads them.
        int day = -1;
        if (dateLine.size() > 8) {
            const unsigned tens = unsigned(static_cast<unsigned char>(dateLine[8])) - unsigned('0');
            const unsigned ones =
                dateLine.size() > 9 ? unsigned(static_cast<unsigned char>(dateLine[9])) - unsigned('0') : 0;
            if (tens <= 9 && ones <= 9)
                day = dateLine.size() > 9 ? int(tens * 10 + ones) : int(tens);
        }
        return RecordInfo{quint32(begin), qint8(day), doneLine.size() == 1 && doneLine.front() == '1'};
    }

private:
    static RecordInfo describe(QByteArrayView recordBytes, qsizetype begin);
    qsizetype endOf(int index) const
    {
        return index + 1 < m_entries.size() ? qsizetype(m_entries[index + 1].begin) : m_size;
    }
    // Before a change: a month that points into the loaded file takes a copy of its own part, with room
    // for `capacity` bytes when that is more.
    void own(qsizetype capacity = 0);

    QByteArray m_bytes;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
    QList<RecordInfo> m_entries;
    // While the month is as loaded: the loader's list of every month's infos, which m_entries then
    // only views (it owns no memory of its own). Empty once the month has its own.
    QList<RecordInfo> m_sharedInfos;
};

struct ReloadSpare;

// Holds a table's spare. A copy or a moved table starts without one, and assigning a table keeps
// the spare of the one assigned to: the spare is memory of this object, not part of its records.
class ReloadSpareSlot final
{
public:
    ReloadSpareSlot() = default;
    ReloadSpareSlot(const ReloadSpareSlot &) {}
    ReloadSpareSlot(ReloadSpareSlot &&) noexcept {}
    ReloadSpareSlot &operator=(const ReloadSpareSlot &) { return *this; }
    ReloadSpareSlot &operator=(ReloadSpareSlot &&) noexcept { return *this; }
    ~ReloadSpareSlot();

    std::unique_ptr<ReloadSpare> spare;
};

class ScheduleTable final
{
public:
    static constexpr int kYears = kLastYear - kFirstYear + 1;

    static bool inRange(int year, int month)
    {
        return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12;
    }
    // Callers check inRange first.
    MonthList &month(int year, int month) { return m_months[index(year, month)]; }
    const MonthList &month(int year, int month) const { return m_months[index(year, month)]; }

    // Empties the table; the list of record infos it was loaded with keeps its memory for the next load.
    void clear()
    {
        for (auto &m : m_months)
            m.clear();
        outOfRange.clear();
        loadedBytes.clear();
        if (loadedInfos.isDetached())
            loadedInfos.clear();
        else
            loadedInfos = QList<MonthList::RecordInfo>();
        loaded = false;
        linesPastCount = false;
        changed();
    }

    // Exchanges everything the two tables hold except their spares.
    void swapContents(ScheduleTable &other) noexcept;

    // What the load before the last one left: created empty on first use.
    ReloadSpare &spare();

    // Records whose date lies outside the table: kept aside and written back unchanged.
    MonthList outOfRange;

    // Set only by a complete load. An unloaded table is never saved, so a failed load cannot
    // empty the user's file.
    bool loaded = false;

    // What the table holds, as a number no other content of this run had: a new table, a load, a save
    // (each edit saves) and an edit undone each take a new one; a copy keeps its original's. A page
    // that keeps what it listed lists afresh only when this moved since.
    quint64 revision = nextRevision();
    void changed() { revision = nextRevision(); }
    static quint64 nextRevision();

    // The file last read held lines past its record count, which are not records and which the
    // next save drops: that save first keeps the file as it was found, beside it.
    bool linesPastCount = false;

    // The bytes of the file last read into the table, which its months point into until they change,
    // and what the loader found about its records, which they view until then.
    QByteArray loadedBytes;
    QList<MonthList::RecordInfo> loadedInfos;

private:
    static int index(int year, int month) { return (year - kFirstYear) * 12 + (month - 1); }
    std::array<MonthList, kYears * 12> m_months;
    ReloadSpareSlot m_spare;
};

// Memory a load fills instead of taking new memory, which on a large file costs more than reading
// it: the table the previous load replaced, emptied but keeping its month lists' memory, and the
// bytes it was read from. A load parses into the spare table and swaps it in only when the whole
// file was read, so a damaged file leaves the table in use as it was.
struct ReloadSpare
{
    ScheduleTable table;
    QByteArray bytes;
};

} // namespace dw
