#pragma once

// Where the desktop strip sits: across the whole width of the screen's work area, at its top or
// bottom edge, and the edge it reserves so that other windows keep out of it.

#include <QRect>

#include <array>

namespace dw::views {

constexpr int kStripHeight = 25;

// The work area the strip places itself in, given the screen's geometry and available area and the
// area it placed itself in before (known, updated). The strip keeps its edge once it has one: an available
// edge at or beyond the strip's own reservation is the strip's doing (or another dock's, which the
// strip does not follow), so the strip neither walks away from its edge nor into another strip.
// The other three edges, and an edge that comes closer than the strip's reservation (the strip's
// reservation is not, or no longer, in force), follow the available area.
QRect stripWorkArea(const QRect &available, QRect &known, int position, const QRect &screen);

// The window's rectangle: the strip plus an open drop panel of dropHeight below (top strip) or
// above (bottom strip) it, the strip on the work area's edge.
QRect stripWindowRect(const QRect &workArea, int position, int dropHeight);

// The twelve values of a partial strut (left, right, top, bottom, then start and end of each)
// reserving the strip's height of the work area's edge, counted from the edges of the whole desktop
// (root). The window manager reads a strut in the screen's own pixels: under a scale factor the
// rectangles and the height given here are device pixels (toDevicePixels).
std::array<quint32, 12> stripStrut(const QRect &workArea, const QRect &root, int position,
                                   int stripHeight = kStripHeight);

// A rectangle of a screen's logical pixels in the device pixels of the window system: the screen keeps
// its top-left corner in both, and what lies right of and below it is scaled by the screen's ratio.
QRect toDevicePixels(const QRect &logical, const QPoint &screenOrigin, qreal ratio);

} // namespace dw::views
