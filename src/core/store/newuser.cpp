#include "core/store/newuser.h"

#include "core/store/groups.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

int &failingStep()
{
    static int step = -1;
    return step;
}

int &killedAt()
{
    static int point = -1;
    return point;
}

constexpr const char *kScheduleTemplates[] = {"schedules.dwsd", "repeat.dwsd"};
constexpr const char *kAnniversaryTemplates[] = {"anniversary_holiday.dwd", "anniversary_24term.dwd",
                                                 "anniversary_celebrate.dwd", "anniversary_user.dwd"};

QString templatePath(const char *name)
{
    return programPath(QStringLiteral("data/userscommon/") + QLatin1String(name));
}

// A temporary folder of a run, as QTemporaryDir names it: the template's X's become six letters.
bool isStagingName(const QString &name)
{
    static const QRegularExpression staging(QStringLiteral("^\\.new-[A-Za-z]{6}$"));
    return staging.match(name).hasMatch();
}

// Opens and locks a run's temporary folder (without following a link in its place): -1 when it is
// no folder, or a run in progress holds it.
int lockStagingFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString usersFolder()
{
    return programPath(QStringLiteral("users/"));
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A copy that replaces the target. A step that copies nothing has failed: a source that cannot be
// read (the installation's data/ missing or incomplete, a chosen picture gone) fails it and `why`
// names the file; so does a copy that cannot be written whole, so that a full disk never leaves the
// new user with a cut or empty file.
bool copyReplacing(const QString &from, const QString &to, QString *why)
{
    QString error;
    const auto bytes = readFileBytes(from, &error);
    if (!bytes) {
        *why = QFileInfo::exists(from)
                   ? QStringLiteral("읽을 수 없는 파일: %1\n%2").arg(QDir::toNativeSeparators(from), error)
                   : QStringLiteral("없는 파일: %1").arg(QDir::toNativeSeparators(from));
        return false;
    }
    if (!writeFileAtomic(to, *bytes, &error)) {
        *why = error;
        return false;
    }
    return true;
}

QString failureText(int step)
{
    switch (step) {
    case 0:
        return QStringLiteral("사용자 계정 폴더를 생성하는데 실패하였습니다.");
    case 1:
        return QStringLiteral("사용자 프로파일을 생성하는데 실패하였습니다.");
    case 2:
        return QStringLiteral("사용자 설정파일을 생성하는데 실패하였습니다.");
    case 3:
        return QStringLiteral("사용자 그룹파일을 생성하는데 실패하였습니다.");
    case 4:
        return QStringLiteral("프로필 썸네일 이미지를 생성하는데 실패하였습니다.");
    case 5:
        return QStringLiteral("기념일 파일을 생성하는데 실패하였습니다.");
    default:
        return QStringLiteral("유저 목록에 등록하는데 실패하였습니다.");
    }
}

// Takes back the name appendUserToList just added as the list's last user; the other lines keep
// their bytes. False when the list does not end with it or cannot be written.
bool removeLastListedUser(const QString &name)
{
    const QString path = programPath(QStringLiteral("users/userlist.vtd"));
    auto lines = readLineFile(path);
    const auto count = lines && !lines->isEmpty() ? parseStrictInt(lines->first()) : std::nullopt;
    if (!count || *count < 1 || lines->size() <= *count || lines->at(*count) != name)
        return false;
    lines->remove(*count);
    (*lines)[0] = QString::number(*count - 1);
    return rewriteLineFile(path, *lines);
}

} // namespace

NewUserName checkNewUserName(const QString &name)
{
    if (!isValidUserName(name))
        return NewUserName::Invalid;
    for (const QString &listed : loadUserList().names) {
        if (sameName(listed, name))
            return NewUserName::Taken;
    }
    const QStringList folders = QDir(usersFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &folder : folders) {
        if (sameName(folder, name))
            return NewUserName::Taken;
    }
    return NewUserName::Ok;
}

QStringList userTemplateFiles()
{
    QStringList files;
    for (const auto &names :
         {std::span<const char *const>(kScheduleTemplates), std::span<const char *const>(kAnniversaryTemplates)}) {
        for (const char *name : names)
            files.append(QStringLiteral("data/userscommon/") + QLatin1String(name));
    }
    return files;
}

QStringList missingUserTemplates()
{
    QStringList missing;
    for (const QString &file : userTemplateFiles()) {
        QFile probe(programPath(file));
        if (!probe.open(QIODevice::ReadOnly))
            missing.append(file);
    }
    return missing;
}

NewUserBuilder::NewUserBuilder(NewUserRequest request) : m_request(std::move(request)) {}

NewUserBuilder::~NewUserBuilder()
{
    discard();
}

void NewUserBuilder::setFailingStepForTest(int step)
{
    failingStep() = step;
}

void NewUserBuilder::setKilledAtForTest(int point)
{
    killedAt() = point;
}

// The disk as a kill at `point` leaves it: nothing removed, the lock gone with the process.
bool NewUserBuilder::killedForTest(int point)
{
    if (killedAt() != point)
        return false;
    releaseStaging();
    m_staging.clear();
    return true;
}

void NewUserBuilder::releaseStaging()
{
    if (m_stagingLock >= 0)
        ::close(m_stagingLock);
    m_stagingLock = -1;
}

int NewUserBuilder::stepMaximum(int step)
{
    switch (step) {
    case 1:
        return 2;
    case 4:
        return 3;
    default:
        return 1;
    }
}

QString NewUserBuilder::staged(const QString &relative) const
{
    return m_staging + relative;
}

void NewUserBuilder::progress(int done)
{
    if (onProgress)
        onProgress(done);
}

void NewUserBuilder::discard()
{
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
    m_staging.clear();
    releaseStaging();
}

bool NewUserBuilder::runStep(int step, QString *error)
{
    if (m_finished || step < 0 || step >= kStepCount || (step > 0 && m_staging.isEmpty()) || killedForTest(step)) {
        if (error)
            *error = failureText(step);
        return false;
    }
    bool ok = true;
    QString reason;
    if (step == failingStep()) {
        ok = false;
        reason = failureText(step);
    } else {
        switch (step) {
        case 0:
            ok = makeFolders(&reason);
            break;
        case 1:
            ok = writeProfile(&reason);
            break;
        case 2:
            ok = writeSettings(&reason);
            break;
        case 3:
            ok = writeGroups(&reason);
            break;
        case 4:
            ok = copyPictures(&reason);
            break;
        case 5:
            ok = copyAnniversaries(&reason);
            break;
        default:
            ok = registerUser(&reason);
            break;
        }
    }
    if (!ok) {
        discard();
        if (error)
            *error = reason;
        return false;
    }
    progress(stepMaximum(step));
    return true;
}

bool NewUserBuilder::makeFolders(QString *error)
{
    makeUserDataFolder(usersFolder());
    QTemporaryDir dir(usersFolder() + QStringLiteral(".new-XXXXXX"));
    if (!dir.isValid()) {
        *error = failureText(0);
        return false;
    }
    dir.setAutoRemove(false);
    m_staging = dir.path() + u'/';
    // Held for the run: the start-up of another planner of this folder leaves the folder alone.
    m_stagingLock = lockStagingFolder(dir.path());
    // The temporary folder becomes the user's folder: owner-only, as QTemporaryDir makes it.
    for (const char *sub : {"schedules/details", "groups", "timetables"})
        makeUserDataFolder(staged(QString::fromLatin1(sub)));
    return true;
}

bool NewUserBuilder::writeProfile(QString *error)
{
    QStringList profile = ProfileDefault();
    profile[ProfileUserName] = m_request.name;
    profile[ProfileNickname] = m_request.nickname;
    profile[ProfileMotto] = m_request.motto;
    profile[ProfileVerifier] = PasswordVerifierFor(m_request.password);
    if (!writeLineFile(staged(QStringLiteral("profile.dwd")), profile)) {
        *error = failureText(1);
        return false;
    }
    progress(1);
    for (const char *file : kScheduleTemplates) {
        QString why;
        if (!copyReplacing(templatePath(file), staged(QStringLiteral("schedules/") + QLatin1String(file)), &why)) {
            *error = QStringLiteral("일정 파일을 생성하는데 실패하였습니다.\n") + why;
            return false;
        }
    }
    return true;
}

bool NewUserBuilder::writeSettings(QString *error)
{
    if (!writeFileAtomic(staged(QStringLiteral("settings.dwd")), QByteArray())) {
        *error = failureText(2);
        return false;
    }
    return true;
}

bool NewUserBuilder::writeGroups(QString *error)
{
    if (!writeLineFile(staged(QStringLiteral("group.dwd")), GroupDefault())) {
        *error = failureText(3);
        return false;
    }
    if (!writeLineFile(staged(QStringLiteral("groups/0.dwd")), GroupdetDefault())) {
        *error = QStringLiteral("그룹 상세정보를 생성하는데 실패하였습니다.");
        return false;
    }
    return true;
}

QByteArray profileThumbnailBmp(const QImage &source)
{
    if (source.isNull())
        return {};
    QImage thumb(NewUserBuilder::kThumbWidth, NewUserBuilder::kThumbHeight, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    {
        QPainter painter(&thumb);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(thumb.rect(), source);
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!thumb.save(&buffer, "BMP"))
        return {};
    return bmp;
}

bool NewUserBuilder::copyPictures(QString *error)
{
    const QString copyFailed = QStringLiteral("사용자 그림을 복사하는데 실패하였습니다.\n");
    QString why;
    if (!m_request.backgroundFile.isEmpty()
        && !copyReplacing(m_request.backgroundFile, staged(QStringLiteral("background.jpg")), &why)) {
        *error = copyFailed + why;
        return false;
    }
    progress(1);
    // Without any profile picture (no provided one and none chosen) the user simply has none.
    if (m_request.profileFile.isEmpty()) {
        progress(2);
        return true;
    }
    const QString picture = staged(QStringLiteral("myimage.jpg"));
    if (!copyReplacing(m_request.profileFile, picture, &why)) {
        // Without the picture there is no thumbnail: the step's own failure, with the file named.
        *error = failureText(4) + u'\n' + why;
        return false;
    }
    progress(2);
    const QImage source(picture, "JPG");
    if (source.isNull()) {
        *error = failureText(4);
        return false;
    }
    const QByteArray bmp = profileThumbnailBmp(source);
    if (bmp.isEmpty() || !writeFileAtomic(staged(QStringLiteral("myimage_thumb.bmp")), bmp)) {
        *error = failureText(4);
        return false;
    }
    return true;
}

bool NewUserBuilder::copyAnniversaries(QString *error)
{
    makeUserDataFolder(staged(QStringLiteral("anniversary")));
    for (const char *file : kAnniversaryTemplates) {
        QString why;
        if (!copyReplacing(templatePath(file), staged(QStringLiteral("anniversary/") + QLatin1String(file)), &why)) {
            *error = failureText(5) + u'\n' + why;
            return false;
        }
    }
    return true;
}

bool NewUserBuilder::registerUser(QString *error)
{
    // The name was checked on the first page; another user of that name may have appeared since.
    if (checkNewUserName(m_request.name) != NewUserName::Ok) {
        *error = QStringLiteral("같은 이름의 사용자가 이미 있습니다. 다른 사용자 이름을 입력해 주세요.");
        return false;
    }
    const auto target = userPath(m_request.name);
    if (!target) {
        *error = failureText(0);
        return false;
    }
    const QString folder = target->endsWith(u'/') ? target->chopped(1) : *target;
    // The commit point: once the list names the user, the whole user exists (a kill before the rename
    // below is finished at the next start, settleInterruptedNewUsers).
    if (!appendUserToList(m_request.name)) {
        *error = failureText(6);
        return false;
    }
    if (killedForTest(kKilledAfterListed)) {
        *error = failureText(6);
        return false;
    }
    if (failingStep() == kRenameFails || !QDir().rename(m_staging.chopped(1), folder)) {
        // When the list cannot be put back, the user stays committed: the next start finishes it.
        if (!removeLastListedUser(m_request.name)) {
            releaseStaging();
            m_staging.clear();
        }
        *error = failureText(0);
        return false;
    }
    m_staging.clear();
    releaseStaging();
    if (killedForTest(kKilledAfterRename)) {
        *error = failureText(6);
        return false;
    }
    m_finished = true;
    // The next start of the main window greets the new user once.
    writeFileAtomic(programPath(QStringLiteral("firstuser.dwd")), QByteArray());
    return true;
}

} // namespace dw

namespace dw {

SettledNewUsers settleInterruptedNewUsers()
{
    SettledNewUsers settled;
    const QString users = usersFolder();
    struct stat st;
    if (::lstat(QFile::encodeName(users.chopped(1)).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return settled;
    const QStringList names =
        QDir(users).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!isStagingName(name))
            continue;
        const QString staging = users + name;
        const int lock = lockStagingFolder(staging);
        if (lock < 0)
            continue;
        const auto profile = readLineFile(staging + QStringLiteral("/profile.dwd"));
        const QString user = profile ? profile->value(ProfileUserName) : QString();
        const auto target = isValidUserName(user) ? userPath(user) : std::nullopt;
        const QString folder = target ? (target->endsWith(u'/') ? target->chopped(1) : *target) : QString();
        const bool committed = target && loadUserList().names.contains(user)
                               && ::lstat(QFile::encodeName(folder).constData(), &st) != 0 && errno == ENOENT;
        if (committed && QDir().rename(staging, folder)) {
            writeFileAtomic(programPath(QStringLiteral("firstuser.dwd")), QByteArray());
            settled.finished.append(user);
        } else if (!committed && QDir(staging).removeRecursively()) {
            settled.removed.append(name);
        }
        ::close(lock);
    }
    return settled;
}

} // namespace dw
