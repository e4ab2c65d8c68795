#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QPainter;

namespace dw::editor {

// The small week timetable of the schedule dialog: a header row "M T W T F S S", the period numbers
// 0 to 16 down the left, and each cell painted in the colour the dialog worked out for it.
class TimetableGrid final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDays = 7;
    static constexpr int kPeriods = 17;
    static constexpr int kCellSize = 10;
    static constexpr int kNumberColumnWidth = 15;

    explicit TimetableGrid(QWidget *parent = nullptr);

    // Cell of day (0 Monday) and period.
    void setCellColor(int day, int period, const QColor &color);
    QColor cellColor(int day, int period) const { return m_colors[day * kPeriods + period]; }

    QSize sizeHint() const override;

    // The grid's own drawing of a cell (row 0 the day letters, column 0 the periods): what the
    // dialog's draw handler calls.
    void paintCell(QPainter &painter, int column, int row, const QRect &rect);

Q_SIGNALS:
    // Each cell is drawn by the dialog (StringGrid1DrawCell); a grid nobody draws for draws itself.
    void drawCell(QPainter *painter, int column, int row, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<QColor, kDays * kPeriods> m_colors;
};

} // namespace dw::editor
