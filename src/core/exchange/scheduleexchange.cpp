#include "core/exchange/scheduleexchange.h"

#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/dates.h"
#include "core/text/atomicfile.h"
#include "core/text/largebuffer.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <vector>

namespace dw::views {

namespace {

// Rows in the list's order (by date, by name...) lie all over the table: copying each record from
// where it lies would wait on memory for most of the export. What it reads is asked for before it is
// copied: a record's place in its month some rows ahead, its bytes a few rows ahead once the place
// has come, and a month whose records make up much of the rows that follow whole and in order (far
// cheaper than its records one by one in the list's order), when it fits in the processor's cache.
// Rows that follow each other in the table are left to the processor, which reads ahead by itself.
class RecordPrefetch
{
public:
    RecordPrefetch(const ScheduleTable &table, const std::vector<ScheduleRowRef> &rows) : m_table(table), m_rows(rows)
    {
    }

    // Before row `i` is copied; rows are visited in order.
    void before(size_t i)
    {
        if (i == m_runEnd)
            startRun(i);
        if (m_inOrder)
            return;
        if (i + kPlaceAhead < m_rows.size()) {
            const ScheduleRowRef &ahead = m_rows[i + kPlaceAhead];
            if (const MonthList *list = month(ahead); list && int(ahead.index) < list->count())
                __builtin_prefetch(&list->infos()[ahead.index]);
        }
        if (i + kBytesAhead < m_rows.size()) {
            const ScheduleRowRef &ahead = m_rows[i + kBytesAhead];
            if (const MonthList *list = month(ahead); list && int(ahead.index) < list->count())
                __builtin_prefetch(list->recordBytes(int(ahead.index)).data());
        }
    }

private:
    static constexpr size_t kBytesAhead = 8;
    static constexpr size_t kPlaceAhead = 2 * kBytesAhead;
    static constexpr qsizetype kCacheLine = 64;
    static constexpr qsizetype kWholeMonthLimit = 1024 * 1024;

    const MonthList *month(const ScheduleRowRef &row) const
    {
        return row.month < ScheduleTable::kYears * 12 ? &m_table.month(kFirstYear + row.month / 12, row.month % 12 + 1)
                                                      : nullptr;
    }

    static void prefetchAll(const char *from, qsizetype size)
    {
        for (qsizetype at = 0; at < size; at += kCacheLine)
            __builtin_prefetch(from + at);
    }

    // The rows from `i` on that lie in its month. Out of the table's order, the month is read whole
    // when they are at least a quarter of its records.
    void startRun(size_t i)
    {
        m_inOrder = true;
        m_runEnd = i + 1;
        while (m_runEnd < m_rows.size() && m_rows[m_runEnd].month == m_rows[i].month) {
            m_inOrder = m_inOrder && m_rows[m_runEnd].index > m_rows[m_runEnd - 1].index;
            ++m_runEnd;
        }
        // A short run is read ahead as any other: it is over before the reading ahead would start.
        m_inOrder = m_inOrder && m_runEnd - i > kPlaceAhead;
        const MonthList *list = month(m_rows[i]);
        if (m_inOrder || !list || (m_runEnd - i) * 4 < size_t(list->count()))
            return;
        const QByteArrayView bytes = list->bytes();
        const std::span<const MonthList::RecordInfo> infos = list->infos();
        if (bytes.size() + qsizetype(infos.size_bytes()) > kWholeMonthLimit)
            return;
        prefetchAll(reinterpret_cast<const char *>(infos.data()), qsizetype(infos.size_bytes()));
        prefetchAll(bytes.data(), bytes.size());
    }

    const ScheduleTable &m_table;
    const std::vector<ScheduleRowRef> &m_rows;
    size_t m_runEnd = 0;
    bool m_inOrder = false; // the rows of the run follow each other in the table
};

// Hands the exchange file's pieces in order to `write`, which may stop the walk by returning false: the
// header saying `count` records, then the records of the rows still in the table, those lying side by
// side in the table as one piece. Returns the records written, or -1 when `write` stopped the walk.
// While the encryption run is busy nothing is read.
template<typename Write>
int writeExchangeFile(const ViewSource &source, const std::vector<ScheduleRowRef> &rows, int count, Write write)
{
    if (!write(QByteArrayView(scheduleFileHeader(source.dataVersion, count))))
        return -1;
    if (!source.table || source.busy)
        return 0;
    int written = 0;
    QByteArrayView run;
    RecordPrefetch prefetch(*source.table, rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        prefetch.before(i);
        const QByteArrayView record = refRecord(*source.table, rows[i]);
        if (record.isEmpty())
            continue; // gone since the list was filled: not written, not counted
        ++written;
        if (!run.isEmpty() && run.data() + run.size() == record.data()) {
            run = QByteArrayView(run.data(), run.size() + record.size());
            continue;
        }
        if (!run.isEmpty() && !write(run))
            return -1;
        run = record;
    }
    return run.isEmpty() || write(run) ? written : -1;
}

// The count comes first in the file, and looking every record up once more to count them first
// would cost a large part of the export (the rows lie all over the table). Nearly always every row
// is still there: the file is made in one pass saying so, and made again with the count that pass
// found when some were gone. `make` returns the records written, or -1 when it failed.
template<typename Make>
int makeExchangeFile(const ViewSource &source, const std::vector<ScheduleRowRef> &rows, Make make)
{
    int count = source.table && !source.busy ? int(rows.size()) : 0;
    int written = make(count);
    if (written >= 0 && written != count)
        written = make(count = written); // the table is unchanged since the first pass: the count holds
    return written;
}

} // namespace

ExportResult exportRowRefs(const ViewSource &source, const std::vector<ScheduleRowRef> &rows)
{
    ExportResult result;
    result.written = makeExchangeFile(source, rows, [&](int count) {
        result.bytes.clear();
        return writeExchangeFile(source, rows, count, [&result](QByteArrayView piece) {
            result.bytes.append(piece);
            return true;
        });
    });
    return result;
}

std::optional<int> exportRowRefsToFile(const ViewSource &source, const std::vector<ScheduleRowRef> &rows,
                                       const QString &path, QString *error)
{
    // Streamed from the table into the file as the save does, through a small buffer (the records
    // come one by one): a buffer of the whole file would be hundreds of megabytes of new memory for a
    // large table, which costs more than writing it.
    std::optional<int> result;
    makeExchangeFile(source, rows, [&](int count) {
        AtomicFile file(path);
        CipherWriter out(file, {}, CipherRule::Schedules); // without a key: a plain buffer
        const int written =
            writeExchangeFile(source, rows, count, [&out](QByteArrayView piece) { return out.write(piece); });
        if (written >= 0 && written != count)
            return written; // not committed: the file is dropped and made again
        // A failed write leaves its reason in the file, which commit then gives.
        const bool finished = written >= 0 && out.finish();
        if (!file.commit(error) || !finished)
            return -1;
        result = written;
        return written;
    });
    return result;
}

ExportResult exportSchedules(const ViewSource &source, const QList<ScheduleListRow> &rows)
{
    // Each row's record found by id in the month of its date, the first of an id as the lookups find it.
    std::vector<ScheduleRowRef> refs;
    if (source.table && !source.busy) {
        std::map<std::pair<int, int>, QHash<int, int>> byId;
        refs.reserve(size_t(rows.size()));
        for (const ScheduleListRow &row : rows) {
            const auto month = rowMonth(row);
            const std::optional<int> id = parseStrictInt(row.id);
            if (!month || !id)
                continue;
            const MonthList &list = source.table->month(month->first, month->second);
            auto [it, added] = byId.try_emplace(*month);
            if (added) {
                // Walked backwards, so that the first record of an id is the one kept.
                for (int i = list.count() - 1; i >= 0; --i)
                    it->second[digitsValue(list.lineBytes(i, ScheduleRecord::Id))] = i;
            }
            const auto found = it->second.constFind(*id);
            if (found != it->second.constEnd())
                refs.push_back(ScheduleRowRef{quint32(*found),
                                              quint16((month->first - kFirstYear) * 12 + month->second - 1), *id});
        }
    }
    return exportRowRefs(source, refs);
}

namespace {

// "yyyy-mm-dd" of the table's years naming a real day.
bool isTableDateText(QByteArrayView text)
{
    const auto parts = dateTextParts(text);
    return parts && (*parts)[0] >= kFirstYear && (*parts)[0] <= kLastYear
           && IsValidDate((*parts)[0], (*parts)[1], (*parts)[2]);
}

} // namespace

ImportCheck checkImportFile(const QByteArray &bytes)
{
    ImportCheck check;
    check.bytes = bytes; // shared, not copied
    const auto fail = [&check](const QString &text) {
        check.error = text;
        check.records.clear();
        check.copies.clear();
        return check;
    };
    LineCursor cursor(check.bytes);
    QByteArrayView marker, version, countLine;
    bool crlf = false;
    if (!cursor.next(marker, crlf) || marker != kScheduleMarker)
        return fail(QStringLiteral("일정 데이터 파일이 아닙니다."));
    const std::optional<int> count = cursor.next(version, crlf) && cursor.next(countLine, crlf)
                                         ? parseStrictInt(QString::fromLatin1(countLine))
                                         : std::nullopt;
    if (!count || *count < 0)
        return fail(QStringLiteral("일정 개수를 읽을 수 없습니다."));
    check.records.reserve(std::min(*count, int(bytes.size() / 40) + 1));
    adviseHugePages(check.records.data(), check.records.capacity() * qsizetype(sizeof(ImportRecord)));
    const char *const base = check.bytes.constData();
    // Only the lines checked are handed out; the others are counted past, as the loader walks.
    constexpr quint32 kWanted =
        (1u << ScheduleRecord::Done) | (1u << ScheduleRecord::Kind) | (1u << ScheduleRecord::Date);
    for (int i = 0; i < *count; ++i) {
        ImportRecord record;
        QByteArrayView lines[ScheduleRecord::kLines];
        bool allCrLf = true;
        const qsizetype begin = cursor.offset();
        if (cursor.takeSome<ScheduleRecord::kLines, kWanted>(lines, allCrLf) != ScheduleRecord::kLines)
            return fail(QStringLiteral("파일에 일정 %1개가 모두 들어 있지 않습니다.").arg(*count));
        const qsizetype restBegin = lines[ScheduleRecord::Done].data() - base;
        const QByteArrayView kind = lines[ScheduleRecord::Kind];
        if (kind != "0" && kind != "1")
            return fail(QStringLiteral("%1번째 일정의 종류를 알 수 없습니다.").arg(i + 1));
        const QByteArrayView date = lines[ScheduleRecord::Date];
        if (!isTableDateText(date))
            return fail(QStringLiteral("%1번째 일정의 날짜가 1980년부터 2029년 사이가 아닙니다.").arg(i + 1));
        record.year = digitsValue(date.first(4));
        record.month = qint8(digitsValue(date.sliced(5, 2)));
        const MonthList::RecordInfo info = MonthList::info(0, date, lines[ScheduleRecord::Done]);
        record.day = info.day;
        record.done = info.done;
        if (allCrLf) {
            record.rest = QByteArrayView(base + restBegin, cursor.offset() - restBegin);
        } else {
            QByteArray copy;
            LineCursor again(QByteArrayView(base + begin, cursor.offset() - begin));
            QByteArrayView line;
            bool crlf = false;
            for (int f = 0; f < ScheduleRecord::kLines && again.next(line, crlf); ++f) {
                if (f > 0) {
                    copy.append(line);
                    copy.append("\r\n");
                }
            }
            check.copies.append(copy);
            record.rest = check.copies.constLast();
        }
        check.records.append(record);
    }
    return check;
}

bool importSchedules(const ViewSource &source, const QList<ImportRecord> &records, int firstId, QString *error)
{
    if (!source.table || source.busy) {
        if (error)
            *error = QStringLiteral("the schedules are being converted");
        return false;
    }
    ScheduleTable &table = *source.table;
    const auto monthOf = [](const ImportRecord &record) {
        return size_t((record.year - kFirstYear) * 12 + record.month - 1);
    };
    // What each month receives, counted first. Every month that receives records is laid out again,
    // its records then the new ones, in one buffer for them all, as a load lays them out in the file's
    // bytes: a buffer per month would be hundreds of pieces of fresh memory, each costing a page fault
    // per 4 KiB, where one large buffer is backed by huge pages. The months as they were are kept
    // (they share their memory) and put back when the save fails.
    struct Growth
    {
        qsizetype records = 0;
        qsizetype bytes = 0;
        qsizetype at = 0;  // where the month begins in the new buffer
        qsizetype end = 0; // where its next record goes
        QList<MonthList::RecordInfo> entries;
    };
    std::vector<Growth> growth(size_t(ScheduleTable::kYears) * 12);
    char digits[16];
    int id = firstId;
    for (const ImportRecord &record : records) {
        if (!ScheduleTable::inRange(record.year, record.month))
            continue; // checked by checkImportFile
        const auto idEnd = std::to_chars(digits, digits + sizeof digits, id++).ptr;
        Growth &g = growth[monthOf(record)];
        ++g.records;
        g.bytes += (idEnd - digits) + 2 + record.rest.size();
    }
    const auto monthAt = [&table](size_t m) -> MonthList & {
        return table.month(kFirstYear + int(m / 12), int(m % 12) + 1);
    };
    qsizetype total = 0;
    for (size_t m = 0; m < growth.size(); ++m) {
        if (growth[m].records > 0) {
            growth[m].at = total;
            total += monthAt(m).bytes().size() + growth[m].bytes;
        }
    }
    QByteArray laidOut = largeByteArray(total);
    char *const out = laidOut.data();
    std::vector<std::pair<size_t, MonthList>> previous;
    for (size_t m = 0; m < growth.size(); ++m) {
        Growth &g = growth[m];
        if (g.records == 0)
            continue;
        const MonthList &month = monthAt(m);
        const QByteArrayView old = month.bytes();
        if (!old.isEmpty())
            std::memcpy(out + g.at, old.data(), size_t(old.size()));
        g.end = g.at + old.size();
        g.entries.reserve(month.count() + g.records);
        for (int i = 0; i < month.count(); ++i)
            g.entries.append(MonthList::RecordInfo{quint32(month.recordBytes(i).data() - old.data()),
                                                   qint8(month.day(i)), month.isDone(i)});
        previous.emplace_back(m, month);
    }
    id = firstId;
    for (const ImportRecord &record : records) {
        if (!ScheduleTable::inRange(record.year, record.month))
            continue;
        Growth &g = growth[monthOf(record)];
        g.entries.append(MonthList::RecordInfo{quint32(g.end - g.at), record.day, record.done});
        const auto idEnd = std::to_chars(digits, digits + sizeof digits, id++).ptr;
        char *at = out + g.end;
        std::memcpy(at, digits, size_t(idEnd - digits));
        at += idEnd - digits;
        std::memcpy(at, "\r\n", 2);
        at += 2;
        if (!record.rest.isEmpty())
            std::memcpy(at, record.rest.data(), size_t(record.rest.size()));
        g.end = (at - out) + record.rest.size();
    }
    for (const auto &kept : previous) {
        Growth &g = growth[kept.first];
        monthAt(kept.first).adopt(laidOut, g.at, g.end - g.at, std::move(g.entries));
    }
    SchClass saver(-1, -1, source.user, source.cipher, false, table, source.dataVersion);
    if (saver.SaveSchedules())
        return true;
    for (auto &[m, old] : previous)
        monthAt(m) = std::move(old);
    table.changed();
    if (error)
        *error = saver.errorText();
    return false;
}

} // namespace dw::views
