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
// A save dialog that adds defaultSuffix to a name typed without one and asks before replacing a file.
QString getSaveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix);

// Installs a handler for tests; an empty handler restores the real dialogs.
void setFileDialogHandler(FileDialogHandler handler);

// The choice of a folder; an empty result means cancelled. Tests answer through their own handler.
using FolderDialogHandler = std::function<QString(const QString &title)>;
QString getExistingFolder(QWidget *parent, const QString &title);
void setFolderDialogHandler(FolderDialogHandler handler);

} // namespace dw::ui
