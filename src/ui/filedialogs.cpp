/*
 * Routes each file and folder dialog through a handler kept in a function-local static. With a
 * handler installed, the request goes to it and no dialog opens; otherwise the Qt dialog runs.
 * Both file setters write the same slot, so the later call wins.
 */
#include "ui/filedialogs.h"

#include <QFileDialog>

namespace dw::ui {

namespace {
FileDialogRequestHandler &fileDialogHandler()
{
    static FileDialogRequestHandler h;
    return h;
}

FolderDialogHandler &folderHandler()
{
    static FolderDialogHandler h;
    return h;
}
} // namespace

QString getOpenFileName(QWidget *parent, const QString &filter, const QString &title)
{
    if (fileDialogHandler())
        return fileDialogHandler()({false, filter, title, {}});
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString getSaveFileName(QWidget *parent, const QString &filter, const SaveOptions &options)
{
    if (fileDialogHandler())
        return fileDialogHandler()({true, filter, QString(), options});
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(options.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.askBeforeReplacing);
    // Cancelled, or accepted with no file chosen, this gives the empty string that callers read as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString getExistingFolder(QWidget *parent, const QString &title)
{
    if (folderHandler())
        return folderHandler()(title);
    return QFileDialog::getExistingDirectory(parent, title);
}

void setFolderDialogHandler(FolderDialogHandler h)
{
    folderHandler() = std::move(h);
}

void setFileDialogHandler(FileDialogHandler h)
{
    // Stored as nullptr rather than wrapped, because a wrapper around an empty function would
    // still test true and the real dialog would never open again.
    if (!h) {
        fileDialogHandler() = nullptr;
        return;
    }
    fileDialogHandler() = [h = std::move(h)](const FileDialogRequest &request) {
        return h(request.save, request.filter);
    };
}

void setFileDialogRequestHandler(FileDialogRequestHandler h)
{
    fileDialogHandler() = std::move(h);
}

} // namespace dw::ui
