#include "filedialogs.h"

#include <QFileDialog>

namespace dw::ui {

namespace {
FileDialogHandler &handler()
{
    static FileDialogHandler h;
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

void setFileDialogHandler(FileDialogHandler h)
{
    handler() = std::move(h);
}

} // namespace dw::ui
