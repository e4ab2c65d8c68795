/*
 * Runs a save under a cap on file size, either in a forked child, where the cap and the ignored
 * SIGXFSZ end with the child, or in this process for the lifetime of a FileSizeLimit, which puts
 * back the earlier limit and handler when it goes. The child reports its answer through its exit
 * code and its reason through a pipe.
 */
#include "filesizelimit.h"

#include <QByteArray>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace dw::test {

ChildSave saveUnderFileSizeLimit(const std::function<bool(QString &why)> &save, rlim_t limit)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            _exit(3);
        QString why;
        const bool saved = save(why);
        const QByteArray text = why.toUtf8();
        const bool sent = ::write(pipeEnds[1], text.constData(), size_t(text.size())) == text.size();
        // Only 10 and 20 carry an answer; 3 (limit not set) and 4 (reason not fully sent) leave
        // the parent's answer at -1.
        _exit(!sent ? 4 : saved ? 10 : 20);
    }
    ::close(pipeEnds[1]);
    ChildSave result;
    QByteArray text;
    char chunk[256];
    // The pipe is read to its end before waitpid, so a reason longer than the pipe can hold does
    // not leave the child blocked in write.
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    // A failed fork also ends here: the write end is already closed, so the read loop stopped at
    // once, and the answer stays -1.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return result;
    result.why = QString::fromUtf8(text);
    if (WEXITSTATUS(status) == 10)
        result.answer = 1;
    else if (WEXITSTATUS(status) == 20)
        result.answer = 0;
    return result;
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    m_handlerBefore = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_before);
    // Only the soft limit: it can be raised again up to the hard one.
    const rlimit small{limit, m_before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_handlerBefore);
}

} // namespace dw::test
