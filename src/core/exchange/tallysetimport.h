#pragma once

// The schedule list file of the maker's earlier planner (schedule_list.tlsl): a first line that is
// not read, the record count, then 7 lines per record (done flag, group, detail group, date
// "yyyy-mm-dd", time "지정안함" / "AM hh:mm" / "PM hh:mm", name, one line of details). Lines after
// the last record are not read.

#include "core/store/loginstate.h"
#include "core/store/scheduletable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dw {

constexpr int kScheduleListRecordLines = 7;

struct ImportedSchedule
{
    ScheduleRecord record; // id left empty: ids are taken when the file is stored
    QString details;
};

struct ScheduleList
{
    int recordCount = 0; // the records the file holds, those left out too
    QList<ImportedSchedule> schedules;
    QStringList groups; // the distinct group names, in order of first appearance, that will be added or exist
    // What the import leaves out, one line each, naming the line of the file (counted from 1): a
    // record dated outside 1980 to 2029, which the schedule table cannot hold, and a new group beyond
    // the 20 a user may have (its schedules are imported under its name, the group is not added).
    QStringList leftOut;
};

// The whole file read and checked before anything is stored: the lines read are CP949 text and not
// a file saved again as UTF-8 (some hold bytes over 0x7F and all of those are UTF-8), the count,
// enough lines for it, every date (a real day), every time, and every group name (not empty). On
// failure nothing is returned and error says which line (counted from 1) is wrong and why; records
// and groups that cannot be stored are left out and named in leftOut.
std::optional<ScheduleList> readScheduleList(QByteArrayView bytes, const QStringList &existingGroups,
                                             QString *error = nullptr);

// The new schedule record of one 7-line record (lines 8-19 as a normal schedule with or without a
// time); nullopt with the reason when its date or time cannot be read, or its date lies outside the
// table's years (outOfRange set then).
std::optional<ScheduleRecord> importedRecord(const QStringList &record, QString *why = nullptr,
                                             bool *outOfRange = nullptr);

// The details as a rich-text file of one paragraph, in the planner's details font.
QByteArray importedDetails(const QString &line);

struct ScheduleListImport
{
    int stored = 0;
    QStringList addedGroups;
};

// Stores every schedule of the list with ids taken in turn from nextScheduleId (advanced, and saved
// in the profile before anything else, so ids are never reused), their details files, the new groups
// (one write of the group files) and all records with one save of the schedules file. A failed write
// puts the group lists and the schedule table back as they were; ids already taken stay taken.
// Refused while the encryption run converts the files.
std::optional<ScheduleListImport> storeScheduleList(LoginState &state, int &nextScheduleId, const ScheduleList &list,
                                                    QString *error = nullptr);

} // namespace dw
