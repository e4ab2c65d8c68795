#pragma once

// Logging in through the real login window, as window tests start.

#include "controls.h"
#include "login/Unit1.h"

#include <QListWidget>

namespace dw::test {

// Chooses the first listed user and runs the login through to the main window.
inline void logInFirstUser(TForm1 &login)
{
    login.FormShow();
    child<QListWidget>(&login, QStringLiteral("ListView1"))->setCurrentRow(0);
    login.ListView1DblClick();
    login.Timer1Timer();
}

} // namespace dw::test
