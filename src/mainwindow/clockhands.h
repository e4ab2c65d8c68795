#pragma once

#include <QPoint>
#include <QSize>
#include <QTime>

namespace dw {

// Angles in degrees, counter-clockwise from twelve o'clock, of the main window's clock hands.
// They can leave 0..360 (12:30 gives -15 for the hour hand, a full hour 360 for the minute hand);
// the placement below handles every value.
struct ClockHandAngles
{
    int hour = 0;
    int minute = 0;
};

ClockHandAngles clockHandAngles(QTime time);

// Top-left corner of a rotated hand image of the given size so that its pivot end sits on the centre
// of a dial of the given size.
QPoint clockHandPosition(int angle, QSize rotatedHand, QSize dial);

} // namespace dw
