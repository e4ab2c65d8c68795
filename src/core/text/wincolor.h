#pragma once

#include <QColor>

namespace dw {

// Colours are stored as Windows colour integers: red in the low byte, then green, then blue.
// The high byte (system-colour and palette flags) is ignored.
QColor colorFromWindows(int value);
int colorToWindows(const QColor &color);

} // namespace dw
