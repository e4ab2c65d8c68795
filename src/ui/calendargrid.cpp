/*
 * Draws a month, week or year calendar as a custom widget: row 0 is the weekday header, and rows 1
 * to m_grid.rows hold seven day cells each, taken from the views::CalendarGrid given to setGrid.
 * Cell geometry comes from GridMetrics, recomputed from the widget size on every resize and
 * setGrid unless setMetrics has fixed it. A page may take over drawing by connecting drawCell;
 * otherwise paintCell draws headers and days. Clicks, arrow keys and accessible activation all
 * move the focus cell and emit cellChosen(row, column). The DrawnItems methods number only real
 * day cells and skip blank ones, so item indices differ from cell indices.
 */
#include "ui/calendargrid.h"

#include "core/text/wincolor.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace dw::ui {

namespace {
// The colour of anniversary names in the month and week cells.
QColor anniversaryTextColor()
{
    return dw::colorFromWindows(16512);
}
} // namespace

QString dayCellName(const views::CalendarCell &cell)
{
    // The spoken name of a day: the long Korean date, a today marker, anniversary names, then the
    // schedule count with all schedule names, or a bare marker when the facts show schedules but
    // no names are listed.
    QStringList parts{
        QLocale(QLocale::Korean, QLocale::SouthKorea).toString(cell.date, QStringLiteral("yyyy년 M월 d일 dddd"))};
    if (cell.facts.today)
        parts.append(QStringLiteral("오늘"));
    parts += cell.anniversaryNames;
    const QStringList schedules = cell.repeatingNames + cell.normalNames;
    if (!schedules.isEmpty())
        parts.append(QStringLiteral("일정 %1개: %2").arg(schedules.size()).arg(schedules.join(QStringLiteral(", "))));
    else if (cell.facts.normal || cell.facts.repeating)
        parts.append(QStringLiteral("일정 있음"));
    return parts.join(QStringLiteral(", "));
}

CalendarGridWidget::CalendarGridWidget(QWidget *parent) : QWidget(parent)
{
    // Registers the accessibility factory; StrongFocus lets the arrow keys reach keyPressEvent.
    exposeDrawnItems();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_grid.rows = views::kMonthRows;
    // An empty month of cells lets painting and hit tests work before the first setGrid.
    m_grid.cells.resize(m_grid.rows * 7);
}

void CalendarGridWidget::setGrid(views::CalendarGrid grid)
{
    m_grid = std::move(grid);
    followSelection();
    if (!m_fixedMetrics)
        m_metrics = views::monthWeekGridMetrics(size(), m_grid.rows + 1);
    update();
}

void CalendarGridWidget::select(const QDate &date)
{
    // Repaints only when the selection changed, but the keyboard focus follows the selected day
    // either way.
    if (m_grid.select(date))
        update();
    followSelection();
}

void CalendarGridWidget::followSelection()
{
    // The keyboard goes on from the selected day when it is on this grid.
    for (int i = 0; i < m_grid.cells.size(); ++i) {
        // Cell index i lies at column i % 7 and row i / 7 + 1 (after the header), so i = 9 gives
        // column 2, row 2. When no cell is selected, the focus stays where it was.
        if (m_grid.cells[i].color == views::ViewColor::Selected)
            m_focus = QPoint(i % 7, i / 7 + 1);
    }
}

void CalendarGridWidget::setColors(const std::array<QColor, 7> &colors)
{
    m_colors = colors;
    update();
}

void CalendarGridWidget::setWeekdayNames(const QStringList &names)
{
    m_weekdays = names;
    update();
}

void CalendarGridWidget::setMetrics(const views::GridMetrics &metrics)
{
    m_metrics = metrics;
    // From now on, resizes and setGrid no longer recompute the metrics.
    m_fixedMetrics = true;
    update();
}

void CalendarGridWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fixedMetrics)
        m_metrics = views::monthWeekGridMetrics(size(), m_grid.rows + 1);
}

QRect CalendarGridWidget::cellRect(int row, int column) const
{
    // Cells are separated by a gap of lineWidth pixels. With columnWidth 50 and a gap of 1, column
    // 3 starts at x = 153, and row 1 starts just below the header plus the gap.
    const int step = lineWidth();
    const int x = column * (m_metrics.columnWidth + step);
    if (row == 0)
        return QRect(x, 0, m_metrics.columnWidth, m_metrics.headerHeight);
    const int y = m_metrics.headerHeight + step + (row - 1) * (m_metrics.rowHeight + step);
    return QRect(x, y, m_metrics.columnWidth, m_metrics.rowHeight);
}

std::optional<QPoint> CalendarGridWidget::cellAt(const QPoint &position) const
{
    // Points in the gaps between cells, or past the last column, match no cell.
    for (int row = 0; row <= m_grid.rows; ++row) {
        for (int column = 0; column < 7; ++column) {
            if (cellRect(row, column).contains(position))
                return QPoint(column, row);
        }
    }
    return std::nullopt;
}

QString CalendarGridWidget::cellText(int row, int column) const
{
    // The header row reads the weekday names; value() gives an empty text for a missing name.
    if (row == 0)
        return m_weekdays.value(column);
    if (row < 1 || row > m_grid.rows || column < 0 || column > 6)
        return {};
    return m_grid.cell(row - 1, column).number;
}

void CalendarGridWidget::paintHeader(QPainter &p, int column, const QRect &r)
{
    const QString name = m_weekdays.value(column);
    // The year layout draws its header plainly, left-aligned in the grid's own font.
    if (isYear()) {
        // The grid's own drawing of a fixed cell.
        p.fillRect(r, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        p.setFont(font());
        p.drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, name);
        return;
    }
    p.fillRect(r, palette().color(QPalette::Button));
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(r.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop, name);
}

void CalendarGridWidget::paintCell(QPainter &painter, int column, int row, const QRect &rect)
{
    if (row == 0)
        paintHeader(painter, column, rect);
    else if (row <= m_grid.rows && column >= 0 && column < 7)
        paintDay(painter, m_grid.cell(row - 1, column), rect);
}

QFont CalendarGridWidget::yearNumberFont() const
{
    // At the window's default size a year grid's columns are barely wider than two digits: the
    // grid's font is taken down until two-digit days keep a gap between them.
    QFont f = font();
    // Shrinks the pixel size one step at a time until "00" fits or the size reaches 8. A column 20
    // px wide leaves 16 px of room.
    const int room = m_metrics.columnWidth - 4;
    for (int size = QFontInfo(f).pixelSize();
         size > 8 && QFontMetrics(f).horizontalAdvance(QStringLiteral("00")) > room;)
        f.setPixelSize(--size);
    return f;
}

void CalendarGridWidget::paintDay(QPainter &p, const views::CalendarCell &cell, const QRect &r)
{
    // Cells that are not days are drawn as plain white.
    if (!cell.isDay()) {
        p.fillRect(r, Qt::white);
        return;
    }
    // The background is chosen by the cell's colour kind, used as an index into the seven set
    // colours.
    p.fillRect(r, m_colors[size_t(cell.color)]);
    const QColor numberColor = cell.red ? QColor(Qt::red) : QColor(Qt::black);
    p.save();
    p.setClipRect(r);
    if (isYear()) {
        p.setFont(m_yearNumbers);
        p.setPen(numberColor);
        p.drawText(r.adjusted(0, 3, 0, 0), Qt::AlignHCenter | Qt::AlignTop, cell.number);
        p.restore();
        return;
    }
    QFont f = font();
    f.setPointSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(numberColor);
    p.drawText(r.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop, cell.number);

    // Line k starts k line heights below the top; lines past the cell's bottom are not drawn.
    const int lineHeight = QFontMetrics(f).height();
    int k = 1;
    auto drawLines = [&](const QStringList &names) {
        for (const QString &name : names) {
            const int top = r.top() + k * lineHeight;
            ++k;
            if (top >= r.bottom())
                return false;
            p.drawText(QRect(r.left(), top, r.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       u' ' + name);
        }
        return true;
    };
    p.setPen(anniversaryTextColor());
    // Anniversaries come first in their colour; then repeating and then normal schedules follow in
    // regular black, each list only if the earlier one still fitted.
    if (drawLines(cell.anniversaryNames)) {
        f.setBold(false);
        p.setFont(f);
        p.setPen(Qt::black);
        if (drawLines(cell.repeatingNames))
            drawLines(cell.normalNames);
    }
    p.restore();
}

void CalendarGridWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Grid lines and the area past the last column show through the gaps between cells.
    p.fillRect(rect(), isYear() ? palette().color(QPalette::Window) : QColor(192, 192, 192));
    if (isYear())
        m_yearNumbers = yearNumberFont();
    // When a page has connected drawCell, it draws every cell instead of paintCell.
    const bool drawnByPage = isSignalConnected(QMetaMethod::fromSignal(&CalendarGridWidget::drawCell));
    for (int row = 0; row <= m_grid.rows; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QRect r = cellRect(row, column);
            // Cells outside the exposed region are skipped.
            if (!event->rect().intersects(r))
                continue;
            // Save and restore keep a drawing handler's pen, font or clip from leaking into the
            // next cell.
            p.save();
            if (drawnByPage)
                Q_EMIT drawCell(&p, column, row, r);
            else
                paintCell(p, column, row, r);
            p.restore();
        }
    }
    // A dotted frame marks the keyboard cell, except in the year layout.
    if (hasFocus() && !isYear()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cellRect(m_focus.y(), m_focus.x()).adjusted(1, 1, -2, -2));
    }
}

void CalendarGridWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto at = cellAt(event->position().toPoint());
    // Clicks on the header row or in the gaps are ignored.
    if (!at || at->y() == 0)
        return;
    m_focus = *at;
    update();
    Q_EMIT cellChosen(at->y(), at->x());
}

void CalendarGridWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void CalendarGridWidget::keyPressEvent(QKeyEvent *event)
{
    QPoint to = m_focus;
    switch (event->key()) {
    case Qt::Key_Left:
        to.rx() -= 1;
        break;
    case Qt::Key_Right:
        to.rx() += 1;
        break;
    case Qt::Key_Up:
        to.ry() -= 1;
        break;
    case Qt::Key_Down:
        to.ry() += 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT doubleClicked();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Moves past an edge are dropped without wrapping, and the header row cannot be reached. Blank
    // cells can take the focus; there accessibleFocusItem gives -1 and no reader event is sent.
    if (to.x() < 0 || to.x() > 6 || to.y() < 1 || to.y() > m_grid.rows)
        return;
    m_focus = to;
    update();
    // The reader hears of the move before cellChosen lets the page react.
    accessibleItemFocusMoved(this, accessibleFocusItem());
    Q_EMIT cellChosen(to.y(), to.x());
}

std::optional<QPoint> CalendarGridWidget::dayPlace(int item) const
{
    for (int i = 0; i < m_grid.cells.size(); ++i) {
        // The post-decrement counts down over day cells only: with three blank cells first, item 0
        // matches i = 3, which is column 3 of row 1.
        if (m_grid.cells[i].isDay() && item-- == 0)
            return QPoint(i % 7, i / 7 + 1);
    }
    return std::nullopt;
}

QString CalendarGridWidget::accessibleControlName() const
{
    // Week grids, and grids without a known year, use a generic name.
    if (m_grid.kind == views::GridKind::Week || m_grid.year <= 0)
        return QStringLiteral("주간 달력");
    return QStringLiteral("%1년 %2월 달력").arg(m_grid.year).arg(m_grid.month);
}

int CalendarGridWidget::accessibleItemCount() const
{
    return int(std::count_if(m_grid.cells.cbegin(), m_grid.cells.cend(),
                             [](const views::CalendarCell &cell) { return cell.isDay(); }));
}

QString CalendarGridWidget::accessibleItemName(int item) const
{
    const auto place = dayPlace(item);
    return place ? dayCellName(m_grid.cell(place->y() - 1, place->x())) : QString();
}

QRect CalendarGridWidget::accessibleItemRect(int item) const
{
    const auto place = dayPlace(item);
    return place ? cellRect(place->y(), place->x()) : QRect();
}

bool CalendarGridWidget::accessibleItemSelected(int item) const
{
    const auto place = dayPlace(item);
    return place && m_grid.cell(place->y() - 1, place->x()).color == views::ViewColor::Selected;
}

int CalendarGridWidget::accessibleFocusItem() const
{
    // The inverse of dayPlace: counts day cells up to the focus cell, and gives -1 when the focus
    // is on a blank cell.
    int item = 0;
    for (int i = 0; i < m_grid.cells.size(); ++i) {
        if (!m_grid.cells[i].isDay())
            continue;
        if (QPoint(i % 7, i / 7 + 1) == m_focus)
            return item;
        ++item;
    }
    return -1;
}

void CalendarGridWidget::activateAccessibleItem(int item)
{
    // Acts like a click: moves the focus to the day and announces it through cellChosen.
    if (const auto place = dayPlace(item)) {
        m_focus = *place;
        update();
        Q_EMIT cellChosen(place->y(), place->x());
    }
}

} // namespace dw::ui
