#pragma once

#include "store/Schedules.h"

#include <QList>
#include <QTreeView>

#include <optional>

namespace dw::ui {

class ScheduleRowsModel;

// The report list of schedules that the list, clean-up and routine pages, the strip and the blog
// window share: a hidden id column, then "O", "그룹", "세부", "날짜", "시간", "일정 이름". Read only,
// whole rows selected, the selection kept visible without the focus. It shows rows in the order it
// is given; the callers sort them (views/schedulelist.h), so a list of 100k rows costs one sort.
class ScheduleReportList final : public QTreeView
{
    Q_OBJECT
public:
    explicit ScheduleReportList(QWidget *parent = nullptr);

    // Replaces the rows; nothing is selected afterwards.
    void setRows(QList<dw::ScheduleListRow> rows);
    const QList<dw::ScheduleListRow> &rows() const;
    int count() const;

    // The selected row's position, or -1.
    int currentRow() const;
    // Selects the row (-1 clears the selection).
    void setCurrentRow(int row);
    std::optional<dw::ScheduleListRow> selectedRow() const;

Q_SIGNALS:
    // The selection changed (row -1: nothing selected).
    void rowSelected(int row);
    // A click on a column header (0 is the hidden id column).
    void headerClicked(int column);

private:
    ScheduleRowsModel *m_model;
};

} // namespace dw::ui
