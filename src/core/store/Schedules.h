#pragma once

#include "core/store/cipher.h"
#include "core/store/scheduletable.h"
#include "core/text/linefile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dw {

// The first line of a schedules file, of the repeat file and of an exchange file.
inline constexpr QByteArrayView kScheduleMarker = "#schedule data#";

// Template of an empty schedules file: the marker, the data version and the record count "0".
QStringList ScheduleDefault();
// The three header lines of a file in the schedules file's layout, each ended by CR LF: the
// template's with the given data version (the logged-in DataVersion) and record count.
QByteArray scheduleFileHeader(int dataVersion, qsizetype count);

// The schedules file as bytes: header, then every month's records in calendar order, then the
// records whose date lies outside the table. Parsing fills a fresh table and fails on a wrong
// marker, a count that is not a number, or fewer lines than the count promises. The table's months
// keep pointing into `plain` (shared, not copied) until they are changed.
bool parseSchedulesFile(const QByteArray &plain, ScheduleTable &into, QString *error = nullptr);
bool parseSchedulesFile(QByteArrayView plain, ScheduleTable &into, QString *error = nullptr);
QByteArray schedulesFileBytes(const ScheduleTable &table, int dataVersion);

// The store of normal schedules over the logged-in user's schedule table and
// users/<user>/schedules/schedules.dwsd. Objects are short-lived: build one for the month being
// worked on (or -1/-1 to load and save only), call a few operations, drop it.
class SchClass final
{
public:
    static constexpr int kFileDamaged = 1;

    // Receives the text of a file error; the windows install one that shows an error box.
    using ErrorHandler = std::function<void(const QString &text)>;
    static void setErrorHandler(ErrorHandler handler);
    // Receives what the user is told without an error (the copy a save keeps of the file as found).
    static void setNoticeHandler(ErrorHandler handler);
    // Told how far LoadSchedules has read a large file (ReadProgress, core/text/linefile.h).
    static void setReadProgressHandler(ReadProgress handler);

    SchClass(int year, int month, const QString &user, const ScheduleCipher &cipher, bool busy, ScheduleTable &table,
             int dataVersion);

    // Reads the file into a new table and puts it in place only when the whole file was read; on
    // failure the error is shown and the table stays as it was.
    bool LoadSchedules();
    // Writes the whole table, enciphered on its way when the cipher is on, atomically. Refused for a
    // table that was never loaded whole, so a failed load is never saved over the user's file.
    bool SaveSchedules();

    bool CheckScheduleHeader() const;
    void SetScheduleEncryption(const ScheduleCipher &cipher) { m_cipher = cipher; }
    void ShowScheduleFileError(int code) const;

    // Queries. Each returns false, leaving its outputs as they were, while the busy flag is set or
    // when the month list cannot be used (after reporting it); otherwise the outputs are replaced.
    bool GetMonthDayCounts(QStringList &out, bool includeDone);
    bool GetDayScheduleNames(int day, QStringList &out, bool includeDone);
    bool GetDayTimes(int day, QStringList &times, QStringList &periods, bool includeDone);
    bool GetDayKinds(int day, QStringList &out, bool includeDone);
    bool GetDayGroups(int day, QStringList &out, bool includeDone);
    bool GetDayDoneFlags(int day, QStringList &out);
    // Day -1 looks the number up as an id. The record's 20 lines, or the single line "err".
    bool GetScheduleRecord(int day, int number, QStringList &out, bool includeDone);
    // Appends what GetScheduleRecord would give.
    bool AppendScheduleRecord(int day, int number, QStringList &list, bool includeDone);
    // The month's records for the report lists, which decide themselves which to show
    // (views::AddSchedulesToListView); nullptr when the queries would refuse, after reporting it.
    const MonthList *monthRecords();

    // Edits. Each saves the whole file and returns true only when the change is on disk; when the
    // save fails the table is put back as it was.
    // The details file is written first, under the store's cipher: a failed details write stores no
    // record.
    bool AddScheduleWithDetails(int id, int done, const QString &name, const QString &group, const QString &detailGroup,
                                int kind, int alarm, const QString &link, const QStringList &timeParams,
                                const QByteArray &details);
    // An edit in one save: the first record with the record's id leaves the month of fromYear and
    // fromMonth (when that month holds one) and the record is appended to this object's month, its
    // details written first. On failure the table, the file and the details file are as they were.
    bool ReplaceScheduleWithDetails(int fromYear, int fromMonth, const ScheduleRecord &record,
                                    const QByteArray &details);
    // The first 20 lines of `lines` form the record.
    bool AddSchedule(const QStringList &lines);
    bool DeleteSchedule(int id);
    // Day -1 finds the record by id; any other day by its position among all records of that day.
    bool SetScheduleDone(int day, int number, int value);
    bool SetScheduleGroup(int day, int number, const QString &group);
    // Also moves the record to the month of its new date, where a reload of the saved file would put it.
    bool ChangeScheduleDate(int day, int number, const QString &date);
    // Every record of the table (any month, done or not) whose group is `from` takes `to`; the file
    // is saved once. Refused while busy or for a table never loaded whole; on a failed save the
    // table is put back. changed: how many records took the new name.
    // `month` is told each month of the table (1980-01 to 2029-12) before that month is searched.
    bool RenameGroupEverywhere(const QString &from, const QString &to, int *changed = nullptr,
                               const std::function<void(int year, int month)> &month = {});

    // The file's lines as last loaded or saved (the backup copies them).
    QStringList workList() const;
    QByteArray workBytes() const;
    bool isLoaded() const { return m_loaded; }
    QString errorText() const { return m_error; }

private:
    bool keepFileAsFound(const QString &path);
    bool guard();
    MonthList *current() const;
    // Index in the current month of the record named by (day, number) for the setters.
    int findForEdit(int day, int number) const;
    // Index of the record GetScheduleRecord picks, or -1.
    int findForLookup(int day, int number, bool includeDone) const;
    // The index of the changed record once it is saved, or -1.
    int setField(int day, int number, int field, const QString &value);
    void appendFound(int day, int number, QStringList &list, bool includeDone) const;
    template<typename Fill>
    bool dayQuery(int day, bool includeDone, QStringList &out, Fill fill);
    // Writes the details, takes the first record with the id out of `from` (when given) and appends
    // the record to the current month, in one save; everything is put back when the save fails.
    bool storeWithDetails(MonthList *from, const ScheduleRecord &record, const QByteArray &details);
    // Saves, restoring `before` into the current month when the save fails.
    bool commit(const MonthList &before);
    bool applyLoaded(QByteArray plain);
    std::optional<QString> filePath() const; // nullopt for a user name that is no folder name

    // The file's bytes as loaded, or after a save the table as it was written (its months shared).
    QByteArray m_work;
    std::unique_ptr<ScheduleTable> m_saved;
    QString m_user;
    ScheduleCipher m_cipher;
    bool m_loaded = false;
    bool m_busy;
    int m_year;
    int m_month;
    int m_dataVersion;
    ScheduleTable &m_table;
    QString m_error;
};

} // namespace dw
