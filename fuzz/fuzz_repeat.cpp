// The repeat file (repeat.dwsd): a file that loads is saved and loads again to the same lines; every
// rule is matched against the days of a few months.

#include "fuzzsupport.h"

#include "core/store/Schedules_repeat.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::Home &home = fuzz::Home::instance();
    const QString file = QStringLiteral("schedules/repeat.dwsd");
    home.put(file, bytes);
    QStringList loaded;
    {
        SchRepClass store(-1, -1, home.user, {false, home.state.ScheduleKey}, false);
        if (!store.isLoaded())
            return 0;
        loaded = store.workList();
        fuzz::check(store.SaveRepeatSchedules(), "the repeat file that loaded is saved", store.errorText());
    }
    {
        SchRepClass again(-1, -1, home.user, {false, home.state.ScheduleKey}, false);
        fuzz::check(again.isLoaded(), "the saved repeat file loads again", again.errorText());
        fuzz::check(again.workList() == loaded, "the saved repeat file loads to the same lines");
    }
    // A leap February, a month of 31 days beginning on a Wednesday, the table's last month.
    for (const auto &[year, month] : {std::pair{2024, 2}, std::pair{2009, 7}, std::pair{2029, 12}}) {
        SchRepClass store(year, month, home.user, {false, home.state.ScheduleKey}, false);
        QStringList out, times, periods;
        store.GetMonthDayCounts(out, true);
        for (int day = 1; day <= 31; ++day) {
            store.GetDayScheduleNames(day, out, false);
            store.GetDayTimes(day, times, periods, true);
            store.GetScheduleRecord(day, 0, out, true);
        }
    }
    return 0;
}
