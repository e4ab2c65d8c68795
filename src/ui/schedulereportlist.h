#pragma once

#include "core/store/Schedules.h"
#include "core/views/schedulelist.h"

#include <QList>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace dw::ui {

class ScheduleRowsModel;

// The report list of schedules that the list, clean-up and routine pages, the strip and the blog
// window share: a hidden id column, then "O", "그룹", "세부", "날짜", "시간", "일정 이름". Read only,
// whole rows selected, the selection kept visible without the focus. It shows rows in the order it
// is given; the callers sort them (views/schedulelist.h), so a list of 100k rows costs one sort.
// Its rows are either texts made before (short lists) or places in the schedule table, whose texts
// are decoded only for the rows painted, so that a list of the whole table costs a few bytes a row.
// A table view, not a tree view: a tree view keeps an item of its own for every row (some 40 bytes),
// a table view only its row header's few bytes.
class ScheduleReportList final : public QTableView
{
    Q_OBJECT
public:
    explicit ScheduleReportList(QWidget *parent = nullptr);

    // The order the main window's report lists share (the list, clean-up and routine pages); the list
    // page's header clicks change it. The strip and the blog window keep their own orders.
    static dw::views::ListSort &sharedSort();

    // The list's compare, which its owner names after the list (ListView1Compare): the column and the
    // direction by which two rows compare (dw::views::compareListRows), asked afresh whenever the list
    // fills or sorts. The sort itself runs over keys packed in that order, not row by row, so that a
    // list of 100k rows sorts in a blink. Without one the list sorts by date, ascending.
    using Compare = std::function<dw::views::ListSort()>;
    void setCompare(Compare compare);

    // Lists the rows the filter selects from the source's table, as places in it, in the compare's
    // order; nothing is selected afterwards.
    void fill(const dw::views::ViewSource &source, const dw::views::ListFilter &filter);
    // Shows rows found before (places in `table`, in the compare's order), as a fill that found them
    // would; nothing is selected afterwards.
    void showRowRefs(const ScheduleTable *table, const std::vector<dw::ScheduleRowRef> &refs);
    // Puts the rows in the compare's order.
    void sortRows();

    // Replaces the rows; nothing is selected afterwards.
    void setRows(QList<dw::ScheduleListRow> rows);
    // Rows as places in `table`, which must outlive the list or be replaced by the next fill.
    void setRowRefs(const dw::ScheduleTable *table, std::vector<dw::ScheduleRowRef> refs);
    // The rows as places in the table; empty when the list was given texts.
    const std::vector<dw::ScheduleRowRef> &rowRefs() const;
    // Every row's texts (made now for rows given as places).
    QList<dw::ScheduleListRow> rows() const;
    dw::ScheduleListRow row(int row) const;
    int count() const;

    // The selected row's position, or -1.
    int currentRow() const;
    // Selects the row (-1 clears the selection).
    void setCurrentRow(int row);
    std::optional<dw::ScheduleListRow> selectedRow() const;

protected:
    void changeEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

Q_SIGNALS:
    // The selection changed (row -1: nothing selected).
    void rowSelected(int row);
    // A click on a column header (0 is the hidden id column).
    void headerClicked(int column);

private:
    // Every row one line of the list's font high, as the item delegate sizes a cell of one line.
    void fitRowHeight();

    dw::views::ListSort compare() const;

    ScheduleRowsModel *m_model;
    Compare m_compare;
    // The rows shown before the last fill or sort, kept for their memory: the next one fills it.
    std::vector<dw::ScheduleRowRef> m_spare;
};

} // namespace dw::ui
