#include "urlopener.h"

#include "messages.h"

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

void openLinkAfterQuestion(QWidget *parent, const QString &link)
{
    if (!askYesNo(parent, QStringLiteral("다음 URL로 이동하시겠습니까?\n") + link))
        return;
    const QUrl target = link.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                            ? QUrl(QStringLiteral("http://") + link, QUrl::StrictMode)
                            : QUrl(link, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !target.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !target.path().isEmpty();
    if (!target.isValid() || !(web || mail)) {
        showError(parent, QStringLiteral("이 링크는 열 수 없습니다.\n웹 주소(http, https)와 메일 주소(mailto)만 열 수 있습니다.\n")
                              + link);
        return;
    }
    openUrl(target);
}

void setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

} // namespace dw::ui
