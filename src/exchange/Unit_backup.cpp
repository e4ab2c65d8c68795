/*
 * Runs one schedule backup inside a small always-on-top window: the creator sets the file name and
 * flags, then Button1Click builds the backup bytes, writes them and updates the labels, sending
 * errors through failed. A close is only let through once BackupDone is set, and an accepted close
 * starts Timer2, whose tick deletes the window. With CloseLoginAfterBackup set, success and
 * failure both set the session's SkipCloseBackup, so the login window's later close does not start
 * another backup.
 */
#include "exchange/Unit_backup.h"

#include "core/exchange/schedulebackup.h"
#include "core/text/clock.h"
#include "ui/formparts.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/windowkeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kClientWidth = 391;
constexpr int kClientHeight = 63;

// The login window may be the one whose close started this backup: its close is under way, so it is
// closed again once that has returned.
void closeLoginWindowLater()
{
    // A zero delay queues the call to the event loop instead of making it here.
    QTimer::singleShot(0, [] { dw::ui::closeLoginWindow(); });
}

} // namespace

TForm_backup::TForm_backup()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    dw::ui::setUpFixedWhiteWindow(this, "Form_backup", QStringLiteral("Vantrel Dayweave - 데이터 백업"),
                                  QSize(kClientWidth, kClientHeight));
    Label1 = dw::ui::makeLabel(this, "Label1", QStringLiteral("데이터 백업중입니다..."), QRect(0, 8, kClientWidth, 22));
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setBold(true);
    big.setPixelSize(15);
    Label1->setFont(big);
    Label2 =
        dw::ui::makeLabel(this, "Label2", QStringLiteral("데이터 백업을 시작합니다"), QRect(0, 36, kClientWidth, 18));
    Label2->setAlignment(Qt::AlignCenter);
    Button1 = dw::ui::makeButton(this, "Button1", QStringLiteral("Backup"), QRect(0, 0, 75, 25));
    Button1->hide();
    Timer2 = dw::ui::makeTimer(this, "Timer2", 700);
    connect(Button1, &QPushButton::clicked, this, &TForm_backup::Button1Click);
    connect(Timer2, &QTimer::timeout, this, &TForm_backup::Timer2Timer);
    // On the way out the program ends while this window may still be open.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
    dw::ui::setUpWindowKeys(this);
}

TForm_backup::~TForm_backup() = default;

void TForm_backup::Button1Click()
{
    // Refuses a second run, whether re-entered while one is under way or after one has finished or
    // failed.
    if (m_running || BackupDone)
        return;
    m_running = true;
    Label2->setText(QStringLiteral("일정 데이터 백업중"));
    const dw::LoginState &state = dw::ui::session().state();
    QString error;
    bool written = false;
    // While encryption runs nothing is read or written; if the backup bytes cannot be built,
    // written stays false and error holds the reason.
    if (state.EncryptionRunning) {
        error = QStringLiteral("일정 암호화 작업중에는 백업할 수 없습니다.");
    } else if (const auto bytes = dw::ScheduleBackupFile(state.CurrentUser, state.cipher(), &error)) {
        written = dw::writeScheduleBackup(BackupFileName, *bytes, state.SchedulesEncrypted, &error);
        if (!written)
            error = BackupFileName + u'\n' + error;
    }
    m_running = false;
    if (!written) {
        failed(error);
        return;
    }
    Label1->setText(QStringLiteral("데이터 백업 완료"));
    Label2->setText(QStringLiteral("데이터 백업이 완료되었습니다"));
    BackupDone = true;
    if (ShowDoneMessage)
        dw::ui::showInformation(this, DoneMessage);
    if (CloseLoginAfterBackup) {
        dw::ui::session().state().SkipCloseBackup = true;
        closeLoginWindowLater();
    } else {
        // This close goes through because BackupDone was set just above.
        close();
    }
}

void TForm_backup::failed(const QString &reason)
{
    Label1->setText(QStringLiteral("데이터 백업 실패"));
    Label2->setText(QString());
    BackupDone = true;
    dw::ui::showError(this, QStringLiteral("데이터 백업을 하지 못했습니다.\n") + reason);
    if (CloseLoginAfterBackup)
        dw::ui::session().state().SkipCloseBackup = true;
    // BackupDone is already set, so FormCloseQuery lets this close through.
    close();
}

void TForm_backup::startAutomaticBackup()
{
    dw::LoginState &state = dw::ui::session().state();
    const auto path = dw::automaticBackupPath(state.ValueListEditor1, dw::Clock::today());
    if (!path) {
        // Set although no backup was made, so the login window's next close ends the program
        // instead of trying again.
        state.SkipCloseBackup = true;
        dw::ui::showError(nullptr, QStringLiteral("자동 백업 폴더를 쓸 수 없어 백업하지 못했습니다.\n")
                                       + state.ValueListEditor1.valueOr(u"ComBackup_src", QString()));
        return;
    }
    auto *backup = new TForm_backup;
    backup->BackupFileName = *path;
    backup->CloseLoginAfterBackup = true;
    backup->ShowDoneMessage = false;
    backup->DoneMessage.clear();
    backup->show();
    // Runs the backup at once, right after the window is shown; on success it closes the login
    // window later, on failure it closes itself.
    backup->Button1Click();
}

void TForm_backup::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void TForm_backup::FormClose()
{
    Timer2->start();
}

void TForm_backup::Timer2Timer()
{
    Timer2->stop();
    deleteLater();
}
