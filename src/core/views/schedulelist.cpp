#include "views/schedulelist.h"

#include "store/dates.h"
#include "text/linefile.h"
#include "text/numbers.h"
#include "views/dayview.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace dw::views {

int ListSortColumn = 4;
int ListSortDirection = 1;

void listColumnClick(int column)
{
    if (column < 1 || column > 6)
        return;
    ListSortColumn = column;
    ListSortDirection = -ListSortDirection;
}

const QString &listCell(const ScheduleListRow &row, int column)
{
    static const QString none;
    switch (column) {
    case 0: return row.id;
    case 1: return row.done;
    case 2: return row.group;
    case 3: return row.detailGroup;
    case 4: return row.date;
    case 5: return row.time;
    case 6: return row.name;
    default: return none;
    }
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

int compareListRows(const ScheduleListRow &a, const ScheduleListRow &b)
{
    return foldedCompare(listCell(a, ListSortColumn), listCell(b, ListSortColumn)) * ListSortDirection;
}

namespace {

// A row's sort cell folded into three words (the first twelve characters, in order) and its
// length: most comparisons end on the words, without touching the rows' strings.
struct SortKey
{
    static constexpr qsizetype kUnits = 12;
    std::array<quint64, 3> words{};
    qsizetype length = 0;
    int row = 0;
};

SortKey sortKey(const QString &text, int row)
{
    SortKey key;
    key.length = text.size();
    key.row = row;
    const qsizetype n = std::min(text.size(), SortKey::kUnits);
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        key.words[size_t(i / 4)] |= quint64(c) << (16 * (3 - i % 4));
    }
    return key;
}

} // namespace

void sortListRows(QList<ScheduleListRow> &rows)
{
    if (rows.size() < 2)
        return;
    std::vector<SortKey> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.push_back(sortKey(listCell(rows[i], ListSortColumn), int(i)));
    const int direction = ListSortDirection;
    const auto compare = [&rows](const SortKey &a, const SortKey &b) {
        if (a.words != b.words)
            return a.words < b.words ? -1 : 1;
        // Equal first characters: the lengths decide when both texts end within them.
        if (a.length <= SortKey::kUnits && b.length <= SortKey::kUnits)
            return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
        return foldedCompare(listCell(rows[a.row], ListSortColumn), listCell(rows[b.row], ListSortColumn));
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const SortKey &a, const SortKey &b) { return compare(a, b) * direction < 0; });
    QList<ScheduleListRow> sorted;
    sorted.reserve(rows.size());
    for (const SortKey &key : keys)
        sorted.append(std::move(rows[key.row]));
    rows = std::move(sorted);
}

QList<ScheduleListRow> fillScheduleList(const ViewSource &source, const ListFilter &filter)
{
    QList<ScheduleListRow> rows;
    if (!filter.from.isValid() || !filter.to.isValid() || filter.from > filter.to)
        return rows;
    const QDate from = clampToTable(filter.from);
    const QDate to = clampToTable(filter.to);
    for (int y = from.year(); y <= to.year(); ++y) {
        const int firstMonth = y == from.year() ? from.month() : 1;
        const int lastMonth = y == to.year() ? to.month() : 12;
        for (int m = firstMonth; m <= lastMonth; ++m) {
            const bool first = y == from.year() && m == from.month();
            const bool last = y == to.year() && m == to.month();
            std::optional<SchClass> store = source.normalStore(y, m);
            if (!store)
                continue;
            store->AddSchedulesToListView(rows, first ? from.day() : 1, last ? to.day() : 40, filter.group,
                                          filter.showDone, filter.showNotDone, filter.search);
        }
    }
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
    case 0: return {firstTableDay(), today.addDays(-1)};
    case 1: return {today, today};
    default: return {today.addDays(1), lastTableDay()};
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

ExportResult exportSchedules(const ViewSource &source, const QList<ScheduleListRow> &rows)
{
    // The records are copied as the table holds them (file bytes), found by id in the month of the
    // row's date, the first of an id as the lookups find it. While the encryption run is busy
    // nothing is read.
    ExportResult result;
    QByteArray body;
    if (source.table && !source.busy) {
        std::map<std::pair<int, int>, QHash<int, int>> byId;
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
            if (found == it->second.constEnd())
                continue; // gone since the list was filled: not written, not counted
            // The month list keeps a record as its 20 lines with CR LF between them: one copy.
            const QByteArrayView first = list.lineBytes(*found, 0);
            const QByteArrayView last = list.lineBytes(*found, ScheduleRecord::kLines - 1);
            body.append(QByteArrayView(first.data(), last.data() + last.size() - first.data()));
            body.append("\r\n");
            ++result.written;
        }
    }
    result.bytes = scheduleFileHeader(source.dataVersion, result.written) + body;
    return result;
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
    const std::optional<int> count =
        cursor.next(version, crlf) && cursor.next(countLine, crlf) ? parseStrictInt(QString::fromLatin1(countLine))
                                                                   : std::nullopt;
    if (!count || *count < 0)
        return fail(QStringLiteral("일정 개수를 읽을 수 없습니다."));
    check.records.reserve(std::min(*count, int(bytes.size() / 40) + 1));
    const char *const base = check.bytes.constData();
    for (int i = 0; i < *count; ++i) {
        ImportRecord record;
        QByteArrayView lines[ScheduleRecord::kLines];
        bool allCrLf = true;
        qsizetype restBegin = 0;
        for (int f = 0; f < ScheduleRecord::kLines; ++f) {
            if (f == 1)
                restBegin = cursor.offset();
            if (!cursor.next(lines[f], crlf))
                return fail(QStringLiteral("파일에 일정 %1개가 모두 들어 있지 않습니다.").arg(*count));
            allCrLf = allCrLf && crlf;
        }
        const QByteArrayView kind = lines[ScheduleRecord::Kind];
        if (kind != "0" && kind != "1")
            return fail(QStringLiteral("%1번째 일정의 종류를 알 수 없습니다.").arg(i + 1));
        const QByteArrayView date = lines[ScheduleRecord::Date];
        if (!isTableDateText(date))
            return fail(QStringLiteral("%1번째 일정의 날짜가 1980년부터 2029년 사이가 아닙니다.").arg(i + 1));
        record.year = digitsValue(date.first(4));
        record.month = digitsValue(date.sliced(5, 2));
        if (allCrLf) {
            record.rest = QByteArrayView(base + restBegin, cursor.offset() - restBegin);
        } else {
            QByteArray copy;
            for (int f = 1; f < ScheduleRecord::kLines; ++f) {
                copy.append(lines[f]);
                copy.append("\r\n");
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
    // How many records each month had: a failed save takes the added ones off the end again. (A copy
    // of each month would cost a copy of the whole table.)
    std::map<std::pair<int, int>, int> before;
    int id = firstId;
    QByteArray encoded; // one buffer for every record
    for (const ImportRecord &record : records) {
        if (!ScheduleTable::inRange(record.year, record.month))
            continue; // checked by checkImportFile
        const std::pair key{record.year, record.month};
        before.try_emplace(key, table.month(key.first, key.second).count());
        encoded.clear();
        encoded.append(QByteArray::number(id++));
        encoded.append("\r\n");
        encoded.append(record.rest);
        table.month(key.first, key.second).appendEncoded(encoded);
    }
    SchClass saver(-1, -1, source.user, source.encrypted, source.key, false, table, source.dataVersion);
    if (saver.SaveSchedules())
        return true;
    for (const auto &[key, count] : before) {
        MonthList &month = table.month(key.first, key.second);
        while (month.count() > count)
            month.remove(month.count() - 1);
    }
    if (error)
        *error = saver.errorText();
    return false;
}

} // namespace dw::views
