#include "mainwindow/memopage.h"

#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/text/atomicfile.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "core/text/systemerror.h"
#include "mainwindow/pageparts.h"
#include "ui/RichEditClass.h"
#include "ui/messages.h"
#include "ui/richtextedit.h"
#include "ui/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::optional<QString> memoPath()
{
    return dw::userPath(dw::ui::session().state().CurrentUser, QStringLiteral("memo.dwd"));
}

// A memo up to this size is read where the page is asked for, in a few milliseconds; a larger one
// on the worker.
constexpr qint64 kReadHereBytes = 64 * 1024;

// A document read on the worker on its way to the page: freed with the holder if it never arrives.
struct ReadDocument
{
    std::unique_ptr<QTextDocument> document;
    QString problem;
};

// The memo's bytes. Without them, `problem` says why when there is a file that could not be read;
// no memo yet (a new user) is no problem.
std::optional<QByteArray> readMemo(const QString &path, QString &problem)
{
    QString why;
    dw::ReadFailure failure = dw::ReadFailure::None;
    std::optional<QByteArray> bytes = dw::readFileBytes(path, &why, {dw::FileKind::RichText, &failure});
    const QFileInfo file(path);
    if (!bytes && (file.exists() || file.isSymLink())) {
        problem = dw::isDamagedRead(failure)
                      ? QStringLiteral("메모 파일이 손상되었습니다.\n") + QDir::toNativeSeparators(path) + u'\n' + why
                      : QStringLiteral("메모를 불러오지 못했습니다.\n") + why;
    }
    return bytes;
}

} // namespace

struct MemoPage::Written
{
    bool ok = false;
    QString error;
};

namespace {

// What the user is told of a failed write: what, the file and why.
QString memoFailureText(const QString &error)
{
    const std::optional<QString> path = memoPath();
    return dw::failureText(QStringLiteral("메모를 저장하지 못했습니다."),
                           path ? QDir::toNativeSeparators(*path) : QString(), error);
}

} // namespace

MemoPage::MemoPage(dw::ui::MainWindowLink &, MainWindowState &, QFrame *panel) : MainPage(panel)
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
    m_toolbar = RichEditClass::createToolbar(panel, RichEditClass::ToolbarNames::Memo);
    outer->addWidget(m_toolbar);
    RichEdit4 = new RichTextEdit(panel);
    RichEdit4->setObjectName(QStringLiteral("RichEdit4"));
    RichEdit4->setAccessibleName(QStringLiteral("메모"));
    RichEdit4->setAcceptRichText(true);
    RichEdit4->setTabChangesFocus(false);
    // The editor's own font, not only the document's: a font the window passes down would otherwise
    // replace the document's and the text would show at another size than the size box.
    QFont font(QStringLiteral("돋움"));
    font.setPointSize(10);
    RichEdit4->setFont(font);
    RichEdit4->document()->setDefaultFont(font);
    outer->addWidget(RichEdit4, 1);
    MemoEditorController = RichEditClass::attach(RichEditClass::defaultHighlightColor(), panel, RichEdit4, m_toolbar);
    connect(SpeedButton26, &QToolButton::clicked, this, &MemoPage::SpeedButton26Click);
    // Nothing is typed into, imported over or saved from a memo that is not there yet.
    setEditable(false);
    m_worker.setMaxThreadCount(1);
}

MemoPage::~MemoPage()
{
    // The worker's last completion is posted to this object, which must outlive it.
    m_worker.waitForDone();
}

void MemoPage::setEditable(bool editable)
{
    RichEdit4->setReadOnly(!editable);
    m_toolbar->setEnabled(editable);
    SpeedButton26->setEnabled(editable);
}

void MemoPage::load()
{
    if (m_state != State::NotLoaded)
        return;
    const std::optional<QString> path = memoPath();
    const QFileInfo file(path.value_or(QString()));
    if (!path || !file.isFile() || file.size() <= kReadHereBytes) {
        QString problem;
        if (const std::optional<QByteArray> bytes = path ? readMemo(*path, problem) : std::nullopt)
            dw::readRichText(*bytes, RichEdit4->document());
        RichEdit4->document()->setModified(false);
        adopt(nullptr, problem);
        return;
    }
    m_state = State::Loading;
    RichEdit4->setPlaceholderText(QStringLiteral("메모를 불러오는 중입니다..."));
    RichEdit4->viewport()->setCursor(Qt::BusyCursor);
    // A new document, read without an editor or a layout to keep up with each paragraph: once the
    // document is the editor's, it lays out what it shows first and the rest a part at a time.
    auto read = std::make_shared<ReadDocument>();
    m_worker.start([this, read, path = *path, font = RichEdit4->document()->defaultFont(), home = thread()] {
        read->document = std::make_unique<QTextDocument>();
        QTextDocument *document = read->document.get();
        document->setDefaultFont(font);
        if (const std::optional<QByteArray> bytes = readMemo(path, read->problem))
            dw::readRichText(*bytes, document);
        document->setModified(false);
        document->moveToThread(home);
        QMetaObject::invokeMethod(
            this, [this, read] { adopt(read->document.release(), read->problem); }, Qt::QueuedConnection);
    });
}

void MemoPage::adopt(QTextDocument *document, const QString &problem)
{
    if (!problem.isEmpty()) {
        delete document;
        RichEdit4->setPlaceholderText(problem);
        RichEdit4->viewport()->setCursor(Qt::ArrowCursor);
        m_state = State::Refused;
        Q_EMIT loaded();
        dw::ui::showError(pageWindow(this), problem);
        return;
    }
    if (document) {
        document->setParent(RichEdit4);
        MemoEditorController->setDocument(document);
        RichEdit4->setPlaceholderText(QString());
        RichEdit4->viewport()->setCursor(Qt::IBeamCursor);
    }
    m_state = State::Loaded;
    setEditable(true);
    Q_EMIT loaded();
}

bool MemoPage::isModified() const
{
    return RichEdit4->document()->isModified();
}

QString MemoPage::labelPrefix(bool automatic)
{
    return automatic ? QStringLiteral("마지막 저장 시간 : (자동 저장됨)") : QStringLiteral("마지막 저장 시간 : ");
}

void MemoPage::SpeedButton26Click()
{
    startSave(false);
}

void MemoPage::autoSave()
{
    startSave(true);
}

void MemoPage::startSave(bool automatic)
{
    if (m_writing) {
        m_queuedSaves.append(automatic);
        return;
    }
    // A memo not loaded is never written; the auto-save writes only a change.
    if (m_state != State::Loaded || (automatic && !isModified())) {
        Q_EMIT saveEnded(automatic, true);
        return;
    }
    const std::optional<QString> path = memoPath();
    if (!path) {
        saveWritten(automatic, Written());
        return;
    }
    // What is typed from here on is a change again; a failed write marks the memo changed again.
    auto snapshot = std::make_shared<const dw::RichTextSnapshot>(*RichEdit4->document());
    RichEdit4->document()->setModified(false);
    m_writing = true;
    m_worker.start([this, snapshot, path = *path, automatic] {
        auto written = std::make_shared<Written>();
        written->ok = dw::writeFileAtomic(path, dw::writeRichText(*snapshot), &written->error);
        QMetaObject::invokeMethod(
            this, [this, automatic, written] { saveWritten(automatic, *written); }, Qt::QueuedConnection);
    });
}

void MemoPage::saveWritten(bool automatic, const Written &written)
{
    m_writing = false;
    if (written.ok) {
        m_failureTold = false;
        Label9->setText(labelPrefix(automatic) + dw::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } else {
        RichEdit4->document()->setModified(true);
        // The auto-save meets a fault already told again and again while it stands: told once.
        if (!automatic || !m_failureTold) {
            m_failureTold = true;
            dw::ui::showError(pageWindow(this), memoFailureText(written.error));
        }
    }
    Q_EMIT saveEnded(automatic, written.ok);
    if (!m_queuedSaves.isEmpty())
        startSave(m_queuedSaves.takeFirst());
}

void MemoPage::finishWork()
{
    m_queuedSaves.clear();
    m_worker.waitForDone();
    // What the worker posted runs now: the program may not come back to its event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_queuedSaves.clear();
}

MemoPage::Written MemoPage::writeHere()
{
    finishWork();
    Written written;
    if (m_state != State::Loaded || !isModified()) {
        written.ok = true;
        return written;
    }
    if (const std::optional<QString> path = memoPath())
        written.ok = dw::writeFileAtomic(*path, dw::writeRichText(*RichEdit4->document()), &written.error);
    if (written.ok) {
        RichEdit4->document()->setModified(false);
        m_failureTold = false;
        Label9->setText(labelPrefix(false) + dw::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    return written;
}

void MemoPage::saveOnExit()
{
    // On this thread: the program ends right after.
    const Written written = writeHere();
    if (!written.ok)
        saveWritten(false, written);
}

bool MemoPage::saveBeforeEnd(QString *why)
{
    const Written written = writeHere();
    if (!written.ok) {
        // The caller tells it; the auto-save does not tell it again while it stands.
        m_failureTold = true;
        if (why)
            *why = memoFailureText(written.error);
    }
    return written.ok;
}
