// The list page's exchange file: a file that passes the check adds exactly its records (ids in
// turn, each in the month the check gave, its other lines as the file held them), and the saved
// schedules file loads to the same table.

#include "fuzzsupport.h"

#include "core/exchange/scheduleexchange.h"
#include "core/store/Schedules.h"
#include "core/views/schedulelist.h"
#include "core/views/viewsource.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Home &home = fuzz::Home::instance();
    const views::ImportCheck checked =
        views::checkImportFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!checked.ok())
        return 0;
    LoginState state = home.freshLogin();
    const int before = fuzz::recordCount(state.ScheduleLists);
    QString error;
    const views::ViewSource source = views::ViewSource::of(state, true);
    fuzz::check(views::importSchedules(source, checked.records, 100, &error), "a file that passed the check is added",
                error);
    const int n = int(checked.records.size());
    fuzz::check(fuzz::recordCount(state.ScheduleLists) == before + n, "the import adds exactly its records");
    for (int i = 0; i < n; ++i) {
        const views::ImportRecord &r = checked.records[i];
        fuzz::check(ScheduleTable::inRange(r.year, r.month), "an imported record's month lies in the table");
        const MonthList &month = state.ScheduleLists.month(r.year, r.month);
        const QByteArray expected = QByteArray::number(100 + i) + "\r\n" + r.rest.toByteArray();
        bool found = false;
        for (int m = 0; m < month.count() && !found; ++m)
            found = month.recordBytes(m) == expected;
        fuzz::check(found, "each imported record is in its month as the file held it");
    }
    home.checkSavedTable(state, "the schedules file after the import loads to the same table");
    return 0;
}
