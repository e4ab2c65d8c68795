// The earlier planner's schedule list (schedule_list.tlsl), imported through the data settings'
// wizard: a file that passes the check adds exactly its records (ids in turn, each in the month of
// its date, its fields as the file gave them), its new groups, and a schedules file that loads to
// the same table.

#include "fuzzsupport.h"

#include "core/exchange/tallysetimport.h"
#include "core/store/Schedules.h"
#include "core/store/groups.h"
#include "core/text/codec.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Home &home = fuzz::Home::instance();
    const QStringList groups{QStringLiteral("일반")};
    const auto list = readScheduleList(QByteArrayView(data, qsizetype(size)), groups);
    // A list that the check rejects ends the run with no property to test.
    if (!list)
        return 0;
    LoginState state = home.freshLogin();
    const int before = fuzz::recordCount(state.ScheduleLists);
    // storeScheduleList advances nextId past each stored schedule. For 3 schedules the ids are
    // 100, 101 and 102, and nextId ends at 103.
    int nextId = 100;
    QString error;
    const auto stored = storeScheduleList(state, nextId, *list, &error);
    fuzz::check(stored.has_value(), "a list that passed the check is stored", error);
    const int n = int(list->schedules.size());
    fuzz::check(stored->stored == n && nextId == 100 + n, "every schedule of the list is stored, ids in turn");
    fuzz::check(fuzz::recordCount(state.ScheduleLists) == before + n, "the import adds exactly its records");
    for (int i = 0; i < n; ++i) {
        const ScheduleRecord &expected = list->schedules[i].record;
        // dateParts gives the year at index 0 and the month at index 1, or nothing.
        const auto date = expected.dateParts();
        fuzz::check(date && ScheduleTable::inRange((*date)[0], (*date)[1]), "an imported date lies in the table",
                    expected[ScheduleRecord::Date]);
        const MonthList &month = state.ScheduleLists.month((*date)[0], (*date)[1]);
        bool found = false;
        // The month may also hold records from the fresh login, so the imported record is found by
        // its Id line.
        for (int r = 0; r < month.count() && !found; ++r) {
            if (month.line(r, ScheduleRecord::Id) != QString::number(100 + i))
                continue;
            found = true;
            const ScheduleRecord got = month.record(r);
            // The fields from Done up to kLines are compared after conversion to CP949. A
            // difference that the conversion removes therefore does not count.
            for (int f = ScheduleRecord::Done; f < ScheduleRecord::kLines; ++f)
                fuzz::check(toCp949(got[f]) == toCp949(expected[f]), "an imported record holds the file's fields",
                            expected[f]);
        }
        fuzz::check(found, "each imported record is in the month of its date");
    }
    home.checkSavedTable(state, "the schedules file after the import loads to the same table");
    // A separate state read from disk shows that the new groups were written to the group files,
    // not only held in memory.
    LoginState groupsAgain;
    groupsAgain.CurrentUser = home.user;
    fuzz::check(loadGroupFiles(groupsAgain).ok() && groupsAgain.GroupNames == state.GroupNames,
                "the groups after the import load again with the new ones",
                state.GroupNames.join(u'|') + u'\n' + groupsAgain.GroupNames.join(u'|'));
    // A group of the list may be missing only when the names have reached kMaxGroups.
    for (const QString &group : list->groups)
        fuzz::check(state.GroupNames.contains(group) || state.GroupNames.size() == kMaxGroups,
                    "every group of the list exists after the import", group);
    return 0;
}
