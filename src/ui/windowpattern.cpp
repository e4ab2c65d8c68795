#include "ui/windowpattern.h"

#include "ui/screenfont.h"
#include "ui/session.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dw::ui {

namespace {

class CloseWatcher final : public QObject
{
public:
    CloseWatcher(QWidget *window, int delayMs, std::function<void()> onClosed)
        : QObject(window), m_window(window), m_delayMs(delayMs), m_onClosed(std::move(onClosed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close && !m_closing) {
            // The window's own close handler runs after this filter and may refuse; look once the
            // event is through.
            QTimer::singleShot(0, this, [this] {
                if (m_window->isVisible() || m_closing)
                    return;
                m_closing = true;
                if (m_onClosed)
                    m_onClosed();
                QTimer::singleShot(m_delayMs, m_window, [w = m_window] { w->deleteLater(); });
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    int m_delayMs;
    std::function<void()> m_onClosed;
    bool m_closing = false;
};

} // namespace

void freeAfterClose(QWidget *window, int delayMs, std::function<void()> onClosed)
{
    new CloseWatcher(window, delayMs, std::move(onClosed));
}

void showSingleInstance(bool &created, QWidget *&window, const std::function<QWidget *()> &create)
{
    if (!created || !window) {
        window = create();
        created = true;
        freeAfterClose(window, kWindowFreeDelayMs, [&created, &window] {
            created = false;
            window = nullptr;
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void applyScreenFont(QWidget *window)
{
    ApplyFontToControls(session().state().ScreenFont, window);
}

} // namespace dw::ui
