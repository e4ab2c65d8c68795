/*
 * Builds the help address from the site base and a name query, and opens it only when one was
 * built.
 */
#include "ui/helppage.h"

#include "core/online/website.h"
#include "ui/urlopener.h"

namespace dw::ui {

QUrl helpPageUrl(const QString &page)
{
    return webSiteUrl(QStringLiteral("/dayweave/help/index.php"), {{QStringLiteral("name"), page}});
}

void openHelpPage(const QString &page)
{
    const QUrl url = helpPageUrl(page);
    if (!url.isEmpty())
        openUrl(url);
}

} // namespace dw::ui
