/*
 * Keeps the logged-in session and the login window in one function-local record that
 * installSession fills and removeSession clears; session() stops the program with qFatal when none
 * is installed. Every end of the program goes through the login window's close.
 * endProgramWithoutQuestion clears the session's ConfirmClose flag and raises a flag that
 * endingWithoutQuestion reports for the length of that close. writeDueBackupOnQuit takes the same
 * path, but only after a login and when neither SkipCloseBackup nor EncryptionRunning is set.
 */
#include "ui/session.h"

#include "ui/messages.h"

#include <QPointer>
#include <QWidget>
#include <utility>

namespace dw::ui {

namespace {
struct Installed
{
    dw::Session *session = nullptr;
    QPointer<QWidget> loginWindow;
};

Installed &installed()
{
    static Installed i;
    return i;
}

bool g_endingWithoutQuestion = false;
} // namespace

dw::Session &session()
{
    dw::Session *s = installed().session;
    if (!s)
        qFatal("No session: the login window creates it before any other window.");
    return *s;
}

void closeLoginWindow()
{
    if (QWidget *login = installed().loginWindow)
        login->close();
}

void endProgramWithoutQuestion()
{
    // A close the encryption run refuses does not go ahead: the question stays for a later close.
    if (dw::Session *s = installed().session; s && !s->state().encryptionRunRefusesClose())
        s->state().ConfirmClose = false;
    // The earlier value is put back rather than false, so a call nested inside another's close
    // does not clear the outer call's flag.
    const bool before = std::exchange(g_endingWithoutQuestion, true);
    closeLoginWindow();
    g_endingWithoutQuestion = before;
}

bool endingWithoutQuestion()
{
    return g_endingWithoutQuestion;
}

void writeDueBackupOnQuit()
{
    const dw::Session *s = installed().session;
    if (!s || !installed().loginWindow || s->state().SkipCloseBackup || s->state().EncryptionRunning)
        return;
    endProgramWithoutQuestion();
}

void installSession(dw::Session *session, QWidget *loginWindow)
{
    installed().session = session;
    installed().loginWindow = loginWindow;
    if (session) {
        // The handler holds a QPointer, so once the login window is destroyed it passes a null
        // window instead of a dangling one.
        session->setErrorHandler(
            [window = QPointer<QWidget>(loginWindow)](const QString &text) { showError(window, text); });
    }
}

void removeSession(const dw::Session *session)
{
    // Only the installed session is removed: a stale session's removal leaves a newer one in
    // place. The default argument clears the login window too.
    if (installed().session == session)
        installSession(nullptr);
}

} // namespace dw::ui
