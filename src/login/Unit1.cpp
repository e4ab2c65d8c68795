#include "login/Unit1.h"

#include "core/richtext/richimage.h"
#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/encryptionrun.h"
#include "core/store/groups.h"
#include "core/store/leftovers.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/installation.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "exchange/Unit_backup.h"
#include "mainwindow/Unit2.h"
#include "online/Unit11.h"
#include "settings/Unit5.h"
#include "ui/formparts.h"
#include "ui/glyphs.h"
#include "ui/launcher.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/turningring.h"
#include "ui/windowkeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

TForm1 *Form1 = nullptr;

namespace {

using dw::ui::makeLabel;
using dw::ui::makeTimer;

constexpr int kLoginWidth = 457;
constexpr int kLoginHeight = 473;
const QSize kThumbSize(80, 60);

TForm1::NewUserWizardOpener &wizardOpener()
{
    static TForm1::NewUserWizardOpener opener;
    return opener;
}

// The window's background, drawn straight into the window when it is painted: a pixmap of the whole
// window would cost its memory and a second drawing before the login window first appears. Only the
// rows a paint asks for are worked out: the list and the panels over the background repaint it
// where they change.
class BackgroundArt final : public QLabel
{
public:
    explicit BackgroundArt(QWidget *parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const QRect exposed = event->rect();
        paintBandAndWave(p, exposed.top(), qMin(exposed.bottom(), kArtHeight - 1));
        if (exposed.bottom() >= kArtHeight)
            p.fillRect(0, kArtHeight, width(), height() - kArtHeight, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(0xa8, 0xc0, 0xe0));
        p.drawRect(0, 0, kLoginWidth - 1, kLoginHeight - 1);
    }

private:
    static constexpr int kBandHeight = 210; // the light blue fades to white over these rows
    static constexpr int kArtHeight = 216;  // and the wave ends above this one

    // The wave's lower edge, a cubic curve from (0, 200) to (width, 195), as a height per column.
    static const std::array<double, kLoginWidth> &waveEdge()
    {
        static const std::array<double, kLoginWidth> edge = [] {
            std::array<double, kLoginWidth> heights{};
            const auto bezier = [](double t, double a, double b, double c, double d) {
                const double u = 1 - t;
                return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
            };
            for (int x = 0; x < kLoginWidth; ++x) {
                double lo = 0, hi = 1;
                for (int i = 0; i < 30; ++i) {
                    const double mid = (lo + hi) / 2;
                    (bezier(mid, 0, 150, 300, kLoginWidth) < x + 0.5 ? lo : hi) = mid;
                }
                heights[x] = bezier(lo, 200, 170, 230, 195);
            }
            return heights;
        }();
        return edge;
    }

    // Rows first to last of the band and the translucent wave over it, worked out pixel by pixel.
    // Drawn with a gradient brush and an antialiased path, the same picture made Qt's raster engine
    // share the fills out to its thread pool, which the first paint then had to start. A row that
    // the wave's edge does not cross is one colour and is filled straight into the window; only the
    // few rows it crosses are made as a picture: a picture of the whole band was 400 KB of new
    // memory to touch during the first paint.
    static void paintBandAndWave(QPainter &p, int first, int last)
    {
        if (first > last)
            return;
        const std::array<double, kLoginWidth> &edge = waveEdge();
        const QColor top(0xd6, 0xe6, 0xfa);
        const QColor wave(0xe8, 0xf0, 0xfc);
        constexpr double kWaveAlpha = 160.0 / 255.0;
        const auto range = std::minmax_element(edge.begin(), edge.end());
        const double lowest = *range.first;
        const double highest = *range.second;
        // `cover`: the part of the pixel's height that lies above the edge.
        const auto colour = [&](int y, double cover) {
            const double fade = qMin(1.0, (y + 0.5) / kBandHeight);
            const double a = kWaveAlpha * cover;
            const auto mix = [&](int from, int over) {
                const double base = from + (255 - from) * fade;
                return qRound(base + (over - base) * a);
            };
            return qRgb(mix(top.red(), wave.red()), mix(top.green(), wave.green()), mix(top.blue(), wave.blue()));
        };
        const auto crossed = [&](int y) { return y + 1 > lowest && y < highest; };
        int firstCrossed = -1, lastCrossed = -1;
        for (int y = first; y <= last;) {
            if (crossed(y)) {
                if (firstCrossed < 0)
                    firstCrossed = y;
                lastCrossed = y++;
                continue;
            }
            // Wholly above the edge (all wave) or below it (no wave): runs of rows of one colour.
            const QRgb c = colour(y, y + 1 <= lowest ? 1.0 : 0.0);
            int end = y + 1;
            while (end <= last && !crossed(end) && colour(end, end + 1 <= lowest ? 1.0 : 0.0) == c)
                ++end;
            p.fillRect(0, y, kLoginWidth, end - y, QColor(c));
            y = end;
        }
        if (firstCrossed < 0)
            return;
        // On a HiDPI screen the crossed rows are worked out in the screen's pixels: `scale` rows and
        // columns of them to a row and a column of the window.
        const int scale = qMax(1, qCeil(p.device()->devicePixelRatio()));
        QImage band(kLoginWidth * scale, (lastCrossed - firstCrossed + 1) * scale, QImage::Format_RGB32);
        band.setDevicePixelRatio(scale);
        for (int row = 0; row < band.height(); ++row) {
            auto *line = reinterpret_cast<QRgb *>(band.scanLine(row));
            const int y = firstCrossed + row / scale;
            const double top = firstCrossed + double(row) / scale;
            // Most pixels of a crossed row lie wholly on one side of the edge.
            const QRgb under = colour(y, 0.0);
            const QRgb over = colour(y, 1.0);
            for (int x = 0; x < band.width(); ++x) {
                const double cover = (edge[size_t(x / scale)] - top) * scale;
                line[x] = cover <= 0 ? under : cover >= 1 ? over : colour(y, cover);
            }
        }
        p.drawImage(0, firstCrossed, band);
    }
};

// Shown until a user is chosen, made as large as the framed box shows it: a picture of another size
// would be scaled, smoothly, at every paint of the box.
QPixmap defaultProfileArt()
{
    QPixmap art = dw::ui::drawingPixmap(QSize(158, 118), QColor(0xf4, 0xf7, 0xfc));
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xd6, 0xea));
    p.drawEllipse(QPointF(79, 45), 22, 22);
    p.drawRoundedRect(QRectF(41, 73, 76, 60), 30, 30);
    return art;
}

QPixmap emptyThumbnail()
{
    QPixmap thumb = dw::ui::drawingPixmap(kThumbSize, QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&thumb);
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawRect(0, 0, kThumbSize.width() - 1, kThumbSize.height() - 1);
    return thumb;
}

// An entry of the user list whose name cannot be a folder name: the empty frame, crossed out.
QPixmap damagedThumbnail()
{
    QPixmap thumb = emptyThumbnail();
    QPainter p(&thumb);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd0, 0x40, 0x40), 3));
    p.drawLine(24, 14, kThumbSize.width() - 24, kThumbSize.height() - 14);
    p.drawLine(kThumbSize.width() - 24, 14, 24, kThumbSize.height() - 14);
    return thumb;
}

// A user's thumbnail, or an empty frame when the picture is missing: a lost picture never keeps a
// user from the list.
QPixmap userThumbnail(const QString &user)
{
    const auto path = dw::userPath(user, QStringLiteral("myimage_thumb.bmp"));
    if (!path)
        return damagedThumbnail();
    // Read as the BMP the wizard writes: asked for by its name alone, Qt would first load and ask
    // every picture plugin it has. Anything else under that name is still read as before.
    QPixmap thumb = QPixmap::fromImage(dw::readPictureFile(*path, "bmp"));
    if (thumb.isNull())
        return emptyThumbnail();
    if (thumb.size() != kThumbSize)
        thumb = thumb.scaled(kThumbSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return thumb;
}

// A user's thumbnail, read the first time it is drawn: the list shows eight users at a time, and the
// pictures of all of them read at once would delay the window.
class ThumbnailEngine final : public QIconEngine
{
public:
    explicit ThumbnailEngine(const QString &user) : m_user(user) {}

    QIconEngine *clone() const override { return new ThumbnailEngine(*this); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size.boundedTo(kThumbSize); }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    const QIcon &icon()
    {
        if (m_icon.isNull())
            m_icon = QIcon(userThumbnail(m_user));
        return m_icon;
    }

    QString m_user;
    QIcon m_icon;
};

QString damagedUserEntryText()
{
    return QStringLiteral(
        "사용자 목록의 사용자 이름이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.");
}

QString damagedProfileText()
{
    return QStringLiteral("사용자 프로파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.");
}

// A data-settings run that was cut short (the program killed, the power gone) is completed or undone
// before the profile is read, so that the password asked for matches the files. False: the user's
// files are not to be used now.
bool settleEncryptionRun(QWidget *parent, const QString &user)
{
    using Outcome = dw::InterruptedRunResult::Outcome;
    const dw::InterruptedRunResult settled = dw::finishInterruptedEncryptionRun(user);
    switch (settled.outcome) {
    case Outcome::None:
        return true;
    case Outcome::Completed:
        dw::ui::showInformation(parent, QStringLiteral("지난번에 끝나지 못한 일정 암호화 설정 변경을 마무리했습니다."));
        return true;
    case Outcome::RolledBack:
        dw::ui::showInformation(parent, QStringLiteral("지난번에 끝나지 못한 일정 암호화 설정 변경을 취소하고\n"
                                                       "이전 상태로 되돌렸습니다."));
        return true;
    case Outcome::Failed:
        break;
    }
    dw::ui::showError(parent, settled.error + QStringLiteral("\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요."));
    return false;
}

QFrame *makeLoginPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(20, 215, kLoginWidth - 40, 220);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(false);
    return panel;
}

QToolButton *makeSpeedButton(QWidget *parent, const char *name, const QString &hint, dw::ui::Glyph glyph,
                             const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Drawn, not looked up in the icon theme: the theme's first look-up costs as much as the rest of
    // the window.
    button->setIcon(QIcon(dw::ui::glyphPixmap(glyph, 18, QColor(0x4a, 0x6a, 0x96))));
    button->setGeometry(geometry);
    return button;
}

} // namespace

// A schedules file from this size on takes a noticeable while to read from a disk: the login shows
// how far the read has come, over the login window.
namespace {

constexpr qint64 kShowReadProgressFrom = qint64(32) << 20;

} // namespace

void TForm1::showScheduleReadProgress(qint64 done, qint64 total)
{
    static QPointer<QProgressDialog> dialog;
    if (total < kShowReadProgressFrom)
        return;
    if (!dialog) {
        dialog = new QProgressDialog(QStringLiteral("일정 파일을 읽는 중입니다... (%1 MB)").arg(total >> 20), QString(),
                                     0, 1000);
        dialog->setObjectName(QStringLiteral("ScheduleReadProgress"));
        dialog->setWindowTitle(dw::ui::programTitle());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoReset(false);
    }
    dialog->setValue(int(done * 1000 / total));
    if (done >= total)
        delete dialog;
}

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    buildControls();
    dw::ui::installSession(&m_session, this);
    // The stores report file errors through the application's error box.
    dw::SchClass::setErrorHandler([](const QString &text) { dw::ui::showError(nullptr, text); });
    dw::SchRepClass::setErrorHandler([](const QString &text) { dw::ui::showError(nullptr, text); });
    dw::SchClass::setNoticeHandler([](const QString &text) { dw::ui::showInformation(nullptr, text); });
    dw::SchClass::setReadProgressHandler(&TForm1::showScheduleReadProgress);
    ValueListEditor3 = dw::defaultProgramSettings();
    state().setCipher({false, dw::unsetScheduleKey()});
    state().EncryptionRunning = false;
    state().SkipCloseBackup = true;
    state().ConfirmClose = false;
    FormCreate();
    dw::ui::setUpWindowKeys(this, ListView1);
}

TForm1::~TForm1()
{
    showLoading(false);
    dw::ui::removeSession(&m_session);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::setNewUserWizardOpener(NewUserWizardOpener opener)
{
    wizardOpener() = std::move(opener);
}

struct TForm1::UserButtonRow
{
    const char *name;
    const char *hint;
    dw::ui::Glyph glyph;
    int left;
    QToolButton *TForm1::*member;
    void (TForm1::*click)();
};

// Left to right under the user list.
const TForm1::UserButtonRow TForm1::kUserButtons[] = {
    {"SpeedButton1", "새 사용자 추가", dw::ui::Glyph::AddUser, 0, &TForm1::SpeedButton1, &TForm1::SpeedButton1Click},
    {"SpeedButton3", "사용자 삭제", dw::ui::Glyph::RemoveUser, 34, &TForm1::SpeedButton3, &TForm1::SpeedButton3Click},
    {"SpeedButton4", "설정", dw::ui::Glyph::Settings, 68, &TForm1::SpeedButton4, &TForm1::SpeedButton4Click},
};

struct TForm1::TimerRow
{
    const char *name;
    int interval;
    QTimer *TForm1::*member;
    void (TForm1::*timeout)();
};

const TForm1::TimerRow TForm1::kTimers[] = {
    {"Timer1", 1000, &TForm1::Timer1, &TForm1::Timer1Timer},
    {"Timer2", 1000, &TForm1::Timer2, &TForm1::Timer2Timer},
    {"Timer3", 500, &TForm1::Timer3, &TForm1::Timer3Timer},
    {"Timer4", 1000, &TForm1::Timer4, &TForm1::Timer4Timer},
};

void TForm1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(dw::ui::programTitle());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kLoginWidth, kLoginHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("돋움"));
    f.setPixelSize(13);
    setFont(f);

    Image1 = new BackgroundArt(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->installEventFilter(this);

    Label1 = makeLabel(this, "Label1", QStringLiteral("v 2.1.0"), QRect(12, kLoginHeight - 24, 80, 16));
    // Palettes, not style sheets: a style sheet's style is built and polishes the window before it
    // first appears.
    QPalette versionColour = Label1->palette();
    versionColour.setColor(QPalette::WindowText, QColor(0x7a, 0x8a, 0xa0));
    Label1->setPalette(versionColour);

    RxGIFAnimator1 = new dw::ui::TurningRing(this);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    RxGIFAnimator1->setGeometry(16, 14, 36, 36);

    Image2 = makeLabel(this, "Image2", QString(), QRect((kLoginWidth - 160) / 2, 34, 160, 120));
    Image2->setScaledContents(true);
    Image2->setPixmap(defaultProfileArt());
    Image2->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette frame = Image2->palette();
    frame.setColor(QPalette::WindowText, QColor(0xb8, 0xc8, 0xe0)); // a plain frame's line
    frame.setColor(QPalette::Window, QColor(0xf4, 0xf7, 0xfc));
    Image2->setPalette(frame);
    Image2->setAutoFillBackground(true);

    Label3 = makeLabel(this, "Label3", QStringLiteral("모라비네"), QRect(0, 164, kLoginWidth, 40));
    Label3->setAlignment(Qt::AlignCenter);
    {
        QFont big = Label3->font();
        big.setPixelSize(27);
        big.setBold(true);
        Label3->setFont(big);
    }

    SpeedButton2 = makeSpeedButton(this, "SpeedButton2", QStringLiteral("종료"), dw::ui::Glyph::Close,
                                   QRect(kLoginWidth - 30, 6, 24, 24));

    // User choice.
    Panel2 = makeLoginPanel(this, "Panel2");
    Label2 = makeLabel(Panel2, "Label2", QStringLiteral("사용자 선택"), QRect(4, 0, 200, 18));
    ListView1 = new QListWidget(Panel2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(kThumbSize);
    ListView1->setGridSize(QSize(kThumbSize.width() + 24, kThumbSize.height() + 30));
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setWrapping(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setGeometry(0, 22, Panel2->width(), 160);
    ListView1->installEventFilter(this);
    for (const UserButtonRow &row : kUserButtons)
        this->*row.member =
            makeSpeedButton(Panel2, row.name, QString::fromUtf8(row.hint), row.glyph, QRect(row.left, 188, 30, 28));

    // Password entry.
    Panel3 = makeLoginPanel(this, "Panel3");
    Label4 = makeLabel(Panel3, "Label4", QStringLiteral("암호 입력"), QRect(98, 50, 220, 18));
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    dw::ui::maskWithStars(Edit1);
    Edit1->setMaxLength(30);
    Edit1->setGeometry(98, 72, 220, 24);
    Edit1->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("취소"), Panel3);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(238, 104, 80, 26);
    Panel3->hide();

    // Automatic-login countdown.
    Panel4 = makeLoginPanel(this, "Panel4");
    Label5 =
        makeLabel(Panel4, "Label5", QStringLiteral("5초후 자동 로그인 합니다..."), QRect(0, 60, Panel4->width(), 20));
    Label5->setAlignment(Qt::AlignCenter);
    Button2 = new QPushButton(QStringLiteral("취소"), Panel4);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry((Panel4->width() - 80) / 2, 92, 80, 26);
    Panel4->hide();

    // Login settings.
    Panel5 = makeLoginPanel(this, "Panel5");
    Label6 = makeLabel(Panel5, "Label6", QStringLiteral("로그인 환경설정"), QRect(4, 0, 200, 18));
    GroupBox1 = new QGroupBox(QStringLiteral("시작 설정"), Panel5);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 22, Panel5->width(), 48);
    CheckBox1 = new QCheckBox(QStringLiteral("윈도우 시작시 자동 실행"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(12, 20, 300, 20);
    GroupBox2 = new QGroupBox(QStringLiteral("자동 로그인 설정"), Panel5);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(0, 76, Panel5->width(), 80);
    CheckBox2 = new QCheckBox(QStringLiteral("자동 로그인 기능 사용"), GroupBox2);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(12, 20, 300, 20);
    Label7 = makeLabel(GroupBox2, "Label7", QStringLiteral("자동 로그인할 사용자"), QRect(12, 48, 140, 22));
    ComboBox1 = new QComboBox(GroupBox2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(156, 46, 200, 24);
    SpeedButton5 = new QPushButton(QStringLiteral("확인"), Panel5);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setGeometry(Panel5->width() - 80, 166, 80, 26);
    Panel5->hide();

    for (const TimerRow &row : kTimers)
        this->*row.member = makeTimer(this, row.name, row.interval);

    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TForm1::ListView1DblClick);
    for (const UserButtonRow &row : kUserButtons)
        connect(this->*row.member, &QToolButton::clicked, this, row.click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TForm1::SpeedButton5Click);
    for (const TimerRow &row : kTimers)
        connect(this->*row.member, &QTimer::timeout, this, row.timeout);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm1::FormCreate()
{
    QString error;
    m_programSettingsRead = dw::loadProgramSettings(ValueListEditor4, &error);
    if (!m_programSettingsRead) {
        dw::ui::showError(this, error);
        return;
    }
    if (const auto v = ValueListEditor4.value(u"AutoStart"))
        CheckBox1->setChecked(*v == u"1");
    if (const auto v = ValueListEditor4.value(u"AutoLogin"))
        CheckBox2->setChecked(*v == u"1");
    AutoLoginUser = ValueListEditor4.valueOr(u"AutoLogin_user", QString());
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the window is on screen, so that the questions of the first showing appear over it.
    QMetaObject::invokeMethod(this, &TForm1::FormShow, Qt::QueuedConnection);
}

void TForm1::FormShow()
{
    const dw::UserListRead users = dw::loadUserList();
    ListView1->clear();
    ImageList1.clear();
    ComboBox1->clear();
    // Before the window's first paint the entries show an empty frame: reading the first picture
    // costs as much as the rest of that paint. The pictures come right after it (showUserPictures).
    const QIcon placeholder = m_painted ? QIcon() : QIcon(emptyThumbnail());
    for (int i = 0; i < users.names.size(); ++i) {
        const QString &name = users.names.at(i);
        // A damaged entry stays listed, so that the list and the automatic-login choice keep
        // their order, but it never becomes a path.
        const bool damaged = users.isDamaged(i);
        ImageList1.append(damaged ? QIcon(damagedThumbnail()) : QIcon(new ThumbnailEngine(name)));
        auto *item = new QListWidgetItem(m_painted ? ImageList1.last() : placeholder, name, ListView1);
        item->setTextAlignment(Qt::AlignHCenter);
        if (damaged)
            item->setToolTip(damagedUserEntryText());
        ComboBox1->addItem(name);
        if (name == AutoLoginUser)
            ComboBox1->setCurrentIndex(i);
    }
    if (ComboBox1->currentIndex() < 0 && ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    // The users read before a damaged line stay listed and usable by hand, but the rest of this
    // showing (the first-user question, the automatic login) does not happen over a list cut short.
    if (!users.ok()) {
        dw::ui::showError(this, users.error);
        return;
    }

    if (!FirstLoginShow)
        return;
    FirstLoginShow = false;

    if (ListView1->count() == 0) {
        if (dw::ui::askYesNo(this, QStringLiteral("Dayweave 사용자가 아무도 개설되지 않았습니다.\n"
                                                  "개설하시겠습니까?")))
            Timer3->start();
    }

    if (CheckBox2->isChecked() && ComboBox1->currentIndex() >= 0 && ComboBox1->currentIndex() < ListView1->count()) {
        ListView1->setCurrentRow(ComboBox1->currentIndex());
        m_automaticLogin = true;
        ListView1DblClick();
        m_automaticLogin = false;
        if (Timer1->isActive()) {
            Timer1->stop();
            showLoading(false); // the countdown may still be called off
            AutoLoginCountdown = 5;
            Timer4Timer();
            Panel4->show();
        }
    }
}

void TForm1::Timer4Timer()
{
    if (!Timer4->isActive())
        Timer4->start();
    Label5->setText(QString::number(AutoLoginCountdown) + QStringLiteral("초후 자동 로그인 합니다..."));
    if (AutoLoginCountdown-- == 0) {
        Timer4->stop();
        Panel4->hide();
        showLoading(true);
        Timer1->start();
    }
}

void TForm1::Button2Click()
{
    Timer4->stop();
    Panel4->hide();
    showChoosing();
}

void TForm1::showChoosing()
{
    Panel3->hide();
    Panel4->hide();
    Panel5->hide();
    Panel2->show();
}

void TForm1::ListView1DblClick()
{
    QListWidgetItem *item = ListView1->currentItem();
    if (!item || !item->isSelected() || Timer1->isActive() || m_loggedIn)
        return;
    if (!dw::isValidUserName(item->text())) {
        dw::ui::showError(this, damagedUserEntryText());
        return;
    }
    state().CurrentUser = item->text();
    Label3->setText(state().CurrentUser);
    const QPixmap picture(dw::userPath(state().CurrentUser, QStringLiteral("myimage.jpg")).value_or(QString()));
    if (picture.isNull())
        Image2->clear();
    else
        Image2->setPixmap(picture);

    // Files of older versions were readable by every account of the machine.
    dw::mendUserDataPermissions(state().CurrentUser);
    if (!settleEncryptionRun(this, state().CurrentUser))
        return;
    const dw::StoreResult profile = dw::loadProfile(state());
    if (!profile.ok()) {
        if (profile.damaged())
            damagedProfileChosen(profile.error);
        else
            dw::ui::showError(this, profile.error);
        return;
    }
    switch (dw::checkProfileVersion(state().Profiles)) {
    case dw::ProfileVersion::Current:
        break;
    case dw::ProfileVersion::Damaged:
        damagedProfileChosen();
        return;
    case dw::ProfileVersion::NeedsUpgrade:
        if (dw::ui::askYesNo(this, QStringLiteral("사용자 프로파일 및 일정 업데이트가 필요합니다.\n"
                                                  "사용자 데이터 업그레이드를 실행할까요?"))) {
            const QString upgrader = dw::ui::siblingProgramFile(QStringLiteral("datalift"));
            if (!dw::ui::startProgram(upgrader))
                dw::ui::showError(this,
                                  QStringLiteral("데이터 업그레이드 프로그램을 실행할 수 없습니다.\n") + upgrader);
        }
        return;
    }

    // Temporary files of saves that were killed part way; the real files beside them are whole.
    dw::removeSaveLeftovers(state().CurrentUser);
    const dw::StoreResult settings = dw::loadUserSettings(state());
    if (!settings.ok()) {
        dw::ui::showError(this, settings.error);
        return;
    }

    const bool encrypted = state().Profiles.at(dw::ProfileEncrypted) == u"1";
    state().SchedulesEncrypted = encrypted;
    if (encrypted || state().ValueListEditor1.valueOr(u"ConfirmPassword", QString()) == u"1") {
        Panel3->show();
        Edit1->clear();
        Edit1->setFocus();
    } else {
        Panel3->hide();
        showLoading(true);
        Timer1->start();
    }
    Panel2->hide();
}

void TForm1::damagedProfileChosen(const QString &detail)
{
    dw::ui::showError(this, detail.contains(u'\n')
                                ? detail + QStringLiteral("\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.")
                                : damagedProfileText());
    // The automatic login's user: ending at once would come back at every start, before anyone could
    // reach the list or the login settings. That start goes on without the automatic login.
    if (!m_automaticLogin)
        endProgramAtOnce();
}

void TForm1::endProgramAtOnce()
{
    // Nothing of the user was loaded: no close question and no automatic backup are due.
    hide();
    Q_EMIT programEndedAtOnce();
    QCoreApplication::exit(0);
}

bool TForm1::Edit1KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const QString password = Edit1->text();
    if (dw::PasswordVerifierFor(password) != state().Profiles.value(dw::ProfileVerifier)) {
        dw::ui::showError(this, QStringLiteral("비밀번호가 틀렸습니다."));
        Edit1->selectAll();
        Edit1->setFocus();
        return true;
    }
    state().ScheduleKey = dw::ScheduleKeyFor(password);
    Panel3->hide();
    Edit1->clear();
    showLoading(true);
    Timer1->start();
    return true;
}

void TForm1::Button1Click()
{
    showChoosing();
}

void TForm1::SpeedButton1Click()
{
    if (!wizardOpener())
        return;
    wizardOpener()(*this);
    hide();
}

void TForm1::Timer3Timer()
{
    Timer3->stop();
    SpeedButton1Click();
}

void TForm1::SpeedButton2Click()
{
    close();
}

void TForm1::SpeedButton3Click()
{
    if (ListView1->currentItem() && ListView1->currentItem()->isSelected())
        dw::ui::showInformation(this, QStringLiteral("죄송합니다. 준비중인 기능입니다."));
}

void TForm1::SpeedButton4Click()
{
    Panel5->show();
    Panel2->hide();
}

void TForm1::SpeedButton5Click()
{
    if (ValueListEditor4.contains(u"AutoStart"))
        ValueListEditor4.setValue(u"AutoStart", CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (ValueListEditor4.contains(u"AutoLogin"))
        ValueListEditor4.setValue(u"AutoLogin", CheckBox2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (ValueListEditor4.contains(u"AutoLogin_user") && ComboBox1->currentIndex() >= 0)
        ValueListEditor4.setValue(u"AutoLogin_user", ComboBox1->currentText());
    QString error;
    // A settings file that could not be read is not overwritten with what little is in memory.
    if (m_programSettingsRead && !dw::saveProgramSettings(ValueListEditor4, &error)) {
        dw::ui::showError(this, error);
        return;
    }
    if (!dw::setAutostartEntry(CheckBox1->isChecked(), QCoreApplication::applicationFilePath(), &error)) {
        dw::ui::showError(this, error);
        return;
    }
    Panel2->show();
    Panel5->hide();
}

void TForm1::showLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    if (loading)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    // The main window is there when this returns, or the user is back at the list.
    const auto loaded = qScopeGuard([this] { showLoading(false); });
    if (m_loggedIn)
        return;
    const QString &user = state().CurrentUser;
    const std::optional<int> nextId = dw::parseStrictInt(state().Profiles.value(dw::ProfileNextScheduleId));
    if (!nextId) {
        dw::ui::showError(this, damagedProfileText());
        showChoosing();
        return;
    }

    // A group or schedule file that cannot be read leaves the user at the list, with nothing half
    // loaded in use: the loaders replace the lists only when the whole file was read.
    const dw::StoreResult groups = dw::loadGroupFiles(state());
    if (!groups.ok()) {
        dw::ui::showError(this, groups.error);
        showChoosing();
        return;
    }
    {
        dw::SchClass store(-1, -1, user, state().cipher(), state().EncryptionRunning, state().ScheduleLists,
                           state().DataVersion);
        if (!store.LoadSchedules()) {
            showChoosing();
            return;
        }
    }
    m_loggedIn = true;
    const dw::SettingsList &settings = state().ValueListEditor1;
    state().ScreenFont = settings.valueOr(u"DefaultFont", QStringLiteral("돋움"));

    Form2 = new TForm2;
    Form2->setSettingsDialogOpener(&TForm5::showDialog);
    Form2->NextScheduleId = *nextId;
    Form2->setNickname(state().Profiles.at(dw::ProfileNickname));
    Form2->setMotto(state().Profiles.at(dw::ProfileMotto));
    // The blog window stays hidden; only the main window's blog box would show it.
    Form11 = new TForm11;
    if (settings.valueOr(u"AutoMaximize", QString()) == u"1")
        Form2->setWindowState(Form2->windowState() | Qt::WindowMaximized);
    if (const auto tray = settings.value(u"AutoGotray"); tray && *tray != u"1")
        Form2->show();
    else if (!Form2->trayAvailable())
        Form2->showMinimized(); // no tray to bring it back from: keep the window reachable
    if (const auto v = settings.value(u"CloseConfirm"))
        state().ConfirmClose = *v == u"1";
    if (const auto v = settings.value(u"ComBackup"))
        state().SkipCloseBackup = *v != u"1";

    const QString &background = state().Profiles.at(dw::ProfileBackgroundMode);
    if (background == u"0") {
        if (const auto colour = dw::parseStrictInt(state().Profiles.at(dw::ProfileBackgroundColour)))
            Form2->setBackgroundColor(*colour);
    } else if (background == u"1") {
        if (const auto picture = dw::userPath(user, QStringLiteral("background.jpg")))
            Form2->setBackgroundPicture(*picture);
    }
    if (const auto picture = dw::userPath(user, QStringLiteral("myimage.jpg")))
        Form2->setProfilePicture(*picture);

    // Profiles made by the earliest versions carry one fixed verifier of an older form; it is
    // replaced by the installation's verifier for the same password.
    static const QString oldFormatVerifier = QStringLiteral("c4e8a2f06b1d9375e0a4c8f2b6d01e93");
    const QString replacement = dw::installationSetting(u"ReplacementVerifier");
    if (state().Profiles.at(dw::ProfileVerifier) == oldFormatVerifier && !replacement.isEmpty()) {
        state().Profiles[dw::ProfileVerifier] = replacement;
        m_session.SaveProfile();
    }
    Timer2->start();
}

void TForm1::Timer2Timer()
{
    Timer2->stop();
    hide();
}

bool TForm1::FormCloseQuery()
{
    // Every way out of the program comes here: the tray, the strip and this window's own button.
    if (state().encryptionRunRefusesClose()) {
        dw::ui::showInformation(this,
                                QStringLiteral("일정 암호화 설정을 바꾸는 중입니다.\n작업이 끝난 후에 종료해 주세요."));
        return false;
    }
    bool asked = false;
    if (state().ConfirmClose) {
        if (!dw::ui::askYesNo(this, QStringLiteral("정말로 종료하시겠습니까?")))
            return false;
        state().ConfirmClose = false;
        asked = true;
    }
    // What the user typed is stored before anything ends: a memo or a schedule that cannot be saved
    // stops the close, and its window stays with the text. The question comes again next time.
    if (m_loggedIn && Form2 && !Form2->saveTypedWorkBeforeEnd(!dw::ui::endingWithoutQuestion())) {
        state().ConfirmClose = state().ConfirmClose || asked;
        return false;
    }
    if (state().SkipCloseBackup)
        return true;
    if (state().ValueListEditor1.valueOr(u"ComBackup", QString()) == u"1") {
        // The backup window closes this window again once the day's backup is written.
        TForm_backup::startAutomaticBackup();
        return false;
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT programEndRequested();
}

void TForm1::showUserPictures()
{
    for (int i = 0; i < ListView1->count() && i < ImageList1.size(); ++i)
        ListView1->item(i)->setIcon(ImageList1.at(i));
    // Drawn at once: the pictures of the users on screen are read here, the others when scrolled to.
    ListView1->viewport()->repaint();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Queued: runs after this paint, so the window appears first.
        QMetaObject::invokeMethod(this, &TForm1::showUserPictures, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &TForm1::firstPainted, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == Edit1)
            return Edit1KeyDown(key);
        if (watched == ListView1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Tab puts the keyboard on a user without selecting it, as a click would: Enter
            // chooses the user the keyboard is on.
            if (QListWidgetItem *item = ListView1->currentItem())
                item->setSelected(true);
            ListView1DblClick();
            return true;
        }
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        Image1MouseDown(static_cast<QMouseEvent *>(event)->button());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Image1MouseDown(Qt::MouseButton button)
{
    // The window has no frame: the window manager moves it while the button is held.
    if (button == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void TForm1::ApplyFontToControls(const QString &fontName, QWidget *parent)
{
    dw::ui::ApplyFontToControls(fontName, parent);
}
