/*
 * Builds and runs the phone window. A timer polls the phone connection and shows its state in a
 * label and in the main window's phone picture, and the copy buttons hand the device and the
 * logged-in state to dw::PhoneSync. The device is set through LoadRapiLibrary or setDevice; until
 * then every file helper returns its failure value and readyToCopy refuses copies. Each copy runs
 * in a fixed order: readyToCopy, setBusy(true), the sync with its progress pushed into Label5,
 * then finishCopy, which re-enables the controls and restarts the timer. The other inner tabs and
 * the FTP tab hold only a placeholder page.
 */
#include "online/Unit7.h"

#include "core/online/phonedevice.h"
#include "core/text/literal.h"
#include "core/text/programfolder.h"
#include "ui/formparts.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/windowkeys.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

// Global handle to the window; the destructor clears it only when it still points at the instance
// being destroyed.
TForm7 *Form7 = nullptr;

namespace {

// Window size in pixels; the tab control below the banner is sized from these, e.g. 440 - 64 - 12
// = 364 high.
constexpr int kPhoneWidth = 540;
constexpr int kPhoneHeight = 440;
constexpr int kPhoneBannerHeight = 64;
// Poll period of Timer1: one connection check every 10 000 ms.
constexpr int kCheckIntervalMs = 10000;

using dw::text;

// Shown by readyToCopy whenever the fresh check does not end in a compatible phone or no device is
// set.
const char *const kNotReady =
    "장치와 연결되어 있고, 장치에 Dayweave Mobile이 정상적으로 설치되어 있는지 확인해 주세요.";

// The box a failed copy shows; none where the failure was reported already.
QString failureText(dw::PhoneSyncResult result)
{
    switch (result) {
    case dw::PhoneSyncResult::ReadGroupsFailed:
        return text("장치에서 일정 그룹 데이터를 가져오는 데 실패하였습니다.");
    case dw::PhoneSyncResult::WriteGroupsFailed:
        return text("장치에 일정 그룹 데이터를 기록하는 데 실패하였습니다.");
    case dw::PhoneSyncResult::ReadSchedulesFailed:
        return text("장치에서 일정 데이터를 가져오는 데 실패하였습니다.");
    case dw::PhoneSyncResult::ReadProfileFailed:
        return text("장치에서 사용자 정보를 가져오는 데 실패하였습니다.");
    case dw::PhoneSyncResult::WriteProfileFailed:
        return text("장치에 사용자 정보를 기록하는 데 실패하였습니다.");
    case dw::PhoneSyncResult::WriteSchedulesFailed:
        return text("장치에 일정 데이터를 기록하는 데 실패하였습니다.");
    case dw::PhoneSyncResult::LoadFailed: // the schedule store showed its own message
    case dw::PhoneSyncResult::Done:
        break;
    }
    // Also reached for LoadFailed and Done, so the caller gets an empty string and finishCopy
    // shows no box.
    return QString();
}

} // namespace

// The hints give a title bar with a system menu, minimise and close buttons; no maximise hint is
// set.
TForm7::TForm7()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    buildControls();
    dw::ui::setUpWindowKeys(this);
}

TForm7::~TForm7()
{
    if (Form7 == this)
        Form7 = nullptr;
}

// Builds one option box. It lays out up to three radio buttons left to right from x=10, with
// widths 122, 76 and 140 and a 4-pixel gap, so they sit at x 10, 136 and 216. It also places a
// button on the right and hands it back through the reference argument. Modes past the third are
// ignored.
QGroupBox *TForm7::modeBox(QWidget *parent, const char *name, const QString &title, const QStringList &modes,
                           QPushButton *&button, const char *buttonName, const QString &caption, int top)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(8, top, 488, 64);
    static const int widths[] = {122, 76, 140};
    int left = 10;
    for (int i = 0; i < modes.size() && i < 3; ++i) {
        auto *radio = new QRadioButton(modes[i], box);
        radio->setGeometry(left, 24, widths[i], 24);
        // Only "delete all, then write" exists: every copy replaces the phone's file.
        radio->setEnabled(i == 2);
        radio->setChecked(i == 2);
        left += widths[i] + 4;
    }
    // Fills the caller's member pointer; buildControls connects that button only after modeBox
    // returns.
    button = dw::ui::makeButton(box, buttonName, caption, QRect(360, 22, 122, 30));
    return box;
}

// Each call makes a fresh, parentless page; the tab control takes it over when the page is added,
// so one page is never shared by two tabs.
QWidget *TForm7::comingSoonPage()
{
    auto *page = new QWidget;
    auto *big = new QLabel(text("Coming Soon~!"), page);
    big->setGeometry(0, 60, 500, 36);
    big->setAlignment(Qt::AlignCenter);
    QFont f = big->font();
    f.setPixelSize(24);
    f.setBold(true);
    big->setFont(f);
    big->setStyleSheet(QStringLiteral("color: #8a9ab0;"));
    auto *small = new QLabel(text("이후 업데이트를 기대해 주세요~ ㅎㅎ"), page);
    small->setGeometry(0, 100, 500, 22);
    small->setAlignment(Qt::AlignCenter);
    return page;
}

// Lays out the controls top to bottom: the banner with the close button, the outer tabs, and
// inside the phone tab the status box with its refresh button and the inner tabs. Only the first
// inner tab has working buttons. Timer1 is made last and wired to Timer1Timer.
void TForm7::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form7", text("Dayweave 일정 동기화"), QSize(kPhoneWidth, kPhoneHeight));

    // The lambda paints the banner for whatever size the label has.
    dw::ui::makePictureLabel(this, nullptr, QRect(0, 0, kPhoneWidth, kPhoneBannerHeight), [](const QSize &size) {
        return dw::ui::titleBand(size, QColor(0x2c, 0x5a, 0x9e), QColor(0x8c, 0xb8, 0xe8), text("Dayweave 일정 동기화"),
                                 text("PC의 일정을 스마트폰으로 옮깁니다"));
    });
    SpeedButton11 = dw::ui::makeButton(this, "SpeedButton11", text("닫기"), QRect(kPhoneWidth - 76, 18, 64, 28));
    connect(SpeedButton11, &QPushButton::clicked, this, &TForm7::SpeedButton11Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Fills the window below the banner with a 6-pixel margin: 528 wide and 364 high.
    PageControl1->setGeometry(6, kPhoneBannerHeight + 6, kPhoneWidth - 12, kPhoneHeight - kPhoneBannerHeight - 12);

    auto *phone = new QWidget;
    phone->setObjectName(QStringLiteral("TabSheet1"));
    auto *status = new QGroupBox(text("연결 상태"), phone);
    status->setObjectName(QStringLiteral("GroupBox1"));
    status->setGeometry(8, 8, 504, 78);
    Label3 = dw::ui::makeLabel(status, "Label3", text("연결되지 않았습니다."), QRect(12, 22, 330, 20));
    Label5 = dw::ui::makeLabel(status, "Label5", text("동기화 준비됨"), QRect(12, 48, 330, 20));
    Label5->setStyleSheet(QStringLiteral("color: #4a5a70;"));
    SpeedButton1 = dw::ui::makeButton(status, "SpeedButton1", text("새로고침"), QRect(416, 28, 78, 30));
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm7::SpeedButton1Click);

    PageControl2 = new QTabWidget(phone);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setGeometry(8, 94, 504, 228);

    auto *toPhone = new QWidget;
    toPhone->setObjectName(QStringLiteral("TabSheet3"));
    modeBox(toPhone, "GroupBox2", text("일정 그룹"),
            {text("없는 그룹만 추가"), text("덮어쓰기"), text("전체삭제후 덮어쓰기")}, SpeedButton2, "SpeedButton2",
            text("일정 그룹 동기화"), 6);
    // Placed under the first box: tops 6 and 74, each box 64 high, which leaves a 4-pixel gap.
    modeBox(toPhone, "GroupBox3", text("일정 데이터"),
            {text("없는 데이터만 추가"), text("덮어쓰기"), text("전체삭제후 덮어쓰기")}, SpeedButton3, "SpeedButton3",
            text("일정 데이터 동기화"), 74);
    SpeedButton4 = dw::ui::makeButton(toPhone, "SpeedButton4", text("PC→스마트폰 동기화"), QRect(8, 146, 488, 44));
    QFont large = SpeedButton4->font();
    large.setPixelSize(15);
    large.setBold(true);
    SpeedButton4->setFont(large);
    // Connected only here, after modeBox has filled SpeedButton2 and SpeedButton3; before that
    // they are still null.
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm7::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm7::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TForm7::SpeedButton4Click);

    PageControl2->addTab(toPhone, text("PC → 스마트폰"));
    PageControl2->addTab(comingSoonPage(), text("스마트폰 → PC"));
    PageControl2->addTab(comingSoonPage(), text("PC ↔ 스마트폰"));

    PageControl1->addTab(phone, text("스마트폰"));
    PageControl1->addTab(comingSoonPage(), text("FTP"));

    // Each tick runs Timer1Timer; the refresh button and readyToCopy call the same handler
    // directly.
    Timer1 = dw::ui::makeTimer(this, "Timer1", kCheckIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TForm7::Timer1Timer);
}

// Without a folder the current device is left unchanged and an error box says the needed files
// were not found. With a folder, a FolderDevice on it becomes the device.
void TForm7::LoadRapiLibrary()
{
    const std::optional<QString> folder = dw::phoneDeviceFolder();
    if (!folder) {
        dw::ui::showError(
            this, text("ActiveSync에 필요한 DLL 파일을 찾을 수 없습니다.\nActiveSync나 WMDC가 컴퓨터에 설치되어 "
                       "있지 않을 수 있습니다."));
        return;
    }
    setDevice(std::make_unique<dw::FolderDevice>(*folder));
}

// m_device owns the device, and the connection gets only the raw pointer. Passing null clears both
// and sets RapiLoaded to false, so the file helpers below fall back to their failure values.
void TForm7::setDevice(std::unique_ptr<dw::PhoneDevice> device)
{
    m_device = std::move(device);
    m_connection.setDevice(m_device.get());
    RapiLoaded = m_device != nullptr;
}

// Needs both RapiLoaded and a device; without them it returns -1, the same value as a failed open.
int TForm7::OpenDeviceFile(const QString &devicePath, int access, bool createNew)
{
    return RapiLoaded && m_device ? dw::OpenDeviceFile(*m_device, devicePath, access, createNew) : -1;
}

bool TForm7::CopyFileFromDevice(const QString &devicePath, const QString &localPath)
{
    return RapiLoaded && m_device && dw::CopyFileFromDevice(*m_device, devicePath, localPath);
}

// Turns the copy result enum into an int for callers; without a device it reports OtherError.
int TForm7::CopyFileToDevice(const QString &localPath, const QString &devicePath)
{
    if (!RapiLoaded || !m_device)
        return int(dw::DeviceCopyResult::OtherError);
    return int(dw::CopyFileToDevice(*m_device, localPath, devicePath));
}

// Colours Label3 through the WindowText role of its palette. It passes the picture to the main
// window only when the link exists; otherwise just the label changes.
void TForm7::showState(const dw::PhoneStatusLook &look)
{
    Label3->setText(look.text);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::WindowText, look.colour);
    Label3->setPalette(palette);
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->setPhonePicture(look.picture);
}

// With sync turned off, no device check is made: the connection is forced to not connected and the
// disabled look is shown. Otherwise the timer is stopped around the check and started again, so
// the next 10 s wait counts from the end of this check.
void TForm7::Timer1Timer()
{
    if (!SyncEnabled) {
        m_connection.setState(dw::PhoneNotConnected);
        showState(dw::phoneDisabledLook());
        return;
    }
    Timer1->stop();
    // The phone's group file is read only to tell its version: no work file is kept of it.
    m_connection.check();
    showState(dw::phoneStatusLook(m_connection.state()));
    Timer1->start();
}

void TForm7::SpeedButton1Click()
{
    // Same path as a tick, so a manual refresh also restarts the 10 s wait.
    Timer1Timer();
}

void TForm7::SpeedButton11Click()
{
    // Only hides the window; the window, its device and its polling stay for the next show.
    hide();
}

void TForm7::setProgress(const QString &progress)
{
    Label5->setText(progress);
    // Processing events here also lets clicks through during the synchronous copy, which is why
    // setBusy disables the copy tabs and the refresh button first.
    QApplication::processEvents(); // so that each step shows while the copy goes on
}

// Disables the inner tabs and the refresh button and stops polling, so no check or second copy
// starts while setProgress pumps events. The close button stays enabled. The main window gets the
// busy sign when it exists.
void TForm7::setBusy(bool busy)
{
    PageControl2->setEnabled(!busy);
    SpeedButton1->setEnabled(!busy);
    if (busy)
        Timer1->stop();
    else
        Timer1->start();
    if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
        main->setPhoneBusy(busy);
}

// Runs a fresh check, so the decision uses the phone's state now rather than the last tick's. That
// check restarts Timer1; the caller's setBusy(true) stops it again.
bool TForm7::readyToCopy()
{
    Timer1Timer();
    if (ConnectionState() != dw::PhoneCompatible || !m_device) {
        dw::ui::showInformation(this, text(kNotReady));
        return false;
    }
    return true;
}

// On failure it sets the failed progress text and shows an error box only when failureText
// returned text, then gives the controls back. On success it gives the controls back first, then
// the done text, the information box, and finally the ready text.
void TForm7::finishCopy(dw::PhoneSyncResult result, const QString &doneProgress, const QString &doneBox)
{
    if (result != dw::PhoneSyncResult::Done) {
        // A failed copy restores the window like a completed one and keeps its progress text.
        setProgress(text("동기화 실패"));
        if (const QString why = failureText(result); !why.isEmpty())
            dw::ui::showError(this, why);
        setBusy(false);
        return;
    }
    setBusy(false);
    setProgress(doneProgress);
    dw::ui::showInformation(this, doneBox);
    setProgress(text("동기화 준비됨"));
}

// The PhoneSync lives only for this call; its progress texts reach Label5 through the lambda.
void TForm7::SpeedButton2Click()
{
    if (!readyToCopy())
        return;
    setBusy(true);
    dw::PhoneSync sync(*m_device, dw::ui::session().state(), dw::programFolder(),
                       [this](const QString &t) { setProgress(t); });
    finishCopy(sync.syncGroups(), text("일정 그룹 데이터 동기화 완료!"),
               text("일정 그룹 데이터 동기화가 완료되었습니다."));
}

void TForm7::SpeedButton3Click()
{
    if (!readyToCopy())
        return;
    // Asked only after the phone check passed; answering no returns before setBusy, so the window
    // stays usable.
    if (!dw::ui::askYesNo(this,
                          text("현재 Dayweave Mobile에서는 반복 일정 및 최적화 일정(시간표 일정) 기능을 지원하지 "
                               "않습니다.\n모든 일정이 복사되지만 일반 일정만 표시됩니다.\n동기화를 진행할까요?")))
        return;
    setBusy(true);
    dw::PhoneSync sync(*m_device, dw::ui::session().state(), dw::programFolder(),
                       [this](const QString &t) { setProgress(t); });
    // The next free schedule id comes from the main window; without the main window 0 is passed.
    const dw::ui::MainWindowLink *main = dw::ui::mainWindowLink();
    const int nextId = main ? main->nextScheduleId() : 0;
    finishCopy(sync.syncSchedules(nextId), text("일정 데이터 동기화 완료!"),
               text("일정 데이터 동기화가 완료되었습니다."));
}

// Runs the two copies one after another, each with its own phone check. The schedule copy, with
// its question, starts however the group copy ended.
void TForm7::SpeedButton4Click()
{
    SpeedButton2Click();
    SpeedButton3Click();
}
