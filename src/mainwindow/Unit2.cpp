#include "mainwindow/Unit2.h"

#include "core/online/httptransport.h"
#include "core/richtext/richimage.h"
#include "core/store/annclass.h"
#include "core/store/dates.h"
#include "core/store/profile.h"
#include "core/text/clock.h"
#include "core/text/installation.h"
#include "core/text/literal.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "core/text/wincolor.h"
#include "core/views/dayview.h"
#include "editor/Unit4.h"
#include "mainwindow/cleanuppage.h"
#include "mainwindow/clockhands.h"
#include "mainwindow/dayviewpage.h"
#include "mainwindow/homepage.h"
#include "mainwindow/listpage.h"
#include "mainwindow/mainpage.h"
#include "mainwindow/mainwindowart.h"
#include "mainwindow/memopage.h"
#include "mainwindow/routinepage.h"
#include "mainwindow/viewspage.h"
#include "online/Unit11.h"
#include "online/Unit7.h"
#include "settings/Unit10.h"
#include "settings/Unit6.h"
#include "strip/Unit3.h"
#include "ui/elidedlabel.h"
#include "ui/messages.h"
#include "ui/screenfit.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/systemtray.h"
#include "ui/turningring.h"
#include "ui/windowkeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

TForm2 *Form2 = nullptr;

namespace dw::mainwindow {

// A picture turned counter-clockwise by an angle in degrees; the widget takes the size of the turned
// picture, as the clock hands' placement expects.
class RotatedImage final : public QWidget
{
public:
    RotatedImage(const QImage &source, QWidget *parent) : QWidget(parent), m_source(source)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAngle(0);
    }

    void setAngle(int angle)
    {
        m_angle = angle;
        m_turned = m_source.transformed(QTransform().rotate(-angle), Qt::SmoothTransformation);
        resize(m_turned.size());
        update();
    }
    int angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_turned);
    }

private:
    QImage m_source;
    QImage m_turned;
    int m_angle = 0;
};

} // namespace dw::mainwindow

namespace {

constexpr int kLeftBarWidth = 112;
constexpr int kBottomBarHeight = 44;
constexpr int kHiddenBarSize = 4;
constexpr int kDialSize = 96;

using dw::text;

// The header box that opens every page but Home: a gradient with a small picture and the page's
// title in white bold letters. Plain frame and labels, so that the screen font reaches the title.
QFrame *makeHeaderBox(const QString &title, dw::ui::Glyph glyph, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("headerBox"));
    box->setStyleSheet(
        QStringLiteral("QFrame#headerBox { border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                       " stop:0 #1e4a8c, stop:1 #b4d9f0); }"));
    box->setGeometry(8, 8, 190, 32);
    auto *picture = new QLabel(box);
    picture->setPixmap(dw::ui::glyphPixmap(glyph, 20, Qt::white));
    picture->setGeometry(8, 6, 20, 20);
    auto *caption = new QLabel(title, box);
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSize(11);
    caption->setFont(f);
    caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    caption->setGeometry(36, 0, 150, 32);
    return box;
}

QToolButton *makeBarButton(QWidget *parent, const char *name, const QString &caption, dw::ui::Glyph glyph,
                           const QColor &glyphColor, Qt::ToolButtonStyle style)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(QIcon(dw::ui::glyphPixmap(glyph, 24, glyphColor)));
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(style);
    b->setAutoRaise(true);
    // Reached with Tab as well as with the mouse; Space presses it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

const char *kLeftBarStyle = R"(
QFrame#Panel2 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #34598c, stop:1 #284672); }
QFrame#Panel2 QToolButton { color: white; border: 1px solid transparent; border-radius: 3px; padding: 2px; }
QFrame#Panel2 QToolButton:hover { background: rgba(255, 255, 255, 40); border-color: #9fb8dc; }
QFrame#Panel2 QToolButton:pressed { background: rgba(0, 0, 0, 50); }
QFrame#Panel2 QToolButton:checked { background: rgba(255, 255, 255, 70); border-color: #d8e4f4; }
QFrame#Panel2 QToolButton:focus { border: 1px dotted white; }
QLabel#Label5 { color: white; }
QLabel#Label4 { color: #202020; }
)";

const char *kBottomBarStyle = R"(
QFrame#Panel3 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6fa, stop:1 #d9e0ea);
                border-top: 1px solid #a6b4c8; }
QFrame#Panel3 QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 6px; }
QFrame#Panel3 QToolButton:hover { background: #ffffff; border-color: #8fa6c6; }
QFrame#Panel3 QToolButton:focus { border: 1px dotted #34598c; }
QLabel#versionLabel { color: #6a7686; }
)";

const char *kMainPanelStyle = R"(
QFrame[mainPanel="true"] { background: #fbfcfe; border: 1px solid #8da2bf; }
)";

} // namespace

// The main window's pages, in the left bar's order: a row makes a page's button, its panel and the
// page, and names the members and the handler the window knows them by.
struct TForm2::PageRow
{
    const char *button;  // the left-bar button's objectName
    const char *caption; // the button's caption and the header box's title
    dw::ui::Glyph glyph; // the button's and the header box's picture
    bool header;         // the header box opens the page (all but Home)
    const char *panel;   // the panel's objectName
    QToolButton *TForm2::*buttonMember;
    QFrame *TForm2::*panelMember;
    void (TForm2::*click)();
    // The page, built into its panel; the window is its link and its state.
    MainPage *(*make)(TForm2 &window, QFrame *panel);
};

const TForm2::PageRow TForm2::kPageRows[] = {
    {"FlatButton1", "Home", dw::ui::Glyph::Home, false, "FlatPanel1", &TForm2::FlatButton1, &TForm2::FlatPanel1,
     &TForm2::FlatButton1Click, [](TForm2 &w, QFrame *panel) -> MainPage * { return new HomePage(w, w, panel); }},
    {"FlatButton2", "일정보기", dw::ui::Glyph::Views, true, "FlatPanel2", &TForm2::FlatButton2, &TForm2::FlatPanel2,
     &TForm2::FlatButton2Click,
     [](TForm2 &w, QFrame *panel) -> MainPage * { return w.m_views = new ViewsPage(w, w, panel); }},
    {"FlatButton3", "일정편집", dw::ui::Glyph::Edit, true, "FlatPanel3", &TForm2::FlatButton3, &TForm2::FlatPanel3,
     &TForm2::FlatButton3Click,
     [](TForm2 &w, QFrame *panel) -> MainPage * { return w.m_list = new ListPage(w, w, panel); }},
    {"FlatButton27", "일정정리", dw::ui::Glyph::Cleanup, true, "FlatPanel6", &TForm2::FlatButton27, &TForm2::FlatPanel6,
     &TForm2::FlatButton27Click,
     [](TForm2 &w, QFrame *panel) -> MainPage * { return w.m_cleanup = new CleanupPage(w, w, panel); }},
    {"FlatButton37", "일과진행", dw::ui::Glyph::Routine, true, "FlatPanel7", &TForm2::FlatButton37, &TForm2::FlatPanel7,
     &TForm2::FlatButton37Click,
     [](TForm2 &w, QFrame *panel) -> MainPage * { return w.m_routine = new RoutinePage(w, w, panel); }},
    {"FlatButton4", "메모장", dw::ui::Glyph::Memo, true, "FlatPanel5", &TForm2::FlatButton4, &TForm2::FlatPanel5,
     &TForm2::FlatButton4Click,
     [](TForm2 &w, QFrame *panel) -> MainPage * { return w.m_memo = new MemoPage(w, w, panel); }},
};

QString usageCounterUrl(const QString &siteBaseUrl, const QString &major, const QString &minor, const QString &release)
{
    QString base = siteBaseUrl.trimmed();
    if (base.isEmpty())
        return {};
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/progcounter/dayweave_") + major + u'_' + minor + u'_' + release;
}

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(dw::ui::programTitle());
    setWindowIcon(dw::mainwindow::programIcon());
    setStyleSheet(QString::fromLatin1(kMainPanelStyle));

    buildLeftBar();
    buildBottomBar();
    buildClientArea();
    buildTray();
    buildTimers();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(Panel2);
    // The pages scroll only on a screen too small for them (keepButtonsInReach).
    m_pageScroll = new QScrollArea(this);
    m_pageScroll->setObjectName(QStringLiteral("pageScroll"));
    m_pageScroll->setFrameShape(QFrame::NoFrame);
    // Only a frame for the pages on a small screen: the keyboard goes to the controls inside.
    m_pageScroll->setFocusPolicy(Qt::NoFocus);
    m_pageScroll->setWidgetResizable(true);
    m_pageScroll->setWidget(Panel1);
    row->addWidget(m_pageScroll, 1);
    outer->addLayout(row, 1);
    outer->addWidget(Panel3);

    resize(820, 620);
    if (const QScreen *s = screen()) {
        // Centred on the screen, and no larger than the room left by docks and panels (a netbook's
        // screen with the strip docked), its title inside that room.
        const QRect available = s->availableGeometry();
        const QMargins frame = dw::ui::expectedFrame(this);
        resize(size().boundedTo(dw::ui::clientRoom(available, frame)));
        const QRect area = s->geometry();
        const QPoint centred(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
        move(dw::ui::keepInside(centred, size().grownBy(frame), available));
    }
    dw::ui::keepInAvailableArea(this);

    const QDate today = dw::Clock::today();
    WeekStartDate = today;
    SelectedDate = today;
    LastSavedDate = today;

    // The provided holidays and commemoration days are rebuilt from the templates at every login.
    const QString user = dw::ui::session().state().CurrentUser;
    {
        dw::AnnClass rebuild(user, dw::AnnClass::All);
        rebuild.RefreshFromCommon();
        showAnniversaryError(rebuild);
    }
    ViewAnniversaries = std::make_unique<dw::AnnClass>(user, dw::AnnClass::All);
    showAnniversaryError(*ViewAnniversaries);

    // Each page is built into its panel when it is first shown (page()): Home now, as it shows
    // first; the others wait, so that the login gives the window sooner.
    page(kHomePage);
    // The memo is saved when the program ends, not only by the button and the auto-save.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_memo)
            m_memo->saveOnExit();
    });

    Timer1Timer();
    AutoHideMenus = false;

    m_siteBaseUrl = dw::installationSetting(u"WebSiteBaseUrl");

    // One application-wide filter: the bars' mouse moves, the client area's size and the
    // application's quit, which must get past this window's close.
    qApp->installEventFilter(this);
    dw::ui::registerMainWindow(this);
    // A fresh schedule dialog for every add and every edit; each frees itself after it closes.
    m_addDialogOpener = [](int scheduleId, const QDate &date) {
        auto *dialog = new TForm4;
        dialog->EditMode = 0;
        dialog->ScheduleId = scheduleId;
        dialog->setStartDate(date);
        dialog->open();
    };
    m_editDialogOpener = [](const QStringList &record, int originalYear, int originalMonth) {
        const auto lines = dw::ScheduleRecord::fromLines(record, 0);
        if (!lines)
            return;
        // The schedule may be open already, from any edit entry: that dialog comes forward.
        if (TForm4 *open = TForm4::openEditOf((*lines)[dw::ScheduleRecord::Id].toInt())) {
            open->bringForward();
            return;
        }
        auto *dialog = new TForm4;
        dialog->presetRecord(*lines, originalYear, originalMonth);
        dialog->open();
    };
    // The routine page's adds: group and detail group chosen, and for a timetable cell the tab of
    // timetable-bound schedules, whose showing looks for the subject's next class.
    m_addPresetsOpener = [this](int scheduleId, const QDate &date, const AddPresets &presets) {
        auto *dialog = new TForm4;
        dialog->EditMode = 0;
        dialog->ScheduleId = scheduleId;
        dialog->setStartDate(date);
        if (!dialog->presetGroup(presets.group))
            dw::ui::showError(this, QStringLiteral("선택한 일정 그룹을 찾을 수 없습니다."));
        if (!presets.detailGroup.isEmpty())
            dialog->presetDetailGroup(presets.detailGroup);
        dialog->open();
        if (presets.optimisedTab)
            dialog->showOptimisedTab();
    };
    FormCreate();
    dw::ui::setUpWindowKeys(this);
}

TForm2::~TForm2()
{
    if (m_memo)
        m_memo->saveOnExit();
    qApp->removeEventFilter(this);
    dw::ui::unregisterMainWindow(this);
    // A welcome window that never came on screen goes with this window.
    delete std::exchange(m_welcome, nullptr).data();
    delete m_phone.data(); // created here, and lives as long as this window
    delete m_strip.data();
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::buildLeftBar()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(kLeftBarWidth);
    Panel2->setStyleSheet(QString::fromLatin1(kLeftBarStyle));

    // The clock box: dial with hands, and a calendar page with the day beside the year and month.
    auto *dial = new QLabel(Panel2);
    dial->setObjectName(QStringLiteral("Image5"));
    dw::ui::setScreenFontRole(dial, dw::ui::ScreenFontRole::Keeps);
    dial->setPixmap(dw::mainwindow::clockDialPixmap(kDialSize));
    dial->setGeometry((kLeftBarWidth - kDialSize) / 2, 10, kDialSize, kDialSize);
    Image5 = dial;
    RotateImage1 =
        new dw::mainwindow::RotatedImage(dw::mainwindow::clockHandImage(28, dw::colorFromWindows(0x502814)), Image5);
    RotateImage1->setObjectName(QStringLiteral("RotateImage1"));
    RotateImage2 =
        new dw::mainwindow::RotatedImage(dw::mainwindow::clockHandImage(40, dw::colorFromWindows(0x8C5A32)), Image5);
    RotateImage2->setObjectName(QStringLiteral("RotateImage2"));

    auto *page = new QLabel(Panel2);
    page->setPixmap(dw::mainwindow::calendarPagePixmap(QSize(30, 30)));
    page->setGeometry(10, 114, 30, 30);
    Label4 = new QLabel(page);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(0, 9, 30, 20);
    Label4->setAlignment(Qt::AlignCenter);
    QFont dayFont = Label4->font();
    dayFont.setBold(true);
    dayFont.setPointSize(10);
    Label4->setFont(dayFont);
    Label5 = new dw::ui::FittedLabel(Panel2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(44, 118, 68, 22);
    QFont monthFont = Label5->font();
    monthFont.setBold(true);
    monthFont.setPointSize(8);
    Label5->setFont(monthFont);

    using dw::ui::Glyph;
    const QColor glyphColor(236, 242, 250);
    int top = 152;
    for (const PageRow &row : kPageRows) {
        QToolButton *b =
            makeBarButton(Panel2, row.button, text(row.caption), row.glyph, glyphColor, Qt::ToolButtonTextUnderIcon);
        b->setGeometry(6, top, kLeftBarWidth - 12, 50);
        connect(b, &QToolButton::clicked, this, row.click);
        this->*row.buttonMember = b;
        top += 52;
    }

    FlatButton8 = makeBarButton(Panel2, "FlatButton8", text("일정 추가"), Glyph::Add, dw::colorFromWindows(0x3CB464),
                                Qt::ToolButtonTextBesideIcon);
    FlatButton8->setToolTip(text("일정 추가"));
    FlatButton8->setGeometry(6, top + 10, kLeftBarWidth - 12, 36);
    connect(FlatButton8, &QToolButton::clicked, this, &TForm2::FlatButton8Click);
}

void TForm2::buildBottomBar()
{
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(kBottomBarHeight);
    Panel3->setStyleSheet(QString::fromLatin1(kBottomBarStyle));

    using dw::ui::Glyph;
    const QColor glyphColor(52, 89, 140);
    FlatButton6 =
        makeBarButton(Panel3, "FlatButton6", text("설정"), Glyph::Settings, glyphColor, Qt::ToolButtonTextBesideIcon);
    FlatButton6->setToolTip(text("[사용자 환경설정]\n현재 사용자의 데이터, 환경 등을 설정할 수 있습니다."));
    connect(FlatButton6, &QToolButton::clicked, this, &TForm2::FlatButton6Click);
    FlatButton7 =
        makeBarButton(Panel3, "FlatButton7", text("정보"), Glyph::About, glyphColor, Qt::ToolButtonTextBesideIcon);
    FlatButton7->setToolTip(text("[업데이트/정보]\nDayweave 업데이트 확인과 관련 정보를 볼 수 있습니다."));
    connect(FlatButton7, &QToolButton::clicked, this, &TForm2::FlatButton7Click);

    // The phone box: the sync button and the connection picture that the phone window sets.
    SpeedButton25 = makeBarButton(Panel3, "SpeedButton25", QString(), Glyph::Phone, glyphColor, Qt::ToolButtonIconOnly);
    SpeedButton25->setToolTip(text("스마트폰 동기화"));
    connect(SpeedButton25, &QToolButton::clicked, this, &TForm2::SpeedButton25Click);
    Image43 = new QLabel(Panel3);
    Image43->setObjectName(QStringLiteral("Image43"));
    dw::ui::setScreenFontRole(Image43, dw::ui::ScreenFontRole::Keeps);
    Image43->setFixedSize(16, 16);
    RxGIFAnimator1 = new dw::ui::TurningRing(Panel3, 1.5);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    RxGIFAnimator1->setFixedSize(16, 16);
    RxGIFAnimator1->hide();

    // The blog box is hidden in the form and nothing shows it; Label68 is the status text the blog
    // window writes.
    Panel51 = new QFrame(Panel3);
    Panel51->setObjectName(QStringLiteral("Panel51"));
    auto *blogRow = new QHBoxLayout(Panel51);
    blogRow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, hint] : {std::pair{"SpeedButton15", "Kivlet"}, std::pair{"SpeedButton16", "내 일정 전송"},
                                     std::pair{"SpeedButton17", "내 Kivlet 가기"}}) {
        auto *b = new QToolButton(Panel51);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(text(hint));
        b->setAutoRaise(true);
        blogRow->addWidget(b);
        if (b->objectName() == u"SpeedButton15")
            connect(b, &QToolButton::clicked, this, &TForm2::SpeedButton15Click);
        else if (b->objectName() == u"SpeedButton16")
            connect(b, &QToolButton::clicked, this, &TForm2::SpeedButton16Click);
    }
    Label68 = new QLabel(text("준비"), Panel51);
    Label68->setObjectName(QStringLiteral("Label68"));
    blogRow->addWidget(Label68);
    Panel51->hide();

    m_versionLabel = new QLabel(Panel3);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));

    auto *row = new QHBoxLayout(Panel3);
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(4);
    row->addWidget(FlatButton6);
    row->addWidget(FlatButton7);
    row->addStretch(1);
    row->addWidget(Panel51);
    row->addWidget(SpeedButton25);
    row->addWidget(Image43);
    row->addWidget(RxGIFAnimator1);
    row->addSpacing(12);
    row->addWidget(m_versionLabel);
}

void TForm2::buildClientArea()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    dw::ui::setScreenFontRole(Image1, dw::ui::ScreenFontRole::Keeps);
    Image1->setScaledContents(true);

    // The pages' panels; each page is made into its own after the stores are open.
    for (const PageRow &row : kPageRows) {
        auto *panel = new QFrame(Panel1);
        panel->setObjectName(QString::fromLatin1(row.panel));
        panel->setProperty("mainPanel", true);
        dw::ui::setScreenFontRole(panel, dw::ui::ScreenFontRole::HoldsContents);
        if (row.header)
            makeHeaderBox(text(row.caption), row.glyph, panel);
        this->*row.panelMember = panel;
        m_mainPanels.push_back({panel, nullptr});
    }

    // The Home page's profile box, nickname and motto, which the login and the settings set.
    Panel5 = new QFrame(FlatPanel1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(16, 16, 88, 68);
    Panel5->setStyleSheet(QStringLiteral("QFrame#Panel5 { background: white; border: 1px solid #8da2bf; }"));
    Image4 = new QLabel(Panel5);
    Image4->setObjectName(QStringLiteral("Image4"));
    dw::ui::setScreenFontRole(Image4, dw::ui::ScreenFontRole::Keeps);
    Image4->setGeometry(4, 4, 80, 60);
    Image4->setScaledContents(true);
    Label2 = new dw::ui::ElidedLabel(FlatPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(118, 20, 420, 30);
    QFont nickFont = Label2->font();
    nickFont.setBold(true);
    nickFont.setPointSize(16);
    Label2->setFont(nickFont);
    Label2->setStyleSheet(QStringLiteral("color: #0000ff;"));
    Label3 = new dw::ui::ElidedLabel(FlatPanel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(120, 56, 420, 22);
    QFont mottoFont = Label3->font();
    mottoFont.setBold(true);
    Label3->setFont(mottoFont);

    SpeedButton12 = new QToolButton(Panel1);
    SpeedButton12->setObjectName(QStringLiteral("SpeedButton12"));
    SpeedButton12->setToolTip(text("배경화면 보기"));
    SpeedButton12->setIcon(QIcon(dw::ui::glyphPixmap(dw::ui::Glyph::Background, 16, QColor(52, 89, 140))));
    SpeedButton12->setAutoRaise(true);
    SpeedButton12->setFocusPolicy(Qt::NoFocus);
    SpeedButton12->resize(22, 22);
    connect(SpeedButton12, &QToolButton::clicked, this, &TForm2::SpeedButton12Click);
}

void TForm2::buildTray()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char *caption, const char *name, auto handler) {
        QAction *a = PopupMenu1->addAction(text(caption));
        if (name)
            a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    add("메인화면 열기(&M)", "M1", [this] { M1Click(); });
    add("일정 추가(&A)", nullptr, [this] { FlatButton8Click(); });
    PopupMenu1->addSeparator();
    add("Home(&H)", nullptr, [this] {
        M1Click();
        FlatButton1Click();
    });
    add("일정보기(&V)", nullptr, [this] {
        M1Click();
        FlatButton2Click();
    });
    add("일정편집(&E)", nullptr, [this] {
        M1Click();
        FlatButton3Click();
    });
    PopupMenu1->addSeparator();
    add("Dayweave 종료(&X)", "Dayweave1", [this] { Dayweave1Click(); });

    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(dw::ui::programTitle());
    TrayIcon1->setContextMenu(PopupMenu1);
    TrayIcon1->setIcon(QIcon(dw::mainwindow::trayPicture(0)));
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
    });
    setTrayAvailable(dw::ui::systemTrayAvailable());
}

void TForm2::buildTimers()
{
    auto make = [this](const char *name, int interval, bool active, void (TForm2::*tick)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        if (active)
            t->start();
        return t;
    };
    Timer1 = make("Timer1", 3000, true, &TForm2::Timer1Timer);
    Timer2 = make("Timer2", 30000, false, &TForm2::Timer2Timer);
    Timer3 = make("Timer3", 10000, false, &TForm2::Timer3Timer);
    Timer4 = make("Timer4", 1000, false, &TForm2::Timer4Timer);
    Timer5 = make("Timer5", 3500, true, &TForm2::Timer5Timer);
    Timer6 = make("Timer6", 3500, true, &TForm2::Timer6Timer);
    // Mouse moves over the bars reach the application-wide filter only while tracked.
    for (QWidget *bar : {static_cast<QWidget *>(Panel2), static_cast<QWidget *>(Panel3)}) {
        bar->setMouseTracking(true);
        for (QWidget *w : bar->findChildren<QWidget *>())
            w->setMouseTracking(true);
    }
}

void TForm2::FormCreate()
{
    // The view settings are read once here; a change in the settings dialog counts from the next login.
    const dw::LoginState &state = dw::ui::session().state();
    const dw::SettingsList &settings = state.ValueListEditor1;
    auto setting = [&settings](const char *key) { return settings.value(QString::fromLatin1(key)); };
    auto number = [this](const QString &value) {
        const std::optional<int> n = dw::parseStrictInt(value);
        if (!n)
            dw::ui::showError(this, QStringLiteral("'%1' is not a valid integer value").arg(value));
        return n;
    };

    dw::ui::ApplyFontToControls(state.ScreenFont, this);
    m_screenFont = state.ScreenFont;

    if (const auto v = setting("Taskbar_use"); v && *v == u"1") {
        m_strip = new TForm3; // which becomes Form3
        if (const std::optional<QString> bad = Form3->applyUserSettings(settings)) {
            dw::ui::showError(this, QStringLiteral("'%1' is not a valid integer value").arg(*bad));
            return; // as a failed conversion: the rest of the creation is skipped
        }
    }

    if (const auto v = setting("Schview_showendsch"))
        ShowDoneInViews = *v == u"1";
    if (const auto v = setting("MainPanelHide"))
        AutoHideMenus = *v == u"1";
    if (const auto v = setting("NoProfileImage"))
        Panel5->setVisible(*v != u"1");

    // The phone window, whatever Sync_smartphone_enabled says; a change of the setting counts from the
    // next login.
    Form7 = m_phone = new TForm7;
    if (const auto v = setting("Sync_smartphone_enabled"))
        Form7->SyncEnabled = *v == u"1";
    if (Form7->SyncEnabled)
        Form7->LoadRapiLibrary();
    Form7->Timer1Timer();

    FlatButton1Click();

    static_assert(dw::kViewColourKeys.size() == std::tuple_size_v<decltype(ViewColors)>);
    for (size_t i = 0; i < dw::kViewColourKeys.size(); ++i) {
        if (const auto v = setting(dw::kViewColourKeys[i])) {
            const std::optional<int> n = number(*v);
            if (!n)
                return; // as a failed conversion: the rest of the creation is skipped
            ViewColors[i] = dw::colorFromWindows(*n);
        } else {
            ViewColors[i] = dw::colorFromWindows(0);
        }
    }
    m_viewColorsRead = true;
    if (m_views)
        m_views->setViewColors(ViewColors);

    if (const auto v = setting("Update_confirm"); v && *v == u"1") {
        Timer4->start();
        sendUsageCounter();
        Timer3->start();
    }

    // The memo is read when its page is first asked for: read here, a large one would delay every
    // login, and most logins never show it.
    Timer2->start();

    // A user was created since the last start: greet once, whichever user logs in next. The greeting
    // waits until this window is on screen, or a window manager stacks this window over it.
    // Only its being there counts: it is not opened (a FIFO put there would hold the window).
    QFile marker(dw::programPath(QStringLiteral("firstuser.dwd")));
    if (QFileInfo(marker).isFile()) {
        marker.remove();
        Form10 = new TForm10;
        m_welcome = Form10;
        // Left in the tray or minimised by the login, this window is not coming on screen now.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isVisible() || isMinimized())
                    showWelcome();
            },
            Qt::QueuedConnection);
    }

    m_versionLabel->setText(QStringLiteral("Dayweave ") + state.versionText());
}

void TForm2::showWelcome()
{
    TForm10 *welcome = std::exchange(m_welcome, nullptr).data();
    if (!welcome)
        return;
    welcome->show();
    welcome->raise();
    welcome->activateWindow();
}

void TForm2::reportAnniversaryError(int code)
{
    if (code != dw::AnnClass::NoError)
        dw::ui::showError(this, dw::AnnClass::AnniversaryErrorText(code));
}

void TForm2::showAnniversaryError(const dw::AnnClass &store)
{
    if (store.lastError() != dw::AnnClass::NoError)
        dw::ui::showError(this, store.lastErrorText());
}

void TForm2::reloadViewAnniversaries()
{
    if (!ViewAnniversaries)
        return;
    ViewAnniversaries->LoadAnniversaries(dw::AnnClass::All);
    showAnniversaryError(*ViewAnniversaries);
}

void TForm2::sendUsageCounter()
{
    const dw::LoginState &state = dw::ui::session().state();
    const QString url = usageCounterUrl(m_siteBaseUrl, state.VersionMajor, state.VersionMinor, state.VersionRelease);
    if (url.isEmpty())
        return;
    CounterBrowser = new dw::HttpTransport(this);
    // Nothing waits for the answer and nothing of it is read.
    dw::net::Request request;
    request.url = QUrl(url);
    CounterBrowser->get(request);
}

void TForm2::setNickname(const QString &value)
{
    Label2->setText(value);
}

void TForm2::setMotto(const QString &value)
{
    Label3->setText(value);
}

void TForm2::setBackgroundColor(int windowsColor)
{
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, dw::colorFromWindows(windowsColor));
    Panel1->setPalette(pal);
    Image1->hide();
}

void TForm2::setBackgroundPicture(const QString &file)
{
    const QImage picture = dw::readPictureFile(file);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->show();
}

void TForm2::setProfilePicture(const QString &file)
{
    Image4->setPixmap(QPixmap::fromImage(dw::readPictureFile(file)));
}

void TForm2::setProfilePictureBoxVisible(bool visible)
{
    Panel5->setVisible(visible);
}

void TForm2::setBlogStatus(const QString &value)
{
    Label68->setText(value);
}

void TForm2::setTrayAvailable(bool available)
{
    m_trayAvailable = available;
    TrayIcon1->setVisible(available);
}

void TForm2::HideAllPanels()
{
    for (const MainPanel &p : m_mainPanels)
        p.panel->hide();
}

void TForm2::RefreshVisiblePanel()
{
    // The page whose panel shows refreshes itself from the stores; no page visible (the background
    // alone) refreshes nothing.
    for (const MainPanel &p : m_mainPanels) {
        if (p.panel->isVisibleTo(Panel1)) {
            if (p.page)
                p.page->refresh();
            return;
        }
    }
}

MainPage *TForm2::page(size_t index)
{
    MainPanel &p = m_mainPanels[index];
    if (p.page)
        return p.page;
    p.page = kPageRows[index].make(*this, p.panel);
    // What the window's creation gave the pages built with it: reader names and Tab leaving the
    // tables, read where the controls stand, then the screen font, over the readers' labels too.
    p.panel->setGeometry(Panel1->rect());
    dw::ui::setUpAddedControls(p.panel);
    if (m_screenFont)
        dw::ui::ApplyFontToAddedControls(*m_screenFont, p.panel);
    if (index == kViewsPage) {
        // The day page starts on today.
        m_views->dayPage()->setPickerDate(dw::Clock::today());
        if (m_viewColorsRead)
            m_views->setViewColors(ViewColors);
    } else if (index == kMemoPage) {
        // A failed write leaves the auto-save off for the rest of the run (the user was told); the
        // button and the save at the end still write.
        connect(m_memo, &MemoPage::saveEnded, this, [this](bool automatic, bool ok) {
            if (automatic && ok)
                Timer2->start();
        });
    }
    if (isVisible())
        keepButtonsInReach();
    return p.page;
}

ViewsPage *TForm2::viewsPage()
{
    page(kViewsPage);
    return m_views;
}

ListPage *TForm2::listPage()
{
    page(kListPage);
    return m_list;
}

CleanupPage *TForm2::cleanupPage()
{
    page(kCleanupPage);
    return m_cleanup;
}

RoutinePage *TForm2::routinePage()
{
    page(kRoutinePage);
    return m_routine;
}

MemoPage *TForm2::memoPage()
{
    page(kMemoPage);
    return m_memo;
}

void TForm2::showPage(QFrame *panel)
{
    for (size_t i = 0; i < m_mainPanels.size(); ++i) {
        if (m_mainPanels[i].panel == panel)
            page(i);
    }
    HideAllPanels();
    panel->show();
    RefreshVisiblePanel();
}

void TForm2::FlatButton1Click()
{
    showPage(FlatPanel1);
}
void TForm2::FlatButton2Click()
{
    showPage(FlatPanel2);
}
void TForm2::FlatButton3Click()
{
    showPage(FlatPanel3);
}
void TForm2::FlatButton27Click()
{
    showPage(FlatPanel6);
}
void TForm2::FlatButton37Click()
{
    showPage(FlatPanel7);
}
void TForm2::FlatButton4Click()
{
    showPage(FlatPanel5);
}

void TForm2::FlatButton8Click()
{
    openAddDialog(LastSavedDate);
}

void TForm2::openAddDialog(const QDate &date)
{
    openAddDialog(date, AddPresets{});
}

void TForm2::openAddDialog(const QDate &date, const AddPresets &presets)
{
    // The id is used up even when the dialog is then cancelled.
    const int scheduleId = NextScheduleId;
    NextScheduleId += 1;
    // The session shows why the counter could not be kept and where. A schedule stored under this id
    // now would share it with one added after the next start, so nothing is opened.
    if (!dw::ui::session().SaveNextScheduleId(NextScheduleId, QStringLiteral("일정 추가 창을 열지 않았습니다.")))
        return;
    const bool preset = !presets.group.isEmpty() || presets.groupIndex >= 0;
    if (preset && m_addPresetsOpener)
        m_addPresetsOpener(scheduleId, date, presets);
    else if (m_addDialogOpener)
        m_addDialogOpener(scheduleId, date);
}

void TForm2::BitBtn1Click(dw::views::EditSource from, const dw::ScheduleListRow &row)
{
    const dw::views::ViewSource source = dw::views::ViewSource::of(dw::ui::session().state(), ShowDoneInViews);
    dw::views::EditContext context;
    context.selectedDate = SelectedDate;
    // Without the views page no day tab or timeline pick was chosen.
    context.tabIndex = m_views ? m_views->dayPage()->tabIndex() : -1;
    context.repeatingTabCount = m_views ? m_views->dayPage()->repeatingTabCount() : 0;
    context.timelineIndex = TimelineIndex;
    context.row = row;
    const dw::views::EditTarget target = dw::views::editTarget(source, from, context);
    if (!target.found()) {
        dw::ui::showError(this, QStringLiteral("일정 정보를 가져오는데 실패하였습니다."));
        return;
    }
    if (m_editDialogOpener)
        m_editDialogOpener(target.record, target.year, target.month);
}

void TForm2::showDayPage()
{
    viewsPage()->showDayPageQuietly();
}

void TForm2::showDayInList(const QDate &date)
{
    listPage()->setRange(date, date);
    FlatButton3Click();
}

void TForm2::FlatButton6Click()
{
    openSettingsDialog(-1);
}

void TForm2::openSettingsDialog(int page)
{
    if (m_settingsDialogOpener)
        m_settingsDialogOpener(page);
}

void TForm2::FlatButton7Click()
{
    if (!Form6)
        return;
    Form6->show();
    Form6->raise();
    Form6->activateWindow();
}

void TForm2::SpeedButton25Click()
{
    if (Form7) {
        Form7->show();
        Form7->raise();
    }
}

void TForm2::setPhonePicture(int index)
{
    Image43->setPixmap(dw::mainwindow::phoneStatePicture(index));
    Image43->setProperty("picture", index);
}

void TForm2::setPhoneBusy(bool busy)
{
    RxGIFAnimator1->setVisible(busy);
}

void TForm2::SpeedButton15Click()
{
    if (Form11) {
        Form11->show();
        Form11->raise();
    }
}

void TForm2::SpeedButton16Click()
{
    if (Form11) {
        Form11->setPage(1);
        Form11->show();
        Form11->raise();
    }
}

void TForm2::SpeedButton12Click()
{
    HideAllPanels();
}

void TForm2::M1Click()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void TForm2::TrayIcon1Click()
{
    M1Click();
}

void TForm2::Dayweave1Click()
{
    dw::ui::closeLoginWindow();
}

bool TForm2::saveTypedWorkBeforeEnd(bool mayAsk)
{
    if (mayAsk) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TForm4 *>(window);
            if (!dialog || !dialog->isVisible() || !dialog->hasUnsavedInput())
                continue;
            dialog->bringForward();
            const QString name = dialog->shownName().trimmed();
            const QMessageBox::StandardButton answer =
                dw::ui::showMessage(dialog, QMessageBox::Question,
                                    text("저장하지 않은 일정이 있습니다: %1\n저장한 뒤 종료하시겠습니까?\n"
                                         "[아니오]를 누르면 이 일정은 저장하지 않고 창을 닫습니다.")
                                        .arg(name.isEmpty() ? text("(이름 없음)") : name),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::No) {
                dialog->close();
                continue;
            }
            if (answer != QMessageBox::Yes || !dialog->saveForProgramEnd())
                return false;
        }
    }
    // A memo page never built was never read, so nothing was typed into it.
    QString why;
    if (!m_memo || m_memo->saveBeforeEnd(&why))
        return true;
    // The memo stays on screen, so that the user can make room and save it.
    M1Click();
    FlatButton4Click();
    dw::ui::showError(this,
                      why
                          + text("\n\n메모를 저장하지 못해 프로그램을 종료하지 않았습니다. 메모는 메모장에 그대로 "
                                 "있습니다.\n저장할 공간이나 폴더의 권한을 확인한 뒤 [저장]을 누르거나 다시 "
                                 "종료해 주세요."));
    return false;
}

void TForm2::Timer1Timer()
{
    const QDateTime now = dw::Clock::now();
    const QDate today = now.date();
    m_trayPictureIndex = today.day();
    TrayIcon1->setIcon(QIcon(dw::mainwindow::trayPicture(m_trayPictureIndex)));
    Label4->setText(QString::number(today.day()));
    Label5->setText(QString::number(today.year()) + text("년 ") + QString::number(today.month()) + text("월"));

    const dw::ClockHandAngles angles = dw::clockHandAngles(now.time());
    placeHand(RotateImage1, angles.hour);
    placeHand(RotateImage2, angles.minute);
}

void TForm2::placeHand(dw::mainwindow::RotatedImage *hand, int angle)
{
    hand->setAngle(angle);
    hand->move(dw::clockHandPosition(angle, hand->size(), Image5->size()));
}

void TForm2::Timer2Timer()
{
    Timer2->stop();
    // A memo never shown was never read: nothing to save yet.
    if (!m_memo) {
        Timer2->start();
        return;
    }
    // Started again when the save has ended (saveEnded).
    m_memo->autoSave();
}

void TForm2::Timer3Timer()
{
    Timer3->stop();
    delete CounterBrowser;
}

void TForm2::Timer4Timer()
{
    Timer4->stop();
    if (Form6)
        Form6->Button1Click();
}

void TForm2::Timer5Timer()
{
    if (!AutoHideMenus)
        return;
    Timer5->stop();
    Panel2->setFixedWidth(kHiddenBarSize);
}

void TForm2::Timer6Timer()
{
    if (!AutoHideMenus)
        return;
    Timer6->stop();
    Panel3->setFixedHeight(kHiddenBarSize);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // The program ends only through the login window; while the application quits, let it.
    if (m_applicationQuitting) {
        event->accept();
        return;
    }
    event->ignore();
    // A tray may have come or gone since the start.
    setTrayAvailable(dw::ui::systemTrayAvailable());
    if (m_trayAvailable)
        hide();
    else
        dw::ui::closeLoginWindow(); // nowhere to put the window away: the program's own close
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keepButtonsInReach();
    if (!event->spontaneous())
        FormShow();
}

// Shown again from the tray, the window shows current data.
void TForm2::FormShow()
{
    RefreshVisiblePanel();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!m_welcome.isNull() && type == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        QMetaObject::invokeMethod(this, &TForm2::showWelcome, Qt::QueuedConnection);
        return false;
    }
    if (watched == qApp && type == QEvent::Quit) {
        m_applicationQuitting = true;
        // A quit that another window refuses leaves this window closable to the tray again.
        QTimer::singleShot(0, this, [this] { m_applicationQuitting = false; });
        return false;
    }
    if (watched == Panel1 && type == QEvent::Resize) {
        layoutClientArea();
        return false;
    }
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && AutoHideMenus) {
            if (w == Panel2 || Panel2->isAncestorOf(w)) {
                Panel2->setFixedWidth(kLeftBarWidth);
                Timer5->stop();
                Timer5->start();
            } else if (w == Panel3 || Panel3->isAncestorOf(w)) {
                Panel3->setFixedHeight(kBottomBarHeight);
                Timer6->stop();
                Timer6->start();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::keepButtonsInReach()
{
    // The window is not made smaller than the left bar's buttons and each page's controls need (in
    // the fonts they have now): the pages with a layout say what they need, the Home page places its
    // controls itself.
    Panel2->setMinimumHeight(FlatButton8->geometry().bottom() + 8);
    QSize pages;
    for (const MainPanel &p : m_mainPanels) {
        const QPoint corner = p.panel->childrenRect().bottomRight() + QPoint(16, 16);
        pages = pages.expandedTo(p.panel->layout() ? p.panel->minimumSizeHint() : QSize(corner.x(), corner.y()));
    }
    Panel1->setMinimumSize(pages);
    // Where the screen has less room than that, the pages scroll and the window still fits.
    QSize room = pages;
    if (const QScreen *s = screen())
        room = dw::ui::clientRoom(s->availableGeometry(), dw::ui::expectedFrame(this))
               - QSize(kLeftBarWidth, kBottomBarHeight);
    m_pageScroll->setMinimumSize(pages.boundedTo(room));
}

void TForm2::layoutClientArea()
{
    const QRect area = Panel1->rect();
    Image1->setGeometry(area);
    for (const MainPanel &p : m_mainPanels)
        p.panel->setGeometry(area);
    SpeedButton12->move(area.right() - SpeedButton12->width() - 2, 2);
    SpeedButton12->raise();
}
