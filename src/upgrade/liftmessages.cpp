/*
 * Routes every message box through showMessage: a handler set by setMessageHandler answers in
 * place of a person, otherwise a modal box captioned with applicationTitle is shown.
 */
#include "upgrade/liftmessages.h"

namespace dw::lift {

namespace {
MessageHandler &handler()
{
    static MessageHandler h;
    return h;
}
} // namespace

QString applicationTitle()
{
    return QStringLiteral("Dayweave 사용자 정보 업그레이드");
}

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    // An empty std::function tests false, so setting the handler to {} brings back the real box.
    if (handler())
        return handler()(icon, text, buttons);
    QMessageBox box(icon, applicationTitle(), text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

void setMessageHandler(MessageHandler h)
{
    handler() = std::move(h);
}

} // namespace dw::lift
