#include "urlopener.h"

#include <QDesktopServices>

namespace dw::ui {

namespace {
UrlOpener &opener()
{
    static UrlOpener o;
    return o;
}
} // namespace

bool openUrl(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

} // namespace dw::ui
