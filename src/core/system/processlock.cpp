#include "core/system/processlock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

// Every change to the lock's name (making the file, removing what stands in its way, removing the
// file when it is let go) is made under a short lock of its folder, so that no two programs act on
// what each saw under the name a moment before (one removing the file the other has just made and
// locked). It is held for a few system calls; asked for without waiting, again and again for at most
// two seconds.
class FolderGuard final
{
public:
    explicit FolderGuard(const QString &file)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
        m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            m_error = errno;
            if (m_error != EWOULDBLOCK && m_error != EINTR)
                return;
            ::usleep(10000);
        }
    }
    ~FolderGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderGuard(const FolderGuard &) = delete;
    FolderGuard &operator=(const FolderGuard &) = delete;

    bool locked() const { return m_locked; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_locked = false;
};

} // namespace

ProcessLock::ProcessLock(QString fileName) : m_fileName(std::move(fileName)) {}

ProcessLock::~ProcessLock()
{
    unlock();
}

void ProcessLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, and only while its name leads to the file held: whoever opened it
    // meanwhile finds after locking that the name no longer leads to it, and starts over. Without the
    // folder's guard the file stays: it holds nothing.
    const QByteArray path = QFile::encodeName(m_fileName);
    const FolderGuard guard(m_fileName);
    struct stat held;
    struct stat named;
    if (guard.locked() && ::fstat(m_fd, &held) == 0 && ::lstat(path.constData(), &named) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
}

ProcessLock::State ProcessLock::tryLock()
{
    if (m_fd >= 0)
        return State::Held;
    m_error.clear();
    const QByteArray path = QFile::encodeName(m_fileName);
    auto unavailable = [this](int error) {
        m_error = qt_error_string(error);
        return State::Unavailable;
    };
    const FolderGuard guard(m_fileName);
    if (!guard.locked())
        return unavailable(guard.error());
    // Each round removes one thing in the way, or loses one race with a program starting at the same
    // moment; a name that keeps changing under us is given up on.
    for (int round = 0; round < 16; ++round) {
        // Read-only is enough for flock, and opens a file on a read-only disk. Not blocking: a pipe
        // planted under the name is refused, not waited on.
        int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
        }
        if (fd < 0) {
            // O_NOFOLLOW's answer for a link under the name. Another starter may remove it first.
            if (errno == ELOOP && (::unlink(path.constData()) == 0 || errno == ENOENT))
                continue;
            return unavailable(errno);
        }
        struct stat held;
        if (::fstat(fd, &held) != 0) {
            const int error = errno;
            ::close(fd);
            return unavailable(error);
        }
        if (!S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            const int removed = S_ISDIR(held.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData());
            if (removed == 0)
                continue;
            const int error = errno;
            // Removed or replaced by another starter meanwhile (a freed inode's number may come back at
            // once, for a file of another kind): look again.
            struct stat now;
            if (::lstat(path.constData(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino
                || (now.st_mode & S_IFMT) != (held.st_mode & S_IFMT))
                continue;
            return unavailable(error);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return State::HeldByOther;
            if (error == EINTR)
                continue;
            return unavailable(error);
        }
        // The name still leads to the file locked: nobody removed or replaced it in between.
        struct stat named;
        if (::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            m_fd = fd;
            return State::Held;
        }
        ::close(fd);
    }
    return unavailable(EAGAIN);
}

} // namespace dw
