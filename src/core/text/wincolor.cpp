/*
 * Converts between Windows colour integers and QColor, one byte per channel, with red lowest.
 */
#include "core/text/wincolor.h"

namespace dw {

QColor colorFromWindows(int value)
{
    const auto v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int colorToWindows(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace dw
