/*
 * Builds the user settings window as a seven-tab dialog and fills it from the logged-in session:
 * the settings list, the profile lines and three anniversary files. keyControls pairs each setting
 * key with its control, so showSettings and writeSettings read and write through the same list.
 * Picture, colour and anniversary edits change only the dialog and its in-memory lists
 * (ProvidedAnniversaryLists, UserAnniversaryLines). 확인 gathers everything into one
 * dw::UserSettingsChange for applyUserSettings and then updates the main window. Closing clears
 * the single-instance record and starts Timer2, whose timeout frees the dialog.
 */
#include "settings/Unit5.h"

#include "core/richtext/richimage.h"
#include "core/store/annclass.h"
#include "core/store/applysettings.h"
#include "core/store/profile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "core/text/wincolor.h"
#include "settings/Unit12.h"
#include "settings/Unit8.h"
#include "ui/datebox.h"
#include "ui/filedialogs.h"
#include "ui/formparts.h"
#include "ui/glyphs.h"
#include "ui/helppage.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/windowkeys.h"
#include "ui/windowpattern.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The one open dialog, handed to showSettingsWindow by showDialog. The destructor clears it only
// when it points at the object being destroyed.
TForm5 *Form5 = nullptr;

namespace {

// The window's fixed size. Controls near the right and bottom edges are placed from it: the help
// button's x is 640 - 40 = 600, and the 확인/취소 buttons sit at y = 540 - 42 = 498.
constexpr int kUserSettingsWidth = 640;
constexpr int kUserSettingsHeight = 540;

// A function-local static, so every dialog shares one chooser, set through setColourChooser. While
// it tests false, chooseColour uses QColorDialog instead.
TForm5::ColourChooser &colourChooser()
{
    static TForm5::ColourChooser chooser;
    return chooser;
}

// On cancel QColorDialog returns an invalid colour. Each caller checks isValid and leaves its
// panel unchanged in that case.
QColor chooseColour(const QColor &initial, QWidget *parent)
{
    if (colourChooser())
        return colourChooser()(initial, parent);
    return QColorDialog::getColor(initial, parent);
}

// The weather places offered in ComboBox3. The box is editable, so showSettings and writeSettings
// also accept a name that is not in this list.
const QStringList kPlaces{
    u"강릉"_s,   u"강진군"_s, u"강화"_s, u"거제"_s,   u"거창"_s, u"고산"_s, u"고창"_s,   u"고흥"_s,   u"광주"_s,
    u"구미"_s,   u"군산"_s,   u"금산"_s, u"김해시"_s, u"남원"_s, u"남해"_s, u"대관령"_s, u"대구"_s,   u"대전"_s,
    u"동두천"_s, u"동해"_s,   u"마산"_s, u"목포"_s,   u"문경"_s, u"문산"_s, u"밀양"_s,   u"백령도"_s, u"보령"_s,
    u"보성군"_s, u"보은"_s,   u"봉화"_s, u"부산"_s,   u"부안"_s, u"부여"_s, u"북강릉"_s, u"산청"_s,   u"상주"_s,
    u"서귀포"_s, u"서산"_s,   u"서울"_s, u"성산"_s,   u"속초"_s, u"수원"_s, u"순창군"_s, u"순천"_s,   u"안동"_s,
    u"양산시"_s, u"양평"_s,   u"여수"_s, u"영광군"_s, u"영덕"_s, u"영월"_s, u"영주"_s,   u"영천"_s,   u"완도"_s,
    u"울릉도"_s, u"울산"_s,   u"울진"_s, u"원주"_s,   u"의성"_s, u"이천"_s, u"인제"_s,   u"인천"_s,   u"임실"_s,
    u"장수"_s,   u"장흥"_s,   u"전주"_s, u"정읍"_s,   u"제주"_s, u"제천"_s, u"진도"_s,   u"진주"_s,   u"창원시"_s,
    u"천안"_s,   u"철원"_s,   u"청주"_s, u"추풍령"_s, u"춘천"_s, u"충주"_s, u"태백"_s,   u"통영"_s,   u"포항"_s,
    u"합천"_s,   u"해남"_s,   u"홍천"_s, u"흑산도"_s};

// Panel names and captions for the seven colour panels, indexed alike. keyControls pairs
// m_colourPanels[i] with dw::kViewColourKeys[i], so this order has to follow that key list.
const char *const kColourPanels[7] = {"Panel6", "Panel7", "Panel9", "Panel10", "Panel11", "Panel12", "Panel13"};
const char *const kColourCaptions[7] = {
    "일반", "선택", "오늘", "기념일(기본제공)", "기념일(사용자지정)", "일정 포함일", "일정 포함일(반복)"};
// Index 0 and 1 are the provided lists, selected by ComboBox5's index. Index 2 is the user's own
// file. m_annRead and the array in SpeedButton1Click use the same order.
const char *const kAnniversaryFiles[3] = {dw::AnnClass::kHolidayFile, dw::AnnClass::kCelebrateFile,
                                          dw::AnnClass::kUserFile};

// The stored week and weekday numbers are these indexes plus one. fillListView looks them up with
// value(n - 1), so a number out of range shows as an empty text.
const QStringList kWeeks{u"1째주"_s, u"2째주"_s, u"3째주"_s, u"4째주"_s, u"5째주"_s, u"마지막주"_s};
const QStringList kWeekdayNames{u"일요일"_s, u"월요일"_s, u"화요일"_s, u"수요일"_s,
                                u"목요일"_s, u"금요일"_s, u"토요일"_s};

QToolButton *makeTool(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setGeometry(geometry);
    return button;
}

// "caption" above an edit, as a labelled edit shows it.
QLineEdit *makeLabeledEdit(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    // The caption label is 16 px high and sits 18 px above the edit. It is named after the edit
    // plus "Label": an edit at y 36 gets "LabeledEdit1Label" at y 18.
    dw::ui::makeLabel(parent, (QByteArray(name) + "Label").constData(), caption,
                      QRect(geometry.x(), geometry.y() - 18, geometry.width(), 16));
    return dw::ui::makeEdit(parent, name, geometry);
}

// The file of a listed picture, or an empty text when none is selected.
QString pictureFile(const QListWidget *list)
{
    // Reads the path stored under Qt::UserRole of the current item. With no current item the empty
    // text tells callers to leave the preview as it is.
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Entries end with "@", so split leaves one empty last part, and only that part is dropped.
// "A@0@0@3@1@0@1@1@" splits into 9 parts and yields 8 fields. Empty fields inside the entry are
// kept.
QStringList fieldsOf(const QString &entry)
{
    QStringList fields = entry.split(u'@');
    if (!fields.isEmpty() && fields.constLast().isEmpty())
        fields.removeLast();
    return fields;
}

void showPicture(QLabel *label, const QImage &image, bool keepAspect)
{
    // Scales the picture to the label's current size, so the label has to be laid out before this
    // is called.
    label->setPixmap(
        dw::ui::scaledPicture(image, label->size(), keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio));
}

} // namespace

// Replaces the shared chooser for every dialog, present and future, because the chooser is one
// static object.
void TForm5::setColourChooser(ColourChooser chooser)
{
    colourChooser() = std::move(chooser);
}

// The picture folders are fixed before buildControls runs. buildControls creates every widget
// before FormCreate fills them; FormCreate dereferences them without checks.
TForm5::TForm5(QWidget *parent)
    : QWidget(parent, Qt::Window), ProgramFolder(dw::programFolder()),
      BackgroundPicturesFolder(dw::programPath(u"data/images/background_common/"_s)),
      ProfilePicturesFolder(dw::programPath(u"data/images/profile_common/"_s))
{
    buildControls();
    FormCreate();
    dw::ui::setUpWindowKeys(this);
}

TForm5::~TForm5()
{
    // Clears the global only when it refers to this object, so freeing some other instance leaves
    // a live Form5 untouched.
    if (Form5 == this)
        Form5 = nullptr;
}

// Opens or raises the one dialog, then switches tabs. A page below 0 or at or above the tab count
// leaves the current tab as it is. Passing 1, for example, opens the 실행 tab.
void TForm5::showDialog(int page)
{
    dw::ui::MainWindowLink *main = dw::ui::mainWindowLink();
    dw::ui::showSettingsWindow(main ? &main->settingsFormCreated() : nullptr, Form5);
    if (Form5 && page >= 0 && page < Form5->PageControl1->count())
        Form5->PageControl1->setCurrentIndex(page);
}

// Builds the path of a file in the current user's folder. When dw::userPath has no path it returns
// an empty text, and the readers get that empty path.
QString TForm5::userFile(const QString &name) const
{
    return dw::userPath(dw::ui::session().state().CurrentUser, name).value_or(QString());
}

void TForm5::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form5", u"사용자 환경설정"_s, QSize(kUserSettingsWidth, kUserSettingsHeight));
    // Resets the window flags to a fixed-size window with only a close button, after
    // setUpFixedWhiteWindow has run.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Label1 = dw::ui::makeLabel(this, "Label1", u"사용자 환경설정"_s, QRect(14, 8, 400, 30));
    QFont title = Label1->font();
    title.setPixelSize(18);
    title.setBold(true);
    Label1->setFont(title);
    SpeedButton7 = makeTool(this, "SpeedButton7", u"?"_s, QRect(kUserSettingsWidth - 40, 10, 28, 28));
    SpeedButton7->setToolTip(u"도움말"_s);

    // The order of addTab sets the page indexes used by showDialog and SpeedButton4Click: 0 start,
    // 1 run, 2 profile, 3 screen, 4 anniversaries, 5 taskbar, 6 sync.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setGeometry(10, 44, kUserSettingsWidth - 20, kUserSettingsHeight - 94);
    PageControl1->addTab(buildStartPage(), u"환경설정 시작"_s);
    PageControl1->addTab(buildRunPage(), u"실행"_s);
    PageControl1->addTab(buildProfilePage(), u"사용자 정보"_s);
    PageControl1->addTab(buildScreenPage(), u"화면"_s);
    PageControl1->addTab(buildAnniversaryPage(), u"기념일"_s);
    PageControl1->addTab(buildStripPage(), u"태스크바"_s);
    PageControl1->addTab(buildSyncPage(), u"동기화"_s);

    SpeedButton1 = dw::ui::makeButton(this, "SpeedButton1", u"확인"_s,
                                      QRect(kUserSettingsWidth - 210, kUserSettingsHeight - 42, 96, 30));
    dw::ui::setScreenFontRole(SpeedButton1, dw::ui::ScreenFontRole::Wears);
    SpeedButton2 = dw::ui::makeButton(this, "SpeedButton2", u"취소"_s,
                                      QRect(kUserSettingsWidth - 106, kUserSettingsHeight - 42, 96, 30));
    dw::ui::setScreenFontRole(SpeedButton2, dw::ui::ScreenFontRole::Wears);

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm5::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm5::SpeedButton2Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm5::SpeedButton7Click);

    // FormClose starts this timer; its timeout frees the dialog after kWindowFreeDelayMs.
    Timer2 = dw::ui::makeTimer(this, "Timer2", dw::ui::kWindowFreeDelayMs);
    connect(Timer2, &QTimer::timeout, this, &TForm5::Timer2Timer);
}

QWidget *TForm5::buildStartPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet1"_s);
    // Starts empty; FormCreate fills it with the greeting for the current user.
    Label40 = dw::ui::makeLabel(page, "Label40", QString(), QRect(20, 16, 560, 30));
    QFont big = Label40->font();
    big.setPixelSize(16);
    big.setBold(true);
    Label40->setFont(big);
    // Each start-page button gets a 64x64 icon drawn here: a rounded square in the given colour
    // with three white bars, the last one shorter.
    const auto picture = [page](const char *name, const QString &caption, const QColor &colour, int x) {
        QToolButton *button = makeTool(page, name, caption, QRect(x, 70, 176, 200));
        QPixmap art = dw::ui::transparentPixmap(QSize(64, 64));
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(16, 18, 32, 5), 2, 2);
        p.drawRoundedRect(QRectF(16, 30, 32, 5), 2, 2);
        p.drawRoundedRect(QRectF(16, 42, 20, 5), 2, 2);
        p.end();
        button->setIcon(QIcon(art));
        button->setIconSize(QSize(64, 64));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        return button;
    };
    SpeedButton4 = picture("SpeedButton4", u"사용자 환경설정"_s, QColor(0x4a, 0x86, 0xd8), 16);
    SpeedButton5 = picture("SpeedButton5", u"일정 그룹 설정"_s, QColor(0x5b, 0xb0, 0x6a), 210);
    SpeedButton6 = picture("SpeedButton6", u"데이터 설정"_s, QColor(0xe0, 0x8a, 0x3c), 404);
    SpeedButton9 = dw::ui::makeButton(page, "SpeedButton9", u"사용자 환경설정 도움말"_s, QRect(16, 290, 200, 28));
    dw::ui::setScreenFontRole(SpeedButton9, dw::ui::ScreenFontRole::Wears);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm5::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm5::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm5::SpeedButton6Click);
    // The large help button shares SpeedButton7's handler, so both open the same help page.
    connect(SpeedButton9, &QPushButton::clicked, this, &TForm5::SpeedButton7Click);
    return page;
}

QWidget *TForm5::buildRunPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet2"_s);
    auto *run = dw::ui::makeGroupBox(page, "GroupBox1", u"프로그램 실행/종료 설정"_s, QRect(10, 10, 590, 140));
    CheckBox2 = dw::ui::makeCheckBox(run, "CheckBox2", u"프로그램 시작시 최대화"_s, QRect(16, 26, 400, 22));
    CheckBox3 = dw::ui::makeCheckBox(run, "CheckBox3", u"프로그램 시작시 트레이에 숨기"_s, QRect(16, 52, 400, 22));
    CheckBox8 = dw::ui::makeCheckBox(run, "CheckBox8", u"프로그램 종료 전 종료여부 묻기"_s, QRect(16, 78, 400, 22));
    CheckBox14 = dw::ui::makeCheckBox(run, "CheckBox14", u"실행시 업데이트 확인 및 카운터 서버에 연결"_s,
                                      QRect(16, 104, 500, 22));
    auto *view = dw::ui::makeGroupBox(page, "GroupBox18", u"일정 보기 화면 설정"_s, QRect(10, 160, 590, 60));
    CheckBox11 = dw::ui::makeCheckBox(view, "CheckBox11", u"완료된 일정 보기"_s, QRect(16, 26, 400, 22));
    return page;
}

QWidget *TForm5::buildProfilePage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet3"_s);
    auto *info = dw::ui::makeGroupBox(page, "GroupBox2", u"사용자 정보 일반"_s, QRect(10, 6, 590, 64));
    LabeledEdit1 = makeLabeledEdit(info, "LabeledEdit1", u"닉네임"_s, QRect(16, 36, 200, 22));
    LabeledEdit2 = makeLabeledEdit(info, "LabeledEdit2", u"한마디"_s, QRect(230, 36, 344, 22));

    auto *pictures = dw::ui::makeGroupBox(page, "GroupBox3", u"배경화면 및 프로필 사진"_s, QRect(10, 74, 590, 334));
    auto *bg = dw::ui::makeGroupBox(pictures, "Panel2", u"배경화면 바꾸기"_s, QRect(10, 20, 290, 176));
    dw::ui::setScreenFontRole(bg, dw::ui::ScreenFontRole::WearsWithContents);
    RadioButton1 = dw::ui::makeRadioButton(bg, "RadioButton1", u"단색"_s, QRect(10, 22, 80, 22));
    Button1 = dw::ui::makeButton(bg, "Button1", u"색상 설정"_s, QRect(100, 22, 90, 22));
    RadioButton5 = dw::ui::makeRadioButton(bg, "RadioButton5", u"제공 배경화면"_s, QRect(10, 48, 120, 22));
    ListBox1 = dw::ui::makeListBox(bg, "ListBox1", QRect(28, 72, 252, 62));
    dw::ui::showWholeRows(ListBox1);
    RadioButton6 = dw::ui::makeRadioButton(bg, "RadioButton6", u"직접 가져오기"_s, QRect(10, 140, 110, 22));
    LabeledEdit3 = dw::ui::makeEdit(bg, "LabeledEdit3", QRect(120, 140, 130, 22));
    LabeledEdit3->setReadOnly(true);
    SpeedButton8 = makeTool(bg, "SpeedButton8", u"..."_s, QRect(254, 140, 26, 22));
    SpeedButton8->setToolTip(u"찾아보기"_s);
    // One group per panel: the background choices exclude each other, as do the profile choices,
    // but a choice in one panel does not clear the other.
    auto *bgGroup = new QButtonGroup(bg);
    for (QRadioButton *r : {RadioButton1, RadioButton5, RadioButton6})
        bgGroup->addButton(r);

    auto *profile = dw::ui::makeGroupBox(pictures, "Panel5", u"프로필 이미지 바꾸기"_s, QRect(10, 200, 290, 126));
    dw::ui::setScreenFontRole(profile, dw::ui::ScreenFontRole::WearsWithContents);
    RadioButton7 = dw::ui::makeRadioButton(profile, "RadioButton7", u"제공 프로필"_s, QRect(10, 22, 120, 22));
    ListBox2 = dw::ui::makeListBox(profile, "ListBox2", QRect(28, 46, 252, 44));
    dw::ui::showWholeRows(ListBox2);
    RadioButton8 = dw::ui::makeRadioButton(profile, "RadioButton8", u"직접 가져오기"_s, QRect(10, 96, 110, 22));
    Edit6 = dw::ui::makeEdit(profile, "Edit6", QRect(120, 96, 130, 22));
    Edit6->setReadOnly(true);
    SpeedButton3 = makeTool(profile, "SpeedButton3", u"..."_s, QRect(254, 96, 26, 22));
    SpeedButton3->setToolTip(u"찾아보기"_s);
    auto *profileGroup = new QButtonGroup(profile);
    for (QRadioButton *r : {RadioButton7, RadioButton8})
        profileGroup->addButton(r);

    auto *previewBox = dw::ui::makeGroupBox(pictures, "Panel3Box", u"미리보기"_s, QRect(310, 20, 270, 306));
    // Panel3 is the miniature main window. Image6 is its frame, leftBar the side bar, and Panel1
    // the client area. Panel1 shows the background colour through its palette, or through Image2
    // when a picture is chosen.
    Panel3 = new QFrame(previewBox);
    Panel3->setObjectName(u"Panel3"_s);
    Panel3->setGeometry(10, 24, 250, 190);
    // Image6: the main window in small, with the client area (Panel1) where the background goes.
    Image6 = dw::ui::makeLabel(Panel3, "Image6", QString(), QRect(0, 0, 250, 190));
    dw::ui::setScreenFontRole(Image6, dw::ui::ScreenFontRole::Keeps);
    Image6->setStyleSheet(u"background: #dfe6ee; border: 1px solid #9aa8b8"_s);
    auto *leftBar = new QFrame(Panel3);
    leftBar->setGeometry(1, 1, 40, 188);
    leftBar->setStyleSheet(u"background: #3d4f66"_s);
    Panel1 = new QFrame(Panel3);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setGeometry(42, 1, 207, 188);
    Panel1->setAutoFillBackground(true);
    Image2 = dw::ui::makeLabel(Panel1, "Image2", QString(), QRect(0, 0, 207, 188));
    dw::ui::setScreenFontRole(Image2, dw::ui::ScreenFontRole::Keeps);
    Image2->setScaledContents(true);
    // Panel4 is the profile box drawn over the background. Image5 inside it shows the profile
    // picture centred and keeping its proportions.
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(u"Panel4"_s);
    Panel4->setGeometry(48, 8, 84, 64);
    Panel4->setStyleSheet(u"background: white; border: 1px solid #9aa8b8"_s);
    Image5 = dw::ui::makeLabel(Panel4, "Image5", QString(), QRect(2, 2, 80, 60));
    dw::ui::setScreenFontRole(Image5, dw::ui::ScreenFontRole::Keeps);
    Image5->setAlignment(Qt::AlignCenter);

    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm5::RadioButton1Click);
    connect(RadioButton5, &QRadioButton::clicked, this, &TForm5::RadioButton5Click);
    connect(RadioButton6, &QRadioButton::clicked, this, &TForm5::RadioButton6Click);
    connect(RadioButton7, &QRadioButton::clicked, this, &TForm5::RadioButton7Click);
    connect(RadioButton8, &QRadioButton::clicked, this, &TForm5::RadioButton8Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm5::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TForm5::ListBox2Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm5::SpeedButton8Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm5::SpeedButton3Click);
    return page;
}

QWidget *TForm5::buildScreenPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet4"_s);
    auto *main = dw::ui::makeGroupBox(page, "GroupBox7", u"메인화면 설정"_s, QRect(10, 6, 290, 56));
    CheckBox16 = dw::ui::makeCheckBox(main, "CheckBox16", u"메뉴 자동 숨기기"_s, QRect(14, 24, 260, 22));
    auto *font = dw::ui::makeGroupBox(page, "GroupBox9", u"화면 글꼴 설정"_s, QRect(310, 6, 290, 56));
    dw::ui::makeLabel(font, "Label5", u"글꼴"_s, QRect(14, 24, 40, 22));
    FontComboBox3 = new QFontComboBox(font);
    FontComboBox3->setObjectName(u"FontComboBox3"_s);
    FontComboBox3->setGeometry(56, 24, 220, 22);
    auto *home = dw::ui::makeGroupBox(page, "GroupBox10", u"Home화면 설정"_s, QRect(10, 68, 590, 56));
    CheckBox1 = dw::ui::makeCheckBox(home, "CheckBox1", u"프로필 사진 숨기기"_s, QRect(14, 24, 260, 22));

    auto *colours = dw::ui::makeGroupBox(page, "GroupBox5", u"일정보기 배경 색상 설정"_s, QRect(10, 130, 590, 210));
    for (int i = 0; i < 7; ++i) {
        // The panels form a grid of four columns and 80 px rows. For i = 5: column 1 and row 1
        // give x = 14 + 142 = 156 and y = 26 + 80 = 106. The 변경 button goes 48 px below at x + 40.
        const int x = 14 + (i % 4) * 142;
        const int y = 26 + (i / 4) * 80;
        auto *panel = new QFrame(colours);
        panel->setObjectName(QString::fromLatin1(kColourPanels[i]));
        panel->setGeometry(x, y, 130, 44);
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        auto *caption = dw::ui::makeLabel(panel, "", QString::fromUtf8(kColourCaptions[i]), QRect(0, 0, 130, 44));
        caption->setAlignment(Qt::AlignCenter);
        m_colourPanels[size_t(i)] = panel;
        const QByteArray buttonName = "SpeedButton" + QByteArray::number(10 + i);
        QToolButton *change = makeTool(colours, buttonName.constData(), u"변경"_s, QRect(x + 40, y + 48, 50, 22));
        // The lambda carries the panel index, so SpeedButtons 10 to 16 all go through
        // SpeedButton10Click with indexes 0 to 6.
        connect(change, &QToolButton::clicked, this, [this, i] { SpeedButton10Click(i); });
    }
    SpeedButton17 = makeTool(colours, "SpeedButton17", u"기본값"_s, QRect(440, 132, 130, 26));
    connect(SpeedButton17, &QToolButton::clicked, this, &TForm5::SpeedButton17Click);
    return page;
}

QWidget *TForm5::buildAnniversaryPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet5"_s);
    auto *provided = dw::ui::makeGroupBox(page, "GroupBox16", u"기본 기념일"_s, QRect(10, 6, 230, 404));
    dw::ui::makeLabel(provided, "Label36", u"범주"_s, QRect(10, 24, 40, 22));
    ComboBox5 =
        dw::ui::makeComboBox(provided, "ComboBox5", {u"국경일 / 공휴일"_s, u"기념일"_s}, QRect(52, 24, 166, 22));
    CheckListBox1 = dw::ui::makeListBox(provided, "CheckListBox1", QRect(10, 52, 208, 310));
    Button10 = dw::ui::makeButton(provided, "Button10", u"모두선택"_s, QRect(10, 368, 100, 26));
    Button11 = dw::ui::makeButton(provided, "Button11", u"모두 해제"_s, QRect(118, 368, 100, 26));

    auto *own = dw::ui::makeGroupBox(page, "GroupBox17", u"사용자 지정 기념일"_s, QRect(248, 6, 352, 404));
    ListView1 = new QTreeWidget(own);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setGeometry(10, 24, 332, 200);
    ListView1->setHeaderLabels({u"기념일 이름"_s, u"종류"_s, u"날짜"_s, u"휴일"_s});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setColumnWidth(0, 110);
    ListView1->setColumnWidth(1, 56);
    ListView1->setColumnWidth(2, 120);

    auto *entry = new QFrame(own);
    entry->setObjectName(u"Panel8"_s);
    entry->setGeometry(10, 228, 332, 136);
    dw::ui::makeLabel(entry, "Label37", u"이름"_s, QRect(0, 4, 40, 22));
    Edit8 = dw::ui::makeEdit(entry, "Edit8", QRect(44, 4, 180, 22));
    RadioButton3 = dw::ui::makeRadioButton(entry, "RadioButton3", u"특정일"_s, QRect(0, 34, 70, 22));
    CheckBox10 = dw::ui::makeCheckBox(entry, "CheckBox10", u"음력"_s, QRect(74, 34, 60, 22));
    DateTimePicker4 = new dw::ui::DateBox(entry, "DateTimePicker4", u"MM월 dd일"_s, false);
    // The date picker starts on today; Button12 stores only its month and day.
    DateTimePicker4->setDate(QDate::currentDate());
    DateTimePicker4->setGeometry(140, 34, 100, 22);
    RadioButton4 = dw::ui::makeRadioButton(entry, "RadioButton4", u"변동일"_s, QRect(0, 64, 70, 22));
    QStringList months;
    // Gives "01월" to "12월". Button12 stores index + 1 as the month number.
    for (int m = 1; m <= 12; ++m)
        months.append(u"%1월"_s.arg(m, 2, 10, QLatin1Char('0')));
    ComboBox6 = dw::ui::makeComboBox(entry, "ComboBox6", months, QRect(74, 64, 70, 22));
    ComboBox7 = dw::ui::makeComboBox(entry, "ComboBox7", kWeeks, QRect(148, 64, 86, 22));
    ComboBox8 = dw::ui::makeComboBox(entry, "ComboBox8", kWeekdayNames, QRect(238, 64, 86, 22));
    // The variable-date boxes start disabled because RadioButton3 (specific date) starts checked.
    // RadioButton3Click and RadioButton4Click switch the two sets of controls.
    for (QComboBox *box : {ComboBox6, ComboBox7, ComboBox8})
        box->setEnabled(false);
    RadioButton3->setChecked(true);
    CheckBox7 = dw::ui::makeCheckBox(entry, "CheckBox7", u"휴일(빨간 날)"_s, QRect(0, 96, 140, 22));
    Button12 = dw::ui::makeButton(own, "Button12", u"추가"_s, QRect(166, 368, 84, 26));
    Button13 = dw::ui::makeButton(own, "Button13", u"삭제"_s, QRect(258, 368, 84, 26));

    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &TForm5::ComboBox5Change);
    // itemChanged fires for each check change. Code that sets many checks at once blocks the
    // signal and calls writeCheckMarks once afterwards.
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TForm5::CheckListBox1Click);
    connect(Button10, &QPushButton::clicked, this, &TForm5::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &TForm5::Button11Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TForm5::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &TForm5::RadioButton4Click);
    connect(Button12, &QPushButton::clicked, this, &TForm5::Button12Click);
    connect(Button13, &QPushButton::clicked, this, &TForm5::Button13Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TForm5::ListView1DblClick);
    return page;
}

QWidget *TForm5::buildStripPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet6"_s);
    auto *general = dw::ui::makeGroupBox(page, "GroupBox6", u"태스크바 일반 설정"_s, QRect(10, 6, 590, 84));
    CheckBox4 = dw::ui::makeCheckBox(general, "CheckBox4", u"태스크바 사용"_s, QRect(14, 24, 200, 22));
    dw::ui::makeLabel(general, "Label2", u"위치"_s, QRect(14, 52, 40, 22));
    ComboBox1 = dw::ui::makeComboBox(general, "ComboBox1", {u"상단"_s, u"하단"_s}, QRect(58, 52, 100, 22));

    auto *gadgets = dw::ui::makeGroupBox(page, "GroupBox8", u"태스크바 가젯별 설정"_s, QRect(10, 96, 590, 200));
    PageControl2 = new QTabWidget(gadgets);
    PageControl2->setObjectName(u"PageControl2"_s);
    PageControl2->setGeometry(10, 24, 570, 166);
    const auto tab = [this](const char *name, const QString &caption) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        PageControl2->addTab(w, caption);
        return w;
    };
    QWidget *schedules = tab("TabSheet8", u"일정 표시"_s);
    QStringList counts;
    // Offers the counts 1 to 20, so the index is the count minus one. showSettings subtracts 1 and
    // writeSettings adds it back.
    for (int n = 1; n <= 20; ++n)
        counts.append(QString::number(n));
    dw::ui::makeLabel(schedules, "Label3", u"표시하는 일정 개수"_s, QRect(12, 14, 130, 22));
    ComboBox2 = dw::ui::makeComboBox(schedules, "ComboBox2", counts, QRect(146, 14, 70, 22));
    CheckBox12 = dw::ui::makeCheckBox(schedules, "CheckBox12", u"완료된 일정 보이기"_s, QRect(12, 44, 300, 22));
    CheckBox6 = dw::ui::makeCheckBox(tab("TabSheet9", u"날짜"_s), "CheckBox6", u"날짜 표시 가젯 사용"_s,
                                     QRect(12, 14, 300, 22));
    CheckBox5 = dw::ui::makeCheckBox(tab("TabSheet10", u"시간"_s), "CheckBox5", u"시간 표시 가젯 사용"_s,
                                     QRect(12, 14, 300, 22));
    CheckBox9 = dw::ui::makeCheckBox(tab("TabSheet11", u"배터리 잔량표시"_s), "CheckBox9",
                                     u"배터리 잔량표시 가젯 사용"_s, QRect(12, 14, 300, 22));
    QWidget *weather = tab("TabSheet12", u"날씨"_s);
    CheckBox15 = dw::ui::makeCheckBox(weather, "CheckBox15", u"날씨 가젯 사용"_s, QRect(12, 14, 300, 22));
    dw::ui::makeLabel(weather, "Label4", u"지역 설정"_s, QRect(12, 44, 70, 22));
    ComboBox3 = dw::ui::makeComboBox(weather, "ComboBox3", kPlaces, QRect(86, 44, 120, 22));
    // Being editable, the box stores whatever text is shown. A place not in kPlaces still survives
    // a round trip through the settings.
    ComboBox3->setEditable(true);
    ComboBox3->setCurrentText(u"서울"_s);
    return page;
}

QWidget *TForm5::buildSyncPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"TabSheet7"_s);
    auto *sync = dw::ui::makeGroupBox(page, "GroupBox4", u"스마트폰 동기화"_s, QRect(10, 6, 590, 56));
    CheckBox13 = dw::ui::makeCheckBox(sync, "CheckBox13", u"스마트폰 동기화 사용"_s, QRect(14, 24, 300, 22));
    return page;
}

QList<std::pair<QString, QWidget *>> TForm5::keyControls() const
{
    // One list drives both reading and writing, so a key added here is shown and saved alike. The
    // control's type picks how its value is converted.
    QList<std::pair<QString, QWidget *>> keys{{u"AutoMaximize"_s, CheckBox2},
                                              {u"AutoGotray"_s, CheckBox3},
                                              {u"CloseConfirm"_s, CheckBox8},
                                              {u"Update_confirm"_s, CheckBox14},
                                              {u"Taskbar_use"_s, CheckBox4},
                                              {u"Taskbar_pos"_s, ComboBox1},
                                              {u"Taskbar_time"_s, CheckBox5},
                                              {u"Taskbar_date"_s, CheckBox6},
                                              {u"Taskbar_battery"_s, CheckBox9},
                                              {u"Taskbar_tasknum"_s, ComboBox2},
                                              {u"Taskbar_showendsch"_s, CheckBox12},
                                              {u"Taskbar_weather"_s, CheckBox15},
                                              {u"Taskbar_weather_location"_s, ComboBox3},
                                              {u"Schview_showendsch"_s, CheckBox11},
                                              {u"Sync_smartphone_enabled"_s, CheckBox13}};
    // Each colour key is paired with the panel at the same index in m_colourPanels, so the panels
    // follow the order of dw::kViewColourKeys.
    for (size_t i = 0; i < dw::kViewColourKeys.size(); ++i)
        keys.append({QString::fromLatin1(dw::kViewColourKeys[i]), m_colourPanels[i]});
    keys.append({u"MainPanelHide"_s, CheckBox16});
    keys.append({u"DefaultFont"_s, FontComboBox3});
    keys.append({u"NoProfileImage"_s, CheckBox1});
    return keys;
}

void TForm5::setPanelColour(QFrame *panel, const QColor &colour)
{
    // The Window role is what a frame with autoFillBackground paints. panelColour reads the same
    // role back, so the panel is the only place a picked colour is held before saving.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
}

QColor TForm5::panelColour(QFrame *panel) const
{
    return panel->palette().color(QPalette::Window);
}

void TForm5::showSettings()
{
    // Works on the session's settings list. ValueListEditor2 supplies the defaults, used only when
    // a stored number does not parse.
    const dw::SettingsList &settings = dw::ui::session().state().ValueListEditor1;
    const dw::SettingsList defaults = dw::ValueListEditor2();
    QStringList damaged;
    // A number that is not one is reported once; the control shows the default instead.
    const auto number = [&](const QString &key, const QString &value) {
        // A value such as "12a" adds "Taskbar_tasknum=12a" to the report and yields the default's
        // number. If the default also fails to parse, the result is 0.
        if (const std::optional<int> n = dw::parseStrictInt(value))
            return *n;
        damaged.append(key + u"="_s + value);
        return dw::parseStrictInt(defaults.valueOr(key, QString())).value_or(0);
    };
    for (const auto &[key, control] : keyControls()) {
        const std::optional<QString> value = settings.value(key);
        if (!value)
            continue; // a key the user's file lacks is neither shown nor written
        // The order of these tests matters. QFontComboBox is a QComboBox, and ComboBox3 holds text
        // rather than an index, so both are caught before the generic combo branch.
        if (auto *check = qobject_cast<QCheckBox *>(control)) {
            // Only the exact text "1" checks the box; any other value, "true" included, leaves it
            // unchecked.
            check->setChecked(*value == u"1");
        } else if (auto *font = qobject_cast<QFontComboBox *>(control)) {
            // A font name that is not installed gives findText -1, so nothing is selected.
            // writeSettings then keeps the stored name.
            font->setCurrentIndex(font->findText(*value));
        } else if (control == ComboBox3) {
            ComboBox3->setCurrentText(*value);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // ComboBox2 stores the count, 1 to 20, so "5" selects index 4. ComboBox1 stores its
            // index as is. A result out of range, such as "0" for ComboBox2, selects nothing.
            const int index = number(key, *value) - (combo == ComboBox2 ? 1 : 0);
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        } else if (auto *panel = qobject_cast<QFrame *>(control)) {
            // Panel colours are stored as Windows colour numbers and converted with
            // dw::colorFromWindows.
            setPanelColour(panel, dw::colorFromWindows(number(key, *value)));
        }
    }
    // Every bad value is gathered into one message instead of one message per key.
    if (!damaged.isEmpty())
        dw::ui::showInformation(this, u"설정 값이 숫자가 아니어서 기본값을 보여 줍니다.\n"_s + damaged.join(u'\n'));
}

void TForm5::writeSettings(dw::SettingsList &settings) const
{
    // Only keys already in the list are overwritten, the mirror of showSettings skipping absent
    // keys, so saving never adds keys the user's file lacked.
    for (const auto &[key, control] : keyControls()) {
        if (!settings.contains(key))
            continue;
        if (auto *check = qobject_cast<QCheckBox *>(control)) {
            // Check boxes are written as "1" or "0", the form showSettings reads back.
            settings.setValue(key, check->isChecked() ? u"1"_s : u"0"_s);
        } else if (auto *font = qobject_cast<QFontComboBox *>(control)) {
            if (font->currentIndex() >= 0)
                settings.setValue(key, font->currentText());
        } else if (control == ComboBox3) {
            settings.setValue(key, ComboBox3->currentText());
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // An index the value could not show keeps the stored value.
            if (combo->currentIndex() >= 0)
                settings.setValue(key, QString::number(combo->currentIndex() + (combo == ComboBox2 ? 1 : 0)));
        } else if (auto *panel = qobject_cast<QFrame *>(control)) {
            // The colour is converted back to a Windows colour number with dw::colorToWindows, the
            // inverse of showSettings' conversion.
            settings.setValue(key, QString::number(dw::colorToWindows(panelColour(panel))));
        }
    }
}

void TForm5::FormCreate()
{
    const dw::LoginState &state = dw::ui::session().state();
    Label40->setText(state.CurrentUser + u"님, 안녕하세요!"_s);
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);

    // Settings are shown before the profile and picture parts, which read the session directly.
    showSettings();

    LabeledEdit1->setText(state.Profiles.value(dw::ProfileNickname));
    LabeledEdit2->setText(state.Profiles.value(dw::ProfileMotto));
    // Mode "1" means a picture background read from the user's background.jpg. Any other mode
    // shows the stored colour, falling back to 0xffffff when the stored value is not a number.
    if (state.Profiles.value(dw::ProfileBackgroundMode) == u"1") {
        Image2->setPixmap(QPixmap::fromImage(dw::readPictureFile(userFile(u"background.jpg"_s))));
        Image2->show();
    } else {
        Image2->hide();
        const std::optional<int> colour = dw::parseStrictInt(state.Profiles.value(dw::ProfileBackgroundColour));
        setPanelColour(Panel1, dw::colorFromWindows(colour.value_or(0xffffff)));
    }
    // The profile picture is scaled keeping its proportions, as previewPicture does for Image5.
    showPicture(Image5, dw::readPictureFile(userFile(u"myimage.jpg"_s)), true);

    dw::ui::listPictures(ListBox1, BackgroundPicturesFolder);
    dw::ui::listPictures(ListBox2, ProfilePicturesFolder);

    // The lists have to be loaded before ComboBox5Change and fillListView, which read them.
    loadAnniversaryFiles();
    ComboBox5Change();
    fillListView();
}

void TForm5::loadAnniversaryFiles()
{
    QStringList unread;
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(kAnniversaryFiles[i]);
        // A file counts as read only when it reads and dw::AnnClass::parseFile accepts it.
        // m_annRead then decides whether SpeedButton1Click passes that file on for saving.
        std::optional<QStringList> lines = dw::readLineFile(userFile(u"anniversary/"_s + name));
        // Only a sound file is edited and written back; a damaged one stays on disk as it is.
        m_annRead[size_t(i)] = lines && dw::AnnClass::parseFile(*lines).has_value();
        if (!m_annRead[size_t(i)]) {
            unread.append(name);
            lines = QStringList();
        }
        // Files 0 and 1 go to the provided lists at the index ComboBox5 chooses; file 2 holds the
        // user's own anniversaries.
        if (i < 2)
            ProvidedAnniversaryLists[size_t(i)] = *lines;
        else
            UserAnniversaryLines = *lines;
    }
    // Add and delete work on the user's file, so both stay disabled when that file was not read.
    Button12->setEnabled(m_annRead[2]);
    Button13->setEnabled(m_annRead[2]);
    // One message lists every unread file, for example two names joined with ", ".
    if (!unread.isEmpty())
        dw::ui::showInformation(this, dw::AnnClass::AnniversaryErrorText(dw::AnnClass::Damaged) + u"\n"_s
                                          + unread.join(u", "_s));
}

void TForm5::SpeedButton4Click()
{
    // Index 1 is the 실행 tab, going by the addTab order in buildControls.
    PageControl1->setCurrentIndex(1);
}

void TForm5::SpeedButton5Click()
{
    TForm8::showEditor();
}

void TForm5::SpeedButton6Click()
{
    TForm12::showDialog();
}

void TForm5::SpeedButton7Click()
{
    dw::ui::openHelpPage(u"setting"_s);
}

// Background choice: a preview only, nothing is written before "확인".
void TForm5::Button1Click()
{
    const QColor colour = chooseColour(panelColour(Panel1), this);
    // A cancelled colour dialog gives an invalid colour, and nothing changes.
    if (!colour.isValid())
        return;
    setPanelColour(Panel1, colour);
    // Checking the radio button here makes SpeedButton1Click store colour mode "0" with this
    // colour.
    RadioButton1->setChecked(true);
    Image2->hide();
}

void TForm5::RadioButton1Click()
{
    Image2->hide();
}

bool TForm5::previewPicture(QLabel *image, const QString &file)
{
    QImage picture;
    // readablePicture both tests the file and fills picture. On failure the old preview stays, and
    // the false result is left unused by the callers in this file.
    if (!dw::readablePicture(file, &picture)) {
        dw::ui::showInformation(this, u"그림 파일을 읽을 수 없습니다.\n"_s + file);
        return false;
    }
    // The background fills its panel; the profile picture keeps its proportions.
    showPicture(image, picture, image == Image5);
    return true;
}

void TForm5::RadioButton5Click()
{
    // Also reached from a list click, so the handler checks its own radio button.
    RadioButton5->setChecked(true);
    Image2->show();
    // With no list item selected, whatever Image2 held before stays shown.
    if (const QString file = pictureFile(ListBox1); !file.isEmpty())
        previewPicture(Image2, file);
}

void TForm5::ListBox1Click()
{
    RadioButton5Click();
}

// A picture chosen with "찾아보기": the radio button is checked and its click handler shows the picture
// (checking a radio button from code runs no click handler).
bool TForm5::choosePictureFile(QLineEdit *edit, QRadioButton *radio)
{
    // Only JPEG files are offered. The file is checked here as well, so the edit only receives a
    // path that read when it was chosen.
    const QString file = dw::ui::getOpenFileName(this, u"JPEG 이미지 파일(*.jpg)"_s);
    if (file.isEmpty())
        return false;
    if (!dw::readablePicture(file)) {
        dw::ui::showInformation(this, u"그림 파일을 읽을 수 없습니다.\n"_s + file);
        return false;
    }
    edit->setText(file);
    radio->setChecked(true);
    return true;
}

void TForm5::SpeedButton8Click()
{
    // The handler is called by hand because setChecked from code runs no click handler.
    if (choosePictureFile(LabeledEdit3, RadioButton6))
        RadioButton6Click();
}

void TForm5::RadioButton6Click()
{
    // Image2 is shown even when the edit is empty, and then keeps whatever pixmap it had.
    Image2->show();
    if (!LabeledEdit3->text().isEmpty())
        previewPicture(Image2, LabeledEdit3->text());
}

void TForm5::RadioButton7Click()
{
    // Also reached from a list click, so the handler checks its own radio button.
    RadioButton7->setChecked(true);
    if (const QString file = pictureFile(ListBox2); !file.isEmpty())
        previewPicture(Image5, file);
}

void TForm5::ListBox2Click()
{
    RadioButton7Click();
}

void TForm5::SpeedButton3Click()
{
    // The handler is called by hand because setChecked from code runs no click handler.
    if (choosePictureFile(Edit6, RadioButton8))
        RadioButton8Click();
}

void TForm5::RadioButton8Click()
{
    // Image5 is never hidden, so this only replaces its picture when a file has been chosen.
    if (!Edit6->text().isEmpty())
        previewPicture(Image5, Edit6->text());
}

void TForm5::SpeedButton10Click(int panel)
{
    // panel is 0 to 6, given by the lambda made in buildScreenPage.
    QFrame *target = m_colourPanels[size_t(panel)];
    const QColor colour = chooseColour(panelColour(target), this);
    if (colour.isValid())
        setPanelColour(target, colour);
}

void TForm5::SpeedButton17Click()
{
    // Restores only the panels. Nothing is written until 확인, and a default that is missing or not
    // a number leaves its panel as it is.
    const dw::SettingsList defaults = dw::ValueListEditor2();
    for (size_t i = 0; i < dw::kViewColourKeys.size(); ++i) {
        const std::optional<QString> value = defaults.value(QString::fromLatin1(dw::kViewColourKeys[i]));
        if (!value)
            continue;
        if (const std::optional<int> n = dw::parseStrictInt(*value))
            setPanelColour(m_colourPanels[i], dw::colorFromWindows(*n));
    }
}

// Provided anniversaries: one check item per entry of the chosen list.
void TForm5::ComboBox5Change()
{
    // Blocks itemChanged while rebuilding, so writeCheckMarks does not run against a half-filled
    // list and overwrite entries.
    const QSignalBlocker block(CheckListBox1);
    CheckListBox1->clear();
    // qMax guards the index -1 that QComboBox reports with no current item.
    const QStringList &lines = ProvidedAnniversaryLists[size_t(qMax(0, ComboBox5->currentIndex()))];
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QStringList f = fieldsOf(lines[i]);
        if (f.size() < 8)
            continue;
        // Fields: 0 name, 2 calendar ("0" solar), 3 month, 4 day, 6 holiday, 7 checked.
        // {"X","0","0","3","1","0","1","1"} shows as "X(양 3.1, 휴일)" and starts checked.
        const QString text = f[0] + (f[2] == u"0" ? u"(양 "_s : u"(음 "_s) + f[3] + u"."_s + f[4]
                             + (f[6] == u"0" ? u")"_s : u", 휴일)"_s);
        auto *item = new QListWidgetItem(text, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(f[7] != u"0" ? Qt::Checked : Qt::Unchecked);
    }
}

void TForm5::writeCheckMarks()
{
    // Writes into the list of the category now shown, the same list ComboBox5Change displayed.
    QStringList &lines = ProvidedAnniversaryLists[size_t(qMax(0, ComboBox5->currentIndex()))];
    int row = 0;
    // Rows match entries in the same order ComboBox5Change added them. row advances only for
    // entries with 8 or more fields, as skipped entries have no row.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        QStringList f = fieldsOf(lines[i]);
        if (f.size() < 8)
            continue;
        const QListWidgetItem *item = CheckListBox1->item(row++);
        if (!item)
            break;
        // Keeps the first seven fields, sets the check as the eighth and drops anything beyond.
        // Unchecking "X@0@0@3@1@0@1@1@" gives "X@0@0@3@1@0@1@0@".
        f = f.mid(0, 7);
        f.append(item->checkState() == Qt::Checked ? u"1"_s : u"0"_s);
        lines[i] = f.join(u'@') + u'@';
    }
}

void TForm5::CheckListBox1Click()
{
    writeCheckMarks();
}

void TForm5::Button10Click()
{
    {
        // The blocker ends at the closing brace, so writeCheckMarks runs once after every mark is
        // set rather than once per item.
        const QSignalBlocker block(CheckListBox1);
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Checked);
    }
    writeCheckMarks();
}

void TForm5::Button11Click()
{
    {
        // The blocker ends at the closing brace, so writeCheckMarks runs once after every mark is
        // set rather than once per item.
        const QSignalBlocker block(CheckListBox1);
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    }
    writeCheckMarks();
}

void TForm5::fillListView()
{
    // Rebuilds the view from UserAnniversaryLines; it is called after each add or delete and on
    // double click.
    ListView1->clear();
    for (qsizetype i = 3; i < UserAnniversaryLines.size(); ++i) {
        const QStringList f = fieldsOf(UserAnniversaryLines[i]);
        if (f.size() < 8)
            continue;
        QString date;
        // Kind "0" is a fixed date: f[2] "1" means lunar, and f[3].f[4] are month and day. Other
        // kinds are variable: f[2] month, f[3] week, f[4] weekday from 1 (일요일). "5","2","1" shows
        // "5월 2째주 일요일".
        if (f[1] == u"0") {
            date = (f[2] == u"1" ? u"음 "_s : u"양 "_s) + f[3] + u"."_s + f[4];
        } else {
            const int week = f[3].toInt();
            const int weekday = f[4].toInt();
            date = f[2] + u"월 "_s + kWeeks.value(week - 1) + u" "_s + kWeekdayNames.value(weekday - 1);
        }
        new QTreeWidgetItem(ListView1,
                            {f[0], f[1] == u"0" ? u"특정일"_s : u"변동일"_s, date, f[6] != u"0" ? u"O"_s : QString()});
    }
}

void TForm5::RadioButton3Click()
{
    DateTimePicker4->setEnabled(true);
    CheckBox10->setEnabled(true);
    for (QComboBox *box : {ComboBox6, ComboBox7, ComboBox8})
        box->setEnabled(false);
}

void TForm5::RadioButton4Click()
{
    DateTimePicker4->setEnabled(false);
    CheckBox10->setEnabled(false);
    for (QComboBox *box : {ComboBox6, ComboBox7, ComboBox8})
        box->setEnabled(true);
}

void TForm5::Button12Click()
{
    const QString name = Edit8->text();
    // Fields are separated by "@" and the file is CP949: a name holding either would not read back.
    if (name.contains(u'@')) {
        dw::ui::showInformation(this, u"기념일 이름에는 '@' 문자를 쓸 수 없습니다."_s);
        return;
    }
    if (!dw::isCp949Representable(name)) {
        dw::ui::showInformation(this, u"기념일 이름에 쓸 수 없는 문자가 들어 있습니다."_s);
        return;
    }
    if (UserAnniversaryLines.size() < 3)
        return;
    QStringList f{name};
    if (RadioButton3->isChecked()) {
        DateTimePicker4->takeShownDate(); // typed into the box, left or not
        const QDate d = DateTimePicker4->date();
        // A fixed-date entry is name, "0", lunar flag, month, day, "0". March 1 solar becomes
        // "name@0@0@3@1@0@…".
        f += {u"0"_s, CheckBox10->isChecked() ? u"1"_s : u"0"_s, QString::number(d.month()), QString::number(d.day()),
              u"0"_s};
    } else {
        // A variable entry stores the combo indexes plus one: 5월, 2째주, 일요일 give "1@5@2@1@0".
        f += {u"1"_s, QString::number(ComboBox6->currentIndex() + 1), QString::number(ComboBox7->currentIndex() + 1),
              QString::number(ComboBox8->currentIndex() + 1), u"0"_s};
    }
    // Then the holiday flag and "1", giving eight fields, ending with "@" as fieldsOf expects.
    f += {CheckBox7->isChecked() ? u"1"_s : u"0"_s, u"1"_s};
    UserAnniversaryLines.append(f.join(u'@') + u'@');
    // The count excludes the three header lines: three header lines and four entries give "4".
    UserAnniversaryLines[2] = QString::number(UserAnniversaryLines.size() - 3);
    fillListView();
}

void TForm5::Button13Click()
{
    const QModelIndex current = ListView1->currentIndex();
    // Needs a selected current row; a current item with no selection deletes nothing.
    if (!current.isValid() || !ListView1->currentItem() || !ListView1->currentItem()->isSelected())
        return;
    // Row r maps to line r + 3, past the header.
    const int line = current.row() + 3;
    if (line >= UserAnniversaryLines.size())
        return;
    UserAnniversaryLines.removeAt(line);
    // Keeps the header count in step with the entries after removal.
    UserAnniversaryLines[2] = QString::number(UserAnniversaryLines.size() - 3);
    fillListView();
}

void TForm5::ListView1DblClick()
{
    fillListView();
}

QString TForm5::chosenBackgroundSource() const
{
    // An empty text means no picture source: the colour background, or no choice made.
    if (RadioButton5->isChecked())
        return pictureFile(ListBox1);
    if (RadioButton6->isChecked())
        return LabeledEdit3->text();
    return QString();
}

QString TForm5::chosenProfileSource() const
{
    if (RadioButton7->isChecked())
        return pictureFile(ListBox2);
    if (RadioButton8->isChecked())
        return Edit6->text();
    return QString();
}

void TForm5::SpeedButton1Click()
{
    dw::LoginState &state = dw::ui::session().state();
    dw::UserSettingsChange change;
    // Starts from copies of the session's settings and profile, so the session keeps its values
    // unless applyUserSettings accepts the change.
    change.settings = state.ValueListEditor1;
    writeSettings(change.settings);
    change.profile = state.Profiles;
    // Profile fields are set only when the profile has at least kProfileLineCount lines; a shorter
    // profile is passed on unchanged.
    if (change.profile.size() >= dw::kProfileLineCount) {
        change.profile[dw::ProfileNickname] = LabeledEdit1->text();
        change.profile[dw::ProfileMotto] = LabeledEdit2->text();
        // Colour mode stores the preview panel's colour as a Windows number. Either picture choice
        // stores mode "1", and the picture itself travels as backgroundSource. With no radio
        // checked, the mode stays as stored.
        if (RadioButton1->isChecked()) {
            change.profile[dw::ProfileBackgroundMode] = u"0"_s;
            change.profile[dw::ProfileBackgroundColour] = QString::number(dw::colorToWindows(panelColour(Panel1)));
        } else if (RadioButton5->isChecked() || RadioButton6->isChecked()) {
            change.profile[dw::ProfileBackgroundMode] = u"1"_s;
        }
    }
    change.backgroundSource = chosenBackgroundSource();
    change.profileSource = chosenProfileSource();
    const std::array<const QStringList *, 3> anniversaries{&ProvidedAnniversaryLists[0], &ProvidedAnniversaryLists[1],
                                                           &UserAnniversaryLines};
    // Only files that read soundly are passed, so a damaged file on disk is not overwritten by the
    // empty list put in its place.
    for (size_t i = 0; i < anniversaries.size(); ++i) {
        if (m_annRead[i])
            change.anniversaries.append({QString::fromLatin1(kAnniversaryFiles[i]), *anniversaries[i]});
    }

    // All or nothing: when something cannot be read or written, no file changes and the dialog stays
    // open with what the user chose.
    const dw::UserSettingsResult result = dw::applyUserSettings(state, change);
    // On either failure the dialog stays open with the user's choices, so the user can correct
    // them and press 확인 again.
    if (result.outcome == dw::UserSettingsResult::UnreadablePicture) {
        dw::ui::showInformation(this, u"그림 파일을 읽을 수 없습니다.\n"_s + result.file);
        return;
    }
    if (result.outcome == dw::UserSettingsResult::NotWritten) {
        dw::ui::showError(this, u"다음 파일을 저장하지 못해 설정을 하나도 저장하지 않았습니다.\n"_s + result.file
                                    + u'\n' + result.error);
        return;
    }

    // The main window is updated from state as it is after applyUserSettings, not from the
    // dialog's controls.
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink()) {
        main->setProfilePictureBoxVisible(!CheckBox1->isChecked());
        // Mode "0" gives a colour background, falling back to 0xffffff when the number does not
        // parse. Any other mode shows the user's background.jpg.
        if (state.Profiles.value(dw::ProfileBackgroundMode) == u"0")
            main->setBackgroundColor(
                dw::parseStrictInt(state.Profiles.value(dw::ProfileBackgroundColour)).value_or(0xffffff));
        else
            main->setBackgroundPicture(userFile(u"background.jpg"_s));
        main->setProfilePicture(userFile(u"myimage.jpg"_s));
        main->setNickname(state.Profiles.value(dw::ProfileNickname));
        main->setMotto(state.Profiles.value(dw::ProfileMotto));
        // The calendar views read the anniversaries again, so that a new one shows at once.
        main->reloadViewAnniversaries();
    }
    dw::ui::showInformation(this, u"설정이 저장되었습니다.\n일부 설정은 재시작해야 적용됩니다."_s);
    // Closing goes through the 취소 path, which also refreshes the main window's visible panel.
    SpeedButton2Click();
}

void TForm5::SpeedButton2Click()
{
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->RefreshVisiblePanel();
    // close() leads to closeEvent and so to FormClose.
    close();
}

void TForm5::closeEvent(QCloseEvent *event)
{
    // The base handler runs first and FormClose afterwards, each time closeEvent is called.
    QWidget::closeEvent(event);
    FormClose();
}

// SettingsFormCreated is cleared, and the dialog frees itself a while later.
void TForm5::FormClose()
{
    dw::ui::singleInstanceClosed(this);
    // The dialog is not freed here; Timer2's timeout does it after kWindowFreeDelayMs.
    Timer2->start();
}

void TForm5::Timer2Timer()
{
    // Stopping the timer makes the timeout act once.
    Timer2->stop();
    // deleteLater defers the deletion to the event loop, so the object is not destroyed while this
    // slot runs. The destructor then clears Form5.
    deleteLater();
}
