// The group files: one input holds the index (group.dwd), then groups/0.dwd, timetables/0.dwd,
// groups/1.dwd, timetables/1.dwd and so on, parted by lines "=====". Groups that load are written
// and load again to the same lists, also after the group editor added a group with a timetable.

#include "fuzzsupport.h"

#include "core/store/groupmodel.h"
#include "core/store/groups.h"

using namespace dw;

namespace {

// Copies the group lists out of a LoginState so that two states can be compared by value. The
// defaulted operator== compares the names, the flags and every slot of the details and the
// timetables, in order.
struct Lists
{
    QStringList names, flags;
    // Each array has one slot per group index, up to kMaxGroups.
    std::array<QStringList, kMaxGroups> details, timetables;
    explicit Lists(const LoginState &s)
        : names(s.GroupNames), flags(s.GroupTimetableFlags), details(s.DetailGroupLists), timetables(s.TimetableLists)
    {
    }
    friend bool operator==(const Lists &, const Lists &) = default;
    // What a failed comparison shows: every list, one line each.
    QString text() const
    {
        QStringList out{names.join(u'|'), flags.join(u'|')};
        for (std::size_t n = 0; n < details.size(); ++n) {
            // Slots whose two lists are both empty are left out, so a failure message shows only
            // the groups that hold something.
            if (!details[n].isEmpty() || !timetables[n].isEmpty())
                out << QStringLiteral("%1: %2 / %3").arg(n).arg(details[n].join(u'|'), timetables[n].join(u'|'));
        }
        return out.join(u'\n');
    }
};

void checkSameLists(const Lists &read, const Lists &written, const char *property)
{
    fuzz::check(read == written, property, written.text() + QStringLiteral("\n---\n") + read.text());
}

// A load that fails is reported through fuzz::check, and the state is still returned so that the
// caller can go on comparing.
LoginState loaded(const fuzz::Home &home, const char *property)
{
    LoginState state;
    state.CurrentUser = home.user;
    const StoreResult result = loadGroupFiles(state);
    fuzz::check(result.ok(), property, result.error);
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitParts(QByteArrayView(data, qsizetype(size)));
    fuzz::Home &home = fuzz::Home::instance();
    // The Home instance is shared across runs, so files left from an earlier input with more
    // groups are cleared before this input's files are put.
    home.clearFolder(QStringLiteral("groups"));
    home.clearFolder(QStringLiteral("timetables"));
    home.put(QStringLiteral("group.dwd"), parts.value(0));
    // With 4 parts, n = 0 puts parts 1 and 2, and n = 1 puts part 3 and parts.value(4). That value
    // is an empty QByteArray, so timetables/1.dwd is written empty. The loop then stops, because 5
    // < 4 is false.
    for (int n = 0; 1 + 2 * n < parts.size(); ++n) {
        home.put(QStringLiteral("groups/%1.dwd").arg(n), parts.value(1 + 2 * n));
        home.put(QStringLiteral("timetables/%1.dwd").arg(n), parts.value(2 + 2 * n));
    }

    LoginState state;
    state.CurrentUser = home.user;
    // An input that does not load is not a finding. Only groups that load carry the round-trip
    // properties.
    if (!loadGroupFiles(state).ok())
        return 0;
    QString error;
    fuzz::check(WriteGroupFiles(state, &error), "groups that loaded are written", error);
    const LoginState again = loaded(home, "written groups load again");
    checkSameLists(Lists(again), Lists(state), "written groups load to the same lists");

    // The editor starts from the groups as they were read back, not from the first load.
    GroupModel model = GroupModel::fromState(again);
    // Any result other than Ok ends the run without further checks.
    if (model.add(QStringLiteral("새 그룹"), true) != GroupModel::Result::Ok)
        return 0;
    // toState writes the model into a copy, so `again` stays as it was read.
    LoginState edited = again;
    model.toState(edited);
    fuzz::check(WriteGroupFiles(edited, &error), "groups with one added are written", error);
    const LoginState third = loaded(home, "groups with one added load again");
    checkSameLists(Lists(third), Lists(edited), "groups with one added load to the same lists");
    return 0;
}
