/*
 * A window that upgrades one user's stored data. At creation it lists the users, and selecting one
 * reads that user's profile to show its data version and encryption. Button1Click validates the
 * selection, the version and the password, then starts Timer2. Timer2 removes leftover files,
 * backs up the user folder unless that is skipped, and creates an UpgradeRun. Timer1 then calls
 * Timer1Tick once per tick, restarting itself until the run is done or has failed. UserName,
 * ProfileLines, m_profileReady, m_encrypted and ScheduleKey carry the state from selection to run.
 */
#include "upgrade/Unit_upgrade.h"

#include "upgrade/liftmessages.h"

#include "core/store/cipher.h"
#include "core/store/leftovers.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/clock.h"
#include "core/text/literal.h"
#include "core/text/programfolder.h"
#include "core/upgrade/upgraderun.h"
#include "ui/windowkeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace {

using dw::text;

// Gives a widget its object name and fixed position, and returns the widget so it can be created,
// named and placed in one expression.
template<typename T>
T *named(T *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    return named(new QLabel(caption, parent), name, geometry);
}

void makeBlueBold(QLabel *label)
{
    label->setStyleSheet(QStringLiteral("color: #0000ff; font-weight: bold;"));
}

QFrame *panel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *frame = named(new QFrame(parent), name, geometry);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

void information(QWidget *parent, const QString &message)
{
    dw::lift::showMessage(parent, QMessageBox::Information, message);
}

void error(QWidget *parent, const QString &message)
{
    dw::lift::showMessage(parent, QMessageBox::Critical, message);
}

} // namespace

// ScheduleKey stays unset unless an encrypted user's password is verified in Button1Click.
TForm_upgrade::TForm_upgrade(QWidget *parent)
    : QWidget(parent), TargetVersion(dw::kUpgradeTargetVersion.toString()), ProgramFolder(dw::programFolder()),
      ScheduleKey(dw::unsetScheduleKey())
{
    buildControls();
    // FormCreate fills ListBox1, so the controls must exist first. The selection signal is
    // connected afterwards, so setCurrentRow(0) does not run ListBox1Click a second time before
    // FormCreate's own call.
    FormCreate();
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TForm_upgrade::ListBox1Click);
    // Runs last, so every control already exists to be named and given focus.
    dw::ui::setUpWindowKeys(this);
}

TForm_upgrade::~TForm_upgrade() = default;

int TForm_upgrade::upgradeStep() const
{
    // Returns -2 while no run has been created.
    return m_run ? m_run->UpgradeStep : -2;
}

void TForm_upgrade::buildControls()
{
    setObjectName(QStringLiteral("Form_upgrade"));
    setWindowTitle(text("Vantrel Dayweave - 사용자 정보 업그레이드"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(538, 440);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("돋움"));
    font.setPixelSize(12);
    setFont(font);
    // Centres the window on the primary screen, and is skipped when there is none.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Label1 = label(this, "Label1", windowTitle(), QRect(12, 12, 330, 20));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    Label15 = label(this, "Label15", text("Data Upgrade v 1.03"), QRect(340, 14, 186, 18));
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Panel1 = panel(this, "Panel1", QRect(8, 42, 200, 390));
    Label2 = label(Panel1, "Label2", text("사용자 정보 입력"), QRect(10, 8, 180, 18));
    makeBlueBold(Label2);
    GroupBox1 = named(new QGroupBox(text("대상 사용자 선택"), Panel1), "GroupBox1", QRect(8, 32, 184, 170));
    ListBox1 = named(new QListWidget(GroupBox1), "ListBox1", QRect(10, 24, 164, 136));
    GroupBox2 = named(new QGroupBox(text("사용자 상세정보"), Panel1), "GroupBox2", QRect(8, 210, 184, 170));
    label(GroupBox2, "", text("사용자명"), QRect(12, 26, 70, 18));
    Label9 = label(GroupBox2, "Label9", QString(), QRect(86, 26, 90, 18));
    label(GroupBox2, "", text("암호화"), QRect(12, 50, 70, 18));
    Label10 = label(GroupBox2, "Label10", QString(), QRect(86, 50, 90, 18));
    label(GroupBox2, "", text("→ 비밀번호 입력"), QRect(12, 74, 160, 18));
    Edit1 = named(new QLineEdit(GroupBox2), "Edit1", QRect(24, 96, 148, 24));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // The planner's password boxes take at most 30 characters: no longer password can exist.
    Edit1->setMaxLength(kPasswordLength);
    // Enabled only when the selected profile is encrypted.
    Edit1->setEnabled(false);
    label(GroupBox2, "", text("데이터 버전"), QRect(12, 136, 70, 18));
    Label11 = label(GroupBox2, "Label11", QString(), QRect(86, 136, 90, 18));

    Panel2 = panel(this, "Panel2", QRect(216, 42, 314, 390));
    Label8 = label(Panel2, "Label8", text("사용자 정보 업그레이드"), QRect(10, 8, 294, 18));
    makeBlueBold(Label8);
    Label12 = label(Panel2, "Label12", text("업그레이드 데이터 버전"), QRect(10, 34, 150, 18));
    Label13 = label(Panel2, "Label13", text("v 1.03.00"), QRect(166, 34, 138, 18));
    Button1 = named(new QPushButton(text("업그레이드 시작"), Panel2), "Button1", QRect(10, 60, 294, 30));
    CheckBox1 = named(new QCheckBox(text("데이터 백업 건너뛰기(오류 발생시만 사용)"), Panel2), "CheckBox1",
                      QRect(10, 96, 294, 20));
    Label14 = label(Panel2, "Label14", text("진행상황"), QRect(10, 124, 100, 18));
    Memo1 = named(new QPlainTextEdit(Panel2), "Memo1", QRect(10, 144, 294, 200));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(text("### Vantrel Dayweave - 사용자 정보 업그레이드 ###"));
    Button2 = named(new QPushButton(text("종료"), Panel2), "Button2", QRect(212, 352, 92, 28));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);

    connect(Button1, &QPushButton::clicked, this, &TForm_upgrade::Button1Click);
    // Closing is the window's only exit path. It is disabled while work runs.
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &TForm_upgrade::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm_upgrade::Timer2Timer);
}

// Disabling Panel1 also locks the user list and the password box, so the selection cannot change
// under a run.
void TForm_upgrade::setControlsEnabled(bool enabled)
{
    Panel1->setEnabled(enabled);
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
}

void TForm_upgrade::AddLogLine(const QString &line)
{
    // Produces lines such as "[09:05:30]text", with no space after the bracket.
    Memo1->appendPlainText(u'[' + dw::Clock::now().toString(QStringLiteral("hh:mm:ss")) + u']' + line);
    // Scrolls to the newest line after each append.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TForm_upgrade::FormCreate()
{
    // Copies that a killed run of this program left half made; another run copying now keeps its own.
    dw::removeUpgradeLeftovers();
    const QString listPath = dw::programPath(QStringLiteral("users/userlist.vtd"));
    QFile probe(listPath);
    // When the list file cannot be opened, the list stays empty and ListBox1Click is not called,
    // so the password box stays disabled.
    if (!probe.open(QIODevice::ReadOnly)) {
        information(this, text("사용자 정보를 찾을 수 없습니다."));
        return;
    }
    probe.close();
    const dw::UserListRead list = dw::loadUserList();
    ListBox1->clear();
    ListBox1->addItems(list.names);
    // Any names read are shown even when loading reported an error.
    if (!list.ok())
        error(this, list.error);
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1Click();
}

void TForm_upgrade::ListBox1Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    // With no selection, all details are cleared and m_profileReady is reset, so Button1Click
    // cannot use stale lines.
    if (!item || !item->isSelected()) {
        Label9->clear();
        Label10->clear();
        Label11->clear();
        Edit1->setEnabled(false);
        m_profileReady = false;
        return;
    }
    Label9->setText(item->text());
    UserName = item->text();
    // Reset before reading, so a failed read leaves the flag false and the previous user's
    // ProfileLines unused.
    m_profileReady = false;
    QStringList lines;
    const dw::StoreResult read = dw::readUpgradeProfile(UserName, lines);
    if (!read.ok()) {
        error(this, read.error);
        return;
    }
    ProfileLines = lines;
    m_profileReady = true;
    Label11->setText(dw::versionDisplay(ProfileLines.at(dw::ProfileDataVersion)));
    // A profile counts as encrypted only when the field is exactly "1".
    m_encrypted = ProfileLines.at(dw::ProfileEncrypted) == u"1";
    Label10->setText(m_encrypted ? text("사용") : text("사용안함"));
    Edit1->setEnabled(m_encrypted);
}

void TForm_upgrade::Button1Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected()) {
        information(this, text("업그레이드할 사용자를 선택해 주세요."));
        return;
    }
    // A user whose profile could not be read (a damaged file, a name that cannot be a folder) is
    // refused here again rather than upgraded from another user's profile lines.
    if (!m_profileReady || UserName != item->text()) {
        ListBox1Click();
        if (!m_profileReady)
            return;
    }
    const QString version = ProfileLines.at(dw::ProfileDataVersion);
    if (version == TargetVersion) {
        information(this, text("해당 사용자 데이터 버전은 이미 최신 버전입니다."));
        return;
    }
    // An empty first conversion means no upgrade path starts at this version.
    if (dw::firstConversionOf(version).isEmpty()) {
        error(this, dw::unknownVersionMessage(version));
        return;
    }
    // The confirmation appears only when skipping backup is checked. Any answer other than Yes
    // cancels.
    if (CheckBox1->isChecked()
        && dw::lift::showMessage(
               this, QMessageBox::Question,
               text("데이터 백업 건너뛰기를 설정하셨습니다.\n업그레이드 과정에서 데이터가 손실될 우려가 있기 때문에\n"
                    "사용자가 직접 데이터 백업을 하신 후에 업그레이드를 하실 것을 권장합니다.\n"
                    "(사용자 파일들은 (프로그램 설치 경로)\\users\\(사용자이름) 에 위치해 있습니다)\n\n"
                    "업그레이드를 진행할까요?"),
               QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (m_encrypted) {
        const QString password = Edit1->text();
        // The verifier derived from the typed password must equal the stored one. On a mismatch
        // the text is selected so it can be retyped.
        if (dw::PasswordVerifierFor(password) != ProfileLines.at(dw::ProfileVerifier)) {
            error(this, text("비밀번호가 틀렸습니다."));
            Edit1->selectAll();
            Edit1->setFocus();
            return;
        }
        // The key is derived only after the password has been verified.
        ScheduleKey = dw::ScheduleKeyFor(password);
    }
    AddLogLine(text("사용자 정보 업그레이드를 시작합니다."));
    // Controls are enabled again only in Timer1Timer's Done branch.
    setControlsEnabled(false);
    AddLogLine(text("기존 파일들을 백업중입니다."));
    // Going back to the event loop for a second lets the log lines be painted before the backup
    // work begins.
    Timer2->start();
}

void TForm_upgrade::Timer2Timer()
{
    // Used as a one-shot timer.
    Timer2->stop();
    // Temporary files of saves killed part way, by this program or the planner: not the user's data,
    // and not to be copied into the backup.
    dw::removeSaveLeftovers(UserName);
    if (CheckBox1->isChecked()) {
        AddLogLine(text("데이터 백업 건너뛰기가 설정된 상태입니다. 백업 과정을 건너뜁니다."));
    } else {
        const dw::BackupResult backup = dw::backupUserFolder(UserName);
        if (!backup.ok) {
            AddLogLine(QStringLiteral(" - ") + backup.error);
            error(
                this,
                text(
                    "데이터를 백업하는데 오류가 발생하였습니다.\n업그레이드 프로그램을 다시 실행하셔서 재시도 하거나,\n"
                    "직접 백업해 주신 다음 데이터 백업 건너뛰기를 체크하신 후 이용해 주시기 바랍니다."));
            // No run is created here and Timer1 is not started, so the upgrade ends at this point.
            return;
        }
        m_backupFolder = backup.folder;
        for (const QString &line : backup.leftOut)
            AddLogLine(QStringLiteral(" - ") + line);
        AddLogLine(text("기존 파일들 백업 완료."));
    }
    // The schedule key is passed only for an encrypted user. Otherwise an empty QByteArray is
    // passed.
    dw::UpgradeUser user{UserName, {m_encrypted, m_encrypted ? ScheduleKey : QByteArray()}};
    // Every log line from the run goes through AddLogLine. The run is owned by this form, so the
    // captured this stays valid for as long as the run exists.
    m_run = std::make_unique<dw::UpgradeRun>(std::move(user), [this](const QString &line) { AddLogLine(line); });
    // Between the conversions of one tick the log is shown; every control that starts work is disabled.
    m_run->pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    Timer1->start();
}

void TForm_upgrade::Timer1Timer()
{
    // Stopped before the tick and restarted only on Again, so events pumped during a long tick
    // cannot start a second tick on top of it.
    Timer1->stop();
    if (!m_run)
        return;
    QString failure;
    switch (m_run->Timer1Tick(&failure)) {
    case dw::UpgradeRun::Tick::Again:
        Timer1->start();
        return;
    case dw::UpgradeRun::Tick::Failed:
        AddLogLine(text("업그레이드를 중단하였습니다."));
        // Controls stay disabled after a failure.
        error(this, failure
                        + text("\n\n원인을 해결하신 다음 업그레이드 프로그램을 다시 실행해 주세요.\n"
                               "이미 변환된 파일은 그대로 두고 남은 작업을 이어서 합니다."));
        return;
    case dw::UpgradeRun::Tick::Done:
        information(this, text("사용자 정보 업그레이드가 완료되었습니다!"));
        setControlsEnabled(true);
        // Re-reads the profile so the labels show the upgraded data version.
        ListBox1Click();
        return;
    }
}
