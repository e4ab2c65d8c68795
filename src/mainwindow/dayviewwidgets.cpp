#include "mainwindow/dayviewwidgets.h"

#include "core/text/clock.h"
#include "core/text/wincolor.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace dw::mainwindow {

namespace {
constexpr int kDayWidth = 26;
constexpr int kArrowWidth = 16;
constexpr int kMonthNameWidth = 44;
} // namespace

QColor DayStrip::todayColor()
{
    return dw::colorFromWindows(15967147);
}

DayStrip::DayStrip(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

QSize DayStrip::sizeHint() const
{
    return QSize(400, 2 * fontMetrics().height() + 10);
}

void DayStrip::setRange(const QDate &first, const QDate &last)
{
    m_min = first;
    m_max = last;
}

void DayStrip::setFirstDate(const QDate &date)
{
    m_first = date;
    if (m_min.isValid() && m_first < m_min)
        m_first = m_min;
    update();
}

int DayStrip::visibleDays() const
{
    // Month names take extra room: count them in as the days are laid out.
    return qMax(1, (width() - 2 * kArrowWidth) / kDayWidth);
}

QRect DayStrip::leftArrow() const
{
    return QRect(0, 0, kArrowWidth, height());
}

QRect DayStrip::rightArrow() const
{
    return QRect(width() - kArrowWidth, 0, kArrowWidth, height());
}

QRect DayStrip::dayRect(const QDate &date) const
{
    if (!m_first.isValid() || date < m_first)
        return {};
    int x = kArrowWidth;
    for (QDate d = m_first; x + kDayWidth <= width() - kArrowWidth; d = d.addDays(1)) {
        if (d.day() == 1 || d == m_first)
            x += kMonthNameWidth;
        if (x + kDayWidth > width() - kArrowWidth)
            break;
        if (d == date)
            return QRect(x, 0, kDayWidth, height());
        x += kDayWidth;
    }
    return {};
}

void DayStrip::setSelectedDate(const QDate &date)
{
    m_selected = date;
    if (!m_first.isValid() || dayRect(date).isEmpty()) {
        // The selected day comes first in its month's stretch when it is out of sight.
        m_first = date.addDays(-qMin(date.day() - 1, 3));
        if (m_min.isValid() && m_first < m_min)
            m_first = m_min;
    }
    update();
}

void DayStrip::scrollBy(int days)
{
    QDate to = m_first.addDays(days);
    if (m_min.isValid() && to < m_min)
        to = m_min;
    if (m_max.isValid() && to > m_max)
        to = m_max;
    m_first = to;
    update();
}

void DayStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QDate today = dw::Clock::today();
    const QColor frame = palette().color(QPalette::Mid);
    const int half = height() / 2;
    QFont bold = font();
    bold.setBold(true);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    int x = kArrowWidth;
    for (QDate d = m_first; d.isValid() && x + kDayWidth <= width() - kArrowWidth; d = d.addDays(1)) {
        if (m_max.isValid() && d > m_max)
            break;
        if (d.day() == 1 || d == m_first) {
            p.setFont(bold);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(x, 0, kMonthNameWidth, height()), Qt::AlignCenter,
                       korean.toString(d, QStringLiteral("yy.M월")).replace(u'.', u'\n'));
            x += kMonthNameWidth;
            if (x + kDayWidth > width() - kArrowWidth)
                break;
        }
        const QRect r(x, 0, kDayWidth, height());
        p.fillRect(r.adjusted(0, 0, -1, -1), d == today ? todayColor() : palette().color(QPalette::Base));
        p.setPen(frame);
        p.drawLine(r.topRight(), r.bottomRight());
        const int weekday = d.dayOfWeek() % 7;
        p.setFont(font());
        p.setPen(weekday == 0 ? QColor(Qt::red) : weekday == 6 ? QColor(Qt::blue) : palette().color(QPalette::Text));
        p.drawText(QRect(x, 2, kDayWidth, half - 2), Qt::AlignCenter, korean.toString(d, QStringLiteral("ddd")));
        p.drawText(QRect(x, half, kDayWidth, half - 2), Qt::AlignCenter, QString::number(d.day()));
        if (d == m_selected) {
            p.setPen(QPen(QColor(128, 0, 0), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
        x += kDayWidth;
    }
    p.setFont(font());
    for (const auto &[rect, glyph] : {std::pair{leftArrow(), u'◀'}, std::pair{rightArrow(), u'▶'}}) {
        p.fillRect(rect, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect, Qt::AlignCenter, QString(QChar(glyph)));
    }
}

void DayStrip::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (leftArrow().contains(at)) {
        scrollBy(-7);
        return;
    }
    if (rightArrow().contains(at)) {
        scrollBy(7);
        return;
    }
    for (QDate d = m_first; d.isValid() && (!m_max.isValid() || d <= m_max); d = d.addDays(1)) {
        const QRect r = dayRect(d);
        if (r.isEmpty())
            break;
        if (r.contains(at)) {
            m_selected = d;
            update();
            Q_EMIT dateClicked(d);
            return;
        }
    }
}

void DayStrip::wheelEvent(QWheelEvent *event)
{
    scrollBy(event->angleDelta().y() > 0 ? -7 : 7);
}

QColor TimeFlowChart::normalColor()
{
    return dw::colorFromWindows(16711680);
}

QColor TimeFlowChart::periodColor()
{
    return dw::colorFromWindows(255);
}

TimeFlowChart::TimeFlowChart(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TimeFlowChart::setPoints(const QList<views::ChartPoint> &points)
{
    m_points = points;
    update();
}

QRectF TimeFlowChart::plotArea() const
{
    const int axisHeight = fontMetrics().height() + 8;
    return QRectF(20, 10, qMax(10, width() - 40), qMax(10, height() - 10 - axisHeight));
}

QPointF TimeFlowChart::pointPosition(const views::ChartPoint &point) const
{
    const QRectF area = plotArea();
    return QPointF(area.left() + point.x / 24.0 * area.width(), area.bottom() - point.y / 3.0 * area.height());
}

void TimeFlowChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = plotArea();
    const QColor axis(128, 128, 128);
    p.setPen(QColor(225, 225, 225));
    for (int h = 0; h <= 24; ++h) {
        const qreal x = area.left() + h / 24.0 * area.width();
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    p.setPen(axis);
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.setFont(font());
    const QFontMetrics fm(font());
    for (int h = 0; h <= 24; ++h) {
        const qreal x = area.left() + h / 24.0 * area.width();
        p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
        const QString label = QString::number(h);
        p.drawText(QPointF(x - fm.horizontalAdvance(label) / 2.0, area.bottom() + 5 + fm.ascent()), label);
    }

    // The marks: the label in a small box above its point, with a short line down to it.
    QFont markFont(QStringLiteral("돋움"));
    markFont.setPixelSize(13);
    const QFontMetrics mm(markFont);
    p.setFont(markFont);
    for (const views::ChartPoint &point : m_points) {
        const QPointF at = pointPosition(point);
        const int w = mm.horizontalAdvance(point.label) + 6;
        const int h = mm.height() + 2;
        QRectF box(at.x() - w / 2.0, at.y() - 14 - h, w, h);
        box.moveLeft(qBound(0.0, box.left(), qMax(0.0, width() - box.width() - 1)));
        p.setPen(axis);
        p.drawLine(at, QPointF(at.x(), box.bottom()));
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, point.label);
    }
    p.setPen(Qt::NoPen);
    for (const views::ChartPoint &point : m_points) {
        p.setBrush(point.period ? periodColor() : normalColor());
        p.drawEllipse(pointPosition(point), 2.5, 2.5);
    }
}

} // namespace dw::mainwindow
