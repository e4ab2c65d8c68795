/*
 * Works out the program folder that every data path hangs from and builds paths under it, keeping
 * user names and texts read from files from leading out of it. A folder set by setProgramFolder
 * wins, then DAYWEAVE_HOME, then the running program's layout; programFolder keeps neither of the
 * last two and asks again on each call. Link checks resolve real paths and remember, per thread,
 * the folders already judged. The users/ tree is made owner-only when its folders are created here
 * and mended again at each login.
 */
#include "core/text/programfolder.h"

#include "core/text/codec.h"
#include "core/text/programlayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace dw {

namespace {
// Empty means no folder was set, so the folder is worked out anew on each call.
QString g_folder;

// Longest folder name the file systems we run on accept, in bytes.
constexpr qsizetype kMaxFolderNameBytes = 255;

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
} // namespace

QString programFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    const QString home = qEnvironmentVariable("DAYWEAVE_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    // An installed program cannot write its own folder: its program folder is the user's.
    const ProgramLayout layout = programLayout();
    return layout.installed() ? installedProgramFolder() : withSlash(layout.programDir);
}

void setProgramFolder(const QString &folder)
{
    g_folder = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

QString programPath(const QString &storedRelative)
{
    QString rel = storedRelative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return programFolder() + rel;
}

UserNameCheck checkUserName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {UserNameProblem::Blank, {}};
    // The first failing check wins, in this order: "./a" reports Separator at '/', not LeadingDot.
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            return {UserNameProblem::Separator, QString(c)};
        if (c.category() == QChar::Other_Control)
            return {UserNameProblem::ControlCharacter, QString(c)};
    }
    if (const auto at = firstCharacterNotInCp949(name))
        return {UserNameProblem::NotCp949, characterAt(name, *at)};
    if (name.startsWith(u'.'))
        return {UserNameProblem::LeadingDot, {}};
    // users/ also holds the user list: a folder of its name would stand in its way.
    if (name.startsWith(u"userlist.vtd", Qt::CaseInsensitive))
        return {UserNameProblem::Reserved, {}};
    // This counts bytes in the local file name encoding. Under UTF-8 a Hangul syllable takes 3
    // bytes, so 85 syllables fit and 86 are TooLong.
    if (QFile::encodeName(name).size() > kMaxFolderNameBytes)
        return {UserNameProblem::TooLong, {}};
    return {};
}

std::optional<QString> userPath(const QString &user, const QString &relative)
{
    if (!isValidUserName(user))
        return std::nullopt;
    // With no relative part the result ends in "users/<user>/", which is why callers chop the last
    // character to name the folder itself.
    return programPath(QStringLiteral("users/") + user + u'/' + relative);
}

QString invalidUserNameText(const QString &user)
{
    return QStringLiteral("사용자 이름이 올바르지 않아 사용자 폴더로 쓸 수 없습니다: \"%1\"").arg(user);
}

bool liesInside(const QString &path, const QString &root)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(path);
    // A dangling link or a missing parent folder canonicalizes to an empty text and so is judged
    // not inside.
    const QString real = info.exists() || info.isSymLink() ? info.canonicalFilePath()
                                                           : QFileInfo(info.absolutePath()).canonicalFilePath();
    // The comparison uses root + '/', so that "/a/bc" is not taken to lie inside "/a/b".
    return !realRoot.isEmpty() && !real.isEmpty() && (real == realRoot || real.startsWith(realRoot + u'/'));
}

namespace {

// A folder already found inside the program folder, known by its device and inode: while its path
// still leads to that same folder, the answer holds without resolving every link again.
struct CheckedFolder
{
    dev_t device;
    ino_t inode;
    QString root;
    bool inside;
};

bool folderStaysInside(const QString &folder, const QString &root)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return true; // nothing there: whatever is done in it fails on its own
    thread_local QHash<QString, CheckedFolder> checked;
    const auto it = checked.constFind(folder);
    // The cached answer is reused only while the same path still leads to the same device and
    // inode under the same root. A folder swapped for another is judged again.
    if (it != checked.cend() && it->device == st.st_dev && it->inode == st.st_ino && it->root == root)
        return it->inside;
    // The cache is dropped whole rather than trimmed.
    if (checked.size() > 256)
        checked.clear();
    const bool inside = liesInside(folder, root);
    checked.insert(folder, {st.st_dev, st.st_ino, root, inside});
    return inside;
}

} // namespace

QString realLocationRefusal(const QString &path)
{
    const QString root = QDir::cleanPath(programFolder());
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The root "/" is compared as-is so that the prefix does not become "//".
    if (!clean.startsWith(root == u"/" ? root : root + u'/'))
        return {};
    const auto refusal = [&clean] {
        return QStringLiteral("프로그램 폴더 안의 링크가 프로그램 폴더 밖을 가리키고 있어 읽거나 쓰지 않습니다.\n%1")
            .arg(clean);
    };
    // The folder holding the path goes through the cache. The last name is resolved only when
    // lstat shows it is itself a link.
    if (!folderStaysInside(QFileInfo(clean).path(), root))
        return refusal();
    struct stat st;
    if (::lstat(QFile::encodeName(clean).constData(), &st) == 0 && S_ISLNK(st.st_mode) && !liesInside(clean, root))
        return refusal();
    return {};
}

bool isUserDataPath(const QString &path)
{
    const QString users = QDir::cleanPath(programFolder() + QStringLiteral("users"));
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean == users || clean.startsWith(users + u'/');
}

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool makeUserDataFolder(const QString &folder)
{
    // Only the folders made here: one that was there already is mended at login, not on the way.
    QStringList made;
    const QString users = QDir::cleanPath(programFolder() + QStringLiteral("users"));
    // This walks upward and records each missing folder until an existing entry (a link counts as
    // one) or users itself is reached. For example, if users/ exists and users/kim/backup is asked
    // for, then made holds users/kim/backup and users/kim.
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); isUserDataPath(at);
         at = QFileInfo(at).path()) {
        struct stat st;
        if (::lstat(QFile::encodeName(at).constData(), &st) == 0)
            break;
        made.append(at);
        if (at == users)
            break;
    }
    // Permissions are set after mkpath, because the folders must exist before they can be changed.
    const bool ok = QDir().mkpath(folder);
    for (const QString &at : std::as_const(made))
        QFile::setPermissions(at, kOwnerOnlyFolder);
    return ok;
}

void mendUserDataPermissions(const QString &user)
{
    const QString users = programPath(QStringLiteral("users"));
    // lstat keeps links untouched. Only folders and regular files are changed, and any extra bits
    // count as a mismatch: a folder at 0755 or 02700 becomes 0700.
    const auto mend = [](const QString &path) {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return;
        if (S_ISDIR(st.st_mode) && (st.st_mode & 07777) != 0700)
            QFile::setPermissions(path, kOwnerOnlyFolder);
        else if (S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600)
            QFile::setPermissions(path, kOwnerOnlyFile);
    };
    // users/ and the user list are mended even when the user's name is refused below.
    mend(users);
    mend(users + QStringLiteral("/userlist.vtd"));
    const std::optional<QString> home = userPath(user);
    if (!home || !realLocationRefusal(home->chopped(1)).isEmpty())
        return;
    mend(home->chopped(1));
    // Links are neither followed nor changed: what they name is not the user's folder's to mend.
    QDirIterator it(home->chopped(1), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink())
            mend(path);
    }
}

std::optional<QString> resolveStoredFolder(const QString &stored, bool relativeToProgramFolder)
{
    const QString text = QString(stored).replace(u'\\', u'/');
    if (!relativeToProgramFolder) {
        if (!QDir::isAbsolutePath(text))
            return std::nullopt;
        // A full path is only cleaned; where it leads is not checked.
        return withSlash(QDir::cleanPath(text));
    }
    const QString root = QDir::cleanPath(programFolder());
    const QString folder = QDir::cleanPath(root + u'/' + text);
    // Compared after "." and ".." are resolved: "\users\..\..\x" is outside although it starts inside.
    if (folder != root && !folder.startsWith(root == u"/" ? root : root + u'/'))
        return std::nullopt;
    return withSlash(folder);
}

} // namespace dw
