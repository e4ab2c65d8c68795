#pragma once

// The desktop strip as a dock of an X11 desktop: the window type that window managers keep on top
// and out of the window list, and the partial strut that keeps other windows out of its edge.

#include <QtGlobal>

#include <array>

class QWidget;

namespace dw::strip {

// True where no window can dock: a Wayland session that the planner reaches without an X server.
bool dockImpossible();

// Marks the window as a dock; call before it is first shown. False without X11.
bool setDockWindowType(QWidget *window);
// Reserves (or with an empty strut gives back) the edge.
bool setDockStrut(QWidget *window, const std::array<quint32, 12> &strut);
bool clearDockStrut(QWidget *window);

} // namespace dw::strip
