#pragma once

#include <QString>

class QWidget;

namespace dw::ui {

// What a control does with the screen font.
enum class ScreenFontRole {
    Wears,             // takes the family
    Keeps,             // keeps its own
    WearsWithContents, // a panel, page or tab control: takes the family, and its controls each do as they say
    HoldsContents,     // a group box or flat panel: keeps its own, its controls each do as they say
    ShowsFont,         // the rich-text bars' font chooser: selects the font instead of wearing it
};

// States a control's role where the control is made. A control without one has its widget type's:
// labels, check boxes, combo boxes, tool buttons, date pickers, tree and table views, grids, rich
// edits and items panels wear the font; push and radio buttons, line edits, spin boxes and list
// boxes keep theirs; plain widgets and frames, tab and page controls wear it with their contents;
// group boxes hold their contents; any other keeps its font.
void setScreenFontRole(QWidget *control, ScreenFontRole role);

// Gives the font family to the controls inside parent, recursively, as each control's role says:
// each window calls it with the user's screen font when it is created. A control that keeps its
// font inside a container that wears it holds its family. Only the family changes, never size or
// style.
void ApplyFontToControls(const QString &fontName, QWidget *parent);
// The same for the controls added to a container after the font was given to its window: they get
// what they would have got had they been there then.
void ApplyFontToAddedControls(const QString &fontName, QWidget *container);

} // namespace dw::ui
