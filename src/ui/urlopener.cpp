/*
 * Opens links after asking the user. openUrl hands a URL to the installed opener, or to
 * QDesktopServices when none is set. openLink asks first and then checks the link. A local file is
 * allowed only in schedule mode, and only if it exists, is a regular file and is not executable
 * after links are resolved. Any other link must parse strictly as http or https with a host, or as
 * mailto with an address.
 */
#include "ui/urlopener.h"

#include "ui/messages.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace dw::ui {

namespace {
UrlOpener &opener()
{
    // A function-local static is built on first use. An empty std::function tests false, which
    // sends openUrl to QDesktopServices.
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

namespace {
// The local file a link names, as an absolute path ("/home/..." or a file URL); empty for others.
QString localPathOf(const QString &link)
{
    if (link.startsWith(u'/'))
        return link;
    const QUrl url(link);
    return url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString();
}

void openLink(QWidget *parent, const QString &link, bool localFiles)
{
    // The question comes before any check, so a refusal message appears only after the user has
    // answered Yes.
    if (!askYesNo(parent, QStringLiteral("다음 URL로 이동하시겠습니까?\n") + link))
        return;
    const QString path = localPathOf(link);
    // When localFiles is false, a file link falls through to the URL checks. Its scheme is "file"
    // or empty, so it is refused there.
    if (localFiles && !path.isEmpty()) {
        // Symbolic links are followed first, so that what is checked is what opens.
        const QFileInfo file(QFileInfo(path).canonicalFilePath());
        constexpr QFile::Permissions executable = QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        // canonicalFilePath is empty for a missing file, so exists() fails. Any execute bit, for
        // owner, group or others, refuses the file.
        if (!file.exists() || !file.isFile() || (file.permissions() & executable)) {
            showError(parent,
                      QStringLiteral("이 파일은 열 수 없습니다.\n있는 파일이어야 하며, 실행 파일은 열지 않습니다.\n")
                          + link);
            return;
        }
        openUrl(QUrl::fromLocalFile(file.filePath()));
        return;
    }
    const QUrl target = link.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                            ? QUrl(QStringLiteral("http://") + link, QUrl::StrictMode)
                            : QUrl(link, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !target.host().isEmpty();
    // A bare "mailto:" has an empty path and is refused.
    const bool mail = scheme == QLatin1String("mailto") && !target.path().isEmpty();
    if (!target.isValid() || !(web || mail)) {
        showError(parent, QStringLiteral(
                              "이 링크는 열 수 없습니다.\n웹 주소(http, https)와 메일 주소(mailto)만 열 수 있습니다.\n")
                              + link);
        return;
    }
    openUrl(target);
}
} // namespace

void openLinkAfterQuestion(QWidget *parent, const QString &link)
{
    openLink(parent, link, false);
}

void openScheduleLinkAfterQuestion(QWidget *parent, const QString &link)
{
    openLink(parent, link, true);
}

void setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

} // namespace dw::ui
