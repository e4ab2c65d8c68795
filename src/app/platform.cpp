#include "app/platform.h"

#include <QtGlobal>

namespace dw::app {

QByteArray chosenPlatform(const QByteArray &requested, const QByteArray &display, const QByteArray &waylandDisplay)
{
    if (!requested.isEmpty())
        return requested;
    // Qt tries the platforms of a list in turn: an X display that does not answer falls back to Wayland.
    if (!display.isEmpty())
        return waylandDisplay.isEmpty() ? QByteArrayLiteral("xcb") : QByteArrayLiteral("xcb;wayland");
    if (!waylandDisplay.isEmpty())
        return QByteArrayLiteral("wayland");
    return {};
}

void choosePlatform()
{
    const QByteArray platform =
        chosenPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace dw::app
