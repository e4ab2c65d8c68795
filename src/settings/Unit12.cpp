/*
 * Builds and runs the data settings dialog: password change, switching schedule encryption on or
 * off, backup, automatic-backup options and the import wizard entry. The switches are read from
 * the login state's settings list once at creation, and written and saved on each close.
 * Encryption changes go through the password panel Panel6: Button8Click starts an EncryptionRun,
 * Timer1 runs it step by step with progress, and the dialog refuses to close while a run exists or
 * the status label shows. After closing, Timer3 frees the dialog.
 */
#include "settings/Unit12.h"

#include "core/exchange/schedulebackup.h"
#include "core/store/encryptionrun.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/programfolder.h"
#include "exchange/Unit_backup.h"
#include "exchange/Unit_dataimport.h"
#include "ui/filedialogs.h"
#include "ui/formparts.h"
#include "ui/helppage.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/urlopener.h"
#include "ui/windowkeys.h"
#include "ui/windowpattern.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <utility>

// Cleared by the destructor only when it still points at the dialog being destroyed.
TForm12 *Form12 = nullptr;

namespace {

using Kind = dw::EncryptionRun::Kind;
using Refusal = dw::EncryptionRun::Refusal;
using Stage = dw::EncryptionRun::Stage;

constexpr int kDataSettingsWidth = 640;
constexpr int kDataSettingsHeight = 592;

// Shared by the done label and the done box.
const QString kDone = QStringLiteral("설정 변경이 완료되었습니다!");

// Every read and write goes to the session's login state; the dialog keeps no copy of it.
dw::LoginState &loginState()
{
    return dw::ui::session().state();
}

// A password box: masked with '*', at most 30 characters.
QLineEdit *makePasswordEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    QLineEdit *edit = dw::ui::makeEdit(parent, name, geometry);
    dw::ui::maskWithStars(edit);
    edit->setMaxLength(30);
    return edit;
}

// A tool button with only a tooltip and a standard style icon, no text.
QToolButton *makeToolButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon,
                            const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setGeometry(geometry);
    return button;
}

// A setting of this dialog is shown and written only when the user's settings hold it.
void readSwitch(QCheckBox *box, const char *key)
{
    if (const auto value = loginState().ValueListEditor1.value(QString::fromLatin1(key)))
        box->setChecked(*value == u"1");
}

void writeSwitch(const QCheckBox *box, const char *key)
{
    // Stores "1" for checked and "0" otherwise.
    loginState().ValueListEditor1.setValue(QString::fromLatin1(key),
                                           box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

// The password change boxes, each under its caption, in Tab order.
struct TForm12::PasswordRow
{
    const char *label;
    const char *caption; // UTF-8
    QRect labelGeometry;
    const char *edit;
    QRect editGeometry;
    // Member that receives the created edit, assigned through this->*member in buildControls.
    QLineEdit *TForm12::*member;
};

// Creation order, and so Tab order; Enter moves focus from box 4 to 5 to 6 the same way.
const TForm12::PasswordRow TForm12::kPasswordRows[] = {
    {"LabeledEdit4Label", "현재 비밀번호", QRect(12, 20, 190, 16), "LabeledEdit4", QRect(12, 37, 190, 24),
     &TForm12::LabeledEdit4},
    {"LabeledEdit5Label", "새 비밀번호", QRect(12, 66, 190, 16), "LabeledEdit5", QRect(12, 83, 190, 24),
     &TForm12::LabeledEdit5},
    {"LabeledEdit6Label", "새 비밀번호 확인", QRect(12, 112, 190, 16), "LabeledEdit6", QRect(12, 129, 190, 24),
     &TForm12::LabeledEdit6},
};

// The dialog's timers: the run's start, the done notice, and the free after closing.
struct TForm12::TimerRow
{
    const char *name;
    int interval;
    QTimer *TForm12::*member;
    // Handler connected to the timer's timeout.
    void (TForm12::*tick)();
};

// Timer1's 10 ms defers the run until Button8Click has returned to the event loop. Timer2 hides
// the status label 500 ms after a success. Timer3 waits the shared free delay before deletion.
const TForm12::TimerRow TForm12::kTimerRows[] = {
    {"Timer1", 10, &TForm12::Timer1, &TForm12::Timer1Timer},
    {"Timer2", 500, &TForm12::Timer2, &TForm12::Timer2Timer},
    {"Timer3", dw::ui::kWindowFreeDelayMs, &TForm12::Timer3, &TForm12::Timer3Timer},
};

// The controls must exist before FormCreate reads the settings into them.
TForm12::TForm12(QWidget *parent) : QWidget(parent, Qt::Window)
{
    buildControls();
    FormCreate();
    dw::ui::setUpWindowKeys(this);
}

TForm12::~TForm12()
{
    if (Form12 == this)
        Form12 = nullptr;
}

// Passes the main window's created flag, or null without a main window, to the shared
// single-window helper together with the global.
void TForm12::showDialog()
{
    dw::ui::MainWindowLink *main = dw::ui::mainWindowLink();
    dw::ui::showSettingsWindow(main ? &main->dataSettingsFormCreated() : nullptr, Form12);
}

// Builds the hidden progress bar and status label at the top, three group boxes (security, backup,
// import), the close row at the bottom, and last the hidden password panel. It then makes the
// timers and wires the key filters and clicks.
void TForm12::buildControls()
{
    using dw::ui::makeButton;
    using dw::ui::makeLabel;
    dw::ui::setUpFixedWhiteWindow(this, "Form12", QStringLiteral("사용자 환경설정 - 데이터 설정"),
                                  QSize(kDataSettingsWidth, kDataSettingsHeight));

    Label1 = makeLabel(this, "Label1", QStringLiteral("사용자 환경설정 - 데이터 설정"), QRect(16, 10, 400, 24));
    QFont title = Label1->font();
    title.setPixelSize(16);
    title.setBold(true);
    Label1->setFont(title);
    SpeedButton7 = makeToolButton(this, "SpeedButton7", QStringLiteral("도움말"), QStyle::SP_MessageBoxQuestion,
                                  QRect(kDataSettingsWidth - 44, 8, 28, 28));
    // Hidden until a run starts; Timer1Timer sets its 0 to 100 range.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setGeometry(16, 40, 250, 16);
    m_progress->setTextVisible(false);
    m_progress->hide();
    Label34 = makeLabel(this, "Label34", QStringLiteral("암호화가 완료되었습니다"),
                        QRect(276, 38, kDataSettingsWidth - 292, 20));
    Label34->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label34->setStyleSheet(QStringLiteral("color: #1040d0; font-weight: bold;"));
    Label34->hide();

    // Data security.
    Panel1 = dw::ui::makeGroupBox(this, "Panel1", QStringLiteral("데이터 보안"),
                                  QRect(16, 64, kDataSettingsWidth - 32, 226));
    dw::ui::setScreenFontRole(Panel1, dw::ui::ScreenFontRole::WearsWithContents);
    GroupBox13 = dw::ui::makeGroupBox(Panel1, "GroupBox13", QStringLiteral("비밀번호 변경"), QRect(10, 22, 214, 194));
    // Each row's label and edit go into GroupBox13, and the edit is stored in its member.
    for (const PasswordRow &row : kPasswordRows) {
        makeLabel(GroupBox13, row.label, QString::fromUtf8(row.caption), row.labelGeometry);
        this->*row.member = makePasswordEdit(GroupBox13, row.edit, row.editGeometry);
    }
    Button6 = makeButton(GroupBox13, "Button6", QStringLiteral("비밀번호 변경"), QRect(82, 160, 120, 26));

    // Width follows Panel1 minus the left box: 608 - 242 = 366.
    GroupBox14 = dw::ui::makeGroupBox(Panel1, "GroupBox14", QStringLiteral("암호화 및 비밀번호 묻기 설정"),
                                      QRect(232, 22, Panel1->width() - 242, 194));
    Panel4 = new QFrame(GroupBox14);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(12, 24, GroupBox14->width() - 24, 96);
    Panel4->setFrameShape(QFrame::StyledPanel);
    Label30 = makeLabel(Panel4, "Label30", QString(), QRect(0, 12, Panel4->width(), 22));
    Label30->setAlignment(Qt::AlignCenter);
    QFont bold = Label30->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    Label30->setFont(bold);
    // Centred in Panel4; showEncryptionState sets its text.
    Button7 = makeButton(Panel4, "Button7", QString(), QRect((Panel4->width() - 180) / 2, 48, 180, 30));
    // What the cipher of the data format can and cannot do, said where it is switched on.
    Panel4->setToolTip(QStringLiteral("일정 암호화는 이 컴퓨터의 다른 사용자가 일정을 쉽게 열어 보지 못하게 할 뿐,\n"
                                      "파일을 복사해 간 사람으로부터 일정을 지켜 주지는 못합니다.\n"
                                      "그렇게 지키려면 암호화된 홈 폴더를 쓰세요."));
    CheckBox1 = dw::ui::makeCheckBox(GroupBox14, "CheckBox1",
                                     QStringLiteral("사용자 선택화면에서 암호 묻기(암호화 기능 미사용중일 경우)"),
                                     QRect(12, 140, GroupBox14->width() - 20, 22));

    // Data backup.
    Panel2 = dw::ui::makeGroupBox(this, "Panel2", QStringLiteral("데이터 백업"),
                                  QRect(16, 298, kDataSettingsWidth - 32, 150));
    dw::ui::setScreenFontRole(Panel2, dw::ui::ScreenFontRole::WearsWithContents);
    Panel2->setToolTip(QStringLiteral("일정을 암호화해도 백업 파일에는 일정이 암호화되지 않은 채 저장됩니다.\n"
                                      "백업 파일은 본인만 읽을 수 있게 만들어집니다."));
    GroupBox2 = dw::ui::makeGroupBox(Panel2, "GroupBox2", QStringLiteral("지금 백업"), QRect(10, 22, 150, 118));
    SpeedButton2 = makeButton(GroupBox2, "SpeedButton2", QStringLiteral("지금 백업"), QRect(15, 42, 120, 40));
    dw::ui::setScreenFontRole(SpeedButton2, dw::ui::ScreenFontRole::Wears);
    GroupBox1 = dw::ui::makeGroupBox(Panel2, "GroupBox1", QStringLiteral("내 컴퓨터에 자동 백업"),
                                     QRect(170, 22, Panel2->width() - 180, 118));
    CheckBox2 = dw::ui::makeCheckBox(GroupBox1, "CheckBox2", QStringLiteral("내 컴퓨터에 자동 백업 사용"),
                                     QRect(12, 22, 300, 20));
    Label4 = makeLabel(GroupBox1, "Label4", QStringLiteral("백업 경로"), QRect(12, 54, 80, 18));
    CheckBox3 = dw::ui::makeCheckBox(GroupBox1, "CheckBox3", QStringLiteral("상대경로"),
                                     QRect(GroupBox1->width() - 96, 54, 84, 18));
    // Checked by default; readSwitch changes it only when the key is stored.
    CheckBox3->setChecked(true);
    Edit8 = dw::ui::makeEdit(GroupBox1, "Edit8", QRect(12, 78, GroupBox1->width() - 92, 24));
    SpeedButton1 = makeToolButton(GroupBox1, "SpeedButton1", QStringLiteral("폴더열기"), QStyle::SP_DirOpenIcon,
                                  QRect(GroupBox1->width() - 74, 77, 28, 26));
    SpeedButton5 = makeToolButton(GroupBox1, "SpeedButton5", QStringLiteral("찾아보기"),
                                  QStyle::SP_FileDialogContentsView, QRect(GroupBox1->width() - 42, 77, 28, 26));

    // Data import.
    Panel3 = dw::ui::makeGroupBox(this, "Panel3", QStringLiteral("데이터 가져오기"),
                                  QRect(16, 456, kDataSettingsWidth - 32, 76));
    dw::ui::setScreenFontRole(Panel3, dw::ui::ScreenFontRole::WearsWithContents);
    SpeedButton3 =
        makeButton(Panel3, "SpeedButton3", QStringLiteral("데이터 가져오기 마법사 시작"), QRect(12, 28, 260, 34));
    dw::ui::setScreenFontRole(SpeedButton3, dw::ui::ScreenFontRole::Wears);

    Label33 = makeLabel(this, "Label33", QStringLiteral("※ 데이터 설정은 설정하는 대로 바로 저장됩니다."),
                        QRect(16, kDataSettingsHeight - 40, 400, 18));
    SpeedButton6 = makeButton(this, "SpeedButton6", QStringLiteral("닫기"),
                              QRect(kDataSettingsWidth - 100, kDataSettingsHeight - 46, 84, 30));
    dw::ui::setScreenFontRole(SpeedButton6, dw::ui::ScreenFontRole::Wears);

    // The password entry over the dialog.
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    // 280 × 128. FormCreate centres it at (180, 232) in the 640 × 592 dialog, and it is created
    // after the other children, so it stacks over them.
    Panel6->setGeometry(0, 0, 280, 128);
    Panel6->setFrameShape(QFrame::Box);
    Panel6->setAutoFillBackground(true);
    Panel6->setStyleSheet(QStringLiteral("QFrame#Panel6 { background: #f4f8fe; border: 2px solid #4a86d8; }"));
    Label32 = makeLabel(Panel6, "Label32", QStringLiteral("비밀번호를 입력해 주세요"), QRect(20, 14, 240, 18));
    Edit7 = makePasswordEdit(Panel6, "Edit7", QRect(20, 40, 240, 26));
    Button8 = makeButton(Panel6, "Button8", QStringLiteral("확인"), QRect(96, 82, 78, 28));
    Button9 = makeButton(Panel6, "Button9", QStringLiteral("취소"), QRect(182, 82, 78, 28));
    Panel6->hide();

    // Creates each timer with the interval from its row.
    for (const TimerRow &row : kTimerRows)
        this->*row.member = dw::ui::makeTimer(this, row.name, row.interval);

    // The four password edits report key presses to eventFilter, which gives Enter its meaning for
    // each box.
    for (QLineEdit *edit : {LabeledEdit4, LabeledEdit5, LabeledEdit6, Edit7})
        edit->installEventFilter(this);
    // The handlers take no arguments, so the checked flag of clicked is dropped.
    const std::pair<QAbstractButton *, void (TForm12::*)()> clicks[] = {
        {Button6, &TForm12::Button6Click},           {Button7, &TForm12::Button7Click},
        {Button8, &TForm12::Button8Click},           {Button9, &TForm12::Button9Click},
        {SpeedButton1, &TForm12::SpeedButton1Click}, {SpeedButton2, &TForm12::SpeedButton2Click},
        {SpeedButton3, &TForm12::SpeedButton3Click}, {SpeedButton5, &TForm12::SpeedButton5Click},
        {SpeedButton6, &TForm12::SpeedButton6Click}, {SpeedButton7, &TForm12::SpeedButton7Click},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, handler);
    for (const TimerRow &row : kTimerRows)
        connect(this->*row.member, &QTimer::timeout, this, row.tick);
}

// Runs once from the constructor, so the boxes show the settings as they were when the dialog
// opened. The backup folder text is set only when a folder is stored.
void TForm12::FormCreate()
{
    showEncryptionState();
    readSwitch(CheckBox1, "ConfirmPassword");
    readSwitch(CheckBox2, "ComBackup");
    readSwitch(CheckBox3, "ComBackup_relative");
    if (const auto folder = loginState().ValueListEditor1.value(u"ComBackup_src"))
        Edit8->setText(*folder);
    Panel6->move((width() - Panel6->width()) / 2, (height() - Panel6->height()) / 2);
}

// Follows SchedulesEncrypted: blue "in use" with a switch-off button, or red "not used" with a
// switch-on button. Called again after every run.
void TForm12::showEncryptionState()
{
    if (loginState().SchedulesEncrypted) {
        Label30->setText(QStringLiteral("일정 암호화 기능 사용중"));
        Label30->setStyleSheet(QStringLiteral("color: #1040d0;"));
        Button7->setText(QStringLiteral("일정 암호화 해제하기"));
    } else {
        Label30->setText(QStringLiteral("일정 암호화 기능 미사용중"));
        Label30->setStyleSheet(QStringLiteral("color: #d01010;"));
        Button7->setText(QStringLiteral("일정 암호화 사용하기"));
    }
}

// Panel6 is not in this list, so the password panel stays usable while the rest is disabled.
void TForm12::setPanelsEnabled(bool enabled)
{
    Panel1->setEnabled(enabled);
    Panel2->setEnabled(enabled);
    Panel3->setEnabled(enabled);
    SpeedButton6->setEnabled(enabled);
}

// Ignored while a run exists. Mode 2 means switch off when schedules are already encrypted,
// otherwise 1 means switch on; Button8Click turns the mode into a Kind. Only Panel1 is disabled
// here, and Button9Click enables everything again.
void TForm12::Button7Click()
{
    if (m_run)
        return;
    EncryptionMode = loginState().SchedulesEncrypted ? 2 : 1;
    Panel6->show();
    Panel6->raise();
    Panel1->setEnabled(false);
    Edit7->setFocus();
}

// Receives the refusal as an int; None, NotLoggedIn, WrongKind and any unlisted value share the
// general message.
QString TForm12::refusalText(int refusal) const
{
    switch (Refusal(refusal)) {
    case Refusal::WrongPassword:
        return QStringLiteral("비밀번호가 틀렸습니다.");
    case Refusal::EmptyNewPassword:
        return QStringLiteral("새 비밀번호를 입력해 주세요.");
    case Refusal::NewPasswordNotCp949:
        return QStringLiteral("새 비밀번호에 한글 코드(CP949)로 나타낼 수 없는 글자가 들어 있습니다.");
    case Refusal::NewPasswordTooLong:
        return QStringLiteral("새 비밀번호가 너무 깁니다. 영문과 숫자는 30자, 한글은 15자까지 입력해 주세요.");
    case Refusal::Unfinished:
        return QStringLiteral("지난번 일정 암호화 설정 변경이 아직 마무리되지 않았습니다.\n"
                              "프로그램을 다시 시작하면 마무리됩니다.");
    case Refusal::Busy:
        return QStringLiteral("일정 암호화 설정을 바꾸는 중입니다.");
    case Refusal::None:
    case Refusal::NotLoggedIn:
    case Refusal::WrongKind:
        break;
    }
    return QStringLiteral("일정 암호화 설정을 바꿀 수 없습니다.");
}

// Checks the typed password against the stored verifier first; a mismatch keeps the panel open
// with the text selected. Mode 1 and mode 2 pick switch on and switch off; any other mode, such as
// the 3 set by Button6Click, means a password change to m_newPassword. A refusal closes the panel
// through Button9Click.
void TForm12::Button8Click()
{
    if (m_run)
        return;
    const QString password = Edit7->text();
    if (dw::PasswordVerifierFor(password) != loginState().Profiles.value(dw::ProfileVerifier)) {
        dw::ui::showError(this, QStringLiteral("비밀번호가 틀렸습니다."));
        Edit7->selectAll();
        Edit7->setFocus();
        return;
    }
    auto run = std::make_unique<dw::EncryptionRun>(loginState());
    const Kind kind = EncryptionMode == 1   ? Kind::SwitchOn
                      : EncryptionMode == 2 ? Kind::SwitchOff
                                            : Kind::ChangePassword;
    const Refusal refusal = run->start(kind, password, m_newPassword);
    if (refusal != Refusal::None) {
        dw::ui::showError(this, refusalText(int(refusal)));
        Button9Click();
        return;
    }
    // m_run is set only now, so a refused run leaves it empty and the other handlers usable.
    m_run = std::move(run);
    Panel6->hide();
    Label34->setText(m_run->enciphering() ? QStringLiteral("일정 암호화 진행중...")
                                          : QStringLiteral("일정 암호화 해제중..."));
    // The work itself starts from Timer1Timer once this handler has returned.
    Timer1->start();
}

void TForm12::Button9Click()
{
    Panel6->hide();
    setPanelsEnabled(true);
    Edit7->clear();
}

void TForm12::showRunProgress()
{
    const dw::EncryptionRun &run = *m_run;
    const bool on = run.enciphering();
    QString text;
    // Journal counts as the ordinary-schedule stage for the label.
    switch (run.stage()) {
    case Stage::Journal:
    case Stage::Schedules:
        text = on ? QStringLiteral("일반 일정 암호화 진행중") : QStringLiteral("일반 일정 암호화 해제중");
        break;
    case Stage::Repeat:
        text = on ? QStringLiteral("반복 일정 암호화 진행중") : QStringLiteral("반복 일정 암호화 해제중");
        break;
    case Stage::Details:
    case Stage::Commit:
        // With no details file the details step still names the first one.
        if (run.stage() == Stage::Details || run.detailsCount() == 0) {
            // Details shows the index plus one, e.g. detailsIndex 2 gives 3. Commit shows 1 only
            // when there is no details file; otherwise the previous text stays.
            const int n = run.stage() == Stage::Details ? run.detailsIndex() + 1 : 1;
            text = QStringLiteral("일정 상세내용 데이터(") + QString::number(n)
                   + (on ? QStringLiteral("번째) 암호화 진행중") : QStringLiteral("번째) 암호화 해제중"));
        }
        break;
    default:
        break;
    }
    if (!text.isEmpty())
        Label34->setText(text);
    // E.g. 7 of 20 steps gives 35; with no steps it shows 100. The bar changes only when the
    // percent does.
    const int percent = run.stepCount() > 0 ? run.stepsDone() * 100 / run.stepCount() : 100;
    if (percent != m_shownPercent) {
        m_shownPercent = percent;
        m_progress->setValue(percent);
    }
}

void TForm12::Timer1Timer()
{
    // Stopped first so that the timer acts once per start.
    Timer1->stop();
    if (!m_run)
        return;
    setPanelsEnabled(false);
    // Cancels a pending hide from an earlier success, so the label stays visible through this run.
    Timer2->stop();
    Label34->show();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_shownPercent = -1;
    m_progress->show();
    // One step at a time, the other windows kept alive in between; they see the run busy and leave
    // the schedule files alone.
    m_run->run([this](const dw::EncryptionRun &) {
        showRunProgress();
        QCoreApplication::processEvents();
        return true;
    });
    // Moved out before the outcome is handled, so FormCloseQuery and the other handlers see no run
    // while the boxes below are open.
    const std::unique_ptr<dw::EncryptionRun> run = std::move(m_run);
    // The new password from Button6Click is dropped whatever the outcome.
    m_newPassword.clear();
    m_progress->hide();
    showEncryptionState();
    // On success the label shows done until Timer2 hides it; the password boxes are cleared only
    // after a password change.
    if (run->succeeded()) {
        Label34->setText(kDone);
        Timer2->start();
        if (run->kind() == Kind::ChangePassword) {
            LabeledEdit4->clear();
            LabeledEdit5->clear();
            LabeledEdit6->clear();
        }
        dw::ui::showInformation(this, kDone);
    } else {
        Label34->hide();
        // The text depends on whether the change completes at the next login; the run's own error
        // text is appended.
        const QString outcome =
            run->completesAtNextLogin()
                ? QStringLiteral("일정 암호화 설정 변경을 끝까지 마치지 못했습니다.\n"
                                 "프로그램을 다시 시작하면 마무리됩니다.\n")
                : QStringLiteral("일정 암호화 설정을 바꾸지 못했습니다. 일정 파일은 그대로입니다.\n");
        dw::ui::showError(this, outcome + run->errorText());
    }
    // Both paths end with the panel hidden, Edit7 cleared and the controls enabled.
    Button9Click();
}

void TForm12::Timer2Timer()
{
    Timer2->stop();
    Label34->hide();
}

// Checks the current password against the verifier, then that the new and confirm boxes match.
// With encryption on, the change is checked first and then routed through the panel path: the
// current password goes into Edit7, the new one into m_newPassword, the mode is set to 3 and
// Button8Click runs, so the work happens on Timer1 with progress.
void TForm12::Button6Click()
{
    if (m_run)
        return;
    dw::LoginState &state = loginState();
    if (dw::PasswordVerifierFor(LabeledEdit4->text()) != state.Profiles.value(dw::ProfileVerifier)) {
        dw::ui::showError(this, QStringLiteral("현재 비밀번호가 다릅니다."));
        return;
    }
    if (LabeledEdit5->text() != LabeledEdit6->text()) {
        dw::ui::showError(this, QStringLiteral("새 비밀번호와 새 비밀번호 확인이 다릅니다."));
        return;
    }
    if (state.SchedulesEncrypted) {
        // Refused passwords are told before the notice.
        const Refusal refusal =
            dw::EncryptionRun(state).check(Kind::ChangePassword, LabeledEdit4->text(), LabeledEdit5->text());
        if (refusal != Refusal::None) {
            dw::ui::showError(this, refusalText(int(refusal)));
            return;
        }
        dw::ui::showMessage(this, QMessageBox::NoIcon,
                            QStringLiteral("비밀번호 변경에 따라 일정 암호화를\n해제한 후 다시 설정하겠습니다."));
        Edit7->setText(LabeledEdit4->text());
        m_newPassword = LabeledEdit5->text();
        EncryptionMode = 3;
        Button8Click();
        return;
    }
    // A local run, never stored in m_run; it runs here without progress or event processing.
    dw::EncryptionRun run(state);
    const Refusal refusal = run.start(Kind::ChangePassword, LabeledEdit4->text(), LabeledEdit5->text());
    if (refusal != Refusal::None) {
        dw::ui::showError(this, refusalText(int(refusal)));
        return;
    }
    if (!run.run()) {
        dw::ui::showError(this, QStringLiteral("비밀번호를 바꾸지 못했습니다.\n") + run.errorText());
        return;
    }
    LabeledEdit4->clear();
    LabeledEdit5->clear();
    LabeledEdit6->clear();
    dw::ui::showInformation(this, kDone);
}

// A picked folder is absolute, so the relative flag is switched off; cancelling leaves both
// unchanged.
void TForm12::SpeedButton5Click()
{
    const QString folder = dw::ui::getExistingFolder(this, QStringLiteral("폴더를 선택하세요."));
    if (folder.isEmpty())
        return;
    Edit8->setText(folder);
    CheckBox3->setChecked(false);
}

// Resolves the text with the relative flag; a path that can't be resolved shows the error with the
// text.
void TForm12::SpeedButton1Click()
{
    const auto folder = dw::resolveStoredFolder(Edit8->text(), CheckBox3->isChecked());
    if (!folder) {
        dw::ui::showError(this, QStringLiteral("백업 경로가 올바르지 않습니다.\n") + Edit8->text());
        return;
    }
    dw::ui::openUrl(QUrl::fromLocalFile(*folder));
}

void TForm12::SpeedButton2Click()
{
    QString file = dw::ui::getSaveFileName(this, QStringLiteral("Dayweave 일정 백업 파일(*.vdsb)"),
                                           {.defaultSuffix = QStringLiteral("vdsb"), .askBeforeReplacing = true});
    if (file.isEmpty())
        return;
    // Adds .vdsb when the chosen name has no suffix.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".vdsb");
    // The backup window is made without a parent, shown and started at once; it keeps the login
    // open and shows its own done box.
    auto *backup = new TForm_backup;
    backup->BackupFileName = file;
    backup->CloseLoginAfterBackup = false;
    backup->ShowDoneMessage = true;
    backup->DoneMessage = QStringLiteral("데이터 백업이 완료되었습니다!");
    backup->show();
    backup->Button1Click();
}

void TForm12::SpeedButton3Click()
{
    TForm_dataimport::open();
}

void TForm12::SpeedButton7Click()
{
    dw::ui::openHelpPage(QStringLiteral("datasetting"));
}

// Refuses while a run exists or the status label is visible, which includes the 500 ms after a
// success until Timer2 hides it.
bool TForm12::FormCloseQuery() const
{
    return Label34->isHidden() && !m_run;
}

void TForm12::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

// DataSettingsFormCreated is cleared and the keys are written; the dialog frees itself a while later.
void TForm12::FormClose()
{
    // The single-instance entry is marked closed before the switches are written.
    dw::ui::singleInstanceClosed(this);
    dw::SettingsList &settings = loginState().ValueListEditor1;
    writeSwitch(CheckBox1, "ConfirmPassword");
    writeSwitch(CheckBox2, "ComBackup");
    writeSwitch(CheckBox3, "ComBackup_relative");
    settings.setValue(u"ComBackup_src", Edit8->text());
    // The list is saved to the user's settings on every close, changed or not.
    dw::ui::session().SaveUserSettings();
    Timer3->start();
}

void TForm12::Timer3Timer()
{
    Timer3->stop();
    deleteLater();
}

void TForm12::SpeedButton6Click()
{
    close();
}

// Routes only key presses on the four password edits. A KeyDown handler returning true for Enter
// consumes the press; false lets the edit handle it.
bool TForm12::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == LabeledEdit4)
            return LabeledEdit4KeyDown(key);
        if (watched == LabeledEdit5)
            return LabeledEdit5KeyDown(key);
        if (watched == LabeledEdit6)
            return LabeledEdit6KeyDown(key);
        if (watched == Edit7)
            return Edit7KeyDown(key);
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
bool isEnter(int key)
{
    // Both the main Return key and the keypad Enter count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

bool TForm12::LabeledEdit4KeyDown(int key)
{
    if (isEnter(key))
        LabeledEdit5->setFocus();
    return isEnter(key);
}

bool TForm12::LabeledEdit5KeyDown(int key)
{
    if (isEnter(key))
        LabeledEdit6->setFocus();
    return isEnter(key);
}

bool TForm12::LabeledEdit6KeyDown(int key)
{
    // Enter in the confirm box submits the change, the same as Button6.
    if (isEnter(key))
        Button6Click();
    return isEnter(key);
}

bool TForm12::Edit7KeyDown(int key)
{
    // Enter in the panel confirms, the same as Button8.
    if (isEnter(key))
        Button8Click();
    return isEnter(key);
}
