#include "app/activation.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw::app {

namespace {
// Only a pipe of this user's own is read or written: in a shared temporary folder another user
// could have put anything under the name.
bool isOwnPipe(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && st.st_uid == ::getuid();
}
} // namespace

ActivationChannel::ActivationChannel(const QString &fileName, QObject *parent) : QObject(parent), m_fileName(fileName)
{
}

ActivationChannel::~ActivationChannel()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    ::close(m_fd);
    ::unlink(QFile::encodeName(m_fileName).constData());
}

bool ActivationChannel::listen()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_fileName);
    // The lock is ours: a pipe left by a copy that died is stale.
    ::unlink(path.constData());
    if (::mkfifo(path.constData(), 0600) != 0)
        return false;
    // Opened for writing too, so that the pipe never reports an end when a writer goes.
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    if (!isOwnPipe(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ActivationChannel::readRequests);
    return true;
}

void ActivationChannel::readRequests()
{
    char buffer[64];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // Several starts in a row bring the window forward once.
    if (any)
        Q_EMIT activationRequested();
}

bool ActivationChannel::requestActivation(const QString &fileName)
{
    // Non-blocking: with no reader (the copy is gone or never listened) the open fails at once.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool sent = false;
    if (isOwnPipe(fd)) {
        const char request = 1;
        ssize_t n;
        do {
            n = ::write(fd, &request, 1);
        } while (n < 0 && errno == EINTR);
        sent = n == 1;
    }
    ::close(fd);
    return sent;
}

} // namespace dw::app
