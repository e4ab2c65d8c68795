#include "core/views/stripgeometry.h"

#include <algorithm>

namespace dw::views {

QRect stripWorkArea(const QRect &available, QRect &known, int position, const QRect &screen)
{
    // An edge on another screen (the strip's screen changed) is no edge to keep.
    const int edge = position == 1 ? known.top() + known.height() - 1 : known.top();
    const bool onScreen = edge >= screen.top() && edge <= screen.bottom() && known.left() <= screen.right()
                          && known.right() >= screen.left();
    if (!known.isValid() || !onScreen) {
        known = available;
        return known;
    }
    // The strip's own reservation reaches from the screen's edge to the far side of the strip.
    // While the available area's edge lies at or beyond that line, the edge is (also) the strip's
    // own doing and says nothing of where the strip belongs: it keeps its edge. Only the other
    // edges follow the available area.
    QRect area = available;
    if (position == 1) {
        const int knownBottom = known.top() + known.height();
        if (available.top() + available.height() <= knownBottom - kStripHeight)
            area.setBottom(known.bottom());
    } else if (available.top() >= known.top() + kStripHeight) {
        area.setTop(known.top());
    }
    known = area;
    return area;
}

QRect stripWindowRect(const QRect &workArea, int position, int dropHeight)
{
    const int height = kStripHeight + std::max(0, dropHeight);
    const int top = position == 1 ? workArea.top() + workArea.height() - height : workArea.top();
    return {workArea.left(), top, workArea.width(), height};
}

std::array<quint32, 12> stripStrut(const QRect &workArea, const QRect &root, int position, int stripHeight)
{
    std::array<quint32, 12> strut{};
    const auto startX = quint32(std::max(0, workArea.left() - root.left()));
    const auto endX = quint32(std::max(0, workArea.left() + workArea.width() - 1 - root.left()));
    if (position == 1) {
        const int rootBottom = root.top() + root.height();
        const int areaBottom = workArea.top() + workArea.height();
        strut[3] = quint32(std::max(0, rootBottom - areaBottom + stripHeight));
        strut[10] = startX;
        strut[11] = endX;
    } else {
        strut[2] = quint32(std::max(0, workArea.top() - root.top() + stripHeight));
        strut[8] = startX;
        strut[9] = endX;
    }
    return strut;
}

QRect toDevicePixels(const QRect &logical, const QPoint &screenOrigin, qreal ratio)
{
    const auto scaled = [ratio](int v) { return qRound(v * ratio); };
    const QPoint from = logical.topLeft() - screenOrigin;
    const QPoint to = logical.topLeft() + QPoint(logical.width(), logical.height()) - screenOrigin;
    return QRect(screenOrigin + QPoint(scaled(from.x()), scaled(from.y())),
                 screenOrigin + QPoint(scaled(to.x()), scaled(to.y())) - QPoint(1, 1));
}

} // namespace dw::views
