#pragma once

#include <QUrl>

#include <functional>

class QString;
class QWidget;

namespace dw::ui {

// Links leave the program only through here; tests install an opener that records them.
using UrlOpener = std::function<bool(const QUrl &url)>;

bool openUrl(const QUrl &url);

// Asks "다음 URL로 이동하시겠습니까?" and, on Yes, opens the link: web (http, https, or "www." taken as
// http) and mail addresses only. A link in a schedule or a document from elsewhere must not start a
// program or open a local file: anything else is refused with a message.
void openLinkAfterQuestion(QWidget *parent, const QString &link);
// A schedule's own link: the same, and also a local file, which the user may have chosen with
// "찾아보기". The file opens in the desktop's application for it (never through a shell) when it
// exists, is a regular file and is not executable; a program is refused like any other link.
void openScheduleLinkAfterQuestion(QWidget *parent, const QString &link);
// Installs an opener for tests; an empty one restores QDesktopServices.
void setUrlOpener(UrlOpener opener);

} // namespace dw::ui
