#include "app/probe.h"

#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "settings/Unit12.h"
#include "settings/Unit8.h"
#include "strip/Unit3.h"

#include "ui/messages.h"
#include "ui/schedulereportlist.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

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

// How long the calling thread has waited for a processor since it started (the kernel's
// schedstat), in milliseconds; 0 where the kernel does not tell.
double waitedForProcessorMs()
{
    static const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[128];
    const ssize_t n = fd >= 0 ? ::pread(fd, text, sizeof text - 1, 0) : -1;
    if (n <= 0)
        return 0;
    text[n] = 0;
    unsigned long long ran = 0, waited = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) != 2)
        return 0;
    return double(waited) / 1e6;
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
            if (m_mainGoesOn)
                QMetaObject::invokeMethod(this, &StartupProbe::next, Qt::QueuedConnection);
        } else if (!m_waitingForWindow.isEmpty() && window->objectName() == m_waitingForWindow && window->isVisible()) {
            m_waitingForWindow.clear();
            QMetaObject::invokeMethod(
                this, [this, window = const_cast<QWidget *>(window)] { windowShown(window); }, Qt::QueuedConnection);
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
        if (step.startsWith(u"login:"))
            return act(QStringLiteral("login"), [this, name = step.mid(6)] { chooseUser(name, false); });
        if (Form2 && runAction(step))
            return;
        if (step == u"stay") {
            m_stay = true;
            return next();
        }
        if (step.startsWith(u"platform:")) {
            if (QGuiApplication::platformName() != step.mid(9))
                return fail(qPrintable(QStringLiteral("runs on ") + QGuiApplication::platformName()));
            return next();
        }
        if (step.startsWith(u"strip:")) {
            if (!Form3)
                return fail("no strip");
            if ((step.mid(6) == u"docked") != Form3->isDocked())
                return fail(Form3->isDocked() ? "the strip is docked" : "the strip is not docked");
            return next();
        }
        if (!Form2)
            return fail("no main window for the memo");
        if (step == u"windows")
            return openWindows();
        // The memo page is built when it is first shown.
        const auto memoEditor = [] { return Form2->findChild<QTextEdit *>(QStringLiteral("RichEdit4")); };
        if (step == u"memo" || step == u"ask") {
            printMilestone("memo-asked");
            Form2->FlatButton4Click();
            QTextEdit *shown = memoEditor();
            if (!shown)
                return fail("no memo editor");
            // Its paint comes after this.
            if (step == u"memo")
                m_memo = shown;
            if (step == u"ask")
                QMetaObject::invokeMethod(this, &StartupProbe::next, Qt::QueuedConnection);
            return;
        }
        auto *editor = memoEditor();
        if (!editor)
            return fail("no memo editor");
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

    void chooseUser(const QString &name, bool goOn = true)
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
        m_mainGoesOn = goOn;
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

    // Each window through the entry a user takes to it, one after the other.
    void openWindows()
    {
        m_openers = {
            {QStringLiteral("Form4"), [] { Form2->FlatButton8Click(); }},
            {QStringLiteral("Form5"), [] { Form2->FlatButton6Click(); }},
            {QStringLiteral("Form12"), [] { TForm12::showDialog(); }},
            {QStringLiteral("Form_dataimport"),
             [] { clickIn(QStringLiteral("Form12"), QStringLiteral("SpeedButton3")); }},
            {QStringLiteral("Form8"), [] { TForm8::showEditor(); }},
            {QStringLiteral("Form6"), [] { Form2->FlatButton7Click(); }},
            {QStringLiteral("Form7"), [] { Form2->SpeedButton25Click(); }},
        };
        openNextWindow();
    }
    static void clickIn(const QString &window, const QString &button)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == window) {
                if (auto *b = w->findChild<QPushButton *>(button))
                    b->click();
            }
        }
    }
    void openNextWindow()
    {
        if (m_openers.isEmpty())
            return next();
        const auto [name, open] = m_openers.takeFirst();
        m_waitingForWindow = name;
        open();
        QTimer::singleShot(20000, this, [this, name] {
            if (m_waitingForWindow == name)
                fail(qPrintable(QStringLiteral("no window ") + name));
        });
    }
    void windowShown(QWidget *window)
    {
        printMilestone(qPrintable(QStringLiteral("shown-") + window->objectName()));
        // The import wizard closes with the data settings that opened it, after it.
        if (window->objectName() == u"Form_dataimport") {
            window->close();
            clickIn(QStringLiteral("Form12"), QStringLiteral("SpeedButton6"));
        } else if (window->objectName() != u"Form12") {
            window->close();
        }
        openNextWindow();
    }

    // A user's action, timed: "<name>-begin" as it starts, "<name>-settled" at the end of the last
    // hold of the thread over 20 ms once the thread has been free for half a second, and "<name>-held"
    // the longest hold meanwhile, in milliseconds. On a machine others load too, the time the thread
    // waited for a processor is no hold of the program's: holds and the settled time leave it out
    // ("<name>-settled-wall" keeps it).
    void act(QString name, const std::function<void()> &action)
    {
        // An action taken again is told apart: "<name>#2", "<name>#3"...
        if (const int taken = ++m_actionsTaken[name]; taken > 1)
            name += u'#' + QString::number(taken);
        auto *poll = new QTimer(this);
        poll->setInterval(1);
        const double start = monotonicMs();
        const double startWaited = waitedForProcessorMs();
        double last = start, lastWaited = startWaited;
        double settled = start, settledWaited = startWaited, held = 0;
        bool first = true;
        // How often the list page's list was filled meanwhile (each fill resets its model once).
        auto fills = std::make_shared<int>(0);
        if (auto *list = Form2 ? Form2->findChild<QAbstractItemView *>(QStringLiteral("ListView1")) : nullptr)
            connect(list->model(), &QAbstractItemModel::modelReset, poll, [fills] { ++*fills; });
        connect(poll, &QTimer::timeout, this, [=, this]() mutable {
            const double now = monotonicMs();
            const double waited = waitedForProcessorMs();
            const double own = (now - last) - (waited - lastWaited);
            held = std::max(held, own);
            // The action's own part, which ends at the first tick, counts whatever its length.
            if (own > 20 || std::exchange(first, false)) {
                settled = now;
                settledWaited = waited;
            }
            last = now;
            lastWaited = waited;
            if (now - settled < 500)
                return;
            const QByteArray prefix = name.toUtf8();
            printMilestone((prefix + "-settled").constData(), settled - (settledWaited - startWaited));
            printMilestone((prefix + "-settled-wall").constData(), settled);
            printMilestone((prefix + "-held").constData(), held);
            if (auto *count = Form2 ? Form2->findChild<QLabel *>(QStringLiteral("Label41")) : nullptr)
                std::fprintf(stderr, "probe-note %s: the list page counts %s after %d fills (%s..%s)\n",
                             prefix.constData(), qPrintable(count->text()), *fills,
                             qPrintable(mainChild<QDateEdit>("DateTimePicker2")->date().toString(Qt::ISODate)),
                             qPrintable(mainChild<QDateEdit>("DateTimePicker3")->date().toString(Qt::ISODate)));
            poll->deleteLater();
            next();
        });
        poll->start();
        printMilestone((name.toUtf8() + "-begin").constData(), start);
        action();
    }

    template<typename T>
    T *mainChild(const char *name)
    {
        return Form2->findChild<T *>(QLatin1String(name));
    }

    static void pressEnter(QWidget *widget)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    static QWidget *scheduleDialog()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == u"Form4" && window->isVisible())
                return window;
        return nullptr;
    }

    // The dialog open: its name typed, then 확인 clicked as the measured action.
    void confirmDialog(const QString &action, const QString &name)
    {
        QWidget *dialog = scheduleDialog();
        auto *edit = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("Edit1")) : nullptr;
        auto *ok = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("FlatButton11")) : nullptr;
        if (!edit || !ok)
            return fail("no schedule dialog");
        edit->setText(name);
        act(action, [ok] { ok->click(); });
    }

    // The steps of bench/actions: a page button, a range typed into the list page's two date boxes,
    // a search run (an empty one clears it), and an add, edit and delete through the schedule dialog
    // and the list page.
    bool runAction(const QString &step)
    {
        if (step.startsWith(u"page:")) {
            auto *button = mainChild<QAbstractButton>(qPrintable(step.mid(5)));
            if (!button)
                fail("no such page button");
            else
                act(QStringLiteral("page-") + step.mid(5), [button] { button->click(); });
            return true;
        }
        if (step.startsWith(u"range:")) {
            const QStringList dates = step.mid(6).split(QStringLiteral(".."));
            auto *from = mainChild<QDateEdit>("DateTimePicker2");
            auto *to = mainChild<QDateEdit>("DateTimePicker3");
            if (dates.size() != 2 || !from || !to) {
                fail("no range boxes");
                return true;
            }
            const QDate first = QDate::fromString(dates[0], Qt::ISODate);
            const QDate last = QDate::fromString(dates[1], Qt::ISODate);
            // As typed: the from box's text, then on to the to box and its text, then on to the list;
            // each step handled before the next, as a person's keys are.
            auto *list = mainChild<QWidget>("ListView1");
            // Keys go to the active window; offscreen nothing else makes it so.
            QApplication::setActiveWindow(Form2);
            // Keys as a person types them: the whole text selected, then the date over it.
            const auto type = [](QDateEdit *box, const QDate &date) {
                box->setFocus(Qt::TabFocusReason);
                // What the focus leaving the other box set off may have taken it: the person clicks
                // into the box again.
                if (!box->hasFocus())
                    box->setFocus(Qt::TabFocusReason);
                if (!box->hasFocus())
                    std::fprintf(stderr, "probe-note the date box did not take the focus\n");
                const auto key = [box](int code, Qt::KeyboardModifiers modifiers, const QString &text) {
                    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
                    QCoreApplication::sendEvent(box, &press);
                    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
                    QCoreApplication::sendEvent(box, &release);
                };
                key(Qt::Key_A, Qt::ControlModifier, QString());
                for (const QChar c : date.toString(Qt::ISODate))
                    key(c == u'-' ? int(Qt::Key_Minus) : int(Qt::Key_0) + c.digitValue(), Qt::NoModifier, QString(c));
            };
            act(QStringLiteral("range"), [this, from, to, first, last, list, type] {
                type(from, first);
                QMetaObject::invokeMethod(
                    this,
                    [to, last, list, type] {
                        type(to, last);
                        QMetaObject::invokeMethod(
                            list, [list] { list->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
            });
            return true;
        }
        if (step.startsWith(u"search:")) {
            auto *box = mainChild<QLineEdit>("FlatEdit1");
            if (!box) {
                fail("no search box");
                return true;
            }
            const QString text = step.mid(7);
            act(text.isEmpty() ? QStringLiteral("clear") : QStringLiteral("search"), [box, text] {
                box->setText(text);
                pressEnter(box);
            });
            return true;
        }
        if (step.startsWith(u"add:")) {
            auto *add = mainChild<QAbstractButton>("FlatButton8");
            if (!add) {
                fail("no add button");
                return true;
            }
            add->click();
            QMetaObject::invokeMethod(
                this, [this, name = step.mid(4)] { confirmDialog(QStringLiteral("add"), name); }, Qt::QueuedConnection);
            return true;
        }
        if (step.startsWith(u"edit:") || step == u"delete") {
            auto *list = mainChild<dw::ui::ScheduleReportList>("ListView1");
            auto *button = mainChild<QAbstractButton>(step == u"delete" ? "BitBtn4" : "BitBtn3");
            if (!list || !button || list->count() == 0) {
                fail("no list row to act on");
                return true;
            }
            list->setCurrentRow(0);
            if (step == u"delete") {
                dw::ui::setMessageHandler([](QMessageBox::Icon icon, const QString &, QMessageBox::StandardButtons) {
                    return icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
                });
                act(QStringLiteral("delete"), [button] { button->click(); });
                return true;
            }
            button->click();
            QMetaObject::invokeMethod(
                this, [this, name = step.mid(5)] { confirmDialog(QStringLiteral("edit"), name); },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }

    TForm1 &m_login;
    QList<std::pair<QString, std::function<void()>>> m_openers;
    QString m_waitingForWindow;
    QStringList m_steps;
    bool m_stay = false;
    bool m_loginShown = false;
    bool m_waitingForMain = false;
    bool m_mainGoesOn = true;
    QHash<QString, int> m_actionsTaken;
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
