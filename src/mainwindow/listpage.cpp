/*
 * Builds the schedule list page's controls into layouts on the panel and keeps the report list in
 * step with them. The date pickers, the quick day buttons, the done boxes, the group box and the
 * search all end in DateTimePicker2Change. That call reads the controls into a ListFilter, fills
 * ListView1 or reuses the rows kept from the last fill without a search, updates the count, and
 * selects the previously selected row index again. The selection drives the side SchedulePanel;
 * its done, delete, edit and link actions work on the selected row and then ask the link to
 * refresh. Picker dates set in code are set under QSignalBlocker, so each change fills the list
 * exactly once.
 */
#include "mainwindow/listpage.h"

#include "core/exchange/scheduleexchange.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "mainwindow/mainwindowstate.h"
#include "mainwindow/pageparts.h"
#include "ui/datebox.h"
#include "ui/elidedlabel.h"
#include "ui/filedialogs.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/screenfont.h"
#include "ui/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// Export and import share this filter, so both dialogs show the same file pattern.
const QString kExchangeFilter = QStringLiteral("일정 데이터 파일 (*.dwsd)");
// The group box's first item, which lists every group (the filter holds no group then).
const QString kAllGroups = QStringLiteral("<전체 그룹>");

// A control the constructor makes from a table: its object name, caption, member and click handler
// (none for a button that is never clicked).
template<typename Control>
struct ControlRow
{
    const char *name;
    const char *caption;
    // The member is a pointer-to-member, so the constructor's loops store each new control with
    // this->*member.
    Control *ListPage::*member;
    void (ListPage::*click)();
};

} // namespace

ListPage::ListPage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel)
    : MainPage(panel), m_link(link), m_state(state)
{
    // Both pickers use this format: year, month, day and the weekday's name.
    const QString format = QStringLiteral("yyyy년 MM월 dd일 dddd");
    DateTimePicker2 = makeTableDatePicker(panel, "DateTimePicker2", format);
    DateTimePicker3 = makeTableDatePicker(panel, "DateTimePicker3", format);

    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 46, 6, 6);
    outer->setSpacing(4);

    // One row per picker: "<", the picker, ">", then the quick buttons that go from today, two days
    // back to a week on.
    struct PickerRow
    {
        const char *caption;
        dw::ui::DateBox *ListPage::*picker;
        const char *back;
        const char *forward;
        // Each row has ten quick buttons. Counting from kFirstQuickDays they are -2, -1, today,
        // and then +1 through +7.
        std::array<const char *, 10> quick;
    };
    constexpr int kFirstQuickDays = -2;
    static constexpr PickerRow kPickerRows[] = {
        {"시작",
         &ListPage::DateTimePicker2,
         "FlatButton53",
         "FlatButton54",
         {"FlatButton40", "FlatButton41", "FlatButton42", "FlatButton43", "FlatButton47", "FlatButton48",
          "FlatButton49", "FlatButton50", "FlatButton51", "FlatButton52"}},
        {"종료",
         &ListPage::DateTimePicker3,
         "FlatButton55",
         "FlatButton56",
         {"FlatButton57", "FlatButton58", "FlatButton59", "FlatButton60", "FlatButton61", "FlatButton62",
          "FlatButton63", "FlatButton64", "FlatButton65", "FlatButton66"}},
    };
    for (const PickerRow &r : kPickerRows) {
        // The pointer-to-member resolves to a picker already made above, so the pickers must be
        // created before this loop runs.
        dw::ui::DateBox *picker = this->*r.picker;
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(new QLabel(QString::fromUtf8(r.caption), panel));
        QToolButton *b = makePageButton(panel, r.back, QStringLiteral("<"));
        // The arrows step one day from the date the picker shows (fromToday is false).
        connect(b, &QToolButton::clicked, this, [this, picker] { stepPicker(picker, -1, false); });
        row->addWidget(b);
        row->addWidget(picker);
        b = makePageButton(panel, r.forward, QStringLiteral(">"));
        connect(b, &QToolButton::clicked, this, [this, picker] { stepPicker(picker, 1, false); });
        row->addWidget(b);
        row->addSpacing(6);
        int days = kFirstQuickDays;
        for (const char *name : r.quick) {
            // The captions work out like this: -2 gives "-2" (the number carries its own minus
            // sign), 0 gives the today caption, and 3 gives "+3".
            const QString caption = days == 0 ? QStringLiteral("오늘")
                                              : (days > 0 ? QStringLiteral("+") : QString()) + QString::number(days);
            b = makePageButton(panel, name, caption);
            // days is captured by value, so each button keeps its own offset. Because fromToday is
            // true, a click counts from today rather than from the date shown.
            connect(b, &QToolButton::clicked, this, [this, picker, days] { stepPicker(picker, days, true); });
            row->addWidget(b);
            ++days;
        }
        row->addStretch(1);
        outer->addLayout(row);
    }

    // The filter row: the two done/not-done boxes, the group, the search, the count and the data buttons.
    static constexpr ControlRow<QCheckBox> kFilterBoxes[] = {
        {"CheckBox1", "완료일정", &ListPage::CheckBox1, &ListPage::CheckBox1Click},
        {"CheckBox2", "미완료일정", &ListPage::CheckBox2, &ListPage::CheckBox2Click},
    };
    // Kept hidden: nothing in the program shows them.
    static constexpr ControlRow<QToolButton> kHiddenButtons[] = {
        {"FlatButton70", "데이터 가져오기", &ListPage::FlatButton70, &ListPage::FlatButton70Click},
        {"FlatButton72", "데이터 내보내기", &ListPage::FlatButton72, &ListPage::FlatButton72Click},
        {"FlatButton73", "일정 인쇄", &ListPage::FlatButton73, nullptr},
    };

    auto *filters = new QHBoxLayout;
    for (const ControlRow<QCheckBox> &f : kFilterBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(f.caption), panel);
        box->setObjectName(QLatin1String(f.name));
        // Both boxes start checked, so the first fill lists done and not-done schedules alike.
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, f.click);
        filters->addWidget(box);
        this->*f.member = box;
    }
    ComboBox6 = new QComboBox(panel);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    // Index 0 is the all-groups entry. filter() leaves the group empty whenever that index is
    // selected.
    ComboBox6->addItem(kAllGroups);
    ComboBox6->setMinimumWidth(110);
    FlatEdit1 = new QLineEdit(panel);
    FlatEdit1->setAccessibleName(QStringLiteral("검색어"));
    FlatEdit1->setObjectName(QStringLiteral("FlatEdit1"));
    dw::ui::setScreenFontRole(FlatEdit1, dw::ui::ScreenFontRole::Wears);
    // Key presses in the search box reach eventFilter first, where Enter fills the list.
    FlatEdit1->installEventFilter(this);
    SpeedButton8 = makePageButton(panel, "SpeedButton8", QStringLiteral("검색"));
    Label41 = new QLabel(QStringLiteral("0개"), panel);
    Label41->setObjectName(QStringLiteral("Label41"));
    QFont bold = Label41->font();
    bold.setBold(true);
    Label41->setFont(bold);
    filters->addWidget(ComboBox6);
    filters->addWidget(FlatEdit1, 1);
    filters->addWidget(SpeedButton8);
    filters->addSpacing(8);
    filters->addWidget(Label41);
    for (const ControlRow<QToolButton> &h : kHiddenButtons) {
        QToolButton *b = makePageButton(panel, h.name, QString::fromUtf8(h.caption));
        b->hide();
        if (h.click)
            connect(b, &QToolButton::clicked, this, h.click);
        filters->addWidget(b);
        this->*h.member = b;
    }
    outer->addLayout(filters);

    auto *body = new QHBoxLayout;
    ListView1 = new dw::ui::ScheduleReportList(panel);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    body->addWidget(ListView1, 3);

    // SchedulePanel creates its own child widgets under these object names. The loop below finds
    // its labels again by the same names, and findChild gives null for a name it does not find.
    auto *side = new SchedulePanel(
        panel, {"Panel32", "Label35", "Label36", "Label37", "Label38", "Label39", "Image23", "RichEdit2"});
    Panel32 = side;
    struct SideLabel
    {
        const char *name;
        QLabel *ListPage::*label;
    };
    static constexpr SideLabel kSideLabels[] = {
        {"Label35", &ListPage::Label35}, {"Label36", &ListPage::Label36}, {"Label37", &ListPage::Label37},
        {"Label38", &ListPage::Label38}, {"Image23", &ListPage::Image23},
    };
    for (const SideLabel &l : kSideLabels)
        this->*l.label = side->findChild<QLabel *>(QLatin1String(l.name));
    Label39 = side->linkLabel();
    SpeedButton9 = makePageButton(side, "SpeedButton9", QString());
    SpeedButton9->setToolTip(QStringLiteral("완료"));
    SpeedButton9->setFixedSize(26, 26);
    // bold is a copy of Label41's font, already applied, so making it two points larger here
    // changes only the done button.
    bold.setPointSize(bold.pointSize() + 2);
    SpeedButton9->setFont(bold);
    BitBtn3 = new QPushButton(QStringLiteral("일정 편집"), side);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    dw::ui::setScreenFontRole(BitBtn3, dw::ui::ScreenFontRole::Wears);
    BitBtn4 = new QPushButton(QStringLiteral("삭제"), side);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    dw::ui::setScreenFontRole(BitBtn4, dw::ui::ScreenFontRole::Wears);
    // The side panel's layout must be a QVBoxLayout whose first item is a QHBoxLayout. The done
    // button goes to the front of that row, and the edit and delete row is added at the bottom.
    auto *sideLayout = qobject_cast<QVBoxLayout *>(side->layout());
    auto *top = qobject_cast<QHBoxLayout *>(sideLayout->itemAt(0)->layout());
    top->insertWidget(0, SpeedButton9);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(BitBtn3);
    actions->addWidget(BitBtn4);
    sideLayout->addLayout(actions);
    body->addWidget(side, 2);
    outer->addLayout(body, 1);
    // The panel stays disabled until a row is selected; ListView1SelectItem enables and disables
    // it.
    Panel32->setEnabled(false);

    // A typed date counts once its box's editing ends (Enter, or the focus leaving it); the arrows and
    // the calendar change it at once.
    for (QDateEdit *box : {DateTimePicker2, DateTimePicker3}) {
        // The box is captured so rangeBoxChanged can tell which box changed and which one is the
        // other.
        connect(box, &QDateEdit::dateChanged, this, [this, box] { rangeBoxChanged(box); });
        connect(box, &QDateEdit::editingFinished, this, &ListPage::rangeBoxFinished);
    }
    connect(ComboBox6, &QComboBox::activated, this, &ListPage::ComboBox6Change);
    connect(SpeedButton8, &QToolButton::clicked, this, &ListPage::SpeedButton8Click);
    // The list gets its sort order through this callback, which returns the shared sort.
    ListView1->setCompare([this] { return ListView1Compare(); });
    connect(ListView1, &dw::ui::ScheduleReportList::rowSelected, this, &ListPage::ListView1SelectItem);
    connect(ListView1, &dw::ui::ScheduleReportList::headerClicked, this, &ListPage::ListView1ColumnClick);
    connect(SpeedButton9, &QToolButton::clicked, this, &ListPage::SpeedButton9Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ListPage::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &ListPage::BitBtn4Click);
    connect(Label39, &dw::ui::LinkLabel::clicked, this, &ListPage::Label39Click);
}

bool ListPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter or Return in the search box is consumed. Every other key, and every event for
    // another object, goes to the base class.
    if (watched == FlatEdit1 && event->type() == QEvent::KeyPress
        && FlatEdit1KeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QObject::eventFilter(watched, event);
}

void ListPage::refresh()
{
    // The groups are refilled only when they changed: a refill resizes the box and lays the whole
    // page out again, which cost a refresh more than its list.
    QStringList groups{kAllGroups};
    groups += dw::ui::session().state().GroupNames;
    bool same = ComboBox6->count() == groups.size();
    for (int i = 0; same && i < groups.size(); ++i)
        same = ComboBox6->itemText(i) == groups[i];
    if (!same) {
        const int remembered = ComboBox6->currentIndex();
        ComboBox6->clear();
        ComboBox6->addItems(groups);
        // The old index is kept by position, not by text. If the groups shrank below it, the box
        // falls back to 0, which is all groups.
        ComboBox6->setCurrentIndex(remembered >= 0 && remembered < ComboBox6->count() ? remembered : 0);
    }
    // The list is filled on every refresh, whether or not the groups changed.
    DateTimePicker2Change();
}

void ListPage::setRange(const QDate &from, const QDate &to)
{
    // Any text typed into the boxes is committed first, quietly. The dates set next then replace
    // it, and setRange itself fills nothing.
    takeShownDates();
    // The blockers keep dateChanged from reaching rangeBoxChanged, which would fill the list once
    // for each box.
    const QSignalBlocker a(DateTimePicker2);
    const QSignalBlocker b(DateTimePicker3);
    DateTimePicker2->setDate(dw::views::clampToTable(from));
    DateTimePicker3->setDate(dw::views::clampToTable(to));
}

void ListPage::takeShownDates()
{
    for (dw::ui::DateBox *picker : {DateTimePicker2, DateTimePicker3}) {
        // One blocker per picker keeps the commit from emitting dateChanged and starting a fill.
        const QSignalBlocker quiet(picker);
        picker->takeShownDate();
    }
}

void ListPage::stepPicker(dw::ui::DateBox *picker, int days, bool fromToday)
{
    // A step past the table's days stays on its first or last day; a step goes from the date shown.
    takeShownDates();
    // For example, a quick "+3" gives today plus three days whatever the box shows, while "<" on a
    // box showing the 10th gives the 9th.
    const QDate base = fromToday ? dw::Clock::today() : picker->date();
    const QDate target = dw::views::clampToTable(base.addDays(days));
    {
        const QSignalBlocker quiet(picker);
        picker->setDate(target);
    }
    DateTimePicker2Change();
}

void ListPage::rangeBoxChanged(QDateEdit *box)
{
    // Typing a range is one action: when the first box's editing ended by going on to the other
    // box, the list is filled once that one's ends too, not for the half-typed range in between.
    QDateEdit *other = box == DateTimePicker2 ? DateTimePicker3 : DateTimePicker2;
    // For example, the user changes the start box and tabs to the end box: the start box's
    // dateChanged arrives while the end box has focus, so nothing is filled yet. rangeBoxFinished
    // fills once focus leaves both boxes.
    if (other->hasFocus()) {
        m_rangePending = true;
        return;
    }
    if (box == DateTimePicker2)
        DateTimePicker2Change();
    else
        DateTimePicker3Change();
}

void ListPage::rangeBoxFinished()
{
    // This fills only when a change is pending and focus has left both boxes. Finishing the first
    // box on the way to the second does nothing.
    if (m_rangePending && !DateTimePicker2->hasFocus() && !DateTimePicker3->hasFocus())
        DateTimePicker2Change();
}

dw::views::ListFilter ListPage::filter() const
{
    dw::views::ListFilter f;
    f.from = DateTimePicker2->date();
    f.to = DateTimePicker3->date();
    // Index 0 (all groups) leaves f.group empty, which means no group filter.
    if (ComboBox6->currentIndex() != 0)
        f.group = ComboBox6->currentText();
    f.showDone = CheckBox1->isChecked();
    f.showNotDone = CheckBox2->isChecked();
    f.search = FlatEdit1->text();
    return f;
}

void ListPage::DateTimePicker2Change()
{
    // The pending flag is cleared because this fill covers any deferred range change.
    m_rangePending = false;
    // The list is of the dates the boxes show, typed into them or not.
    takeShownDates();
    // The row is remembered by index, not by identity, so after a refill a different schedule can
    // sit at that position.
    const int remembered = ListView1->currentRow();
    const dw::views::ViewSource source = pageSource(m_state);
    dw::views::ListFilter wanted = filter();
    // The search text is set aside. Kept rows are used only when the search is empty, and
    // sameFilter does not compare the search text.
    const QString search = std::exchange(wanted.search, QString());
    const dw::views::ListSort sort = ListView1Compare();
    const auto sameFilter = [](const dw::views::ListFilter &a, const dw::views::ListFilter &b) {
        return a.from == b.from && a.to == b.to && a.group == b.group && a.showDone == b.showDone
               && a.showNotDone == b.showNotDone;
    };
    // While the stores refuse (the encryption run) a fill lists nothing, which is not kept.
    const bool keepable = source.table && !source.busy;
    Unfiltered &kept = m_unfiltered;
    // The kept rows hold only for the same table pointer, the same revision, the same sort and the
    // same filter apart from the search. A change in any of these fills afresh.
    const bool keptHolds = keepable && kept.kept && kept.table == source.table
                           && kept.revision == source.table->revision && kept.sort == sort
                           && sameFilter(kept.filter, wanted);
    if (search.isEmpty() && keptHolds) {
        // This shows the kept rows without looking through the schedules again.
        ListView1->showRowRefs(source.table, kept.rows);
    } else {
        wanted.search = search;
        ListView1->fill(source, wanted);
        // Only fills without a search, from a usable source, are kept. A search for "a" therefore
        // fills from the store and leaves the kept rows as they are, so clearing the search shows
        // them again.
        if (search.isEmpty() && keepable) {
            kept.rows.assign(ListView1->rowRefs().begin(), ListView1->rowRefs().end());
            kept.table = source.table;
            kept.revision = source.table->revision;
            kept.filter = wanted;
            kept.sort = sort;
            kept.kept = true;
        }
    }
    // For example, 12 rows give the text "12개".
    Label41->setText(QString::number(ListView1->count()) + QStringLiteral("개"));
    if (remembered >= 0 && remembered < ListView1->count()) {
        // The blocker keeps rowSelected from calling ListView1SelectItem here. That call is made
        // once below in every case, including when nothing is selected.
        const QSignalBlocker quiet(ListView1);
        ListView1->setCurrentRow(remembered);
    }
    ListView1SelectItem();
    // Focus moves to the list only while it is visible, so a refresh of a hidden page does not
    // take the focus.
    if (ListView1->isVisible())
        ListView1->setFocus();
}

// Every filter control lists afresh.
void ListPage::DateTimePicker3Change()
{
    DateTimePicker2Change();
}

void ListPage::CheckBox1Click()
{
    DateTimePicker2Change();
}

void ListPage::CheckBox2Click()
{
    DateTimePicker2Change();
}

void ListPage::ComboBox6Change()
{
    DateTimePicker2Change();
}

void ListPage::SpeedButton8Click()
{
    DateTimePicker2Change();
}

bool ListPage::FlatEdit1KeyDown(int key)
{
    // Both the main Return key and the keypad's Enter run the search.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    DateTimePicker2Change();
    return true;
}

void ListPage::ListView1SelectItem()
{
    const std::optional<dw::ScheduleListRow> row = ListView1->selectedRow();
    auto *side = static_cast<SchedulePanel *>(Panel32);
    // With no selection, the done button's caption is emptied and the side panel is cleared and
    // disabled.
    if (!row) {
        SpeedButton9->setText(QString());
        side->clear();
        Panel32->setEnabled(false);
        return;
    }
    Panel32->setEnabled(true);
    const std::optional<dw::views::RecordView> view =
        dw::views::recordView(dw::views::rowRecord(pageSource(m_state), *row));
    if (!view) {
        dw::ui::showError(pageWindow(this), QStringLiteral("일정 정보를 가져오는데 실패하였습니다."));
        return;
    }
    // SpeedButton9Click reads this caption back to decide which way to toggle the done mark.
    SpeedButton9->setText(view->doneMark);
    side->showRecord(*view);
}

void ListPage::ListView1ColumnClick(int column)
{
    // Clicks on column 0 do not change the sort.
    if (column == 0)
        return;
    dw::views::ListSort &sort = dw::ui::ScheduleReportList::sharedSort();
    // The new sort is written into the shared sort, which every report list reads. After sorting,
    // the side panel is shown again because the selected row may have moved.
    sort = sort.clicked(column);
    ListView1->sortRows();
    ListView1SelectItem();
}

// The main window's report lists compare by one column and direction, which a header click here
// changes; the clean-up and routine lists follow it at their next fill.
dw::views::ListSort ListPage::ListView1Compare() const
{
    return dw::ui::ScheduleReportList::sharedSort();
}

void ListPage::SpeedButton9Click()
{
    const std::optional<dw::ScheduleListRow> row = ListView1->selectedRow();
    if (!row)
        return;
    // An empty caption means the row is not done, so the value 1 is written; any mark writes 0.
    dw::views::setRowDone(pageSource(m_state), *row, SpeedButton9->text().isEmpty() ? 1 : 0);
    // The refresh goes through the link so the visible panel shows the changed mark.
    m_link.RefreshVisiblePanel();
}

void ListPage::BitBtn4Click()
{
    const std::optional<dw::ScheduleListRow> row = ListView1->selectedRow();
    if (!row)
        return;
    // The page refreshes only when askAndDeleteRow returns true, which is after the user agreed
    // and the row was deleted.
    if (askAndDeleteRow(pageWindow(this), pageSource(m_state), *row))
        m_link.RefreshVisiblePanel();
}

void ListPage::BitBtn3Click()
{
    // With no selection, the click does nothing.
    if (const std::optional<dw::ScheduleListRow> row = ListView1->selectedRow())
        m_link.BitBtn1Click(dw::views::EditSource::List, *row);
}

void ListPage::Label39Click()
{
    openScheduleLink(this, Label39->text());
}

void ListPage::FlatButton72Click()
{
    const QString file = dw::ui::getSaveFileName(pageWindow(this), kExchangeFilter,
                                                 {.defaultSuffix = QStringLiteral("dwsd"), .askBeforeReplacing = true});
    if (file.isEmpty())
        return;
    QString error;
    // The export writes the rows the list shows now, so the filters and the search decide what is
    // written.
    if (!dw::views::exportRowRefsToFile(pageSource(m_state), ListView1->rowRefs(), file, &error)) {
        dw::ui::showError(pageWindow(this), QStringLiteral("파일을 저장하지 못했습니다.\n") + error);
        return;
    }
    dw::ui::showInformation(pageWindow(this),
                            QStringLiteral("데이터가 저장되었습니다.\n세부내용은 저장되지 않습니다."));
}

void ListPage::FlatButton70Click()
{
    const QString file = dw::ui::getOpenFileName(pageWindow(this), kExchangeFilter);
    if (file.isEmpty()) {
        m_link.RefreshVisiblePanel();
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes = dw::readFileBytes(file, &error);
    if (!bytes) {
        dw::ui::showError(pageWindow(this), QStringLiteral("파일을 읽지 못했습니다.\n") + error);
        return;
    }
    // The whole file is checked before anything is added: a damaged file adds nothing.
    const dw::views::ImportCheck check = dw::views::checkImportFile(*bytes);
    if (!check.ok()) {
        dw::ui::showError(pageWindow(this),
                          QStringLiteral("일정 데이터 파일이 올바르지 않아 가져오지 않았습니다.\n") + check.error);
        return;
    }
    // The count is shown even when it is 0. Answering yes then adds nothing but still reports
    // success.
    if (!dw::ui::askYesNo(pageWindow(this), QStringLiteral("일정 개수 : ") + QString::number(check.records.size())
                                                + QStringLiteral("개 입니다.\n가져올까요?")))
        return;
    if (!check.records.isEmpty()) {
        // The ids are taken and saved first: ids are never given back, so a failed add wastes them
        // but never hands one out twice.
        const int firstId = m_state.NextScheduleId;
        // For example, with NextScheduleId at 100 and three records, the imports get ids 100, 101
        // and 102, and the counter becomes 103.
        m_state.NextScheduleId += int(check.records.size());
        // Without the counter on disk these ids would be handed out again after the next start.
        if (!dw::ui::session().SaveNextScheduleId(m_state.NextScheduleId,
                                                  QStringLiteral("일정을 가져오지 않았습니다.")))
            return;
        // The records are given consecutive ids starting at firstId. The page is refreshed after a
        // failed add as well as after a successful one.
        if (!dw::views::importSchedules(pageSource(m_state), check.records, firstId, &error)) {
            dw::ui::showError(pageWindow(this), QStringLiteral("일정을 추가하지 못했습니다.\n") + error);
            m_link.RefreshVisiblePanel();
            return;
        }
    }
    dw::ui::showInformation(pageWindow(this), QStringLiteral("데이터가 추가되었습니다."));
    m_link.RefreshVisiblePanel();
}
