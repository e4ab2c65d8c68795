#include "core/text/runfolder.h"

#include "core/text/programfolder.h"
#include "core/text/systemerror.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

bool failWith(QString *error, QString why)
{
    if (error)
        *error = std::move(why);
    return false;
}

} // namespace

RunFolder::RunFolder(const QString &folder)
    : m_path(folder.endsWith(u'/') ? folder : folder + u'/'), m_encodedPath(QFile::encodeName(m_path))
{
    const QByteArray &path = m_encodedPath;
    // Opened first and checked after: a folder swapped for a link in between is not the one the
    // check finds under its path, and is refused.
    m_fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        // Nothing there: whatever is done in it fails on its own, as it did by path.
        m_openError = systemErrorText(errno);
        m_refusal = realLocationRefusal(m_path);
        return;
    }
    struct stat held;
    struct stat named;
    if (::fstat(m_fd, &held) == 0) {
        m_device = held.st_dev;
        m_inode = held.st_ino;
    }
    m_refusal = realLocationRefusal(m_path);
    if (m_refusal.isEmpty()
        && (::stat(path.constData(), &named) != 0 || named.st_dev != m_device || named.st_ino != m_inode))
        m_refusal = movedText();
    if (!m_refusal.isEmpty()) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RunFolder::~RunFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString RunFolder::movedText() const
{
    return QStringLiteral("작업하던 폴더가 작업 도중에 옮겨져 더 읽거나 쓰지 않습니다.\n%1").arg(m_path);
}

QString RunFolder::moved() const
{
    if (!m_refusal.isEmpty() || m_fd < 0)
        return m_refusal;
    struct stat st;
    if (::stat(m_encodedPath.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        return {};
    if (QString refusal = realLocationRefusal(m_path); !refusal.isEmpty())
        return refusal;
    return movedText();
}

QString RunFolder::linkRefusal(const QString &name, const QByteArray &local) const
{
    struct stat st;
    if (::fstatat(m_fd, local.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return {};
    return realLocationRefusal(m_path + name);
}

std::optional<RunFolder::File> RunFolder::read(const QString &name, QString *error) const
{
    if (!m_refusal.isEmpty() || m_fd < 0) {
        failWith(error, m_refusal.isEmpty() ? m_openError : m_refusal);
        return std::nullopt;
    }
    const QByteArray local = QFile::encodeName(name);
    int fd = ::openat(m_fd, local.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP) {
        // The name is a link: followed where it stays inside.
        if (QString refusal = linkRefusal(name, local); !refusal.isEmpty()) {
            failWith(error, std::move(refusal));
            return std::nullopt;
        }
        fd = ::openat(m_fd, local.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        failWith(error, systemErrorText(errno));
        return std::nullopt;
    }
    File file;
    struct stat st;
    // One byte more than the file holds, so that its end shows without growing the buffer; a file
    // that grew since its size was taken is read to its end.
    if (::fstat(fd, &st) == 0) {
        file.mode = st.st_mode & 07777;
        file.id = {st.st_dev, st.st_ino};
        file.bytes.resize(qsizetype(st.st_size) + 1);
    }
    qsizetype done = 0;
    for (;;) {
        if (done == file.bytes.size())
            file.bytes.resize(done + std::max<qsizetype>(done, 4096));
        const ssize_t n = ::read(fd, file.bytes.data() + done, size_t(file.bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int savedErrno = errno;
            ::close(fd);
            failWith(error, systemErrorText(savedErrno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    file.bytes.truncate(done);
    return file;
}

bool RunFolder::write(const QString &name, QByteArrayView bytes, mode_t mode, QString *error) const
{
    if (!m_refusal.isEmpty() || m_fd < 0)
        return failWith(error, m_refusal.isEmpty() ? m_openError : m_refusal);
    const QByteArray local = QFile::encodeName(name);
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(m_fd, local.constData(), kFlags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier attempt that was undone; a link that leads out is left alone.
        if (QString refusal = linkRefusal(name, local); !refusal.isEmpty())
            return failWith(error, std::move(refusal));
        ::unlinkat(m_fd, local.constData(), 0);
        fd = ::openat(m_fd, local.constData(), kFlags, 0666);
    }
    if (fd < 0)
        return failWith(error, systemErrorText(errno));
    if (mode != 0)
        ::fchmod(fd, mode);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int savedErrno = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return failWith(error, systemErrorText(savedErrno));
        }
        done += n;
    }
    if (::close(fd) != 0)
        return failWith(error, systemErrorText(errno));
    return true;
}

bool RunFolder::rename(const QString &from, const QString &to, FileId expected, QString *error) const
{
    if (!m_refusal.isEmpty() || m_fd < 0)
        return failWith(error, m_refusal.isEmpty() ? m_openError : m_refusal);
    const QByteArray local = QFile::encodeName(to);
    // The path still leads to the file read through the folder, and its name is no link (a link is a
    // file of its own): the folder is where it was. Otherwise both are asked after.
    struct stat st;
    if (::lstat((m_encodedPath + local).constData(), &st) != 0 || st.st_dev != expected.device
        || st.st_ino != expected.inode) {
        if (QString refusal = moved(); !refusal.isEmpty())
            return failWith(error, std::move(refusal));
        if (QString refusal = linkRefusal(to, local); !refusal.isEmpty())
            return failWith(error, std::move(refusal));
    }
    if (::renameat(m_fd, QFile::encodeName(from).constData(), m_fd, local.constData()) == 0)
        return true;
    return failWith(error, systemErrorText(errno));
}

} // namespace dw
