#pragma once

#include "core/store/cipher.h"
#include "core/store/scheduletable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace dw {

// The store of repeating schedules: users/<user>/schedules/repeat.dwsd, read whole when the object is
// built ("#schedule data#", version, count, then 20-line records of kind "2"). Objects are short-lived:
// build one for the year and month being asked about, query or edit, drop it.
class SchRepClass final
{
public:
    static constexpr int kFileDamaged = 1;

    // Receives the text of a file error; the windows install one that shows an error box. A damaged
    // file is told once while it stands: the stores built over it later refuse without telling again,
    // until one reads the file whole (or a handler is installed).
    using ErrorHandler = std::function<void(const QString &text)>;
    static void setErrorHandler(ErrorHandler handler);

    // year/month: the month whose days are asked about; -1/-1 when the object only loads and saves.
    SchRepClass(int year, int month, const QString &user, const ScheduleCipher &cipher, bool busy);

    // Reads the file afresh. On any failure (missing, unreadable, wrong marker, bad count, too few
    // lines, a key that deciphers to nonsense) the object holds nothing and refuses to save.
    bool LoadRepeatSchedules();
    // Writes the work list as it stands, enciphered on its way when the cipher is on, atomically.
    // Refused when the file was not loaded whole.
    bool SaveRepeatSchedules();

    bool CheckRepeatHeader() const;
    // Line 2 of the work list as a number; -1 when it is not one.
    int GetRepeatCount() const;
    // Drops the marker and version lines (memory only): the count line becomes line 0. A stripped
    // object no longer answers queries and is never saved.
    void StripRepeatHeader() { m_stripped = true; }
    void SetRepeatEncryption(const ScheduleCipher &cipher) { m_cipher = cipher; }
    void ShowRepeatFileError(int code) const;

    // Queries. Each returns false, leaving its outputs as they were, while the busy flag is set or
    // when the file is damaged (after reporting it); otherwise the outputs are replaced.
    bool GetDayRecordIndexes(int day, QStringList &out, bool includeDone);
    bool GetMonthDayCounts(QStringList &out, bool includeDone);
    bool GetDayScheduleNames(int day, QStringList &out, bool includeDone);
    bool GetDayTimes(int day, QStringList &times, QStringList &periods, bool includeDone);
    bool GetDayKinds(int day, QStringList &out, bool includeDone);
    bool GetDayDoneFlags(int day, QStringList &out);
    // The record at `number` among the day's matching records, or the single line "err".
    bool GetScheduleRecord(int day, int number, QStringList &out, bool includeDone);

    // Writes the details file first (under the store's cipher), then the record into the repeat file. False (and nothing
    // stored) when busy, when the file is damaged, or when either write fails.
    bool AddRepeatWithDetails(int id, int done, const QString &name, const QString &group, const QString &detailGroup,
                              int kind, int alarm, const QString &link, const QStringList &timeParams,
                              const QByteArray &details);
    // An edit in one save: the first record with the record's id (the one edited) leaves the file as
    // the record is appended, its details written first. False, with the file, the details file and
    // the object as they were, when refused or not saved.
    bool ReplaceRepeatWithDetails(const ScheduleRecord &record, const QByteArray &details);
    // Removes the first record with this id and saves. False when busy, damaged, not found or not saved.
    bool DeleteRepeatSchedule(int id);
    // Every record whose group is `from` takes `to`, saved once. False when busy, damaged or not
    // saved (the records are put back); true with nothing written when no record names `from`.
    bool RenameGroupEverywhere(const QString &from, const QString &to, int *changed = nullptr);

    // The file's lines as they stand in memory (after StripRepeatHeader, without marker and version).
    QStringList workList() const;
    bool isLoaded() const { return m_loaded; }
    // Turns the object to the days of another month, keeping the records it read: a page of many
    // months reads the file once, not once a month.
    void setMonth(int year, int month);
    // Whether a record with this id is in the file as loaded.
    bool holdsId(int id) const;
    // The reason of the last failed load or save, for logs and messages.
    QString errorText() const { return m_error; }

private:
    // A record's rule, read once at load. A field that is not a number never matches.
    struct Rule
    {
        bool everyYear = false, everyMonth = false, lastDay = false, everyWeek = false;
        bool weekdayMode = false;
        int year = -1, month = -1, day = -1, week = -1;
        std::uint8_t weekdays = 0; // bit w = Sunday + w
    };
    template<typename LineOf>
    static Rule parseRule(LineOf lineOf);

    bool guard();
    // Writes the details and appends the record, first taking out the record with its id when
    // `replace` is set; saved once, everything put back when the save fails.
    bool storeWithDetails(const ScheduleRecord &record, bool replace, const QByteArray &details);
    // Bit d (1..31) set when the record's rule falls on day d of the object's month; built once.
    const QList<std::uint32_t> &dayMasks();
    QList<int> matching(int day, bool includeDone);
    bool fieldOfMatches(int day, int field, QStringList &out, bool includeDone);
    // Saves the edited records; on failure puts `before` back.
    bool commit(const MonthList &before, const QList<Rule> &rulesBefore);
    // Hands the file's pieces in order to `write`, which may stop the walk by returning false.
    template<typename Write>
    bool writeFile(Write write) const;
    QByteArray fileBytes() const;
    std::optional<QString> filePath() const; // nullopt for a user name that is no folder name

    // The file as read: the version and count lines as stored, the records as their bytes, and
    // any lines past the counted records, kept after them.
    QByteArray m_version;
    QByteArray m_countLine;
    MonthList m_records;
    QByteArray m_trailing;
    QList<Rule> m_rules;
    QList<std::uint32_t> m_masks;
    bool m_masksValid = false;
    // Names decoded so far, by record; emptied whenever the records change.
    QList<std::optional<QString>> m_names;
    bool m_stripped = false;
    QString m_user;
    ScheduleCipher m_cipher;
    bool m_loaded = false;
    bool m_busy;
    int m_year;
    int m_month;
    QString m_error;
    // The file and why it was refused unread (no regular file, over its bound), for the message.
    QString m_damagedRead;
};

} // namespace dw
