#pragma once

// Fixed-size windows on small screens. A window is drawn at its design size wherever that fits the
// available area of its screen (the screen less docks and panels, the desktop strip's edge among
// them). Where it does not, the window takes the room there is: what lies above its button band
// scrolls, and the band (the window's last kButtonBandHeight pixels: 확인, 취소, 닫기) stays in
// view at the bottom. The window is placed so that its frame and title lie inside the area.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace dw::ui {

constexpr int kButtonBandHeight = 50;

// Watches `window` (built at its design size: call after setFixedSize) and fits it to its screen
// every time it is shown.
void fitToScreen(QWidget *window);

// Keeps `window` inside its screen's available area when that area shrinks while the window is shown:
// a dock that reserves its edge after the window was placed (the desktop strip, docked after the
// main window) would otherwise cover its title.
void keepInAvailableArea(QWidget *window);

// What a window frame adds around the client area: the frame of a window already on the screen,
// or a usual one before any is.
QMargins expectedFrame(const QWidget *window);

// The room for a window's client area inside `available` with `frame` around it.
QSize clientRoom(const QRect &available, const QMargins &frame);

// The top-left corner of a window frame of `frameSize` moved the least so that it lies inside
// `available` (when it is larger, its top-left corner is kept in).
QPoint keepInside(const QPoint &framePosition, const QSize &frameSize, const QRect &available);

} // namespace dw::ui
