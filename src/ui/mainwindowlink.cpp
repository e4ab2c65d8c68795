/*
 * Holds the registered main window in a function-local static.
 */
#include "ui/mainwindowlink.h"

namespace dw::ui {

namespace {
MainWindowLink *&registered()
{
    static MainWindowLink *window = nullptr;
    return window;
}
} // namespace

MainWindowLink *mainWindowLink()
{
    return registered();
}

void registerMainWindow(MainWindowLink *window)
{
    registered() = window;
}

void unregisterMainWindow(const MainWindowLink *window)
{
    // Only the registered window clears it; another window's unregister leaves it.
    if (registered() == window)
        registered() = nullptr;
}

} // namespace dw::ui
