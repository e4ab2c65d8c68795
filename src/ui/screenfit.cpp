#include "ui/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace dw::ui {

namespace {

// A title bar and thin borders, as most window managers draw them, until a real frame is known.
constexpr QMargins kUsualFrame(4, 32, 4, 4);

class ScreenFit final : public QObject
{
public:
    explicit ScreenFit(QWidget *window) : QObject(window), m_window(window), m_design(window->size())
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The show event comes before the window is mapped: it is sized and placed before anyone sees it.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            fit();
        return false;
    }

private:
    void fit()
    {
        const QScreen *screen = m_window->screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        const QMargins frame = expectedFrame(m_window);
        const QSize room = clientRoom(available, frame);
        if (!m_scroll && (m_design.width() > room.width() || m_design.height() > room.height()))
            split();
        if (m_scroll)
            arrange(room);
        const QPoint corner = keepInside(m_window->pos(), m_window->size().grownBy(frame), available);
        if (corner != m_window->pos()) {
            // Moved now, once the window exists, Qt places the client area: before its first showing
            // its frame is not known yet, and the frame's title would go above the corner.
            const bool frameUnknown = m_window->geometry().topLeft() == m_window->pos();
            m_window->move(frameUnknown ? corner + QPoint(frame.left(), frame.top()) : corner);
        }
    }

    // The controls above the button band go into a scrolling page of the design size, the band's
    // into a strip of their own at the bottom; both keep their design places.
    void split()
    {
        const int bandTop = m_design.height() - kButtonBandHeight;
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("screenFitPage"));
        content->setFixedSize(m_design.width(), bandTop);
        m_band = new QWidget;
        m_band->setObjectName(QStringLiteral("screenFitButtons"));
        const QList<QWidget *> children = m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child->isWindow())
                continue;
            const bool shown = child->isVisibleTo(m_window);
            const QPoint at = child->pos();
            if (at.y() >= bandTop) {
                child->setParent(m_band);
                child->move(at.x(), at.y() - bandTop);
                m_bandControls.append({child, child->pos()});
            } else {
                child->setParent(content);
                child->move(at);
            }
            // A widget that changes its parent is hidden.
            child->setVisible(shown);
        }
        m_scroll = new QScrollArea(m_window);
        m_scroll->setObjectName(QStringLiteral("screenFitScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setWidget(content);
        m_band->setParent(m_window);
        m_scroll->show();
        m_band->show();
    }

    void arrange(const QSize &room)
    {
        const int height = std::min(m_design.height(), room.height());
        int width = m_design.width();
        // A page that scrolls up and down needs its scroll bar beside it, not over its right edge.
        if (height < m_design.height())
            width += m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        width = std::min(width, room.width());
        m_window->setFixedSize(width, height);
        m_scroll->setGeometry(0, 0, width, height - kButtonBandHeight);
        m_band->setGeometry(0, height - kButtonBandHeight, width, kButtonBandHeight);
        // Buttons on the band's right half keep their distance from the right edge.
        const int shift = width - m_design.width();
        for (const BandControl &c : std::as_const(m_bandControls)) {
            if (c.control)
                c.control->move(c.design.x() + (c.design.x() > m_design.width() / 2 ? shift : 0), c.design.y());
        }
    }

    struct BandControl
    {
        QPointer<QWidget> control;
        QPoint design;
    };
    QWidget *m_window;
    const QSize m_design;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_band = nullptr;
    QList<BandControl> m_bandControls;
};

} // namespace

void fitToScreen(QWidget *window)
{
    new ScreenFit(window);
    keepInAvailableArea(window);
}

void keepInAvailableArea(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    QObject::connect(screen, &QScreen::availableGeometryChanged, window, [window](const QRect &available) {
        if (!window->isVisible() || window->isMaximized() || window->isFullScreen()
            || available.contains(window->frameGeometry()))
            return;
        const QMargins frame = expectedFrame(window);
        window->resize(window->size().boundedTo(clientRoom(available, frame)));
        window->move(keepInside(window->pos(), window->size().grownBy(frame), available));
    });
}

QMargins expectedFrame(const QWidget *window)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const auto framed = [](const QWidget *w) {
        return w->windowHandle() && !w->windowFlags().testFlag(Qt::FramelessWindowHint)
                   ? w->windowHandle()->frameMargins()
                   : QMargins();
    };
    if (const QMargins own = framed(window); !own.isNull())
        return own;
    // Another window's frame, as the window manager draws it on this desktop.
    QMargins frame;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible()) {
            const QMargins m = framed(w);
            frame = QMargins(std::max(frame.left(), m.left()), std::max(frame.top(), m.top()),
                             std::max(frame.right(), m.right()), std::max(frame.bottom(), m.bottom()));
        }
    }
    return frame.isNull() ? kUsualFrame : frame;
}

QSize clientRoom(const QRect &available, const QMargins &frame)
{
    return available.size().shrunkBy(frame);
}

QPoint keepInside(const QPoint &framePosition, const QSize &frameSize, const QRect &available)
{
    const auto axis = [](int at, int size, int start, int length) {
        return std::max(start, std::min(at, start + length - size));
    };
    return {axis(framePosition.x(), frameSize.width(), available.left(), available.width()),
            axis(framePosition.y(), frameSize.height(), available.top(), available.height())};
}

} // namespace dw::ui
