/*
 * Builds addresses on the installation's configured web site, and returns an empty URL whenever no
 * usable http or https base is set.
 */
#include "core/online/website.h"

#include "core/text/installation.h"

#include <QUrlQuery>

namespace dw {

QUrl webSiteUrl(const QString &path, const QList<std::pair<QString, QString>> &query)
{
    QString base = installationSetting(u"WebSiteBaseUrl").trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + path);
    const QString scheme = url.scheme().toLower();
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : query)
            items.addQueryItem(name, value);
        url.setQuery(items);
    }
    return url;
}

} // namespace dw
