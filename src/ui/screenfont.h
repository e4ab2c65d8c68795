#pragma once

#include <QString>

class QWidget;

namespace dw::ui {

// Gives the font family to the controls inside parent, recursively: each window calls it with the
// user's screen font when it is created. Containers (panels, group boxes, pages) keep their own font;
// only the family changes, never size or style. A font chooser shows the font instead of wearing it.
void ApplyFontToControls(const QString &fontName, QWidget *parent);

} // namespace dw::ui
