#pragma once

#include <functional>

class QWidget;

namespace dw::ui {

// The planner's secondary windows are never modal and free themselves a while after they closed:
// onClosed runs as soon as the window has closed (single-instance windows clear their flag there),
// then the window is deleted delayMs later. A close that the window refused changes nothing.
void freeAfterClose(QWidget *window, int delayMs, std::function<void()> onClosed = {});

// A window that may exist only once: while `created` is set the window in `window` is shown again;
// otherwise `create` makes a new one first. Its close clears the flag and the pointer, then frees it.
void showSingleInstance(bool &created, QWidget *&window, const std::function<QWidget *()> &create);

constexpr int kWindowFreeDelayMs = 700;
constexpr int kScheduleDialogFreeDelayMs = 1000;

} // namespace dw::ui
