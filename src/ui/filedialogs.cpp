#include "filedialogs.h"

#include <QFileDialog>

namespace dw::ui {

namespace {
FileDialogHandler &handler()
{
    static FileDialogHandler h;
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
    if (handler())
        return handler()(false, filter);
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

QString getSaveFileName(QWidget *parent, const QString &filter)
{
    if (handler())
        return handler()(true, filter);
    // No default suffix and no question before replacing: the name chosen is the name written.
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString getSaveFileName(QWidget *parent, const QString &filter, const QString &defaultSuffix)
{
    if (handler())
        return handler()(true, filter);
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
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
    handler() = std::move(h);
}

} // namespace dw::ui
