/*
 * A spinning busy indicator. While the widget is shown, a timer moves a step counter through 0 to
 * 11 every 80 ms and asks for a repaint. Each paint draws 12 dots around a circle, and each dot
 * fades according to how far it trails the current step.
 */
#include "ui/turningring.h"
#include "ui/screenfont.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace dw::ui {

TurningRing::TurningRing(QWidget *parent, qreal dotRadius)
    : QWidget(parent), m_timer(new QTimer(this)), m_dotRadius(dotRadius)
{
    setScreenFontRole(this, ScreenFontRole::Keeps);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void TurningRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer runs only while the widget is shown, so a hidden ring costs no ticks or repaints.
    m_timer->start();
}

void TurningRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void TurningRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // For example, a 40×40 widget with dotRadius 3 gives 20 − 3 − 1 = 16, which keeps every dot
    // inside the widget.
    const double radius = qMin(width(), height()) / 2.0 - m_dotRadius - 1;
    for (int i = 0; i < 12; ++i) {
        const double angle = (i * 30.0) * M_PI / 180.0;
        // With m_step 3, dot 3 has age 0 and alpha 255, and dot 4 has age 11 and alpha 255 − 198 =
        // 57. Alpha never drops below 57.
        const int age = (m_step - i + 12) % 12;
        QColor c(0x3a, 0x7b, 0xd5);
        c.setAlpha(255 - age * 18);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius), m_dotRadius, m_dotRadius);
    }
}

} // namespace dw::ui
