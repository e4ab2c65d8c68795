#include "views/schedulelist.h"

#include "store/dates.h"
#include "text/linefile.h"
#include "text/numbers.h"
#include "views/dayview.h"

#include <algorithm>
#include <map>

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

QString listCell(const ScheduleListRow &row, int column)
{
    switch (column) {
    case 0: return row.id;
    case 1: return row.done;
    case 2: return row.group;
    case 3: return row.detailGroup;
    case 4: return row.date;
    case 5: return row.time;
    case 6: return row.name;
    default: return {};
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

void sortListRows(QList<ScheduleListRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScheduleListRow &a, const ScheduleListRow &b) { return compareListRows(a, b) < 0; });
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
    ExportResult result;
    QStringList records;
    for (const ScheduleListRow &row : rows) {
        const QStringList record = rowRecord(source, row);
        if (record.size() < ScheduleRecord::kLines || record.value(0) == u"err")
            continue; // gone since the list was filled: not written, not counted
        records += record.mid(0, ScheduleRecord::kLines);
        ++result.written;
    }
    const QStringList header{QStringLiteral("#schedule data#"), QStringLiteral("10300"),
                             QString::number(result.written)};
    result.bytes = linesToBytes(header + records);
    return result;
}

ImportCheck checkImportFile(QByteArrayView bytes)
{
    ImportCheck check;
    const QStringList lines = linesFromBytes(bytes);
    if (lines.value(0) != u"#schedule data#") {
        check.error = QStringLiteral("일정 데이터 파일이 아닙니다.");
        return check;
    }
    const std::optional<int> count = parseStrictInt(lines.value(2));
    if (!count || *count < 0) {
        check.error = QStringLiteral("일정 개수를 읽을 수 없습니다.");
        return check;
    }
    if (lines.size() < 3 + qsizetype(*count) * ScheduleRecord::kLines) {
        check.error = QStringLiteral("파일에 일정 %1개가 모두 들어 있지 않습니다.").arg(*count);
        return check;
    }
    check.records.reserve(*count);
    for (int i = 0; i < *count; ++i) {
        const std::optional<ScheduleRecord> record = ScheduleRecord::fromLines(lines, 3 + qsizetype(i) * ScheduleRecord::kLines);
        const QString &kind = (*record)[ScheduleRecord::Kind];
        if (kind != u"0" && kind != u"1") {
            check.error = QStringLiteral("%1번째 일정의 종류를 알 수 없습니다.").arg(i + 1);
            check.records.clear();
            return check;
        }
        const auto date = record->dateParts();
        if (!date || !IsValidDate((*date)[0], (*date)[1], (*date)[2]) || (*date)[0] < kFirstYear
            || (*date)[0] > kLastYear) {
            check.error = QStringLiteral("%1번째 일정의 날짜가 1980년부터 2029년 사이가 아닙니다.").arg(i + 1);
            check.records.clear();
            return check;
        }
        check.records.append(*record);
    }
    return check;
}

bool importSchedules(const ViewSource &source, const QList<ScheduleRecord> &records, int firstId, QString *error)
{
    if (!source.table || source.busy) {
        if (error)
            *error = QStringLiteral("the schedules are being converted");
        return false;
    }
    ScheduleTable &table = *source.table;
    // The months as they were, to put back when the one save fails.
    std::map<std::pair<int, int>, MonthList> before;
    int id = firstId;
    for (ScheduleRecord record : records) {
        const auto date = record.dateParts();
        if (!date || !ScheduleTable::inRange((*date)[0], (*date)[1]))
            continue; // checked by checkImportFile
        const std::pair key{(*date)[0], (*date)[1]};
        if (!before.count(key))
            before.emplace(key, table.month(key.first, key.second));
        record[ScheduleRecord::Id] = QString::number(id++);
        table.month(key.first, key.second).append(record);
    }
    SchClass saver(-1, -1, source.user, source.encrypted, source.key, false, table, source.dataVersion);
    if (saver.SaveSchedules())
        return true;
    for (auto &[key, month] : before)
        table.month(key.first, key.second) = month;
    if (error)
        *error = saver.errorText();
    return false;
}

} // namespace dw::views
