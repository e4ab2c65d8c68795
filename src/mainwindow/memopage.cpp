#include "mainwindow/memopage.h"

#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "mainwindow/pageparts.h"
#include "ui/RichEditClass.h"
#include "ui/messages.h"
#include "ui/richtextedit.h"
#include "ui/session.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::optional<QString> memoPath()
{
    return dw::userPath(dw::ui::session().state().CurrentUser, QStringLiteral("memo.dwd"));
}

} // namespace

MemoPage::MemoPage(QFrame *panel) : QObject(panel)
{
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(6, 46, 6, 6);
    outer->setSpacing(4);
    auto *bar = new QHBoxLayout;
    SpeedButton26 = new QToolButton(panel);
    SpeedButton26->setObjectName(QStringLiteral("SpeedButton26"));
    SpeedButton26->setText(QStringLiteral("저장"));
    Label9 = new QLabel(QStringLiteral("마지막 저장 시간 : (기록 없음)"), panel);
    Label9->setObjectName(QStringLiteral("Label9"));
    bar->addWidget(SpeedButton26);
    bar->addWidget(Label9, 1);
    outer->addLayout(bar);
    QWidget *toolbar = RichEditClass::createToolbar(panel, RichEditClass::ToolbarNames::Memo);
    outer->addWidget(toolbar);
    RichEdit4 = new RichTextEdit(panel);
    RichEdit4->setObjectName(QStringLiteral("RichEdit4"));
    RichEdit4->setAcceptRichText(true);
    RichEdit4->setTabChangesFocus(false);
    // The editor's own font, not only the document's: a font the window passes down would otherwise
    // replace the document's and the text would show at another size than the size box.
    QFont font(QStringLiteral("돋움"));
    font.setPointSize(10);
    RichEdit4->setFont(font);
    RichEdit4->document()->setDefaultFont(font);
    outer->addWidget(RichEdit4, 1);
    m_controller = RichEditClass::attach(RichEditClass::defaultHighlightColor(), panel, RichEdit4, toolbar);
    connect(SpeedButton26, &QToolButton::clicked, this, [this] { SpeedButton26Click(); });
}

MemoPage::~MemoPage() = default;

void MemoPage::load()
{
    const std::optional<QString> path = memoPath();
    if (!path)
        return;
    // No memo yet (a new user) is no error.
    const std::optional<QByteArray> bytes = dw::readFileBytes(*path);
    if (!bytes)
        return;
    dw::readRichText(*bytes, RichEdit4->document());
    RichEdit4->document()->setModified(false);
}

bool MemoPage::isModified() const
{
    return RichEdit4->document()->isModified();
}

bool MemoPage::save(const QString &labelPrefix)
{
    const std::optional<QString> path = memoPath();
    QString error;
    if (!path || !dw::writeFileAtomic(*path, dw::writeRichText(*RichEdit4->document()), &error)) {
        dw::ui::showError(pageWindow(this), QStringLiteral("메모를 저장하지 못했습니다.\n") + error);
        return false;
    }
    RichEdit4->document()->setModified(false);
    Label9->setText(labelPrefix + dw::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return true;
}

bool MemoPage::SpeedButton26Click()
{
    return save(QStringLiteral("마지막 저장 시간 : "));
}

bool MemoPage::autoSave()
{
    if (!isModified())
        return true;
    return save(QStringLiteral("마지막 저장 시간 : (자동 저장됨)"));
}

void MemoPage::saveOnExit()
{
    if (isModified())
        SpeedButton26Click();
}
