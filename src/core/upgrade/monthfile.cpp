#include "core/upgrade/monthfile.h"

#include "core/store/cipher.h"
#include "core/store/scheduletable.h"
#include "core/text/failure.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QFileInfo>

namespace dw {

namespace {
constexpr qsizetype kMonthKeyLength = qsizetype(CipherRule::Schedules);
} // namespace

QString monthFileName(int year, int month)
{
    return QString::asprintf("%.4d%.2d.dwsd", year, month);
}

std::optional<MonthRecords> parseMonthFile(QByteArrayView plain, QString *error)
{
    LineCursor cursor(plain);
    QByteArrayView line;
    bool crlf = false;
    if (!cursor.next(line, crlf) || !cursor.next(line, crlf) || !cursor.next(line, crlf)) {
        fail(error, QStringLiteral("월별 일정 파일에 일정 수가 없습니다."));
        return std::nullopt;
    }
    const auto count = parseStrictInt(QString::fromLatin1(line));
    if (!count || *count < 0) {
        fail(error, QStringLiteral("월별 일정 파일의 일정 수가 숫자가 아닙니다."));
        return std::nullopt;
    }
    MonthRecords month;
    month.count = *count;
    const qsizetype recordsBegin = cursor.offset();
    bool clean = true;
    for (qsizetype i = 0; i < qsizetype(*count) * ScheduleRecord::kLines; ++i) {
        if (!cursor.next(line, crlf)) {
            fail(error, QStringLiteral("월별 일정 파일의 일정이 일정 수보다 적습니다."));
            return std::nullopt;
        }
        clean = clean && crlf;
    }
    const qsizetype recordsEnd = cursor.offset();
    while (cursor.next(line, crlf)) {
        if (!line.isEmpty()) {
            fail(error, QStringLiteral("월별 일정 파일에 일정 수를 넘는 줄이 있습니다."));
            return std::nullopt;
        }
    }
    const QByteArrayView records = plain.sliced(recordsBegin, recordsEnd - recordsBegin);
    if (clean) {
        month.records = records.toByteArray();
        return month;
    }
    // Lines that ended otherwise than in CR LF are written as every writer of the program writes them.
    LineCursor again(records);
    month.records.reserve(records.size() + 2 * ScheduleRecord::kLines * *count);
    while (again.next(line, crlf)) {
        month.records.append(line);
        month.records.append("\r\n");
    }
    return month;
}

SchMonthClass::SchMonthClass(int year, int month, const QString &user, bool encrypted, QByteArrayView key)
    : m_path(userPath(user, QStringLiteral("schedules/") + monthFileName(year, month)).value_or(QString())),
      m_user(user), m_key(key.first(qMin(key.size(), kMonthKeyLength)).toByteArray()), m_encrypted(encrypted)
{
    LoadMonthSchedules();
}

bool SchMonthClass::LoadMonthSchedules()
{
    m_loaded = false;
    m_missing = false;
    m_plain.clear();
    m_error.clear();
    if (m_path.isEmpty())
        return fail(&m_error, invalidUserNameText(m_user));
    if (m_encrypted && m_key.size() < kMonthKeyLength)
        return fail(&m_error, QStringLiteral("일정 키가 %1자보다 짧습니다.").arg(kMonthKeyLength));
    if (!QFileInfo::exists(m_path)) {
        m_missing = true;
        m_loaded = true;
        return true;
    }
    const auto stored = readFileBytes(m_path, &m_error);
    if (!stored)
        return false;
    m_plain = m_encrypted ? decipherBytes(*stored, m_key, CipherRule::Schedules) : *stored;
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
