/*
 * Keeps a window single by using a caller-owned flag and pointer. When a new window is created, a
 * SingleInstanceRelease child is attached to it, holding a closure that clears both.
 * singleInstanceClosed finds that child and runs the closure once.
 */
#include "ui/windowpattern.h"

#include "ui/screenfont.h"
#include "ui/session.h"

#include <QWidget>

#include <utility>

namespace dw::ui {

namespace {

// Kept by a single-instance window: what its close clears.
class SingleInstanceRelease final : public QObject
{
public:
    SingleInstanceRelease(QWidget *window, std::function<void()> release)
        : QObject(window), m_release(std::move(release))
    {
    }
    void run()
    {
        if (m_release)
            std::exchange(m_release, {})();
    }

private:
    std::function<void()> m_release;
};

} // namespace

void showSingleInstance(bool &created, QWidget *&window, const std::function<QWidget *()> &create)
{
    if (!created || !window) {
        window = create();
        created = true;
        // created and window are captured by reference, so they must outlive the window, as the
        // statics in showSettingsWindow do. The pointer is cleared only if it still holds this
        // window, so a newer window is not forgotten.
        new SingleInstanceRelease(window, [&created, &window, made = window] {
            created = false;
            if (window == made)
                window = nullptr;
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void singleInstanceClosed(QWidget *window)
{
    for (QObject *child : window->children()) {
        if (auto *release = dynamic_cast<SingleInstanceRelease *>(child))
            release->run();
    }
}

void applyScreenFont(QWidget *window)
{
    ApplyFontToControls(session().state().ScreenFont, window);
}

} // namespace dw::ui
