/*
 * Builds the fixed-size welcome window: a painted title band, a painted week-calendar picture, a
 * message and two buttons. The first button opens the main window's settings entry and the
 * quick-guide page, then closes; the second only closes. Every close goes through closeEvent,
 * which starts Timer2. Its first tick stops it and schedules the window's deletion, and the
 * destructor then clears the Form10 global.
 */
#include "settings/Unit10.h"

#include "core/text/literal.h"
#include "ui/formparts.h"
#include "ui/glyphs.h"
#include "ui/helppage.h"
#include "ui/mainwindowlink.h"
#include "ui/windowkeys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

// Cleared by the destructor only when it still points at the window being destroyed.
TForm10 *Form10 = nullptr;

namespace {

// Window size; the pictures are sized from the width, e.g. Image2 is 500 - 40 = 460 wide.
constexpr int kWelcomeWidth = 500;
constexpr int kWelcomeHeight = 381;

using dw::text;

// The title picture: the greeting on a soft band.
QPixmap titleArt(const QSize &size)
{
    return dw::ui::titleBand(size, QColor(0x3f, 0x7c, 0xd2), QColor(0x7e, 0xb6, 0xf0),
                             QStringLiteral("Welcome to Dayweave"), text("Vantrel Dayweave에 오신 것을 환영합니다!"));
}

// The large picture: a week calendar with a few days marked, under a sunrise.
QPixmap welcomeArt(const QSize &size)
{
    // Paints back to front: the sky gradient, a half-transparent sun disc, the hill, then the
    // calendar card on top, so each layer covers the one before.
    QPixmap art = dw::ui::drawingPixmap(size, Qt::white);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xfd, 0xf1, 0xdc));
    sky.setColorAt(1, QColor(0xe4, 0xef, 0xfc));
    p.fillRect(art.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf7, 0xb7, 0x4a, 150));
    // Centred 70 px from the right and 10 px above the bottom with radius 60, so the picture edge
    // cuts off the lower part of the disc and the hill covers more of it.
    p.drawEllipse(QPointF(size.width() - 70, size.height() - 10), 60, 60);
    QPainterPath hill;
    // The outline starts at 80% of the height on the left and curves to 75% on the right; the two
    // lineTo calls close it along the bottom corners.
    hill.moveTo(0, size.height() * 0.8);
    hill.cubicTo(size.width() * 0.35, size.height() * 0.6, size.width() * 0.65, size.height(), size.width(),
                 size.height() * 0.75);
    hill.lineTo(size.width(), size.height());
    hill.lineTo(0, size.height());
    hill.closeSubpath();
    p.fillPath(hill, QColor(0xb9, 0xdb, 0xb2));

    const QStringList days{text("일"), text("월"), text("화"), text("수"), text("목"), text("금"), text("토")};
    const int cell = 46;
    // Centres seven 46-pixel columns: on the 460-wide Image2, (460 - 322) / 2 = 69.
    const int left = (size.width() - cell * 7) / 2;
    const int top = 14;
    p.setBrush(QColor(255, 255, 255, 235));
    p.setPen(QColor(0xc8, 0xd4, 0xe4));
    // The card reaches 8 px past the columns on each side and starts 6 px above them; at 96 high
    // it holds the 18-px day row and the 56-px boxes, which end at top + 78.
    p.drawRoundedRect(QRectF(left - 8, top - 6, cell * 7 + 16, 96), 8, 8);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 7; ++i) {
        // First column red, last column blue, the rest grey.
        p.setPen(i == 0 ? QColor(0xd6, 0x45, 0x45) : i == 6 ? QColor(0x3a, 0x6f, 0xc4) : QColor(0x44, 0x50, 0x60));
        p.drawText(QRect(left + i * cell, top, cell, 18), Qt::AlignCenter, days.at(i));
        const QRect box(left + i * cell + 4, top + 22, cell - 8, 56);
        p.setPen(Qt::NoPen);
        // Column 3 is the marked day: a blue box with a white number.
        p.setBrush(i == 3 ? QColor(0x4a, 0x86, 0xd8) : QColor(0xf2, 0xf5, 0xfa));
        p.drawRoundedRect(box, 5, 5);
        p.setPen(i == 3 ? Qt::white : QColor(0x44, 0x50, 0x60));
        // The numbers run 12 to 18 across the week.
        p.drawText(box.adjusted(0, 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(12 + i));
        // Columns 1, 3 and 4 get a bar at +30, and columns 1 and 3 a second, shorter bar at +40;
        // on the blue day the bars are white.
        if (i == 1 || i == 3 || i == 4) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 3 ? QColor(255, 255, 255, 220) : QColor(0xf0, 0x9a, 0x3e));
            p.drawRoundedRect(QRectF(box.x() + 6, box.y() + 30, box.width() - 12, 6), 3, 3);
            if (i != 4)
                p.drawRoundedRect(QRectF(box.x() + 6, box.y() + 40, box.width() - 18, 6), 3, 3);
        }
    }
    return art;
}

} // namespace

// No parent, so the window is top level and frees itself through Timer2 rather than with a parent.
TForm10::TForm10() : QWidget(nullptr)
{
    buildControls();
    dw::ui::setUpWindowKeys(this);
}

TForm10::~TForm10()
{
    if (Form10 == this)
        Form10 = nullptr;
}

void TForm10::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form10", text("Vantrel Dayweave - 환영합니다!"),
                                  QSize(kWelcomeWidth, kWelcomeHeight));

    // The label is made first so its size is known, and the picture is painted to that size.
    Image1 = dw::ui::makeLabel(this, "Image1", QString(), QRect(0, 0, kWelcomeWidth, 64));
    Image1->setPixmap(titleArt(Image1->size()));

    Image2 = dw::ui::makeLabel(this, "Image2", QString(), QRect(20, 76, kWelcomeWidth - 40, 120));
    Image2->setPixmap(welcomeArt(Image2->size()));

    Label1 = new QLabel(text("현재 처음 사용자로, 가장 기본적인 설정만 되어 있는 상태입니다.\n"
                             "퀵 가이드와 함께 지금 사용자 환경설정을 하시면\n"
                             "더욱 편리하게 Dayweave 프로그램을 사용하실 수 있습니다."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 206, kWelcomeWidth - 40, 60);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    SpeedButton2 = dw::ui::makeButton(this, "SpeedButton2", text("Dayweave 퀵 가이드 및 사용자 환경설정 시작"),
                                      QRect(70, 278, kWelcomeWidth - 140, 36));
    SpeedButton3 = dw::ui::makeButton(this, "SpeedButton3", text("퀵 가이드, 설정 없이 바로 시작"),
                                      QRect(70, 322, kWelcomeWidth - 140, 32));
    QFont big = SpeedButton2->font();
    big.setBold(true);
    SpeedButton2->setFont(big);
    // Default button, so Enter takes the settings path.
    SpeedButton2->setDefault(true);

    // 700 ms between the close and the deletion.
    Timer2 = dw::ui::makeTimer(this, "Timer2", 700);

    connect(SpeedButton2, &QPushButton::clicked, this, &TForm10::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm10::SpeedButton3Click);
    connect(Timer2, &QTimer::timeout, this, &TForm10::Timer2Timer);
}

void TForm10::SpeedButton2Click()
{
    // The main window's settings entry.
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->FlatButton6Click();
    // Opened after the settings entry; close() then starts the free timer through closeEvent.
    dw::ui::openHelpPage(QStringLiteral("quickguide"));
    close();
}

void TForm10::SpeedButton3Click()
{
    close();
}

// The base handler accepts the event, and then the free timer starts. Both buttons and the
// window's own close come through here.
void TForm10::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    FormClose();
}

void TForm10::FormClose()
{
    Timer2->start();
}

// Stopped first so the free happens once; deleteLater frees the window after control returns to
// the event loop.
void TForm10::Timer2Timer()
{
    Timer2->stop();
    deleteLater();
}
