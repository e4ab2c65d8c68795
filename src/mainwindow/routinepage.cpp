/*
 * Builds and runs the daily routine page. Its one tab holds the week's schedule counts and list,
 * group and detail-group lists for adding a schedule, and a timetable grid of seven weekdays by
 * seventeen periods for one group that has a timetable. refresh rebuilds it all from the session
 * through TabSheet13Show, which fills the counts and list, refills the group list and then the
 * detail list, refills the combo box and repaints the grid, in that order, since each step reads
 * the selection the step before it left. The chosen timetable group lives in the shared
 * MainWindowState. The add and edit actions go to the main window through MainWindowLink.
 */
#include "mainwindow/routinepage.h"

#include "core/text/clock.h"
#include "core/views/schedulelist.h"
#include "mainwindow/mainwindowstate.h"
#include "mainwindow/pageparts.h"
#include "ui/drawncells.h"
#include "ui/mainwindowlink.h"
#include "ui/schedulereportlist.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/tabstrip.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A bold blue count shown after each caption; it reads 0개 until the page is first filled.
QLabel *countLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(QStringLiteral("0개"), parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #1a4fa0;"));
    return l;
}

// Refills a list by position: the remembered row stays selected while it is still there; a list
// that had no selection selects its first row.
void refillKeepingRow(QListWidget *list, const QStringList &items, bool selectFirst)
{
    // The row is kept by position, not text. Example: row 2 of 3 was selected and only 2 items
    // come back, so the list ends with no selection.
    int remembered = list->currentRow();
    if (remembered < 0 && selectFirst)
        remembered = 0;
    // Blocking signals stops clear and addItems from firing the list's selection handler midway;
    // TabSheet13Show calls ListBox2Click itself once the list is full.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    if (remembered >= 0 && remembered < list->count())
        list->setCurrentRow(remembered);
}

// Background for timetable cells that hold a subject.
const QColor kSubjectColour(194, 205, 254);

} // namespace

RoutinePage::RoutinePage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel)
    : MainPage(panel), m_link(link), m_state(state)
{
    PageControl4 = new dw::ui::PageControl(panel);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 46, 6, 6);
    outer->addWidget(PageControl4);

    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet13"));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    auto *week = new QGroupBox(QStringLiteral("일주일간 일정"), sheet);
    auto *weekLayout = new QVBoxLayout(week);
    auto *counts = new QHBoxLayout;
    // The three counts, each after its caption; the count labels are made first, then the captions.
    struct Count
    {
        const char *caption;
        const char *name;
        // A pointer to member, so one table ties each caption to its label field and the loops
        // below can create and place them.
        QLabel *RoutinePage::*label;
    };
    static constexpr Count kCounts[] = {
        {"오늘 일정", "Label81", &RoutinePage::Label81},
        {"내일 일정", "Label83", &RoutinePage::Label83},
        {"일주일간 일정", "Label85", &RoutinePage::Label85},
    };
    // All count labels are created before any is placed. The second loop adds 10 pixels between
    // pairs, but none before the first.
    for (const Count &c : kCounts)
        this->*c.label = countLabel(week, c.name);
    for (const Count &c : kCounts) {
        if (&c != &kCounts[0])
            counts->addSpacing(10);
        counts->addWidget(new QLabel(QString::fromUtf8(c.caption), week));
        counts->addWidget(this->*c.label);
    }
    counts->addStretch(1);
    TaskAdmin_Edit = new QPushButton(QStringLiteral("일정 편집"), week);
    TaskAdmin_Edit->setObjectName(QStringLiteral("TaskAdmin_Edit"));
    counts->addWidget(TaskAdmin_Edit);
    weekLayout->addLayout(counts);
    ListView5 = new dw::ui::ScheduleReportList(week);
    ListView5->setObjectName(QStringLiteral("ListView5"));
    weekLayout->addWidget(ListView5);
    top->addWidget(week, 3);

    auto *add = new QGroupBox(QStringLiteral("일정 추가하기"), sheet);
    auto *addLayout = new QGridLayout(add);
    ListBox2 = new QListWidget(add);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox3 = new QListWidget(add);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    BitBtn5 = new QPushButton(QStringLiteral("일정 추가"), add);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    dw::ui::setScreenFontRole(BitBtn5, dw::ui::ScreenFontRole::Wears);
    addLayout->addWidget(new QLabel(QStringLiteral("그룹"), add), 0, 0);
    addLayout->addWidget(new QLabel(QStringLiteral("세부그룹"), add), 0, 1);
    addLayout->addWidget(ListBox2, 1, 0);
    addLayout->addWidget(ListBox3, 1, 1);
    addLayout->addWidget(BitBtn5, 2, 1);
    top->addWidget(add, 2);
    column->addLayout(top, 1);

    auto *table = new QGroupBox(QStringLiteral("시간표보기 / 일정 추가하기"), sheet);
    auto *tableLayout = new QVBoxLayout(table);
    auto *pick = new QHBoxLayout;
    ComboBox7 = new QComboBox(table);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ComboBox7->setMinimumWidth(140);
    pick->addWidget(new QLabel(QStringLiteral("그룹"), table));
    pick->addWidget(ComboBox7);
    pick->addStretch(1);
    pick->addWidget(new QLabel(QStringLiteral("* 해당 과목을 더블클릭하면 일정 추가 창이 나타납니다."), table));
    tableLayout->addLayout(pick);

    // Eight rows by eighteen columns. Row 0 and column 0 are headers, leaving 7 weekdays by 17
    // periods.
    StringGrid1 = new QTableWidget(8, 18, table);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // 50 by 18 pixels a cell, widened to fill the box when there is room.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(30);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(50);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->verticalHeader()->setMinimumSectionSize(18);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fixed at 8 rows of 21 pixels plus 4, with scroll bars off, so the whole grid is always in
    // view.
    StringGrid1->setFixedHeight(8 * 21 + 4);
    QFont bold = StringGrid1->font();
    bold.setBold(true);
    StringGrid1->setFont(bold);
    // DrawnCells emits drawCell for each cell; StringGrid1DrawCell answers with the item's own
    // text and colours set by paintGrid.
    m_gridCells = new dw::ui::DrawnCells(StringGrid1);
    StringGrid1->setItemDelegate(m_gridCells);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 18; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Header cells are grey and cannot be selected. Row 0 numbers the periods c - 1, so
            // column 1 is period 0. Rows 1 to 7 take the Monday-first weekday names.
            if (r == 0 || c == 0) {
                item->setBackground(QColor(192, 192, 192));
                item->setFlags(Qt::ItemIsEnabled);
                if (r == 0 && c == 0)
                    item->setText(QStringLiteral("교시"));
                else if (r == 0)
                    item->setText(QString::number(c - 1));
                else
                    item->setText(MainWindowState::WeekdayNamesMondayFirst.at(r - 1));
            }
            // Every cell gets an item here, so paintGrid can use item(r, c) without a null check.
            StringGrid1->setItem(r, c, item);
        }
    }
    tableLayout->addWidget(StringGrid1);
    column->addWidget(table);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BitBtn6 = new QPushButton(QStringLiteral("일정 정리"), sheet);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    dw::ui::setScreenFontRole(BitBtn6, dw::ui::ScreenFontRole::Wears);
    bottom->addWidget(BitBtn6);
    column->addLayout(bottom);

    PageControl4->addPage(sheet, QStringLiteral("오늘의 일과"));

    // The group list reacts to any change of selection, by mouse or keyboard. The combo box reacts
    // only to the user's activation, so TabSheet13Show's refill calls ComboBox7Change itself.
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, &RoutinePage::ListBox2Click);
    connect(ListBox3, &QListWidget::itemDoubleClicked, this, &RoutinePage::ListBox3DblClick);
    connect(BitBtn5, &QPushButton::clicked, this, &RoutinePage::BitBtn5Click);
    connect(ComboBox7, &QComboBox::activated, this, &RoutinePage::ComboBox7Change);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &RoutinePage::StringGrid1DblClick);
    connect(m_gridCells, &dw::ui::DrawnCells::drawCell, this, &RoutinePage::StringGrid1DrawCell);
    connect(PageControl4->tabStrip(), &dw::ui::TabStrip::drawTab, this, &RoutinePage::PageControl4DrawTab);
    connect(TaskAdmin_Edit, &QPushButton::clicked, this, &RoutinePage::TaskAdmin_EditClick);
    connect(BitBtn6, &QPushButton::clicked, this, &RoutinePage::BitBtn6Click);
}

void RoutinePage::refresh()
{
    // Only one tab is added, and the page is rebuilt only while it is the current one.
    if (PageControl4->currentIndex() == 0)
        TabSheet13Show();
}

void RoutinePage::TabSheet13Show()
{
    // Reset before ComboBox7Change chooses again, so a combo box left with no choice does not keep
    // showing the old group.
    m_state.RoutineTimetableGroup = -1;
    const QDate today = dw::Clock::today();
    dw::views::RoutineWeek week =
        dw::views::buildRoutineWeek(pageSource(m_state), today, dw::ui::ScheduleReportList::sharedSort());
    Label81->setText(QString::number(week.today) + QStringLiteral("개"));
    Label83->setText(QString::number(week.tomorrow) + QStringLiteral("개"));
    // The week count is the number of rows, so it is read before the rows are moved into the list.
    Label85->setText(QString::number(week.rows.size()) + QStringLiteral("개"));
    ListView5->setRows(std::move(week.rows));

    const dw::LoginState &state = dw::ui::session().state();
    // The first group is selected when none was. Its detail list is then filled by a direct call,
    // because the refill's signals were blocked.
    refillKeepingRow(ListBox2, state.GroupNames, true);
    ListBox2Click();

    QStringList timetableGroups;
    // A group has a timetable when its flag is the text "1"; a missing flag counts as no. The
    // combo box lists only these groups, so its index is not a group index.
    for (int g = 0; g < state.GroupNames.size(); ++g) {
        if (state.GroupTimetableFlags.value(g) == u"1")
            timetableGroups.append(state.GroupNames[g]);
    }
    // The old choice is kept by position. If the new list is shorter, the box ends with no choice
    // (-1), which ComboBox7Change shows as an empty grid.
    int remembered = ComboBox7->currentIndex();
    if (remembered < 0)
        remembered = 0;
    {
        const QSignalBlocker quiet(ComboBox7);
        ComboBox7->clear();
        ComboBox7->addItems(timetableGroups);
        ComboBox7->setCurrentIndex(remembered < ComboBox7->count() ? remembered : -1);
    }
    ComboBox7Change();
}

void RoutinePage::ListBox2Click()
{
    const int group = ListBox2->currentRow();
    const dw::LoginState &state = dw::ui::session().state();
    // With no row selected (-1), or a row past kMaxGroups, the detail list is left as it was.
    if (group < 0 || group >= dw::kMaxGroups)
        return;
    refillKeepingRow(ListBox3, state.DetailGroupLists[size_t(group)], false);
}

void RoutinePage::ComboBox7Change()
{
    if (ComboBox7->currentIndex() < 0) {
        paintGrid();
        return;
    }
    m_state.RoutineTimetableGroup = -1;
    // timetableGroupIndex maps the position in the filtered combo box back to the group's index
    // among all groups, using the same flags that built the list.
    m_state.RoutineTimetableGroup =
        dw::views::timetableGroupIndex(dw::ui::session().state().GroupTimetableFlags, ComboBox7->currentIndex());
    paintGrid();
}

void RoutinePage::paintGrid()
{
    // The cells' texts and colours are decided here, before any paint.
    const int group = m_state.RoutineTimetableGroup;
    const dw::LoginState &state = dw::ui::session().state();
    // routineGrid is called only for a group in range. Otherwise a default grid is built and every
    // body cell is blanked.
    const bool shown = group >= 0 && group < dw::kMaxGroups;
    const dw::views::RoutineGrid grid =
        shown ? dw::views::routineGrid(state.TimetableLists[size_t(group)], state.DetailGroupLists[size_t(group)])
              : dw::views::RoutineGrid{};
    // Headers in row 0 and column 0 are left alone; grid cell [r - 1][c - 1] belongs to item (r,
    // c).
    for (int r = 1; r < 8; ++r) {
        for (int c = 1; c < 18; ++c) {
            QTableWidgetItem *item = StringGrid1->item(r, c);
            const dw::views::RoutineCell &cell = grid[size_t(r - 1)][size_t(c - 1)];
            if (!shown) {
                item->setText(QString());
                item->setBackground(QBrush());
                continue;
            }
            item->setText(cell.text);
            item->setForeground(Qt::black);
            // Unused periods are black, free ones white and subjects light blue; all text is
            // black.
            switch (cell.kind) {
            case dw::views::RoutineCell::Unused:
                item->setBackground(Qt::black);
                break;
            case dw::views::RoutineCell::Empty:
                item->setBackground(Qt::white);
                break;
            case dw::views::RoutineCell::Subject:
                item->setBackground(kSubjectColour);
                break;
            }
        }
    }
}

// paintGrid gave the cells their texts and colours.
void RoutinePage::StringGrid1DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    m_gridCells->paintCell(painter, option, index);
}

void RoutinePage::PageControl4DrawTab(QPainter *painter, int index, const QRect &rect, bool active)
{
    PageControl4->tabStrip()->paintTab(*painter, index, rect, active);
}

void RoutinePage::ListBox3DblClick()
{
    // Double-clicking a detail group adds a schedule just as the add button does, with both lists'
    // current picks.
    BitBtn5Click();
}

void RoutinePage::StringGrid1DblClick(int row, int column)
{
    const int group = m_state.RoutineTimetableGroup;
    // Row and column are passed as the table's, headers included; routineSubject decides whether
    // that cell holds a subject.
    if (row < 0 || column < 0 || group < 0 || group >= dw::kMaxGroups)
        return;
    const dw::LoginState &state = dw::ui::session().state();
    // A cell without a subject has nothing to add a schedule for.
    const std::optional<QString> subject = dw::views::routineSubject(
        state.TimetableLists[size_t(group)], state.DetailGroupLists[size_t(group)], row, column);
    if (!subject)
        return;
    // Unlike the add button, the timetable preset also carries the group's index and asks for the
    // optimised tab.
    dw::ui::AddPresets presets;
    presets.groupIndex = group;
    presets.group = state.GroupNames.value(group);
    presets.detailGroup = *subject;
    presets.optimisedTab = true;
    // The add dialog opens on the last saved date kept in the shared state.
    m_link.openAddDialog(m_state.LastSavedDate, presets);
}

void RoutinePage::BitBtn5Click()
{
    // Nothing is added without a group. The detail group is preset only when one is selected, and
    // is left empty otherwise.
    const int group = ListBox2->currentRow();
    if (group < 0)
        return;
    dw::ui::AddPresets presets;
    presets.group = ListBox2->item(group)->text();
    if (const QListWidgetItem *detail = ListBox3->currentItem(); detail && ListBox3->currentRow() >= 0)
        presets.detailGroup = detail->text();
    m_link.openAddDialog(m_state.LastSavedDate, presets);
}

void RoutinePage::TaskAdmin_EditClick()
{
    // Editing needs a selected row in the week's list; with none, the click does nothing.
    if (const std::optional<dw::ScheduleListRow> row = ListView5->selectedRow())
        m_link.BitBtn1Click(dw::views::EditSource::Routine, *row);
}

void RoutinePage::BitBtn6Click()
{
    // The clean-up button hands over to the main window's own handler.
    m_link.FlatButton27Click();
}
