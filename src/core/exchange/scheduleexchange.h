#pragma once

// The exchange file of the list page: the chosen rows written with the schedules file's header, and
// a file of that kind read, checked whole and added to the table.

#include "core/views/schedulelist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace dw::views {

// The exchange file: the schedules file's header (ScheduleDefault with the source's data version and
// the count), then the records.
struct ExportResult
{
    QByteArray bytes;
    int written = 0; // records found and written; the count line says this number
};
ExportResult exportRowRefs(const ViewSource &source, const std::vector<ScheduleRowRef> &rows);
// The same file written straight from the table to `path` through AtomicFile, never whole in memory.
// The records written, or nothing when the write failed (the old file, if any, is left as it was).
std::optional<int> exportRowRefsToFile(const ViewSource &source, const std::vector<ScheduleRowRef> &rows,
                                       const QString &path, QString *error = nullptr);
// Rows found by id in the month of their date.
ExportResult exportSchedules(const ViewSource &source, const QList<ScheduleListRow> &rows);

// An exchange file read and checked whole before anything is added: the marker, a decimal count, as
// many complete records as it promises, kinds "0" or "1", dates of the table's years.
struct ImportRecord
{
    int year = 0;
    qint8 month = 0;
    // The day and done flag as the table keeps them for each record, read during the check.
    qint8 day = -1;
    bool done = false;
    // Lines 1 to 19, each ending in CR LF: a slice of the file's bytes when the file ends its lines
    // so (it always does when this program wrote it), else a copy.
    QByteArrayView rest;
};
struct ImportCheck
{
    QList<ImportRecord> records;
    QString error;    // empty when the file passed
    QByteArray bytes; // what the records' slices point into
    QList<QByteArray> copies;
    bool ok() const { return error.isEmpty(); }
};
ImportCheck checkImportFile(const QByteArray &bytes);
// Gives the records the ids firstId, firstId + 1, ... and adds them all to the table with one save
// of the schedules file. On a refused or failed save the table is left as it was and false returned.
bool importSchedules(const ViewSource &source, const QList<ImportRecord> &records, int firstId,
                     QString *error = nullptr);

} // namespace dw::views
