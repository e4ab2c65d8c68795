/*
 * Shows the program's about window: a drawn banner, version and maker text, two read-only pages
 * filled from rich-text files in the program folder, and a check for a newer version. The
 * constructor copies the running version from the session state and wires the VersionCheck's
 * finished signal to one handler per outcome. It then builds the controls, loads the pages and
 * sets up the window keys. Button1Click starts a check and disables Button1. Every outcome handler
 * re-enables Button1, and a successful answer may hand the user to the update page and end the
 * program.
 */
#include "settings/Unit6.h"

#include "core/online/versioncheck.h"
#include "core/online/website.h"
#include "core/richtext/rtfreader.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "ui/formparts.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/urlopener.h"
#include "ui/windowkeys.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

// Global handle to the about window; the destructor clears it only when it still points at the
// instance being destroyed.
TForm6 *Form6 = nullptr;

using namespace Qt::StringLiterals;

namespace {

constexpr int kAboutWidth = 460;
constexpr int kAboutHeight = 430;
constexpr int kAboutBannerHeight = 70;

// Same as makeLabel but with word wrap, for the two-line notices whose 36-pixel-high boxes hold
// two wrapped lines.
QLabel *wrappedLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    QLabel *label = dw::ui::makeLabel(parent, name, text, geometry);
    label->setWordWrap(true);
    return label;
}

// The licence or the release history: rich text of the program folder, through our reader. A missing
// file leaves the page empty; the rest of the box works without it.
void loadRichText(QTextEdit *edit, const QString &file)
{
    const auto bytes = dw::readFileBytes(dw::programPath(file));
    if (bytes)
        dw::readRichText(*bytes, edit->document());
}

} // namespace

// The version copies are taken first because runningVersion() builds on them. The finished
// connection exists before any check can start. buildControls must run before FormCreate, which
// uses PageControl1 and both rich-text edits.
TForm6::TForm6(QWidget *parent) : QWidget(parent, Qt::Window)
{
    const dw::LoginState &state = dw::ui::session().state();
    VersionMajor = state.VersionMajor;
    VersionMinor = state.VersionMinor;
    VersionRelease = state.VersionRelease;
    m_check = new dw::VersionCheck(this);
    // Maps each VersionCheck outcome to its handler; the invalid-host and connection-failed cases
    // end in the same failure message.
    connect(m_check, &dw::VersionCheck::finished, this, [this] {
        using Outcome = dw::VersionCheck::Outcome;
        switch (m_check->outcome()) {
        case Outcome::Success:
            VersionHttpSuccess();
            break;
        case Outcome::Failure:
            VersionHttpFailure();
            break;
        case Outcome::InvalidHost:
            VersionHttpInvalidHost();
            break;
        case Outcome::ConnectionFailed:
            VersionHttpConnectionFailed();
            break;
        }
    });
    buildControls();
    FormCreate();
    dw::ui::setUpWindowKeys(this);
}

TForm6::~TForm6()
{
    if (Form6 == this)
        Form6 = nullptr;
}

void TForm6::buildControls()
{
    dw::ui::setUpFixedWhiteWindow(this, "Form6", QStringLiteral("Vantrel Dayweave 정보"),
                                  QSize(kAboutWidth, kAboutHeight));

    // The banner is a picture label whose image titleBand paints for the given size, spanning the
    // full 460-pixel width and the 70-pixel banner height.
    Image2 =
        dw::ui::makePictureLabel(this, "Image2", QRect(0, 0, kAboutWidth, kAboutBannerHeight), [](const QSize &size) {
            return dw::ui::titleBand(size, QColor(0x2f, 0x6c, 0xc4), QColor(0x79, 0xb3, 0xee),
                                     QStringLiteral("Vantrel Dayweave"), QStringLiteral("나만의 일정 관리 프로그램"));
        });
    Label2 = dw::ui::makeLabel(this, "Label2", QStringLiteral("업데이트 확인이 필요합니다."),
                               QRect(16, kAboutBannerHeight + 10, 280, 20));
    Button1 = dw::ui::makeButton(this, "Button1", QStringLiteral("업데이트 확인"),
                                 QRect(kAboutWidth - 124, kAboutBannerHeight + 7, 108, 26));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Worked size: width 460 - 24 = 436, height 430 - 70 - 88 = 272, top at 70 + 42 = 112. The
    // tabs end at y 384, above the confirm button at 430 - 38 = 392.
    PageControl1->setGeometry(12, kAboutBannerHeight + 42, kAboutWidth - 24, kAboutHeight - kAboutBannerHeight - 88);

    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("TabSheet1"));
    // With the tab widget 436 wide, pageWidth is 428 and each text label is 428 - 28 = 400 wide.
    const int pageWidth = PageControl1->width() - 8;
    Label3 = dw::ui::makeLabel(info, "Label3", QStringLiteral("Vantrel Dayweave"), QRect(14, 12, pageWidth - 28, 26));
    QFont title = Label3->font();
    title.setPixelSize(20);
    title.setBold(true);
    Label3->setFont(title);
    Label4 = dw::ui::makeLabel(info, "Label4", QStringLiteral("v 2.1.0 / Dev. 2010.04.23"),
                               QRect(16, 40, pageWidth - 28, 16));
    // The site address is appended to the maker line only when webSiteUrl gives a non-empty URL;
    // otherwise the line holds the maker text alone.
    const QUrl site = dw::webSiteUrl(QStringLiteral("/"));
    Label1 = dw::ui::makeLabel(
        info, "Label1", QStringLiteral("제작: Vantrel") + (site.isEmpty() ? QString() : u"  "_qs + site.toString()),
        QRect(16, 62, pageWidth - 28, 16));
    Label5 = wrappedLabel(info, "Label5",
                          QStringLiteral("본 프로그램 제작자는 프로그램 사용중에 발생할 수 있는\r\n"
                                         "여러가지 문제에 대해서 책임지지 않습니다."),
                          QRect(16, 92, pageWidth - 28, 36));
    Label6 = wrappedLabel(info, "Label6",
                          QStringLiteral("클로즈 베타 테스터 분들, 그리고 이 프로그램을 애용해 주시는\r\n"
                                         "모든 사용자 분들께 진심으로 감사드립니다."),
                          QRect(16, 136, pageWidth - 28, 36));
    Button2 = dw::ui::makeButton(info, "Button2", QStringLiteral("Vantrel 홈페이지 방문"), QRect(16, 184, 170, 28));
    Button3 = dw::ui::makeButton(info, "Button3", QStringLiteral("Dayweave 페이지 방문"), QRect(196, 184, 170, 28));
    PageControl1->addTab(info, QStringLiteral("프로그램 정보"));

    // Both rich-text pages are read-only and start empty; FormCreate fills them after
    // construction.
    RichEdit1 = new QTextEdit;
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    PageControl1->addTab(RichEdit1, QStringLiteral("저작권"));
    RichEdit2 = new QTextEdit;
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setReadOnly(true);
    PageControl1->addTab(RichEdit2, QStringLiteral("업데이트 내용"));

    SpeedButton1 = dw::ui::makeButton(this, "SpeedButton1", QStringLiteral("확인"),
                                      QRect(kAboutWidth - 100, kAboutHeight - 38, 84, 28));

    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm6::Button3Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TForm6::SpeedButton1Click);
}

void TForm6::FormCreate()
{
    // Each creation starts on the information tab before the licence and release-history pages are
    // loaded.
    PageControl1->setCurrentIndex(0);
    loadRichText(RichEdit1, QStringLiteral("license.rtf"));
    loadRichText(RichEdit2, QStringLiteral("updates.rtf"));
}

bool TForm6::checkRunning() const
{
    // Reports whether the VersionCheck still has a request under way.
    return m_check->isRunning();
}

void TForm6::setCheckTimeout(int milliseconds)
{
    // Converts the plain millisecond count into the chrono duration the VersionCheck takes.
    m_check->setTimeout(std::chrono::milliseconds(milliseconds));
}

void TForm6::Button1Click()
{
    // A second click during a check does nothing, besides the button already being disabled.
    if (m_check->isRunning())
        return;
    Button1->setEnabled(false);
    Label2->setText(QStringLiteral("서버에 접속하는중..."));
    // Clears any colour left by an earlier outcome, so the connecting message shows in the default
    // style.
    Label2->setStyleSheet(QString());
    m_check->start();
}

void TForm6::VersionHttpSuccess()
{
    const QByteArray body = m_check->body();
    // The answer is kept in the program folder as the version file; the decision does not wait on it.
    dw::writeFileAtomic(dw::programPath(QStringLiteral("version.vtd")), body);
    // The answer is judged against runningVersion(), e.g. major "2", minor "1" and release "0"
    // give "2.1.0".
    const dw::VersionAnswer answer = dw::readVersionFile(body, runningVersion());
    switch (answer.kind) {
    // An unreadable answer is reported exactly like a failed request, with the same label text and
    // the button re-enabled.
    case dw::VersionAnswer::Kind::Failure:
        VersionHttpFailure();
        return;
    case dw::VersionAnswer::Kind::Current:
        Label2->setText(QStringLiteral("현재 버전이 최신입니다!"));
        Label2->setStyleSheet(QStringLiteral("color: #1040d0; font-weight: bold;"));
        Button1->setEnabled(true);
        return;
    case dw::VersionAnswer::Kind::Different:
        break;
    }
    Label2->setText(QStringLiteral("새 버전 출시!"));
    Label2->setStyleSheet(QStringLiteral("color: #d01010; font-weight: bold;"));
    // Joins the news lines, each ending with a newline, between the headline and the question.
    QString news;
    for (const QString &line : answer.news)
        news += line + u'\n';
    const bool go = dw::ui::askYesNo(this, QStringLiteral("새 버전이 나왔습니다!\n\n") + news
                                               + QStringLiteral("\n업데이트 페이지로 이동하시겠습니까?\n"
                                                                "(주의 : 프로그램이 종료됩니다)"));
    // Re-enabled before the branch so the button works again whether the user accepts or declines.
    Button1->setEnabled(true);
    if (!go)
        return;
    // The update page address is built from the running version before the program is ended.
    dw::ui::openUrl(dw::updatePageUrl(runningVersion()));
    // The ordinary way out, with its automatic backup; the user has just said yes to ending, so the
    // close question is not asked again. A run in progress still refuses it.
    dw::ui::endProgramWithoutQuestion();
}

void TForm6::VersionHttpFailure()
{
    Label2->setText(QStringLiteral("버전확인 실패!"));
    // Drops the bold colour a previous "current" or "new version" result may have left on Label2.
    Label2->setStyleSheet(QString());
    Button1->setEnabled(true);
}

void TForm6::VersionHttpInvalidHost()
{
    // A host that cannot be asked gets the same message as any failed check.
    VersionHttpFailure();
}

void TForm6::VersionHttpConnectionFailed()
{
    // A failed connection gets the same message as any failed check.
    VersionHttpFailure();
}

void TForm6::Button2Click()
{
    const QUrl url = dw::webSiteUrl(QStringLiteral("/"));
    // With no site URL configured, the button does nothing.
    if (!url.isEmpty())
        dw::ui::openUrl(url);
}

void TForm6::Button3Click()
{
    // Same rule as Button2Click, for the program's own page path.
    const QUrl url = dw::webSiteUrl(QStringLiteral("/dayweave"));
    if (!url.isEmpty())
        dw::ui::openUrl(url);
}

void TForm6::SpeedButton1Click()
{
    // Only hides the window; the object, its pages and its check stay for the next showing.
    hide();
}
