/*
 * Builds the desktop strip: a frameless, stay-on-top tool window holding a thin row of gadgets
 * (user button, ticker, add button, battery, weather, date, clock) and a drop area in which one of
 * four panels opens at a time. Timers drive it: Timer1 re-places the bar and refreshes date and
 * time, Timer2 picks the next ticker lines and Timer3 uncovers them, Timer4 reads power, and
 * Timer5 starts a weather download whose answer arrives through weatherFetched. applyUserSettings
 * docks and shows the window; PlaceBar sizes it from the work area and, when docked, reserves the
 * screen edge. Clicks on labels and panels reach their handlers through eventFilter.
 */
#include "strip/Unit3.h"

#include "core/system/powerstatus.h"
#include "core/text/clock.h"
#include "core/text/installation.h"
#include "core/text/literal.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "core/text/settingslist.h"
#include "core/views/schedulelist.h"
#include "core/views/stripgeometry.h"
#include "core/views/ticker.h"
#include "strip/x11dock.h"
#include "ui/datebox.h"
#include "ui/elidedlabel.h"
#include "ui/glyphs.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/windowkeys.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

// Set by each constructor; the destructor clears it only while it still points at that instance,
// so destroying an older window never wipes a newer one's pointer.
TForm3 *Form3 = nullptr;

namespace {

using dw::text;

// The colour of the drop area around an open panel (see-through where the window's mask cuts it).
const QColor kDropAreaColour(0x42, 0x64, 0x3c);

// A default (invalid) colour leaves the panel painting nothing of its own. A valid colour needs
// autoFillBackground, or the palette's Window colour would never be drawn.
QFrame *makePanel(QWidget *parent, const char *name, const QColor &background = QColor())
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    if (background.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, background);
        panel->setPalette(p);
    }
    return panel;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, bool bold = false)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// autoRaise makes the button flat, with a frame drawn only while the mouse is over it; an empty
// hint leaves it with no tooltip.
QToolButton *makeFlatButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The nine weather pictures: sun, sun behind a cloud, clouds, rain, snow, lightning, warning, and
// two hatched squares.
QPixmap weatherPixmap(int index)
{
    // Drawn on a transparent 16×16 pixmap. Any index other than 0–5, 7 and 8 falls to the default
    // warning triangle.
    QPixmap pixmap = dw::ui::transparentPixmap(QSize(16, 16));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    auto sun = [&p](QPointF centre, qreal r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf5, 0xa6, 0x23));
        p.drawEllipse(centre, r, r);
    };
    // Three overlapping ellipses are merged by simplified(), so the grey outline runs once around
    // their union and not across the overlaps; y shifts the whole cloud down, e.g. y = 6 puts it
    // under the sun drawn at (10, 5).
    auto cloud = [&p](QColor colour, qreal y) {
        p.setPen(QPen(QColor(0x70, 0x78, 0x88), 0.8));
        p.setBrush(colour);
        QPainterPath path;
        path.addEllipse(QRectF(1, y + 2, 7, 6));
        path.addEllipse(QRectF(4, y, 8, 8));
        path.addEllipse(QRectF(8, y + 2, 7, 6));
        p.drawPath(path.simplified());
    };
    switch (index) {
    case 0:
        sun({8, 8}, 5.5);
        break;
    case 1:
        sun({10, 5}, 4.5);
        cloud(Qt::white, 6);
        break;
    case 2:
        cloud(QColor(0xc8, 0xcc, 0xd4), 1);
        cloud(Qt::white, 6);
        break;
    case 3:
    case 4:
    case 5:
        cloud(QColor(0xb0, 0xb6, 0xc0), 1);
        // One pen serves all three kinds: blue strokes for 3, lighter blue dots for 4, and a
        // yellow zigzag for 5.
        p.setPen(QPen(index == 3   ? QColor(0x20, 0x60, 0xe0)
                      : index == 4 ? QColor(0x60, 0x90, 0xd0)
                                   : QColor(0xf0, 0xc0, 0x00),
                      1.4));
        if (index == 5) {
            p.drawPolyline(QPolygonF({QPointF(9, 9), QPointF(6, 12), QPointF(9, 12), QPointF(6, 15.5)}));
        } else {
            // Three marks at x 4, 8 and 12: rain (3) as strokes slanting from (x, 11) to (x − 1.5,
            // 15), snow (4) as dots of radius 1 at y 13.
            for (int x : {4, 8, 12}) {
                if (index == 3)
                    p.drawLine(QPointF(x, 11), QPointF(x - 1.5, 15));
                else
                    p.drawEllipse(QPointF(x, 13), 1, 1);
            }
        }
        break;
    case 7:
    case 8: {
        const QColor colour = index == 7 ? QColor(0x30, 0x50, 0xd0) : QColor(0x80, 0x80, 0x10);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        // k runs −12, −8, …, 12, giving seven parallel diagonals; k = 0 runs corner to corner from
        // (2, 14) to (14, 2), and the parts of the outer lines that leave the pixmap are clipped.
        for (int k = -12; k < 16; k += 4)
            p.drawLine(QPointF(2 + k, 14), QPointF(14 + k, 2));
        break;
    }
    default: {
        p.setPen(QPen(QColor(0xa0, 0x60, 0x00), 1));
        p.setBrush(QColor(0xff, 0xd0, 0x20));
        p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)}));
        p.setPen(QPen(Qt::black, 1.6));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.5));
        break;
    }
    }
    return pixmap;
}

// A 10×14 plug: two prongs, a rounded body and a cable stub. Timer4Timer shows it while the
// machine runs on mains power.
QPixmap plugPixmap()
{
    QPixmap pixmap = dw::ui::transparentPixmap(QSize(10, 14));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(QRectF(2.5, 0.5, 1.5, 4));
    p.drawRect(QRectF(6, 0.5, 1.5, 4));
    p.drawRoundedRect(QRectF(1, 4, 8, 6), 1.5, 1.5);
    p.drawRect(QRectF(4.2, 10, 1.6, 4));
    return pixmap;
}

} // namespace

// The build order matters. Both panel trees must exist before the timers and CloseDropPanels,
// which lays the drop panels out against the strip's gadgets; m_weather must exist before Timer5
// can tick.
TForm3::TForm3(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    Form3 = this;
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Vantrel Dayweave - Taskbar"));
    // Closing only hides the window. The object and the Form3 pointer stay valid.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont designFont(QStringLiteral("돋움"));
    designFont.setPixelSize(12);
    setFont(designFont);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDropAreaColour);
    setPalette(palette);

    buildStrip();
    buildDropPanels();

    // Each timer is a child of the window, so it dies with it; it is connected but left stopped.
    auto timer = [this](const char *name, int interval, void (TForm3::*tick)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        return t;
    };
    // Timer1 refreshes the clock every 2 s, Timer2 waits 8 s between ticker steps, and Timer3
    // animates the cover every 25 ms. Timer4 polls power every 7 s, and Timer5 fires the first
    // weather fetch after 1 s. Only Timer1 and Timer2 start here; the rest wait for the ticker or
    // the user's settings.
    Timer1 = timer("Timer1", 2000, &TForm3::Timer1Timer);
    Timer2 = timer("Timer2", 8000, &TForm3::Timer2Timer);
    Timer3 = timer("Timer3", 25, &TForm3::Timer3Timer);
    Timer4 = timer("Timer4", 7000, &TForm3::Timer4Timer);
    Timer5 = timer("Timer5", 1000, &TForm3::Timer5Timer);
    Timer1->start();
    Timer2->start();

    setWeatherBaseUrl(dw::installationSetting(u"WeatherBaseUrl"));
    resize(800, dw::views::kStripHeight);
    // Starts with every panel hidden and a drop height of 0, so the window is only as tall as the
    // strip.
    CloseDropPanels();
    FormCreate();
    dw::ui::setUpWindowKeys(this);
}

TForm3::~TForm3()
{
    FormDestroy();
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::FormCreate()
{
    const dw::LoginState &state = dw::ui::session().state();
    FlatButton1->setWholeText(state.CurrentUser);
    dw::ui::ApplyFontToControls(state.ScreenFont, this);
}

// m_strut is reset along with the docked flag. After a later redock, PlaceBar will find a
// difference and write the strut again, since it skips writes that match.
void TForm3::FormDestroy()
{
    // The edge goes back to the other windows.
    if (m_docked)
        dw::strip::clearDockStrut(this);
    m_docked = false;
    m_strut = {};
}

// Sizes set here are starting values. layoutStrip places the panels, and Timer1 refreshes Panel4's
// width.
void TForm3::buildStrip()
{
    Panel13 = makePanel(this, "Panel13", QColor(0xec, 0xee, 0xf2));
    Panel13->setFrameShape(QFrame::StyledPanel);

    Panel1 = makePanel(Panel13, "Panel1");
    // A long user name ends in "…", whole in the tooltip.
    FlatButton1 = new dw::ui::ElidedToolButton(Panel1);
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton1->setAutoRaise(true);
    FlatButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = FlatButton1->font();
    bold.setBold(true);
    FlatButton1->setFont(bold);
    FlatButton1->setGeometry(2, 1, 125, 23);
    connect(FlatButton1, &QToolButton::clicked, this, &TForm3::FlatButton1Click);

    Panel8 = makePanel(Panel13, "Panel8", Qt::white);
    Panel8->setCursor(Qt::PointingHandCursor);
    Label1 = makeLabel(Panel8, "Label1", QStringLiteral("Vantrel Dayweave"), true);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(blue);
    Label2 = makeLabel(Panel8, "Label2", text("태스크바"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel9 = makePanel(Panel8, "Panel9", Qt::white);
    // Uncovered until the first ticker step, which shows the design texts side by side.
    Panel9->resize(2, dw::views::kStripHeight);
    placeTickerLabels();

    Panel7 = makePanel(Panel13, "Panel7");
    SpeedButton1 = makeFlatButton(Panel7, "SpeedButton1", QStringLiteral("+"), text("일정 추가"));
    SpeedButton1->setFont(bold);
    SpeedButton1->setGeometry(1, 1, 23, 23);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);

    Panel4 = makePanel(Panel13, "Panel4");
    Panel11 = makePanel(Panel4, "Panel11");
    Panel11->resize(72, 25);
    CGauge1 = new QProgressBar(Panel11);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    CGauge1->setGeometry(4, 7, 62, 11);
    CGauge1->setTextVisible(false);
    CGauge1->setRange(0, 100);
    CGauge1->setValue(100);
    // A small dark nub at the gauge's right end (the gauge spans x 4 to 66), drawn as a battery's
    // tip.
    FlatPanel1 = makePanel(Panel11, "FlatPanel1", QColor(0x60, 0x60, 0x60));
    dw::ui::setScreenFontRole(FlatPanel1, dw::ui::ScreenFontRole::HoldsContents);
    FlatPanel1->setGeometry(66, 9, 4, 7);
    Image4 = makeLabel(Panel11, "Image4", QString());
    dw::ui::setScreenFontRole(Image4, dw::ui::ScreenFontRole::Keeps);
    Image4->setPixmap(plugPixmap());
    Image4->setGeometry(30, 5, 10, 14);
    Label9 = makeLabel(Panel11, "Label9", QStringLiteral("2:54"));
    Label9->setGeometry(20, 6, 30, 13);
    Label9->setAlignment(Qt::AlignCenter);
    Label9->hide();

    Panel14 = makePanel(Panel4, "Panel14");
    Panel14->resize(72, 25);
    Panel14->setCursor(Qt::PointingHandCursor);
    Image5 = makeLabel(Panel14, "Image5", QString());
    dw::ui::setScreenFontRole(Image5, dw::ui::ScreenFontRole::Keeps);
    Image5->setGeometry(6, 4, 16, 16);
    Image5->setPixmap(weatherPixmap(0));
    Label10 = makeLabel(Panel14, "Label10", QStringLiteral("-"), true);
    Label10->setGeometry(24, 0, 46, 25);

    // Placeholder text until Timer1's first tick writes the real date and time.
    Panel5 = makeLabel(Panel4, "Panel5", text("----년 --월 --일 [--]"), true);
    Panel5->resize(168, 25);
    Panel5->setAlignment(Qt::AlignCenter);
    Panel5->setCursor(Qt::PointingHandCursor);
    Panel6 = makeLabel(Panel4, "Panel6", QStringLiteral("-- --:--"), true);
    Panel6->resize(86, 25);
    Panel6->setAlignment(Qt::AlignCenter);
    // 72 + 72 + 168 + 86 + 2 = 400 pixels at first. Once hideGadget zeroes a gadget's width, the
    // next Timer1 tick sums that 0 and shrinks Panel4.
    Panel4->resize(Panel11->width() + Panel14->width() + Panel5->width() + Panel6->width() + 2, 25);

    // These widgets have no clicked signal. eventFilter turns their left-button releases into
    // clicks, and re-places Label1 and Label2 when their font changes.
    for (QWidget *w : {static_cast<QWidget *>(Panel8), static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Panel9), static_cast<QWidget *>(Panel5), static_cast<QWidget *>(Panel14),
                       static_cast<QWidget *>(Image5), static_cast<QWidget *>(Label10)})
        w->installEventFilter(this);
}

// Panel2 is the drop area under or over the strip. The four panels inside it start at y 0;
// CloseDropPanels sets their final x positions.
void TForm3::buildDropPanels()
{
    Panel2 = makePanel(this, "Panel2", kDropAreaColour);
    const QColor panelColour(0xf6, 0xf7, 0xfa);

    Panel3 = makePanel(Panel2, "Panel3", panelColour);
    Panel3->setFrameShape(QFrame::Box);
    Panel3->setGeometry(0, 0, 129, 97);
    FlatButton2 = makeFlatButton(Panel3, "FlatButton2", text("메인화면 열기"), text("Dayweave 메인화면을 엽니다."));
    FlatButton2->setGeometry(6, 10, 117, 34);
    FlatButton3 = makeFlatButton(Panel3, "FlatButton3", text("종료"), text("Dayweave 프로그램을 종료합니다."));
    FlatButton3->setGeometry(6, 52, 117, 34);
    connect(FlatButton2, &QToolButton::clicked, this, &TForm3::FlatButton2Click);
    connect(FlatButton3, &QToolButton::clicked, this, &TForm3::FlatButton3Click);

    Panel10 = makePanel(Panel2, "Panel10", panelColour);
    Panel10->setFrameShape(QFrame::Box);
    Panel10->setGeometry(129, 0, 534, 193);
    // The caption label is unnamed; the count label sits 4 pixels after it. For example, "일주일간 일정"
    // at x 228 and width 84 puts its count at x 316.
    auto counted = [this](const char *caption, const char *name, int x, int captionWidth) {
        makeLabel(Panel10, "", text(caption), true)->setGeometry(x, 6, captionWidth, 18);
        QLabel *count = makeLabel(Panel10, name, text("0개"));
        count->setGeometry(x + captionWidth + 4, 6, 40, 18);
        return count;
    };
    Label4 = counted("오늘 일정", "Label4", 8, 58);
    Label6 = counted("내일 일정", "Label6", 118, 58);
    Label8 = counted("일주일간 일정", "Label8", 228, 84);
    TaskBar_Edit = new QPushButton(text("일정 편집"), Panel10);
    TaskBar_Edit->setObjectName(QStringLiteral("TaskBar_Edit"));
    connect(TaskBar_Edit, &QPushButton::clicked, this, &TForm3::TaskBar_EditClick);

    ListView1 = new dw::ui::ScheduleReportList(Panel10);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCompare(&TForm3::ListView1Compare);
    // The strip's panel is narrower than the main window's pages: "그룹" and "세부" give way.
    ListView1->setColumnWidth(dw::views::kGroupColumn, 50);
    ListView1->setColumnWidth(dw::views::kDetailGroupColumn, 50);

    Panel12 = makePanel(Panel2, "Panel12", panelColour);
    Panel12->setFrameShape(QFrame::Box);
    Panel12->resize(217, 193);
    MonthCalendar1 = new QCalendarWidget(Panel12);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    dw::ui::setUpCalendar(MonthCalendar1);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setGeometry(2, 2, 213, 189);

    Panel15 = makePanel(Panel2, "Panel15", panelColour);
    Panel15->setFrameShape(QFrame::Box);
    Panel15->resize(153, 81);
    Image6 = makeLabel(Panel15, "Image6", QString());
    dw::ui::setScreenFontRole(Image6, dw::ui::ScreenFontRole::Keeps);
    Image6->setGeometry(8, 10, 16, 16);
    Image6->setPixmap(weatherPixmap(0));
    Label11 = makeLabel(Panel15, "Label11", text("서울"), true);
    Label11->setGeometry(30, 8, 115, 18);
    Label12 = makeLabel(Panel15, "Label12", text("맑음"));
    Label12->setGeometry(8, 30, 80, 18);
    Label13 = makeLabel(Panel15, "Label13", text("-℃"));
    Label13->setGeometry(90, 30, 55, 18);
    Label14 = makeLabel(Panel15, "Label14", text("0000년 00월 00일 00시"));
    Label14->setGeometry(2, 56, 149, 18);
    Label14->setAlignment(Qt::AlignCenter);
    QPalette grey = Label14->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    Label14->setPalette(grey);
}

// Returns the raw text of Taskbar_pos or Taskbar_tasknum when it is not a strict integer, and
// leaves every setting after it unapplied. A bad Taskbar_pos returns before the window is even
// docked or shown. Missing keys keep their current values, except BarPosition, which falls back to
// 0.
std::optional<QString> TForm3::applyUserSettings(const dw::SettingsList &settings)
{
    auto setting = [&settings](const char *key) { return settings.value(QString::fromLatin1(key)); };
    BarPosition = 0;
    if (const auto v = setting("Taskbar_pos")) {
        const std::optional<int> n = dw::parseStrictInt(*v);
        if (!n)
            return *v;
        BarPosition = *n;
    }
    // Docking comes before show(). The dock window type must be set before the first show, and in
    // the Wayland case setWindowFlags leaves the widget hidden until shown again.
    DockAppBar();
    show();
    // Only the exact text "0" hides a gadget. A missing key leaves it visible; for battery and
    // weather, any other value also starts its timer.
    if (const auto v = setting("Taskbar_time"); v && *v == u"0")
        hideGadget(Panel6);
    if (const auto v = setting("Taskbar_date"); v && *v == u"0")
        hideGadget(Panel5);
    if (const auto v = setting("Taskbar_battery")) {
        if (*v == u"0")
            hideGadget(Panel11);
        else
            startBattery();
    }
    if (const auto v = setting("Taskbar_weather_location"))
        WeatherLocation = *v;
    if (const auto v = setting("Taskbar_weather")) {
        if (*v == u"0")
            hideGadget(Panel14);
        else
            startWeather();
    }
    if (const auto v = setting("Taskbar_tasknum")) {
        const std::optional<int> n = dw::parseStrictInt(*v);
        if (!n)
            return *v;
        TickerCount = *n;
    }
    if (const auto v = setting("Taskbar_showendsch"))
        TickerShowsDone = *v == u"1";
    return std::nullopt;
}

// Zeroing the width matters as much as hiding. layoutStrip advances its running x by each gadget's
// width, so a hidden gadget that kept its width would leave a gap.
void TForm3::hideGadget(QWidget *panel)
{
    panel->hide();
    panel->resize(0, panel->height());
}

// Reads once at once, so the gauge is right before Timer4's first 7-second tick.
void TForm3::startBattery()
{
    Timer4->start();
    Timer4Timer();
}

void TForm3::startWeather()
{
    Timer5->start();
}

// Deleting the old fetcher also removes its connection, so an answer still on its way from it
// cannot reach weatherFetched.
void TForm3::setWeatherBaseUrl(const QString &url)
{
    delete m_weather;
    m_weather = new dw::WeatherFetch(url, dw::programPath(QStringLiteral("weather.vtd")), this);
    connect(m_weather, &dw::WeatherFetch::finished, this, &TForm3::weatherFetched);
}

// Falls back to the primary screen while the window has no screen yet, e.g. before it is first
// shown.
QRect TForm3::workArea()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return dw::views::stripWorkArea(screen->availableGeometry(), m_knownWorkArea, BarPosition, screen->geometry());
}

void TForm3::DockAppBar()
{
    if (dw::strip::dockImpossible()) {
        // A Wayland session without an X server: no window may place itself or reserve an edge there.
        // The strip becomes an ordinary window the user can move, and says so once.
        setWindowFlags(Qt::Window);
        PlaceBar();
        // After the windows being shown now, so that it comes out on top of them.
        QTimer::singleShot(0, this, [this] {
            dw::ui::showNotice(this, QStringLiteral("이 데스크톱(Wayland)에서는 데스크톱 바를 화면 가장자리에 붙일 수 "
                                                    "없어 보통 창으로 엽니다."));
        });
        return;
    }
    // A dock is kept above other windows and out of the window list; the type must be set before
    // the window is first shown.
    dw::strip::setDockWindowType(this);
    m_docked = true;
    PlaceBar();
}

// Sets the window rectangle from the work area, the bar position and the open panel's height, then
// lays the strip out inside it. When docked, it also works out the edge reservation.
void TForm3::PlaceBar()
{
    const QRect area = workArea();
    setGeometry(dw::views::stripWindowRect(area, BarPosition, m_dropHeight));
    layoutStrip();
    if (m_docked) {
        // Written only when it changes: every write wakes the window manager.
        // In the window system's pixels: under a scale factor they are not the widgets' pixels.
        QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        QRect root;
        // The root is the union of every sibling screen, each converted at its own ratio, because
        // the strut is measured against the whole X root window.
        for (const QScreen *s : screen->virtualSiblings())
            root |= dw::views::toDevicePixels(s->geometry(), s->geometry().topLeft(), s->devicePixelRatio());
        const qreal ratio = screen->devicePixelRatio();
        const std::array<quint32, 12> strut =
            dw::views::stripStrut(dw::views::toDevicePixels(area, screen->geometry().topLeft(), ratio), root,
                                  BarPosition, qRound(dw::views::kStripHeight * ratio));
        // A failed write leaves m_strut unchanged, so the next PlaceBar (at the latest Timer1, 2 s
        // later) tries again.
        if (strut != m_strut && dw::strip::setDockStrut(this, strut))
            m_strut = strut;
    }
}

void TForm3::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutStrip();
}

// With the strip at the top and width w, the gadgets sit left to right inside Panel4, which is
// right-aligned. Panel7 (the "+" button) sits just left of Panel4, Panel1 takes x 0–129, and the
// ticker Panel8 fills the rest. For example, w = 800, a Panel4 of 400 and a 25-pixel strip give a
// ticker 800 − 400 − 25 − 129 = 246 wide. With BarPosition 1, the strip goes to the bottom and the
// drop area sits above it.
void TForm3::layoutStrip()
{
    const int w = width();
    const int strip = dw::views::kStripHeight;
    const bool bottom = BarPosition == 1;
    Panel13->setGeometry(0, bottom ? height() - strip : 0, w, strip);
    Panel2->setGeometry(0, bottom ? 0 : strip, w, m_dropHeight);

    int x = 0;
    for (QWidget *gadget : {static_cast<QWidget *>(Panel11), static_cast<QWidget *>(Panel14),
                            static_cast<QWidget *>(Panel5), static_cast<QWidget *>(Panel6)}) {
        gadget->setGeometry(x, 0, gadget->width(), strip);
        x += gadget->width();
    }
    Panel4->setGeometry(w - Panel4->width(), 0, Panel4->width(), strip);
    Panel7->setGeometry(Panel4->x() - strip, 0, strip, strip);
    Panel1->setGeometry(0, 0, 129, strip);
    // Clamped at 0 so a window narrower than the gadgets gives an empty ticker, not a negative
    // width.
    const int tickerWidth = std::max(0, Panel7->x() - 129);
    const bool resized = Panel8->width() != tickerWidth;
    Panel8->setGeometry(129, 0, tickerWidth, strip);
    // The cover moves only when the ticker's width changes. A layout pass between Timer3 ticks
    // leaves the cover where Timer3 put it.
    if (resized) {
        // The cover keeps its width and stays on the right edge.
        Panel9->setGeometry(tickerWidth - Panel9->width(), 0, Panel9->width(), strip);
    }
}

// adjustSize gives each label the width of its text in the current font; Label2 follows 6 pixels
// after Label1.
void TForm3::placeTickerLabels()
{
    const int height = dw::views::kStripHeight - 2;
    Label1->adjustSize();
    Label2->adjustSize();
    Label1->setGeometry(6, 1, Label1->width(), height);
    Label2->setGeometry(Label1->x() + Label1->width() + 6, 1, Label2->width(), height);
}

// The cover spans the whole ticker and is raised over the new labels. Timer3 then narrows it from
// the left, revealing the text left to right.
void TForm3::layoutTicker()
{
    placeTickerLabels();
    Panel9->setGeometry(0, 0, Panel8->width(), Panel8->height());
    Panel9->raise();
    Timer3->start();
}

// isVisibleTo(Panel2) looks at the panel's own visibility, not the window's, so the answer holds
// even while the window is hidden.
QWidget *TForm3::openDropPanel() const
{
    for (QWidget *panel : {static_cast<QWidget *>(Panel3), static_cast<QWidget *>(Panel10),
                           static_cast<QWidget *>(Panel12), static_cast<QWidget *>(Panel15)}) {
        if (panel->isVisibleTo(Panel2))
            return panel;
    }
    return nullptr;
}

// Clicking the open panel's trigger closes it. Any other panel's trigger hides the rest and opens
// that one.
void TForm3::ToggleDropPanel(QWidget *panel)
{
    for (QWidget *other : {static_cast<QWidget *>(Panel3), static_cast<QWidget *>(Panel10),
                           static_cast<QWidget *>(Panel12), static_cast<QWidget *>(Panel15)}) {
        if (other != panel)
            other->hide();
    }
    if (panel->isVisibleTo(Panel2)) {
        CloseDropPanels();
        return;
    }
    // CloseDropPanels runs before showing the new panel. It recomputes every panel's x from the
    // strip with the drop area shut, and clears the old mask.
    CloseDropPanels();
    panel->show();
    // The window grows by the panel's height on the next PlaceBar.
    m_dropHeight = panel->height();
    panel->move(panel->x(), 0);
    PlaceBar();
    // Only the strip and the open panel's column show.
    const int strip = dw::views::kStripHeight;
    const int w = width();
    const int h = height();
    const int left = panel->x();
    const int right = panel->x() + panel->width();
    // The mask cuts away the drop area left and right of the panel's column. With the strip on
    // top, w = 800 and Panel10 at x 129 with width 534, the rectangles (663, strip, 137, h −
    // strip) and (0, strip, 129, h − strip) are removed. What remains is the full strip plus the
    // column from x 129 to 663. std::max keeps the widths at 0 when the panel reaches past either
    // edge.
    QRegion region(0, 0, w, h);
    if (BarPosition == 1) {
        region -= QRegion(right, 0, std::max(0, w - right), h - strip);
        region -= QRegion(0, 0, std::max(0, left), h - strip);
    } else {
        region -= QRegion(right, strip, std::max(0, w - right), h - strip);
        region -= QRegion(0, strip, std::max(0, left), h - strip);
    }
    setMask(region);
}

// PlaceBar runs first with a drop height of 0, because the panel positions below are read from the
// strip layout it produces.
void TForm3::CloseDropPanels()
{
    for (QWidget *panel : {static_cast<QWidget *>(Panel3), static_cast<QWidget *>(Panel10),
                           static_cast<QWidget *>(Panel12), static_cast<QWidget *>(Panel15)})
        panel->hide();
    m_dropHeight = 0;
    PlaceBar();
    // The calendar opens under the date gadget and the weather panel under the weather gadget.
    // Panel10 takes the ticker's x and width; Panel3 keeps x 0, under the user button.
    Panel12->move(Panel4->x() + Panel5->x(), 0);
    Panel10->setGeometry(Panel8->x(), 0, Panel8->width(), Panel10->height());
    // The list panel takes the ticker's width: the list fills it, the button sits under it.
    ListView1->setGeometry(6, 28, std::max(0, Panel10->width() - 12), Panel10->height() - 28 - 34);
    TaskBar_Edit->setGeometry(std::max(6, Panel10->width() - 88), Panel10->height() - 30, 80, 24);
    Panel15->move(Panel4->x() + Panel14->x(), 0);
    // A panel that would run past the window's right edge is pushed back to end at it. For
    // example, a 217-wide calendar at x 700 in an 800-wide window moves to x 583.
    for (QWidget *panel : {static_cast<QWidget *>(Panel12), static_cast<QWidget *>(Panel15)}) {
        if (width() < panel->x() + panel->width())
            panel->move(Panel2->width() - panel->width(), 0);
    }
    clearMask();
}

// Runs every 2 s, so the bar also follows changes to the work area or screen. Panel4's width is
// re-summed from its gadgets here, which is how a gadget hidden by the settings drops out.
void TForm3::Timer1Timer()
{
    PlaceBar();
    const QDateTime now = dw::Clock::now();
    Panel5->setText(dw::views::stripDateText(now.date()));
    Panel6->setText(dw::views::stripClockText(now.time()));
    Panel4->resize(Panel5->width() + Panel6->width() + Panel11->width() + Panel14->width() + 2, Panel4->height());
    layoutStrip();
}

// While encryption runs, Timer2 keeps ticking and simply tries again 8 s later.
void TForm3::Timer2Timer()
{
    dw::LoginState &state = dw::ui::session().state();
    if (state.EncryptionRunning)
        return;
    // Stopped during the step; Timer3 restarts it once the new lines are fully uncovered, so steps
    // never overlap.
    Timer2->stop();
    const dw::views::TickerStep step = dw::views::nextTickerStep(dw::views::ViewSource::of(state, TickerShowsDone),
                                                                 dw::Clock::today(), TickerIndex, TickerCount);
    // The returned index is kept for the next call. TickerCount comes from the Taskbar_tasknum
    // setting.
    TickerIndex = step.index;
    Label1->setText(step.lines.first);
    Label2->setText(step.lines.second);
    layoutTicker();
}

void TForm3::Timer3Timer()
{
    // Shrinks the cover by 12 pixels per 25 ms tick, keeping it right-aligned. A 246-wide cover
    // reaches −6 after 21 ticks (about half a second); it is then held at 2 pixels, Timer3 stops,
    // and Timer2 starts the next 8-second wait.
    int w = Panel9->width() - 12;
    if (w <= 1) {
        w = 2;
        Timer3->stop();
        Timer2->start();
    }
    Panel9->setGeometry(Panel8->width() - w, 0, w, Panel8->height());
}

void TForm3::Timer4Timer()
{
    const dw::PowerStatus status = dw::readPowerStatus(m_powerFolder);
    // The plug appears on any nonzero AC-line value and disappears otherwise.
    if (status.acLine != 0) {
        Image4->show();
        Label9->hide();
    } else {
        Image4->hide();
    }
    // An unknown percentage shows a full gauge and writes "?" into Label9, without changing
    // whether Label9 is shown.
    if (status.batteryPercent != dw::PowerStatus::kUnknown) {
        CGauge1->setValue(status.batteryPercent);
    } else {
        CGauge1->setValue(100);
        Label9->setText(QStringLiteral("?"));
    }
}

void TForm3::Timer5Timer()
{
    // The first tick comes 1 s after startWeather; every later one comes 500 000 ms (500 s) apart.
    // Setting the interval of a running QTimer restarts it, so a click through Panel14Click also
    // pushes the next automatic fetch 500 s out.
    Timer5->setInterval(500000);
    // A click while a download runs adds nothing: the answer on its way serves it.
    m_weather->start();
}

// The strip's icon and the weather panel's icon are kept the same.
void TForm3::setWeatherPicture(int index)
{
    Image5->setPixmap(weatherPixmap(index));
    Image6->setPixmap(weatherPixmap(index));
}

// The tooltip also becomes "오류", and showWeatherPanel copies it into the panel's description line.
void TForm3::showWeatherFailure()
{
    setWeatherPicture(dw::kWeatherFailurePicture);
    Label10->setText(text("오류"));
    Image5->setToolTip(text("오류"));
}

void TForm3::weatherFetched(dw::WeatherFetch::Outcome outcome, const QByteArray &body)
{
    switch (outcome) {
    case dw::WeatherFetch::Success:
        WeatherHttpSuccess(body);
        break;
    case dw::WeatherFetch::InvalidHost:
        WeatherHttpInvalidHost();
        break;
    case dw::WeatherFetch::ConnectionFailed:
        WeatherHttpConnectionFailed();
        break;
    case dw::WeatherFetch::Failure:
        WeatherHttpFailure();
        break;
    }
    // The panel opened before the answer came shows the answer.
    if (Panel15->isVisibleTo(Panel2))
        showWeatherPanel();
}

// A feed that fails to parse, or a location with no match in WeatherLines, shows the error state.
// Without a description, the tooltip keeps whatever it showed before.
void TForm3::WeatherHttpSuccess(const QByteArray &body)
{
    if (!ReadWeatherNode(body)) {
        showWeatherFailure();
        return;
    }
    const dw::WeatherShown shown = dw::matchWeather(WeatherLines, WeatherLocation);
    if (shown.failed) {
        showWeatherFailure();
        return;
    }
    if (shown.hasDescription)
        Image5->setToolTip(shown.description);
    setWeatherPicture(shown.picture);
    Label10->setText(shown.temperature + text("℃"));
}

void TForm3::WeatherHttpFailure()
{
    showWeatherFailure();
}

void TForm3::WeatherHttpInvalidHost()
{
    showWeatherFailure();
}

void TForm3::WeatherHttpConnectionFailed()
{
    showWeatherFailure();
}

bool TForm3::ReadWeatherNode(QByteArrayView feed)
{
    return dw::readWeatherFeed(feed, WeatherLines, ObservationTime);
}

// Everything is copied from the strip gadget: the tooltip becomes the description and Label10
// gives the temperature, so panel and strip always agree.
void TForm3::showWeatherPanel()
{
    Label11->setText(WeatherLocation);
    Label12->setText(Image5->toolTip());
    Label13->setText(Label10->text());
    Label14->setText(dw::observationTimeText(ObservationTime));
}

// The panel first shows the values already held. weatherFetched refills it if the answer arrives
// while the panel is still open.
void TForm3::Panel14Click()
{
    ToggleDropPanel(Panel15);
    Timer5Timer();
    showWeatherPanel();
}

void TForm3::FlatButton1Click()
{
    ToggleDropPanel(Panel3);
}

// The button lives in Panel3, which must be open; FlatButton1Click then toggles that panel shut.
void TForm3::FlatButton2Click()
{
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->M1Click();
    FlatButton1Click();
}

void TForm3::FlatButton3Click()
{
    // closeLoginWindow may destroy this window. The QPointer becomes null in that case, and the
    // panel toggle is skipped.
    const QPointer<TForm3> self(this);
    dw::ui::closeLoginWindow();
    if (self)
        FlatButton1Click();
}

void TForm3::SpeedButton1Click()
{
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->FlatButton8Click();
}

// The list is refilled on every toggle, closing included.
void TForm3::Label1Click()
{
    ToggleDropPanel(Panel10);
    fillWeekList();
}

// The "오늘 일정" and "내일 일정" counts come from normalScheduleCount for today and tomorrow. The week
// count is the number of rows actually listed.
void TForm3::fillWeekList()
{
    dw::LoginState &state = dw::ui::session().state();
    const dw::views::ViewSource source = dw::views::ViewSource::of(state, true);
    const QDate today = dw::Clock::today();
    const QList<dw::ScheduleListRow> rows = dw::views::weekListRows(source, today);
    ListView1->setRows(rows);
    ListView1->sortRows();
    Label4->setText(QString::number(dw::views::normalScheduleCount(source, today)) + text("개"));
    Label6->setText(QString::number(dw::views::normalScheduleCount(source, today.addDays(1))) + text("개"));
    Label8->setText(QString::number(rows.size()) + text("개"));
}

dw::views::ListSort TForm3::ListView1Compare()
{
    return dw::views::ListSort{}; // the date text, ascending
}

std::optional<std::pair<QString, QString>> TForm3::selectedScheduleRow() const
{
    const std::optional<dw::ScheduleListRow> row = ListView1->selectedRow();
    if (!row)
        return std::nullopt;
    return std::make_pair(row->id, row->date);
}

// With no row selected, nothing happens. Otherwise the main window gets the row's id and date, if
// a main window exists. Label1Click then toggles the list panel shut, since the button sits inside
// it.
void TForm3::TaskBar_EditClick()
{
    const auto selected = selectedScheduleRow();
    if (!selected)
        return;
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink()) {
        dw::ScheduleListRow row;
        row.id = selected->first;
        row.date = selected->second;
        main->BitBtn1Click(dw::views::EditSource::Strip, row);
    }
    Label1Click();
}

// The calendar jumps back to today on every toggle, whether opening or closing.
void TForm3::Panel5Click()
{
    ToggleDropPanel(Panel12);
    MonthCalendar1->setSelectedDate(dw::Clock::today());
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    // The screen font comes after the labels were placed: they take the width of their text in it.
    if (event->type() == QEvent::FontChange && (watched == Label1 || watched == Label2))
        placeTickerLabels();
    // Only left-button releases count as clicks. The matched event is consumed by returning true;
    // every other event goes on to QWidget's filter.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Panel8 || watched == Label1 || watched == Label2 || watched == Panel9) {
            Label1Click();
            return true;
        }
        if (watched == Panel5) {
            Panel5Click();
            return true;
        }
        if (watched == Panel14 || watched == Image5 || watched == Label10) {
            Panel14Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
