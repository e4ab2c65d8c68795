#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace dw::ui {

// Opening a web address in the desktop's browser. Only http, https and mailto addresses are handed
// on; tests install an opener that records the address instead.
using UrlOpener = std::function<bool(const QUrl &url)>;
void setUrlOpener(UrlOpener opener);
bool openUrl(const QUrl &url);

// "<web-site base>/dayweave/help/index.php?name=<page>"; empty when the installation names no site.
QUrl helpPageUrl(const QString &page);
// Opens that help page. With no site, or when the browser cannot be started, nothing is shown.
void openHelpPage(const QString &page);

// The file chooser of the windows' "찾아보기" buttons: the full name of the chosen file, or empty.
// Tests install a chooser that answers instead of a person.
using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
void setFileChooser(FileChooser chooser);
QString chooseFileToOpen(QWidget *parent, const QString &filter);

} // namespace dw::ui
