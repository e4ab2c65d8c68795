/*
 * Makes the backup copy of a user's folder, removes copies that killed runs left half made, and
 * drives one upgrade as a state machine. backupUserFolder takes a non-waiting process lock on
 * upgrade_backup and copies recursively into a QTemporaryDir through copyFolderInto. That copy
 * tracks the canonical folders it is inside so that links leading back are skipped; the finished
 * copy is renamed to the first free name. removeUpgradeLeftovers takes the same lock before
 * deleting staging folders. UpgradeRun::Timer1Tick moves UpgradeStep from -1 (reload profile)
 * through 0 (schedules) and 1–2 (anniversaries) to 3, which saves the profile's new version last.
 */
#include "core/upgrade/upgraderun.h"

#include "core/store/profile.h"
#include "core/system/processlock.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "core/text/systemerror.h"
#include "core/upgrade/monthfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <sys/stat.h>

namespace dw {

namespace {

StoreResult readProfileFile(const QString &user, QByteArray &bytes, QStringList &lines)
{
    const auto file = profileFilePath(user);
    if (!file)
        return StoreResult::fileError(invalidUserNameText(user));
    QString reason;
    const QString &path = *file;
    auto read = readFileBytes(path, &reason);
    if (!read)
        return StoreResult::fileError(QStringLiteral("사용자 프로파일을 읽을 수 없습니다.\n")
                                      + QDir::toNativeSeparators(path) + QStringLiteral("\n(") + reason + u')');
    QStringList readLines = linesFromBytes(*read);
    // `bytes` and `lines` are set only on success; on any failure the caller's values are left as
    // they were.
    if (readLines.size() < kProfileLineCount || readLines.first() != profileMarker())
        return StoreResult::damagedFile(QStringLiteral("사용자 프로파일이 손상되었습니다."));
    bytes = std::move(*read);
    lines = std::move(readLines);
    return StoreResult::success();
}

// How a copy of a user's folder stands: the folders it is inside of and the copy itself (a link to
// one of them, or to a folder holding one, would copy it into itself again and again), what it left
// out, and the first failure.
struct FolderCopy
{
    QSet<QString> entered;
    QStringList leftOut;
    QString error;

    bool wouldEnterItself(const QString &realFolder) const
    {
        // True when realFolder is a folder being copied now or an ancestor of one; following it
        // would copy that folder into itself.
        return std::any_of(entered.cbegin(), entered.cend(), [&realFolder](const QString &inside) {
            // The added '/' keeps "/a/bc" from counting as inside "/a/b", while "/a/b/c" does.
            return inside == realFolder || inside.startsWith(realFolder + u'/');
        });
    }
};

bool copyOneFile(const QString &from, const QString &to, QString *error)
{
    QString reason;
    const auto bytes = readFileBytes(from, &reason);
    if (bytes) {
        AtomicFile file(to);
        // Every copied file is made readable by its owner only.
        file.setOwnerOnly();
        file.write(*bytes);
        if (file.commit(&reason))
            return true;
    }
    *error = QDir::toNativeSeparators(from) + QStringLiteral(" (") + reason + u')';
    return false;
}

// Copies what the folder `from` holds into the folder `to`, which exists.
bool copyFolderInto(const QString &from, const QString &to, FolderCopy &copy)
{
    // The canonical path is in `entered` only while this level runs, because the guard removes it
    // on return. `entered` therefore holds just the current chain of parents, so a sibling folder
    // reached twice through links is still copied.
    const QString real = QFileInfo(from).canonicalFilePath();
    copy.entered.insert(real);
    const auto leave = qScopeGuard([&copy, &real] { copy.entered.remove(real); });
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.filePath();
        const QString shown = QDir::toNativeSeparators(path);
        const QString target = to + u'/' + entry.fileName();
        // Checked first: a dangling link does not exist, so none of the tests below would describe
        // it.
        if (entry.isSymLink() && !entry.exists()) {
            copy.leftOut.append(QStringLiteral("가리키는 곳이 없는 링크는 백업하지 않습니다: ") + shown);
        } else if (!realLocationRefusal(path).isEmpty()) {
            copy.leftOut.append(QStringLiteral("프로그램 폴더 밖을 가리키는 링크는 백업하지 않습니다: ") + shown);
        } else if (entry.isDir()) {
            // Checked before mkdir, so a link looping back leaves no empty folder in the copy.
            if (copy.wouldEnterItself(entry.canonicalFilePath())) {
                copy.leftOut.append(QStringLiteral("백업 중인 폴더를 다시 가리키는 링크는 백업하지 않습니다: ")
                                    + shown);
                continue;
            }
            // mkdir fails if the target already exists; the staging folder starts empty, so this
            // happens only on a real error.
            if (!QDir().mkdir(target)) {
                copy.error = QDir::toNativeSeparators(target);
                return false;
            }
            if (!copyFolderInto(path, target, copy))
                return false;
        } else if (entry.isFile()) {
            if (!copyOneFile(path, target, &copy.error))
                return false;
        } else {
            copy.leftOut.append(QStringLiteral("파일이나 폴더가 아닌 것은 백업하지 않습니다: ") + shown);
        }
    }
    return true;
}

QString upgradeBackupFolder()
{
    return programPath(QStringLiteral("upgrade_backup"));
}

// Held while a copy is made and while leftovers are removed: the copy of another upgrade program
// running at the same time is never taken for a leftover. A kernel lock: free the moment its program
// ends, however it ends, whatever the file holds.
ProcessLock backupLock(const QString &backups)
{
    return ProcessLock(backups + QStringLiteral("/.copying.lock"));
}

} // namespace

// The raw profile bytes are read but dropped; only the lines are returned.
StoreResult readUpgradeProfile(const QString &user, QStringList &lines)
{
    QByteArray bytes;
    return readProfileFile(user, bytes, lines);
}

BackupResult backupUserFolder(const QString &user)
{
    BackupResult result;
    const auto userFolder = userPath(user);
    if (!userFolder) {
        result.error = invalidUserNameText(user);
        return result;
    }
    const QString &source = *userFolder;
    const QString backups = upgradeBackupFolder();
    // The source is checked for refusal before its existence, so a refused link is reported as
    // refused even when it leads nowhere.
    if (QString refusal = realLocationRefusal(source); !refusal.isEmpty()) {
        result.error = std::move(refusal);
        return result;
    }
    if (!QFileInfo(source).isDir()) {
        result.error = QStringLiteral("사용자 폴더가 없습니다: ") + QDir::toNativeSeparators(source);
        return result;
    }
    if (QString refusal = realLocationRefusal(backups); !refusal.isEmpty()) {
        result.error = std::move(refusal);
        return result;
    }
    if (!QDir().mkpath(backups)) {
        result.error = QStringLiteral("백업 폴더를 만들 수 없습니다: ") + QDir::toNativeSeparators(backups);
        return result;
    }
    // Never waited for: another upgrade program copying now is said, and the user tries again later.
    ProcessLock lock = backupLock(backups);
    switch (lock.tryLock()) {
    case ProcessLock::State::Held:
        break;
    case ProcessLock::State::HeldByOther:
        result.error = QStringLiteral("다른 업그레이드 프로그램이 지금 백업하고 있습니다. 그 백업이 끝난 다음에 다시 "
                                      "시도해 주세요.");
        return result;
    case ProcessLock::State::Unavailable:
        result.error = QStringLiteral("백업 폴더를 잠글 수 없습니다: ") + QDir::toNativeSeparators(backups) + u'\n'
                       + lock.errorString();
        return result;
    }
    QTemporaryDir staging(backups + QStringLiteral("/.copying-XXXXXX"));
    if (!staging.isValid()) {
        result.error = QStringLiteral("백업 폴더를 만들 수 없습니다: ") + systemErrorText(staging.errorString());
        return result;
    }
    FolderCopy copy;
    // The staging folder is entered from the start. A link in the user's folder to it, or to
    // upgrade_backup, which contains it, is skipped instead of copying the copy into itself.
    copy.entered.insert(QFileInfo(staging.path()).canonicalFilePath());
    if (!copyFolderInto(source, staging.path(), copy)) {
        result.error = QStringLiteral("복사하지 못한 파일: ") + copy.error;
        return result;
    }
    QString target = backups + u'/' + user;
    // isSymLink also catches a dangling link, which exists() reports as absent. Worked example:
    // with "<user>" and "<user> (2)" taken, the copy goes to "<user> (3)".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = backups + u'/' + user + QStringLiteral(" (%1)").arg(n);
    if (!QDir().rename(staging.path(), target)) {
        result.error = QStringLiteral("백업 폴더의 이름을 바꿀 수 없습니다: ") + QDir::toNativeSeparators(target);
        return result;
    }
    // On every earlier return the QTemporaryDir deletes the partial copy; once it has been renamed
    // into a backup, nothing may be removed.
    staging.setAutoRemove(false);
    result.ok = true;
    result.folder = target;
    result.leftOut = std::move(copy.leftOut);
    return result;
}

QStringList removeUpgradeLeftovers()
{
    QStringList removed;
    const QString backups = upgradeBackupFolder();
    struct stat st;
    // lstat does not follow links, so an upgrade_backup that is a link, or that is missing,
    // removes nothing.
    if (::lstat(QFile::encodeName(backups).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return removed;
    ProcessLock lock = backupLock(backups);
    // HeldByOther and Unavailable both leave every folder in place.
    if (lock.tryLock() != ProcessLock::State::Held)
        return removed;
    // The names QTemporaryDir gives: the template's X's become six ASCII letters.
    static const QRegularExpression copying(QStringLiteral("^\\.copying-[A-Za-z]{6}$"));
    const QStringList names =
        QDir(backups).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = backups + u'/' + name;
        // Each candidate is checked again with lstat, so a name that is now a link is skipped even
        // though entryList filtered links out.
        if (!copying.match(name).hasMatch() || ::lstat(QFile::encodeName(path).constData(), &st) != 0
            || !S_ISDIR(st.st_mode))
            continue;
        // removeRecursively removes a link inside as a link, never what it leads to.
        if (QDir(path).removeRecursively())
            removed.append(name);
    }
    return removed;
}

UpgradeRun::UpgradeRun(UpgradeUser user, UpgradeLog log) : m_user(std::move(user)), m_log(std::move(log)) {}

void UpgradeRun::pumpNow()
{
    if (pump)
        pump();
}

bool UpgradeRun::reloadProfile(QString *error)
{
    QStringList lines;
    QByteArray bytes;
    const StoreResult read = readProfileFile(m_user.name, bytes, lines);
    if (!read.ok()) {
        *error = read.error;
        return false;
    }
    ProfileLines = std::move(lines);
    m_profileBytes = std::move(bytes);
    return true;
}

void UpgradeRun::logVersions(const QString &noDataText)
{
    const QString version = ProfileLines.at(ProfileDataVersion);
    if (!noDataText.isEmpty() && version == u"10000")
        m_log(QStringLiteral("* 현재 버전 : ") + noDataText);
    else
        m_log(QStringLiteral("* 현재 버전 : ") + versionDisplay(version));
    m_log(QStringLiteral("* 업그레이드 버전 : ") + versionDisplay(TargetVersion));
}

bool UpgradeRun::runConversions(const std::array<Conversion, 3> &conversions, QString *error)
{
    // conversions[i] produces kVersions[i]; each runs only when NextVersion names it, in this order.
    static const std::array<QString, 4> kVersions{QStringLiteral("10100"), QStringLiteral("10200"),
                                                  QStringLiteral("10300"), QStringLiteral("10301")};
    // The conversions of one tick read the month files once between them, and the files they rewrite
    // are written once, after the last of them; nothing is kept past the tick, when the window may let
    // the user do other things. A tick whose conversion fails writes none of what it held.
    m_user.monthFiles = std::make_shared<MonthFilesRead>();
    m_user.heldFiles = std::make_shared<HeldFiles>();
    // The guard clears both shared objects on every return, failed or not, so nothing read or held
    // outlives the tick.
    const auto forget = qScopeGuard([this] {
        m_user.monthFiles.reset();
        m_user.heldFiles.reset();
    });
    // Kept so that a failed final write can send the next attempt back to the tick's first step.
    const QString firstVersion = NextVersion;
    for (size_t i = 0; i < conversions.size(); ++i) {
        // Worked example: NextVersion "10200" skips i = 0, runs i = 1 to reach "10300", then runs
        // i = 2 to reach "10301". That last value is the mark Timer1Tick checks for.
        if (NextVersion == kVersions[i]) {
            if (!conversions[i](m_user, m_log, error))
                return false;
            NextVersion = kVersions[i + 1];
        }
        // The pump runs after every index, skipped ones included, so the log can show between
        // steps.
        pumpNow();
    }
    // Only here, after the tick's last conversion, are the held group and anniversary files
    // written.
    if (writeHeldFiles(m_user, error))
        return true;
    NextVersion = firstVersion; // what the tick's steps rewrote is not all written
    return false;
}

bool UpgradeRun::saveProfileVersion(QString *error)
{
    const auto bytes = withVersionLine(m_profileBytes, TargetVersion.toLatin1());
    QString reason;
    const QString path = profileFilePath(m_user.name).value_or(QString());
    if (!bytes || !writeFileAtomic(path, *bytes, &reason)) {
        *error = QStringLiteral("사용자 프로파일을 저장할 수 없습니다.\n") + QDir::toNativeSeparators(path)
                 + QStringLiteral("\n(") + reason + u')';
        return false;
    }
    // The in-memory profile takes the new version only after the file has been written.
    ProfileLines[ProfileDataVersion] = TargetVersion;
    m_profileBytes = *bytes;
    return true;
}

UpgradeRun::Tick UpgradeRun::Timer1Tick(QString *error)
{
    // A null error pointer is allowed; the message then goes to a local string and is dropped.
    QString ignored;
    if (!error)
        error = &ignored;
    switch (UpgradeStep) {
    case -1: {
        if (!reloadProfile(error))
            return Tick::Failed;
        m_log(QStringLiteral("일정 데이터 업그레이드를 시작합니다."));
        // The profile may have changed since the start button checked it.
        const QString version = ProfileLines.at(ProfileDataVersion);
        NextVersion = firstConversionOf(version);
        // Tested before the empty check, so a profile already at the target version gets the
        // "already latest" message instead of the unknown-version refusal.
        if (version == TargetVersion) {
            *error = QStringLiteral("해당 사용자 데이터 버전은 이미 최신 버전입니다.");
            return Tick::Failed;
        }
        if (NextVersion.isEmpty()) {
            *error = unknownVersionMessage(version);
            return Tick::Failed;
        }
        // An empty text shows "10000" as a version number, unlike the anniversary log in state 1.
        logVersions(QString());
        UpgradeStep = 0;
        return Tick::Again;
    }
    case 0:
        if (!runConversions({upgradeSchedulesTo10100, upgradeSchedulesTo10200, mergeSchedulesTo10300}, error))
            return Tick::Failed;
        // Only once the last step has produced "10301" does the run move on; otherwise the next
        // tick runs state 0 again.
        if (NextVersion == u"10301") {
            UpgradeStep = 1;
            m_log(QStringLiteral("일정 데이터 업그레이드 전체 완료."));
        }
        return Tick::Again;
    case 1:
        m_log(QStringLiteral("기념일 데이터 업그레이드를 시작합니다."));
        // The profile still holds the old version, since it is saved only in state 3, so
        // anniversaries start from the same version schedules did.
        NextVersion = firstConversionOf(ProfileLines.at(ProfileDataVersion));
        logVersions(QStringLiteral("(기념일 데이터 정보 없음)"));
        UpgradeStep = 2;
        return Tick::Again;
    case 2:
        if (!runConversions({upgradeAnniversariesTo10100, upgradeAnniversariesTo10200, upgradeAnniversariesTo10300},
                            error))
            return Tick::Failed;
        if (NextVersion == u"10301") {
            UpgradeStep = 3;
            m_log(QStringLiteral("기념일 데이터 업그레이드 전체 완료."));
        }
        return Tick::Again;
    case 3:
        m_log(QStringLiteral("업그레이드 정보를 사용자 정보에 저장중입니다."));
        // The version is saved only after both groups have converted. A failure before this point
        // leaves the old version, and a new run repeats every step.
        if (!saveProfileVersion(error))
            return Tick::Failed;
        m_log(QStringLiteral("업그레이드 완료!"));
        UpgradeStep = 4;
        return Tick::Done;
    // State 4, or any other value, does nothing and reports Done.
    default:
        return Tick::Done;
    }
}

} // namespace dw
