#pragma once

#include "core/views/calendar.h"
#include "core/views/gridgeometry.h"
#include "ui/accessibility.h"

#include <QColor>
#include <QPainter> // complete for the draw signal: connecting it registers QPainter *
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

namespace dw::ui {

// What a screen reader says for a day of a calendar grid: its date and weekday, then today, the
// anniversaries and the schedules the cell shows.
QString dayCellName(const views::CalendarCell &cell);

// One calendar grid of the year, month or week page: a weekday row and day rows, painted from a
// CalendarGrid that was computed before; painting reads no file and asks nothing.
class CalendarGridWidget final : public QWidget, public DrawnItems
{
    Q_OBJECT
public:
    explicit CalendarGridWidget(QWidget *parent = nullptr);

    void setGrid(views::CalendarGrid grid);
    const views::CalendarGrid &grid() const { return m_grid; }
    // Recolours for a new selection and repaints.
    void select(const QDate &date);

    void setColors(const std::array<QColor, 7> &colors);
    void setWeekdayNames(const QStringList &names);
    // Fixed sizes (the year page sets them from its layout); without them the month and week
    // formula follows the widget's size.
    void setMetrics(const views::GridMetrics &metrics);
    const views::GridMetrics &metrics() const { return m_metrics; }
    // The month a year-page grid shows.
    int Tag = 0;

    // Row 0 is the weekday row; rows 1.. the days.
    QRect cellRect(int row, int column) const;
    std::optional<QPoint> cellAt(const QPoint &position) const; // x column, y row
    QString cellText(int row, int column) const;
    // The grid's own drawing of a cell (row 0 the weekday row): what its page's draw handler calls.
    void paintCell(QPainter &painter, int column, int row, const QRect &rect);

    // A screen reader's items: the grid's days, in order.
    QAccessible::Role accessibleRole() const override { return QAccessible::Table; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::Cell; }
    QString accessibleControlName() const override;
    int accessibleItemCount() const override;
    QString accessibleItemName(int item) const override;
    QRect accessibleItemRect(int item) const override;
    bool accessibleItemSelected(int item) const override;
    int accessibleFocusItem() const override;
    void activateAccessibleItem(int item) override;

Q_SIGNALS:
    // Each cell is drawn by the page that owns the grid (YearGridDrawCell, MonthGridDrawCell,
    // WeekGridDrawCell); a grid nobody draws for draws itself.
    void drawCell(QPainter *painter, int column, int row, const QRect &rect);
    // A day row's cell was chosen by mouse or keyboard; the page decides whether to take it.
    void cellChosen(int row, int column);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isYear() const { return m_grid.kind == views::GridKind::Year; }
    int lineWidth() const { return isYear() ? 0 : 1; }
    void followSelection();
    void paintHeader(QPainter &p, int column, const QRect &r);
    void paintDay(QPainter &p, const views::CalendarCell &cell, const QRect &r);
    QFont yearNumberFont() const;
    // The place (x column, y row) of the grid's item-th day, or none.
    std::optional<QPoint> dayPlace(int item) const;

    views::CalendarGrid m_grid;
    std::array<QColor, 7> m_colors{};
    QStringList m_weekdays;
    views::GridMetrics m_metrics;
    bool m_fixedMetrics = false;
    QPoint m_focus{0, 1};
    // The year grids' day numbers, worked out once a paint.
    QFont m_yearNumbers;
};

} // namespace dw::ui
