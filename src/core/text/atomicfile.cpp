/*
 * Replaces a file whole through a temporary file. The constructor follows links, checks the old
 * file, and opens the temporary file either unnamed through O_TMPFILE or under a random dotted
 * name beside the target. write appends and counts bytes. commit flushes, checks the size, syncs,
 * names an unnamed file, and renames it over the target. The first failure stays in m_error, every
 * later step is skipped, and the temporary file is removed by commit or the destructor.
 */
#include "core/text/atomicfile.h"

#include "core/text/programfolder.h"
#include "core/text/systemerror.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

constexpr QStringView kSaveLeftoverInfix = u".dwsave-";
constexpr qsizetype kSaveLeftoverLetters = 6;
// Set only through setNamedTemporaryFilesOnly, and read with relaxed ordering as a plain switch.
std::atomic<bool> g_namedTemporaryFilesOnly{false};

// ".<name>.dwsave-" and six random ASCII letters, beside the file.
QByteArray temporaryNameBeside(const QString &target)
{
    // With no slash, lastIndexOf gives -1, so left(0) is empty and the whole target becomes the
    // name. For example, "a.dwd" becomes ".a.dwd.dwsave-" plus six letters.
    const qsizetype slash = target.lastIndexOf(u'/');
    QString name = target.left(slash + 1) + u'.' + target.mid(slash + 1);
    name += kSaveLeftoverInfix;
    for (qsizetype i = 0; i < kSaveLeftoverLetters; ++i) {
        // Each of the 52 values maps to one letter: 0..25 to A..Z and 26..51 to a..z. For example,
        // 27 gives 'b'.
        const char16_t n = char16_t(QRandomGenerator::global()->bounded(52));
        name += QChar(n < 26 ? u'A' + n : u'a' + (n - 26));
    }
    return QFile::encodeName(name);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// An unnamed file gets its name through /proc, which a container may lack.
bool unnamedFilesUsable()
{
    // The /proc check is made once per run, while the test switch is read on every call.
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    return proc && !g_namedTemporaryFilesOnly.load(std::memory_order_relaxed);
}

} // namespace

bool isSaveLeftoverName(QStringView fileName)
{
    const qsizetype suffix = kSaveLeftoverInfix.size() + kSaveLeftoverLetters;
    // Requires a leading dot, at least one more character, and the 14-character suffix, so at
    // least 16 characters in all.
    if (fileName.size() < 2 + suffix || !fileName.startsWith(u'.'))
        return false;
    if (fileName.sliced(fileName.size() - suffix, kSaveLeftoverInfix.size()) != kSaveLeftoverInfix)
        return false;
    const QStringView letters = fileName.last(kSaveLeftoverLetters);
    return std::all_of(letters.begin(), letters.end(), isAsciiLetter);
}

void AtomicFile::setNamedTemporaryFilesOnly(bool namedOnly)
{
    g_namedTemporaryFilesOnly = namedOnly;
}

AtomicFile::AtomicFile(const QString &path) : m_error(realLocationRefusal(path))
{
    if (!m_error.isEmpty())
        return;
    QFileInfo info(path);
    // At most 40 links are followed, so a loop of links ends. symLinkTarget gives an absolute path
    // each step.
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    m_target = info.absoluteFilePath();
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A folder, or an old file this process may not write, is refused before any temporary file
    // exists.
    if (exists && (S_ISDIR(old.st_mode) || ::access(target.constData(), W_OK) != 0)) {
        m_error = systemErrorText(S_ISDIR(old.st_mode) ? EISDIR : errno);
        return;
    }
    // Owner-only until the old file's permissions are copied; a new file gets what the umask leaves.
    // The users' data is owner-only always, also where an older version left a file readable.
    const bool userData = isUserDataPath(m_target);
    // A new file outside users/ is created 0666 less the umask. An existing one starts at 0600 and
    // gets the old mode below.
    const mode_t mode = exists || userData ? S_IRUSR | S_IWUSR : 0666;
    int fd = -1;
    if (unnamedFilesUsable())
        fd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    int openError = 0;
    // Runs only when no unnamed file was opened. Up to 100 random names are tried, and any error
    // other than a name clash stops the loop at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        m_temporary = temporaryNameBeside(m_target);
        fd = ::open(m_temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        openError = errno;
        if (fd < 0 && openError != EEXIST)
            break;
    }
    if (fd < 0) {
        m_temporary.clear();
        fail(openError);
        return;
    }
    // Permission, setuid, setgid and sticky bits of the old file are copied, while users' data
    // stays 0600.
    if (exists && !userData && ::fchmod(fd, old.st_mode & 07777) != 0) {
        fail(errno);
        ::close(fd);
        discard();
        return;
    }
    // AutoCloseHandle hands the descriptor to m_file, which closes it from here on.
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        fail(0);
        ::close(fd);
        discard();
    }
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    m_file.close();
    // Only a named temporary file is unlinked; an unnamed one vanishes when its descriptor is
    // closed.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool AtomicFile::fail(int savedErrno)
{
    // Only the first failure is recorded, so a later step cannot replace the real reason.
    if (!m_error.isEmpty())
        return false;
    // Qt's own text is "Unknown error" after a short write; the system's reason says more.
    if (savedErrno != 0)
        m_error = systemErrorText(savedErrno);
    else if (m_file.error() != QFileDevice::NoError)
        m_error = systemErrorText(m_file.errorString());
    else
        m_error = QStringLiteral("파일을 끝까지 쓰지 못했습니다.");
    return false;
}

bool AtomicFile::setOwnerOnly()
{
    if (!m_error.isEmpty())
        return false;
    if (::fchmod(m_file.handle(), S_IRUSR | S_IWUSR) != 0)
        return fail(errno);
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (!m_error.isEmpty())
        return false;
    // errno is cleared so that fail receives 0, and falls back to Qt's error or the short-write
    // text, when the write set no system error.
    errno = 0;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        return fail(errno);
    m_written += bytes.size();
    return true;
}

bool AtomicFile::commit(QString *error)
{
    if (m_error.isEmpty()) {
        errno = 0;
        const bool flushed = m_file.flush() && m_file.error() == QFileDevice::NoError;
        // A flushed file whose size differs from the bytes counted was cut short.
        if (flushed && m_file.size() != m_written)
            fail(0);
        // A write the disk refuses late (quota, network disks) only shows here. A file that cannot
        // be synced at all is fine.
        else if (!flushed || (::fdatasync(m_file.handle()) != 0 && errno != EINVAL))
            fail(errno);
    }
    // An unnamed file is given its temporary name now: a file cannot be linked over an old one.
    if (m_error.isEmpty() && m_temporary.isEmpty()) {
        // Linking the descriptor's /proc entry with AT_SYMLINK_FOLLOW gives the unnamed file a
        // name in its folder.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.handle());
        int linkError = 0;
        for (int attempt = 0; m_temporary.isEmpty() && attempt < 100; ++attempt) {
            const QByteArray name = temporaryNameBeside(m_target);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_temporary = name;
            else if ((linkError = errno) != EEXIST)
                break;
        }
        if (m_temporary.isEmpty())
            fail(linkError);
    }
    // The rename replaces the target in one step, so the name leads either to the old file or to
    // the whole new one.
    if (m_error.isEmpty() && ::rename(m_temporary.constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    if (m_error.isEmpty()) {
        // Clearing the name first keeps the destructor's discard from unlinking the file just
        // renamed.
        m_temporary.clear();
        m_file.close();
        return true;
    }
    discard();
    if (error)
        *error = m_error;
    return false;
}

bool writeFileAtomic(const QString &path, QByteArrayView bytes, QString *error)
{
    // A refusal in the constructor or a failed write stays in the object's error, and commit
    // reports it.
    AtomicFile file(path);
    file.write(bytes);
    return file.commit(error);
}

} // namespace dw
