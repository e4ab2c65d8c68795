#pragma once

#include <QUrl>

#include <functional>

namespace dw::ui {

// Links leave the program only through here; tests install an opener that records them.
using UrlOpener = std::function<bool(const QUrl &url)>;

bool openUrl(const QUrl &url);

// Installs an opener for tests; an empty one restores QDesktopServices.
void setUrlOpener(UrlOpener opener);

} // namespace dw::ui
