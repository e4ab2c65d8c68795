#pragma once

#include <QString>

class QWidget;

namespace dw::ui {

// Gives the font family to the controls inside parent, recursively: each window calls it with the
// user's screen font when it is created. A control's class is read from its designer name ("Panel3"
// is a panel, "Edit1" an edit) or, without one, from its widget type. Labels, panels, pages, combo
// boxes, check boxes, report lists, rich edits, grids and the flat and speed buttons take the family;
// plain edits, buttons and radio buttons keep theirs, and so do group boxes and flat panels (only
// their contents change). A font chooser of the rich-text bars shows the font instead of wearing it.
// Only the family changes, never size or style.
void ApplyFontToControls(const QString &fontName, QWidget *parent);
// The same for the controls added to a container after the font was given to its window: they get
// what they would have got had they been there then.
void ApplyFontToAddedControls(const QString &fontName, QWidget *container);

} // namespace dw::ui
