/*
 * Holds two replaceable hooks, a URL opener and a file chooser. Each lives in a function-local
 * static and stays empty until its setter installs one; while empty, the calls fall back to
 * QDesktopServices and QFileDialog. openUrl checks the address's scheme before taking either path.
 * openHelpPage builds its address from the installation's web-site setting and drops the request
 * when no site is set.
 */
#include "helppage.h"

#include "text/installation.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrlQuery>

namespace dw::ui {

namespace {
UrlOpener &urlOpener()
{
    static UrlOpener opener;
    return opener;
}

FileChooser &fileChooser()
{
    static FileChooser chooser;
    return chooser;
}
} // namespace

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

bool openUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is lowercased first, so "HTTPS:" passes like "https:", while "file:" or a
    // relative address with no scheme is refused before any opener is called.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return false;
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

QUrl helpPageUrl(const QString &page)
{
    QString base = installationSetting(u"WebSiteBaseUrl").trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        return {};
    QUrl url(base + QStringLiteral("/dayweave/help/index.php"));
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

void setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

QString chooseFileToOpen(QWidget *parent, const QString &filter)
{
    if (fileChooser())
        return fileChooser()(parent, filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

} // namespace dw::ui
