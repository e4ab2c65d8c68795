#include "app/platform.h"

#include <QtGlobal>

namespace dw::app {

QByteArray chosenPlatform(const QByteArray &requested, const QByteArray &display, const QByteArray &waylandDisplay)
{
    if (!requested.isEmpty())
        return requested;
    if (!display.isEmpty())
        return QByteArrayLiteral("xcb");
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
