/*
 * Edits the schedule groups: their order, names, kinds, detail entries and, for timetable groups,
 * the period times and a weekday-by-period grid. The window works on WorkingGroupLists, a model
 * copied from the session state. Each accepted change goes straight back to the state and the
 * group files through SaveGroupData. Choosing a row in ListBox1 runs ListBox1Click, which refills
 * every editing control for that group while m_loading and blocked signals keep the change
 * handlers from writing. Label34 announces saves and renames for half a second, and while it
 * shows, closing is refused. An accepted close reports the window closed and frees it after
 * Timer2's delay.
 */
#include "settings/Unit8.h"

#include "core/store/groups.h"
#include "ui/drawncells.h"
#include "ui/formparts.h"
#include "ui/helppage.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/windowkeys.h"
#include "ui/windowpattern.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Global handle to the group editor; the destructor clears it only when it still points at the
// instance being destroyed.
TForm8 *Form8 = nullptr;

namespace {

constexpr int kGroupEditorWidth = 680;
constexpr int kGroupEditorHeight = 470;
// Converted through windowsColour to fill the grid cells that hold a detail.
constexpr int kCellColour = 16698818; // a Windows colour: red in the low byte
// Headers for grid columns 1 to 7; column c shows kWeekdays[c - 1].
const QStringList kWeekdays{u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s, u"일"_s};

// Low byte is red, the next green, the third blue; e.g. 0x3020FF gives red 255, green 32, blue 48.
QColor windowsColour(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QSpinBox *makeSpin(QWidget *parent, const char *name, int min, int max, const QRect &geometry)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setGeometry(geometry);
    return spin;
}

QTimeEdit *makeTime(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(u"HH:mm"_s);
    edit->setGeometry(geometry);
    return edit;
}

// A timetable number line as the control shows it; a damaged line shows the control's least value.
int lineNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

QString twoDigits(int n)
{
    // Pads to two decimal digits: 7 gives "07", 12 stays "12".
    return u"%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TForm8::TForm8(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Controls come first because FormCreate fills ListBox1 and the tab pages.
    buildControls();
    FormCreate();
    dw::ui::setUpWindowKeys(this);
}

void TForm8::FormCreate()
{
    // The explicit ListBox1Click covers an empty list, where no row change fires, so the page is
    // left disabled with the selection prompt.
    WorkingGroupLists = dw::GroupModel::fromState(dw::ui::session().state());
    fillGroupList();
    if (WorkingGroupLists.count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1Click();
}

TForm8::~TForm8()
{
    if (Form8 == this)
        Form8 = nullptr;
}

void TForm8::showEditor()
{
    // Without a main window link, the window is shown with no created-flag to record it.
    dw::ui::MainWindowLink *main = dw::ui::mainWindowLink();
    dw::ui::showSettingsWindow(main ? &main->groupsFormCreated() : nullptr, Form8);
}

void TForm8::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form8", u"사용자 환경설정 - 일정 그룹 설정"_s,
                                  QSize(kGroupEditorWidth, kGroupEditorHeight));
    // Replaces the flags set just above, leaving a fixed-size window with only a close button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Panel1 = dw::ui::makeGroupBox(this, "Panel1", u"일정 그룹 선택"_s, QRect(10, 10, 200, 290));
    dw::ui::setScreenFontRole(Panel1, dw::ui::ScreenFontRole::WearsWithContents);
    ListBox1 = dw::ui::makeListBox(Panel1, "ListBox1", QRect(10, 24, 150, 256));
    SpeedButton2 = new QToolButton(Panel1);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setArrowType(Qt::UpArrow);
    SpeedButton2->setToolTip(u"위로"_s);
    SpeedButton2->setGeometry(166, 24, 26, 26);
    SpeedButton3 = new QToolButton(Panel1);
    SpeedButton3->setObjectName(u"SpeedButton3"_s);
    SpeedButton3->setArrowType(Qt::DownArrow);
    SpeedButton3->setToolTip(u"아래로"_s);
    SpeedButton3->setGeometry(166, 54, 26, 26);

    Panel3 = dw::ui::makeGroupBox(this, "Panel3", u"새 그룹 만들기"_s, QRect(10, 306, 200, 120));
    dw::ui::setScreenFontRole(Panel3, dw::ui::ScreenFontRole::WearsWithContents);
    dw::ui::makeLabel(Panel3, "Label1", u"이름"_s, QRect(10, 26, 40, 22));
    Edit1 = dw::ui::makeEdit(Panel3, "Edit1", QRect(52, 26, 138, 22));
    dw::ui::makeLabel(Panel3, "Label2", u"종류"_s, QRect(10, 54, 40, 22));
    ComboBox4 = new QComboBox(Panel3);
    ComboBox4->setObjectName(u"ComboBox4"_s);
    ComboBox4->addItems({u"일반"_s, u"시간표"_s});
    ComboBox4->setGeometry(52, 54, 138, 22);
    SpeedButton1 = dw::ui::makeButton(Panel3, "SpeedButton1", u"추가"_s, QRect(110, 84, 80, 26));
    dw::ui::setScreenFontRole(SpeedButton1, dw::ui::ScreenFontRole::Wears);

    Panel2 = dw::ui::makeGroupBox(this, "Panel2", QString(), QRect(220, 10, 450, 416));
    dw::ui::setScreenFontRole(Panel2, dw::ui::ScreenFontRole::WearsWithContents);
    Label30 = dw::ui::makeLabel(Panel2, "Label30", QString(), QRect(12, 8, 420, 22));
    QFont bold = Label30->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    Label30->setFont(bold);
    PageControl2 = new QTabWidget(Panel2);
    PageControl2->setObjectName(u"PageControl2"_s);
    PageControl2->setGeometry(8, 34, 434, 374);
    m_basicTab = buildBasicTab();
    m_timesTab = buildTimesTab();
    m_gridTab = buildGridTab();
    PageControl2->addTab(m_basicTab, u"그룹 기본설정"_s);
    PageControl2->addTab(m_timesTab, u"시간 설정"_s);
    PageControl2->addTab(m_gridTab, u"시간표 설정"_s);
    // The times and grid tabs stay hidden until ListBox1Click loads a timetable group.
    PageControl2->setTabVisible(1, false);
    PageControl2->setTabVisible(2, false);

    auto *note = dw::ui::makeLabel(this, "Label33", u"※ 일정 그룹 설정은 설정하는 대로 바로 저장됩니다."_s,
                                   QRect(10, 436, 330, 24));
    note->setStyleSheet(u"color: #506070"_s);
    // Besides announcing saves, Label34 being visible is what FormCloseQuery uses to refuse
    // closing.
    Label34 = dw::ui::makeLabel(this, "Label34", u"그룹 설정이 저장되었습니다"_s, QRect(340, 436, 200, 24));
    Label34->setStyleSheet(u"color: #c03030; font-weight: bold"_s);
    Label34->hide();
    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(u"SpeedButton7"_s);
    SpeedButton7->setText(u"?"_s);
    SpeedButton7->setToolTip(u"도움말"_s);
    SpeedButton7->setGeometry(546, 434, 28, 28);
    SpeedButton6 = dw::ui::makeButton(this, "SpeedButton6", u"닫기"_s, QRect(580, 434, 90, 28));
    dw::ui::setScreenFontRole(SpeedButton6, dw::ui::ScreenFontRole::Wears);

    // Timer1 hides the save notice after 500 ms. Timer2 delays freeing the window after it closes.
    Timer1 = dw::ui::makeTimer(this, "Timer1", 500);
    Timer2 = dw::ui::makeTimer(this, "Timer2", dw::ui::kWindowFreeDelayMs);

    // These connections use widgets made by the three tab builders, so those builders must run
    // before this point.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm8::ListBox1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm8::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm8::SpeedButton3Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm8::SpeedButton1Click);
    // Enter in the new-group name adds the group, exactly like the add button.
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm8::SpeedButton1Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TForm8::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TForm8::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TForm8::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm8::SpeedButton7Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TForm8::ListBox2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm8::Button4Click);
    // Edit2's Enter key is caught by eventFilter rather than returnPressed and routed to
    // Edit2KeyDown.
    Edit2->installEventFilter(this);
    connect(Button5, &QPushButton::clicked, this, &TForm8::Button5Click);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TForm8::StringGrid1DblClick);
    connect(Timer1, &QTimer::timeout, this, &TForm8::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm8::Timer2Timer);
    connect(m_gridCells, &dw::ui::DrawnCells::drawCell, this, &TForm8::StringGrid1DrawCell);

    // Each spin box writes its own timetable line as decimal text, e.g. a value of 45 is stored as
    // "45".
    const auto spin = [this](QSpinBox *box, int line) {
        connect(box, &QSpinBox::valueChanged, this,
                [this, line](int value) { timetableChanged(line, QString::number(value)); });
    };
    spin(RxSpinEdit1, dw::TimetableStartPeriod);
    spin(RxSpinEdit2, dw::TimetableLessonLength);
    spin(RxSpinEdit3, dw::TimetableBreakLength);
    spin(RxSpinEdit4, dw::TimetableLunchLength);
    spin(RxSpinEdit5, dw::TimetableDinnerLength);
    // A time editor writes its hour into hourLine and its minute into the line after it.
    const auto time = [this](QTimeEdit *edit, int hourLine) {
        connect(edit, &QTimeEdit::timeChanged, this, [this, hourLine](const QTime &t) { timeChanged(hourLine, t); });
    };
    time(DateTimePicker1, dw::TimetableStartHour);
    time(DateTimePicker2, dw::TimetableLunchHour);
    time(DateTimePicker3, dw::TimetableDinnerHour);
    // The meal switches are stored as "1" or "0", the same text ListBox1Click compares with "1"
    // when loading.
    connect(CheckBox8, &QCheckBox::toggled, this,
            [this](bool on) { timetableChanged(dw::TimetableLunchOn, on ? u"1"_s : u"0"_s); });
    connect(CheckBox9, &QCheckBox::toggled, this,
            [this](bool on) { timetableChanged(dw::TimetableDinnerOn, on ? u"1"_s : u"0"_s); });
}

QWidget *TForm8::buildBasicTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(u"TabSheet1"_s);
    auto *rename = dw::ui::makeGroupBox(tab, "GroupBox1", u"그룹 이름 변경"_s, QRect(8, 8, 200, 84));
    Edit7 = dw::ui::makeEdit(rename, "Edit7", QRect(10, 24, 180, 22));
    SpeedButton4 = dw::ui::makeButton(rename, "SpeedButton4", u"변경"_s, QRect(110, 52, 80, 24));
    dw::ui::setScreenFontRole(SpeedButton4, dw::ui::ScreenFontRole::Wears);
    auto *remove = dw::ui::makeGroupBox(tab, "GroupBox2", u"그룹 삭제"_s, QRect(8, 98, 200, 58));
    SpeedButton5 = dw::ui::makeButton(remove, "SpeedButton5", u"삭제"_s, QRect(110, 24, 80, 24));
    dw::ui::setScreenFontRole(SpeedButton5, dw::ui::ScreenFontRole::Wears);
    auto *kind = dw::ui::makeGroupBox(tab, "GroupBox3", u"그룹 유형"_s, QRect(8, 162, 200, 58));
    ComboBox3 = new QComboBox(kind);
    ComboBox3->setObjectName(u"ComboBox3"_s);
    ComboBox3->addItems({u"일반"_s, u"시간표"_s});
    ComboBox3->setGeometry(10, 24, 180, 22);
    // Shows the selected group's kind only; a kind is chosen once, through ComboBox4, when the
    // group is added.
    ComboBox3->setEnabled(false);
    auto *extra = dw::ui::makeLabel(tab, "Label31", u"현재 그룹 유형에는\r\n필요한 추가설정이 없습니다."_s,
                                    QRect(8, 232, 200, 60));
    extra->setAlignment(Qt::AlignCenter);
    extra->setStyleSheet(u"color: #8090a0"_s);

    auto *details = dw::ui::makeGroupBox(tab, "GroupBox4", u"세부내용 편집"_s, QRect(216, 8, 204, 330));
    ListBox2 = dw::ui::makeListBox(details, "ListBox2", QRect(10, 24, 184, 240));
    Edit2 = dw::ui::makeEdit(details, "Edit2", QRect(10, 272, 120, 24));
    Button4 = dw::ui::makeButton(details, "Button4", u"+"_s, QRect(134, 272, 28, 24));
    Button5 = dw::ui::makeButton(details, "Button5", u"-"_s, QRect(166, 272, 28, 24));
    Button4->setAccessibleName(u"세부 그룹 추가"_s);
    Button5->setAccessibleName(u"세부 그룹 삭제"_s);
    return tab;
}

QWidget *TForm8::buildTimesTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(u"TabSheet2"_s);
    auto *classes = dw::ui::makeGroupBox(tab, "GroupBox5", u"수업"_s, QRect(8, 8, 412, 120));
    dw::ui::makeLabel(classes, "Label10", u"시작 교시"_s, QRect(12, 26, 100, 22));
    // Start period 0 to 15; the lesson length and both meal lengths start at 1 minute, the break
    // length at 0.
    RxSpinEdit1 = makeSpin(classes, "RxSpinEdit1", 0, 15, QRect(120, 26, 70, 22));
    dw::ui::makeLabel(classes, "Label11", u"첫교시 시작시간"_s, QRect(210, 26, 100, 22));
    DateTimePicker1 = makeTime(classes, "DateTimePicker1", QRect(316, 26, 80, 22));
    dw::ui::makeLabel(classes, "Label12", u"수업 시간"_s, QRect(12, 58, 100, 22));
    RxSpinEdit2 = makeSpin(classes, "RxSpinEdit2", 1, 500, QRect(120, 58, 70, 22));
    dw::ui::makeLabel(classes, "Label13", u"쉬는 시간"_s, QRect(210, 58, 100, 22));
    RxSpinEdit3 = makeSpin(classes, "RxSpinEdit3", 0, 500, QRect(316, 58, 80, 22));
    dw::ui::makeLabel(classes, "Label14", u"(분 단위)"_s, QRect(12, 88, 200, 22));

    auto *meals = dw::ui::makeGroupBox(tab, "GroupBox6", u"식사 시간"_s, QRect(8, 136, 412, 100));
    CheckBox8 = dw::ui::makeCheckBox(meals, "CheckBox8", u"점심시간"_s, QRect(12, 26, 100, 22));
    DateTimePicker2 = makeTime(meals, "DateTimePicker2", QRect(120, 26, 80, 22));
    dw::ui::makeLabel(meals, "Label15", u"길이(분)"_s, QRect(222, 26, 80, 22));
    RxSpinEdit4 = makeSpin(meals, "RxSpinEdit4", 1, 500, QRect(316, 26, 80, 22));
    CheckBox9 = dw::ui::makeCheckBox(meals, "CheckBox9", u"저녁시간"_s, QRect(12, 60, 100, 22));
    DateTimePicker3 = makeTime(meals, "DateTimePicker3", QRect(120, 60, 80, 22));
    dw::ui::makeLabel(meals, "Label16", u"길이(분)"_s, QRect(222, 60, 80, 22));
    RxSpinEdit5 = makeSpin(meals, "RxSpinEdit5", 1, 500, QRect(316, 60, 80, 22));
    return tab;
}

QWidget *TForm8::buildGridTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(u"TabSheet3"_s);
    dw::ui::makeLabel(tab, "Label20", u"세부내용 목록"_s, QRect(6, 4, 90, 20));
    ListBox3 = dw::ui::makeListBox(tab, "ListBox3", QRect(6, 24, 90, 280));
    auto *colour = dw::ui::makeButton(tab, "Button6", u"색상"_s, QRect(6, 310, 90, 24));
    // The colour button is shown disabled and has no handler.
    colour->setEnabled(false);

    // One header row plus one row per period; column 0 holds the period number and columns 1 to 7
    // the weekdays.
    StringGrid1 = new QTableWidget(dw::kTimetablePeriods + 1, 8, tab);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    // The delegate paints every cell; its drawCell signal is answered by StringGrid1DrawCell.
    m_gridCells = new dw::ui::DrawnCells(StringGrid1);
    StringGrid1->setItemDelegate(m_gridCells);
    StringGrid1->setGeometry(102, 4, 320, 334);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click toggles a cell; a selection mark would hide its colour.
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setColumnWidth(0, 30);
    for (int c = 1; c < 8; ++c)
        StringGrid1->setColumnWidth(c, 40);
    for (int r = 0; r <= dw::kTimetablePeriods; ++r)
        StringGrid1->setRowHeight(r, 18);
    QFont small = StringGrid1->font();
    small.setPixelSize(11);
    StringGrid1->setFont(small);
    // Every cell gets an item here, so item(r, c) in refreshGrid and in the header setup below
    // always finds one.
    for (int r = 0; r <= dw::kTimetablePeriods; ++r)
        for (int c = 0; c < 8; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            if (r == 0 || c == 0)
                item->setBackground(QColor(0xec, 0xee, 0xf2));
            StringGrid1->setItem(r, c, item);
        }
    StringGrid1->item(0, 0)->setText(u"교시"_s);
    for (int c = 1; c < 8; ++c)
        StringGrid1->item(0, c)->setText(kWeekdays[c - 1]);
    // Row r shows period r - 1, so the first period row reads 0.
    for (int r = 1; r <= dw::kTimetablePeriods; ++r)
        StringGrid1->item(r, 0)->setText(QString::number(r - 1));
    return tab;
}

int TForm8::selectedGroup() const
{
    // Gives -1 both for no current row and for a row beyond the model's group count.
    const int row = ListBox1->currentRow();
    return row >= 0 && row < WorkingGroupLists.count() ? row : -1;
}

void TForm8::fillGroupList()
{
    // Blocked so clearing and refilling the list does not run ListBox1Click halfway through;
    // callers follow with selectGroup.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(WorkingGroupLists.names());
}

void TForm8::selectGroup(int group)
{
    {
        // Signals are blocked while setting the row, and ListBox1Click is then called once by
        // hand, even when the row did not change. selectGroup(-1) clears the selection.
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(group);
    }
    ListBox1Click();
}

void TForm8::ListBox1Click()
{
    const int g = selectedGroup();
    // Hidden first so that switching from a timetable group to a plain group does not leave its
    // tabs showing.
    PageControl2->setTabVisible(1, false);
    PageControl2->setTabVisible(2, false);
    if (g < 0) {
        PageControl2->setEnabled(false);
        Label30->setText(u"(일정 그룹을 선택해 주세요)"_s);
        return;
    }
    // Filling the controls must not write anything back: their change handlers stay quiet.
    m_loading = true;
    Label30->setText(WorkingGroupLists.name(g));
    ComboBox3->setCurrentIndex(WorkingGroupLists.hasTimetable(g) ? 1 : 0);
    ListBox2->clear();
    ListBox2->addItems(WorkingGroupLists.details(g));
    Edit2->clear();
    Edit7->setText(WorkingGroupLists.name(g));
    if (WorkingGroupLists.hasTimetable(g)) {
        PageControl2->setTabVisible(1, true);
        PageControl2->setTabVisible(2, true);
        // Hours are clamped to 0 to 23 and minutes to 0 to 59, e.g. stored lines "25" and "70"
        // load as 23:59.
        const auto line = [&](int n) { return lineNumber(WorkingGroupLists.timetableLine(g, n)); };
        const auto time = [&](int hourLine) {
            return QTime(qBound(0, line(hourLine), 23), qBound(0, line(hourLine + 1), 59));
        };
        // Blocking the ten timetable controls keeps their change lambdas from firing at all;
        // m_loading additionally makes timetableChanged and timeChanged return.
        for (QWidget *w :
             std::initializer_list<QWidget *>{RxSpinEdit1, RxSpinEdit2, RxSpinEdit3, RxSpinEdit4, RxSpinEdit5,
                                              DateTimePicker1, DateTimePicker2, DateTimePicker3, CheckBox8, CheckBox9})
            w->blockSignals(true);
        RxSpinEdit1->setValue(line(dw::TimetableStartPeriod));
        DateTimePicker1->setTime(time(dw::TimetableStartHour));
        RxSpinEdit2->setValue(line(dw::TimetableLessonLength));
        RxSpinEdit3->setValue(line(dw::TimetableBreakLength));
        CheckBox8->setChecked(WorkingGroupLists.timetableLine(g, dw::TimetableLunchOn) == u"1");
        DateTimePicker2->setTime(time(dw::TimetableLunchHour));
        RxSpinEdit4->setValue(line(dw::TimetableLunchLength));
        CheckBox9->setChecked(WorkingGroupLists.timetableLine(g, dw::TimetableDinnerOn) == u"1");
        DateTimePicker3->setTime(time(dw::TimetableDinnerHour));
        RxSpinEdit5->setValue(line(dw::TimetableDinnerLength));
        for (QWidget *w :
             std::initializer_list<QWidget *>{RxSpinEdit1, RxSpinEdit2, RxSpinEdit3, RxSpinEdit4, RxSpinEdit5,
                                              DateTimePicker1, DateTimePicker2, DateTimePicker3, CheckBox8, CheckBox9})
            w->blockSignals(false);
        // ListBox3 lists the details in the same order as ListBox2, so row n in either list is
        // detail n, which Button5Click and StringGrid1DblClick rely on.
        ListBox3->clear();
        ListBox3->addItems(WorkingGroupLists.details(g));
        refreshGrid();
    }
    m_loading = false;
    PageControl2->setEnabled(true);
    // Each group switch reopens the basic settings tab.
    PageControl2->setCurrentIndex(0);
}

void TForm8::refreshGrid()
{
    const int g = selectedGroup();
    if (g < 0 || !WorkingGroupLists.hasTimetable(g))
        return;
    // Uses the spin box value, not the stored line. With a start period of 2, rows 1 and 2
    // (periods 0 and 1) turn black and period 2 is the first open row.
    const int first = RxSpinEdit1->value();
    const QStringList details = WorkingGroupLists.details(g);
    QFont bold = StringGrid1->font();
    bold.setBold(true);
    for (int r = 1; r <= dw::kTimetablePeriods; ++r)
        for (int c = 1; c < 8; ++c) {
            QTableWidgetItem *item = StringGrid1->item(r, c);
            // Model cells are addressed by day (column - 1) and period (row - 1).
            const QString cell = WorkingGroupLists.cell(g, c - 1, r - 1);
            if (r <= first) {
                // Periods before the first one do not exist.
                item->setBackground(Qt::black);
                item->setText(QString());
                continue;
            }
            bool ok = false;
            // A cell holding a number shows that detail's name on the fill colour. Other text
            // leaves the cell white and empty. A number past the detail list gives value()'s empty
            // string on the fill colour.
            const int detail = cell.toInt(&ok);
            item->setBackground(ok ? windowsColour(kCellColour) : QColor(Qt::white));
            item->setForeground(Qt::black);
            item->setFont(bold);
            item->setText(ok ? details.value(detail) : QString());
        }
}

void TForm8::timetableChanged(int line, const QString &value)
{
    // Ignores changes made by ListBox1Click while it loads the controls.
    if (m_loading)
        return;
    const int g = selectedGroup();
    // When the model does not take the line, nothing is redrawn or saved.
    if (!WorkingGroupLists.setTimetableLine(g, line, value))
        return;
    // Only the start period changes which grid rows are blacked out.
    if (line == dw::TimetableStartPeriod)
        refreshGrid();
    SaveGroupData();
}

void TForm8::timeChanged(int hourLine, const QTime &time)
{
    if (m_loading)
        return;
    const int g = selectedGroup();
    // e.g. 8:05 is stored as "08" in the hour line and "05" in the minute line.
    if (!WorkingGroupLists.setTimetableLine(g, hourLine, twoDigits(time.hour()))
        || !WorkingGroupLists.setTimetableLine(g, hourLine + 1, twoDigits(time.minute())))
        return;
    SaveGroupData();
}

// Returns false only for Ok. Any other result shows its message and returns true, so callers can
// simply write if (refuseName(...)) return.
bool TForm8::refuseName(dw::GroupModel::Result result)
{
    using R = dw::GroupModel::Result;
    QString text;
    switch (result) {
    case R::Ok:
        return false;
    case R::TooMany:
        text = u"일정 그룹은 최대 20개까지만 생성할 수 있습니다."_s;
        break;
    case R::EmptyName:
        text = u"일정 그룹 이름을 입력해 주세요."_s;
        break;
    case R::DuplicateName:
        text = u"같은 이름의 일정 그룹이 이미 있습니다."_s;
        break;
    case R::NotCp949:
        text = u"이름에 쓸 수 없는 문자가 들어 있습니다."_s;
        break;
    case R::NoSuchGroup:
        text = u"선택된 일정 그룹이 없습니다."_s;
        break;
    case R::LastGroup:
        text = u"일정 그룹은 하나 이상 있어야 합니다."_s;
        break;
    }
    dw::ui::showInformation(this, text);
    return true;
}

void TForm8::SaveGroupData()
{
    // The whole model is copied into the session state before the group files are written.
    dw::Session &session = dw::ui::session();
    WorkingGroupLists.toState(session.state());
    session.WriteGroupFiles();
    Timer1->stop();
    // The text is set again because a rename replaces it with a progress message.
    Label34->setText(u"그룹 설정이 저장되었습니다"_s);
    Label34->show();
    // Stopping first restarts the 500 ms count, so saves in quick succession keep the notice up
    // until half a second after the last one.
    Timer1->start();
}

void TForm8::Timer1Timer()
{
    // Stopping makes the notice a single half-second showing until the next save restarts it.
    Timer1->stop();
    Label34->hide();
}

void TForm8::SpeedButton1Click()
{
    // The second kind entry makes a timetable group. A new group is appended, so it is selected at
    // count() - 1.
    if (refuseName(WorkingGroupLists.add(Edit1->text(), ComboBox4->currentIndex() == 1)))
        return;
    fillGroupList();
    selectGroup(WorkingGroupLists.count() - 1);
    Edit1->clear();
    SaveGroupData();
}

void TForm8::SpeedButton2Click()
{
    const int g = selectedGroup();
    // A refused move leaves everything as it was; otherwise the selection follows the group to its
    // new row after the save.
    if (!WorkingGroupLists.moveUp(g))
        return;
    fillGroupList();
    SaveGroupData();
    selectGroup(g - 1);
}

void TForm8::SpeedButton3Click()
{
    const int g = selectedGroup();
    // A refused move leaves everything as it was; otherwise the selection follows the group down
    // one row after the save.
    if (!WorkingGroupLists.moveDown(g))
        return;
    fillGroupList();
    SaveGroupData();
    selectGroup(g + 1);
}

void TForm8::setPanelsEnabled(bool enabled)
{
    Panel1->setEnabled(enabled);
    Panel2->setEnabled(enabled);
    Panel3->setEnabled(enabled);
}

void TForm8::SpeedButton4Click()
{
    const int g = selectedGroup();
    if (g < 0) {
        dw::ui::showInformation(this, u"선택된 일정 그룹이 없습니다."_s);
        return;
    }
    // Surrounding spaces are trimmed before the name is checked, so "  Work " is tested as "Work".
    const QString newName = Edit7->text().trimmed();
    if (refuseName(WorkingGroupLists.checkRename(g, newName)))
        return;
    const QString oldName = WorkingGroupLists.name(g);
    // An unchanged name is accepted without a question or a save.
    if (newName == oldName)
        return;
    dw::LoginState &state = dw::ui::session().state();
    if (state.EncryptionRunning) {
        dw::ui::showInformation(this, u"일정 데이터를 암호화하는 중에는 일정 그룹 이름을 변경할 수 없습니다."_s);
        return;
    }
    // Showing Label34 here also keeps the window from closing while the rename runs.
    Label34->setText(u"일정 그룹 변경을 시작합니다"_s);
    Label34->show();
    const QString question =
        u"선택한 일정 그룹 \""_s + oldName + u"\"을(를) \""_s + newName
        + u"\"(으)로 변경하고\n일정 데이터 중에서도 해당하는 일정의 그룹을 변경합니다.\n\n변경하시겠습니까?"_s;
    if (!dw::ui::askYesNo(this, question)) {
        Label34->hide();
        return;
    }
    // The panels stay disabled during the schedule rewrite so no other edit can start while
    // processEvents keeps the window responsive.
    setPanelsEnabled(false);
    const dw::GroupRenameOutcome outcome =
        dw::renameGroupInSchedules(state, oldName, newName, [this](int year, int month) {
            Label34->setText(u"%1년 %2월 일정 데이터 변경중"_s.arg(year).arg(month));
            QApplication::processEvents();
        });
    if (outcome.status == dw::GroupRenameOutcome::Busy || outcome.status == dw::GroupRenameOutcome::SchedulesNotSaved) {
        // Nothing changed: the schedules file could not take the new name, so the group keeps its own.
        setPanelsEnabled(true);
        Label34->hide();
        dw::ui::showInformation(this, outcome.status == dw::GroupRenameOutcome::Busy
                                          ? u"일정 데이터를 암호화하는 중에는 일정 그룹 이름을 변경할 수 없습니다."_s
                                          : u"일정 파일을 저장하지 못해 일정 그룹 이름을 변경하지 않았습니다."_s);
        return;
    }
    // The group itself is renamed only once the schedules took the new name, including the case
    // where only the repeat schedules failed.
    WorkingGroupLists.rename(g, newName);
    fillGroupList();
    SaveGroupData();
    setPanelsEnabled(true);
    selectGroup(g);
    // Repeat schedules that could not be saved keep the old group name, and the user is told so
    // before the success message.
    if (outcome.status == dw::GroupRenameOutcome::RepeatNotSaved)
        dw::ui::showInformation(
            this, u"반복 일정 파일을 저장하지 못했습니다.\n반복 일정은 이전 그룹 이름을 그대로 가집니다."_s);
    dw::ui::showInformation(this, u"그룹 이름이 변경되었습니다!"_s);
}

void TForm8::SpeedButton5Click()
{
    const int g = selectedGroup();
    if (g < 0) {
        dw::ui::showInformation(this, u"선택된 일정 그룹이 없습니다."_s);
        return;
    }
    // The model may refuse, for example for the last remaining group, in which case the message is
    // shown and nothing is saved.
    if (refuseName(WorkingGroupLists.remove(g)))
        return;
    setPanelsEnabled(false);
    fillGroupList();
    SaveGroupData();
    setPanelsEnabled(true);
    // Clears the selection, so the editing page is disabled and shows the selection prompt.
    selectGroup(-1);
    dw::ui::showInformation(this, u"해당 그룹이 삭제되었습니다!"_s);
}

void TForm8::SpeedButton6Click()
{
    // Goes through closeEvent, which can refuse while Label34 is showing.
    close();
}

void TForm8::SpeedButton7Click()
{
    dw::ui::openHelpPage(u"schedulegroupsetting"_s);
}

void TForm8::ListBox2Click()
{
    // Copies the clicked detail into Edit2, selected, so it can be retyped or removed.
    QListWidgetItem *item = ListBox2->currentItem();
    if (!item)
        return;
    Edit2->setText(item->text());
    Edit2->setFocus();
    Edit2->selectAll();
}

void TForm8::Button4Click()
{
    const int g = selectedGroup();
    if (g < 0)
        return;
    if (refuseName(WorkingGroupLists.addDetail(g, Edit2->text())))
        return;
    // The model appends the new detail, so the last entry is the name to add to both lists,
    // keeping them in step.
    const QString name = WorkingGroupLists.details(g).constLast();
    ListBox2->addItem(name);
    ListBox3->addItem(name);
    Edit2->clear();
    Edit2->setFocus();
    SaveGroupData();
}

void TForm8::Button5Click()
{
    const int g = selectedGroup();
    const int n = ListBox2->currentRow();
    if (g < 0 || n < 0 || !WorkingGroupLists.removeDetail(g, n))
        return;
    // The same row is taken from both lists to keep them in step with the model.
    delete ListBox2->takeItem(n);
    delete ListBox3->takeItem(n);
    // The grid is redrawn because its cell texts come from the detail list by index.
    refreshGrid();
    if (ListBox2->count() > 0) {
        // Keeps a nearby row selected: removing row 3 of four leaves three items and selects row
        // min(3, 2) = 2.
        ListBox2->setCurrentRow(qMin(n, ListBox2->count() - 1));
        ListBox2Click();
    }
    SaveGroupData();
}

void TForm8::StringGrid1DblClick(int row, int column)
{
    const int g = selectedGroup();
    const int detail = ListBox3->currentRow();
    // Header row and column are ignored, and a detail must be chosen in ListBox3 first.
    if (g < 0 || row < 1 || column < 1 || detail < 0)
        return;
    // Cells are addressed as day column - 1 and period row - 1, and are toggled with the chosen
    // detail.
    if (!WorkingGroupLists.toggleCell(g, column - 1, row - 1, detail))
        return;
    refreshGrid();
    SaveGroupData();
}

// Not during a rename, nor while the notice of a save just made is shown.
bool TForm8::FormCloseQuery() const
{
    // Label34 is visible for 500 ms after each save and throughout a rename.
    return Label34->isHidden();
}

void TForm8::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        // Ignoring the event keeps the window open, and FormClose runs only for an accepted close.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    FormClose();
}

// GroupsFormCreated is cleared, and the window frees itself a while later.
void TForm8::FormClose()
{
    dw::ui::singleInstanceClosed(this);
    // Freeing waits kWindowFreeDelayMs on Timer2 instead of happening during the close itself.
    Timer2->start();
}

void TForm8::Timer2Timer()
{
    Timer2->stop();
    // Freed on the next event loop pass; the destructor then clears Form8 if it still names this
    // window.
    deleteLater();
}

bool TForm8::eventFilter(QObject *watched, QEvent *event)
{
    // Only Edit2's key presses for which Edit2KeyDown returns true are consumed; every other event
    // passes on.
    if (watched == Edit2 && event->type() == QEvent::KeyPress && Edit2KeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TForm8::Edit2KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Return or Enter in Edit2 adds the typed detail, the same as the + button.
    Button4Click();
    return true;
}

// refreshGrid gave the cells their texts and colours.
void TForm8::StringGrid1DrawCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    m_gridCells->paintCell(painter, option, index);
}
