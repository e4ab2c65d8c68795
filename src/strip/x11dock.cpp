/*
 * Gives the desktop strip its dock role on an X11 desktop by setting window-manager properties
 * through the X connection that Qt already holds. Each call interns its atoms by name, replaces or
 * deletes the property on the window's native id, and flushes so the window manager sees the
 * change at once. The functions that need the connection return false when there is none, such as
 * under another platform plugin.
 */
#include "strip/x11dock.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace dw::strip {

namespace {

// Null when the application object does not exist yet or the platform is not X11; every caller
// then returns false without touching the window.
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asks the server for the atom by name, creating it if new (only_if_exists is 0), in one round
// trip per call. The reply is allocated by xcb, so it is released with free; a failed request
// yields XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

} // namespace

bool dockImpossible()
{
    // Decided by the Qt platform plugin's name, so any "wayland" variant counts, while the xcb
    // plugin running under XWayland does not.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool setDockWindowType(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // winId creates the native window if it has none yet, so the property lands on the real
    // window.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_flush(c);
    return true;
}

bool setDockStrut(QWidget *window, const std::array<quint32, 12> &strut)
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const auto id = xcb_window_t(window->winId());
    const std::array<uint32_t, 12> values{strut[0], strut[1], strut[2], strut[3], strut[4],  strut[5],
                                          strut[6], strut[7], strut[8], strut[9], strut[10], strut[11]};
    // The partial strut takes all twelve values; the plain strut below reuses only the first four
    // of the same array, the left, right, top and bottom widths.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        values.data());
    // Older window managers read only the four edges.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        values.data());
    xcb_flush(c);
    return true;
}

bool clearDockStrut(QWidget *window)
{
    xcb_connection_t *c = connection();
    // The created-state check keeps winId from making a native window just to delete properties
    // from it.
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    const auto id = xcb_window_t(window->winId());
    xcb_delete_property(c, id, atom(c, "_NET_WM_STRUT_PARTIAL"));
    xcb_delete_property(c, id, atom(c, "_NET_WM_STRUT"));
    xcb_flush(c);
    return true;
}

} // namespace dw::strip
