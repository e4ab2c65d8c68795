#pragma once

// Where the desktop strip sits: across the whole width of the screen's work area, at its top or
// bottom edge, and the edge it reserves so that other windows keep out of it.

#include <QRect>

#include <array>

namespace dw::views {

constexpr int kStripHeight = 25;

// The work area the strip places itself in. Once the window manager honours the strip's own
// reservation the available area no longer holds the strip; then the area before it (known) is the
// strip's, as long as the available area is exactly that area less the strip. Any other change of
// the available area (a panel came or went) replaces known.
QRect stripWorkArea(const QRect &available, QRect &known, int position);

// The window's rectangle: the strip plus an open drop panel of dropHeight below (top strip) or
// above (bottom strip) it, the strip on the work area's edge.
QRect stripWindowRect(const QRect &workArea, int position, int dropHeight);

// The twelve values of a partial strut (left, right, top, bottom, then start and end of each)
// reserving the strip's 25 pixels of the work area's edge, counted from the edges of the whole
// desktop (root).
std::array<quint32, 12> stripStrut(const QRect &workArea, const QRect &root, int position);

} // namespace dw::views
