#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace dw::ui {

// The program's title: the caption of every message box and the title of the program's own windows.
inline QString programTitle()
{
    return QStringLiteral("Vantrel Dayweave");
}

// Every message box of the planner goes through here: the caption is the program's title, and tests
// install a handler that answers instead of a person. A box that only tells (one OK button) is not
// shown again while the same box (icon and text) is still open: the call returns Ok at once.
using MessageHandler = std::function<QMessageBox::StandardButton(QMessageBox::Icon icon, const QString &text,
                                                                 QMessageBox::StandardButtons buttons)>;

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

inline void showInformation(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Information, text);
}
inline void showError(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Critical, text);
}
inline bool askYesNo(QWidget *parent, const QString &text)
{
    return showMessage(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// A notice that does not wait for its answer: the program goes on while it is shown (the handler,
// when one is installed, gets it as an information box).
void showNotice(QWidget *parent, const QString &text);

// Installs a handler for tests; an empty handler restores the real boxes.
void setMessageHandler(MessageHandler handler);

} // namespace dw::ui
