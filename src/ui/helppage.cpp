#include "helppage.h"

#include "urlopener.h"
#include "text/installation.h"

#include <QUrlQuery>

namespace dw::ui {

QUrl helpPageUrl(const QString &page)
{
    QString base = installationSetting(u"WebSiteBaseUrl").trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/dayweave/help/index.php"));
    const QString scheme = url.scheme().toLower();
    if (base.isEmpty() || !url.isValid() || (scheme != u"http" && scheme != u"https"))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), page);
    url.setQuery(query);
    return url;
}

void openHelpPage(const QString &page)
{
    const QUrl url = helpPageUrl(page);
    if (!url.isEmpty())
        openUrl(url);
}

} // namespace dw::ui
