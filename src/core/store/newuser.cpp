#include "core/store/newuser.h"

#include "core/store/groups.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace dw {

namespace {

int &failingStep()
{
    static int step = -1;
    return step;
}

QString usersFolder()
{
    return programPath(QStringLiteral("users/"));
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A copy that replaces the target. A source that cannot be read is passed over without a word, as
// for every template and picture copy; a copy that cannot be written whole fails its step, so that
// a full disk never leaves the new user with a cut or empty file.
bool copyReplacing(const QString &from, const QString &to)
{
    const auto bytes = readFileBytes(from);
    if (!bytes) {
        QFile::remove(to);
        return true;
    }
    return writeFileAtomic(to, *bytes);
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

NewUserBuilder::NewUserBuilder(NewUserRequest request) : m_request(std::move(request)) {}

NewUserBuilder::~NewUserBuilder()
{
    discard();
}

void NewUserBuilder::setFailingStepForTest(int step)
{
    failingStep() = step;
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
    if (m_staging.isEmpty())
        return;
    QDir(m_staging).removeRecursively();
    m_staging.clear();
}

bool NewUserBuilder::runStep(int step, QString *error)
{
    if (m_finished || step < 0 || step >= kStepCount || (step > 0 && m_staging.isEmpty())) {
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
    const QString templates = programPath(QStringLiteral("data/userscommon/"));
    for (const char *file : {"schedules.dwsd", "repeat.dwsd"}) {
        const QString name = QString::fromLatin1(file);
        if (!copyReplacing(templates + name, staged(QStringLiteral("schedules/") + name))) {
            *error = QStringLiteral("일정 파일을 생성하는데 실패하였습니다.");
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
    const QString copyFailed = QStringLiteral("사용자 그림을 복사하는데 실패하였습니다.");
    if (!m_request.backgroundFile.isEmpty()
        && !copyReplacing(m_request.backgroundFile, staged(QStringLiteral("background.jpg")))) {
        *error = copyFailed;
        return false;
    }
    progress(1);
    // Without any profile picture (no provided one and none chosen) the user simply has none.
    if (m_request.profileFile.isEmpty()) {
        progress(2);
        return true;
    }
    const QString picture = staged(QStringLiteral("myimage.jpg"));
    if (!copyReplacing(m_request.profileFile, picture)) {
        *error = copyFailed;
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
    const QString templates = programPath(QStringLiteral("data/userscommon/"));
    for (const char *file :
         {"anniversary_holiday.dwd", "anniversary_24term.dwd", "anniversary_celebrate.dwd", "anniversary_user.dwd"}) {
        const QString name = QString::fromLatin1(file);
        if (!copyReplacing(templates + name, staged(QStringLiteral("anniversary/") + name))) {
            *error = failureText(5);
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
    if (!QDir().rename(m_staging.chopped(1), folder)) {
        *error = failureText(0);
        return false;
    }
    m_staging.clear();
    if (!appendUserToList(m_request.name)) {
        QDir(folder).removeRecursively();
        *error = failureText(6);
        return false;
    }
    m_finished = true;
    // The next start of the main window greets the new user once.
    writeFileAtomic(programPath(QStringLiteral("firstuser.dwd")), QByteArray());
    return true;
}

} // namespace dw
