/*
 * Builds and runs the blog window, a fixed-size window with a drawn banner and two tabs. The
 * settings tab offers two site kinds, each with its own page of address and login edits. The
 * upload tab lists the coming schedules, refilled from the session state each time the tab comes
 * on screen. Posting takes the edits of the chosen kind, builds the post parameters from the rows
 * as shown and hands them to startCall, which gives each call its own XML-RPC client and keeps
 * both call buttons disabled until that call finishes. The destructor clears the global pointer to
 * this window.
 */
#include "online/Unit11.h"

#include "core/online/blogpost.h"
#include "core/online/xmlrpcclient.h"
#include "core/text/clock.h"
#include "core/text/literal.h"
#include "ui/formparts.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"
#include "ui/windowkeys.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <memory>
#include <tuple>

// The one window instance, reached from elsewhere through this pointer; the destructor resets it
// only while it still points at that instance.
TForm11 *Form11 = nullptr;

namespace {

// Pixel sizes; the banner height also sets where the tab widget starts.
constexpr int kBlogWidth = 577;
constexpr int kBlogHeight = 440;
constexpr int kBlogBannerHeight = 64;
// Index of the upload tab, which the window opens on.
constexpr int kUploadPage = 1;

using dw::text;

// The title picture, with a few speech bubbles: posts going out.
QPixmap bannerArt(const QSize &size)
{
    // The bubbles are placed from the right edge, so they follow the width: at width 577 their
    // centres sit at x 517, 477 and 449. White at alpha 90 of 255 keeps them see-through over the
    // band.
    QPixmap art = dw::ui::titleBand(size, QColor(0x2f, 0x8f, 0x6a), QColor(0x8c, 0xd3, 0xa8), text("키블렛"),
                                    text("Vantrel Dayweave 블로그 연동"));
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    for (const auto &[x, y, r] : {std::tuple{size.width() - 60, 24, 16}, std::tuple{size.width() - 100, 40, 10},
                                  std::tuple{size.width() - 128, 20, 7}})
        p.drawEllipse(QPoint(x, y), r, r);
    return art;
}

// One page of the site settings: a heading, then rows of a caption and its edit.
QWidget *sitePage(const char *name, QLabel *&heading, const char *headingName, const QString &headingText)
{
    // The heading is returned through the reference, so the caller's member field is set as the
    // page is built.
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    heading = dw::ui::makeLabel(page, headingName, headingText, QRect(12, 10, 300, 20));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    return page;
}

// Row n's edit sits at y = 44 + 32·n (row 4 at 172), and its caption 3 pixels lower to line up
// with the edit's text.
constexpr int kRowTop = 44;
constexpr int kRowStep = 32;

enum class Echo { Plain, Masked };

// Row `row` of a site page: its caption, then the edit.
QLineEdit *siteRow(QWidget *page, int row, const char *caption, const char *name, Echo echo = Echo::Plain)
{
    dw::ui::makeLabel(page, "", text(caption), QRect(12, kRowTop + row * kRowStep + 3, 96, 18));
    QLineEdit *edit = dw::ui::makeEdit(page, name, QRect(112, kRowTop + row * kRowStep, 220, 24));
    if (echo == Echo::Masked)
        dw::ui::maskWithStars(edit);
    return edit;
}

} // namespace

// With CustomizeWindowHint only the listed title-bar parts appear, so the window has minimize and
// close buttons but no maximize button.
TForm11::TForm11()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    buildControls();
    dw::ui::setUpWindowKeys(this);
}

TForm11::~TForm11()
{
    if (Form11 == this)
        Form11 = nullptr;
}

void TForm11::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form11", text("Vantrel Dayweave - 키블렛"), QSize(kBlogWidth, kBlogHeight));

    Image1 = dw::ui::makePictureLabel(this, "Image1", QRect(0, 0, kBlogWidth, kBlogBannerHeight), bannerArt);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Fills the window below the banner with a 6-pixel margin: 577 − 12 = 565 wide and 440 − 64 −
    // 12 = 364 high.
    PageControl1->setGeometry(6, kBlogBannerHeight + 6, kBlogWidth - 12, kBlogHeight - kBlogBannerHeight - 12);
    PageControl1->addTab(buildSettingsPage(), text("키블렛 설정"));
    PageControl1->addTab(buildUploadPage(), text("키블렛 웹 연동 - 일정 올리기"));
    PageControl1->setCurrentIndex(kUploadPage);
    // The list is filled whenever its page comes on screen: on a page change and when the window is
    // shown with that page active.
    TabSheet4->installEventFilter(this);
}

QWidget *TForm11::buildSettingsPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));

    GroupBox1 = new QGroupBox(text("대상 사이트 유형"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 176, 120);
    // ListBox1Click uses the row as PageControl2's tab index, so these two rows must stay in the
    // same order as the pages added below.
    ListBox1 = new QListWidget(GroupBox1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 22, 160, 88);
    ListBox1->addItems({text("키블렛(Textyle)"), text("MetaWeblog 기반 블로그")});
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm11::ListBox1Click);

    PageControl2 = new QTabWidget(TabSheet1);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setGeometry(192, 8, 355, 262);
    // With the tab bar hidden, the list box is the only way to switch the site page.
    PageControl2->tabBar()->hide();

    TabSheet2 = sitePage("TabSheet2", Label1, "Label1", text("키블렛(Textyle)"));
    Edit6 = siteRow(TabSheet2, 0, "BlogAPI 주소", "Edit6");
    Edit6->setText(QStringLiteral("http://"));
    Edit5 = siteRow(TabSheet2, 1, "BlogAPI ID", "Edit5");
    // Fixed ID for this site kind, disabled so it cannot be edited.
    Edit5->setText(QStringLiteral("textyle"));
    Edit5->setEnabled(false);
    Edit8 = siteRow(TabSheet2, 2, "관리자 ID", "Edit8");
    Edit7 = siteRow(TabSheet2, 3, "비밀번호", "Edit7", Echo::Masked);
    Edit9 = siteRow(TabSheet2, 4, "스토리코드", "Edit9", Echo::Masked);
    Button1 = dw::ui::makeButton(TabSheet2, "Button1", text("BlogAPI ID 가져오기"),
                                 QRect(112, kRowTop + 5 * kRowStep, 220, 26));
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
    PageControl2->addTab(TabSheet2, text("키블렛"));

    TabSheet3 = sitePage("TabSheet3", Label2, "Label2", text("MetaWeblog 기반 블로그"));
    Edit1 = siteRow(TabSheet3, 0, "BlogAPI 주소", "Edit1");
    Edit2 = siteRow(TabSheet3, 1, "BlogAPI ID", "Edit2");
    Edit3 = siteRow(TabSheet3, 2, "블로그 ID", "Edit3");
    Edit4 = siteRow(TabSheet3, 3, "비밀번호", "Edit4", Echo::Masked);
    PageControl2->addTab(TabSheet3, text("MetaWeblog"));
    // Opens on the second kind's page, the same row FormShow selects when nothing is chosen yet.
    PageControl2->setCurrentIndex(1);

    // Saves nothing: the settings stay in the edits until the program ends.
    SpeedButton1 = dw::ui::makeButton(TabSheet1, "SpeedButton1", text("저장"), QRect(467, 280, 80, 28));
    return TabSheet1;
}

QWidget *TForm11::buildUploadPage()
{
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));

    Label11 = dw::ui::makeLabel(TabSheet4, "Label11", text("일정 올리기"), QRect(10, 8, 300, 22));
    QFont heading = Label11->font();
    heading.setPixelSize(15);
    heading.setBold(true);
    Label11->setFont(heading);
    Label13 = dw::ui::makeLabel(TabSheet4, "Label13", text("키블렛 설정에 따라 해당 키블렛로 일정을 등록합니다."),
                                QRect(10, 32, 520, 18));

    ListView1 = new dw::ui::ScheduleReportList(TabSheet4);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 56, 539, 214);

    SpeedButton2 = dw::ui::makeButton(TabSheet4, "SpeedButton2", text("일정 올리기"), QRect(437, 278, 110, 30));
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm11::SpeedButton2Click);
    return TabSheet4;
}

void TForm11::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, such as restoring from minimized; only
    // shows the program itself starts run FormShow.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

bool TForm11::eventFilter(QObject *watched, QEvent *event)
{
    // A tab switch, or showing the window while this tab is current, sends the page a
    // non-spontaneous show, so the list is rebuilt each time it comes into view.
    if (watched == TabSheet4 && event->type() == QEvent::Show && !event->spontaneous())
        TabSheet4Show();
    return QWidget::eventFilter(watched, event);
}

void TForm11::FormShow()
{
    // Picking the default kind does not switch PageControl2, which opens on that kind's page anyway.
    if (ListBox1->currentRow() < 0) {
        // Blocks currentRowChanged so ListBox1Click does not run for this default choice.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(1);
    }
}

void TForm11::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    // A row of −1, meaning no selection, leaves the page as it is.
    if (row >= 0)
        PageControl2->setCurrentIndex(row);
}

void TForm11::setPage(int index)
{
    PageControl1->setCurrentIndex(index);
}

int TForm11::ListView1Compare(const dw::ScheduleListRow &a, const dw::ScheduleListRow &b)
{
    // Compares the date strings as text with case ignored, returning negative, zero or positive as
    // QString::compare does.
    return a.date.compare(b.date, Qt::CaseInsensitive);
}

void TForm11::TabSheet4Show()
{
    QList<dw::ScheduleListRow> rows = comingSchedules(dw::ui::session().state(), dw::Clock::today());
    // A stable sort keeps rows whose date text is equal in the order comingSchedules returned
    // them.
    std::stable_sort(rows.begin(), rows.end(), [](const dw::ScheduleListRow &a, const dw::ScheduleListRow &b) {
        return ListView1Compare(a, b) < 0;
    });
    ListView1->setRows(std::move(rows));
}

void TForm11::SpeedButton2Click()
{
    if (isCalling())
        return;
    // Row 0 uses the first kind's edits; any other row, including −1 for no selection, uses the
    // second kind's.
    const bool textyle = ListBox1->currentRow() == 0;
    const QLineEdit *url = textyle ? Edit6 : Edit1;
    const QLineEdit *blogId = textyle ? Edit5 : Edit2;
    const QLineEdit *user = textyle ? Edit8 : Edit3;
    const QLineEdit *password = textyle ? Edit7 : Edit4;

    // The post carries the rows as the list shows them, in the order shown.
    const QList<dw::ScheduleListRow> &shown = ListView1->rows();
    // The title comes from today's date and the body from the shown rows; blog ID, user and
    // password come from the chosen kind's edits.
    const dw::XmlRpcValue params =
        dw::newPostParams(blogId->text(), user->text(), password->text(), dw::blogPostTitle(dw::Clock::today()),
                          dw::blogScheduleTable(shown));
    // The password is passed apart from the parameters so the client can hide it in its error
    // text.
    startCall(url->text(), password->text(), QStringLiteral("metaWeblog.newPost"), params, [this](bool ok) {
        // The main window link may be absent; then only the message box reports the result.
        if (dw::ui::MainWindowLink *main = dw::ui::mainWindowLink())
            main->setBlogStatus(ok ? text("일정 전송 완료") : text("일정 전송 실패"));
        // The client's own reason stays inside it: the user is told what to check.
        if (ok)
            dw::ui::showInformation(this, text("일정 등록이 완료되었습니다!"));
        else
            dw::ui::showError(this, text("일정을 등록하는데 실패하였습니다.\n주소와 아이디, 비밀번호, BlogAPI ID 등을 "
                                         "다시 확인해 주세요."));
    });
}

void TForm11::Button1Click()
{
    // Only one call runs at a time; the buttons are disabled as well, so this guard matters for
    // calls that come from code.
    if (isCalling())
        return;
    dw::XmlRpcValue params;
    // Positional parameters: an empty first value, then the admin ID and password from the first
    // kind's page.
    params[0] = QString();
    params[1] = Edit8->text();
    params[2] = Edit7->text();
    startCall(Edit6->text(), Edit7->text(), QStringLiteral("blogger.getUsersBlogs"), params, [this](bool ok) {
        dw::ui::showMessage(this, QMessageBox::NoIcon, ok ? QStringLiteral("success") : QStringLiteral("error!!!"));
    });
}

void TForm11::startCall(const QString &url, const QString &password, const QString &method,
                        const dw::XmlRpcValue &params, std::function<void(bool)> onDone)
{
    // Parented to this window, so a client still waiting is deleted with the window; until Invoke
    // returns, the unique_ptr owns it, and a throw from Invoke deletes it.
    auto client = std::make_unique<dw::XmlRpcClient>(url, this);
    client->hideInErrors(password);
    connect(client.get(), &dw::XmlRpcClient::finished, this,
            [this, client = client.get(), onDone = std::move(onDone)](bool ok) {
                // m_client is cleared before onDone runs so isCalling is already false there;
                // deleteLater because this runs inside the client's own signal.
                m_client = nullptr;
                client->deleteLater();
                SpeedButton2->setEnabled(true);
                Button1->setEnabled(true);
                onDone(ok);
            });
    // A new client always takes its first call, and finished() follows later, also for a failure
    // at once. Parameters that cannot be written throw from here, and the window stays as it was.
    client->Invoke(method, params);
    // Released only after Invoke returned; from then on the parent owns the client and the
    // QPointer tracks it.
    m_client = client.release();
    // Disabled after Invoke, since finished() always comes later and the handler above enables
    // them again.
    SpeedButton2->setEnabled(false);
    Button1->setEnabled(false);
}
