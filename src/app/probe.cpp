#include "app/probe.h"

#include "login/Unit1.h"
#include "mainwindow/Unit2.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace dw::app {

namespace {

void printMilestone(const char *name)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "%s %.3f\n", name, double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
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
    StartupProbe(TForm1 &login, const QString &mode) : QObject(&login), m_login(login), m_mode(mode) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (!m_loginShown && window == &m_login) {
            m_loginShown = true;
            printMilestone("login-shown");
            // Queued: runs once the whole window is painted and shown.
            QMetaObject::invokeMethod(
                this, [] { printMilestone("login-painted"); }, Qt::QueuedConnection);
            // Queued behind the filling of the user list, which the login window's showing posted.
            if (m_mode == u"quit")
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            else if (m_mode.startsWith(u"user:"))
                QMetaObject::invokeMethod(
                    this, [this] { chooseUser(m_mode.mid(5)); }, Qt::QueuedConnection);
        } else if (!m_mainShown && Form2 && window == Form2) {
            m_mainShown = true;
            printMilestone("main-shown");
            if (m_mode.startsWith(u"user:"))
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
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
        m_login.Timer1Timer();
        if (!Form2)
            return fail("no main window after the loading");
    }

    TForm1 &m_login;
    const QString m_mode;
    bool m_loginShown = false;
    bool m_mainShown = false;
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
