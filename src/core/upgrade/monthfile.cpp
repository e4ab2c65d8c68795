/*
 * Checks and reads the per-month schedule files of older data versions. appendMonthRecords walks
 * the plain bytes with a LineCursor: it passes over two lines, takes the count from the third,
 * requires count × ScheduleRecord::kLines record lines after it and only empty lines past them,
 * then appends the record span. parseMonthFile wraps that span and count in a MonthRecords.
 * SchMonthClass reads and deciphers one file whole when built, through LoadMonthSchedules, and
 * parses it only when records is called.
 */
#include "core/upgrade/monthfile.h"

#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/store/scheduletable.h"
#include "core/text/failure.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QFileInfo>

namespace dw {

QString monthFileName(int year, int month)
{
    return QString::asprintf("%.4d%.2d.dwsd", year, month);
}

std::optional<int> appendMonthRecords(QByteArrayView plain, QByteArray *records, QString *error)
{
    LineCursor cursor(plain);
    QByteArrayView line;
    bool crlf = false;
    // The third call leaves the count line in `line`; the first two lines are only stepped over.
    if (!cursor.next(line, crlf) || !cursor.next(line, crlf) || !cursor.next(line, crlf)) {
        fail(error, QStringLiteral("월별 일정 파일에 일정 수가 없습니다."));
        return std::nullopt;
    }
    const auto count = parseStrictInt(QString::fromLatin1(line));
    if (!count || *count < 0) {
        fail(error, QStringLiteral("월별 일정 파일의 일정 수가 숫자가 아닙니다."));
        return std::nullopt;
    }
    const qsizetype recordsBegin = cursor.offset();
    bool clean = true;
    // The product is taken in qsizetype, so a large count is not multiplied in int; a count of 0
    // reads no record lines and appends an empty span.
    for (qsizetype i = 0; i < qsizetype(*count) * ScheduleRecord::kLines; ++i) {
        if (!cursor.next(line, crlf)) {
            fail(error, QStringLiteral("월별 일정 파일의 일정이 일정 수보다 적습니다."));
            return std::nullopt;
        }
        // A single record line without CR LF makes clean false and sends the whole span through
        // the rebuilding loop below.
        clean = clean && crlf;
    }
    const qsizetype recordsEnd = cursor.offset();
    while (cursor.next(line, crlf)) {
        if (!line.isEmpty()) {
            fail(error, QStringLiteral("월별 일정 파일에 일정 수를 넘는 줄이 있습니다."));
            return std::nullopt;
        }
    }
    // Without a buffer the call only checks the file and returns its count.
    if (!records)
        return count;
    // recordsEnd lies after the last record line's ending, so the span keeps each line ending as
    // the file had it.
    const QByteArrayView found = plain.sliced(recordsBegin, recordsEnd - recordsBegin);
    if (clean) {
        records->append(found);
        return count;
    }
    // Lines that ended otherwise than in CR LF are written as every writer of the program writes them.
    LineCursor again(found);
    while (again.next(line, crlf)) {
        records->append(line);
        records->append("\r\n");
    }
    return count;
}

std::optional<MonthRecords> parseMonthFile(QByteArrayView plain, QString *error)
{
    MonthRecords month;
    const auto count = appendMonthRecords(plain, &month.records, error);
    if (!count)
        return std::nullopt;
    month.count = *count;
    return month;
}

SchMonthClass::SchMonthClass(int year, int month, const QString &user, const ScheduleCipher &cipher, QByteArray buffer)
    : m_path(userPath(user, QStringLiteral("schedules/") + monthFileName(year, month)).value_or(QString())),
      m_user(user), m_cipher(cipher), m_plain(std::move(buffer))
{
    LoadMonthSchedules();
}

bool SchMonthClass::LoadMonthSchedules()
{
    // Every field is reset first, so a reload after a failure keeps nothing of the earlier read.
    m_loaded = false;
    m_missing = false;
    m_plain.truncate(0); // its memory is used again
    m_error.clear();
    if (m_path.isEmpty())
        return fail(&m_error, invalidUserNameText(m_user));
    // Checked before the file is looked for: a key that cannot read one month reads none.
    if (!cipherUsable(m_cipher, CipherRule::Schedules, &m_error))
        return false;
    // A missing file counts as loaded; records then returns an empty MonthRecords with count 0.
    if (!QFileInfo::exists(m_path)) {
        m_missing = true;
        m_loaded = true;
        return true;
    }
    if (!readCipheredFile(m_path, m_cipher, CipherRule::Schedules, m_plain, &m_error))
        return false;
    m_loaded = true;
    return true;
}

std::optional<MonthRecords> SchMonthClass::records(QString *error) const
{
    if (m_missing)
        return MonthRecords{};
    return parseMonthFile(m_plain, error);
}

} // namespace dw
