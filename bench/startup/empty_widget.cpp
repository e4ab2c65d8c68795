// The floor for the planner's start-up: a Qt Widgets program that shows one empty window and prints
// its first paint the way the planner's start-up probe does ("login-shown <CLOCK_MONOTONIC ms>", then
// "login-painted" and "login-settled").
// With --text the window holds one line of Korean text, so that the fonts are looked up as in any
// window that shows text.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class FirstPaint final : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            print("login-shown");
            QMetaObject::invokeMethod(
                this,
                [this] {
                    print("login-painted");
                    // Nothing was put off until after the paint: settled one turn of the loop later.
                    QMetaObject::invokeMethod(
                        this,
                        [] {
                            print("login-settled");
                            QCoreApplication::quit();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void print(const char *milestone)
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "%s %.3f\n", milestone, double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
        std::fflush(stderr);
    }

    bool m_seen = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.resize(457, 473);
    if (app.arguments().contains(QStringLiteral("--text")))
        (new QLabel(QStringLiteral("사용자 선택"), &window))->move(20, 20);
    window.show();
    return QApplication::exec();
}
