#include "ui/messages.h"

#include <QApplication>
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
    // Under a busy cursor (a login loading) the box still shows that it waits for a click.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answer = QMessageBox::StandardButton(box.exec());
    if (busy)
        QApplication::restoreOverrideCursor();
    return answer;
}

void setMessageHandler(MessageHandler h)
{
    messageHandler() = std::move(h);
}

} // namespace dw::ui
