/*
 * A three-page import wizard that reads a Tallyset schedule list file and stores its schedules for
 * the logged-in user. The controls are built from small tables of member pointers for progress
 * bars, footer buttons, timers and click handlers, so one loop per table both creates the widgets
 * and wires their slots. The footer buttons move between the intro, file and run pages. On the run
 * page, the start button disables navigation and starts Timer1, whose single tick reads, checks
 * and stores the whole file and logs each step in Memo7. One instance is open at a time through
 * showSingleInstance, and a closed window frees itself when Timer2 fires.
 */
#include "exchange/Unit_dataimport.h"

#include "core/exchange/tallysetimport.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"
#include "core/text/literal.h"
#include "core/text/numbers.h"
#include "ui/filedialogs.h"
#include "ui/formparts.h"
#include "ui/helppage.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/windowkeys.h"
#include "ui/windowpattern.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>

// Set by open's factory and cleared by the destructor only while it still points at this window,
// so a newer instance is never forgotten.
TForm_dataimport *Form_dataimport = nullptr;

using dw::ui::makeLabel;

namespace {

// The wizard's buttons wear the screen font.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    // Every wizard button goes through this, so all of them share the screen font role.
    QPushButton *button = dw::ui::makeButton(parent, name, caption, geometry);
    dw::ui::setScreenFontRole(button, dw::ui::ScreenFontRole::Wears);
    return button;
}

constexpr int kImportWidth = 773;
constexpr int kImportHeight = 462;
constexpr int kImportHeaderHeight = 64;
constexpr int kImportPageTop = kImportHeaderHeight + 1;
constexpr int kImportPageHeight = 340;
constexpr int kStepTotal = 30;
constexpr int kStepSize = 10;

// Indexes of PageControl1's pages, matching the order in which makePage adds them.
enum ImportWizardPage { IntroPage, FilePage, RunPage };

using dw::text;

} // namespace

// The two progress bars at the foot of the run page.
struct TForm_dataimport::ProgressRow
{
    const char *name;
    int top;
    // The member that receives the created bar, so one loop both creates and stores each bar.
    QProgressBar *TForm_dataimport::*member;
};

const TForm_dataimport::ProgressRow TForm_dataimport::kProgressRows[] = {
    {"ProgressBar1", 286, &TForm_dataimport::ProgressBar1},
    {"ProgressBar2", 306, &TForm_dataimport::ProgressBar2},
};

// The buttons under the pages, in Tab order.
struct TForm_dataimport::FooterRow
{
    const char *name;
    const char *caption; // UTF-8
    QRect geometry;
    QPushButton *TForm_dataimport::*member;
};

const TForm_dataimport::FooterRow TForm_dataimport::kFooterRows[] = {
    {"SpeedButton2", "이전", QRect(16, kImportHeight - 46, 96, 30), &TForm_dataimport::SpeedButton2},
    {"SpeedButton1", "다음", QRect(kImportWidth - 112, kImportHeight - 46, 96, 30), &TForm_dataimport::SpeedButton1},
};

struct TForm_dataimport::TimerRow
{
    const char *name;
    int interval;
    QTimer *TForm_dataimport::*member;
    // Slot connected to the timer's timeout in buildControls.
    void (TForm_dataimport::*tick)();
};

const TForm_dataimport::TimerRow TForm_dataimport::kTimerRows[] = {
    {"Timer1", 600, &TForm_dataimport::Timer1, &TForm_dataimport::Timer1Timer},
    {"Timer2", dw::ui::kWindowFreeDelayMs, &TForm_dataimport::Timer2, &TForm_dataimport::Timer2Timer},
};

struct TForm_dataimport::ClickRow
{
    QPushButton *TForm_dataimport::*button;
    void (TForm_dataimport::*click)();
};

// Each button named here is created in buildControls before this table is walked to connect the
// clicks.
const TForm_dataimport::ClickRow TForm_dataimport::kClickRows[] = {
    {&TForm_dataimport::SpeedButton1, &TForm_dataimport::SpeedButton1Click},
    {&TForm_dataimport::SpeedButton2, &TForm_dataimport::SpeedButton2Click},
    {&TForm_dataimport::SpeedButton5, &TForm_dataimport::SpeedButton5Click},
    {&TForm_dataimport::SpeedButton6, &TForm_dataimport::SpeedButton6Click},
    {&TForm_dataimport::SpeedButton7, &TForm_dataimport::SpeedButton7Click},
};

TForm_dataimport::TForm_dataimport()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    // buildControls must run first, because FormCreate selects pages and list rows on the widgets
    // it creates.
    buildControls();
    FormCreate();
    // Like the new-user wizard: Enter goes on, each page starts in its first field or on "다음".
    SpeedButton1->setDefault(true);
    // Each page change puts focus on the page's first control, falling back to 다음 when
    // focusFirstControl finds none.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] {
        if (!dw::ui::focusFirstControl(PageControl1->currentWidget()))
            SpeedButton1->setFocus(Qt::TabFocusReason);
    });
    dw::ui::setUpWindowKeys(this, SpeedButton1);
}

TForm_dataimport::~TForm_dataimport()
{
    if (Form_dataimport == this)
        Form_dataimport = nullptr;
}

void TForm_dataimport::open()
{
    // These statics keep their values between calls: the flag used when no main window exists, and
    // the window pointer handed to showSingleInstance.
    static bool withoutMainWindow = false;
    static QWidget *window = nullptr;
    dw::ui::MainWindowLink *main = dw::ui::mainWindowLink();
    dw::ui::showSingleInstance(main ? main->dataImportFormCreated() : withoutMainWindow, window, [] {
        Form_dataimport = new TForm_dataimport;
        return Form_dataimport;
    });
}

int TForm_dataimport::currentPage() const
{
    return PageControl1->currentIndex();
}

// Each page gets a bold heading and is appended to PageControl1, so call order fixes the indexes
// IntroPage, FilePage and RunPage.
QWidget *TForm_dataimport::makePage(const QString &title)
{
    auto *page = new QWidget(PageControl1);
    auto *heading = new QLabel(title, page);
    heading->setGeometry(24, 18, 600, 26);
    QFont big = heading->font();
    big.setPixelSize(17);
    big.setBold(true);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: #2d4f7c;"));
    PageControl1->addWidget(page);
    return page;
}

void TForm_dataimport::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form_dataimport", text("Vantrel Dayweave - 데이터 가져오기"),
                                  QSize(kImportWidth, kImportHeight));

    // Header.
    QLabel *title = makeLabel(this, "Label1", text("데이터 가져오기"), QRect(20, 10, 400, 26));
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QLabel *subtitle = makeLabel(this, "Label2", text("일정 데이터 가져오기 마법사"), QRect(22, 38, 400, 18));
    subtitle->setStyleSheet(QStringLiteral("color: #6a7a90;"));
    SpeedButton7 = makeButton(this, "SpeedButton7", text("도움말"), QRect(kImportWidth - 96, 18, 80, 28));
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setGeometry(0, kImportHeaderHeight, kImportWidth, 1);
    rule->setStyleSheet(QStringLiteral("color: #c8d4e4;"));

    // The pages, on a white panel: no page tabs, the buttons below lead through them.
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setStyleSheet(QStringLiteral("#Panel5 { background: white; }"));
    Panel5->setGeometry(8, kImportPageTop, kImportWidth - 16, kImportPageHeight);
    PageControl1 = new QStackedWidget(Panel5);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // PageControl1 fills the white panel, which is kImportPageHeight tall below the header rule.
    PageControl1->setGeometry(0, 0, Panel5->width(), kImportPageHeight);

    const int left = 24;

    // Page 0.
    {
        QWidget *page = makePage(text("일정 데이터 가져오기 마법사 시작"));
        auto *body = new QLabel(QStringList{text("일정 데이터 가져오기 마법사 입니다."), QString(),
                                            text("기존에 사용하시던 프로그램 등으로부터"),
                                            text("Dayweave에서 사용할 수 있는 일정 데이터를 가져올 수 있습니다."),
                                            QString(), text("우측 하단의 [다음]을 클릭하여 진행하실 수 있습니다.")}
                                    .join(u'\n'),
                                page);
        body->setGeometry(left, 56, 600, 120);
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Page 1.
    {
        QWidget *page = makePage(text("일정 데이터 가져오기"));
        makeLabel(page, "Label4", text("가능한 데이터 가져오기 목록"), QRect(left, 56, 240, 18));
        ListBox3 = new QListWidget(page);
        ListBox3->setObjectName(QStringLiteral("ListBox3"));
        ListBox3->setGeometry(left, 78, 240, 230);
        ListBox3->addItem(text("Vantrel Tallyset v 1.1.12 beta 이후"));
        makeLabel(page, "Label5", text("필요정보 입력"), QRect(left + 260, 56, 300, 18));
        PageControl2 = new QStackedWidget(page);
        PageControl2->setObjectName(QStringLiteral("PageControl2"));
        PageControl2->setGeometry(left + 260, 78, 440, 230);
        TabSheet2 = new QWidget(PageControl2);
        TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
        makeLabel(TabSheet2, "Label6", text("일반 일정 데이터 파일(schedule_list.tlsl)"), QRect(0, 4, 400, 18));
        Edit8 = dw::ui::makeEdit(TabSheet2, "Edit8", QRect(0, 28, 340, 24));
        Edit8->setReadOnly(true);
        SpeedButton5 = makeButton(TabSheet2, "SpeedButton5", text("찾아보기"), QRect(346, 27, 80, 26));
        SpeedButton5->setToolTip(text("찾아보기"));
        auto *note = makeLabel(TabSheet2, "Label7",
                               text("※ 그룹 이름은 Tallyset에서 사용하던 그룹 이름이\n    그대로 적용됩니다."),
                               QRect(0, 66, 420, 36));
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *warning = makeLabel(TabSheet2, "Label8", text("※ 반드시 Tallyset 일정 암호화(보안기능)를 해제해 주세요!"),
                                  QRect(0, 108, 420, 18));
        warning->setStyleSheet(QStringLiteral("color: red;"));
        // Index 0 is an empty sheet shown until a format is chosen; TabSheet2, at index 1, is the
        // input sheet of the only listed format.
        PageControl2->addWidget(new QWidget(PageControl2)); // no format chosen
        PageControl2->addWidget(TabSheet2);
    }

    // Page 2.
    {
        QWidget *page = makePage(text("데이터 가져오기 시작"));
        auto *body = new QLabel(text("데이터를 가져오기 위해 필요한 기본정보를 모두 입력받았습니다.\n"
                                     "[가져오기 시작] 버튼을 누르면 데이터 가져오기를 시작합니다."),
                                page);
        body->setGeometry(left, 52, 600, 40);
        SpeedButton6 = makeButton(page, "SpeedButton6", text("가져오기 시작"), QRect(left, 98, 110, 28));
        makeLabel(page, "Label9", text("데이터 가져오기 진행상황"), QRect(left, 134, 300, 18));
        Memo7 = new QPlainTextEdit(page);
        Memo7->setObjectName(QStringLiteral("Memo7"));
        Memo7->setReadOnly(true);
        Memo7->setGeometry(left, 154, 700, 124);
        Memo7->setPlainText(text("## Vantrel Dayweave 데이터 가져오기 ##"));
        for (const ProgressRow &row : kProgressRows) {
            auto *bar = new QProgressBar(page);
            bar->setObjectName(QString::fromLatin1(row.name));
            bar->setGeometry(left, row.top, 700, 14);
            bar->setValue(0);
            bar->setTextVisible(false);
            // Stores the bar through the row's member pointer, for example ProgressBar1 for the
            // first row.
            this->*row.member = bar;
        }
    }

    // Footer.
    auto *footerRule = new QFrame(this);
    footerRule->setFrameShape(QFrame::HLine);
    // Footer rule sits 4 pixels below the page panel: 65 + 340 + 4 = 409.
    footerRule->setGeometry(0, kImportPageTop + kImportPageHeight + 4, kImportWidth, 1);
    footerRule->setStyleSheet(QStringLiteral("color: #c8d4e4;"));
    for (const FooterRow &row : kFooterRows)
        this->*row.member = makeButton(this, row.name, text(row.caption), row.geometry);

    // Timer2's interval is the shared window-free delay; Timer1 waits 600 ms before the import
    // runs.
    for (const TimerRow &row : kTimerRows)
        this->*row.member = dw::ui::makeTimer(this, row.name, row.interval);

    connect(ListBox3, &QListWidget::currentRowChanged, this, &TForm_dataimport::ListBox3Click);
    for (const ClickRow &row : kClickRows)
        connect(this->*row.button, &QPushButton::clicked, this, row.click);
    for (const TimerRow &row : kTimerRows)
        connect(this->*row.member, &QTimer::timeout, this, row.tick);
}

void TForm_dataimport::closeEvent(QCloseEvent *event)
{
    // The base handler accepts the close, so FormClose always follows and the window is freed a
    // moment later.
    QWidget::closeEvent(event);
    FormClose();
}

// DataImportFormCreated is cleared, and the window frees itself a while later.
void TForm_dataimport::FormClose()
{
    dw::ui::singleInstanceClosed(this);
    Timer2->start();
}

void TForm_dataimport::Timer2Timer()
{
    Timer2->stop();
    deleteLater();
}

void TForm_dataimport::FormCreate()
{
    PageControl1->setCurrentIndex(IntroPage);
    // ListBox3Click is also called directly, so the sheet is chosen whether or not setCurrentRow
    // emitted currentRowChanged.
    ListBox3->setCurrentRow(0);
    ListBox3Click();
}

void TForm_dataimport::ListBox3Click()
{
    // Only row 0 exists; any other row, including -1, leaves the current sheet as it is.
    if (ListBox3->currentRow() == 0)
        PageControl2->setCurrentWidget(TabSheet2);
}

void TForm_dataimport::SpeedButton2Click()
{
    // Back stops at the intro page.
    if (currentPage() > IntroPage)
        PageControl1->setCurrentIndex(currentPage() - 1);
}

void TForm_dataimport::SpeedButton1Click()
{
    // Next does nothing on the last page; there the run is started by 가져오기 시작 instead.
    if (currentPage() == RunPage)
        return;
    // Leaving the file page needs a chosen format and a picked file; Edit8 is read-only, so only
    // SpeedButton5 fills it.
    if (currentPage() == FilePage) {
        if (ListBox3->currentRow() < 0) {
            dw::ui::showInformation(this, text("가져올 데이터 형식을 선택해 주세요."));
            return;
        }
        if (Edit8->text().isEmpty()) {
            dw::ui::showInformation(this, text("필요정보를 모두 입력해 주세요."));
            return;
        }
    }
    // Example: from IntroPage (0) this goes on to FilePage (1).
    PageControl1->setCurrentIndex(currentPage() + 1);
}

void TForm_dataimport::SpeedButton5Click()
{
    // A cancelled dialog gives an empty name and keeps the earlier choice.
    const QString file = dw::ui::getOpenFileName(this, text("Tallyset 일정 데이터(schedule_list.tlsl)"));
    if (!file.isEmpty())
        Edit8->setText(file);
}

void TForm_dataimport::SpeedButton7Click()
{
    dw::ui::openHelpPage(QStringLiteral("dataimport"));
}

void TForm_dataimport::SpeedButton6Click()
{
    // The bars are reset and Timer1 runs the import 600 ms later, so this click returns and the
    // page repaints before the blocking work starts.
    SpeedButton6->setEnabled(false);
    SpeedButton1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    Timer1->start();
}

void TForm_dataimport::appendLog(const QString &line)
{
    Memo7->appendPlainText(line);
}

void TForm_dataimport::appendToLastLogLine(const QString &suffix)
{
    dw::ui::appendToLastLine(Memo7, suffix);
}

void TForm_dataimport::stepDone()
{
    appendToLastLogLine(text("완료"));
    ProgressBar2->setValue(ProgressBar2->value() + kStepSize);
    // Pending events are processed so the log and bars repaint between the steps of the otherwise
    // blocking import.
    QApplication::processEvents();
}

// The whole import in one tick. The file is read and checked whole before anything is stored, so a
// failing file adds nothing; the buttons stay disabled until the window is closed.
void TForm_dataimport::Timer1Timer()
{
    Timer1->stop();
    appendLog(text("가져올 대상 : Vantrel Tallyset v 1.1.12 beta 이후"));
    // Three stepDone calls of kStepSize 10 each bring ProgressBar2 to its end of 30.
    ProgressBar2->setRange(0, kStepTotal);

    appendLog(text("일정 데이터 파일을 여는중..."));
    QString why;
    // An unreadable file marks the line 실패 and ends the import, with Timer1 already stopped.
    const std::optional<QByteArray> bytes = dw::readFileBytes(Edit8->text(), &why);
    if (!bytes) {
        appendToLastLogLine(text("실패"));
        dw::ui::showError(this, text("일정 데이터 파일을 열 수 없습니다.\n%1").arg(why));
        return;
    }
    dw::LoginState &state = dw::ui::session().state();
    // Parsing uses the session's group names; the leftOut lines are logged now and repeated in the
    // closing message.
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(*bytes, state.GroupNames, &why);
    if (!list) {
        appendToLastLogLine(text("실패"));
        appendLog(why);
        dw::ui::showError(this, text("일정 데이터 파일이 올바르지 않아 아무 일정도 가져오지 않았습니다.\n%1").arg(why));
        return;
    }
    stepDone();

    const int count = int(list->schedules.size());
    // The announced total is recordCount from the file, while ProgressBar1 counts the parsed
    // schedules, and the two can differ.
    appendLog(text("--가져올 일정 데이터는 총 %1개 입니다.").arg(list->recordCount));
    for (const QString &line : list->leftOut)
        appendLog(line);
    appendLog(text("일정 데이터를 가져오는중..."));
    // qMax keeps the range at least 0 to 1, since a 0 to 0 range makes QProgressBar show a busy
    // indicator for an empty list.
    ProgressBar1->setRange(0, qMax(count, 1));
    ProgressBar1->setValue(0);
    // Without the main window the counter comes from the profile, never from 0.
    dw::ui::MainWindowLink *main = dw::ui::mainWindowLink();
    // With a main window its counter is used; otherwise the profile value is parsed, and -1 marks
    // a missing or malformed entry.
    int nextId = main ? main->nextScheduleId()
                      : dw::parseStrictInt(state.Profiles.value(dw::ProfileNextScheduleId)).value_or(-1);
    // Only without a main window can nextId come out negative here.
    if (!main && nextId < 0) {
        appendToLastLogLine(text("실패"));
        dw::ui::showError(this, text("사용자 프로파일이 손상되어 아무 일정도 가져오지 않았습니다."));
        return;
    }
    const std::optional<dw::ScheduleListImport> stored = dw::storeScheduleList(state, nextId, *list, &why);
    // Ids once taken stay taken, also by a failed import.
    if (main)
        main->setNextScheduleId(nextId);
    if (!stored) {
        appendToLastLogLine(text("실패"));
        dw::ui::showError(this, text("일정 데이터를 저장하지 못해 아무 일정도 가져오지 않았습니다.\n%1").arg(why));
        return;
    }
    // Fills ProgressBar1 to its end; with an empty list, count is 0 and the bar stays at 0 of 1.
    ProgressBar1->setValue(count);
    stepDone();

    // The new groups were written with the schedules, before them.
    appendLog(text("추가된 그룹을 저장하는중..."));
    // No separate write happens in this step; it only logs and advances the bar.
    stepDone();

    // The main window's visible panel is refreshed so the new schedules appear.
    if (main)
        main->RefreshVisiblePanel();
    // What could not be stored is named, line by line, under the closing words.
    QString done = text("데이터 가져오기가 완료되었습니다!");
    if (!list->leftOut.isEmpty())
        done += text("\n\n다음은 가져오지 않았습니다.\n") + list->leftOut.join(u'\n');
    dw::ui::showInformation(this, done);
    // Closing runs FormClose, which releases the single instance and frees the window later.
    close();
}
