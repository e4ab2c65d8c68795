#pragma once

// Data versions before 10300 kept a user's normal schedules in one file per month,
// users/<user>/schedules/<yyyymm>.dwsd: "#schedule data#", the version, the month's count, then
// the month's 20-line records; enciphered as a whole like the schedules file when the user's are.

#include "core/store/cipher.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace dw {

// "198001.dwsd" .. "202912.dwsd".
QString monthFileName(int year, int month);

// The records of one month file, every line ending in CR LF whatever the file used.
struct MonthRecords
{
    int count = 0;
    QByteArray records;
};

// Every month file of a user as one pass read it: their records one after another in calendar order,
// as the merged schedules file holds them.
struct MonthFilesRead
{
    struct File
    {
        QString path;
        qsizetype end = 0; // where this file's records end in `records`
    };
    bool complete = false; // every month file was read and none was damaged
    QByteArray records;
    qint64 count = 0; // the sum of the files' counts
    QList<File> files;
};

// Reads a month file's plain bytes. Damaged (nullopt, with a reason) when it has no count line, the
// count is not a number, or fewer lines follow than the count promises; empty lines past the records
// are dropped, other lines there would be records the count does not cover, so they are damage too.
// Lines 0 and 1 are not looked at.
std::optional<MonthRecords> parseMonthFile(QByteArrayView plain, QString *error = nullptr);
// The same check, appending the records to `records` (when given) instead of copying them out; the
// month's count, or nullopt (and `records` as it was) when the file is damaged.
std::optional<int> appendMonthRecords(QByteArrayView plain, QByteArray *records, QString *error = nullptr);

// One month file of a user, read (and deciphered) whole when built. A missing file is no failure: it
// holds no records (isMissing). Nothing writes month files any more: the upgrade merges and deletes them.
class SchMonthClass final
{
public:
    // `buffer` is memory the file is read into when it is large enough (takeBuffer hands it back), so
    // that reading the 600 files one after another takes no new memory for each.
    SchMonthClass(int year, int month, const QString &user, const ScheduleCipher &cipher, QByteArray buffer = {});

    bool LoadMonthSchedules();
    std::optional<MonthRecords> records(QString *error = nullptr) const;
    // The file's plain bytes (empty for a missing file).
    QByteArrayView plainBytes() const { return m_plain; }
    QByteArray takeBuffer() { return std::move(m_plain); }

    bool isLoaded() const { return m_loaded; }
    bool isMissing() const { return m_missing; }
    QString filePath() const { return m_path; }
    QString errorText() const { return m_error; }

private:
    QString m_path; // empty for a user name that cannot be a folder
    QString m_user;
    ScheduleCipher m_cipher;
    bool m_loaded = false;
    bool m_missing = false;
    QByteArray m_plain;
    QString m_error;
};

} // namespace dw
