#pragma once

// A window used without the mouse: its controls named for screen readers, Tab going through them as
// they are laid out, the focus in the first field, Enter pressing a button.

class QWidget;

namespace dw::ui {

// Called once a window's controls are built. Names the controls (nameControls), orders Tab through
// each panel's controls line by line, top to bottom, and from then on:
// - whenever the window is shown without the focus inside it, firstField takes it (a window without
//   firstField: the first control in the tab order);
// - Enter on a focused push or tool button presses it; Enter in a one-line field, a box, a check
//   or option button presses the window's default push button (QPushButton::isDefault) when it is
//   visible and enabled. Lists, tables and text editors keep their own Enter.
void setUpWindowKeys(QWidget *window, QWidget *firstField = nullptr);

// Puts the focus on the first control of the panel that can take it, in the tab order; false when
// none can.
bool focusFirstControl(QWidget *panel);

// Orders Tab through the controls of the window by where they lie (what setUpWindowKeys does).
void orderTabsByLayout(QWidget *window);

} // namespace dw::ui
