#pragma once

#include <functional>

class QWidget;

namespace dw::ui {

// The planner's secondary windows are never modal and free themselves a while after they closed:
// their FormClose starts a timer (kWindowFreeDelayMs) whose tick deletes the window.

// A window that may exist only once: while `created` is set the window in `window` is shown again;
// otherwise `create` makes a new one first.
void showSingleInstance(bool &created, QWidget *&window, const std::function<QWidget *()> &create);
// What the FormClose of such a window does: clears its flag and the pointer, so that the next
// opening makes a new window while this one frees itself. Nothing for another window.
void singleInstanceClosed(QWidget *window);

// Gives a new window the user's screen font.
void applyScreenFont(QWidget *window);

// The settings windows: shown again while one is open, else created into `form` in the user's screen
// font. The main window keeps the open flag (`mainWindowFlag`) when there is one; without it each
// window type keeps its own.
template<class Form>
void showSettingsWindow(bool *mainWindowFlag, Form *&form)
{
    static bool withoutMainWindow = false;
    static QWidget *window = nullptr;
    showSingleInstance(mainWindowFlag ? *mainWindowFlag : withoutMainWindow, window, [&form] {
        form = new Form;
        applyScreenFont(form);
        return form;
    });
}

constexpr int kWindowFreeDelayMs = 700;
constexpr int kScheduleDialogFreeDelayMs = 1000;

} // namespace dw::ui
