#include "ui/schedulereportlist.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>

#include <memory>

namespace dw::ui {

class ScheduleRowsModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : views::kListColumnCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= count())
            return {};
        if (role == Qt::DisplayRole)
            return views::listCell(shown(index.row()), index.column());
        if (role == Qt::TextAlignmentRole && centred(index.column()))
            return int(Qt::AlignCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        const bool column = section >= 0 && section < views::kListColumnCount;
        if (role == Qt::DisplayRole)
            return column ? QString::fromUtf16(views::kListColumns[size_t(section)].caption) : QString();
        if (role == Qt::TextAlignmentRole && centred(section))
            return int(Qt::AlignCenter);
        return {};
    }

    static bool centred(int column)
    {
        return column >= 0 && column < views::kListColumnCount && views::kListColumns[size_t(column)].centred;
    }

    void setRows(QList<ScheduleListRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_table = nullptr;
        m_refs = {};
        m_decoded = -1;
        endResetModel();
    }
    void setRowRefs(const ScheduleTable *table, std::vector<ScheduleRowRef> refs) { swapRowRefs(table, refs); }
    // Shows `refs` and hands back the rows shown before in it, with their memory.
    void swapRowRefs(const ScheduleTable *table, std::vector<ScheduleRowRef> &refs)
    {
        beginResetModel();
        m_rows = {};
        m_table = table;
        m_refs.swap(refs);
        m_decoded = -1;
        endResetModel();
    }

    int count() const { return m_table ? int(m_refs.size()) : int(m_rows.size()); }
    const std::vector<ScheduleRowRef> &refs() const { return m_refs; }
    const ScheduleTable *table() const { return m_table; }
    const QList<ScheduleListRow> &texts() const { return m_rows; }

    // A row's texts; a row of the table is decoded when asked for, and the last one kept, since a
    // paint asks for the cells of one row after another.
    const ScheduleListRow &shown(int row) const
    {
        if (!m_table)
            return m_rows[row];
        if (m_decoded != row) {
            m_last = views::refRow(*m_table, m_refs[size_t(row)]);
            m_decoded = row;
        }
        return m_last;
    }

private:
    QList<ScheduleListRow> m_rows;
    const ScheduleTable *m_table = nullptr;
    std::vector<ScheduleRowRef> m_refs;
    mutable int m_decoded = -1;
    mutable ScheduleListRow m_last;
};

namespace {

// The current cell draws no focus frame of its own: the selected row shows where the list is, as a
// list's rows do.
// A cell is painted in two strokes: the style draws its panel (grid lines, selection) without the
// text, then the text is drawn once here. The style's own path lays a cell's text out three times
// (its size, its place, then the drawing), which made the paint of a screenful of rows cost more
// than listing them.
class RowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QString &text = cell.text;
        // The cell's panel alone: a cell has no check box, icon or focus frame, and the text is drawn
        // below. What the style's whole item would add to it (three sub-rectangles, a clip, a saved
        // painter) cost more than the panel.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        if (text.isEmpty())
            return;

        // The text where the style puts it: a box as wide as the text and its margins, aligned in the
        // cell, the text aligned in it on one line less the margins, elided at the right when it does
        // not fit, in the colour of the row's state. One layout gives both the width and the glyphs.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int room = cell.rect.width() - 2 * margin;
        const QTextLayout *layout = &laidOut(text, cell);
        if (layout->lineAt(0).naturalTextWidth() > room)
            layout = &laidOut(QFontMetricsF(cell.font).elidedText(text, cell.textElideMode, room), cell);
        const QTextLine line = layout->lineAt(0);
        const qreal textWidth = line.naturalTextWidth();
        const QSize wanted(qCeil(textWidth) + 2 * margin, qCeil(line.height()));
        const QRect box =
            QStyle::alignedRect(cell.direction, cell.displayAlignment, wanted.boundedTo(cell.rect.size()), cell.rect);
        const QRectF area = QRectF(box).adjusted(margin, 0, -margin, 0);
        const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
        QPointF at = area.topLeft();
        if (alignment & Qt::AlignHCenter)
            at.rx() += (area.width() - textWidth) / 2;
        else if (alignment & Qt::AlignRight)
            at.rx() += area.width() - textWidth;
        if (alignment & Qt::AlignVCenter)
            at.ry() += (area.height() - line.height()) / 2;
        else if (alignment & Qt::AlignBottom)
            at.ry() += area.height() - line.height();
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                           : !(cell.state & QStyle::State_Active) ? QPalette::Inactive
                                                                                  : QPalette::Normal;
        painter->save();
        painter->setPen(cell.palette.color(group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                        : QPalette::Text));
        layout->draw(painter, at);
        painter->restore();
    }

private:
    // The text on one unbroken line, as wide as it needs, its glyphs kept. A list repeats its texts
    // (groups, dates, times) and repaints the same rows on every selection or focus change, so the
    // lines are kept for the font and direction they were made in; the store is emptied when it
    // grows past a few screens (512 texts, a few hundred kilobytes).
    const QTextLayout &laidOut(const QString &text, const QStyleOptionViewItem &cell) const
    {
        if (cell.font != m_linesFont || cell.direction != m_linesDirection || m_lines.size() >= 512) {
            m_lines.clear();
            m_linesFont = cell.font;
            m_linesDirection = cell.direction;
        }
        std::shared_ptr<QTextLayout> &kept = m_lines[text];
        if (!kept) {
            kept = std::make_shared<QTextLayout>(text, cell.font);
            QTextOption option;
            option.setWrapMode(QTextOption::ManualWrap);
            option.setTextDirection(cell.direction);
            kept->setTextOption(option);
            kept->setCacheEnabled(true);
            kept->beginLayout();
            QTextLine line = kept->createLine();
            line.setNumColumns(int(text.size()));
            line.setPosition(QPointF(0, 0));
            kept->endLayout();
        }
        return *kept;
    }

    mutable QHash<QString, std::shared_ptr<QTextLayout>> m_lines;
    mutable QFont m_linesFont;
    mutable Qt::LayoutDirection m_linesDirection = Qt::LeftToRight;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

ScheduleReportList::ScheduleReportList(QWidget *parent) : QTableView(parent), m_model(new ScheduleRowsModel(this))
{
    setModel(m_model);
    setItemDelegate(new RowDelegate(this));
    // Dressed as a list: no grid of the table's own, no row header, Tab leaves the list, the header
    // titles to the left, not highlighted by the selected row.
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    // The first column carries the schedule id for whoever acts on a row; nobody reads it on screen.
    setColumnHidden(views::kIdColumn, true);
    for (int c = 0; c < views::kListColumnCount; ++c)
        setColumnWidth(c, views::kListColumns[size_t(c)].width);
    // Grid lines between the cells; the selection keeps its colour when the list loses the focus.
    setStyleSheet(QStringLiteral(
        "QTableView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
        "QTableView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    fitRowHeight();
    connect(header, &QHeaderView::sectionClicked, this, &ScheduleReportList::headerClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT rowSelected(currentRow()); });
}

views::ListSort &ScheduleReportList::sharedSort()
{
    static views::ListSort sort;
    return sort;
}

void ScheduleReportList::fitRowHeight()
{
    // What the item delegate asks of the style for a cell of one line, Hangul and Latin letters.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("가A");
    verticalHeader()->setDefaultSectionSize(
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
}

void ScheduleReportList::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

QModelIndex ScheduleReportList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Keys move between rows as in a list: Home and End go to the first and last row, left and right
    // stay on the row.
    switch (action) {
    case MoveHome:
    case MoveEnd:
        return QTableView::moveCursor(action, modifiers | Qt::ControlModifier);
    case MoveLeft:
    case MoveRight:
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void ScheduleReportList::setCompare(Compare compare)
{
    m_compare = std::move(compare);
}

views::ListSort ScheduleReportList::compare() const
{
    return m_compare ? m_compare() : views::ListSort{};
}

void ScheduleReportList::fill(const views::ViewSource &source, const views::ListFilter &filter)
{
    // Filled into the rows shown the time before, whose memory is warm, and swapped in.
    views::fillSortedRefs(source, filter, compare(), m_spare);
    const QSignalBlocker quiet(selectionModel());
    m_model->swapRowRefs(source.table, m_spare);
}

void ScheduleReportList::showRowRefs(const ScheduleTable *table, const std::vector<ScheduleRowRef> &refs)
{
    m_spare.assign(refs.begin(), refs.end());
    const QSignalBlocker quiet(selectionModel());
    m_model->swapRowRefs(table, m_spare);
}

void ScheduleReportList::sortRows()
{
    const views::ListSort sort = compare();
    if (const ScheduleTable *table = m_model->table()) {
        m_spare.assign(m_model->refs().begin(), m_model->refs().end());
        views::sortRowRefs(*table, m_spare, sort);
        const QSignalBlocker quiet(selectionModel());
        m_model->swapRowRefs(table, m_spare);
    } else {
        QList<ScheduleListRow> rows = m_model->texts();
        views::sortListRows(rows, sort);
        setRows(std::move(rows));
    }
}

void ScheduleReportList::setRows(QList<ScheduleListRow> rows)
{
    const QSignalBlocker quiet(selectionModel());
    m_model->setRows(std::move(rows));
}

void ScheduleReportList::setRowRefs(const ScheduleTable *table, std::vector<ScheduleRowRef> refs)
{
    const QSignalBlocker quiet(selectionModel());
    m_model->setRowRefs(table, std::move(refs));
}

const std::vector<ScheduleRowRef> &ScheduleReportList::rowRefs() const
{
    return m_model->refs();
}

QList<ScheduleListRow> ScheduleReportList::rows() const
{
    if (!m_model->table())
        return m_model->texts();
    QList<ScheduleListRow> all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all.append(m_model->shown(i));
    return all;
}

ScheduleListRow ScheduleReportList::row(int row) const
{
    return row >= 0 && row < count() ? m_model->shown(row) : ScheduleListRow();
}

int ScheduleReportList::count() const
{
    return m_model->count();
}

int ScheduleReportList::currentRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ScheduleReportList::setCurrentRow(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

std::optional<ScheduleListRow> ScheduleReportList::selectedRow() const
{
    const int row = currentRow();
    if (row < 0)
        return std::nullopt;
    return m_model->shown(row);
}

} // namespace dw::ui
