/*
 * Stores what the schedule dialog gives. prepare turns the input into a record and finds its year
 * and month, refusing while the encryption run is on or when the date text does not fall in the
 * table's range. A new schedule then goes to the repeat store (kind 2) or to the store of its
 * month. An edit first finds where the old record is, from the loaded table and the repeat file,
 * and takes a snapshot of the details file and of the schedule file that a second write could
 * leave wrong. It then writes the new record and removes the old one, and when that removal fails
 * it puts the files and the table months back.
 */
#include "core/store/scheduleedit.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/details.h"
#include "core/store/loginstate.h"
#include "core/text/failure.h"
#include "core/text/filebatch.h"
#include "core/text/programfolder.h"

#include <optional>

namespace dw {

namespace {

// Takes the session's table along with the user and cipher; the repeat store below is built
// without one.
SchClass monthStore(LoginState &s, int year, int month)
{
    return SchClass(year, month, s.CurrentUser, s.cipher(), s.EncryptionRunning, s.ScheduleLists, s.DataVersion);
}

SchRepClass repeatStore(const LoginState &s, int year, int month)
{
    return SchRepClass(year, month, s.CurrentUser, s.cipher(), s.EncryptionRunning);
}

// The record the input stands for, with the year and month of its date; nullopt (and error set) when
// it cannot be stored now.
struct Prepared
{
    ScheduleRecord record;
    int year = 0;
    int month = 0;
};

std::optional<Prepared> prepare(const LoginState &s, const ScheduleInput &in, QString *error)
{
    // Checked first: while the schedules are being converted, nothing may be written.
    if (s.EncryptionRunning) {
        fail(error, QStringLiteral("the schedules are being converted"));
        return std::nullopt;
    }
    // fromFields gives nullopt unless timeParams holds exactly twelve texts, and then dateParts is
    // never tried.
    const auto record = ScheduleRecord::fromFields(in.id, in.done ? 1 : 0, in.name, in.group, in.detailGroup, in.kind,
                                                   in.alarm ? 1 : 0, in.link, in.timeParams);
    const auto date = record ? record->dateParts() : std::nullopt;
    // Only year and month are checked: "2030-01-05" fails inRange, while a day such as 31 in
    // February passes here.
    if (!date || !ScheduleTable::inRange((*date)[0], (*date)[1])) {
        fail(error, QStringLiteral("the schedule has no date between 1980 and 2029"));
        return std::nullopt;
    }
    return Prepared{*record, (*date)[0], (*date)[1]};
}

} // namespace

bool storeNewSchedule(LoginState &s, const ScheduleInput &in, QString *error)
{
    const auto p = prepare(s, in, error);
    if (!p)
        return false;
    // Only kind 2 repeats; kinds 0 and 1 both go to the month of the date.
    if (in.kind == 2) {
        SchRepClass store = repeatStore(s, p->year, p->month);
        const bool stored = store.AddRepeatWithDetails(in.id, in.done, in.name, in.group, in.detailGroup, in.kind,
                                                       in.alarm, in.link, in.timeParams, in.details);
        // fail runs only when the store refused, and it passes the store's errorText on as the
        // reason.
        return stored || fail(error, store.errorText());
    }
    SchClass store = monthStore(s, p->year, p->month);
    const bool stored = store.AddScheduleWithDetails(in.id, in.done, in.name, in.group, in.detailGroup, in.kind,
                                                     in.alarm, in.link, in.timeParams, in.details);
    return stored || fail(error, store.errorText());
}

// Within one file the old record leaves in the same save that brings the new one. When the kind
// moves the schedule between the schedules file and the repeat file, the file that takes the new
// record is written first (a failure then can only leave the old record, never neither), and should
// the other file not be written, the first is put back as it was.
bool storeEditedSchedule(LoginState &s, const ScheduleInput &in, int originalYear, int originalMonth, QString *error)
{
    const auto p = prepare(s, in, error);
    if (!p)
        return false;
    // The id as the decimal text the id line holds, so that it can be matched byte for byte.
    const QByteArray id = QByteArray::number(in.id);
    ScheduleTable &table = s.ScheduleLists;
    // inRange is tested before month(), which has no range check; an unloaded table or an original
    // month outside it means the old record is not in a month store.
    const bool fromMonth = table.loaded && ScheduleTable::inRange(originalYear, originalMonth)
                           && table.month(originalYear, originalMonth).indexOfId(id) >= 0;
    // Built on the new date's year and month; it both tells whether the repeat file holds the id
    // and takes the write.
    SchRepClass repeat = repeatStore(s, p->year, p->month);
    const bool fromRepeat = repeat.holdsId(in.id);
    // Taken before any write, so that either failure path below can put the details back.
    const DetailsFileSnapshot details(s.CurrentUser, QString::fromLatin1(id));

    if (in.kind == 2) {
        // The repeat file is snapshotted only when the old record sits in a month, the one case
        // where a second write follows and could fail.
        const FileSnapshot repeatFile(fromMonth ? userPath(s.CurrentUser, QStringLiteral("schedules/repeat.dwsd"))
                                                : std::nullopt);
        if (!repeatFile.taken())
            return fail(error, QStringLiteral("the repeat file could not be read"));
        if (!repeat.ReplaceRepeatWithDetails(p->record, in.details))
            return fail(error, repeat.errorText());
        if (!fromMonth)
            return true;
        SchClass old = monthStore(s, originalYear, originalMonth);
        if (old.DeleteSchedule(in.id))
            return true;
        QString why = old.errorText();
        QString restoreError;
        // Any restore error is added to the reason, so error tells whether the files are back as
        // they were.
        if (!repeatFile.restore(&restoreError))
            why += QStringLiteral("\nthe repeat file was not put back: ") + restoreError;
        details.restore();
        return fail(error, why);
    }

    const auto schedulesPath = userPath(s.CurrentUser, QStringLiteral("schedules/schedules.dwsd"));
    const FileSnapshot schedulesFile(fromRepeat ? schedulesPath : std::nullopt);
    if (!schedulesFile.taken())
        return fail(error, QStringLiteral("the schedules file could not be read"));
    // Copies of the target and original months as they are now, assigned back to the table if the
    // repeat deletion fails.
    const MonthList targetBefore = table.month(p->year, p->month);
    const std::optional<MonthList> originalBefore =
        fromMonth ? std::optional(table.month(originalYear, originalMonth)) : std::nullopt;
    SchClass store = monthStore(s, p->year, p->month);
    // -1, -1 tells the store that no month holds an old record; with fromMonth the old record
    // leaves in the same save.
    if (!store.ReplaceScheduleWithDetails(fromMonth ? originalYear : -1, fromMonth ? originalMonth : -1, p->record,
                                          in.details))
        return fail(error, store.errorText());
    // Success when no repeat record had the id, or when it was removed.
    if (!fromRepeat || repeat.DeleteRepeatSchedule(in.id))
        return true;
    QString why = repeat.errorText();
    // When target and original are the same month, both assignments put back the same copy.
    table.month(p->year, p->month) = targetBefore;
    if (originalBefore)
        table.month(originalYear, originalMonth) = *originalBefore;
    // A new revision, so that pages which listed the changed months list them again.
    table.changed();
    QString restoreError;
    if (!schedulesFile.restore(&restoreError))
        why += QStringLiteral("\nthe schedules file was not put back: ") + restoreError;
    details.restore();
    return fail(error, why);
}

} // namespace dw
