#include "ui/messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QList>
#include <QScopeGuard>
#include <QSpacerItem>

namespace dw::ui {

namespace {
MessageHandler &messageHandler()
{
    static MessageHandler h;
    return h;
}

struct OpenBox
{
    QMessageBox::Icon icon;
    QString text;
    bool operator==(const OpenBox &) const = default;
};

// The boxes that only tell (one OK button) on screen now, each waiting for its OK.
QList<OpenBox> &openTellingBoxes()
{
    static QList<OpenBox> boxes;
    return boxes;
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

QMessageBox::StandardButton execBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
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
} // namespace

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    // A box runs its own event loop: a timer or a repaint may meet the same fault again while the box
    // that tells it is still open. One box per fault: the same box again is not stacked on it.
    const bool tellsOnly = buttons == QMessageBox::Ok;
    const OpenBox box{icon, text};
    if (tellsOnly) {
        if (openTellingBoxes().contains(box))
            return QMessageBox::Ok;
        openTellingBoxes().append(box);
    }
    const auto closed = qScopeGuard([&] {
        if (tellsOnly)
            openTellingBoxes().removeOne(box);
    });
    if (messageHandler())
        return messageHandler()(icon, text, buttons);
    return execBox(parent, icon, text, buttons);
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
