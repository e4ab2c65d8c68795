#pragma once

#include <functional>

namespace dw::ui {

// Whether the desktop shows tray icons now. Without a tray the main window cannot be put away and
// got back, so its close ends the program. Tests install their own answer; an empty one restores
// the desktop's.
bool systemTrayAvailable();
void setSystemTrayCheck(std::function<bool()> check);

} // namespace dw::ui
