#pragma once

// Which of Qt's window systems the planner asks for. The desktop strip docks only on X11: on a
// Wayland session that also runs an X server (XWayland) the planner goes through it, so that the
// strip keeps its edge and windows can place themselves. Without an X server it runs on Wayland,
// and the strip is an ordinary window there.

#include <QByteArray>

namespace dw::app {

// The platform to ask for, given QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY: the user's own choice
// when there is one, else "xcb" where there is an X display (then Wayland, where there is one too and
// the X server does not answer), "wayland" where only a Wayland one, and nothing (Qt's default)
// otherwise.
QByteArray chosenPlatform(const QByteArray &requested, const QByteArray &display, const QByteArray &waylandDisplay);

// Sets QT_QPA_PLATFORM to that choice; call before the application object is made. A -platform
// argument still goes before it.
void choosePlatform();

} // namespace dw::app
