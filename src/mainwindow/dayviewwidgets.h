#pragma once

// The day page's own controls: the strip of a month's days and the time-flow chart. Each paints data
// set before; none reads a file.

#include "core/views/dayview.h"
#include "ui/accessibility.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QRect>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace dw::mainwindow {

// A strip of the days of a month, with the month's name before its first day, today in its own
// colour and the selected day framed. A click selects a day; the arrows move by a week.
class DayStrip final : public QWidget, public ui::DrawnItems
{
    Q_OBJECT
public:
    explicit DayStrip(QWidget *parent = nullptr);

    void setRange(const QDate &first, const QDate &last);
    void setFirstDate(const QDate &date);
    QDate firstDate() const { return m_first; }
    // Scrolls so that the day shows; emits nothing.
    void setSelectedDate(const QDate &date);
    QDate selectedDate() const { return m_selected; }
    QRect dayRect(const QDate &date) const; // empty when out of sight

    QSize sizeHint() const override;
    static QColor todayColor();

    // A screen reader's items: the days in sight.
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::ListItem; }
    QString accessibleControlName() const override;
    int accessibleItemCount() const override;
    QString accessibleItemName(int item) const override;
    QRect accessibleItemRect(int item) const override { return dayRect(m_first.addDays(item)); }
    bool accessibleItemSelected(int item) const override { return m_first.addDays(item) == m_selected; }
    void activateAccessibleItem(int item) override;

Q_SIGNALS:
    void dateClicked(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int visibleDays() const;
    QRect leftArrow() const;
    QRect rightArrow() const;
    void scrollBy(int days);

    QDate m_min;
    QDate m_max;
    QDate m_first;
    QDate m_selected;
};

// The time-flow chart: whole hours 0 to 24 along the bottom, points as 5 by 5 circles without
// outline, each with its label above it; the vertical axis (0 to 3) is not drawn.
class TimeFlowChart final : public QWidget
{
    Q_OBJECT
public:
    explicit TimeFlowChart(QWidget *parent = nullptr);

    void setPoints(const QList<views::ChartPoint> &points);
    const QList<views::ChartPoint> &points() const { return m_points; }
    // Where a point sits in the widget.
    QPointF pointPosition(const views::ChartPoint &point) const;
    QRectF plotArea() const;

    static QColor normalColor();
    static QColor periodColor();

    // The label box of each point, in the order they are drawn, and whether any of it shows: a box
    // that lies wholly under later boxes is not drawn.
    struct LabelBox
    {
        QRect rect;
        bool shown = true;
    };
    QList<LabelBox> labelBoxes() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QFont markFont();

    // A point's label in markFont(): its width, measured when the label arrives, and its text laid
    // out for drawing when its box first shows.
    struct Label
    {
        int width = 0;
        std::optional<QStaticText> text;
    };

    QList<views::ChartPoint> m_points;
    QList<Label> m_labels; // of m_points
};

} // namespace dw::mainwindow
