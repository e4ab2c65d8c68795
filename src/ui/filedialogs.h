#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace dw::ui {

// File dialogs go through here so that tests can answer them. filter is in Qt's form
// ("서식 있는 텍스트 파일 (*.rtf);;텍스트 파일 (*.txt)"); an empty result means cancelled.
using FileDialogHandler = std::function<QString(bool save, const QString &filter)>;

QString getOpenFileName(QWidget *parent, const QString &filter, const QString &title = QString());
QString getSaveFileName(QWidget *parent, const QString &filter);

// Installs a handler for tests; an empty handler restores the real dialogs.
void setFileDialogHandler(FileDialogHandler handler);

} // namespace dw::ui
