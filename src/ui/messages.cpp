#include "ui/messages.h"

#include <QGridLayout>
#include <QSpacerItem>

namespace dw::ui {

namespace {
MessageHandler &messageHandler()
{
    static MessageHandler h;
    return h;
}

// The window manager shortens a title that is wider than its window ("Vantre...yweave"): the box is
// kept at least as wide as the title in bold, with room for the title bar's icon and buttons.
void keepTitleWhole(QMessageBox &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 140;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}
} // namespace

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    if (messageHandler())
        return messageHandler()(icon, text, buttons);
    QMessageBox box(icon, programTitle(), text, buttons, parent);
    keepTitleWhole(box);
    return QMessageBox::StandardButton(box.exec());
}

void showNotice(QWidget *parent, const QString &text)
{
    if (messageHandler()) {
        messageHandler()(QMessageBox::Information, text, QMessageBox::Ok);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Information, programTitle(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    keepTitleWhole(*box);
    box->show();
}

void setMessageHandler(MessageHandler h)
{
    messageHandler() = std::move(h);
}

} // namespace dw::ui
