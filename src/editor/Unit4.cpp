/*
 * Runs the add/edit schedule dialog: name, group and link fields, three tabs for a normal, a
 * timetable-based or a repeating schedule, and a rich-text details editor. The constructor builds
 * the widgets, attaches the details controller, wires the signals and fills the group list.
 * Callers then preset a date, group or record before open(). The first show brings every dependent
 * label and enable state in line and snapshots the input, so unsaved changes can be detected
 * later. Saving checks the text fields, collects the current tab's time parameters and passes them
 * to the store functions; after close, Timer1 deletes the dialog.
 */
#include "editor/Unit4.h"

#include "core/richtext/detailsdocument.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/Solnlun.h"
#include "core/store/dates.h"
#include "core/store/scheduleedit.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"
#include "core/text/codec.h"
#include "core/text/literal.h"
#include "core/text/wincolor.h"
#include "editor/drawntabwidget.h"
#include "editor/timetablegrid.h"
#include "ui/RichEditClass.h"
#include "ui/datebox.h"
#include "ui/filedialogs.h"
#include "ui/formparts.h"
#include "ui/helppage.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/richtextedit.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/tabstrip.h"
#include "ui/windowkeys.h"
#include "ui/windowpattern.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The dialog's width also sizes the details toolbar and places most of the right-aligned controls.
constexpr int kDialogWidth = 660; // the details toolbar's width
constexpr int kDialogHeight = 650;
// These indices follow the addTab order in buildControls; reordering the tabs means changing them.
constexpr int kNormalTab = 0;
constexpr int kOptimisedTab = 1;
constexpr int kRepeatTab = 2;

// Windows colours of the timetable view.
constexpr int kSubjectCellColor = 16698818;
constexpr int kChosenSubjectCellColor = 8421631;

// The table's first and last days; dates outside them are refused before they reach a picker or a
// store.
const QDate kFirstDate(dw::kFirstYear, 1, 1);
const QDate kLastDate(dw::kLastYear, 12, 31);

using dw::text;

dw::LoginState &state()
{
    return dw::ui::session().state();
}

// The "1"/"0" form that stored records and the input snapshot use for switches.
QString switchText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

template<typename T>
T *named(T *widget, const char *name)
{
    // Object names let the toolbar lookup and window-key code find widgets by name.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

using dw::ui::makeCheckBox;
using dw::ui::makeComboBox;

QSlider *makeTrackBar(QWidget *parent, const char *name, int minimum, int maximum, const QRect &geometry)
{
    auto *bar = named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(minimum, maximum);
    bar->setGeometry(geometry);
    return bar;
}

dw::ui::DateBox *makeDatePicker(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *picker = new dw::ui::DateBox(parent, name, QStringLiteral("yyyy-MM-dd ddd"));
    picker->setGeometry(geometry);
    return picker;
}

QPushButton *makeSmallButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    QPushButton *button = dw::ui::makeButton(parent, name, caption, geometry);
    dw::ui::setScreenFontRole(button, dw::ui::ScreenFontRole::Wears);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QStringList numberedItems(int first, int last, const char *suffix)
{
    QStringList items;
    for (int i = first; i <= last; ++i)
        items.append(QString::number(i) + text(suffix));
    return items;
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The first character (a whole code point) that CP949 cannot hold, or an empty text.
QString firstUnstorableCharacter(const QString &value)
{
    // Steps by code point: a high surrogate followed by another unit is taken as a pair, so a
    // character outside the BMP is tested and reported whole.
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype length = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        QString character = value.mid(i, length);
        if (!dw::isCp949Representable(character))
            return character;
        i += length;
    }
    return {};
}

// Returns true after showing the range message for an invalid or out-of-range date; otherwise it
// returns false without a message.
bool refuseOutOfRange(QWidget *parent, const QDate &date)
{
    if (date.isValid() && date >= kFirstDate && date <= kLastDate)
        return false;
    dw::ui::showInformation(parent, text("1980년 1월 1일부터 2029년 12월 31일까지의 날짜만 선택할 수 있습니다."));
    return true;
}

} // namespace

// Order matters here. The controller needs RichEdit1 and the toolbar to exist, and the connections
// must be in place before FormCreate calls handlers. InitialTab 0 makes FormCreate's group change
// show the normal tab.
TForm4::TForm4() : QWidget(nullptr)
{
    buildControls();
    InitialTab = 0;
    DetailsEditorController =
        RichEditClass::attach(RichEditClass::defaultHighlightColor(), this, RichEdit1, m_detailsToolbar);
    connectControls();
    FormCreate();
    dw::ui::setUpWindowKeys(this, Edit1);
}

TForm4::~TForm4()
{
    FormDestroy();
}

void TForm4::FormDestroy()
{
    // The controller goes first: its connections reach into the editor and the toolbar.
    DetailsEditorController.reset();
}

void TForm4::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form4", text("일정 추가 - Vantrel Dayweave"),
                                  QSize(kDialogWidth, kDialogHeight));
    // A window of its own on the task bar, with the system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setGeometry(0, 0, kDialogWidth, 46);
    Panel1->setStyleSheet(QStringLiteral(
        "QFrame#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1e4a8c, stop:1 #b4d9f0); }"));
    Label17 = dw::ui::makeLabel(Panel1, "Label17", text("일정 추가"), QRect(16, 0, 300, 46));
    QFont heading = Label17->font();
    heading.setPixelSize(18);
    heading.setBold(true);
    Label17->setFont(heading);
    Label17->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    SpeedButton7 = named(new QToolButton(Panel1), "SpeedButton7");
    SpeedButton7->setText(QStringLiteral("?"));
    SpeedButton7->setToolTip(text("도움말"));
    SpeedButton7->setGeometry(kDialogWidth - 40, 10, 26, 26);

    dw::ui::makeLabel(this, "labelName", text("일정 이름"), QRect(16, 58, 70, 24));
    Edit1 = dw::ui::makeEdit(this, "Edit1", QRect(90, 58, kDialogWidth - 190, 24));
    CheckBox1 = makeCheckBox(this, "CheckBox1", text("완료"), QRect(kDialogWidth - 86, 58, 70, 24));
    CheckBox3 = makeCheckBox(this, "CheckBox3", text("알림설정"), QRect(kDialogWidth - 86, 58, 70, 24));
    CheckBox3->hide(); // carries an edited record's alarm flag through to the saved one

    dw::ui::makeLabel(this, "labelGroup", text("그룹"), QRect(16, 90, 70, 24));
    ComboBox1 = makeComboBox(this, "ComboBox1", {}, QRect(90, 90, 200, 24));
    dw::ui::makeLabel(this, "labelDetailGroup", text("세부 그룹"), QRect(306, 90, 64, 24));
    ComboBox2 = makeComboBox(this, "ComboBox2", {}, QRect(374, 90, kDialogWidth - 390, 24));
    ComboBox2->setEditable(true);
    // NoInsert keeps typed text out of the list; it still counts as the detail group, because
    // currentText is what gets stored.
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);

    dw::ui::makeLabel(this, "labelLink", text("관련 링크"), QRect(16, 122, 70, 24));
    Edit3 = dw::ui::makeEdit(this, "Edit3", QRect(90, 122, kDialogWidth - 190, 24));
    FlatButton27 = makeSmallButton(this, "FlatButton27", text("찾아보기"), QRect(kDialogWidth - 94, 121, 78, 26));

    // The planner's tab colours, tabs at the bottom; the timetable tab may be hidden.
    PageControl1 =
        named(new dw::editor::DrawnTabWidget(dw::ui::TabStrip::activeColor(), dw::ui::TabStrip::inactiveColor(), this),
              "PageControl1");
    PageControl1->setGeometry(10, 156, kDialogWidth - 20, 246);
    // Each build function stores its widgets in members, so every page must exist before
    // connectControls runs.
    TabSheet1 = buildNormalPage();
    TabSheet2 = buildOptimisedPage();
    TabSheet3 = buildRepeatPage();
    PageControl1->addTab(TabSheet1, text("일반 일정"));
    PageControl1->addTab(TabSheet2, text("최적화 일정"));
    PageControl1->addTab(TabSheet3, text("반복 일정"));

    dw::ui::makeLabel(this, "labelDetails", text("세부 내용"), QRect(16, 410, 80, 22));
    m_detailsToolbar = RichEditClass::createToolbar(this, RichEditClass::ToolbarNames::Details);
    m_detailsToolbar->setObjectName(QStringLiteral("detailsToolbar"));
    m_detailsToolbar->setGeometry(10, 432, kDialogWidth - 20, 28);
    // The font box is found by object name; when it is absent, the toolbar is left as created.
    if (auto *fonts = m_detailsToolbar->findChild<QWidget *>(QStringLiteral("JvFontComboBox1")))
        fonts->setMinimumWidth(150);
    RichEdit1 = named(new RichTextEdit(this), "RichEdit1");
    RichEdit1->setAccessibleName(text("세부 내용"));
    RichEdit1->setGeometry(10, 462, kDialogWidth - 20, 136);
    RichEdit1->setAcceptRichText(true);
    // Details are written in points, as the size box shows them.
    QFont detailsFont = RichEdit1->font();
    detailsFont.setPointSize(10);
    RichEdit1->setFont(detailsFont);

    FlatButton11 = makeSmallButton(this, "FlatButton11", text("확인"), QRect(kDialogWidth - 196, 608, 88, 30));
    FlatButton12 = makeSmallButton(this, "FlatButton12", text("취소"), QRect(kDialogWidth - 100, 608, 88, 30));
    // The confirm button answers Enter.
    FlatButton11->setDefault(true);

    // Timer1 delays deletion after close; see FormClose.
    Timer1 = dw::ui::makeTimer(this, "Timer1", dw::ui::kScheduleDialogFreeDelayMs);
    Timer1->setSingleShot(true);
}

QWidget *TForm4::buildNormalPage()
{
    auto *page = named(new QWidget, "TabSheet1");
    dw::ui::makeLabel(page, "labelDate", text("날짜"), QRect(10, 10, 44, 26));
    FlatButton2 = makeSmallButton(page, "FlatButton2", QStringLiteral("<"), QRect(56, 10, 26, 26));
    DateTimePicker1 = makeDatePicker(page, "DateTimePicker1", QRect(84, 10, 150, 26));
    FlatButton3 = makeSmallButton(page, "FlatButton3", QStringLiteral(">"), QRect(236, 10, 26, 26));
    FlatButton2->setAccessibleName(text("하루 전"));
    FlatButton3->setAccessibleName(text("하루 뒤"));
    Label3 = dw::ui::makeLabel(page, "Label3", QString(), QRect(272, 10, 130, 26));
    Label2 = dw::ui::makeLabel(page, "Label2", QString(), QRect(402, 10, 130, 26));

    static const struct
    {
        const char *name;
        const char *caption;
        int days;
    } kDateButtons[] = {{"FlatButton4", "-2", -2}, {"FlatButton5", "-1", -1}, {"FlatButton6", "오늘", 0},
                        {"FlatButton7", "+1", 1},  {"FlatButton8", "+2", 2},  {"FlatButton9", "+3", 3},
                        {"FlatButton10", "+4", 4}, {"FlatButton13", "+5", 5}, {"FlatButton21", "+6", 6},
                        {"FlatButton22", "+7", 7}};
    // Buttons sit 47 pixels apart starting at x 56, so the tenth ends at 56 + 9 × 47 + 44 = 523.
    int x = 56;
    for (const auto &b : kDateButtons) {
        QPushButton *button = makeSmallButton(page, b.name, text(b.caption), QRect(x, 44, 44, 26));
        // Each button captures its own offset from today; 0 is today itself.
        connect(button, &QPushButton::clicked, this, [this, days = b.days] { TodayButtonClick(days); });
        // Read aloud as the day it goes to, counted from today.
        if (b.days != 0)
            button->setAccessibleName(b.days < 0 ? text("오늘부터 %1일 전").arg(-b.days)
                                                 : text("오늘부터 %1일 후").arg(b.days));
        x += 47;
    }

    dw::ui::makeLabel(page, "labelTime", text("시간"), QRect(10, 92, 44, 26));
    CheckBox2 = makeCheckBox(page, "CheckBox2", text("설정"), QRect(56, 92, 60, 26));
    ComboBox3 = makeComboBox(page, "ComboBox3", {text("오전"), text("오후")}, QRect(120, 92, 70, 26));
    // Hours run 1 to 12 together with the AM/PM box, and minutes run 0 to 59.
    TrackBar1 = makeTrackBar(page, "TrackBar1", 1, 12, QRect(56, 128, 380, 26));
    Label6 = dw::ui::makeLabel(page, "Label6", QString(), QRect(446, 128, 60, 26));
    TrackBar2 = makeTrackBar(page, "TrackBar2", 0, 59, QRect(56, 162, 380, 26));
    Label7 = dw::ui::makeLabel(page, "Label7", QString(), QRect(446, 162, 60, 26));
    TrackBar1->setAccessibleName(text("시"));
    TrackBar2->setAccessibleName(text("분"));
    return page;
}

QWidget *TForm4::buildOptimisedPage()
{
    auto *page = named(new QWidget, "TabSheet2");
    Label4 = dw::ui::makeLabel(page, "Label4", text("날짜 / 시간"), QRect(10, 8, 200, 22));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label8 = dw::ui::makeLabel(page, "Label8", dw::classSearchCaption(0), QRect(10, 36, 180, 26));
    UpDown1 = named(new QSpinBox(page), "UpDown1");
    // The value n goes to findClass and classSearchCaption; a negative n turns Label8 red.
    UpDown1->setRange(-100, 99);
    UpDown1->setValue(0);
    UpDown1->setWrapping(false);
    UpDown1->setGeometry(196, 36, 64, 26);
    Label9 = dw::ui::makeLabel(page, "Label9", QString(), QRect(10, 68, 400, 24));
    Label9->setFont(bold);
    Label10 = dw::ui::makeLabel(page, "Label10", QString(), QRect(10, 94, 400, 24));

    Panel7 = named(new QFrame(page), "Panel7");
    Panel7->setFrameShape(QFrame::StyledPanel);
    Panel7->setGeometry(10, 128, 410, 72);
    CheckBox4 = makeCheckBox(Panel7, "CheckBox4", text("직접 설정"), QRect(10, 6, 120, 26));
    DateTimePicker2 = makeDatePicker(Panel7, "DateTimePicker2", QRect(10, 38, 160, 26));
    RxSpinEdit2 = named(new QSpinBox(Panel7), "RxSpinEdit2");
    // Periods run from 0 to one below kTimetablePeriods; groupTimetableWork raises the minimum to
    // the group's first period.
    RxSpinEdit2->setRange(0, dw::kTimetablePeriods - 1);
    RxSpinEdit2->setGeometry(180, 38, 52, 26);
    Label11 = dw::ui::makeLabel(Panel7, "Label11", text("교시"), QRect(236, 38, 34, 26));
    RxSpinEdit2->setAccessibleName(text("교시"));
    Label12 = dw::ui::makeLabel(Panel7, "Label12", QString(), QRect(272, 38, 80, 26));

    StringGrid1 = named(new dw::editor::TimetableGrid(page), "StringGrid1");
    StringGrid1->move(430, 6);
    return page;
}

QWidget *TForm4::buildRepeatPage()
{
    auto *page = named(new QWidget, "TabSheet3");
    dw::ui::makeLabel(page, "labelRule", text("날짜"), QRect(10, 8, 44, 26));
    // An item's index plus kFirstYear is its year; presetRecord and ScheduleTimeParams both rely
    // on this.
    ComboBox5 =
        makeComboBox(page, "ComboBox5", numberedItems(dw::kFirstYear, dw::kLastYear, "년"), QRect(90, 8, 86, 26));
    CheckBox6 = makeCheckBox(page, "CheckBox6", text("매년"), QRect(180, 8, 60, 26));
    // Month and day items are 1-based, so an index plus 1 is the stored value.
    ComboBox6 = makeComboBox(page, "ComboBox6", numberedItems(1, 12, "월"), QRect(250, 8, 64, 26));
    CheckBox7 = makeCheckBox(page, "CheckBox7", text("매월"), QRect(318, 8, 60, 26));

    RadioButton1 = named(new QRadioButton(text("일"), page), "RadioButton1");
    RadioButton1->setGeometry(10, 42, 76, 26);
    ComboBox7 = makeComboBox(page, "ComboBox7", numberedItems(1, 31, "일"), QRect(90, 42, 64, 26));
    CheckBox8 = makeCheckBox(page, "CheckBox8", text("말일"), QRect(160, 42, 60, 26));

    RadioButton2 = named(new QRadioButton(text("주/요일"), page), "RadioButton2");
    RadioButton2->setGeometry(10, 76, 76, 26);
    ComboBox8 = makeComboBox(page, "ComboBox8", numberedItems(1, 5, "째주"), QRect(90, 76, 76, 26));
    CheckBox16 = makeCheckBox(page, "CheckBox16", text("매주"), QRect(170, 76, 60, 26));
    // The boxes are kept Sunday first; box d matches the d-th character of the stored weekday
    // string.
    static const char *const kWeekdayNames[7] = {"CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12",
                                                 "CheckBox13", "CheckBox14", "CheckBox15"};
    static const char *const kWeekdays[7] = {"일", "월", "화", "수", "목", "금", "토"};
    for (int d = 0; d < 7; ++d)
        m_weekdayBoxes[d] = makeCheckBox(page, kWeekdayNames[d], text(kWeekdays[d]), QRect(236 + d * 42, 76, 40, 26));

    dw::ui::makeLabel(page, "labelRepeatTime", text("시간"), QRect(10, 118, 44, 26));
    CheckBox5 = makeCheckBox(page, "CheckBox5", text("설정"), QRect(56, 118, 60, 26));
    ComboBox4 = makeComboBox(page, "ComboBox4", {text("오전"), text("오후")}, QRect(120, 118, 70, 26));
    TrackBar3 = makeTrackBar(page, "TrackBar3", 1, 12, QRect(56, 150, 380, 24));
    Label18 = dw::ui::makeLabel(page, "Label18", QString(), QRect(446, 150, 60, 24));
    TrackBar4 = makeTrackBar(page, "TrackBar4", 0, 59, QRect(56, 180, 380, 24));
    Label19 = dw::ui::makeLabel(page, "Label19", QString(), QRect(446, 180, 60, 24));
    TrackBar3->setAccessibleName(text("시"));
    TrackBar4->setAccessibleName(text("분"));

    // What a new repeating schedule starts with.
    ComboBox5->setCurrentIndex(2009 - dw::kFirstYear);
    RadioButton1->setChecked(true);
    for (int d = 1; d <= 5; ++d)
        m_weekdayBoxes[d]->setChecked(true);
    return page;
}

// Handlers run on the user's actions only (clicked, activated, edited): where the dialog sets a
// control itself, it calls the handler when that is wanted, so that filling the dialog from a stored
// record never starts a search or a direct setting by the way.
void TForm4::connectControls()
{
    // Edit1 updates the window title on every text change, including changes made by setText.
    connect(Edit1, &QLineEdit::textChanged, this, &TForm4::Edit1Change);
    connect(ComboBox1, &QComboBox::activated, this, &TForm4::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TForm4::ComboBox2Change);
    // Typing in the detail-group box counts the same as picking an item.
    connect(ComboBox2->lineEdit(), &QLineEdit::textEdited, this, &TForm4::ComboBox2Change);
    // The repeat tab's year, month, day and week boxes also rerun ComboBox2Change when activated.
    for (QComboBox *box : {ComboBox5, ComboBox6, ComboBox7, ComboBox8})
        connect(box, &QComboBox::activated, this, &TForm4::ComboBox2Change);
    // The date labels follow every change of the date, whoever makes it, and each keystroke in the box.
    connect(DateTimePicker1, &dw::ui::DateBox::shownDateChanged, this, &TForm4::DateTimePicker1Change);
    connect(FlatButton2, &QPushButton::clicked, this, &TForm4::FlatButton2Click);
    connect(FlatButton3, &QPushButton::clicked, this, &TForm4::FlatButton3Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm4::CheckBox2Click);
    connect(CheckBox5, &QCheckBox::clicked, this, &TForm4::CheckBox5Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm4::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm4::TrackBar2Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &TForm4::TrackBar3Change);
    connect(TrackBar4, &QSlider::valueChanged, this, &TForm4::TrackBar4Change);
    connect(CheckBox6, &QCheckBox::clicked, this, &TForm4::CheckBox6Click);
    connect(CheckBox7, &QCheckBox::clicked, this, &TForm4::CheckBox7Click);
    connect(CheckBox8, &QCheckBox::clicked, this, &TForm4::CheckBox8Click);
    connect(CheckBox16, &QCheckBox::clicked, this, &TForm4::CheckBox16Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm4::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm4::RadioButton2Click);
    connect(FlatButton27, &QPushButton::clicked, this, &TForm4::FlatButton27Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm4::SpeedButton7Click);
    connect(FlatButton11, &QPushButton::clicked, this, &TForm4::FlatButton11Click);
    connect(FlatButton12, &QPushButton::clicked, this, &TForm4::FlatButton12Click);
    connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);

    // Only a switch to the timetable tab runs its setup; ComboBox1Change blocks these signals
    // while it hides or shows that tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kOptimisedTab)
            TabSheet2Show();
    });
    connect(PageControl1->drawnTabBar(), &dw::editor::DrawnTabBar::drawTab, this, &TForm4::PageControl1DrawTab);
    connect(StringGrid1, &dw::editor::TimetableGrid::drawCell, this, &TForm4::StringGrid1DrawCell);
    connect(CheckBox4, &QCheckBox::clicked, this, &TForm4::CheckBox4Click);
    connect(DateTimePicker2, &dw::ui::DateBox::shownDateChanged, this, &TForm4::DateTimePicker2Change);
    // The period spin's own change sets the time, also when the dialog sets the period.
    connect(RxSpinEdit2, &QSpinBox::valueChanged, this, &TForm4::RxSpinEdit2Change);
    connect(UpDown1, &QSpinBox::valueChanged, this, &TForm4::UpDown1Click);
}

void TForm4::FormCreate()
{
    {
        // Blocked so that filling the list does not run ComboBox1Change before the start times
        // below exist.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->addItems(state().GroupNames);
    }
    dw::ui::ApplyFontToControls(state().ScreenFont, this);
    // Start times stay "00:00" until a timetable group supplies its own.
    for (int p = 0; p < dw::kPeriodStartCount; ++p)
        PeriodStartTimes[p] = QStringLiteral("00:00");
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    // Called directly because the blocked selection emitted nothing. It fills the detail groups,
    // shows or hides the timetable tab and applies InitialTab.
    ComboBox1Change();
    refreshTimetableView();
}

// ---- presets of the creators ------------------------------------------------------------------

void TForm4::setDateOf(dw::ui::DateBox *picker, const QDate &date)
{
    // Blocked so that setting the date runs no handler; callers refresh the labels themselves.
    const QSignalBlocker block(picker);
    picker->takeShownDate(); // ends any typing, so that the date set is shown even when unchanged
    picker->setDate(date);
}

bool TForm4::setStartDate(const QDate &date)
{
    if (refuseOutOfRange(this, date))
        return false;
    setDateOf(DateTimePicker1, date);
    // Both pickers get the date, so the timetable tab's direct setting also starts from it.
    setDateOf(DateTimePicker2, date);
    // Called by hand because setDateOf blocked the picker's signal.
    DateTimePicker1Change();
    return true;
}

bool TForm4::presetGroup(const QString &name)
{
    // Exact matches only; an unknown name leaves the selection unchanged and returns false.
    const int index = ComboBox1->findText(name, Qt::MatchExactly);
    if (index < 0)
        return false;
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(index);
    }
    ComboBox1Change();
    return true;
}

void TForm4::presetDetailGroup(const QString &name)
{
    {
        const QSignalBlocker block(ComboBox2);
        // setEditText accepts the name whether or not it is in the list.
        ComboBox2->setEditText(name);
    }
    ComboBox2Change();
}

void TForm4::presetRecord(const dw::ScheduleRecord &record, int year, int month)
{
    using R = dw::ScheduleRecord;
    // Held until FormShow, so that none of the changes below starts a class search or moves the
    // date.
    m_holdTimetableWork = true;
    // EditMode 1 marks an edit. storeSchedule then replaces the record kept at
    // OriginalYear/OriginalMonth, and openEditOf can find this dialog by ScheduleId.
    EditMode = 1;
    ScheduleId = record[R::Id].toInt();
    // Both helpers set values with signals blocked, so no click or change handler fires.
    const auto check = [](QAbstractButton *box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    const auto select = [](QComboBox *box, int index) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    };
    check(CheckBox1, record[R::Done] == u"1");
    check(CheckBox3, record[R::Alarm] == u"1");
    Edit1->setText(record[R::Name]);
    const int group = ComboBox1->findText(record[R::Group], Qt::MatchExactly);
    // A group that no longer exists is reported, and the selection stays where FormCreate left it.
    if (group >= 0)
        select(ComboBox1, group);
    else
        dw::ui::showError(this, text("선택한 일정 그룹을 찾을 수 없습니다."));

    // Kinds "0", "1" and "2" choose the normal, timetable and repeat tabs through InitialTab,
    // which ComboBox1Change below applies.
    const QString &kind = record[R::Kind];
    if (kind == u"0") {
        InitialTab = kNormalTab;
        check(CheckBox2, record[R::TimeSet] != u"0");
    } else if (kind == u"1") {
        InitialTab = kOptimisedTab;
        // For the timetable kind, Rule13 holds the direct-setting switch; the period in TimeSet is
        // set after ComboBox1Change.
        check(CheckBox4, record[R::Rule13] != u"0");
    } else if (kind == u"2") {
        InitialTab = kRepeatTab;
        check(CheckBox5, record[R::TimeSet] != u"0");
        // The blocked setChecked emitted no click, so the time controls' enable state is applied
        // here.
        if (CheckBox5->isChecked())
            CheckBox5Click();
        // The stored year, month, day and week are turned back into item indices by subtracting
        // kFirstYear or 1.
        select(ComboBox5, record[R::Rule13].toInt() - dw::kFirstYear);
        select(ComboBox6, record[R::Rule14].toInt() - 1);
        select(ComboBox7, record[R::Rule15].toInt() - 1);
        for (int d = 0; d < 7; ++d)
            check(m_weekdayBoxes[d], record[R::Rule16].mid(d, 1) == u"1");
        // Rule17 holds four switches in the order every year, every month, last day, every week,
        // the same order ScheduleTimeParams writes into params[9].
        const QString &rules = record[R::Rule17];
        check(CheckBox6, rules.mid(0, 1) == u"1");
        check(CheckBox7, rules.mid(1, 1) == u"1");
        check(CheckBox8, rules.mid(2, 1) == u"1");
        check(CheckBox16, rules.mid(3, 1) == u"1");
        select(ComboBox8, record[R::Rule18].toInt() - 1);
        // Rule19 "0" selects the day-of-month rule; any other value selects the week/weekday rule.
        check(record[R::Rule19] == u"0" ? RadioButton1 : RadioButton2, true);
    }
    // Runs after the kind is known, so InitialTab picks the tab while the detail groups are
    // refilled.
    ComboBox1Change();
    if (kind == u"1")
        RxSpinEdit2->setValue(record[R::TimeSet].toInt());
    presetDetailGroup(record[R::DetailGroup]);
    // Both tabs' AM/PM boxes take the stored half; any value other than "am" or "pm" leaves them
    // unchanged.
    const bool pm = record[R::HalfOfDay] == u"pm";
    if (pm || record[R::HalfOfDay] == u"am") {
        select(ComboBox3, pm ? 1 : 0);
        select(ComboBox4, pm ? 1 : 0);
    }
    // These changes are not blocked, so the labels follow. The sliders clamp values to their
    // ranges, 1 to 12 for hours and 0 to 59 for minutes.
    TrackBar1->setValue(record[R::Hour].toInt());
    TrackBar3->setValue(record[R::Hour].toInt());
    TrackBar2->setValue(record[R::Minute].toInt());
    TrackBar4->setValue(record[R::Minute].toInt());
    Edit3->setText(record[R::Link]);
    dw::LoginState &s = state();
    dw::LoadDetailsFile(s.CurrentUser, record[R::Id], RichEdit1->document(), s.cipher());
    // A stored date that cannot be parsed or lies outside the table leaves both pickers at their
    // current date.
    if (const auto date = dw::ParseDateText(record[R::Date]); date && *date >= kFirstDate && *date <= kLastDate) {
        setDateOf(DateTimePicker1, *date);
        setDateOf(DateTimePicker2, *date);
    }
    // The month the record was stored under, so that an edit can take it out of that month.
    OriginalYear = year;
    OriginalMonth = month;
}

void TForm4::open()
{
    show();
    activateWindow();
    Edit1->setFocus();
}

TForm4 *TForm4::openEditOf(int scheduleId)
{
    // Looks through all top-level windows for a visible dialog that is already editing this id.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<TForm4 *>(window);
        if (dialog && dialog->EditMode == 1 && dialog->ScheduleId == scheduleId && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TForm4::bringForward()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TForm4::showOptimisedTab()
{
    // Does nothing while the group has no timetable and the tab is hidden.
    if (PageControl1->isTabVisible(kOptimisedTab))
        PageControl1->setCurrentIndex(kOptimisedTab);
}

// ---- the form's own events ------------------------------------------------------------------------

void TForm4::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only; later shows keep the fields as they are.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

void TForm4::FormShow()
{
    // A new schedule starts with an empty name, link and details; an edit keeps what presetRecord
    // filled in.
    if (EditMode == 0) {
        Label17->setText(text("일정 추가"));
        Edit1->clear();
        Edit3->clear();
        RichEdit1->clear();
    } else {
        Label17->setText(text("일정 편집"));
    }
    // Handlers whose signals were blocked during setup run here, so labels and enable states match
    // the values now shown.
    CheckBox2Click();
    DateTimePicker1Change();
    Edit1Change();
    TrackBar1Change();
    TrackBar2Change();
    TrackBar3Change();
    TrackBar4Change();
    CheckBox6Click();
    CheckBox7Click();
    CheckBox8Click();
    RadioButton1Click();
    RadioButton2Click();
    // Only after presetRecord: the timetable tab's description, skipped while loading, is filled
    // in now.
    if (m_holdTimetableWork) {
        // The record is on screen as stored; from now on the user's changes count.
        if (optimisedTabActive()) {
            TabSheet2Show();
            describeClass(DateTimePicker1->date(), RxSpinEdit2->value());
        }
        m_holdTimetableWork = false;
    }
    // What the dialog shows now is no change of the user's.
    RichEdit1->document()->setModified(false);
    // The baseline that hasUnsavedInput compares against.
    m_shownInput = inputSnapshot();
}

void TForm4::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    FormClose();
}

void TForm4::FormClose()
{
    // Deletion waits for the timer, so the close handling finishes before the object goes.
    Timer1->start();
}

void TForm4::Timer1Timer()
{
    Timer1->stop();
    // deleteLater frees the dialog once control returns to the event loop.
    deleteLater();
}

// ---- common controls ----------------------------------------------------------------------------

void TForm4::ComboBox1Change()
{
    const int group = ComboBox1->currentIndex();
    dw::LoginState &s = state();
    {
        const QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        // The index is checked against kMaxGroups before DetailGroupLists is read; a bad index
        // leaves the detail list empty with nothing selected.
        if (group >= 0 && group < dw::kMaxGroups)
            ComboBox2->addItems(s.DetailGroupLists[group]);
        ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    }
    // A group uses the timetable tab only when its flag is "1".
    const bool timetable = group >= 0 && group < dw::kMaxGroups && s.GroupTimetableFlags.value(group) == u"1";
    {
        // Hiding the active timetable tab moves to another tab; that move is no showing of it.
        const QSignalBlocker block(PageControl1);
        PageControl1->setTabVisible(kOptimisedTab, timetable);
    }
    // Without a timetable the old one is dropped, so refreshTimetableView paints blank cells.
    if (timetable)
        groupTimetableWork(group);
    else
        m_timetable.clear();
    refreshTimetableView();
    if (InitialTab >= kNormalTab && InitialTab <= kRepeatTab) {
        // A requested timetable tab falls back to the normal tab when this group has no timetable.
        const int tab = InitialTab == kOptimisedTab && !timetable ? kNormalTab : InitialTab;
        PageControl1->setCurrentIndex(tab);
    }
    // InitialTab applies once; later group changes keep the current tab.
    InitialTab = -1;
}

void TForm4::ComboBox2Change()
{
    refreshTimetableView();
    // With "직접 설정" ticked the date and period are the user's own: a new subject does not move them.
    if (optimisedTabActive() && !CheckBox4->isChecked())
        UpDown1Click();
}

void TForm4::Edit1Change()
{
    // The title reads "[name] heading - program title" and follows every name change.
    setWindowTitle(u'[' + Edit1->text() + QStringLiteral("] ") + Label17->text() + QStringLiteral(" - ")
                   + dw::ui::programTitle());
}

void TForm4::DateTimePicker1Change()
{
    const QDate d = DateTimePicker1->shownDate();
    const QString date = d.toString(QStringLiteral("yyyy-MM-dd"));
    // RelativeDayText answers "-1" when it has no word, which is why "-1 " is cleared.
    QString relative = dw::RelativeDayText(date) + u' ';
    if (relative == u"-1 ")
        relative.clear();
    // A date that cannot be parsed counts as 0 days and shows as "(+0)".
    const int days = dw::DaysFromToday(date).value_or(0);
    relative += days < 0 ? u'(' + QString::number(days) + u')' : QStringLiteral("(+") + QString::number(days) + u')';
    Label3->setText(relative);
    // Past dates are red; today and later are blue, as relativeDay marks them in the views.
    setColor(Label3, days < 0 ? Qt::red : Qt::blue);

    dw::TSolLun calendar;
    if (dw::SolarToLunar(d.year(), d.month(), d.day(), calendar)) {
        Label2->setText(
            text("(음. %1년 %2월 %3일)").arg(calendar.lunYear()).arg(calendar.lunMonth()).arg(calendar.lunDay()));
    } else {
        // A date the lunar converter cannot take leaves the lunar label empty.
        Label2->clear();
    }
}

bool TForm4::moveDateTo(const QDate &date)
{
    if (refuseOutOfRange(this, date))
        return false;
    // What was typed is taken first, so that the date set replaces it even when it equals the old one.
    DateTimePicker1->takeShownDate();
    DateTimePicker1->setDate(date); // its change refreshes the date labels
    return true;
}

// "<" and ">" step from the date the box shows, typed or not.
void TForm4::FlatButton2Click()
{
    moveDateTo(DateTimePicker1->shownDate().addDays(-1));
}

void TForm4::FlatButton3Click()
{
    moveDateTo(DateTimePicker1->shownDate().addDays(1));
}

// The offset counts from today, not from the shown date as "<" and ">" do.
void TForm4::TodayButtonClick(int days)
{
    moveDateTo(dw::Clock::today().addDays(days));
}

void TForm4::CheckBox2Click()
{
    const bool on = CheckBox2->isChecked();
    // All five time controls follow the switch together.
    for (QWidget *w :
         {static_cast<QWidget *>(ComboBox3), static_cast<QWidget *>(TrackBar1), static_cast<QWidget *>(Label6),
          static_cast<QWidget *>(TrackBar2), static_cast<QWidget *>(Label7)})
        w->setEnabled(on);
}

void TForm4::CheckBox5Click()
{
    const bool on = CheckBox5->isChecked();
    for (QWidget *w :
         {static_cast<QWidget *>(ComboBox4), static_cast<QWidget *>(TrackBar3), static_cast<QWidget *>(Label18),
          static_cast<QWidget *>(TrackBar4), static_cast<QWidget *>(Label19)})
        w->setEnabled(on);
}

void TForm4::TrackBar1Change()
{
    Label6->setText(QString::number(TrackBar1->value()) + text("시"));
}

void TForm4::TrackBar2Change()
{
    Label7->setText(QString::number(TrackBar2->value()) + text("분"));
}

void TForm4::TrackBar3Change()
{
    Label18->setText(QString::number(TrackBar3->value()) + text("시"));
}

void TForm4::TrackBar4Change()
{
    Label19->setText(QString::number(TrackBar4->value()) + text("분"));
}

void TForm4::CheckBox6Click()
{
    // Ticking an "every" switch disables the box it stands for; the same pattern holds for month,
    // day and week.
    ComboBox5->setEnabled(!CheckBox6->isChecked());
}

void TForm4::CheckBox7Click()
{
    ComboBox6->setEnabled(!CheckBox7->isChecked());
}

void TForm4::CheckBox8Click()
{
    ComboBox7->setEnabled(!CheckBox8->isChecked());
}

void TForm4::CheckBox16Click()
{
    ComboBox8->setEnabled(!CheckBox16->isChecked());
}

void TForm4::RadioButton1Click()
{
    // Acts only for the checked button, so FormShow can call both handlers and only the chosen
    // rule's enable states apply.
    if (!RadioButton1->isChecked())
        return;
    ComboBox7->setEnabled(true);
    CheckBox8->setEnabled(true);
    for (QCheckBox *box : m_weekdayBoxes)
        box->setEnabled(false);
    CheckBox16->setEnabled(false);
    ComboBox8->setEnabled(false);
    // The day box's enable state then depends on the last-day switch.
    CheckBox8Click();
}

void TForm4::RadioButton2Click()
{
    if (!RadioButton2->isChecked())
        return;
    ComboBox7->setEnabled(false);
    CheckBox8->setEnabled(false);
    for (QCheckBox *box : m_weekdayBoxes)
        box->setEnabled(true);
    CheckBox16->setEnabled(true);
    ComboBox8->setEnabled(true);
    // The week box's enable state then depends on the every-week switch.
    CheckBox16Click();
}

void TForm4::FlatButton27Click()
{
    const QString file = dw::ui::getOpenFileName(this, text("모든 파일 (*)"), text("관련링크 찾아보기"));
    // A cancelled file dialog leaves the link as it was.
    if (!file.isEmpty())
        Edit3->setText(file);
}

void TForm4::SpeedButton7Click()
{
    dw::ui::openHelpPage(QStringLiteral("editschedule"));
}

void TForm4::FlatButton12Click()
{
    // The main window's visible panel is refreshed first, when it is shown, so a saved schedule
    // appears there at once.
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink(); main && main->isMainWindowVisible())
        main->RefreshVisiblePanel();
    close();
}

// ---- saving -----------------------------------------------------------------------------------------

QStringList TForm4::ScheduleTimeParams() const
{
    // Twelve slots; the normal and timetable tabs leave the repeat-only slots empty.
    QStringList params(12);
    // Slot 0 is always the shown date as yyyy-MM-dd, whatever the tab.
    params[0] = DateTimePicker1->shownDate().toString(QStringLiteral("yyyy-MM-dd"));
    const int tab = PageControl1->currentIndex();
    if (tab == kRepeatTab) {
        params[1] = switchText(CheckBox5->isChecked());
        params[2] = ComboBox4->currentIndex() == 1 ? QStringLiteral("pm") : QStringLiteral("am");
        params[3] = QString::number(TrackBar3->value());
        params[4] = QString::number(TrackBar4->value());
        params[5] = QString::number(ComboBox5->currentIndex() + dw::kFirstYear);
        params[6] = QString::number(ComboBox6->currentIndex() + 1);
        params[7] = QString::number(ComboBox7->currentIndex() + 1);
        for (QCheckBox *box : m_weekdayBoxes)
            params[8] += switchText(box->isChecked());
        for (QCheckBox *box : {CheckBox6, CheckBox7, CheckBox8, CheckBox16})
            params[9] += switchText(box->isChecked());
        params[10] = QString::number(ComboBox8->currentIndex() + 1);
        // "1" selects the week/weekday rule and "0" the day-of-month rule, the reverse of how
        // presetRecord reads Rule19.
        params[11] = RadioButton2->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        return params;
    }
    // On the timetable tab, slot 1 holds the period number instead of the time switch.
    params[1] = tab == kOptimisedTab ? QString::number(RxSpinEdit2->value()) : switchText(CheckBox2->isChecked());
    params[2] = ComboBox3->currentIndex() == 1 ? QStringLiteral("pm") : QStringLiteral("am");
    params[3] = QString::number(TrackBar1->value());
    params[4] = QString::number(TrackBar2->value());
    if (tab == kOptimisedTab)
        params[5] = switchText(CheckBox4->isChecked());
    return params;
}

bool TForm4::FlatButton11Click()
{
    return save(QString());
}

bool TForm4::saveForProgramEnd()
{
    // The note is added to every refusal, so the user knows why the program did not end.
    return save(text("\n\n이 일정을 저장하지 못해 프로그램을 종료하지 않았습니다."));
}

// Every message of a refusal or failure ends with note; the dialog stays open with what was typed.
bool TForm4::save(const QString &note)
{
    // The date the box shows is the date stored, typed into it or not, left or not.
    DateTimePicker2->takeShownDate();
    DateTimePicker1->takeShownDate();
    // A name of blanks only would show as nothing in every list: refused like an empty one.
    if (scheduleName().isEmpty()) {
        // The note follows the message, so a refusal during program end explains itself.
        dw::ui::showInformation(this, text("일정 이름을 입력해 주세요.") + note);
        Edit1->setFocus();
        return false;
    }
    // The schedule files hold CP949: a character it cannot hold would be stored as '?'.
    const struct
    {
        QWidget *field;
        QString value;
        const char *what;
    } fields[] = {{Edit1, scheduleName(), "일정 이름"},
                  {ComboBox2, ComboBox2->currentText(), "세부 그룹"},
                  {Edit3, Edit3->text(), "관련 링크"}};
    // Only the first offending field is reported and focused; fields after it are not checked.
    for (const auto &f : fields) {
        const QString bad = firstUnstorableCharacter(f.value);
        if (!bad.isEmpty()) {
            dw::ui::showInformation(this, text("%1에 한글 코드(CP949)로 나타낼 수 없는 글자 '%2'가 들어 있습니다.\n"
                                               "이 글자를 빼고 다시 입력해 주세요.")
                                                  .arg(text(f.what), bad)
                                              + note);
            f.field->setFocus();
            return false;
        }
    }
    // Nothing below runs if storing failed; the dialog stays open.
    if (!storeSchedule(ScheduleTimeParams(), note))
        return false;
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->setLastSavedDate(DateTimePicker1->date());
    // Closes through the cancel path, which also refreshes the main window.
    FlatButton12Click();
    return true;
}

QStringList TForm4::inputSnapshot() const
{
    // The field order must stay the same between FormShow's snapshot and later calls; the time
    // parameters are appended at the end.
    QStringList input{Edit1->text(),
                      ComboBox1->currentText(),
                      ComboBox2->currentText(),
                      Edit3->text(),
                      QString::number(PageControl1->currentIndex()),
                      switchText(CheckBox1->isChecked()),
                      switchText(CheckBox4->isChecked()),
                      QString::number(RxSpinEdit2->value())};
    input += ScheduleTimeParams();
    return input;
}

bool TForm4::hasUnsavedInput() const
{
    // Before the first show, nothing counts as unsaved.
    return m_formShown && (RichEdit1->document()->isModified() || inputSnapshot() != m_shownInput);
}

QString TForm4::shownName() const
{
    return Edit1->text();
}

QString TForm4::scheduleName() const
{
    // Surrounding blanks are stripped from the stored name; shownName keeps them.
    return Edit1->text().trimmed();
}

// Stores the dialog's schedule; an edit takes the old record's place, wherever the kind or month went.
// False (and nothing changed) when it was not stored; the dialog then stays open with everything the
// user typed.
bool TForm4::storeSchedule(const QStringList &timeParams, const QString &note)
{
    dw::LoginState &s = state();
    // Refused while schedule data is being encrypted; the message asks the user to press confirm
    // again afterwards.
    if (s.EncryptionRunning) {
        dw::ui::showInformation(this, text("지금은 일정 데이터를 암호화하는 중이라 저장할 수 없습니다.\n"
                                           "암호화가 끝난 뒤 다시 [확인]을 눌러 주세요.")
                                          + note);
        return false;
    }
    const QDate date = DateTimePicker1->date();
    // Checked again here because the date can still be outside the table's months.
    if (!dw::ScheduleTable::inRange(date.year(), date.month())) {
        refuseOutOfRange(this, date);
        return false;
    }
    dw::ScheduleInput input;
    input.id = ScheduleId;
    input.done = CheckBox1->isChecked();
    input.name = scheduleName();
    input.group = ComboBox1->currentText();
    input.detailGroup = ComboBox2->currentText();
    // kind is the tab index, so 0, 1 and 2 match the record kinds presetRecord maps to tabs.
    input.kind = PageControl1->currentIndex();
    input.alarm = CheckBox3->isChecked();
    input.link = Edit3->text();
    input.timeParams = timeParams;
    input.details = dw::writeRichText(*RichEdit1->document());
    QString reason;
    // An edit goes through storeEditedSchedule with the original month, so the old record is
    // replaced wherever the new one lands.
    const bool stored = EditMode == 1 ? dw::storeEditedSchedule(s, input, OriginalYear, OriginalMonth, &reason)
                                      : dw::storeNewSchedule(s, input, &reason);
    if (!stored)
        dw::ui::showError(this,
                          text("일정을 저장하지 못했습니다. 입력하신 내용은 그대로 남아 있습니다.\n") + reason + note);
    return stored;
}

// ---- the timetable tab --------------------------------------------------------------------------

bool TForm4::optimisedTabActive() const
{
    // True only when the timetable tab is both visible and current.
    return PageControl1->isTabVisible(kOptimisedTab) && PageControl1->currentIndex() == kOptimisedTab;
}

QString TForm4::PeriodStartTime(int period) const
{
    // A period outside the array gives an empty text instead of an index past its end.
    return period >= 0 && period < int(PeriodStartTimes.size()) ? PeriodStartTimes[period] : QString();
}

void TForm4::groupTimetableWork(int group)
{
    m_timetable = state().TimetableLists[group];
    // A timetable that yields no start minutes leaves a default-constructed PeriodStarts.
    const auto starts = dw::periodStartMinutes(m_timetable);
    m_periodStarts = starts.value_or(dw::PeriodStarts{});
    for (int p = 0; p < dw::kPeriodStartCount; ++p)
        PeriodStartTimes[p] = dw::periodTimeText(m_periodStarts[p]);
    // The first period is clamped to 0 … kTimetablePeriods - 1 and becomes the spin's minimum;
    // refreshTimetableView paints earlier periods black.
    m_firstPeriod = std::clamp(dw::timetableFirstPeriod(m_timetable).value_or(0), 0, dw::kTimetablePeriods - 1);
    RxSpinEdit2->setMinimum(m_firstPeriod);
    RxSpinEdit2->setValue(m_firstPeriod);
    Label12->setText(u'(' + PeriodStartTime(RxSpinEdit2->value()) + u')');
    // Applies the tab's direct-setting or search state at once if the timetable tab is already
    // showing.
    if (optimisedTabActive())
        CheckBox4Click();
}

void TForm4::refreshTimetableView()
{
    const QString subject = ComboBox2->currentText();
    QStringList detailGroups;
    for (int i = 0; i < ComboBox2->count(); ++i)
        detailGroups.append(ComboBox2->itemText(i));
    for (int day = 0; day < dw::kTimetableDays; ++day) {
        for (int period = 0; period < dw::kTimetablePeriods; ++period) {
            QColor color = Qt::white;
            // cell is an index into the detail-group list, negative for an empty slot; a cell
            // whose group is the chosen subject gets the highlight colour.
            const int cell = dw::timetableCell(m_timetable, day, period);
            if (period < m_firstPeriod)
                color = Qt::black;
            else if (cell >= 0)
                color = dw::colorFromWindows(cell < detailGroups.size() && detailGroups.at(cell) == subject
                                                 ? kChosenSubjectCellColor
                                                 : kSubjectCellColor);
            // Colours are set here and used when the grid paints a cell.
            StringGrid1->setCellColor(day, period, color);
        }
    }
}

void TForm4::setTimeControls(int minutes)
{
    // clockTimeOf splits minutes of the day into AM/PM, hour and minute for the normal tab's
    // controls.
    const dw::ClockTime time = dw::clockTimeOf(minutes);
    {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->setCurrentIndex(time.pm ? 1 : 0);
    }
    TrackBar1->setValue(time.hour);
    TrackBar2->setValue(time.minute);
}

void TForm4::PageControl1DrawTab(QPainter *painter, int index, const QRect &rect, bool active)
{
    PageControl1->drawnTabBar()->paintTab(*painter, index, rect, active);
}

// The cells' colours were worked out when the tab was shown.
void TForm4::StringGrid1DrawCell(QPainter *painter, int column, int row, const QRect &rect)
{
    StringGrid1->paintCell(*painter, column, row, rect);
}

void TForm4::TabSheet2Show()
{
    CheckBox4Click();
}

void TForm4::CheckBox4Click()
{
    const bool direct = CheckBox4->isChecked();
    // While a record is loading, only the enable states change; the stored date and time are kept.
    if (!m_holdTimetableWork) {
        if (direct) {
            DateTimePicker2Change();
            RxSpinEdit2Change();
        } else {
            UpDown1Click();
        }
    }
    DateTimePicker2->setEnabled(direct);
    RxSpinEdit2->setEnabled(direct);
    UpDown1->setEnabled(!direct);
}

void TForm4::DateTimePicker2Change()
{
    // Copies the direct date into the main picker, whose change signal refreshes the date labels.
    DateTimePicker1->setDate(DateTimePicker2->shownDate());
}

void TForm4::RxSpinEdit2Change()
{
    const int period = RxSpinEdit2->value();
    Label12->setText(u'(' + PeriodStartTime(period) + u')');
    // The period is clamped to the start-time array before indexing.
    setTimeControls(m_periodStarts[std::clamp(period, 0, dw::kPeriodStartCount - 1)]);
}

void TForm4::UpDown1Click()
{
    // No search while presetRecord is loading a stored record.
    if (m_holdTimetableWork)
        return;
    const int n = UpDown1->value();
    QStringList detailGroups;
    for (int i = 0; i < ComboBox2->count(); ++i)
        detailGroups.append(ComboBox2->itemText(i));
    auto found =
        dw::findClass(m_timetable, m_periodStarts, detailGroups, ComboBox2->currentText(), n, dw::Clock::now());
    // A found date outside the table is refused with a message and treated as not found.
    if (found && (found->date < kFirstDate || found->date > kLastDate)) {
        refuseOutOfRange(this, found->date);
        found.reset();
    }
    if (found)
        DateTimePicker1->setDate(found->date);
    Label8->setText(dw::classSearchCaption(n));
    setColor(Label8, n < 0 ? Qt::red : Qt::blue);
    // The labels refresh whether or not a class was found.
    DateTimePicker1Change();
    if (!found) {
        Label9->setText(text("(해당 일정을 찾지 못함)"));
        return;
    }
    // Time controls, period spin and description follow the found class; setting the spin also
    // reruns RxSpinEdit2Change.
    setTimeControls(m_periodStarts[found->period]);
    RxSpinEdit2->setValue(found->period);
    describeClass(found->date, found->period);
}

void TForm4::describeClass(const QDate &date, int period)
{
    // Label9 reuses the relative-day text DateTimePicker1Change wrote into Label3, so that call
    // must come first.
    Label9->setText(Label3->text() + u' ' + QString::number(period) + text("교시"));
    Label10->setText(text("%1년 %2월 %3일 [%4] %5")
                         .arg(date.year(), 4, 10, QLatin1Char('0'))
                         .arg(date.month(), 2, 10, QLatin1Char('0'))
                         .arg(date.day(), 2, 10, QLatin1Char('0'))
                         .arg(dw::WeekdayName(date.year(), date.month(), date.day()), PeriodStartTime(period)));
}
