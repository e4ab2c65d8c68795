#pragma once

#include <QString>
#include <QUrl>

namespace dw::ui {

// "<web-site base>/dayweave/help/index.php?name=<page>"; empty when the installation names no
// http or https site.
QUrl helpPageUrl(const QString &page);
// Opens that help page in the browser. With no site, or when the browser cannot be started,
// nothing is shown.
void openHelpPage(const QString &page);

} // namespace dw::ui
