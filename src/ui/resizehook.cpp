/*
 * Calls a callback on each resize of a widget through an event filter parented to the owner, whose
 * deletion ends the hook.
 */
#include "ui/resizehook.h"

#include <QEvent>
#include <QWidget>

namespace dw::ui {

namespace {

class ResizeHook final : public QObject
{
public:
    ResizeHook(QObject *owner, std::function<void()> onResize) : QObject(owner), m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        // Returning false lets the widget still handle its resize.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

void onResize(QWidget *watched, QObject *owner, std::function<void()> callback)
{
    watched->installEventFilter(new ResizeHook(owner, std::move(callback)));
}

} // namespace dw::ui
