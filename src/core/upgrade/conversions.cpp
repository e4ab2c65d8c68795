#include "core/upgrade/conversions.h"

#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/failure.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "core/text/systemerror.h"
#include "core/upgrade/monthfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <utility>

namespace dw {

namespace {

constexpr QByteArrayView kScheduleMarker = "#schedule data#";

const QStringList kAnniversaryCopyOrder{
    QStringLiteral("anniversary_holiday.dwd"), QStringLiteral("anniversary_24term.dwd"),
    QStringLiteral("anniversary_celebrate.dwd"), QStringLiteral("anniversary_user.dwd")};
const QStringList kAnniversaryRewriteOrder{
    QStringLiteral("anniversary_24term.dwd"), QStringLiteral("anniversary_celebrate.dwd"),
    QStringLiteral("anniversary_holiday.dwd"), QStringLiteral("anniversary_user.dwd")};

bool fileFailure(QString *error, const QString &what, const QString &path, const QString &reason)
{
    QString text = what + u'\n' + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\n(") + reason + u')';
    return fail(error, text);
}

// A file in the user's folder. Every conversion checks the name first (refusedUser), so the path is
// never empty when it is used.
QString inUserFolder(const UpgradeUser &user, const QString &relative)
{
    return userPath(user.name, relative).value_or(QString());
}

bool refusedUser(const UpgradeUser &user, QString *error)
{
    if (isValidUserName(user.name))
        return false;
    fail(error, invalidUserNameText(user.name));
    return true;
}

QByteArray ascii(QStringView text)
{
    return text.toLatin1();
}

QString yearText(int year)
{
    return QStringLiteral(" - %1년 ").arg(year);
}

// Every "*.dwd" file of a folder, by name: the order in which a file list shows them.
QStringList dataFilesIn(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.dwd")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

bool rewriteGroupFiles(const UpgradeUser &user, QByteArrayView version, const UpgradeLog &log, QString *error)
{
    if (!rewriteVersionLine(user, inUserFolder(user, QStringLiteral("group.dwd")), version, error))
        return false;
    log(QStringLiteral(" - 그룹 정보 데이터 업그레이드 완료."));
    QStringList files = dataFilesIn(inUserFolder(user, QStringLiteral("groups")));
    files += dataFilesIn(inUserFolder(user, QStringLiteral("timetables")));
    for (const QString &file : files) {
        if (!rewriteVersionLine(user, file, version, error))
            return false;
    }
    log(QStringLiteral(" - 그룹 데이터 업그레이드 완료."));
    return true;
}

// Reads every month file there is in calendar order, logging each year as done, into `read` (its
// records only when keepRecords); stops at the first that cannot be read or is damaged. When the
// tick's read is complete already, only the years are logged.
bool readMonthFiles(const UpgradeUser &user, const UpgradeLog &log, const QString &yearDone, MonthFilesRead &read,
                    bool keepRecords, QString *error)
{
    if (read.complete) {
        for (int year = kFirstYear; year <= kLastYear; ++year)
            log(yearText(year) + yearDone);
        return true;
    }
    read = MonthFilesRead();
    if (keepRecords) {
        // The records take one allocation, as large as the files (line ends apart, they are never
        // larger): grown file by file, they would be copied into new memory at every doubling.
        qint64 bound = 0;
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            for (int month = 1; month <= 12; ++month)
                bound +=
                    QFileInfo(inUserFolder(user, QStringLiteral("schedules/") + monthFileName(year, month))).size();
        }
        read.records.reserve(qsizetype(bound));
    }
    QByteArray buffer; // one file's bytes, its memory used again for the next
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            SchMonthClass file(year, month, user.name, user.cipher, std::move(buffer));
            if (!file.isLoaded())
                return fileFailure(error, QStringLiteral("월별 일정 파일을 읽을 수 없습니다."), file.filePath(),
                                   file.errorText());
            if (file.isMissing()) {
                buffer = file.takeBuffer();
                continue;
            }
            QString reason;
            const auto count = appendMonthRecords(file.plainBytes(), keepRecords ? &read.records : nullptr, &reason);
            if (!count)
                return fileFailure(error, QStringLiteral("월별 일정 파일이 손상되었습니다."), file.filePath(), reason);
            read.count += *count;
            read.files.append({file.filePath(), read.records.size()});
            buffer = file.takeBuffer();
        }
        log(yearText(year) + yearDone);
    }
    read.complete = keepRecords;
    return true;
}

// The month files of versions before 10300 differ only in their version line, which the merge that
// follows in the same tick drops: rewriting 600 files twice only to delete them would be wasted
// writes. Each file is read and checked instead, so a damaged one stops the run before any file of
// the user has been changed. Within a tick the first check keeps what it read for the merge.
bool checkMonthFiles(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    MonthFilesRead checked;
    MonthFilesRead &read = user.monthFiles ? *user.monthFiles : checked;
    return readMonthFiles(user, log, QStringLiteral("일정 데이터 업그레이드 완료."), read, bool(user.monthFiles),
                          error);
}

// The bytes a conversion reads for a data file: what a conversion of this tick left for it, held to be
// written later, or else the file's.
std::optional<QByteArray> readDataFile(const UpgradeUser &user, const QString &path, QString *reason)
{
    if (user.heldFiles) {
        for (const HeldFiles::File &file : std::as_const(user.heldFiles->files)) {
            if (file.path == path)
                return file.bytes;
        }
    }
    return readFileBytes(path, reason);
}

// Writes a data file whole, or holds its bytes for writeHeldFiles; `failure` is the error's first line.
bool writeDataFile(const UpgradeUser &user, const QString &path, const QByteArray &bytes, const QString &failure,
                   QString *error)
{
    if (user.heldFiles) {
        for (HeldFiles::File &file : user.heldFiles->files) {
            if (file.path == path) {
                file.bytes = bytes; // the failure stays the first step's, the one that would have failed
                return true;
            }
        }
        user.heldFiles->files.append({path, bytes, failure});
        return true;
    }
    QString reason;
    if (!writeFileAtomic(path, bytes, &reason))
        return fileFailure(error, failure, path, reason);
    return true;
}

QByteArray schedulesHeader(qint64 total)
{
    return kScheduleMarker.toByteArray() + "\r\n" + ascii(kUpgradeTargetVersion) + "\r\n" + QByteArray::number(total)
           + "\r\n";
}

// The record count of a schedules file's plain bytes; nullopt when it has no readable count.
std::optional<int> schedulesCount(QByteArrayView plain)
{
    LineCursor cursor(plain);
    QByteArrayView line;
    bool crlf = false;
    if (!cursor.next(line, crlf) || line != kScheduleMarker || !cursor.next(line, crlf) || !cursor.next(line, crlf))
        return std::nullopt;
    const auto count = parseStrictInt(QString::fromLatin1(line));
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

// True when each piece stands in `whole`, one after another in this order.
bool holdsInOrder(QByteArrayView whole, const QList<QByteArrayView> &pieces)
{
    qsizetype from = 0;
    for (const QByteArrayView &piece : pieces) {
        if (piece.isEmpty())
            continue;
        const qsizetype at = whole.indexOf(piece, from);
        if (at < 0)
            return false;
        from = at + piece.size();
    }
    return true;
}

} // namespace

QString versionDisplay(QStringView version)
{
    return QStringLiteral("v ") + version.mid(0, 1).toString() + u'.' + version.mid(1, 2).toString() + u'.'
           + version.mid(3, 2).toString();
}

QString firstConversionOf(QStringView dataVersion)
{
    if (dataVersion == u"10000")
        return QStringLiteral("10100");
    if (dataVersion == u"10100")
        return QStringLiteral("10200");
    if (dataVersion == u"10200")
        return QStringLiteral("10300");
    return QString();
}

QString unknownVersionMessage(QStringView dataVersion)
{
    return QStringLiteral("알 수 없는 데이터 버전(%1)입니다.\n"
                          "업그레이드할 수 있는 데이터 버전은 v 1.00.00, v 1.01.00, v 1.02.00입니다.")
        .arg(dataVersion);
}

std::optional<QByteArray> withVersionLine(QByteArrayView plain, QByteArrayView version)
{
    LineCursor cursor(plain);
    QByteArrayView first, second;
    bool crlf = false;
    if (!cursor.next(first, crlf) || !cursor.next(second, crlf))
        return std::nullopt;
    const QByteArrayView rest = plain.sliced(cursor.offset());
    QByteArray out;
    out.reserve(plain.size() + version.size() + 8);
    out.append(first);
    out.append("\r\n");
    out.append(version);
    out.append("\r\n");
    // Most files end every line in CR LF already: then the rest is copied as it is.
    bool clean = rest.isEmpty() || rest.endsWith("\r\n");
    if (clean) {
        LineCursor scan(rest);
        QByteArrayView line;
        while (clean && scan.next(line, crlf))
            clean = crlf;
    }
    if (clean) {
        out.append(rest);
        return out;
    }
    LineCursor again(rest);
    QByteArrayView line;
    while (again.next(line, crlf)) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

bool writeHeldFiles(const UpgradeUser &user, QString *error)
{
    if (!user.heldFiles)
        return true;
    const HeldFiles held = std::exchange(*user.heldFiles, HeldFiles());
    for (const HeldFiles::File &file : held.files) {
        QString reason;
        if (!writeFileAtomic(file.path, file.bytes, &reason))
            return fileFailure(error, file.failure, file.path, reason);
    }
    return true;
}

bool rewriteVersionLine(const UpgradeUser &user, const QString &path, QByteArrayView version, QString *error)
{
    QString reason;
    const auto bytes = readDataFile(user, path, &reason);
    if (!bytes)
        return fileFailure(error, QStringLiteral("파일을 읽을 수 없습니다."), path, reason);
    const auto replaced = withVersionLine(*bytes, version);
    if (!replaced)
        return fileFailure(error, QStringLiteral("파일에 데이터 버전 줄이 없습니다."), path, QString());
    return writeDataFile(user, path, *replaced, QStringLiteral("파일을 저장할 수 없습니다."), error);
}

bool upgradeSchedulesTo10100(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    if (refusedUser(user, error))
        return false;
    log(QStringLiteral("* 일정 데이터 : v 1.01.00로의 업그레이드 시작."));
    return checkMonthFiles(user, log, error) && rewriteGroupFiles(user, "10100", log, error);
}

bool upgradeSchedulesTo10200(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    if (refusedUser(user, error))
        return false;
    log(QStringLiteral("* 일정 데이터 : v 1.02.00로의 업그레이드 시작."));
    // A repeat file the user has already (from an earlier run of this step) may hold schedules: the
    // template never replaces it.
    const QString repeatPath = inUserFolder(user, QStringLiteral("schedules/repeat.dwsd"));
    if (QFileInfo::exists(repeatPath)) {
        log(QStringLiteral("반복 일정 데이터가 이미 있어 그대로 둡니다."));
    } else {
        const QString templatePath = programPath(QStringLiteral("data/userscommon/repeat.dwsd"));
        QString reason;
        const auto plain = readFileBytes(templatePath, &reason);
        if (!plain)
            return fileFailure(error, QStringLiteral("반복 일정 기본 파일을 읽을 수 없습니다."), templatePath, reason);
        if (!user.cipher.covers(CipherRule::Schedules))
            return fail(error, QStringLiteral("일정 키가 올바르지 않습니다."));
        // Enciphered on its way and written once: an enciphered user never has a plain repeat file.
        QDir().mkpath(QFileInfo(repeatPath).path());
        if (!writeCipheredFile(
                repeatPath, user.cipher, CipherRule::Schedules, [&plain](const auto &write) { return write(*plain); },
                &reason))
            return fileFailure(error, QStringLiteral("반복 일정 파일을 만들 수 없습니다."), repeatPath, reason);
        log(QStringLiteral("반복 일정 데이터 생성 완료."));
    }
    return checkMonthFiles(user, log, error) && rewriteGroupFiles(user, "10200", log, error);
}

bool mergeSchedulesTo10300(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    if (refusedUser(user, error))
        return false;
    log(QStringLiteral("* 일정 데이터 : v 1.03.00로의 업그레이드 시작."));

    // Every month file is read before anything is written or deleted (in this tick's first conversion,
    // when it keeps what it read).
    MonthFilesRead merged;
    MonthFilesRead &read = user.monthFiles ? *user.monthFiles : merged;
    if (!readMonthFiles(user, log, QStringLiteral("일정 데이터 로드 완료."), read, true, error))
        return false;

    const QString target = inUserFolder(user, QStringLiteral("schedules/schedules.dwsd"));
    bool write = true;
    if (QFileInfo(target).isFile()) {
        QString reason;
        QByteArray plain;
        if (!readCipheredFile(target, user.cipher, CipherRule::Schedules, plain, &reason))
            return fileFailure(error, QStringLiteral("일정 파일을 읽을 수 없습니다."), target, reason);
        const auto count = schedulesCount(plain);
        if (read.files.isEmpty()) {
            // Nothing left to merge: an earlier run wrote this file and removed the month files.
            write = false;
        } else if (count && *count == 0) {
            write = true;
        } else {
            QList<QByteArrayView> pieces;
            qsizetype begin = 0;
            for (const MonthFilesRead::File &file : std::as_const(read.files)) {
                pieces.append(QByteArrayView(read.records).sliced(begin, file.end - begin));
                begin = file.end;
            }
            if (!count || !holdsInOrder(plain, pieces))
                return fileFailure(
                    error,
                    QStringLiteral("일정 파일에 이미 일정이 있고, 월별 일정 파일에는 그 파일에 없는 일정이 "
                                   "있습니다. 어느 쪽도 지우지 않았습니다."),
                    target, QString());
            // An earlier run wrote the merged file and stopped while deleting the month files.
            write = false;
        }
    }

    if (write) {
        if (!user.cipher.covers(CipherRule::Schedules))
            return fail(error, QStringLiteral("일정 키가 올바르지 않습니다."));
        QDir().mkpath(QFileInfo(target).path());
        // The header, then the records as they were read, enciphered on their way when the user's are:
        // no copy of the whole file is built.
        const auto fill = [&read](const auto &write) {
            return write(schedulesHeader(read.count)) && write(read.records);
        };
        QString reason;
        if (!writeCipheredFile(target, user.cipher, CipherRule::Schedules, fill, &reason))
            return fileFailure(error, QStringLiteral("일정 파일을 저장할 수 없습니다."), target, reason);
    }
    log(QStringLiteral(" - 일정 데이터 업그레이드 완료."));

    // The month files go now: what was read of them must not be handed out again.
    const QList<MonthFilesRead::File> monthFiles = std::exchange(read, MonthFilesRead()).files;
    for (const MonthFilesRead::File &month : monthFiles) {
        QFile file(month.path);
        if (!file.remove())
            return fileFailure(error, QStringLiteral("월별 일정 파일을 지울 수 없습니다."), month.path,
                               systemErrorText(file.errorString()));
    }
    return rewriteGroupFiles(user, "10300", log, error);
}

bool upgradeAnniversariesTo10100(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    if (refusedUser(user, error))
        return false;
    log(QStringLiteral("* 기념일 데이터 : v 1.01.00로의 업그레이드 시작."));
    const QString folder = inUserFolder(user, QStringLiteral("anniversary"));
    if (!QDir().mkpath(folder))
        return fileFailure(error, QStringLiteral("기념일 폴더를 만들 수 없습니다."), folder, QString());
    for (const QString &name : kAnniversaryCopyOrder) {
        const QString from = programPath(QStringLiteral("data/userscommon/") + name);
        const QString to = folder + u'/' + name;
        QString reason;
        const auto bytes = readFileBytes(from, &reason);
        if (!bytes)
            return fileFailure(error, QStringLiteral("기념일 기본 파일을 읽을 수 없습니다."), from, reason);
        if (!writeDataFile(user, to, *bytes, QStringLiteral("기념일 파일을 저장할 수 없습니다."), error))
            return false;
    }
    log(QStringLiteral(" - 기념일 데이터 복사 완료."));
    return true;
}

namespace {
bool rewriteAnniversaries(const UpgradeUser &user, QByteArrayView version, const UpgradeLog &log, QString *error)
{
    for (const QString &name : kAnniversaryRewriteOrder) {
        if (!rewriteVersionLine(user, inUserFolder(user, QStringLiteral("anniversary/") + name), version, error))
            return false;
    }
    log(QStringLiteral(" - 기념일 데이터 업그레이드 완료."));
    return true;
}
} // namespace

bool upgradeAnniversariesTo10200(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    if (refusedUser(user, error))
        return false;
    log(QStringLiteral("* 기념일 데이터 : v 1.02.00로의 업그레이드 시작."));
    return rewriteAnniversaries(user, "10200", log, error);
}

bool upgradeAnniversariesTo10300(const UpgradeUser &user, const UpgradeLog &log, QString *error)
{
    if (refusedUser(user, error))
        return false;
    log(QStringLiteral("* 기념일 데이터 : v 1.03.00로의 업그레이드 시작."));
    return rewriteAnniversaries(user, "10300", log, error);
}

} // namespace dw
