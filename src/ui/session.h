#pragma once

// How every window reaches the logged-in state: through here, never through the login window's
// header. The login window owns the session and lives, hidden after login, until the program ends.

#include "core/store/session.h"

class QWidget;

namespace dw::ui {

// The session of this run. Only windows that exist after the login window was created ask for it.
dw::Session &session();

// Closes the login window, the application's main form: its close query decides whether the program
// ends. Nothing happens while there is no login window.
void closeLoginWindow();
// The same close without the question "정말로 종료하시겠습니까?": for an end the user has already
// chosen (the update page) or the desktop asks for (SIGTERM, the session's end). The automatic
// backup is written as on every close; a busy encryption run still refuses.
void endProgramWithoutQuestion();
// True while the close of endProgramWithoutQuestion runs: nothing may be asked then.
bool endingWithoutQuestion();
// A quit that came past that close (the session manager's): the automatic backup still due is
// written now, without a question. Nothing happens before a login or while an encryption run is busy.
void writeDueBackupOnQuit();

// The login window installs its session and itself when it is created and removes them when it is
// destroyed. The session's writers then show their failures over loginWindow through the message-box
// seam. Tests may install a session without a window.
void installSession(dw::Session *session, QWidget *loginWindow = nullptr);
void removeSession(const dw::Session *session);

} // namespace dw::ui
