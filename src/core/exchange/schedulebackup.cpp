/*
 * Builds the plain-text .vdsb backup of one user's schedules and writes it to disk.
 * ScheduleBackupFile deciphers schedules.dwsd and repeat.dwsd into buffers of its own and checks
 * each one as its store would load it. It then puts both files' records after a single header
 * whose count is the sum of the two. writeScheduleBackup writes those bytes through an AtomicFile,
 * and automaticBackupPath names the day's file from the settings. No state is kept between calls.
 */
#include "core/exchange/schedulebackup.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/failure.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <memory>

namespace dw {

namespace {

// The version line, the count and the counted records (20 lines each) of a file already checked by
// its store, every line ended by CR LF.
struct Records
{
    QByteArray version;
    int count = 0;
    QByteArray lines;
};

// The first line is skipped, the second is the version and the third is the count. After that,
// exactly count × kLines lines are taken, each ended again with CR LF, so an LF-only line comes
// out as CR LF. Any bytes after the counted records are ignored.
std::optional<Records> recordsOf(QByteArrayView plain)
{
    LineCursor cursor(plain);
    QByteArrayView line;
    QByteArrayView version;
    QByteArrayView count;
    bool crlf = false;
    if (!cursor.next(line, crlf) || !cursor.next(version, crlf) || !cursor.next(count, crlf))
        return std::nullopt;
    Records r;
    r.version = version.toByteArray();
    const std::optional<int> n = parseStrictInt(QString::fromLatin1(count));
    // A negative or non-numeric count fails the file here, before any record line is read.
    if (!n || *n < 0)
        return std::nullopt;
    r.count = *n;
    // The product is taken in qsizetype, so a count near INT_MAX times 20 lines cannot overflow
    // int.
    for (qsizetype i = 0; i < qsizetype(*n) * ScheduleRecord::kLines; ++i) {
        // The file ended before its counted records: a count of 3 needs 60 record lines after the
        // header.
        if (!cursor.next(line, crlf))
            return std::nullopt;
        r.lines.append(line);
        r.lines.append("\r\n");
    }
    return r;
}

std::optional<QByteArray> plainFile(const QString &path, const ScheduleCipher &cipher, QString *error)
{
    QByteArray bytes;
    if (!readCipheredFile(path, cipher, CipherRule::Schedules, bytes, error))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> ScheduleBackupFile(const QString &user, const ScheduleCipher &cipher, QString *error)
{
    // This is refused before any file is touched, so no read is tried with a cipher that cannot
    // cover the schedules.
    if (!cipher.covers(CipherRule::Schedules)) {
        fail(error, QStringLiteral("일정 암호가 없습니다."));
        return std::nullopt;
    }
    const auto home = userPath(user);
    if (!home) {
        fail(error, invalidUserNameText(user));
        return std::nullopt;
    }
    const QString schedulesPath = *home + QStringLiteral("schedules/schedules.dwsd");
    QString why;
    const auto schedules = plainFile(schedulesPath, cipher, &why);
    if (!schedules) {
        fail(error, QStringLiteral("일정 파일을 읽지 못했습니다.\n") + schedulesPath + u'\n' + why);
        return std::nullopt;
    }
    // Checked as the store reads it, into a table of its own: the session's table is left alone.
    {
        auto check = std::make_unique<ScheduleTable>();
        if (!parseSchedulesFile(*schedules, *check, &why)) {
            fail(error, QStringLiteral("일정 파일이 손상되었습니다.\n") + schedulesPath + u'\n' + why);
            return std::nullopt;
        }
    }
    const QString repeatPath = *home + QStringLiteral("schedules/repeat.dwsd");
    {
        // The repeat file is checked by loading it through its own store. Only whether it loaded
        // is used; its bytes are read again just below.
        const SchRepClass check(-1, -1, user, cipher, false);
        if (!check.isLoaded()) {
            fail(error, QStringLiteral("반복 일정 파일이 손상되었습니다.\n") + repeatPath + u'\n' + check.errorText());
            return std::nullopt;
        }
    }
    const auto repeat = plainFile(repeatPath, cipher, &why);
    if (!repeat) {
        fail(error, QStringLiteral("반복 일정 파일을 읽지 못했습니다.\n") + repeatPath + u'\n' + why);
        return std::nullopt;
    }
    const auto normal = recordsOf(*schedules);
    const auto repeating = recordsOf(*repeat);
    // Either file may parse for its store and still be short of counted lines here.
    if (!normal || !repeating) {
        fail(error, QStringLiteral("일정 파일이 손상되었습니다."));
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(64 + normal->lines.size() + repeating->lines.size());
    bytes.append(kScheduleMarker);
    bytes.append("\r\n");
    bytes.append(normal->version);
    bytes.append("\r\n");
    // The sum is taken in 64 bits because two counts that each fit in an int can together exceed
    // one.
    bytes.append(QByteArray::number(qint64(normal->count) + repeating->count));
    bytes.append("\r\n");
    bytes.append(normal->lines);
    bytes.append(repeating->lines);
    return bytes;
}

bool writeScheduleBackup(const QString &path, QByteArrayView bytes, bool ownerOnly, QString *error)
{
    AtomicFile file(path);
    if (ownerOnly)
        file.setOwnerOnly();
    file.write(bytes);
    return file.commit(error);
}

std::optional<QString> automaticBackupPath(const SettingsList &settings, const QDate &today)
{
    // Only the exact text "1" makes the folder relative; a missing setting reads as empty and so
    // as a full path.
    const bool relative = settings.valueOr(u"ComBackup_relative", QString()) == u"1";
    const auto folder = resolveStoredFolder(settings.valueOr(u"ComBackup_src", QString()), relative);
    if (!folder)
        return std::nullopt;
    // The date is zero-padded as yyyy-MM-dd, so the day's names sort by date, and a second backup
    // on the same day replaces the first.
    return *folder + QStringLiteral("autobackup-") + today.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".vdsb");
}

} // namespace dw
