#include "schedulereportlist.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace dw::ui {

class ScheduleRowsModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole) {
            const ScheduleListRow &r = m_rows[index.row()];
            switch (index.column()) {
            case 0: return r.id;
            case 1: return r.done;
            case 2: return r.group;
            case 3: return r.detailGroup;
            case 4: return r.date;
            case 5: return r.time;
            case 6: return r.name;
            default: return {};
            }
        }
        if (role == Qt::TextAlignmentRole && index.column() >= 2 && index.column() <= 5)
            return int(Qt::AlignCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole) {
            static const char *const captions[7] = {"", "O", "그룹", "세부", "날짜", "시간", "일정 이름"};
            return section >= 0 && section < 7 ? QString::fromUtf8(captions[section]) : QString();
        }
        if (role == Qt::TextAlignmentRole && section >= 2 && section <= 5)
            return int(Qt::AlignCenter);
        return {};
    }

    void setRows(QList<ScheduleListRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<ScheduleListRow> &rows() const { return m_rows; }

private:
    QList<ScheduleListRow> m_rows;
};

ScheduleReportList::ScheduleReportList(QWidget *parent) : QTreeView(parent), m_model(new ScheduleRowsModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    // The first column carries the schedule id for whoever acts on a row; nobody reads it on screen.
    setColumnHidden(0, true);
    const int widths[7] = {1, 24, 64, 64, 90, 80, 190};
    for (int c = 0; c < 7; ++c)
        setColumnWidth(c, widths[c]);
    // Grid lines between the cells; the selection keeps its colour when the list loses the focus.
    setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    connect(header(), &QHeaderView::sectionClicked, this, &ScheduleReportList::headerClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT rowSelected(currentRow()); });
}

void ScheduleReportList::setRows(QList<ScheduleListRow> rows)
{
    const QSignalBlocker quiet(selectionModel());
    m_model->setRows(std::move(rows));
}

const QList<ScheduleListRow> &ScheduleReportList::rows() const
{
    return m_model->rows();
}

int ScheduleReportList::count() const
{
    return int(m_model->rows().size());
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
    return m_model->rows()[row];
}

} // namespace dw::ui
