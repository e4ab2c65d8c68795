/*
 * Builds the new-user wizard: a fixed white window with a header, a painted side strip and a stack
 * of six pages that the Next and Back buttons step through. Static tables of field rows, picture
 * groups and button rows drive both the widget construction and the signal wiring through pointers
 * to members. Next refuses to leave the basic-info and password pages until their checks pass. The
 * start button packs the entries into a NewUserRequest, and Timer1 then runs one builder step per
 * tick, logging each step and moving both progress bars. Closing is refused during a run; once
 * closed, the window shows the widget it returns to and Timer2 frees it.
 */
#include "settings/Unit9.h"

#include "ui/formparts.h"
#include "ui/glyphs.h"
#include "ui/helppage.h"

#include "core/store/newuser.h"
#include "core/text/codec.h"
#include "core/text/installation.h"
#include "core/text/literal.h"
#include "core/text/programfolder.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/windowkeys.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>

#include <iterator>

// Set by openFrom and cleared by the destructor, but only while it still points at the wizard
// being destroyed.
TForm9 *Form9 = nullptr;

using dw::ui::makeButton;
using dw::ui::makeEdit;
using dw::ui::makeLabel;
using dw::ui::makeRadioButton;
using dw::ui::makeTimer;

namespace {

constexpr int kWizardWidth = 770;
constexpr int kWizardHeight = 462;
constexpr int kHeaderHeight = 64;
constexpr int kArtWidth = 190;
// Pages start one pixel below the header, leaving room for the 1-pixel rule drawn at
// kHeaderHeight.
constexpr int kPageTop = kHeaderHeight + 1;
constexpr int kPageHeight = 340;
// Caps the CP949 byte length in checkPassword, and the character count of both password edits.
constexpr int kPasswordBytes = 30;
// Range of ProgressBar2, the overall bar; each completed builder step adds 10 to it.
constexpr int kRunTotal = 70;

// The values are stack indexes, because makePage adds the pages in this order; SpeedButton1Click
// compares currentPage against them, so a reordered page needs a reordered enum.
enum Page { WelcomePage, BasicInfoPage, PicturesPage, PasswordPage, ImportPage, StartPage };

// One log line per builder step, indexed by m_step in Timer1Timer; the array is sized by
// kStepCount, so any slot past the listed initializers would be null.
const char *const kStepTexts[dw::NewUserBuilder::kStepCount] = {
    "사용자 계정 폴더 생성중...",    "사용자 프로파일 및 일정 데이터 생성중...",
    "설정 파일 생성중...",           "그룹 파일 생성중...",
    "이미지 파일 복사 및 생성중...", "기념일 파일 생성중...",
    "유저 목록에 등록중...",
};

using dw::text;

// The strip beside every page: a quiet sky-to-white band with a few rounded day cards.
QPixmap sideArt(const QSize &size)
{
    // Everything is painted over a white pixmap of the label's size, so the art follows whatever
    // size the caller passes.
    QPixmap art = dw::ui::drawingPixmap(size, Qt::white);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x4a, 0x86, 0xd8));
    sky.setColorAt(1, QColor(0xd8, 0xe8, 0xfb));
    p.fillRect(art.rect(), sky);
    QPainterPath hill;
    // The hill runs from 78% of the height at the left edge to 80% at the right; for the 340-pixel
    // page height it starts at y 265.2.
    hill.moveTo(0, size.height() * 0.78);
    hill.cubicTo(size.width() * 0.4, size.height() * 0.68, size.width() * 0.7, size.height() * 0.9, size.width(),
                 size.height() * 0.8);
    hill.lineTo(size.width(), size.height());
    hill.lineTo(0, size.height());
    hill.closeSubpath();
    p.fillPath(hill, QColor(255, 255, 255, 200));
    const QColor card(255, 255, 255, 230);
    for (int i = 0; i < 3; ++i) {
        // The three cards sit at x 28, 74 and 120, and their tops alternate between y 70, 88 and
        // 70.
        const QRectF r(28 + i * 46, 70 + (i % 2) * 18, 40, 46);
        p.setPen(Qt::NoPen);
        p.setBrush(card);
        p.drawRoundedRect(r, 6, 6);
        p.setBrush(QColor(0xe2, 0x5b, 0x4f, 220));
        p.drawRoundedRect(QRectF(r.x(), r.y(), r.width(), 11), 4, 4);
        p.setPen(QColor(0x2d, 0x4f, 0x7c));
        QFont f = p.font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        // Draws the numbers 7, 14 and 21 in the part of each card below its 11-pixel coloured top
        // band.
        p.drawText(r.adjusted(0, 11, 0, 0), Qt::AlignCenter, QString::number(7 + i * 7));
    }
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 168, size.width(), 30), Qt::AlignCenter, QStringLiteral("Dayweave"));
    f.setPixelSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 196, size.width(), 20), Qt::AlignCenter, QStringLiteral("Vantrel"));
    return art;
}

} // namespace

// Describes one labelled edit row. The edit pointer-to-member tells buildFieldRows which TForm9
// field receives the QLineEdit it makes.
struct TForm9::FieldRow
{
    const char *label;
    const char *name;
    QLineEdit *TForm9::*edit;
    // A null hint means no hint label is made and nothing is drawn below the edit.
    const char *hint; // nullptr: no hint
    int top;
    int editWidth;
};

namespace {
constexpr int kContentLeft = 24;
constexpr int kInfoRowTop = 92;
constexpr int kInfoRowStep = 64;
} // namespace

// Rows are spaced kInfoRowStep apart, so their tops are 92, 156 and 220, and each leaves room for
// its hint 28 pixels below the edit.
const TForm9::FieldRow TForm9::kInfoRows[] = {
    {"사용자 이름", "Edit1", &TForm9::Edit1,
     "※ 사용자 이름은 사용자 선택 화면과, 기본적으로 이름을 나타낼 때 표시됩니다.", kInfoRowTop, 300},
    {"닉네임(별명)", "Edit2", &TForm9::Edit2,
     "※ 닉네임(별명)은 일정 및 자기관리에서 자신을 나타내는데 기본적으로 사용됩니다.", kInfoRowTop + kInfoRowStep, 300},
    {"한마디(좌우명)", "Edit3", &TForm9::Edit3, "※ 한마디(좌우명)는 일정관리 메인 화면 등에서 표시됩니다.",
     kInfoRowTop + 2 * kInfoRowStep, 300},
};

// The password rows carry no hints, so they can sit 36 pixels apart with fixed tops.
const TForm9::FieldRow TForm9::kPasswordRows[] = {
    {"암호", "Edit6", &TForm9::Edit6, nullptr, 114, 220},
    {"암호 확인", "Edit7", &TForm9::Edit7, nullptr, 150, 220},
};

// Describes one picture group: a radio button for provided pictures with its list, and a radio
// button for the person's own file with a read-only edit and a browse button. Choice entries also
// carry the slot that buildControls connects; Control entries only name the field to fill.
struct TForm9::PictureGroupRow
{
    template<typename Widget>
    struct Control
    {
        const char *name;
        Widget *TForm9::*member;
    };
    template<typename Widget>
    struct Choice
    {
        const char *name;
        Widget *TForm9::*member;
        void (TForm9::*click)();
    };
    const char *title;
    QRect box;
    const char *providedCaption;
    Choice<QRadioButton> provided;
    Choice<QListWidget> list;
    Choice<QRadioButton> own;
    Control<QLineEdit> file;
    Control<QPushButton> browse;
    int radioWidth;
    int fieldWidth;
    int browseLeft;
};

// The background group spans x 24 to 196, the profile group starts at x 204, and the preview box
// built later starts at x 362, so the three boxes do not overlap.
const TForm9::PictureGroupRow TForm9::kPictureGroups[] = {
    {"배경화면",
     QRect(kContentLeft, 98, 172, 232),
     "제공 배경화면",
     {"RadioButton1", &TForm9::RadioButton1, &TForm9::RadioButton1Click},
     {"ListBox1", &TForm9::ListBox1, &TForm9::ListBox1Click},
     {"RadioButton2", &TForm9::RadioButton2, &TForm9::RadioButton2Click},
     {"Edit4", &TForm9::Edit4},
     {"SpeedButton3", &TForm9::SpeedButton3},
     150,
     152,
     82},
    {"프로필",
     QRect(kContentLeft + 180, 98, 150, 232),
     "제공 프로필",
     {"RadioButton3", &TForm9::RadioButton3, &TForm9::RadioButton3Click},
     {"ListBox2", &TForm9::ListBox2, &TForm9::ListBox2Click},
     {"RadioButton4", &TForm9::RadioButton4, &TForm9::RadioButton4Click},
     {"Edit5", &TForm9::Edit5},
     {"SpeedButton4", &TForm9::SpeedButton4},
     130,
     130,
     60},
};

// Pairs a push button field with its click slot, so one loop in buildControls can wire them all.
struct TForm9::ButtonRow
{
    QPushButton *TForm9::*button;
    void (TForm9::*click)();
};

// In the order the clicks were always connected.
const TForm9::ButtonRow TForm9::kButtonRows[] = {
    {&TForm9::SpeedButton3, &TForm9::SpeedButton3Click}, {&TForm9::SpeedButton4, &TForm9::SpeedButton4Click},
    {&TForm9::SpeedButton1, &TForm9::SpeedButton1Click}, {&TForm9::SpeedButton2, &TForm9::SpeedButton2Click},
    {&TForm9::SpeedButton6, &TForm9::SpeedButton6Click}, {&TForm9::SpeedButton7, &TForm9::SpeedButton7Click},
};

// The window has no parent, so it is top-level; returnTo is only kept to be shown again once the
// wizard closes. The picture folders must be set before FormCreate, because it fills the lists
// from them.
TForm9::TForm9(QWidget *returnTo) : QWidget(nullptr), m_returnTo(returnTo)
{
    ProgramFolder = dw::programFolder();
    BackgroundPicturesFolder = dw::programPath(QStringLiteral("data/images/background_common/"));
    ProfilePicturesFolder = dw::programPath(QStringLiteral("data/images/profile_common/"));
    buildControls();
    FormCreate();
    dw::ui::setUpWindowKeys(this, SpeedButton1);
}

TForm9::~TForm9()
{
    if (Form9 == this)
        Form9 = nullptr;
}

// Makes a new wizard on every call and points Form9 at it.
void TForm9::openFrom(QWidget *returnTo)
{
    Form9 = new TForm9(returnTo);
    Form9->show();
}

int TForm9::currentPage() const
{
    return PageControl1->currentIndex();
}

// The body is 18 pixels per line plus 4, so the 11-line welcome text gets 202 pixels. It is 532
// pixels wide: the page width less 24-pixel margins on both sides.
QWidget *TForm9::makePage(const QString &title, const QStringList &lines)
{
    auto *page = new QWidget(PageControl1);
    auto *heading = new QLabel(title, page);
    heading->setGeometry(24, 18, 500, 26);
    QFont big = heading->font();
    big.setPixelSize(17);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: #2d4f7c;"));
    auto *body = new QLabel(lines.join(u'\n'), page);
    body->setGeometry(24, 52, kWizardWidth - kArtWidth - 48, 18 * int(lines.size()) + 4);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Pages are added in call order, which is what makes each index match its Page value.
    PageControl1->addWidget(page);
    return page;
}

void TForm9::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form9", text("Vantrel Dayweave - 사용자 생성하기"),
                                  QSize(kWizardWidth, kWizardHeight));

    // Header.
    Label1 = makeLabel(this, "Label1", text("사용자 생성하기"), QRect(20, 10, 400, 26));
    QFont title = Label1->font();
    title.setPixelSize(20);
    title.setBold(true);
    Label1->setFont(title);
    Label2 = makeLabel(this, "Label2", text("쉬운 사용자 생성 마법사"), QRect(22, 38, 400, 18));
    Label2->setStyleSheet(QStringLiteral("color: #6a7a90;"));
    SpeedButton7 = makeButton(this, "SpeedButton7", text("생성 도움말"), QRect(kWizardWidth - 116, 18, 100, 28));
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setGeometry(0, kHeaderHeight, kWizardWidth, 1);
    rule->setStyleSheet(QStringLiteral("color: #c8d4e4;"));

    // The art label fills the strip to the left of the page stack and has the stack's height;
    // sideArt is painted at that size.
    auto *art = makeLabel(this, "Image1", QString(), QRect(0, kPageTop, kArtWidth, kPageHeight));
    art->setPixmap(sideArt(art->size()));

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(kArtWidth, kPageTop, kWizardWidth - kArtWidth, kPageHeight);

    // Page 0.
    makePage(text("환영합니다"),
             {text("편리한 일정관리! 체계적인 자기관리!"), text("Vantrel Dayweave에 오신 것을 환영합니다!"), QString(),
              text("Vantrel Dayweave는 누구나 자유롭게 이용하실 수 있으며,"),
              text("한 컴퓨터로 여러 사람들이 사용할 수 있도록 설계되어 있습니다."), QString(),
              text("본 마법사에서는 사용자 생성에 필요한 가장 기본적인 정보를 받고"),
              text("손쉽게 사용자를 생성해 드릴 것입니다."), QString(), text("시간은 약 1~3분 정도 소요됩니다."),
              text("우측 하단의 [다음]을 클릭하여 진행하실 수 있습니다.")});

    // Page 1.
    {
        QWidget *page =
            makePage(text("사용자 기본정보 설정"), {text("사용자 이름, 닉네임(별명), 한마디를 입력해 주세요.")});
        // Page 1's three edits become Edit1, Edit2 and Edit3 through the table's member pointers.
        buildFieldRows(page, std::begin(kInfoRows), std::end(kInfoRows));
    }

    // Page 2.
    {
        QWidget *page =
            makePage(text("화면 이미지 설정"), {text("사용할 배경화면 및 프로필 이미지를 선택해 주세요."),
                                                text("가지고 계신 이미지 파일을 직접 가져올 수도 있습니다.")});
        for (const PictureGroupRow &row : kPictureGroups) {
            auto *group = new QGroupBox(text(row.title), page);
            group->setGeometry(row.box);
            // Stores the new radio button into the field the row names, so later code can reach it
            // as RadioButton1 or RadioButton3.
            this->*row.provided.member =
                makeRadioButton(group, row.provided.name, text(row.providedCaption), QRect(10, 20, row.radioWidth, 20));
            auto *list = new QListWidget(group);
            list->setObjectName(QLatin1String(row.list.name));
            list->setGeometry(10, 42, row.fieldWidth, 104);
            this->*row.list.member = list;
            this->*row.own.member =
                makeRadioButton(group, row.own.name, text("직접 가져오기"), QRect(10, 152, row.radioWidth, 20));
            this->*row.file.member = makeEdit(group, row.file.name, QRect(10, 174, row.fieldWidth, 22));
            this->*row.browse.member =
                makeButton(group, row.browse.name, text("찾아보기"), QRect(row.browseLeft, 200, 80, 24));
        }

        // The own-file edits are read-only, so their text comes only from the browse buttons.
        for (QLineEdit *own : {Edit4, Edit5})
            own->setReadOnly(true);
        // Both groups start on the provided pictures, matching the random selection that
        // FormCreate makes in each list.
        RadioButton1->setChecked(true);
        RadioButton3->setChecked(true);

        auto *preview = new QGroupBox(text("미리보기"), page);
        preview->setGeometry(kContentLeft + 338, 98, 216, 232);
        Image6 = makeLabel(preview, "Image6", QString(), QRect(10, 24, 196, 126));
        Image6->setScaledContents(true);
        Image8 = makeLabel(preview, "Image8", QString(), QRect(68, 160, 80, 60));
        Image8->setAlignment(Qt::AlignCenter);
        for (QLabel *image : {Image6, Image8})
            image->setStyleSheet(QStringLiteral("background: #f2f5fa; border: 1px solid #c8d4e4;"));
    }

    // Page 3: page 3's second line names the configured default password.
    {
        // The same setting is used again in SpeedButton6Click when the password is left blank, so
        // the page text and the password actually used agree.
        const QString defaultPassword = dw::installationSetting(u"DefaultPassword");
        QWidget *page =
            makePage(text("사용자 암호 설정"), {text("사용할 사용자 암호를 입력해 주세요."),
                                                text("설정하지 않고 빈칸으로 놔둘 경우, 기본 암호인") + u' ' + u'"'
                                                    + defaultPassword + u'"' + text("로 설정됩니다.")});
        buildFieldRows(page, std::begin(kPasswordRows), std::end(kPasswordRows));
        // The length limit here counts characters; the byte limit for two-byte CP949 characters is
        // enforced separately in checkPassword.
        for (QLineEdit *edit : {Edit6, Edit7}) {
            dw::ui::maskWithStars(edit);
            edit->setMaxLength(kPasswordBytes);
        }
        auto *note = new QLabel(text("※ 암호 확인은 암호와 똑같이 입력해 주세요."), page);
        note->setGeometry(kContentLeft + 116, 182, 400, 18);
        note->setStyleSheet(QStringLiteral("color: #6a7a90;"));
    }

    // Page 4.
    {
        QWidget *page =
            makePage(text("일정 데이터 가져오기"), {text("이전에 사용중이던 일정관리 프로그램이 있을 경우"),
                                                    text("아래 나열된 목록에 한하여 데이터를 가져올 수 있습니다.")});
        ListBox3 = new QListWidget(page);
        ListBox3->setObjectName(QStringLiteral("ListBox3"));
        ListBox3->setGeometry(kContentLeft, 100, 400, 90);
        ListBox3->addItem(text("Vantrel Tallyset v 1.1.12 beta 이후"));
        // The list is only a notice: it can neither be selected nor focused.
        ListBox3->setSelectionMode(QAbstractItemView::NoSelection);
        ListBox3->setFocusPolicy(Qt::NoFocus);
        auto *note = new QLabel(text("※ 일정 데이터 가져오기 기능은 사용자 생성 후 로그인하여\r\n"
                                     "    [설정] → [데이터 설정] → [데이터 가져오기 마법사]에서 하실 수 있습니다."),
                                page);
        note->setGeometry(kContentLeft, 200, 520, 40);
        note->setStyleSheet(QStringLiteral("color: #6a7a90;"));
    }

    // Page 5.
    {
        QWidget *page =
            makePage(text("사용자 생성 시작"), {text("사용자 생성에 필요한 기본정보를 모두 입력받았습니다."),
                                                text("[생성 시작] 버튼을 누르면 사용자 생성을 시작합니다.")});
        SpeedButton6 = makeButton(page, "SpeedButton6", text("생성 시작"), QRect(kContentLeft, 96, 100, 28));
        Memo7 = new QPlainTextEdit(page);
        Memo7->setObjectName(QStringLiteral("Memo7"));
        Memo7->setReadOnly(true);
        Memo7->setAccessibleName(text("생성 기록"));
        Memo7->setGeometry(kContentLeft, 132, 530, 132);
        Memo7->setPlainText(text("## Vantrel Dayweave 사용자 생성 ##"));
        ProgressBar1 = new QProgressBar(page);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setGeometry(kContentLeft, 272, 530, 16);
        ProgressBar2 = new QProgressBar(page);
        ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
        ProgressBar2->setGeometry(kContentLeft, 294, 530, 16);
        // The overall bar's range stays fixed, while ProgressBar1's range is reset for each step
        // in Timer1Timer.
        ProgressBar2->setRange(0, kRunTotal);
        for (QProgressBar *bar : {ProgressBar1, ProgressBar2}) {
            bar->setValue(0);
            bar->setTextVisible(false);
        }
    }

    // Footer.
    auto *footerRule = new QFrame(this);
    footerRule->setFrameShape(QFrame::HLine);
    footerRule->setGeometry(0, kPageTop + kPageHeight, kWizardWidth, 1);
    footerRule->setStyleSheet(QStringLiteral("color: #c8d4e4;"));
    Label3 = makeLabel(this, "Label3", text("※ 설정한 정보는 추후에도 수정이 가능합니다."),
                       QRect(20, kWizardHeight - 42, 400, 20));
    Label3->setStyleSheet(QStringLiteral("color: #6a7a90;"));
    SpeedButton2 =
        makeButton(this, "SpeedButton2", text("이전"), QRect(kWizardWidth - 216, kWizardHeight - 46, 96, 30));
    SpeedButton1 =
        makeButton(this, "SpeedButton1", text("다음"), QRect(kWizardWidth - 112, kWizardHeight - 46, 96, 30));

    // Both timers are only started elsewhere: Timer1 by the start button and Timer2 by FormClose.
    Timer1 = makeTimer(this, "Timer1", 600);
    Timer2 = makeTimer(this, "Timer2", 700);

    // The connections come after construction because the member widgets stay null until the loops
    // above have made them.
    for (const PictureGroupRow &row : kPictureGroups) {
        connect(this->*row.list.member, &QListWidget::currentRowChanged, this, row.list.click);
        connect(this->*row.provided.member, &QRadioButton::clicked, this, row.provided.click);
        connect(this->*row.own.member, &QRadioButton::clicked, this, row.own.click);
    }
    for (const ButtonRow &row : kButtonRows)
        connect(this->*row.button, &QPushButton::clicked, this, row.click);
    connect(Timer1, &QTimer::timeout, this, &TForm9::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm9::Timer2Timer);
    // Enter goes on to the next page; each page starts the keyboard in its first field, or on "다음"
    // on a page without one.
    SpeedButton1->setDefault(true);
    // Runs on every page change, so Enter and typing land in the new page at once.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] {
        if (!dw::ui::focusFirstControl(PageControl1->currentWidget()))
            SpeedButton1->setFocus(Qt::TabFocusReason);
    });
}

void TForm9::buildFieldRows(QWidget *page, const FieldRow *begin, const FieldRow *end)
{
    for (const FieldRow *row = begin; row != end; ++row) {
        // The label sits 3 pixels below the edit's top so that its text lines up with the text in
        // the edit.
        makeLabel(page, "", text(row->label), QRect(kContentLeft, row->top + 3, 110, 20));
        this->*row->edit = makeEdit(page, row->name, QRect(kContentLeft + 116, row->top, row->editWidth, 24));
        if (row->hint) {
            auto *hint = new QLabel(text(row->hint), page);
            hint->setGeometry(kContentLeft + 116, row->top + 28, 440, 18);
            hint->setStyleSheet(QStringLiteral("color: #6a7a90;"));
        }
    }
}

// listPictures fills the list from the folder. When it yields any items, a random row from 0 to
// count-1 becomes current; an empty list keeps no selection.
void TForm9::fillPictureList(QListWidget *list, const QString &folder)
{
    dw::ui::listPictures(list, folder);
    if (list->count() > 0)
        list->setCurrentRow(int(QRandomGenerator::global()->bounded(list->count())));
}

// Always opens on the welcome page.
void TForm9::FormCreate()
{
    PageControl1->setCurrentIndex(WelcomePage);
    // The blockers keep setCurrentRow from firing the preview slots while the lists fill; they
    // lift when the function returns, and the previews are then refreshed once explicitly.
    const QSignalBlocker block1(ListBox1);
    const QSignalBlocker block2(ListBox2);
    fillPictureList(ListBox1, BackgroundPicturesFolder);
    fillPictureList(ListBox2, ProfilePicturesFolder);
    refreshBackgroundPreview();
    refreshProfilePreview();
}

// For provided pictures, the path is the current item's UserRole data, or empty when no item is
// current. For an own picture it is the edit's text, which stays empty until a file is chosen.
QString TForm9::chosenPicture(QRadioButton *provided, QListWidget *list, QLineEdit *own) const
{
    if (provided->isChecked()) {
        const QListWidgetItem *item = list->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    }
    return own->text();
}

void TForm9::refreshBackgroundPreview()
{
    const QString file = chosenPicture(RadioButton1, ListBox1, Edit4);
    // An empty path leaves the previous preview on screen instead of clearing it.
    if (!file.isEmpty())
        Image6->setPixmap(QPixmap(file));
}

void TForm9::refreshProfilePreview()
{
    const QString file = chosenPicture(RadioButton3, ListBox2, Edit5);
    if (file.isEmpty())
        return;
    const QImage picture(file);
    // A file that does not load as an image clears the preview; a loaded one is scaled to the
    // label's size with its proportions kept.
    Image8->setPixmap(picture.isNull() ? QPixmap()
                                       : dw::ui::scaledPicture(picture, Image8->size(), Qt::KeepAspectRatio));
}

void TForm9::ListBox1Click()
{
    refreshBackgroundPreview();
}
void TForm9::RadioButton1Click()
{
    refreshBackgroundPreview();
}
void TForm9::RadioButton2Click()
{
    refreshBackgroundPreview();
}
void TForm9::ListBox2Click()
{
    refreshProfilePreview();
}
void TForm9::RadioButton3Click()
{
    refreshProfilePreview();
}
void TForm9::RadioButton4Click()
{
    refreshProfilePreview();
}

// The preview refreshes even when the dialog is cancelled, so the preview always matches the radio
// button that is current.
void TForm9::SpeedButton3Click()
{
    const QString file = dw::ui::getOpenFileName(this, text("JPEG 이미지 파일(*.jpg)"));
    if (!file.isEmpty())
        Edit4->setText(file);
    refreshBackgroundPreview();
}

void TForm9::SpeedButton4Click()
{
    const QString file = dw::ui::getOpenFileName(this, text("JPEG 이미지 파일(*.jpg)"));
    if (!file.isEmpty())
        Edit5->setText(file);
    refreshProfilePreview();
}

namespace {

// What keeps a typed user name from becoming a folder name, as the person should read it; empty when
// nothing does.
QString userNameRefusal(const QString &name)
{
    // Maps each problem checkName reports to a message; Separator and ControlCharacter share one
    // text that names the offending character.
    const dw::UserNameCheck check = dw::checkUserName(name);
    switch (check.problem) {
    case dw::UserNameProblem::None:
        return QString();
    case dw::UserNameProblem::Blank:
        return text("사용자 이름을 입력해 주세요.");
    case dw::UserNameProblem::Separator:
    case dw::UserNameProblem::ControlCharacter:
        return text("사용자 이름에 쓸 수 없는 글자가 들어 있습니다: ") + dw::characterForMessage(check.character)
               + text("\n'/', '\\'와 제어 문자는 사용자 이름에 쓸 수 없습니다.");
    case dw::UserNameProblem::NotCp949:
        return text("사용자 이름에 한글 코드(CP949)로 나타낼 수 없는 글자가 들어 있습니다: ")
               + dw::characterForMessage(check.character);
    case dw::UserNameProblem::LeadingDot:
        return text("'.'으로 시작하는 이름은 사용자 이름으로 쓸 수 없습니다.");
    case dw::UserNameProblem::Reserved:
        return text("프로그램의 파일 이름과 겹치는 이름은 사용자 이름으로 쓸 수 없습니다.");
    case dw::UserNameProblem::TooLong:
        return text("사용자 이름이 너무 깁니다. 한글은 85자, 영문과 숫자는 255자까지 입력해 주세요.");
    }
    // Reached only by a problem value outside the listed cases, which is treated as no problem.
    return QString();
}

// A field's text CP949 cannot hold, refused with the character named.
QString cp949Refusal(const char *field, const QString &value)
{
    // at holds the index in value of the first character CP949 cannot hold, or nothing when all of
    // them fit.
    const auto at = dw::firstCharacterNotInCp949(value);
    if (!at)
        return QString();
    return text(field) + text("에 한글 코드(CP949)로 나타낼 수 없는 글자가 들어 있습니다: ")
           + dw::characterForMessage(dw::characterAt(value, *at));
}

} // namespace

QString TForm9::userName() const
{
    // Blanks at either end are not part of the name: "김하늘 " is 김하늘.
    return Edit1->text().trimmed();
}

// The checks run in a fixed order: empty name, empty nickname, name rules, an existing user of
// that name, then CP949 for the nickname and the motto. The first failure shows its message,
// focuses the field and returns false. The nickname is not trimmed, and the motto may be empty.
bool TForm9::checkBasicInfo()
{
    const auto refuse = [this](QLineEdit *field, const QString &message) {
        dw::ui::showInformation(this, message);
        field->setFocus();
        return false;
    };
    const QString name = userName();
    if (name.isEmpty())
        return refuse(Edit1, text("사용자 이름을 입력해 주세요."));
    if (Edit2->text().isEmpty())
        return refuse(Edit2, text("닉네임(별명)을 입력해 주세요."));
    // The name becomes the user's folder name and a line of the user list.
    if (const QString refusal = userNameRefusal(name); !refusal.isEmpty())
        return refuse(Edit1, refusal);
    if (dw::checkNewUserName(name) != dw::NewUserName::Ok)
        return refuse(Edit1, text("같은 이름의 사용자가 이미 있습니다. 다른 사용자 이름을 입력해 주세요."));
    // The profile is stored in CP949: a character it cannot hold would turn into '?'.
    if (const QString refusal = cp949Refusal("닉네임(별명)", Edit2->text()); !refusal.isEmpty())
        return refuse(Edit2, refusal);
    if (const QString refusal = cp949Refusal("한마디(좌우명)", Edit3->text()); !refusal.isEmpty())
        return refuse(Edit3, refusal);
    return true;
}

bool TForm9::checkPassword()
{
    // A mismatch is reported before any encoding, and the focus goes to the confirmation field.
    if (Edit6->text() != Edit7->text()) {
        dw::ui::showInformation(this, text("입력하신 암호와 암호 확인이 서로 다릅니다."));
        Edit7->setFocus();
        Edit7->selectAll();
        return false;
    }
    // The digest is taken over the CP949 bytes; the login's field takes at most 30 of them.
    const QString password = Edit6->text();
    const QByteArray bytes = dw::toCp949(password);
    QString refusal;
    if (const auto at = dw::firstCharacterNotInCp949(password)) {
        // The password is masked on the screen, so the message names the character by its place.
        const qsizetype place = QStringView(password).first(*at).toUcs4().size() + 1;
        refusal = text("암호에 한글 코드(CP949)로 나타낼 수 없는 글자가 들어 있습니다: %1번째 글자").arg(place);
    } else if (bytes.size() > kPasswordBytes) {
        refusal = text("암호가 너무 깁니다. 영문과 숫자는 30자, 한글은 15자까지 입력해 주세요.");
    }
    if (!refusal.isEmpty()) {
        dw::ui::showInformation(this, refusal);
        Edit6->setFocus();
        Edit6->selectAll();
        return false;
    }
    return true;
}

// Does nothing on the last page, where the start button takes over. On the picture page, choosing
// an own file without picking one falls back to the provided list, so chosenPicture never returns
// an empty own path for the request.
void TForm9::SpeedButton1Click()
{
    const int page = currentPage();
    if (page >= kPageCount - 1)
        return;
    if (page == BasicInfoPage && !checkBasicInfo())
        return;
    if (page == PicturesPage) {
        if (RadioButton2->isChecked() && Edit4->text().isEmpty())
            RadioButton1->setChecked(true);
        if (RadioButton4->isChecked() && Edit5->text().isEmpty())
            RadioButton3->setChecked(true);
    }
    if (page == PasswordPage && !checkPassword())
        return;
    PageControl1->setCurrentIndex(page + 1);
}

// Back needs no checks; the entries are checked again when Next leaves each page.
void TForm9::SpeedButton2Click()
{
    if (currentPage() > 0)
        PageControl1->setCurrentIndex(currentPage() - 1);
}

void TForm9::appendLog(const QString &line)
{
    Memo7->appendPlainText(line);
}

void TForm9::appendToLastLogLine(const QString &suffix)
{
    dw::ui::appendToLastLine(Memo7, suffix);
}

// m_running ignores repeated clicks during a run. Start, Next and Back are disabled so that the
// page and the entries cannot change while the builder works.
void TForm9::SpeedButton6Click()
{
    if (m_running)
        return;
    for (QPushButton *button : {SpeedButton6, SpeedButton1, SpeedButton2})
        button->setEnabled(false);
    appendLog(text("사용자 생성을 시작합니다."));
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);

    dw::NewUserRequest request;
    request.name = userName();
    request.nickname = Edit2->text();
    request.motto = Edit3->text();
    // A blank password falls back to the installation's default, the same one page 3 names.
    request.password = Edit6->text().isEmpty() ? dw::installationSetting(u"DefaultPassword") : Edit6->text();
    request.backgroundFile = chosenPicture(RadioButton1, ListBox1, Edit4);
    request.profileFile = chosenPicture(RadioButton3, ListBox2, Edit5);
    // The builder takes the request by move and lives until endRun. Its progress callback moves
    // ProgressBar1 within a step, while Timer1 advances the steps.
    m_builder = std::make_unique<dw::NewUserBuilder>(std::move(request));
    m_builder->onProgress = [this](int done) { ProgressBar1->setValue(done); };
    m_step = 0;
    m_running = true;
    Timer1->start();
}

// Clearing m_running here lets closeEvent accept a close again.
void TForm9::endRun()
{
    Timer1->stop();
    m_running = false;
    m_builder.reset();
}

// Each tick logs one step, sets ProgressBar1's range to that step's maximum and runs the step.
// Once m_step reaches kStepCount, the run ends, a completion message is shown and the wizard
// closes.
void TForm9::Timer1Timer()
{
    // Guards against a tick that is still queued after endRun has stopped the timer and freed the
    // builder.
    if (!m_running || !m_builder)
        return;
    if (m_step >= dw::NewUserBuilder::kStepCount) {
        endRun();
        dw::ui::showInformation(this, text("사용자 계정 생성이 완료되었습니다!"));
        close();
        return;
    }
    appendLog(text(kStepTexts[m_step]));
    ProgressBar1->setRange(0, dw::NewUserBuilder::stepMaximum(m_step));
    ProgressBar1->setValue(0);
    QString error;
    if (!m_builder->runStep(m_step, &error)) {
        // Nothing of the user is left on disk; the person may go back, change something and retry.
        endRun();
        dw::ui::showMessage(this, QMessageBox::Critical, error);
        // Re-enabling these buttons lets the person go back, change an entry and start a fresh
        // run, which restarts at step 0.
        for (QPushButton *button : {SpeedButton6, SpeedButton1, SpeedButton2})
            button->setEnabled(true);
        return;
    }
    // Appends to the step's own log line, which is still the last one, since the step added no log
    // lines of its own.
    appendToLastLogLine(text("완료"));
    // Adds 10 to the overall bar for each completed step.
    ProgressBar2->setValue(ProgressBar2->value() + 10);
    ++m_step;
}

void TForm9::SpeedButton7Click()
{
    dw::ui::openHelpPage(QStringLiteral("makeuser"));
}

// Ignoring the event keeps the window alive while Timer1 still calls into it and into its builder.
void TForm9::closeEvent(QCloseEvent *event)
{
    // The run goes on between ticks; closing now would free the window under it.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    FormClose();
}

// The window is not freed here; Timer2 frees it after its interval so the close can finish first.
// The widget the wizard was opened from is shown again.
void TForm9::FormClose()
{
    Timer2->start();
    if (m_returnTo)
        m_returnTo->show();
}

// The timer is stopped first so it fires only once. deleteLater frees the wizard once control
// returns to the event loop, and the destructor then clears Form9.
void TForm9::Timer2Timer()
{
    Timer2->stop();
    deleteLater();
}
