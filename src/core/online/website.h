#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace dw {

// An address on the maker's web site: the installation's WebSiteBaseUrl, then path (beginning with
// '/'), then the query items. Empty when the installation names no http or https site, so that
// nothing is sent anywhere.
QUrl webSiteUrl(const QString &path, const QList<std::pair<QString, QString>> &query = {});

} // namespace dw
