// The schedules file (schedules.dwsd): a file that loads is written and loads again to the same
// table, both as bytes and through the store that saves the user's file; the month queries read
// whatever the records hold.

#include "fuzzsupport.h"

#include "core/store/Schedules.h"
#include "core/views/schedulelist.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ScheduleTable first;
    if (!parseSchedulesFile(bytes, first))
        return 0;
    const QByteArray written = schedulesFileBytes(first, kDataVersion);
    ScheduleTable second;
    QString error;
    fuzz::check(parseSchedulesFile(written, second, &error), "a written schedules file loads again", error);
    fuzz::check(fuzz::tableRecords(second) == fuzz::tableRecords(first), "the reloaded table is the table written");
    fuzz::check(schedulesFileBytes(second, kDataVersion) == written, "writing the reloaded table gives the same bytes");

    // The same through the store, over the user's file.
    fuzz::Home &home = fuzz::Home::instance();
    home.put(QStringLiteral("schedules/schedules.dwsd"), bytes);
    ScheduleTable table;
    {
        SchClass store(-1, -1, home.user, {false, home.state.ScheduleKey}, false, table, kDataVersion);
        fuzz::check(store.LoadSchedules(), "the store loads what the parser loads", store.errorText());
        fuzz::check(store.SaveSchedules(), "the store saves what it loaded", store.errorText());
    }
    const QList<QByteArray> saved = fuzz::tableRecords(table);
    fuzz::check(saved == fuzz::tableRecords(first), "the store holds the parsed table");
    ScheduleTable reloaded;
    SchClass again(-1, -1, home.user, {false, home.state.ScheduleKey}, false, reloaded, kDataVersion);
    fuzz::check(again.LoadSchedules(), "the saved file loads again", again.errorText());
    fuzz::check(fuzz::tableRecords(reloaded) == saved, "the saved file loads to the same table");

    // Queries over the month of the first record in the table.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if (table.month(year, month).count() == 0)
                continue;
            SchClass store(year, month, home.user, {false, home.state.ScheduleKey}, false, table, kDataVersion);
            QStringList out, times, periods;
            store.GetMonthDayCounts(out, true);
            for (int day = 1; day <= 31; ++day) {
                store.GetDayScheduleNames(day, out, true);
                store.GetDayTimes(day, times, periods, false);
            }
            QList<ScheduleListRow> rows;
            views::AddSchedulesToListView(rows, store, 1, 31,
                                          views::ListFilter{.group = QString(), .search = QStringLiteral("일")});
            return 0;
        }
    }
    return 0;
}
