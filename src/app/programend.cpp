/*
 * Turns SIGTERM into a Qt signal through a self-pipe and routes it, the session's end and the
 * final quit to the program's own ending. The pipe is made once per process and shared by every
 * TerminationSignal: the handler writes to its write end, and a socket notifier on the read end
 * wakes the event loop.
 */
#include "app/programend.h"

#include "app/startup.h"
#include "ui/session.h"

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dw::app {

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void onTermination(int)
{
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: with the pipe full the byte is dropped, and the bytes already waiting still
    // wake the reader.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

TerminationSignal::TerminationSignal(QObject *parent) : QObject(parent)
{
    // If pipe2 fails, neither notifier nor handler is set: SIGTERM keeps its default action, and
    // the destructor leaves it alone.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::readPipe);
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    ::signal(SIGTERM, SIG_DFL);
}

void TerminationSignal::readPipe()
{
    char buffer[16];
    bool any = false;
    // Drains until the non-blocking read returns -1, so several signals before one wake-up emit
    // received() once.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        Q_EMIT received();
}

void installProgramEnd(PlannerApplication &app)
{
    auto *termination = new TerminationSignal(&app);
    QObject::connect(termination, &TerminationSignal::received, &app, [] { ui::endProgramWithoutQuestion(); });
    // The session ends: nothing can be asked any more. The backup is written now, while the session
    // manager waits for this answer; the program then ends by itself.
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager &) { ui::endProgramWithoutQuestion(); });
#endif
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&app] {
        if (!app.exceptionSeen())
            ui::writeDueBackupOnQuit();
    });
}

} // namespace dw::app
