#include "core/views/schedulelist.h"

#include "core/store/dates.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/views/dayview.h"

#include <QHash>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace dw {

namespace {

// Splits `count` lines off the bytes from `p` (each line ends in CR LF); lines past the end stay
// empty. Returns where the next line starts. Fields are short, so a plain loop beats a call per line.
const char *splitLines(const char *p, const char *end, QByteArrayView *lines, int count)
{
    for (int f = 0; f < count; ++f) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r')
            ++lineEnd;
        lines[f] = QByteArrayView(p, lineEnd - p);
        p = lineEnd < end ? lineEnd + 2 : end;
    }
    return p;
}

// The list's time text from a record's lines: "(지정안함)", or "오전 " / "오후 " and "h:mm".
QString timeText(const std::array<QByteArrayView, ScheduleRecord::kLines> &r)
{
    using R = ScheduleRecord;
    if (r[R::Kind] == "0" && r[R::TimeSet] == "0")
        return QStringLiteral("(지정안함)");
    const QByteArrayView half = r[R::HalfOfDay];
    QString text = half == "am" ? QStringLiteral("오전 ") : half == "pm" ? QStringLiteral("오후 ") : QString();
    const int hour = digitsValue(r[R::Hour]);
    const int minute = digitsValue(r[R::Minute]);
    if (hour < 0 || minute < 0)
        return text + fromCp949(r[R::Hour]) + u':' + fromCp949(r[R::Minute]);
    text += QString::number(hour);
    text += minute < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    text += QString::number(minute);
    return text;
}

// A list shows the same few groups, days and times on many rows: each distinct text is decoded
// once per fill and its rows share the string, which spares an allocation per cell.
class ListTextCache
{
public:
    const QString &text(QByteArrayView bytes)
    {
        for (const Entry &e : m_texts) {
            if (e.bytes == bytes)
                return e.text;
        }
        if (m_texts.size() >= 64)
            m_texts.pop_back(); // a long tail of groups: the newest replaces the last
        m_texts.push_back(Entry{bytes.toByteArray(), fromCp949(bytes)});
        return m_texts.back().text;
    }
    // The date of a row on `day` of the month: the month's rows mostly share a few dozen dates.
    const QString &date(int day, QByteArrayView bytes)
    {
        if (day < 1 || day > 31)
            return m_scratch = fromCp949(bytes);
        Entry &e = m_dates[size_t(day)];
        if (e.bytes != bytes || e.text.isNull())
            e = Entry{bytes.toByteArray(), fromCp949(bytes)};
        return e.text;
    }
    QString time(const std::array<QByteArrayView, ScheduleRecord::kLines> &r)
    {
        using R = ScheduleRecord;
        if (r[R::Kind] == "0" && r[R::TimeSet] == "0")
            return timeText(r);
        // The text depends on am, pm or neither and the numbers of hour and minute alone.
        const QByteArrayView half = r[R::HalfOfDay];
        const int hour = digitsValue(r[R::Hour]);
        const int minute = digitsValue(r[R::Minute]);
        if (hour < 0 || hour > 99 || minute < 0 || minute > 99)
            return timeText(r);
        const int halfIndex = half == "am" ? 0 : half == "pm" ? 1 : 2;
        if (m_times.empty())
            m_times.resize(3 * 100 * 100);
        const int slot = (halfIndex * 100 + hour) * 100 + minute;
        QString &cached = m_times[size_t(slot)];
        if (cached.isNull())
            cached = timeText(r);
        return cached;
    }

private:
    struct Entry
    {
        QByteArray bytes;
        QString text;
    };
    std::vector<Entry> m_texts;
    std::array<Entry, 32> m_dates;
    std::vector<QString> m_times;
    QString m_scratch;
};

// Where `text` (not empty) first occurs in `bytes` at or after `from`, or -1. Where the processor
// allows, sixteen places are tried at once by the text's first and last bytes, and only places
// where both match are compared whole: the list's search goes through every record of the range,
// and this reads the bytes some three times faster than glibc's memmem, which hardly skips for a text
// of a few bytes.
qsizetype findBytes(QByteArrayView bytes, qsizetype from, QByteArrayView text)
{
    const qsizetype n = text.size();
    const char *const begin = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = from;
#ifdef __SSE2__
    if (n >= 2) {
        const __m128i first = _mm_set1_epi8(text.front());
        const __m128i last = _mm_set1_epi8(text.back());
        for (; at + n - 1 + 16 <= size; at += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + at + n - 1));
            auto both = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            for (; both; both &= both - 1) {
                const qsizetype place = at + std::countr_zero(both);
                if (std::memcmp(begin + place + 1, text.data() + 1, size_t(n - 2)) == 0)
                    return place;
            }
        }
    }
#endif
    if (at + n > size)
        return -1; // also where no byte is left to hand to memmem
    const void *hit = ::memmem(begin + at, size_t(size - at), text.data(), size_t(n));
    return hit ? static_cast<const char *>(hit) - begin : -1;
}

// Whether CP949 bytes hold the text's bytes beginning at one of their characters as the decoder
// splits them: a match that begins on a character's second byte (갂 is 81 41, its second byte the
// letter A) is none, and one right after a lead byte that has no second byte (shown as U+FFFD) is
// one. Each character has one encoding, so this is what a search of the decoded texts finds.
bool containsAtCharacter(QByteArrayView name, QByteArrayView text)
{
    if (text.isEmpty())
        return true;
    // Each place the bytes are found, the characters are walked up to it; a place inside a character
    // is none, and the next one is looked for from the character after it.
    qsizetype i = 0;
    for (qsizetype at = name.indexOf(text); at >= 0; at = name.indexOf(text, i)) {
        while (i < at)
            i += cp949CharacterSize(name, i);
        if (i == at)
            return true;
    }
    return false;
}

// Whether a stored line shows as the text whose bytes are `encoded`: the same bytes, or those and a
// lead byte at the very end, which decodes to nothing there.
bool showsAs(QByteArrayView line, QByteArrayView encoded)
{
    if (line.size() == encoded.size() + 1 && line.startsWith(encoded))
        return static_cast<unsigned char>(line.back()) >= 0x81 && static_cast<unsigned char>(line.back()) != 0xff;
    return line == encoded;
}

std::array<QByteArrayView, ScheduleRecord::kLines> shownLines(QByteArrayView recordBytes)
{
    std::array<QByteArrayView, ScheduleRecord::kLines> r;
    splitLines(recordBytes.data(), recordBytes.data() + recordBytes.size(), r.data(), ScheduleRecord::Minute + 1);
    return r;
}

} // namespace

ScheduleListRow scheduleListRow(QByteArrayView recordBytes)
{
    using R = ScheduleRecord;
    const auto r = shownLines(recordBytes);
    return ScheduleListRow{fromCp949(r[R::Id]),    r[R::Done] == "1" ? QStringLiteral("O") : QString(),
                           fromCp949(r[R::Group]), fromCp949(r[R::DetailGroup]),
                           fromCp949(r[R::Date]),  timeText(r),
                           fromCp949(r[R::Name])};
}

QString scheduleListTime(QByteArrayView recordBytes)
{
    thread_local ListTextCache shared;
    return shared.time(shownLines(recordBytes));
}

} // namespace dw

namespace dw::views {

ListSort ListSort::clicked(int newColumn) const
{
    if (newColumn == kIdColumn || newColumn < 0 || newColumn >= kListColumnCount)
        return *this;
    return ListSort{newColumn, -ListSortDirection};
}

const QString &listCell(const ScheduleListRow &row, int column)
{
    static const QString none;
    return column >= 0 && column < kListColumnCount ? row.*kListColumns[size_t(column)].text : none;
}

namespace {

int foldedCompare(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool inTableDate(const QDate &d)
{
    return d.isValid() && d.year() >= kFirstYear && d.year() <= kLastYear;
}

} // namespace

int compareListRows(const ScheduleListRow &a, const ScheduleListRow &b, ListSort sort)
{
    return foldedCompare(listCell(a, sort.ListSortColumn), listCell(b, sort.ListSortColumn)) * sort.ListSortDirection;
}

namespace {

// A row's sort cell folded into three words (the first twelve characters, in order) and its
// length: most comparisons end on the words, without touching the rows' texts.
struct SortKey
{
    static constexpr int kUnits = 12;
    std::array<quint64, 3> words{};
    int length = 0;
    int row = 0;

    void put(char16_t c)
    {
        if (length < kUnits) {
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            words[size_t(length / 4)] |= quint64(c) << (16 * (3 - length % 4));
        }
        ++length;
    }
};

SortKey sortKey(QStringView text, int row)
{
    SortKey key;
    key.row = row;
    for (const QChar c : text)
        key.put(c.unicode());
    return key;
}

// Sorts the keys in the given direction, ties in their old order. `full` compares the whole texts
// of two rows, needed only when both agree in the first characters and run on.
template<typename Full>
void sortKeys(std::vector<SortKey> &keys, int direction, Full full)
{
    const auto compare = [&full](const SortKey &a, const SortKey &b) {
        for (size_t w = 0; w < a.words.size(); ++w) {
            if (a.words[w] != b.words[w])
                return a.words[w] < b.words[w] ? -1 : 1;
        }
        // Equal first characters: the lengths decide when both texts end within them.
        if (a.length <= SortKey::kUnits && b.length <= SortKey::kUnits)
            return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
        return full(a.row, b.row);
    };
    // Ties keep their old order through the row numbers, so the sort needs no buffer of its own.
    std::sort(keys.begin(), keys.end(), [&](const SortKey &a, const SortKey &b) {
        const int order = compare(a, b) * direction;
        return order != 0 ? order < 0 : a.row < b.row;
    });
}

// The UTF-16 unit of each CP949 character of two bytes (lead 81-FE, trail 41-FE), 0 where the pair
// is no single character; made once from the converter, so that keys are read off the stored bytes.
const std::vector<char16_t> &cp949Pairs()
{
    static const std::vector<char16_t> pairs = [] {
        std::vector<char16_t> table(size_t(126 * 190), 0);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QString c = fromCp949(QByteArrayView(pair, 2));
                if (c.size() == 1 && c[0] != QChar::ReplacementCharacter)
                    table[size_t((lead - 0x81) * 190 + trail - 0x41)] = c[0].unicode();
            }
        }
        return table;
    }();
    return pairs;
}

// The key of a stored CP949 text; nullopt when it holds a byte sequence that is no character (the
// decoded text decides then).
std::optional<SortKey> bytesKey(QByteArrayView bytes, int row)
{
    const std::vector<char16_t> &pairs = cp949Pairs();
    SortKey key;
    key.row = row;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            key.put(char16_t(b));
            ++i;
            continue;
        }
        if (b == 0x80 || b == 0xFF || i + 1 >= bytes.size())
            return std::nullopt;
        const auto t = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t c = t >= 0x41 && t != 0xFF ? pairs[size_t((b - 0x81) * 190 + t - 0x41)] : char16_t(0);
        if (!c)
            return std::nullopt;
        key.put(c);
        i += 2;
    }
    return key;
}

} // namespace

void sortListRows(QList<ScheduleListRow> &rows, ListSort sort)
{
    if (rows.size() < 2)
        return;
    std::vector<SortKey> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.push_back(sortKey(listCell(rows[i], sort.ListSortColumn), int(i)));
    sortKeys(keys, sort.ListSortDirection, [&rows, sort](int a, int b) {
        return foldedCompare(listCell(rows[a], sort.ListSortColumn), listCell(rows[b], sort.ListSortColumn));
    });
    QList<ScheduleListRow> sorted;
    sorted.reserve(rows.size());
    for (const SortKey &key : keys)
        sorted.append(std::move(rows[key.row]));
    rows = std::move(sorted);
}

namespace {

const MonthList &refMonth(const ScheduleTable &table, const ScheduleRowRef &ref)
{
    return table.month(kFirstYear + ref.month / 12, ref.month % 12 + 1);
}

// Where line `field` of a record begins: past its `field`-th CR and the byte after it (the LF), as
// the lines are split everywhere; the end when it has fewer. Sixteen bytes at a time where the
// processor allows: the sort reads a line of every row, and a memchr call per line cost more than
// the few bytes it skipped.
#ifdef __SSE2__
// The set bits of every byte value: the baseline processor has no instruction for it, and a call
// per sixteen bytes cost more than the count.
constexpr std::array<quint8, 256> kBitCounts = [] {
    std::array<quint8, 256> counts{};
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] = quint8(counts[i / 2] + (i & 1));
    return counts;
}();
#endif

const char *lineBegin(const char *p, const char *end, int field)
{
    if (field <= 0)
        return p;
#ifdef __SSE2__
    // Sixteen bytes whose CRs each end a line are counted at once; two CRs in a row (never in a record
    // the loader or a save made) leave the rest to the byte walk below.
    const __m128i crs = _mm_set1_epi8('\r');
    unsigned endedInCr = 0;
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        auto crs16 = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, crs)));
        if (crs16 & ((crs16 << 1) | endedInCr))
            break;
        const int found = kBitCounts[crs16 & 0xff] + kBitCounts[crs16 >> 8];
        if (found >= field) {
            for (int k = 1; k < field; ++k)
                crs16 &= crs16 - 1;
            p += std::countr_zero(crs16) + 2;
            return p < end ? p : end;
        }
        field -= found;
        endedInCr = crs16 >> 15;
        p += 16;
    }
    if (endedInCr && p < end)
        ++p; // the LF of the CR that ended the last sixteen bytes
#endif
    while (p < end) {
        if (*p != '\r') {
            ++p;
            continue;
        }
        if (--field == 0)
            return p + 2 < end ? p + 2 : end;
        p += 2;
    }
    return end;
}

// One line of a record's bytes; empty past its end.
QByteArrayView recordLine(QByteArrayView record, int field)
{
    const char *const end = record.data() + record.size();
    const char *const p = lineBegin(record.data(), end, field);
    if (p >= end)
        return {};
    const auto *lineEnd = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
    return QByteArrayView(p, (lineEnd ? lineEnd : end) - p);
}

// The line a column shows as it stands; -1 for a text made from lines.
int columnField(int column)
{
    return column >= 0 && column < kListColumnCount ? kListColumns[size_t(column)].field : -1;
}

// A row's text in a column as the list shows it.
QString cellText(QByteArrayView record, int column)
{
    if (record.isEmpty())
        return {};
    switch (column) {
    case kDoneColumn:
        return recordLine(record, ScheduleRecord::Done) == "1" ? QStringLiteral("O") : QString();
    case kTimeColumn:
        return scheduleListTime(record);
    default:
        return columnField(column) < 0 ? QString() : fromCp949(recordLine(record, columnField(column)));
    }
}

// The key of a record's text in a column, read off its bytes where they hold it as it stands.
SortKey recordKey(QByteArrayView record, int column, int row)
{
    if (const int field = columnField(column); field >= 0) {
        if (const std::optional<SortKey> key = bytesKey(recordLine(record, field), row))
            return *key;
    }
    return sortKey(cellText(record, column), row);
}

// The first eight characters of the plain date lines of a month (`month` counted from January of
// the table's first year): "yyyy-mm-".
std::array<char, 8> datePrefix(int month)
{
    const int year = kFirstYear + month / 12;
    const int monthOfYear = month % 12 + 1;
    return {char('0' + year / 1000),
            char('0' + year / 100 % 10),
            char('0' + year / 10 % 10),
            char('0' + year % 10),
            '-',
            char('0' + monthOfYear / 10),
            char('0' + monthOfYear % 10),
            '-'};
}

// The day of a record whose date line is the plain "yyyy-mm-dd" of the month whose prefix is given
// (its two digits, 0-99); -1 for any other date line. Plain date lines sort as their months and days
// do, whatever else the texts sort by.
int plainDay(QByteArrayView record, const std::array<char, 8> &prefix)
{
    const char *const end = record.data() + record.size();
    const char *const p = lineBegin(record.data(), end, ScheduleRecord::Date);
    if (end - p < 10 || (end - p > 10 && p[10] != '\r') || std::memcmp(p, prefix.data(), prefix.size()) != 0)
        return -1;
    const unsigned tens = unsigned(static_cast<unsigned char>(p[8])) - unsigned('0');
    const unsigned ones = unsigned(static_cast<unsigned char>(p[9])) - unsigned('0');
    return tens <= 9 && ones <= 9 ? int(tens * 10 + ones) : -1;
}

// Puts `rows` in the order of their buckets (`bucket(i)` for the row at i, each below `buckets`), rows
// of one bucket in the order they were: one pass to count and one to place, where a sort of a million
// texts compared each many times.
template<typename BucketOf>
void placeByBucket(std::span<ScheduleRowRef> rows, size_t buckets, BucketOf bucket,
                   std::vector<ScheduleRowRef> &scratch)
{
    std::vector<quint32> starts(buckets, 0);
    for (size_t i = 0; i < rows.size(); ++i)
        ++starts[bucket(i)];
    quint32 at = 0;
    for (quint32 &start : starts)
        at += std::exchange(start, at);
    scratch.assign(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[starts[bucket(i)]++] = scratch[i];
}

// Puts the refs in the order of their plain date keys (one per ref), ties where they were.
void sortByDateKeys(std::vector<ScheduleRowRef> &refs, const std::vector<quint16> &keys, int direction)
{
    if (refs.size() < 2)
        return;
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const size_t first = *low;
    const size_t last = *high;
    std::vector<ScheduleRowRef> scratch;
    placeByBucket(
        refs, last - first + 1, [&](size_t i) { return direction < 0 ? last - keys[i] : keys[i] - first; }, scratch);
}

} // namespace

int refIndex(const ScheduleTable &table, const ScheduleRowRef &ref)
{
    if (ref.month >= ScheduleTable::kYears * 12)
        return -1;
    const MonthList &list = refMonth(table, ref);
    const int count = list.count();
    if (int(ref.index) < count && digitsValue(list.lineBytes(int(ref.index), ScheduleRecord::Id)) == ref.id)
        return int(ref.index);
    // The month changed since the fill: the record is looked for by its id.
    if (ref.id < 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (digitsValue(list.lineBytes(i, ScheduleRecord::Id)) == ref.id)
            return i;
    }
    return -1;
}

QByteArrayView refRecord(const ScheduleTable &table, const ScheduleRowRef &ref)
{
    if (ref.month >= ScheduleTable::kYears * 12)
        return {};
    const MonthList &list = refMonth(table, ref);
    const int index = refIndex(table, ref);
    return index < 0 ? QByteArrayView() : list.recordBytes(index);
}

ScheduleListRow refRow(const ScheduleTable &table, const ScheduleRowRef &ref)
{
    const QByteArrayView record = refRecord(table, ref);
    if (record.isEmpty()) {
        // Gone since the fill: the row keeps its id, and any action on it finds nothing.
        ScheduleListRow row;
        row.id = QString::number(ref.id);
        return row;
    }
    return scheduleListRow(record);
}

namespace {

// The refs in the order of their keys (one per ref, `row` its position).
void sortByKeys(const ScheduleTable &table, std::vector<ScheduleRowRef> &refs, std::vector<SortKey> &keys,
                ListSort sort)
{
    sortKeys(keys, sort.ListSortDirection, [&](int a, int b) {
        return foldedCompare(cellText(refRecord(table, refs[size_t(a)]), sort.ListSortColumn),
                             cellText(refRecord(table, refs[size_t(b)]), sort.ListSortColumn));
    });
    std::vector<ScheduleRowRef> sorted;
    sorted.reserve(refs.size());
    for (const SortKey &key : keys)
        sorted.push_back(refs[size_t(key.row)]);
    refs = std::move(sorted);
}

} // namespace

void sortRowRefs(const ScheduleTable &table, std::vector<ScheduleRowRef> &refs, ListSort sort)
{
    if (refs.size() < 2)
        return;
    if (sort.ListSortColumn == kDateColumn) {
        std::vector<quint16> dateKeys;
        dateKeys.reserve(refs.size());
        for (const ScheduleRowRef &ref : refs) {
            const int day = plainDay(refRecord(table, ref), datePrefix(ref.month));
            if (day < 0)
                break;
            dateKeys.push_back(quint16(ref.month * 100 + day));
        }
        if (dateKeys.size() == refs.size()) {
            sortByDateKeys(refs, dateKeys, sort.ListSortDirection);
            return;
        }
    }
    std::vector<SortKey> keys;
    keys.reserve(refs.size());
    for (size_t i = 0; i < refs.size(); ++i)
        keys.push_back(recordKey(refRecord(table, refs[i]), sort.ListSortColumn, int(i)));
    sortByKeys(table, refs, keys, sort);
}

namespace {

// Runs `add` with the month store, the month (counted from January of the table's first year) and the
// first and last day of every month of the filter's range.
template<typename Add>
void forEachRangeMonth(const ViewSource &source, const ListFilter &filter, Add add)
{
    if (!filter.from.isValid() || !filter.to.isValid() || filter.from > filter.to)
        return;
    const QDate from = clampToTable(filter.from);
    const QDate to = clampToTable(filter.to);
    for (int y = from.year(); y <= to.year(); ++y) {
        const int firstMonth = y == from.year() ? from.month() : 1;
        const int lastMonth = y == to.year() ? to.month() : 12;
        for (int m = firstMonth; m <= lastMonth; ++m) {
            const bool first = y == from.year() && m == from.month();
            const bool last = y == to.year() && m == to.month();
            std::optional<SchClass> store = source.normalStore(y, m);
            if (store)
                add(*store, (y - kFirstYear) * 12 + m - 1, first ? from.day() : 1, last ? to.day() : 40);
        }
    }
}

// A filter with its group and search texts as the stored bytes hold them, worked out once per fill;
// a text CP949 cannot hold (not encoded) is compared decoded.
struct EncodedFilter
{
    explicit EncodedFilter(const ListFilter &f) : filter(f)
    {
        if (f.group)
            group = toCp949(*f.group, &groupEncoded);
        search = toCp949(f.search, &searchEncoded);
    }

    const ListFilter &filter;
    QByteArray group;
    bool groupEncoded = false;
    QByteArray search;
    bool searchEncoded = false;
};

// The records of the month that a report list shows for the filters, in list order, each given to
// `take` by its index. The filters read the stored bytes, and only the lines they need; a name is
// decoded only for a search text CP949 cannot hold.
template<typename Take>
void forEachListed(const MonthList &list, int firstDay, int lastDay, const EncodedFilter &encoded, Take take)
{
    using R = ScheduleRecord;
    const ListFilter &filter = encoded.filter;
    const bool allGroups = !filter.group;
    const QString &searchText = filter.search;
    const bool showDone = filter.showDone;
    const bool showNotDone = filter.showNotDone;
    const QByteArray &searchBytes = encoded.search;
    const bool readLines = !showNotDone || !searchText.isEmpty() || !allGroups;
    const auto passes = [&](int i) {
        const int day = list.day(i);
        if (day < firstDay || day > lastDay || (!showDone && list.isDone(i)))
            return false;
        if (!readLines)
            return true;
        const QByteArrayView record = list.recordBytes(i);
        QByteArrayView head[R::Group + 1];
        splitLines(record.data(), record.data() + record.size(), head, R::Group + 1);
        if (!showNotDone && head[R::Done] == "0")
            return false;
        if (encoded.searchEncoded ? !containsAtCharacter(head[R::Name], searchBytes)
                                  : !fromCp949(head[R::Name]).contains(searchText))
            return false;
        return allGroups
               || (encoded.groupEncoded ? showsAs(head[R::Group], encoded.group)
                                        : fromCp949(head[R::Group]) == *filter.group);
    };
    if (!encoded.searchEncoded || searchBytes.isEmpty()) {
        for (int i = 0; i < list.count(); ++i) {
            if (passes(i))
                take(i);
        }
        return;
    }
    // A name holds the text only where the month's bytes do: one search through them finds the few
    // records worth reading.
    const QByteArrayView all = list.bytes();
    const auto find = [&](qsizetype from) { return findBytes(all, from, searchBytes); };
    qsizetype at = find(0);
    for (int i = 0; at >= 0 && i < list.count(); ++i) {
        while (i + 1 < list.count() && list.recordBytes(i + 1).data() - all.data() <= at)
            ++i;
        if (passes(i))
            take(i);
        const QByteArrayView record = list.recordBytes(i);
        at = find(record.data() + record.size() - all.data());
    }
}

// The places of the records AddSchedulesToListView lists; `month` counted from January of the
// table's first year.
bool addScheduleRefs(std::vector<ScheduleRowRef> &rows, SchClass &store, int month, int firstDay, int lastDay,
                     const EncodedFilter &filter)
{
    const MonthList *list = store.monthRecords();
    if (!list)
        return false;
    forEachListed(*list, firstDay, lastDay, filter, [&](int i) {
        const QByteArrayView record = list->recordBytes(i);
        QByteArrayView id;
        splitLines(record.data(), record.data() + record.size(), &id, 1);
        rows.push_back(ScheduleRowRef{quint32(i), quint16(month), digitsValue(id)});
    });
    return true;
}

bool addScheduleRows(QList<ScheduleListRow> &rows, SchClass &store, int firstDay, int lastDay,
                     const EncodedFilter &filter)
{
    const MonthList *list = store.monthRecords();
    if (!list)
        return false;
    // Dates are only shared within a month; groups and times across the fill.
    thread_local ListTextCache shared;
    using R = ScheduleRecord;
    forEachListed(*list, firstDay, lastDay, filter, [&](int i) {
        // The lines a row shows end with the minute; the repeat rule after it is not read.
        const QByteArrayView record = list->recordBytes(i);
        std::array<QByteArrayView, R::kLines> r;
        splitLines(record.data(), record.data() + record.size(), r.data(), R::Minute + 1);
        rows.append(ScheduleListRow{fromCp949(r[R::Id]), r[R::Done] == "1" ? QStringLiteral("O") : QString(),
                                    shared.text(r[R::Group]), shared.text(r[R::DetailGroup]),
                                    shared.date(list->day(i), r[R::Date]), shared.time(r), fromCp949(r[R::Name])});
    });
    return true;
}

} // namespace

bool AddSchedulesToListView(QList<ScheduleListRow> &rows, SchClass &store, int firstDay, int lastDay,
                            const ListFilter &filter)
{
    return addScheduleRows(rows, store, firstDay, lastDay, EncodedFilter(filter));
}

std::vector<ScheduleRowRef> fillScheduleRefs(const ViewSource &source, const ListFilter &filter)
{
    std::vector<ScheduleRowRef> rows;
    const EncodedFilter encoded(filter);
    forEachRangeMonth(source, filter, [&](SchClass &store, int month, int firstDay, int lastDay) {
        addScheduleRefs(rows, store, month, firstDay, lastDay, encoded);
    });
    rows.shrink_to_fit();
    return rows;
}

namespace {

// How many records the months of the filter's range hold: no more rows than that can pass.
size_t rangeRecords(const ScheduleTable &table, const ListFilter &filter)
{
    if (!filter.from.isValid() || !filter.to.isValid() || filter.from > filter.to)
        return 0;
    const QDate from = clampToTable(filter.from);
    const QDate to = clampToTable(filter.to);
    size_t count = 0;
    for (int m = from.year() * 12 + from.month() - 1; m <= to.year() * 12 + to.month() - 1; ++m)
        count += size_t(table.month(m / 12, m % 12 + 1).count());
    return count;
}

} // namespace

namespace {

// Orders the rows of one month from `first` on by their plain date lines, ties in their order, days
// ascending or descending; false, leaving them as they are, when one has a date line of another form.
// Done while the fill has the month's records at hand, in a scratch of a month's rows.
bool sortMonthByDay(const MonthList &list, std::vector<ScheduleRowRef> &rows, size_t first, int direction,
                    std::vector<ScheduleRowRef> &scratch, std::vector<quint8> &days)
{
    const size_t n = rows.size() - first;
    const std::array<char, 8> prefix = datePrefix(rows[first].month);
    days.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int day = plainDay(list.recordBytes(int(rows[first + i].index)), prefix);
        if (day < 0)
            return false;
        days[i] = quint8(direction < 0 ? 99 - day : day);
    }
    placeByBucket(
        std::span(rows).subspan(first), 100, [&](size_t i) { return days[i]; }, scratch);
    return true;
}

} // namespace

std::vector<ScheduleRowRef> fillSortedRefs(const ViewSource &source, const ListFilter &filter, ListSort sort)
{
    std::vector<ScheduleRowRef> rows;
    fillSortedRefs(source, filter, sort, rows);
    rows.shrink_to_fit();
    return rows;
}

void fillSortedRefs(const ViewSource &source, const ListFilter &filter, ListSort sort,
                    std::vector<ScheduleRowRef> &rows)
{
    rows.clear();
    if (!source.table)
        return;
    const ScheduleTable &table = *source.table;
    // Room for every record of the range at once: the pages a search leaves unused are never
    // touched, and growing vectors would copy (and fault in) a million rows several times over.
    const size_t bound = rangeRecords(table, filter);
    rows.reserve(bound);
    // By date while every date line is plain, each month's rows ordered by their days as they come
    // (the months come in order); else (or by another column) by packed text keys.
    bool plainDates = sort.ListSortColumn == kDateColumn;
    std::vector<size_t> monthEnds;
    std::vector<ScheduleRowRef> scratch;
    std::vector<quint8> days;
    std::vector<SortKey> keys;
    if (!plainDates)
        keys.reserve(bound);
    // The places are fresh, so no id needs checking.
    const auto textKey = [&](size_t i) {
        return recordKey(refMonth(table, rows[i]).recordBytes(int(rows[i].index)), sort.ListSortColumn, int(i));
    };
    const EncodedFilter encoded(filter);
    forEachRangeMonth(source, filter, [&](SchClass &store, int month, int firstDay, int lastDay) {
        const size_t first = rows.size();
        addScheduleRefs(rows, store, month, firstDay, lastDay, encoded);
        if (rows.size() == first)
            return;
        // The filters have just read these records: their keys are taken now, not after the whole
        // table has gone through the cache.
        const MonthList &list = refMonth(table, rows[first]);
        if (plainDates) {
            if (sortMonthByDay(list, rows, first, sort.ListSortDirection, scratch, days)) {
                monthEnds.push_back(rows.size());
                return;
            }
            // A date line of another form: the texts decide. The months before keep the order of
            // their rows of the same date, so the text keys of their places sort as the fill's.
            plainDates = false;
            keys.reserve(bound);
            for (size_t i = 0; i < first; ++i)
                keys.push_back(textKey(i));
        }
        for (size_t i = first; i < rows.size(); ++i)
            keys.push_back(textKey(i));
    });
    if (plainDates && sort.ListSortDirection < 0) {
        // Latest month first: the months' order turned round, each month's own order kept.
        std::reverse(rows.begin(), rows.end());
        size_t begin = 0;
        for (const size_t end : monthEnds) {
            std::reverse(rows.end() - qsizetype(end), rows.end() - qsizetype(begin));
            begin = end;
        }
    } else if (!plainDates && rows.size() > 1) {
        sortByKeys(table, rows, keys, sort);
    }
}

QList<ScheduleListRow> fillScheduleList(const ViewSource &source, const ListFilter &filter)
{
    QList<ScheduleListRow> rows;
    const EncodedFilter encoded(filter);
    forEachRangeMonth(source, filter, [&](SchClass &store, int, int firstDay, int lastDay) {
        addScheduleRows(rows, store, firstDay, lastDay, encoded);
    });
    return rows;
}

std::optional<std::pair<int, int>> rowMonth(const ScheduleListRow &row)
{
    const int year = DatePartOfText(row.date, 0);
    const int month = DatePartOfText(row.date, 1);
    if (!ScheduleTable::inRange(year, month))
        return std::nullopt;
    return std::pair{year, month};
}

QStringList rowRecord(const ViewSource &source, const ScheduleListRow &row)
{
    return listRowRecord(source, row.id, row.date);
}

namespace {

std::optional<SchClass> rowStore(const ViewSource &source, const ScheduleListRow &row)
{
    const auto month = rowMonth(row);
    if (!month)
        return std::nullopt;
    return source.normalStore(month->first, month->second);
}

} // namespace

bool setRowDone(const ViewSource &source, const ScheduleListRow &row, int value)
{
    std::optional<SchClass> store = rowStore(source, row);
    const std::optional<int> id = parseStrictInt(row.id);
    return store && id && store->SetScheduleDone(-1, *id, value);
}

bool deleteRowSchedule(const ViewSource &source, const ScheduleListRow &row)
{
    const QStringList record = rowRecord(source, row);
    std::optional<SchClass> store = rowStore(source, row);
    const std::optional<int> id = parseStrictInt(record.value(0));
    return store && id && store->DeleteSchedule(*id);
}

bool changeRowDate(const ViewSource &source, const ScheduleListRow &row, const QDate &date)
{
    // The table holds only its own years: a date outside them would leave the record without a month.
    if (!inTableDate(date))
        return false;
    std::optional<SchClass> store = rowStore(source, row);
    const std::optional<int> id = parseStrictInt(row.id);
    return store && id && store->ChangeScheduleDate(-1, *id, date.toString(QStringLiteral("yyyy-MM-dd")));
}

EditTarget editTarget(const ViewSource &source, EditSource from, const EditContext &context)
{
    EditTarget target;
    switch (from) {
    case EditSource::DayTab:
        target.record = dayTabRecord(source, context.selectedDate, context.tabIndex, context.repeatingTabCount);
        target.year = context.selectedDate.year();
        target.month = context.selectedDate.month();
        break;
    case EditSource::Timeline:
        target.record = timelineRecord(source, context.selectedDate, context.timelineIndex);
        target.year = context.selectedDate.year();
        target.month = context.selectedDate.month();
        break;
    case EditSource::List:
    case EditSource::Routine:
    case EditSource::Strip:
        target.record = rowRecord(source, context.row);
        if (const auto month = rowMonth(context.row)) {
            target.year = month->first;
            target.month = month->second;
        }
        break;
    }
    if (target.record.isEmpty())
        target.record = {QStringLiteral("err")};
    return target;
}

std::pair<QDate, QDate> cleanupRange(int tab, const QDate &today)
{
    switch (tab) {
    case 0:
        return {firstTableDay(), today.addDays(-1)};
    case 1:
        return {today, today};
    default:
        return {today.addDays(1), lastTableDay()};
    }
}

RelativeDayLabel relativeDayLabel(const QDate &date, const QDate &today)
{
    RelativeDayLabel label;
    const QString word = RelativeDayText(DateText(date.year(), date.month(), date.day()));
    if (word != u"-1")
        label.text = word + u' ';
    const qint64 days = today.daysTo(date);
    label.past = days < 0;
    label.text += (label.past ? QStringLiteral("(") : QStringLiteral("(+")) + QString::number(days) + u')';
    return label;
}

} // namespace dw::views
