// Shows the desktop strip docked at the edge given as the argument ("0" top, "1" bottom) on the
// display of the environment, prints its window id and geometry, and ends when its input closes.

#include "viewfixture.h"

#include "strip/Unit3.h"
#include "ui/session.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    dw::test::ViewsFixture fixture;
    dw::Session session;
    QWidget loginWindow;
    dw::ui::installSession(&session, &loginWindow);
    session.state() = fixture.state;

    int result = 0;
    {
        TForm3 strip;
        strip.BarPosition = argc > 1 && QByteArray(argv[1]) == "1" ? 1 : 0;
        strip.DockAppBar();
        strip.show();
        QTimer::singleShot(300, &strip, [&strip] {
            const QRect g = strip.geometry();
            std::printf("0x%llx %d %d %d %d\n", static_cast<unsigned long long>(strip.winId()), g.x(), g.y(),
                        g.width(), g.height());
            std::fflush(stdout);
        });
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
            char c;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                app.quit();
        });
        QTimer::singleShot(60000, &app, &QApplication::quit);
        result = app.exec();
    }
    dw::ui::removeSession(&session);
    return result;
}
