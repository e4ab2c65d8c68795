#pragma once

// A window used without the mouse: its controls named for screen readers, the focus in the first
// field, Enter pressing a button. (Tab already runs through the controls in the order they are
// made, which the builders keep to the layout; tests/app/tst_access.cpp checks it per window.)

class QWidget;

namespace dw::ui {

// Called once a window's controls are built. Names the controls (nameControls), makes Tab leave
// tables (the arrows move between cells), and from then on:
// - whenever the window is shown, firstField takes the focus; a window without firstField gives it
//   to its first control, reading line by line, that is no push or tool button (a title bar's help
//   and close buttons come first in a line but are not where work starts), unless the window put
//   the focus in a field itself;
// - Enter on a focused push or tool button presses it; Enter in a one-line field, a box, a check
//   or option button, a slider or a spin box presses the window's default push button
//   (QPushButton::isDefault) when it is visible and enabled. Lists, tables and text editors keep
//   their own Enter.
void setUpWindowKeys(QWidget *window, QWidget *firstField = nullptr);

// What setUpWindowKeys does for each control, for a panel whose controls are built after it ran
// (a page made when first shown): names them and makes Tab leave its tables.
void setUpAddedControls(QWidget *panel);

// Puts the focus on the first control of the panel, reading line by line, that can take it; false
// when none can.
bool focusFirstControl(QWidget *panel);

} // namespace dw::ui
