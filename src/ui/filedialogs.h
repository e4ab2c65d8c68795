#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace dw::ui {

// File dialogs go through here so that tests can answer them. filter is in Qt's form
// ("서식 있는 텍스트 파일 (*.rtf);;텍스트 파일 (*.txt)"); an empty result means cancelled.

// How a save dialog treats the name chosen.
struct SaveOptions
{
    QString defaultSuffix;           // added to a name typed without one
    bool askBeforeReplacing = false; // a question before an existing file is chosen
};

// All that a dialog was asked for, as a test's handler sees it.
struct FileDialogRequest
{
    bool save = false;
    QString filter;
    QString title;
    SaveOptions options; // save dialogs only
};
using FileDialogRequestHandler = std::function<QString(const FileDialogRequest &request)>;
// The short form for tests that only answer.
using FileDialogHandler = std::function<QString(bool save, const QString &filter)>;

QString getOpenFileName(QWidget *parent, const QString &filter, const QString &title = QString());
// Without options the name chosen is the name written: no suffix added, no question.
QString getSaveFileName(QWidget *parent, const QString &filter, const SaveOptions &options = {});

// Installs a handler for tests; an empty handler restores the real dialogs. Both setters fill the
// same seam.
void setFileDialogHandler(FileDialogHandler handler);
void setFileDialogRequestHandler(FileDialogRequestHandler handler);

// The choice of a folder; an empty result means cancelled. Tests answer through their own handler.
using FolderDialogHandler = std::function<QString(const QString &title)>;
QString getExistingFolder(QWidget *parent, const QString &title);
void setFolderDialogHandler(FolderDialogHandler handler);

} // namespace dw::ui
