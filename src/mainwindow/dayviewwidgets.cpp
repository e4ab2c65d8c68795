/*
 * Paints and handles input for two day-page controls: a horizontal strip of dates and a chart of
 * labelled points over a 24-hour axis. The strip lays days out left to right from m_first between
 * two arrow zones, putting a month-name block before the first shown day and before each 1st;
 * dayRect, painting, clicks and the accessible item list all repeat this same walk, so a change to
 * one must be made in all. The chart maps each point's x (0 to 24) and y (0 to 3) into a plot area
 * and keeps a measured label per point, parallel to m_points. Before drawing, it works out which
 * label boxes are wholly covered by later boxes so that those can be skipped.
 */
#include "mainwindow/dayviewwidgets.h"

#include "core/text/clock.h"
#include "core/text/wincolor.h"

#include <QHash>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <map>

namespace dw::mainwindow {

namespace {
// Pixel widths. Example for a 400-pixel-wide strip with no 1st in sight: the first day starts at
// 16 + 44 = 60, and day k sits at 60 + 26k while it ends by 384, so days 0 to 11 (twelve days)
// show.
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
    exposeDrawnItems();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
}

QString DayStrip::accessibleControlName() const
{
    return QStringLiteral("날짜 선택");
}

int DayStrip::accessibleItemCount() const
{
    int count = 0;
    // Each dayRect call walks again from m_first, so the count stops at the first day that no
    // longer fits or that passes m_max.
    for (QDate d = m_first; d.isValid() && (!m_max.isValid() || d <= m_max) && !dayRect(d).isEmpty(); d = d.addDays(1))
        ++count;
    return count;
}

QString DayStrip::accessibleItemName(int item) const
{
    // Item n is always the day n days after m_first, matching the order counted in
    // accessibleItemCount.
    const QDate date = m_first.addDays(item);
    QString name = QLocale(QLocale::Korean, QLocale::SouthKorea).toString(date, QStringLiteral("yyyy년 M월 d일 dddd"));
    if (date == dw::Clock::today())
        name += QStringLiteral(", 오늘");
    return name;
}

void DayStrip::activateAccessibleItem(int item)
{
    // The count is worked out again here, so only a day now in sight can be activated.
    if (item < 0 || item >= accessibleItemCount())
        return;
    m_selected = m_first.addDays(item);
    update();
    Q_EMIT dateClicked(m_selected);
}

QSize DayStrip::sizeHint() const
{
    // Room for two text lines, the weekday name and the day number, plus a margin.
    return QSize(400, 2 * fontMetrics().height() + 10);
}

void DayStrip::setRange(const QDate &first, const QDate &last)
{
    // Only stored: the current first date is not clamped until the next setFirstDate,
    // setSelectedDate or scroll.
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
    // Days before the first shown day, or any day while no first day is set, have no place.
    if (!m_first.isValid() || date < m_first)
        return {};
    int x = kArrowWidth;
    for (QDate d = m_first; x + kDayWidth <= width() - kArrowWidth; d = d.addDays(1)) {
        // Mirrors paintEvent: a month block comes before the first shown day and before every 1st.
        if (d.day() == 1 || d == m_first)
            x += kMonthNameWidth;
        // The month block itself can push the day past the right arrow.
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
    // Clamped at both ends; at m_max the strip shows only that one day.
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
        // The label "yy.M월" gets its '.' turned into a line break, so the year sits above the
        // month.
        if (d.day() == 1 || d == m_first) {
            p.setFont(bold);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(x, 0, kMonthNameWidth, height()), Qt::AlignCenter,
                       korean.toString(d, QStringLiteral("yy.M월")).replace(u'.', u'\n'));
            x += kMonthNameWidth;
            // Same stop as in dayRect, so a month block with no room for a day after it ends the
            // row.
            if (x + kDayWidth > width() - kArrowWidth)
                break;
        }
        const QRect r(x, 0, kDayWidth, height());
        p.fillRect(r.adjusted(0, 0, -1, -1), d == today ? todayColor() : palette().color(QPalette::Base));
        p.setPen(frame);
        p.drawLine(r.topRight(), r.bottomRight());
        // Qt numbers Monday 1 to Sunday 7, so % 7 makes Sunday 0 (red) and Saturday 6 (blue).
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
    // Drawn last, so the arrows cover anything that reaches their zones.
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
        // The arrows are checked first and move the strip by a whole week.
        scrollBy(-7);
        return;
    }
    if (rightArrow().contains(at)) {
        scrollBy(7);
        return;
    }
    // Hit test over the days in sight, ending where dayRect turns empty.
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
    // A positive vertical delta scrolls back a week; any other, even zero, scrolls forward.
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

QFont TimeFlowChart::markFont()
{
    QFont font(QStringLiteral("돋움"));
    font.setPixelSize(13);
    return font;
}

void TimeFlowChart::setPoints(const QList<views::ChartPoint> &points)
{
    // Each label is measured and laid out once: a refresh of the same day does neither again.
    QHash<QString, Label> known;
    // The cache is built from the old points and labels, which stay the same length.
    known.reserve(m_points.size());
    for (qsizetype i = 0; i < m_points.size(); ++i)
        known.insert(m_points[i].label, m_labels[i]);
    const QFontMetrics metrics(markFont());
    m_labels.clear();
    m_labels.reserve(points.size());
    for (const views::ChartPoint &point : points) {
        const auto label = known.constFind(point.label);
        // A new label only gets its width here; its laid-out text is made when paintEvent first
        // shows its box.
        m_labels.append(label != known.cend() ? *label : Label{metrics.horizontalAdvance(point.label), {}});
    }
    m_points = points;
    update();
}

QList<TimeFlowChart::LabelBox> TimeFlowChart::labelBoxes() const
{
    // The label in a small box above its point, on whole pixels so that a box covers the ones under it
    // exactly. Boxes of one height share their top: a box that the later boxes of its row cover end
    // to end does not show. A crowded day has most of its boxes under others.
    const int h = QFontMetrics(markFont()).height() + 2;
    QList<LabelBox> boxes(m_points.size());
    std::map<int, std::map<int, int>> covered; // row top -> first column -> past the last, disjoint
    // Walks from the last point to the first, so the boxes drawn later, which cover this one, are
    // already in the spans.
    for (qsizetype i = m_points.size() - 1; i >= 0; --i) {
        const QPointF at = pointPosition(m_points[i]);
        const int w = m_labels[i].width + 6;
        // Centred on the point but kept inside the widget, e.g. w = 50 at x = 10 gives 10 - 25 =
        // -15, which becomes 0.
        const int left = qBound(0, qRound(at.x() - w / 2.0), qMax(0, width() - w - 1));
        QRect &rect = boxes[i].rect;
        rect = QRect(left, qRound(at.y() - 14 - h), w, h);
        // The pixels an outlined rectangle paints reach one past its right edge.
        const int from = rect.left();
        const int to = rect.left() + w + 1;
        std::map<int, int> &row = covered[rect.top()];
        // upper_bound gives the first span starting after from; the span before it is the only one
        // that can start at or before from.
        auto next = row.upper_bound(from);
        if (next != row.begin()) {
            const auto before = std::prev(next);
            // Hidden only when that span reaches to or past to, e.g. a span [100, 161) hides [120,
            // 161) but not [120, 171).
            boxes[i].shown = before->second < to;
            // A span that touches or overlaps the box is widened instead of adding a new span,
            // which keeps spans disjoint.
            if (before->second >= from) {
                // Joins the span that begins before it.
                before->second = std::max(before->second, to);
                next = before;
            } else {
                next = row.emplace_hint(next, from, to);
            }
        } else {
            next = row.emplace_hint(next, from, to);
        }
        // Spans the widened one reaches join it.
        for (auto after = std::next(next); after != row.end() && after->first <= next->second;) {
            next->second = std::max(next->second, after->second);
            after = row.erase(after);
        }
    }
    return boxes;
}

QRectF TimeFlowChart::plotArea() const
{
    // Room under the plot for the hour numbers and their ticks.
    const int axisHeight = fontMetrics().height() + 8;
    return QRectF(20, 10, qMax(10, width() - 40), qMax(10, height() - 10 - axisHeight));
}

QPointF TimeFlowChart::pointPosition(const views::ChartPoint &point) const
{
    const QRectF area = plotArea();
    // x runs from the left edge at 0 to the right edge at 24 hours, and y from the bottom at 0 up
    // to the top at 3, e.g. x = 12 lands mid-width.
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
    const QList<LabelBox> boxes = labelBoxes();
    p.setFont(markFont());
    p.setBrush(QColor(255, 255, 225));
    p.setPen(axis);
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const QPointF at = pointPosition(m_points[i]);
        const QRect &box = boxes[i].rect;
        // The leader line is drawn even when its box is hidden, so each point still shows where it
        // is.
        p.drawLine(at, QPointF(at.x(), box.top() + box.height()));
        if (!boxes[i].shown)
            continue;
        // Without antialiasing the outline lands on the whole pixels that labelBoxes counted as
        // covered.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(box);
        p.setPen(Qt::black);
        Label &label = m_labels[i];
        // Laid out once on first show and kept, along with the width, across setPoints calls for
        // the same label.
        if (!label.text) {
            label.text.emplace(m_points[i].label);
            label.text->setTextFormat(Qt::PlainText);
            label.text->prepare(QTransform(), markFont());
        }
        // Centred in its box, as a text drawn in the box with Qt::AlignCenter.
        const QSizeF size = label.text->size();
        p.drawStaticText(
            QPointF(box.left() + (box.width() - size.width()) / 2.0, box.top() + (box.height() - size.height()) / 2.0),
            *label.text);
        // Antialiasing and the outline pen are restored for the next leader line.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(axis);
    }
    p.setPen(Qt::NoPen);
    // Dots are drawn last so that they sit over the lines and boxes.
    for (const views::ChartPoint &point : m_points) {
        p.setBrush(point.period ? periodColor() : normalColor());
        p.drawEllipse(pointPosition(point), 2.5, 2.5);
    }
}

} // namespace dw::mainwindow
