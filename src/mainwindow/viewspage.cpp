/*
 * Runs the calendar views page: four tabs for year, month, week and day, where the day tab is
 * handed to a DayViewPage. The legend strip and the date panel are shared by the first three tabs,
 * and movePanelsTo moves them into the slot under whichever of those tabs is showing. Every fill
 * builds its view from context() and a fresh anniversaries() lookup, then reportErrors passes on
 * that lookup's first error. Choosing a day cell on any grid stores it in the state's
 * SelectedDate, marks it on all fourteen grids and rebuilds the date panel. The combo boxes are
 * set with signals blocked, so each caller runs the matching fill itself.
 */
#include "mainwindow/viewspage.h"

#include "core/text/clock.h"
#include "core/views/gridgeometry.h"
#include "core/views/summary.h"
#include "mainwindow/dayviewpage.h"
#include "mainwindow/mainwindowart.h"
#include "mainwindow/mainwindowstate.h"
#include "ui/calendargrid.h"
#include "ui/elidedlabel.h"
#include "ui/mainwindowlink.h"
#include "ui/resizehook.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/tabstrip.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item i stands for year kFirstYear + i. comboYear and selectYear depend on this mapping, so index
// 3 means kFirstYear + 3.
QComboBox *yearCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int y = dw::kFirstYear; y <= dw::kLastYear; ++y)
        box->addItem(QString::number(y) + QStringLiteral("년"));
    return box;
}

// Item m - 1 stands for month m, so index 0 is month 1 and index 11 is month 12.
QComboBox *monthCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int m = 1; m <= 12; ++m)
        box->addItem(QString::number(m) + QStringLiteral("월"));
    return box;
}

// The button is flat (auto-raise) with a hand cursor, and it gets a tooltip only when the hint is
// non-empty.
QToolButton *textButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = QString())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The button has no caption, so the hint in its tooltip is the only text the user sees.
QToolButton *glyphButton(QWidget *parent, const char *name, const QString &hint, dw::ui::Glyph glyph)
{
    QToolButton *b = textButton(parent, name, QString(), hint);
    b->setIcon(QIcon(dw::ui::glyphPixmap(glyph, 20, QColor(52, 89, 140))));
    b->setIconSize(QSize(20, 20));
    return b;
}

// An empty box reports index -1. qMax turns that into the first year, not the year before it.
int comboYear(const QComboBox *box)
{
    return dw::kFirstYear + qMax(0, box->currentIndex());
}

void selectYear(QComboBox *box, int year)
{
    // Signals are blocked so that setting the box never runs its change handler. Callers run the
    // fill themselves.
    const QSignalBlocker block(box);
    // A year the table does not hold leaves the box with no choice (-1). ComboBox4Change checks
    // for exactly that case.
    box->setCurrentIndex(dw::ScheduleTable::inRange(year, 1) ? year - dw::kFirstYear : -1);
}

void selectMonth(QComboBox *box, int month)
{
    const QSignalBlocker block(box);
    // There is no range check here: months 1 to 12 map to indexes 0 to 11.
    box->setCurrentIndex(month - 1);
}

} // namespace

ViewsPage::ViewsPage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel)
    : MainPage(panel), m_link(link), m_state(state)
{
    // The lookup exists before any fill, so reportErrors always has one to read.
    m_lookup = std::make_unique<dw::views::AnniversaryLookup>(dw::ui::session().state().CurrentUser);

    PageControl1 = new dw::ui::PageControl(panel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 46, 6, 6);
    layout->addWidget(PageControl1);

    // The tabs are added in the order year, month, week, day, giving indexes 0 to 3. The switch
    // statements and dayPageActive depend on these numbers.
    PageControl1->addPage(buildYearPage(), QStringLiteral("연별"));
    PageControl1->addPage(buildMonthPage(), QStringLiteral("월별"));
    PageControl1->addPage(buildWeekPage(), QStringLiteral("주별"));
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    m_day = new DayViewPage(link, state, TabSheet4);
    PageControl1->addPage(TabSheet4, QStringLiteral("일별"));
    // The date panel and the legend are built after the pages because movePanelsTo needs the slot
    // layouts those pages create.
    buildDatePanel();
    buildLegend();
    movePanelsTo(0);

    // Today is chosen quietly, so construction fills no grid. Filling waits for refresh or a tab
    // change.
    const QDate today = dw::Clock::today();
    selectYear(ComboBox1, today.year());
    selectYear(ComboBox2, today.year());
    selectMonth(ComboBox3, today.month());
    selectYear(ComboBox4, today.year());
    selectMonth(ComboBox5, today.month());

    connect(PageControl1, &dw::ui::PageControl::currentChanged, this, [this] {
        PageControl1Change();
        // The day page keeps its own date display, so only the first three tabs update the shared
        // date panel.
        if (PageControl1->currentIndex() < 3)
            UpdateDatePanel();
    });
}

ViewsPage::~ViewsPage() = default;

// Does the same work as the tab-change handler, for whichever tab is current.
void ViewsPage::refresh()
{
    PageControl1Change();
    if (!dayPageActive())
        UpdateDatePanel();
}

bool ViewsPage::dayPageActive() const
{
    // Index 3 is the day tab, the fourth one added.
    return PageControl1->currentIndex() == 3;
}

// The twelve month grids sit inside Panel8 with no layout. layoutYearPage places them on every
// resize, and the slot added below receives the legend and date panel.
QWidget *ViewsPage::buildYearPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *column = new QVBoxLayout(TabSheet1);
    column->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    // Made in the order they stand, which is the order Tab takes.
    FlatButton11 = textButton(TabSheet1, "FlatButton11", QStringLiteral("<"));
    ComboBox1 = yearCombo(TabSheet1, "ComboBox1");
    FlatButton12 = textButton(TabSheet1, "FlatButton12", QStringLiteral(">"));
    FlatButton11->setAccessibleName(QStringLiteral("이전 해"));
    FlatButton12->setAccessibleName(QStringLiteral("다음 해"));
    bar->addWidget(FlatButton11);
    bar->addWidget(ComboBox1);
    bar->addWidget(FlatButton12);
    bar->addStretch(1);
    column->addLayout(bar);
    Panel8 = new QFrame(TabSheet1);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    column->addWidget(Panel8, 1);
    m_panelSlots[0] = new QVBoxLayout;
    column->addLayout(m_panelSlots[0]);

    // Slot m - 1 holds month m. The lambdas capture their own grid so that one handler can tell
    // the months apart.
    for (int m = 1; m <= 12; ++m) {
        auto *grid = new dw::ui::CalendarGridWidget(Panel8);
        grid->setObjectName(QStringLiteral("YearGrid%1").arg(m));
        grid->Tag = m;
        grid->setWeekdayNames(MainWindowState::WeekdayNamesSundayFirst);
        auto *label = new QLabel(QString::number(m) + QStringLiteral("월"), Panel8);
        label->setObjectName(QStringLiteral("YearLabel%1").arg(m));
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPointSize(9);
        label->setFont(f);
        YearMonthGrids[size_t(m - 1)] = grid;
        YearMonthLabels[size_t(m - 1)] = label;
        connect(grid, &dw::ui::CalendarGridWidget::cellChosen, this,
                [this, grid](int row, int col) { YearGridSelectCell(grid, row, col); });
        connect(grid, &dw::ui::CalendarGridWidget::doubleClicked, this, &ViewsPage::WeekGridDblClick);
        connect(
            grid, &dw::ui::CalendarGridWidget::drawCell, this,
            [this, grid](QPainter *p, int col, int row, const QRect &r) { YearGridDrawCell(grid, p, col, row, r); });
    }
    // The grids and labels are only positioned when Panel8 is resized. Until that first resize
    // they keep their default geometry.
    dw::ui::onResize(Panel8, this, [this] { layoutYearPage(); });

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &ViewsPage::ComboBox1Change);
    connect(FlatButton11, &QToolButton::clicked, this, &ViewsPage::FlatButton11Click);
    connect(FlatButton12, &QToolButton::clicked, this, &ViewsPage::FlatButton12Click);
    return TabSheet1;
}

// The month tab has year and month boxes between the previous and next buttons, and both boxes
// feed the same fill, ComboBox2Change.
QWidget *ViewsPage::buildMonthPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *column = new QVBoxLayout(TabSheet2);
    column->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    FlatButton13 = textButton(TabSheet2, "FlatButton13", QStringLiteral("<"));
    ComboBox2 = yearCombo(TabSheet2, "ComboBox2");
    ComboBox3 = monthCombo(TabSheet2, "ComboBox3");
    FlatButton14 = textButton(TabSheet2, "FlatButton14", QStringLiteral(">"));
    FlatButton13->setAccessibleName(QStringLiteral("이전 달"));
    FlatButton14->setAccessibleName(QStringLiteral("다음 달"));
    bar->addWidget(FlatButton13);
    bar->addWidget(ComboBox2);
    bar->addWidget(ComboBox3);
    bar->addWidget(FlatButton14);
    bar->addStretch(1);
    column->addLayout(bar);
    Panel12 = new QFrame(TabSheet2);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    auto *inner = new QVBoxLayout(Panel12);
    inner->setContentsMargins(0, 0, 0, 0);
    MonthGrid = new dw::ui::CalendarGridWidget(Panel12);
    MonthGrid->setObjectName(QStringLiteral("MonthGrid"));
    MonthGrid->setWeekdayNames(MainWindowState::WeekdayNamesSundayFirst);
    inner->addWidget(MonthGrid);
    column->addWidget(Panel12, 1);
    m_panelSlots[1] = new QVBoxLayout;
    column->addLayout(m_panelSlots[1]);

    // A change of year and a change of month both rebuild the whole month grid.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &ViewsPage::ComboBox2Change);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &ViewsPage::ComboBox2Change);
    connect(FlatButton13, &QToolButton::clicked, this, &ViewsPage::FlatButton13Click);
    connect(FlatButton14, &QToolButton::clicked, this, &ViewsPage::FlatButton14Click);
    connect(MonthGrid, &dw::ui::CalendarGridWidget::cellChosen, this, &ViewsPage::MonthGridSelectCell);
    connect(MonthGrid, &dw::ui::CalendarGridWidget::doubleClicked, this, &ViewsPage::WeekGridDblClick);
    connect(MonthGrid, &dw::ui::CalendarGridWidget::drawCell, this, &ViewsPage::MonthGridDrawCell);
    return TabSheet2;
}

// The week grid sits between buttons that step one week back or forward. The two boxes choose a
// month whose first day seeds the week.
QWidget *ViewsPage::buildWeekPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto *column = new QVBoxLayout(TabSheet3);
    column->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    ComboBox4 = yearCombo(TabSheet3, "ComboBox4");
    ComboBox5 = monthCombo(TabSheet3, "ComboBox5");
    bar->addWidget(ComboBox4);
    bar->addWidget(ComboBox5);
    bar->addStretch(1);
    column->addLayout(bar);
    Panel17 = new QFrame(TabSheet3);
    Panel17->setObjectName(QStringLiteral("Panel17"));
    auto *inner = new QVBoxLayout(Panel17);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(2);
    SpeedButton1 = textButton(Panel17, "SpeedButton1", QStringLiteral("▲"), QStringLiteral("이전주"));
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SpeedButton1->setAutoRaise(false);
    WeekGrid = new dw::ui::CalendarGridWidget(Panel17);
    WeekGrid->setObjectName(QStringLiteral("WeekGrid"));
    WeekGrid->setWeekdayNames(MainWindowState::WeekdayNamesSundayFirst);
    SpeedButton2 = textButton(Panel17, "SpeedButton2", QStringLiteral("▼"), QStringLiteral("다음주"));
    SpeedButton2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SpeedButton2->setAutoRaise(false);
    inner->addWidget(SpeedButton1);
    inner->addWidget(WeekGrid, 1);
    inner->addWidget(SpeedButton2);
    column->addWidget(Panel17, 1);
    m_panelSlots[2] = new QVBoxLayout;
    column->addLayout(m_panelSlots[2]);

    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &ViewsPage::ComboBox4Change);
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &ViewsPage::ComboBox4Change);
    connect(SpeedButton1, &QToolButton::clicked, this, &ViewsPage::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ViewsPage::SpeedButton2Click);
    connect(WeekGrid, &dw::ui::CalendarGridWidget::cellChosen, this, &ViewsPage::WeekGridSelectCell);
    connect(WeekGrid, &dw::ui::CalendarGridWidget::doubleClicked, this, &ViewsPage::WeekGridDblClick);
    connect(WeekGrid, &dw::ui::CalendarGridWidget::drawCell, this, &ViewsPage::WeekGridDrawCell);
    return TabSheet3;
}

// The panel is 41 pixels high and has no parent until movePanelsTo puts it in a slot. Its labels
// are placed by hand, and UpdateDatePanel moves them again as their texts change width.
void ViewsPage::buildDatePanel()
{
    using dw::ui::Glyph;
    Panel26 = new QFrame;
    Panel26->setObjectName(QStringLiteral("Panel26"));
    Panel26->setFixedHeight(41);
    Panel26->setStyleSheet(QStringLiteral("QFrame#Panel26 { background: #f4f7fb; border: 1px solid #b8c6da; }"));
    auto label = [this](const char *name, int x, int y, int w, int h) {
        auto *l = new QLabel(Panel26);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, h);
        return l;
    };
    // These positions are only the starting ones; UpdateDatePanel moves every label after setting
    // its text.
    Label16 = label("Label16", 6, 3, 190, 18);
    QFont bold = Label16->font();
    bold.setBold(true);
    Label16->setFont(bold);
    Label17 = label("Label17", 6, 21, 150, 16);
    QFont small = Label17->font();
    small.setPointSize(8);
    Label17->setFont(small);
    Label22 = label("Label22", 150, 21, 140, 16);
    Label22->setFont(bold);
    Image13 = label("Image13", 200, 4, 16, 16);
    dw::ui::setScreenFontRole(Image13, dw::ui::ScreenFontRole::Keeps);
    Image13->setPixmap(dw::ui::glyphPixmap(Glyph::Views, 16, QColor(128, 0, 0)));
    Label18 = label("Label18", 220, 3, 100, 18);
    Label18->setFont(bold);
    Label18->setStyleSheet(QStringLiteral("color: #800000;"));
    // The day's names: the lines the panel holds, the last ending in "…" when there are more.
    Label21 = new dw::ui::ElidedLabel(Panel26);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setGeometry(300, 3, 200, 34);
    Label21->setFont(small);
    Label21->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label21->setWordWrap(true);
    // The buttons' starting geometry does not matter, because the resize hook lines them up from
    // the right edge.
    SpeedButton4 = glyphButton(Panel26, "SpeedButton4", QStringLiteral("일정 추가"), Glyph::Add);
    SpeedButton7 = glyphButton(Panel26, "SpeedButton7", QStringLiteral("해당 날짜로 이동"), Glyph::Background);
    SpeedButton6 = glyphButton(Panel26, "SpeedButton6", QStringLiteral("일별 일정 보기"), Glyph::Views);
    SpeedButton5 = glyphButton(Panel26, "SpeedButton5", QStringLiteral("해당 날짜 일정편집"), Glyph::Edit);
    connect(SpeedButton4, &QToolButton::clicked, this, &ViewsPage::SpeedButton4Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &ViewsPage::SpeedButton7Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &ViewsPage::SpeedButton6Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &ViewsPage::SpeedButton5Click);
    // The four buttons stay at the right end.
    dw::ui::onResize(Panel26, this, [this] {
        // For a width of 500, x starts at 496. SpeedButton5 goes to 466, SpeedButton6 to 436,
        // SpeedButton7 to 406 and SpeedButton4 to 376. Label21 at x 300 then gets a width of 376 -
        // 300 - 2 = 74.
        int x = Panel26->width() - 4;
        for (QToolButton *b : {SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton4}) {
            x -= 30;
            b->setGeometry(x, 5, 28, 30);
        }
        Label21->setGeometry(Label21->x(), Label21->y(), qMax(0, SpeedButton4->x() - Label21->x() - 2),
                             Label21->height());
    });
}

// Each entry ties a square to a slot in the seven-colour array. The display order differs from the
// colour index (4 comes before 3), and each index from 0 to 6 is used once.
void ViewsPage::buildLegend()
{
    Panel9 = new QFrame;
    Panel9->setObjectName(QStringLiteral("Panel9"));
    auto *row = new QHBoxLayout(Panel9);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(4);
    const struct
    {
        const char *square;
        const char *caption;
        int colour;
    } entries[] = {{"Panel10", "일반", 0},           {"Panel35", "선택", 1},         {"Panel11", "오늘", 2},
                   {"Panel24", "기념일(사용자)", 4}, {"Panel13", "기념일(기본)", 3}, {"Panel27", "일정포함", 5},
                   {"Panel54", "반복일정", 6}};
    for (const auto &e : entries) {
        auto *square = new QFrame(Panel9);
        square->setObjectName(QLatin1String(e.square));
        square->setFixedSize(14, 14);
        // Every one of the seven m_legendSquares slots is filled here, which setViewColors relies
        // on.
        m_legendSquares[size_t(e.colour)] = square;
        auto *caption = new QLabel(QString::fromUtf8(e.caption), Panel9);
        QFont f = caption->font();
        f.setPointSize(8);
        caption->setFont(f);
        row->addWidget(square);
        row->addWidget(caption);
        row->addSpacing(6);
    }
    row->addStretch(1);
}

// Colour i styles legend square i, and the whole array goes to every grid, so the legend and the
// cells show the same colours.
void ViewsPage::setViewColors(const std::array<QColor, 7> &colors)
{
    for (size_t i = 0; i < colors.size(); ++i) {
        m_legendSquares[i]->setStyleSheet(
            QStringLiteral("QFrame { background: %1; border: 1px solid #404040; }").arg(colors[i].name()));
    }
    for (dw::ui::CalendarGridWidget *grid : YearMonthGrids)
        grid->setColors(colors);
    MonthGrid->setColors(colors);
    WeekGrid->setColors(colors);
}

// Only tabs 0 to 2 have a slot; the day tab gets no legend or date panel.
void ViewsPage::movePanelsTo(int page)
{
    if (page < 0 || page > 2)
        return;
    QVBoxLayout *slot = m_panelSlots[size_t(page)];
    // If the panels already live in this tab's widget, nothing moves.
    if (Panel9->parentWidget() == slot->parentWidget())
        return;
    // addWidget reparents the panels into the slot's tab, and reparented widgets start out hidden,
    // so show() is called.
    slot->addWidget(Panel9);
    slot->addWidget(Panel26);
    Panel9->show();
    Panel26->show();
}

void ViewsPage::layoutYearPage()
{
    // The label height is the font's line height plus 2, and yearPageLayout splits Panel8 into
    // grid and label rectangles per month.
    const int labelHeight = YearMonthLabels[0]->fontMetrics().height() + 2;
    const auto places = dw::views::yearPageLayout(Panel8->size(), labelHeight);
    for (size_t i = 0; i < places.size(); ++i) {
        YearMonthGrids[i]->setGeometry(places[i].grid);
        YearMonthGrids[i]->setMetrics(places[i].metrics);
        YearMonthLabels[i]->setGeometry(places[i].label);
    }
}

// Built on each call, so every fill reads the current session state, the ShowDoneInViews setting,
// today's date and SelectedDate.
dw::views::CalendarContext ViewsPage::context() const
{
    return {dw::views::ViewSource::of(dw::ui::session().state(), m_state.ShowDoneInViews), dw::Clock::today(),
            m_state.SelectedDate};
}

dw::views::CalendarAnniversaries ViewsPage::anniversaries()
{
    // The lookup is replaced on every call, so reportErrors reports errors from the lookup made by
    // the most recent fill.
    m_lookup = std::make_unique<dw::views::AnniversaryLookup>(dw::ui::session().state().CurrentUser);
    return {*m_state.ViewAnniversaries, *m_lookup};
}

void ViewsPage::reportErrors()
{
    // Call this after the fill whose anniversaries() produced the lookup.
    m_link.reportAnniversaryError(m_lookup->firstError());
}

void ViewsPage::PageControl1Change()
{
    // The cases follow the order in which the tabs were added.
    switch (PageControl1->currentIndex()) {
    case 0:
        ComboBox1Change();
        movePanelsTo(0);
        break;
    case 1:
        ComboBox2Change();
        movePanelsTo(1);
        // Only the month tab moves keyboard focus, here to its grid.
        MonthGrid->setFocus();
        break;
    case 2:
        movePanelsTo(2);
        // The week page fills itself whenever it shows, and with every refresh of the views.
        TabSheet3Show();
        break;
    case 3:
        m_day->TabSheet4Show();
        break;
    default:
        break;
    }
}

void ViewsPage::ComboBox1Change()
{
    // view.months[i] is month i + 1. The state's colours are applied again before each grid gets
    // its data.
    const dw::views::YearView view = dw::views::buildYearView(context(), anniversaries(), comboYear(ComboBox1));
    for (size_t i = 0; i < 12; ++i) {
        YearMonthGrids[i]->setColors(m_state.ViewColors);
        YearMonthGrids[i]->setGrid(view.months[i]);
    }
    reportErrors();
}

void ViewsPage::FlatButton11Click()
{
    // The box is set quietly, so the fill is called directly after it.
    selectYear(ComboBox1, dw::views::previousYear(comboYear(ComboBox1)));
    ComboBox1Change();
}

void ViewsPage::FlatButton12Click()
{
    selectYear(ComboBox1, dw::views::nextYear(comboYear(ComboBox1)));
    ComboBox1Change();
}

void ViewsPage::selectEverywhere()
{
    // All fourteen grids get the selection, hidden ones too, so the same date is marked when the
    // user changes tabs.
    for (dw::ui::CalendarGridWidget *grid : YearMonthGrids)
        grid->select(m_state.SelectedDate);
    MonthGrid->select(m_state.SelectedDate);
    WeekGrid->select(m_state.SelectedDate);
}

// The cells' colours and texts were worked out by the fill; each grid draws them its own way.
void ViewsPage::YearGridDrawCell(dw::ui::CalendarGridWidget *grid, QPainter *painter, int column, int row,
                                 const QRect &rect)
{
    grid->paintCell(*painter, column, row, rect);
}

void ViewsPage::MonthGridDrawCell(QPainter *painter, int column, int row, const QRect &rect)
{
    MonthGrid->paintCell(*painter, column, row, rect);
}

void ViewsPage::WeekGridDrawCell(QPainter *painter, int column, int row, const QRect &rect)
{
    WeekGrid->paintCell(*painter, column, row, rect);
}

void ViewsPage::YearGridSelectCell(dw::ui::CalendarGridWidget *grid, int row, int column)
{
    // Grid rows count one higher than the view's cell rows, so the row is shifted down by one
    // before the lookup.
    const dw::views::CalendarCell &cell = grid->grid().cell(row - 1, column);
    // A cell that is not a day leaves the date unchanged, but the date panel below is still
    // rebuilt.
    if (cell.isDay()) {
        m_state.SelectedDate = cell.date;
        selectEverywhere();
    }
    UpdateDatePanel();
}

void ViewsPage::ComboBox2Change()
{
    MonthGrid->setColors(m_state.ViewColors);
    // The month is the box index plus one, and an empty month box gives January.
    MonthGrid->setGrid(dw::views::buildMonthView(context(), anniversaries(), comboYear(ComboBox2),
                                                 qMax(0, ComboBox3->currentIndex()) + 1));
    reportErrors();
}

void ViewsPage::FlatButton13Click()
{
    // Both boxes are set quietly first, then one fill runs for the new year and month together.
    const dw::views::YearMonth to =
        dw::views::previousMonth({comboYear(ComboBox2), qMax(0, ComboBox3->currentIndex()) + 1});
    selectYear(ComboBox2, to.year);
    selectMonth(ComboBox3, to.month);
    ComboBox2Change();
}

void ViewsPage::FlatButton14Click()
{
    // Same as FlatButton13Click, but one month forward.
    const dw::views::YearMonth to =
        dw::views::nextMonth({comboYear(ComboBox2), qMax(0, ComboBox3->currentIndex()) + 1});
    selectYear(ComboBox2, to.year);
    selectMonth(ComboBox3, to.month);
    ComboBox2Change();
}

void ViewsPage::MonthGridSelectCell(int row, int column)
{
    const dw::views::CalendarCell &cell = MonthGrid->grid().cell(row - 1, column);
    // Unlike the year grids, a cell that is not a day returns before the date panel is updated.
    if (!cell.isDay())
        return;
    m_state.SelectedDate = cell.date;
    selectEverywhere();
    UpdateDatePanel();
}

void ViewsPage::ComboBox4Change()
{
    // While the first week shows, the year box shows no year: its days start in 1979.
    const int year = ComboBox4->currentIndex() < 0 ? m_state.WeekStartDate.year() : comboYear(ComboBox4);
    // The week is seeded on the 1st of the chosen month, with the year clamped into the table. For
    // year Y and month index 2 this gives 1 March of Y; TabSheet3Show then settles the real week
    // start.
    m_state.WeekStartDate =
        QDate(qBound(dw::kFirstYear, year, dw::kLastYear), qMax(0, ComboBox5->currentIndex()) + 1, 1);
    TabSheet3Show();
}

void ViewsPage::TabSheet3Show()
{
    // The view decides the actual week. Its start and end are written back to the state so that
    // stepping and later fills use the settled week.
    const dw::views::WeekView view = dw::views::buildWeekView(context(), anniversaries(), m_state.WeekStartDate);
    m_state.WeekStartDate = view.days.start;
    m_state.WeekEndDate = view.days.end;
    // The boxes follow the week's first day, and because they are set quietly this does not call
    // ComboBox4Change again.
    selectYear(ComboBox4, view.days.start.year());
    selectMonth(ComboBox5, view.days.start.month());
    WeekGrid->setColors(m_state.ViewColors);
    WeekGrid->setGrid(view.grid);
    reportErrors();
}

void ViewsPage::SpeedButton1Click()
{
    // The week moves 7 days back and the grid is refilled.
    m_state.WeekStartDate = dw::views::weekStep(m_state.WeekStartDate, -7);
    TabSheet3Show();
}

void ViewsPage::SpeedButton2Click()
{
    // The week moves 7 days forward and the grid is refilled.
    m_state.WeekStartDate = dw::views::weekStep(m_state.WeekStartDate, 7);
    TabSheet3Show();
}

void ViewsPage::WeekGridSelectCell(int row, int column)
{
    // The grid row is shifted down by one to match the view's cell rows.
    const dw::views::CalendarCell &cell = WeekGrid->grid().cell(row - 1, column);
    // A day outside the schedule table cannot be shown by the date panel or the day page.
    if (!cell.isDay() || !dw::views::inTable(cell.date))
        return;
    m_state.SelectedDate = cell.date;
    selectEverywhere();
    UpdateDatePanel();
}

void ViewsPage::WeekGridDblClick()
{
    // Every grid's double click is connected here, and it opens the day tab for SelectedDate.
    SpeedButton6Click();
}

void ViewsPage::UpdateDatePanel()
{
    // The date is clamped into the schedule table, while SelectedDate itself is left unchanged.
    const QDate date = dw::views::clampToTable(m_state.SelectedDate);
    const dw::views::ViewSource source = dw::views::ViewSource::of(dw::ui::session().state(), m_state.ShowDoneInViews);
    // The panel uses its own local lookup, so its errors are reported here and m_lookup keeps the
    // last fill's errors.
    dw::views::AnniversaryLookup lookup(source.user);
    const dw::views::DatePanel p = dw::views::buildDatePanel(source, lookup, date);
    Label16->setText(p.date);
    Label16->adjustSize();
    Label17->setText(p.lunar);
    Label17->adjustSize();
    Label22->setText(p.relative.text);
    Label22->setStyleSheet(p.relative.past ? QStringLiteral("color: #ff0000;") : QStringLiteral("color: #0000ff;"));
    Label22->adjustSize();
    // The labels are laid out left to right from their measured widths. If Label17 is at x 6 with
    // width 80, Label22 moves to 94.
    Label22->move(Label17->x() + Label17->width() + 8, Label17->y());
    // If Label16 ends at 126 and Label22 ends at 154, after = 164. The icon goes to 164 and the
    // count label to 184.
    const int after = qMax(Label16->x() + Label16->width(), Label22->x() + Label22->width()) + 10;
    Image13->move(after, 4);
    Label18->move(after + 20, 3);
    Label18->setText(p.count);
    Label18->adjustSize();
    Label21->setText(p.names);
    Label21->move(Label18->x() + Label18->width() + 6, Label21->y());
    // The names label stretches to 2 pixels before SpeedButton4 and never gets a negative width.
    Label21->resize(qMax(0, SpeedButton4->x() - Label21->x() - 2), Label21->height());
    // The day tab's picker receives the clamped date, not the raw SelectedDate.
    m_day->setPickerDate(date);
    m_link.reportAnniversaryError(lookup.firstError());
}

void ViewsPage::SpeedButton4Click()
{
    // The add dialog receives SelectedDate as stored, not clamped.
    m_link.openAddDialog(m_state.SelectedDate);
}

void ViewsPage::SpeedButton7Click()
{
    // Moves the current tab's view to the selected date. On the day tab it does nothing.
    const QDate date = m_state.SelectedDate;
    switch (PageControl1->currentIndex()) {
    case 0:
        selectYear(ComboBox1, date.year());
        ComboBox1Change();
        break;
    case 1:
        selectYear(ComboBox2, date.year());
        selectMonth(ComboBox3, date.month());
        ComboBox2Change();
        break;
    case 2:
        // The week fill starts from the 1st of the date's month, so the week shown is settled from
        // that day, not from the date itself.
        selectYear(ComboBox4, date.year());
        selectMonth(ComboBox5, date.month());
        ComboBox4Change();
        break;
    default:
        break;
    }
}

void ViewsPage::SpeedButton6Click()
{
    // Choosing the page runs its change; an active day page is refilled here.
    if (PageControl1->currentIndex() == 3)
        PageControl1Change();
    else
        PageControl1->setCurrentIndex(3);
}

// Switches to the day tab without sending currentChanged. No PageControl1Change or TabSheet4Show
// runs, so the caller must fill the day page itself.
void ViewsPage::showDayPageQuietly()
{
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(3);
}

void ViewsPage::SpeedButton5Click()
{
    // Hands SelectedDate to the main window, which shows that day in its list.
    m_link.showDayInList(m_state.SelectedDate);
}
