/*
 * Builds the day page for the single day held in m_state.SelectedDate. The page has a date bar
 * with step and today buttons, a strip of days, and three sub-pages: details with one tab per
 * schedule, an hour-by-hour timeline and a time-flow chart. The arrows, the today button, strip
 * clicks and showDay all set the picker with its signal blocked and then call
 * DateTimePicker1Change; that stores the picker's date into SelectedDate and, through
 * TabSheet4Show, refills only the sub-page that is showing. Done marks, deletes and edits go
 * through dw::views helpers, keyed by details-tab index or timeline index, and then ask the main
 * window link to refresh the visible panel. Schedule data comes from source(), rebuilt on each
 * call.
 */
#include "mainwindow/dayviewpage.h"

#include "core/richtext/detailsdocument.h"
#include "core/text/clock.h"
#include "core/text/wincolor.h"
#include "core/views/calendar.h"
#include "core/views/summary.h"
#include "mainwindow/dayviewwidgets.h"
#include "mainwindow/mainwindowart.h"
#include "mainwindow/mainwindowstate.h"
#include "mainwindow/pageparts.h"
#include "ui/RichEditClass.h"
#include "ui/datebox.h"
#include "ui/elidedlabel.h"
#include "ui/itemspanel.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/resizehook.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/tabstrip.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A label of a name or a list of names, which ends in "…" when it is longer than the label.
QLabel *namesLabel(QWidget *parent, const char *name)
{
    auto *l = new dw::ui::ElidedLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// An empty hint leaves the button without a tooltip.
QToolButton *namedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *picture(QWidget *parent, const char *name, dw::ui::Glyph glyph)
{
    QLabel *l = namedLabel(parent, name);
    dw::ui::setScreenFontRole(l, dw::ui::ScreenFontRole::Keeps);
    l->setPixmap(dw::ui::glyphPixmap(glyph, 16, QColor(52, 89, 140)));
    l->setFixedSize(18, 18);
    return l;
}

void setBold(QWidget *w, int pointSize = 0)
{
    QFont f = w->font();
    f.setBold(true);
    // A point size of 0 keeps the widget's current size and only adds bold.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    w->setFont(f);
}

} // namespace

DayViewPage::DayViewPage(dw::ui::MainWindowLink &link, MainWindowState &state, QWidget *sheet)
    : QObject(sheet), m_link(link), m_state(state)
{
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto *bar = new QHBoxLayout;
    FlatButton9 = namedButton(sheet, "FlatButton9", QStringLiteral("<"));
    DateTimePicker1 = new dw::ui::DateBox(sheet, "DateTimePicker1", QStringLiteral("yyyy년 MM월 dd일 dddd"));
    // The minimum width is measured from a sample date in the picker's display form plus a margin,
    // so that a full date fits without clipping.
    DateTimePicker1->setMinimumWidth(
        DateTimePicker1->fontMetrics().horizontalAdvance(QStringLiteral("2000년 00월 00일 수요일")) + 40);
    // Today is clamped into the table's days before it is first shown.
    DateTimePicker1->setDate(dw::views::clampToTable(dw::Clock::today()));
    FlatButton10 = namedButton(sheet, "FlatButton10", QStringLiteral(">"));
    FlatButton9->setAccessibleName(QStringLiteral("전날"));
    FlatButton10->setAccessibleName(QStringLiteral("다음날"));
    FlatButton5 = namedButton(sheet, "FlatButton5", QStringLiteral("오늘"));
    SpeedButton27 = namedButton(sheet, "SpeedButton27", QString(), QStringLiteral("일정 추가"));
    SpeedButton27->setIcon(QIcon(dw::ui::glyphPixmap(dw::ui::Glyph::Add, 20, dw::colorFromWindows(0x3CB464))));
    Label50 = namedLabel(sheet, "Label50");
    setBold(Label50);
    bar->addWidget(FlatButton9);
    bar->addWidget(DateTimePicker1);
    bar->addWidget(FlatButton10);
    bar->addWidget(FlatButton5);
    bar->addWidget(SpeedButton27);
    bar->addSpacing(8);
    bar->addWidget(Label50);
    bar->addStretch(1);
    column->addLayout(bar);

    JvTMTimeline1 = new dw::mainwindow::DayStrip(sheet);
    JvTMTimeline1->setObjectName(QStringLiteral("JvTMTimeline1"));
    // The strip spans the same table days that picker dates are clamped to.
    JvTMTimeline1->setRange(dw::views::firstTableDay(), dw::views::lastTableDay());
    column->addWidget(JvTMTimeline1);

    PageControl2 = new dw::ui::PageControl(sheet);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // The order of these pages gives the indices 0, 1 and 2 used in refillActiveSubPage;
    // reordering them would refill the wrong page.
    PageControl2->addPage(buildDetailsPage(), QStringLiteral("세부내용"));
    PageControl2->addPage(buildTimelinePage(), QStringLiteral("타임라인"));
    PageControl2->addPage(buildChartPage(), QStringLiteral("시간흐름도"));
    column->addWidget(PageControl2, 1);

    // dateChanged covers edits made in the picker itself; setPickerDate blocks it for dates set in
    // code.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &DayViewPage::DateTimePicker1Change);
    connect(FlatButton9, &QToolButton::clicked, this, &DayViewPage::FlatButton9Click);
    connect(FlatButton10, &QToolButton::clicked, this, &DayViewPage::FlatButton10Click);
    connect(FlatButton5, &QToolButton::clicked, this, &DayViewPage::FlatButton5Click);
    connect(SpeedButton27, &QToolButton::clicked, this, &DayViewPage::SpeedButton27Click);
    connect(JvTMTimeline1, &dw::mainwindow::DayStrip::dateClicked, this, &DayViewPage::JvTMTimeline1Click);
    // A date change refills only the visible sub-page, so switching sub-pages has to refill the
    // one that comes into view.
    connect(PageControl2, &dw::ui::PageControl::currentChanged, this, &DayViewPage::refillActiveSubPage);
}

DayViewPage::~DayViewPage() = default;

QWidget *DayViewPage::buildDetailsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(6, 6, 6, 6);

    auto *head = new QHBoxLayout;
    auto *calendarPage = new QLabel(page);
    calendarPage->setPixmap(dw::mainwindow::calendarPagePixmap(QSize(44, 44)));
    calendarPage->setFixedSize(44, 44);
    // The day label is a child of the calendar picture and sits 12 pixels down inside it, over the
    // drawn page.
    Label23 = namedLabel(calendarPage, "Label23");
    Label23->setGeometry(0, 12, 44, 30);
    Label23->setAlignment(Qt::AlignCenter);
    setBold(Label23, 13);
    auto *counts = new QVBoxLayout;
    Label24 = namedLabel(page, "Label24");
    setBold(Label24);
    Label24->setStyleSheet(QStringLiteral("color: #0000ff;"));
    Label25 = namedLabel(page, "Label25");
    Label51 = namesLabel(page, "Label51");
    setBold(Label51);
    Label51->setStyleSheet(QStringLiteral("color: #ff0000;"));
    counts->addWidget(Label24);
    counts->addWidget(Label25);
    counts->addWidget(Label51);
    head->addWidget(calendarPage);
    head->addLayout(counts, 1);
    column->addLayout(head);

    TabControl1 = new dw::ui::TabControl(page);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    setBold(TabControl1->tabStrip());
    column->addWidget(TabControl1, 1);
    QWidget *client = TabControl1->clientArea();
    auto *grid = new QVBoxLayout(client);
    grid->setContentsMargins(8, 8, 8, 8);

    auto *title = new QHBoxLayout;
    SpeedButton3 = namedButton(client, "SpeedButton3", QString());
    // Unlike the other buttons, this one keeps a raised frame and a fixed 24-pixel square; its
    // text is the done mark, and SpeedButton3Click reads that text.
    SpeedButton3->setAutoRaise(false);
    SpeedButton3->setFixedSize(24, 24);
    SpeedButton3->setAccessibleName(QStringLiteral("완료 표시"));
    setBold(SpeedButton3);
    Label28 = namesLabel(client, "Label28");
    setBold(Label28, 12);
    Image16 = picture(client, "Image16", dw::ui::Glyph::About);
    title->addWidget(SpeedButton3);
    title->addWidget(Label28, 1);
    title->addWidget(Image16);
    grid->addLayout(title);

    // Each field row is a picture followed by an eliding value label, appended to the client
    // column, and the value label is returned for filling later.
    auto field = [client, grid](const char *image, const char *name, dw::ui::Glyph glyph) {
        auto *row = new QHBoxLayout;
        row->addWidget(picture(client, image, glyph));
        QLabel *value = namesLabel(client, name);
        row->addWidget(value, 1);
        grid->addLayout(row);
        return value;
    };
    Label29 = field("Image14", "Label29", dw::ui::Glyph::Home);
    Label30 = field("Image15", "Label30", dw::ui::Glyph::Memo);
    Label31 = field("Image17", "Label31", dw::ui::Glyph::Routine);
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(picture(client, "Image18", dw::ui::Glyph::Background));
    Label32 = new dw::ui::LinkLabel(client);
    Label32->setObjectName(QStringLiteral("Label32"));
    linkRow->addWidget(Label32, 1);
    grid->addLayout(linkRow);

    auto *detailsRow = new QHBoxLayout;
    QLabel *detailsPicture = picture(client, "Image19", dw::ui::Glyph::Edit);
    detailsRow->addWidget(detailsPicture, 0, Qt::AlignTop);
    RichEdit1 = new QTextEdit(client);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("세부 내용"));
    RichEdit1->setReadOnly(true);
    // Read-only, but its text can still be selected with the mouse or keyboard.
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    detailsRow->addWidget(RichEdit1, 1);
    grid->addLayout(detailsRow, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("일정 편집"), client);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    dw::ui::setScreenFontRole(BitBtn1, dw::ui::ScreenFontRole::Wears);
    BitBtn2 = new QPushButton(QStringLiteral("삭제"), client);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    dw::ui::setScreenFontRole(BitBtn2, dw::ui::ScreenFontRole::Wears);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons);

    // The empty-state label is not in any layout; the resize hook stretches it over the whole
    // client area and raises it above the fields.
    Label33 = namedLabel(client, "Label33", QStringLiteral("(표시할 일정이 없습니다)"));
    Label33->setAlignment(Qt::AlignCenter);
    dw::ui::onResize(client, this, [this, client] {
        Label33->setGeometry(client->rect());
        Label33->raise();
    });

    // Its questions stand over the sheet's window, the main window once the sheet is placed.
    auto *sheet = qobject_cast<QWidget *>(parent());
    // parent() is the sheet passed to the constructor as this object's QObject parent.
    m_detailsLinks = RichEditClass::attachLinks(sheet, RichEdit1);

    connect(TabControl1->tabStrip(), &dw::ui::TabStrip::currentChanged, this, &DayViewPage::TabControl1Change);
    // The edit runs in the main window through the link; EditSource::DayTab tells it that the
    // schedule comes from the details tabs.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { m_link.BitBtn1Click(dw::views::EditSource::DayTab); });
    connect(BitBtn2, &QPushButton::clicked, this, &DayViewPage::BitBtn2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &DayViewPage::SpeedButton3Click);
    connect(Label32, &dw::ui::LinkLabel::clicked, this, &DayViewPage::Label32Click);
    return page;
}

QWidget *DayViewPage::buildTimelinePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet12"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    Panel18 = new QFrame(page);
    Panel18->setObjectName(QStringLiteral("Panel18"));
    Panel56 = new QFrame(Panel18);
    Panel56->setObjectName(QStringLiteral("Panel56"));
    Panel58 = new QFrame(Panel18);
    Panel58->setObjectName(QStringLiteral("Panel58"));
    column->addWidget(Panel18, 1);

    const QColor hourColor = dw::colorFromWindows(16638950);
    for (int h = 0; h < 24; ++h) {
        // Hours 0 to 11 go into the left frame and 12 to 23 into the right one.
        auto *row = new QFrame(h < 12 ? Panel56 : Panel58);
        row->setObjectName(QStringLiteral("HourRow%1").arg(h));
        row->setFrameShape(QFrame::Box);
        // The selector is keyed to the row's object name because QLabel inherits QFrame, and a
        // plain QFrame selector would also border the hour label.
        row->setStyleSheet(QStringLiteral("QFrame#HourRow%1 { border: 1px solid #c8d2e0; background: white; }").arg(h));
        auto *hourLabel = new QLabel(QString::number(h), row);
        hourLabel->setObjectName(QStringLiteral("HourLabel%1").arg(h));
        hourLabel->setAlignment(Qt::AlignCenter);
        setBold(hourLabel);
        hourLabel->setAutoFillBackground(true);
        QPalette pal = hourLabel->palette();
        pal.setColor(QPalette::Window, hourColor);
        hourLabel->setPalette(pal);
        auto *items = new dw::ui::ItemsPanel(row);
        items->setObjectName(QStringLiteral("HourItems%1").arg(h));
        items->Tag = h;
        QPalette itemsPal = items->palette();
        itemsPal.setColor(QPalette::Window, Qt::white);
        items->setPalette(itemsPal);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(1, 1, 1, 1);
        rowLayout->setSpacing(2);
        hourLabel->setFixedWidth(32);
        rowLayout->addWidget(hourLabel);
        rowLayout->addWidget(items, 1);
        // The three arrays are indexed by hour, and TabSheet12Show and TabSheet12Resize reach rows
        // and panels through them.
        HourRows[size_t(h)] = row;
        HourLabels[size_t(h)] = hourLabel;
        HourItemPanels[size_t(h)] = items;
        connect(items, &dw::ui::ItemsPanel::itemClicked, this,
                [this, h](int n, const QPoint &at) { JvItemsPanel1ItemClick(h, n, at); });
    }
    // Panel18 has no layout, so its two halves and 24 rows are placed by hand whenever it is
    // resized.
    dw::ui::onResize(Panel18, this, [this] { TabSheet12Resize(); });

    auto *untimed = new QHBoxLayout;
    Label77 = namedLabel(page, "Label77", QStringLiteral("표시되지 않은 일정"));
    setBold(Label77);
    Label78 = namesLabel(page, "Label78");
    untimed->addWidget(Label77);
    untimed->addWidget(Label78, 1);
    column->addLayout(untimed);

    // The menu opens for a clicked timeline item; the two done entries are shown or hidden per
    // item in JvItemsPanel1ItemClick.
    PopupMenu2 = new QMenu(page);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    C1 = PopupMenu2->addAction(QStringLiteral("완료(&C)"));
    C1->setObjectName(QStringLiteral("C1"));
    C2 = PopupMenu2->addAction(QStringLiteral("완료해제(&C)"));
    C2->setObjectName(QStringLiteral("C2"));
    PopupMenu2->addSeparator();
    E2 = PopupMenu2->addAction(QStringLiteral("일정 편집(&E)..."));
    E2->setObjectName(QStringLiteral("E2"));
    D1 = PopupMenu2->addAction(QStringLiteral("일정 삭제(&D)"));
    D1->setObjectName(QStringLiteral("D1"));
    connect(C1, &QAction::triggered, this, &DayViewPage::C1Click);
    connect(C2, &QAction::triggered, this, &DayViewPage::C2Click);
    connect(E2, &QAction::triggered, this, &DayViewPage::E2Click);
    connect(D1, &QAction::triggered, this, &DayViewPage::D1Click);
    return page;
}

QWidget *DayViewPage::buildChartPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    Chart1 = new dw::mainwindow::TimeFlowChart(page);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    column->addWidget(Chart1, 1);
    auto *untimed = new QHBoxLayout;
    Label26 = namedLabel(page, "Label26", QStringLiteral("표시되지 않은 일정"));
    setBold(Label26);
    Label27 = namesLabel(page, "Label27");
    untimed->addWidget(Label26);
    untimed->addWidget(Label27, 1);
    column->addLayout(untimed);
    return page;
}

dw::views::ViewSource DayViewPage::source() const
{
    // A new source is made on each call, so it follows the current session and the ShowDoneInViews
    // setting.
    return dw::views::ViewSource::of(dw::ui::session().state(), m_state.ShowDoneInViews);
}

void DayViewPage::setPickerDate(const QDate &date)
{
    const QSignalBlocker block(DateTimePicker1);
    DateTimePicker1->takeShownDate(); // ends any typing, so that the date set is shown even when unchanged
    // Dates outside the table are clamped, so the picker can end up on a different day than the
    // one asked for.
    DateTimePicker1->setDate(dw::views::clampToTable(date));
}

int DayViewPage::tabIndex() const
{
    return TabControl1->tabStrip()->currentIndex();
}

void DayViewPage::showDay(const QDate &date)
{
    setPickerDate(date);
    // The change handler is called directly because setPickerDate blocked the signal; it also runs
    // when the date did not change.
    DateTimePicker1Change();
}

void DayViewPage::DateTimePicker1Change()
{
    m_state.SelectedDate = DateTimePicker1->date();
    TabSheet4Show();
}

// The steps go from the date the box shows, typed or not.
void DayViewPage::FlatButton9Click()
{
    showDay(dw::views::dayStep(DateTimePicker1->shownDate(), -1));
}

void DayViewPage::FlatButton10Click()
{
    showDay(dw::views::dayStep(DateTimePicker1->shownDate(), 1));
}

void DayViewPage::FlatButton5Click()
{
    showDay(dw::views::clampToTable(dw::Clock::today()));
}

void DayViewPage::JvTMTimeline1Click(const QDate &date)
{
    showDay(date);
}

void DayViewPage::TabSheet4Show()
{
    // The day page always shows the picker's date; SelectedDate follows it.
    const QDate date = DateTimePicker1->date();
    // SelectedDate can be set from outside this page; the picker is moved to it and the value is
    // then read back, because clamping may have changed it. A date past lastTableDay comes back as
    // the clamped day.
    if (m_state.SelectedDate != date) {
        setPickerDate(m_state.SelectedDate);
        m_state.SelectedDate = DateTimePicker1->date();
    }
    JvTMTimeline1->setSelectedDate(m_state.SelectedDate);
    const dw::views::RelativeDay relative = dw::views::relativeDay(m_state.SelectedDate);
    Label50->setText(relative.text);
    // Past days are shown in red and others in blue.
    Label50->setStyleSheet(relative.past ? QStringLiteral("color: #ff0000;") : QStringLiteral("color: #0000ff;"));
    refillActiveSubPage();
}

void DayViewPage::refillActiveSubPage()
{
    // The cases follow the addPage order in the constructor; any other index refills nothing.
    switch (PageControl2->currentIndex()) {
    case 0:
        TabSheet5Show();
        break;
    case 1:
        TabSheet12Show();
        break;
    case 2:
        TabSheet6Show();
        break;
    default:
        break;
    }
}

void DayViewPage::SpeedButton27Click()
{
    DateTimePicker1->takeShownDate(); // the day page follows the date taken
    m_link.openAddDialog(DateTimePicker1->date());
}

void DayViewPage::TabSheet5Show()
{
    // The lookup collects errors while the day is built; the first one is reported once the labels
    // and tabs are set.
    dw::views::AnniversaryLookup lookup(dw::ui::session().state().CurrentUser);
    // m_details is kept because its repeatingCount is needed later by tab selection, delete and
    // the done mark.
    m_details = dw::views::buildDayDetails(source(), lookup, m_state.SelectedDate);
    Label24->setText(m_details.count);
    Label25->setText(m_details.done);
    Label23->setText(m_details.day);
    Label51->setText(m_details.anniversaries);
    {
        // The change runs once below, whether or not the index moved.
        const QSignalBlocker block(TabControl1->tabStrip());
        TabControl1->tabStrip()->setTabs(m_details.tabs);
    }
    m_link.reportAnniversaryError(lookup.firstError());
    TabControl1Change();
}

void DayViewPage::TabControl1Change()
{
    const int index = tabIndex();
    // A negative index means the day has no tabs: the empty-state label covers the client area,
    // every field is cleared and the tab control is disabled.
    if (index < 0) {
        Label33->show();
        Label33->raise();
        SpeedButton3->setText(QString());
        for (QLabel *l : std::initializer_list<QLabel *>{Label28, Label29, Label30, Label31, Label32})
            l->clear();
        Image16->hide();
        RichEdit1->clear();
        TabControl1->setEnabled(false);
        return;
    }
    Label33->hide();
    TabControl1->setEnabled(true);
    // Tab indices below repeatingCount refer to repeating schedules, so the helper needs that
    // count to find the schedule. With a count of 2, tabs 0 and 1 are repeating ones.
    const QStringList record = dw::views::dayTabRecord(source(), m_state.SelectedDate, index, m_details.repeatingCount);
    const std::optional<dw::views::RecordView> view = dw::views::recordView(record);
    if (!view) {
        dw::ui::showError(pageWindow(this), QStringLiteral("일정 정보를 가져오는데 실패하였습니다."));
        return;
    }
    SpeedButton3->setText(view->doneMark);
    Image16->setVisible(view->alarm);
    Label28->setText(view->name);
    Label29->setText(view->group);
    Label30->setText(view->detailGroup);
    Label31->setText(view->time);
    Label32->setText(view->link);
    // The editor is cleared first, so a load that adds nothing leaves it empty rather than showing
    // the previous schedule's details.
    RichEdit1->clear();
    const dw::LoginState &state = dw::ui::session().state();
    dw::LoadDetailsFile(state.CurrentUser, view->id, RichEdit1->document(), state.cipher());
}

void DayViewPage::BitBtn2Click()
{
    const int index = tabIndex();
    if (index < 0)
        return;
    if (!dw::ui::askYesNo(pageWindow(this), QStringLiteral("정말로 삭제하시겠습니까?")))
        return;
    if (!dw::views::deleteDayTabSchedule(source(), m_state.SelectedDate, index, m_details.repeatingCount))
        dw::ui::showError(pageWindow(this), QStringLiteral("해당 일정을 삭제하는데 실패하였습니다!"));
    // The visible panel is refreshed whether the delete succeeded or not.
    m_link.RefreshVisiblePanel();
}

void DayViewPage::SpeedButton3Click()
{
    // Repeating schedules have no done mark of their own here.
    const int index = tabIndex();
    // A -1 index (no tabs) also returns here whenever repeatingCount is 0 or more.
    if (index < m_details.repeatingCount)
        return;
    dw::views::setDayTabDone(source(), m_state.SelectedDate, index, m_details.repeatingCount,
                             SpeedButton3->text().isEmpty() ? 1 : 0);
    m_link.RefreshVisiblePanel();
}

void DayViewPage::Label32Click()
{
    openScheduleLink(this, Label32->text());
}

void DayViewPage::TabSheet12Show()
{
    m_timeline = dw::views::buildTimeline(source(), m_state.SelectedDate);
    for (int h = 0; h < 24; ++h) {
        QStringList names;
        // Only item names go to the panels; the full entries stay in m_timeline for the click
        // handler.
        for (const dw::views::TimelineEntry &e : m_timeline.hours[size_t(h)])
            names.append(e.name);
        HourItemPanels[size_t(h)]->setItems(names);
    }
    Label78->setText(m_timeline.untimed);
    // The rows are placed again after the fill so that the geometry matches the current panel
    // size.
    TabSheet12Resize();
}

void DayViewPage::TabSheet12Resize()
{
    // On an odd width the right half takes the extra pixel: a width of 301 gives 150 and 151.
    const int half = Panel18->width() / 2;
    Panel56->setGeometry(0, 0, half, Panel18->height());
    Panel58->setGeometry(half, 0, Panel18->width() - half, Panel18->height());
    for (QFrame *panel : {Panel56, Panel58}) {
        const int first = panel == Panel56 ? 0 : 12;
        int remaining = Panel18->height();
        int top = 0;
        for (int k = 0; k < 12; ++k) {
            // Each row takes an equal share of the height still left, so the remainder goes to the
            // later rows. A height of 100 gives eight rows of 8, then four rows of 9.
            const int height = remaining / (12 - k);
            remaining -= height;
            const int row = first + k;
            HourRows[size_t(row)]->setGeometry(0, top, panel->width(), height);
            top += height;
        }
    }
}

void DayViewPage::JvItemsPanel1ItemClick(int hour, int n, const QPoint &globalPosition)
{
    // An empty result, for a hour or item number that does not match an entry, opens no menu.
    const std::optional<dw::views::TimelineEntry> picked = dw::views::timelinePick(m_timeline, hour, n);
    if (!picked)
        return;
    // The index is kept in the shared state because the menu actions run later and read it from
    // there.
    m_state.TimelineIndex = picked->index;
    // Repeating items show neither done entry; the other items show only the entry that switches
    // their current state.
    C1->setVisible(!picked->repeating() && !picked->done);
    C2->setVisible(!picked->repeating() && picked->done);
    // popup returns at once; the chosen action runs later through its triggered connection.
    PopupMenu2->popup(globalPosition);
}

void DayViewPage::C1Click()
{
    dw::views::setTimelineDone(source(), m_state.SelectedDate, m_state.TimelineIndex, 1);
    m_link.RefreshVisiblePanel();
}

void DayViewPage::C2Click()
{
    dw::views::setTimelineDone(source(), m_state.SelectedDate, m_state.TimelineIndex, 0);
    m_link.RefreshVisiblePanel();
}

void DayViewPage::E2Click()
{
    // EditSource::Timeline tells the main window to take the schedule from the stored timeline
    // index, not from the details tab.
    m_link.BitBtn1Click(dw::views::EditSource::Timeline);
}

void DayViewPage::D1Click()
{
    if (!dw::ui::askYesNo(pageWindow(this), QStringLiteral("정말로 삭제하시겠습니까?")))
        return;
    // The panel is refreshed even after a failed delete.
    if (!dw::views::deleteTimelineSchedule(source(), m_state.SelectedDate, m_state.TimelineIndex))
        dw::ui::showError(pageWindow(this), QStringLiteral("해당 일정을 삭제하는데 실패하였습니다!"));
    m_link.RefreshVisiblePanel();
}

void DayViewPage::TabSheet6Show()
{
    // Schedules that cannot be placed on the chart are listed as text in the label below it.
    const dw::views::FlowChart chart = dw::views::buildFlowChart(source(), m_state.SelectedDate);
    Chart1->setPoints(chart.points);
    Label27->setText(chart.untimed);
}
