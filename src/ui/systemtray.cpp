/*
 * Answers whether a tray exists: an installed function answers instead of QSystemTrayIcon, and
 * moving in an empty one restores Qt's answer.
 */
#include "ui/systemtray.h"

#include <QSystemTrayIcon>

namespace dw::ui {

namespace {
std::function<bool()> &check()
{
    static std::function<bool()> c;
    return c;
}
} // namespace

bool systemTrayAvailable()
{
    return check() ? check()() : QSystemTrayIcon::isSystemTrayAvailable();
}

void setSystemTrayCheck(std::function<bool()> c)
{
    check() = std::move(c);
}

} // namespace dw::ui
