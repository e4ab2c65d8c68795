#include "ui/messages.h"

namespace dw::ui {

namespace {
MessageHandler &messageHandler()
{
    static MessageHandler h;
    return h;
}
} // namespace

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    if (messageHandler())
        return messageHandler()(icon, text, buttons);
    QMessageBox box(icon, programTitle(), text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void setMessageHandler(MessageHandler h)
{
    messageHandler() = std::move(h);
}

} // namespace dw::ui
