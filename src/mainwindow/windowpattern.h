#pragma once

#include <functional>

class QWidget;

namespace dw::ui {

// The planner's secondary windows are never modal and free themselves a while after they closed:
// onClosed runs as soon as the window has closed (single-instance windows clear their flag there),
// then the window is deleted delayMs later. A close that the window refused changes nothing.
void freeAfterClose(QWidget *window, int delayMs, std::function<void()> onClosed = {});

constexpr int kWindowFreeDelayMs = 700;
constexpr int kScheduleDialogFreeDelayMs = 1000;

} // namespace dw::ui
