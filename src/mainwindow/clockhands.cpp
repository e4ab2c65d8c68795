/*
 * Turns a time into hour and minute hand angles and places each rotated hand image on the dial,
 * choosing the corner offsets by the quadrant the angle falls in.
 */
#include "mainwindow/clockhands.h"

namespace dw {

ClockHandAngles clockHandAngles(QTime time)
{
    int h = time.hour() % 12;
    if (h == 0)
        h = 12;
    const int n = time.minute();
    const int s = time.second();
    // These are integer steps: 3:20:45 gives an hour angle of 360-90-10 = 260 and a minute angle
    // of 360-120-4 = 236.
    return {360 - h * 30 - n / 2, 360 - n * 6 - s / 10};
}

QPoint clockHandPosition(int angle, QSize rotatedHand, QSize dial)
{
    const int cx = dial.width() / 2;
    const int cy = dial.height() / 2;
    const int w = rotatedHand.width();
    const int h = rotatedHand.height();
    if (angle >= 0 && angle < 90)
        return {cx + 3 - w, cy + 3 - h};
    if (angle >= 90 && angle < 180)
        return {cx + 3 - w, cy - 2};
    if (angle >= 180 && angle < 270)
        return {cx - 2, cy - 2};
    return {cx - 2, cy + 3 - h};
}

} // namespace dw
