#include "app/probe.h"

#include "login/Unit1.h"
#include "mainwindow/Unit2.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace dw::app {

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void printMilestone(const char *name, double at = monotonicMs())
{
    std::fprintf(stderr, "%s %.3f\n", name, at);
    std::fflush(stderr);
}

// Marks a message box whose first paint was reported.
constexpr const char *kMessageSeen = "dayweaveProbeSeen";

// One line, "message-text <text>", its line breaks as spaces.
void printMessageText(QString text)
{
    text.replace(u'\n', u' ');
    std::fprintf(stderr, "message-text %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

void fail(const char *why)
{
    std::fprintf(stderr, "probe-failed %s\n", why);
    std::fflush(stderr);
    QCoreApplication::exit(3);
}

class StartupProbe final : public QObject
{
public:
    StartupProbe(TForm1 &login, const QString &mode) : QObject(&login), m_login(login)
    {
        if (mode != u"quit")
            m_steps = mode.split(u',', Qt::SkipEmptyParts);
        // Connected after the program's own handlers of the first paint: they have run when this one does.
        connect(&login, &TForm1::firstPainted, this, [this] {
            // Queued behind whatever that work posted.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    printMilestone("login-settled");
                    next();
                },
                Qt::QueuedConnection);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (auto *box = qobject_cast<QMessageBox *>(static_cast<QWidget *>(watched)->window());
            box && !box->property(kMessageSeen).toBool()) {
            box->setProperty(kMessageSeen, true);
            printMilestone("message-shown");
            printMessageText(box->text());
        }
        if (!m_loginShown && window == &m_login) {
            m_loginShown = true;
            printMilestone("login-shown");
            // Queued: runs once the whole window is painted and shown.
            QMetaObject::invokeMethod(
                this, [] { printMilestone("login-painted"); }, Qt::QueuedConnection);
        } else if (m_waitingForMain && Form2 && window == Form2) {
            m_waitingForMain = false;
            printMilestone("main-shown");
            QMetaObject::invokeMethod(this, &StartupProbe::next, Qt::QueuedConnection);
        } else if (m_memo && watched == m_memo->viewport() && !m_memo->document()->isEmpty() && !m_memo->isReadOnly()) {
            m_memo = nullptr;
            printMilestone("memo-shown");
            QMetaObject::invokeMethod(this, &StartupProbe::next, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void next()
    {
        if (m_steps.isEmpty()) {
            if (!m_stay)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
        const QString step = m_steps.takeFirst();
        if (step.startsWith(u"user:"))
            return chooseUser(step.mid(5));
        if (step == u"stay") {
            m_stay = true;
            return next();
        }
        if (!Form2)
            return fail("no main window for the memo");
        auto *editor = Form2->findChild<QTextEdit *>(QStringLiteral("RichEdit4"));
        if (!editor)
            return fail("no memo editor");
        if (step == u"memo" || step == u"ask") {
            printMilestone("memo-asked");
            if (step == u"memo")
                m_memo = editor;
            Form2->FlatButton4Click();
            if (step == u"ask")
                QMetaObject::invokeMethod(this, &StartupProbe::next, Qt::QueuedConnection);
            return;
        }
        if (step.startsWith(u"type:")) {
            QTextCursor cursor(editor->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(step.mid(5));
            printMilestone("memo-typed");
            return next();
        }
        if (step == u"autosave")
            return autoSave();
        if (step == u"quiet")
            return waitUntilQuiet();
        fail("unknown step");
    }

    // Waits until the thread has been free for half a second (no hold over 20 ms), and prints the
    // longest hold until then: the memo is laid out a part at a time after it is shown.
    void waitUntilQuiet()
    {
        auto *poll = new QTimer(this);
        poll->setInterval(1);
        const double start = monotonicMs();
        double last = start, quietSince = start;
        double stallFrom = start, stallTo = start;
        connect(poll, &QTimer::timeout, this, [=, this]() mutable {
            const double now = monotonicMs();
            if (now - last > stallTo - stallFrom) {
                stallFrom = last;
                stallTo = now;
            }
            if (now - last > 20)
                quietSince = now;
            last = now;
            if (now - quietSince < 500)
                return;
            printMilestone("quiet", quietSince);
            printMilestone("quiet-stall-from", stallFrom);
            printMilestone("quiet-stall-to", stallTo);
            poll->deleteLater();
            next();
        });
        poll->start();
    }

    void chooseUser(const QString &name)
    {
        auto *list = m_login.findChild<QListWidget *>(QStringLiteral("ListView1"));
        auto *pause = m_login.findChild<QTimer *>(QStringLiteral("Timer1"));
        const QList<QListWidgetItem *> items =
            list ? list->findItems(name, Qt::MatchExactly) : QList<QListWidgetItem *>();
        if (items.isEmpty() || !pause)
            return fail("no such user in the list");
        printMilestone("user-chosen");
        list->setCurrentItem(items.first());
        m_login.ListView1DblClick();
        if (!pause->isActive())
            return fail("the login did not go on to the loading");
        m_waitingForMain = true;
        m_login.Timer1Timer();
        if (!Form2)
            return fail("no main window after the loading");
    }

    // The tick, and the thread's longest hold until the file is written: a timer that would run every
    // millisecond notes each gap between its runs.
    void autoSave()
    {
        auto *label = Form2->findChild<QLabel *>(QStringLiteral("Label9"));
        if (!label)
            return fail("no memo save label");
        const QString before = label->text();
        auto *poll = new QTimer(this);
        poll->setInterval(1);
        double last = monotonicMs();
        double stallFrom = last, stallTo = last;
        connect(poll, &QTimer::timeout, this, [=, this]() mutable {
            const double now = monotonicMs();
            if (now - last > stallTo - stallFrom) {
                stallFrom = last;
                stallTo = now;
            }
            last = now;
            if (label->text() == before)
                return;
            printMilestone("autosave-written", now);
            printMilestone("autosave-stall-from", stallFrom);
            printMilestone("autosave-stall-to", stallTo);
            poll->deleteLater();
            next();
        });
        poll->start();
        printMilestone("autosave-begin", last);
        Form2->Timer2Timer();
        printMilestone("autosave-returned");
    }

    TForm1 &m_login;
    QStringList m_steps;
    bool m_stay = false;
    bool m_loginShown = false;
    bool m_waitingForMain = false;
    QTextEdit *m_memo = nullptr;
};

} // namespace

void installStartupProbe(TForm1 &login)
{
    const QString mode = qEnvironmentVariable("DAYWEAVE_STARTUP_PROBE");
    if (mode.isEmpty())
        return;
    qApp->installEventFilter(new StartupProbe(login, mode));
}

} // namespace dw::app
