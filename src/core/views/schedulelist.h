#pragma once

// The report lists of normal schedules (the list page, the clean-up page, the routine page and the
// strip) and what acts on their rows: which rows a range holds, how they sort, which record a row or
// an edit source stands for, and the exchange file of the list page.

#include "core/views/viewsource.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace dw {

// One row of the report list of schedules: the id caption, then "O", group, detail group, date,
// time text and name.
struct ScheduleListRow
{
    QString id;
    QString done;
    QString group;
    QString detailGroup;
    QString date;
    QString time;
    QString name;

    friend bool operator==(const ScheduleListRow &, const ScheduleListRow &) = default;
};

// A report-list row kept as a place in the schedule table: the month (0 for January 1980), the
// record's position in it, and its id, by which a record that moved since the fill is found again.
// The texts are decoded when the row is shown.
struct ScheduleRowRef
{
    quint32 index = 0;
    quint16 month = 0;
    qint32 id = -1; // -1 when the id line is no number

    friend bool operator==(const ScheduleRowRef &, const ScheduleRowRef &) = default;
};

// The texts of the row a record shows, from its file bytes.
ScheduleListRow scheduleListRow(QByteArrayView recordBytes);
// Its time text alone ("(지정안함)", "오전 9:05"...).
QString scheduleListTime(QByteArrayView recordBytes);

} // namespace dw

namespace dw::views {

// A column of the report lists: its header, width in pixels, whether its cells are centred, the
// record line it shows as it stands (-1 for a text made from lines) and its text in a row.
struct ListColumn
{
    const char16_t *caption;
    int width;
    bool centred;
    int field;
    QString ScheduleListRow::*text;
};
// The lists' columns, in order: the report list's header, widths and cells and the sort read them.
inline constexpr auto kListColumns = std::to_array<ListColumn>({
    {u"", 1, false, ScheduleRecord::Id, &ScheduleListRow::id},
    {u"O", 24, false, -1, &ScheduleListRow::done},
    {u"그룹", 64, true, ScheduleRecord::Group, &ScheduleListRow::group},
    {u"세부", 64, true, ScheduleRecord::DetailGroup, &ScheduleListRow::detailGroup},
    {u"날짜", 90, true, ScheduleRecord::Date, &ScheduleListRow::date},
    {u"시간", 80, true, -1, &ScheduleListRow::time},
    {u"일정 이름", 190, false, ScheduleRecord::Name, &ScheduleListRow::name},
});
inline constexpr int kListColumnCount = int(kListColumns.size());
// The hidden id, the two made texts, the date, which a list is sorted by until a header is clicked,
// and the two group columns, which a narrow list makes narrower.
inline constexpr int kIdColumn = 0;
inline constexpr int kDoneColumn = 1;
inline constexpr int kGroupColumn = 2;
inline constexpr int kDetailGroupColumn = 3;
inline constexpr int kDateColumn = 4;
inline constexpr int kTimeColumn = 5;
static_assert(kListColumns[kIdColumn].text == &ScheduleListRow::id);
static_assert(kListColumns[kDoneColumn].text == &ScheduleListRow::done);
static_assert(kListColumns[kGroupColumn].text == &ScheduleListRow::group);
static_assert(kListColumns[kDetailGroupColumn].text == &ScheduleListRow::detailGroup);
static_assert(kListColumns[kDateColumn].text == &ScheduleListRow::date);
static_assert(kListColumns[kTimeColumn].text == &ScheduleListRow::time);

// The order of a report list, and the sort state the main window's lists share: the column it is
// sorted by (never the hidden id) and the direction, 1 ascending, -1 descending.
struct ListSort
{
    int ListSortColumn = kDateColumn;
    int ListSortDirection = 1;

    // After a header click: a new column takes the opposite of the order last used, whichever column
    // that was; the hidden id column changes nothing.
    ListSort clicked(int column) const;
    friend bool operator==(const ListSort &, const ListSort &) = default;
};
// Letter case of ASCII letters ignored, every other character by value; the result of the sort's
// column, times its direction.
int compareListRows(const ScheduleListRow &a, const ScheduleListRow &b, ListSort sort);
void sortListRows(QList<ScheduleListRow> &rows, ListSort sort);
// The text of a row in one of the list's columns; empty for a column the list does not have.
const QString &listCell(const ScheduleListRow &row, int column);

struct ListFilter
{
    QDate from;
    QDate to;
    std::optional<QString> group; // nullopt: every group
    bool showDone = true;
    bool showNotDone = true;
    QString search;
};
// The store's list fill: appends a row for every record of the store's month whose day lies in
// firstDay..lastDay and that passes the filter's group, done flags and search (its dates are not
// read), in table order. False, adding nothing, when the store refuses its month.
bool AddSchedulesToListView(QList<ScheduleListRow> &rows, SchClass &store, int firstDay, int lastDay,
                            const ListFilter &filter);
// Every normal schedule of the range (the table's days only) that passes the filter, month by month
// in table order. A range whose start lies after its end holds nothing.
QList<ScheduleListRow> fillScheduleList(const ViewSource &source, const ListFilter &filter);
// The same rows as places in the table: a few bytes a row, nothing decoded. The name search reads
// the stored bytes.
std::vector<ScheduleRowRef> fillScheduleRefs(const ViewSource &source, const ListFilter &filter);
// The same rows in the order sortListRows gives their texts; each month's sort texts are read while
// its records are at hand.
std::vector<ScheduleRowRef> fillSortedRefs(const ViewSource &source, const ListFilter &filter, ListSort sort);
// The same into `rows`, emptied first; its memory is kept, so that a list filled again and again
// reuses it instead of faulting in fresh pages.
void fillSortedRefs(const ViewSource &source, const ListFilter &filter, ListSort sort,
                    std::vector<ScheduleRowRef> &rows);
// In the order sortListRows gives their texts, read off the stored bytes.
void sortRowRefs(const ScheduleTable &table, std::vector<ScheduleRowRef> &rows, ListSort sort);
// Where a row's record is now in its month: its place while that holds its id, else the first record
// of the id; -1 when it is gone.
int refIndex(const ScheduleTable &table, const ScheduleRowRef &row);
// The bytes of a row's record in its month; empty when the record is gone.
QByteArrayView refRecord(const ScheduleTable &table, const ScheduleRowRef &row);
// The texts a row shows; a row whose record is gone shows its id alone.
ScheduleListRow refRow(const ScheduleTable &table, const ScheduleRowRef &row);

// The 20 lines of the schedule a row stands for, completed ones included, from the store of the
// row's date; the single line "err" when it is not there (any more).
QStringList rowRecord(const ViewSource &source, const ScheduleListRow &row);
// Year and month of a row's date text; nullopt when the date lies outside the table.
std::optional<std::pair<int, int>> rowMonth(const ScheduleListRow &row);

// The row's schedule in its own month store: done (1) or not (0); deleted by the id of the record
// found; moved to another date of the table. False when the store refused or nothing was found.
bool setRowDone(const ViewSource &source, const ScheduleListRow &row, int value);
bool deleteRowSchedule(const ViewSource &source, const ScheduleListRow &row);
bool changeRowDate(const ViewSource &source, const ScheduleListRow &row, const QDate &date);

// Where an edit of an existing schedule starts.
enum class EditSource {
    DayTab,   // the day page's details tab (BitBtn1)
    Timeline, // the day page's timeline menu (E2)
    List,     // the list page (BitBtn3)
    Routine,  // the routine page (TaskAdmin_Edit)
    Strip,    // the desktop strip (TaskBar_Edit)
};
struct EditTarget
{
    QStringList record; // 20 lines, or "err"
    int year = 0;       // the month store the record lies in
    int month = 0;
    bool found() const { return record.size() >= ScheduleRecord::kLines && record.value(0) != QLatin1String("err"); }
};
// What the day sources read: the selected date, the details tab and its repeating count, the timeline
// index. The list sources read the selected row; a list source without a selected row finds nothing.
struct EditContext
{
    QDate selectedDate;
    int tabIndex = -1;
    int repeatingTabCount = 0;
    int timelineIndex = -1;
    ScheduleListRow row;
};
EditTarget editTarget(const ViewSource &source, EditSource from, const EditContext &context);

// Clean-up tabs: 0 everything before today, 1 today, 2 everything after today.
std::pair<QDate, QDate> cleanupRange(int tab, const QDate &today);
// The clean-up page's day label: relative word and distance from today, red before today.
struct RelativeDayLabel
{
    QString text;
    bool past = false;
};
RelativeDayLabel relativeDayLabel(const QDate &date, const QDate &today);

} // namespace dw::views
