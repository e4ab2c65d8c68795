#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace dw::lift {

// The upgrade program's title: the caption of its message boxes.
QString applicationTitle();

// Every message box of the upgrade program goes through here; tests install a handler that answers
// instead of a person.
using MessageHandler = std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString &text,
                                                                 QMessageBox::StandardButtons buttons)>;

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
void setMessageHandler(MessageHandler handler);

} // namespace dw::lift
