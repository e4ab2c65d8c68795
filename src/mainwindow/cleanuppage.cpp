/*
 * Builds the clean-up page, which lists the not-done schedules of the period picked on the bottom
 * tabs and offers to mark each one done, move it to another date, pass it over or delete it. A tab
 * change fills the list through TabControl3Change, which records what it filled for in m_filled so
 * that an unchanged table, tab, day and sort keep the existing rows. A row selection drives
 * ListView4SelectItem, which fills the detail panel and enables or disables both right-hand
 * panels. Every action that changes a schedule ends in continueAfterAction, which refills, returns
 * to the same row index and, past the end, asks whether to go to the next tab. The date picker and
 * its arrow buttons supply the date for a move and keep the relative-day label beside it current.
 */
#include "mainwindow/cleanuppage.h"

#include "core/text/clock.h"
#include "core/views/schedulelist.h"
#include "mainwindow/mainwindowstate.h"
#include "mainwindow/pageparts.h"
#include "ui/datebox.h"
#include "ui/elidedlabel.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"
#include "ui/tabstrip.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

CleanupPage::CleanupPage(dw::ui::MainWindowLink &, MainWindowState &state, QFrame *panel)
    : MainPage(panel), m_state(state)
{
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 46, 6, 6);
    outer->setSpacing(4);
    auto *note = new QLabel(
        QStringLiteral("※ 완료한 일정은 [완료], 완료하지 못한 일정은 일정 날짜를 바꾸거나 삭제하실 수 있습니다."),
        panel);
    note->setWordWrap(true);
    outer->addWidget(note);

    auto *body = new QHBoxLayout;
    ListView4 = new dw::ui::ScheduleReportList(panel);
    ListView4->setObjectName(QStringLiteral("ListView4"));
    // With stretch 3 here and 2 for the right column, the list takes three fifths of the body's
    // width.
    body->addWidget(ListView4, 3);
    auto *right = new QVBoxLayout;
    // The panel is handed the object names for its own parts, in this order.
    Panel25 = new SchedulePanel(
        panel, {"Panel25", "Label10", "Label11", "Label12", "Label13", "Label15", "Image46", "RichEdit5"});
    right->addWidget(Panel25, 1);

    Panel28 = new QFrame(panel);
    Panel28->setObjectName(QStringLiteral("Panel28"));
    Panel28->setFrameShape(QFrame::StyledPanel);
    auto *actions = new QVBoxLayout(Panel28);
    SpeedButton32 = makePageButton(Panel28, "SpeedButton32", QStringLiteral("완료"));
    auto *move = new QHBoxLayout;
    SpeedButton33 = makePageButton(Panel28, "SpeedButton33", QStringLiteral("<"));
    DateTimePicker4 = makeTableDatePicker(Panel28, "DateTimePicker4", QStringLiteral("yyyy년 MM월 dd일 [ddd]"));
    SpeedButton34 = makePageButton(Panel28, "SpeedButton34", QStringLiteral(">"));
    move->addWidget(SpeedButton33);
    move->addWidget(DateTimePicker4, 1);
    move->addWidget(SpeedButton34);
    auto *moveRow = new QHBoxLayout;
    Label48 = new QLabel(QStringLiteral("오늘(+0)"), Panel28);
    Label48->setObjectName(QStringLiteral("Label48"));
    Label48->setStyleSheet(QStringLiteral("color: blue;"));
    SpeedButton35 = makePageButton(Panel28, "SpeedButton35", QStringLiteral("날짜 변경"));
    moveRow->addWidget(Label48, 1);
    moveRow->addWidget(SpeedButton35);
    auto *last = new QHBoxLayout;
    SpeedButton36 = makePageButton(Panel28, "SpeedButton36", QStringLiteral("다음 (pass)"));
    SpeedButton37 = makePageButton(Panel28, "SpeedButton37", QStringLiteral("삭제"));
    last->addWidget(SpeedButton36);
    last->addWidget(SpeedButton37);
    actions->addWidget(SpeedButton32);
    actions->addWidget(new QLabel(QStringLiteral("날짜 변경"), Panel28));
    actions->addLayout(move);
    actions->addLayout(moveRow);
    actions->addLayout(last);
    right->addWidget(Panel28);
    body->addLayout(right, 2);
    outer->addLayout(body, 1);

    auto *bottom = new QHBoxLayout;
    TabControl3 = new dw::ui::TabStrip(panel);
    TabControl3->setObjectName(QStringLiteral("TabControl3"));
    TabControl3->setTabs(
        {QStringLiteral("지난 일정정리"), QStringLiteral("오늘 일정정리"), QStringLiteral("이후 일정정리")});
    SpeedButton29 = makePageButton(panel, "SpeedButton29", QStringLiteral("이전"));
    SpeedButton30 = makePageButton(panel, "SpeedButton30", QStringLiteral("다음"));
    bottom->addWidget(TabControl3, 1);
    bottom->addWidget(SpeedButton29);
    bottom->addWidget(SpeedButton30);
    outer->addLayout(bottom);
    // Both right-hand panels stay disabled until a row is selected; ListView4SelectItem turns them
    // on and off after that.
    Panel25->setEnabled(false);
    Panel28->setEnabled(false);

    connect(TabControl3, &dw::ui::TabStrip::currentChanged, this, &CleanupPage::TabControl3Change);
    connect(ListView4, &dw::ui::ScheduleReportList::rowSelected, this, &CleanupPage::ListView4SelectItem);
    connect(Panel25->linkLabel(), &dw::ui::LinkLabel::clicked, this, &CleanupPage::Label15Click);
    connect(SpeedButton32, &QToolButton::clicked, this, &CleanupPage::SpeedButton32Click);
    connect(SpeedButton35, &QToolButton::clicked, this, &CleanupPage::SpeedButton35Click);
    connect(SpeedButton36, &QToolButton::clicked, this, &CleanupPage::SpeedButton36Click);
    connect(SpeedButton37, &QToolButton::clicked, this, &CleanupPage::SpeedButton37Click);
    connect(SpeedButton29, &QToolButton::clicked, this, &CleanupPage::SpeedButton29Click);
    connect(SpeedButton30, &QToolButton::clicked, this, &CleanupPage::SpeedButton30Click);
    // The label follows each keystroke in the box.
    connect(DateTimePicker4, &dw::ui::DateBox::shownDateChanged, this, &CleanupPage::DateTimePicker4Change);
    connect(SpeedButton33, &QToolButton::clicked, this, &CleanupPage::SpeedButton33Click);
    connect(SpeedButton34, &QToolButton::clicked, this, &CleanupPage::SpeedButton34Click);
    connect(TabControl3, &dw::ui::TabStrip::drawTab, this, &CleanupPage::TabControl3DrawTab);
    // The list gets a callback rather than a fixed order, so it reads the shared sort whenever it
    // asks for it.
    ListView4->setCompare([this] { return ListView4Compare(); });
}

void CleanupPage::TabControl3DrawTab(QPainter *painter, int index, const QRect &rect, bool active)
{
    // Painting is handed back to the strip itself, with the index, rectangle and active flag
    // unchanged.
    TabControl3->paintTab(*painter, index, rect, active);
}

// The list sorts as the schedule list does (its header clicks change it).
dw::views::ListSort CleanupPage::ListView4Compare() const
{
    // The same value is part of the Filled key, so a change of the shared order makes the next
    // TabControl3Change refill.
    return dw::ui::ScheduleReportList::sharedSort();
}

// The picker's change runs DateTimePicker4Change. A step goes from the date the box shows.
void CleanupPage::SpeedButton33Click()
{
    DateTimePicker4->takeShownDate();
    DateTimePicker4->setDate(DateTimePicker4->date().addDays(-1));
}

void CleanupPage::SpeedButton34Click()
{
    DateTimePicker4->takeShownDate();
    DateTimePicker4->setDate(DateTimePicker4->date().addDays(1));
}

int CleanupPage::tabIndex() const
{
    return TabControl3->currentIndex();
}

void CleanupPage::refresh()
{
    // On another tab, setting index 0 emits currentChanged, which is connected to
    // TabControl3Change; returning here keeps the fill from running a second time.
    if (TabControl3->currentIndex() != 0) {
        TabControl3->setCurrentIndex(0); // runs the fill
        return;
    }
    // Already on the first tab, the index does not move, so the fill is called directly.
    TabControl3Change();
}

void CleanupPage::TabControl3Change()
{
    // A -1 index is treated as the first tab.
    const int tab = std::max(0, TabControl3->currentIndex());
    // Previous is off on the first tab; Next stays on because on the last tab it reports that the
    // clean-up is finished.
    SpeedButton29->setEnabled(tab > 0);
    SpeedButton30->setEnabled(true);
    // Today is read once so that the range and the cache key use the same day.
    const QDate today = dw::Clock::today();
    const dw::views::ViewSource source = pageSource(m_state);
    // Listed again only when the schedules, the tab, the day or the order changed since the last fill
    // (or the stores refused it: the encryption run).
    const bool keepable = source.table && !source.busy;
    // With no table, the revision part is 0. Example: table unchanged at revision 7, tab 1, same
    // day and sort as last time gives a key equal to m_filled, and the rows are kept.
    const Filled wanted{source.table, source.table ? source.table->revision : 0, tab, today, ListView4Compare()};
    if (!keepable || wanted != m_filled) {
        const auto [from, to] = dw::views::cleanupRange(tab, today);
        dw::views::ListFilter filter;
        filter.from = from;
        filter.to = to;
        filter.showDone = false;
        filter.showNotDone = true;
        ListView4->fill(source, filter);
        // When the key cannot be kept, m_filled goes back to the default (tab -1, no table), which
        // no later key matches, so the next call refills.
        m_filled = keepable ? wanted : Filled{};
    }
    if (ListView4->count() > 0) {
        // Blocking the list stops rowSelected from firing here; the single explicit call below
        // updates the panels, and it also clears them when the list is empty.
        const QSignalBlocker quiet(ListView4);
        ListView4->setCurrentRow(0);
    }
    ListView4SelectItem();
    if (ListView4->isVisible())
        ListView4->setFocus();
}

void CleanupPage::ListView4SelectItem()
{
    const std::optional<dw::ScheduleListRow> row = ListView4->selectedRow();
    if (!row) {
        // With no selection, the detail panel is cleared and both panels are disabled.
        Panel25->clear();
        Panel25->setEnabled(false);
        Panel28->setEnabled(false);
        return;
    }
    Panel25->setEnabled(true);
    Panel28->setEnabled(true);
    const std::optional<dw::views::RecordView> view =
        dw::views::recordView(dw::views::rowRecord(pageSource(m_state), *row));
    if (!view) {
        dw::ui::showError(pageWindow(this), QStringLiteral("일정 정보를 가져오는데 실패하였습니다."));
        return;
    }
    Panel25->showRecord(*view);
}

void CleanupPage::SpeedButton32Click()
{
    const std::optional<dw::ScheduleListRow> row = ListView4->selectedRow();
    if (!row)
        return;
    // The done row leaves the list on the refill because the filter hides done schedules. The
    // remembered index then points at the row that followed it: after marking row 2 of 5, the four
    // rows left put the old row 3 at index 2.
    dw::views::setRowDone(pageSource(m_state), *row, 1);
    continueAfterAction();
}

void CleanupPage::SpeedButton35Click()
{
    const std::optional<dw::ScheduleListRow> row = ListView4->selectedRow();
    if (!row)
        return;
    // The picker keeps to the table's days, and the move refuses any other date. The date shown is
    // the date taken, typed or not.
    DateTimePicker4->takeShownDate();
    // A move takes the date the picker shows, so a row moved outside the tab's from/to range drops
    // out of the refilled list.
    dw::views::changeRowDate(pageSource(m_state), *row, DateTimePicker4->date());
    continueAfterAction();
}

void CleanupPage::SpeedButton37Click()
{
    const std::optional<dw::ScheduleListRow> row = ListView4->selectedRow();
    if (!row)
        return;
    // When the call returns false, the list and its selection stay as they are.
    if (askAndDeleteRow(pageWindow(this), pageSource(m_state), *row))
        continueAfterAction();
}

void CleanupPage::SpeedButton36Click()
{
    // With no current row, next is 0 and the next tab is offered instead of selecting the first
    // row; on the last row, next equals count and the offer is made too.
    const int next = ListView4->currentRow() + 1;
    if (next > 0 && next < ListView4->count()) {
        // Signals are not blocked here, unlike in the fill, so the list's own selection signal
        // updates the panels.
        ListView4->setCurrentRow(next);
        return;
    }
    offerNextTab();
}

void CleanupPage::continueAfterAction()
{
    // The index is read before the refill because TabControl3Change puts the selection back on row
    // 0.
    const int remembered = ListView4->currentRow();
    TabControl3Change();
    // An out-of-range index ends the tab. Example: three rows, act on row 2, two rows remain, and
    // index 2 is past them, so the offer is made even though two rows are left.
    if (remembered >= 0 && remembered < ListView4->count()) {
        // Blocking and then calling ListView4SelectItem once updates the panels a single time.
        const QSignalBlocker quiet(ListView4);
        ListView4->setCurrentRow(remembered);
        ListView4SelectItem();
        return;
    }
    offerNextTab();
}

void CleanupPage::offerNextTab()
{
    // Yes goes through SpeedButton30Click, which moves to the next tab or, on the last tab,
    // reports that the clean-up is finished.
    if (dw::ui::askYesNo(pageWindow(this),
                         QStringLiteral("현재 페이지의 일정 체크가 완료되었습니다.\n다음 페이지로 이동할까요?")))
        SpeedButton30Click();
}

void CleanupPage::DateTimePicker4Change()
{
    // shownDate is used instead of date so that the label follows text still being typed.
    const dw::views::RelativeDayLabel label =
        dw::views::relativeDayLabel(DateTimePicker4->shownDate(), dw::Clock::today());
    Label48->setText(label.text);
    // Past dates are shown in red and others in blue, the same colours as the label's initial
    // style.
    Label48->setStyleSheet(label.past ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
}

void CleanupPage::SpeedButton29Click()
{
    // On the first tab nothing happens.
    if (TabControl3->currentIndex() > 0)
        TabControl3->setCurrentIndex(TabControl3->currentIndex() - 1);
}

void CleanupPage::SpeedButton30Click()
{
    // On the last tab (index 2 of 3) the tab stays where it is and an information message is shown
    // instead.
    if (TabControl3->currentIndex() + 1 < TabControl3->count())
        TabControl3->setCurrentIndex(TabControl3->currentIndex() + 1);
    else
        dw::ui::showInformation(pageWindow(this), QStringLiteral("일정 정리가 완료되었습니다!"));
}

void CleanupPage::Label15Click()
{
    // The link opened is the text currently in the detail panel's link label, which belongs to the
    // selected row.
    openScheduleLink(this, Panel25->linkLabel()->text());
}
