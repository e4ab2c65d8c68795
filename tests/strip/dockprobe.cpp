// Shows the desktop strip docked at the edge given as the argument ("0" top, "1" bottom) on the
// display of the environment, prints its window id and geometry (again for every line of its input),
// and ends when its input closes. With a second argument "window" it first shows an ordinary window
// at the screen's top edge, kept in the available area as the main window is, and prints its id and
// geometry after the strip's.

#include "viewfixture.h"

#include "strip/Unit3.h"
#include "ui/screenfit.h"
#include "ui/session.h"

#include <QApplication>
#include <QScreen>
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
        QWidget window;
        const bool withWindow = argc > 2 && QByteArray(argv[2]) == "window";
        if (withWindow) {
            window.setWindowTitle(QStringLiteral("window"));
            window.setGeometry(100, 0, 300, 200);
            dw::ui::keepInAvailableArea(&window);
            window.show();
        }
        TForm3 strip;
        strip.BarPosition = argc > 1 && QByteArray(argv[1]) == "1" ? 1 : 0;
        strip.DockAppBar();
        strip.show();
        auto report = [&strip, &window, withWindow] {
            const QRect g = strip.geometry();
            std::printf("0x%llx %d %d %d %d", static_cast<unsigned long long>(strip.winId()), g.x(), g.y(), g.width(),
                        g.height());
            if (withWindow)
                std::printf(" 0x%llx", static_cast<unsigned long long>(window.winId()));
            std::printf("\n");
            std::fflush(stdout);
        };
        QTimer::singleShot(300, &strip, report);
        // The strip places itself every 2 s; here it does so at once when the work area changes, so
        // that the test need not wait for its clock.
        QObject::connect(strip.screen(), &QScreen::availableGeometryChanged, &strip, &TForm3::PlaceBar);
        // Each line read asks for the geometry again; the end of the input ends the probe.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&app, &report] {
            char c;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                app.quit();
            else if (c == '\n')
                report();
        });
        QTimer::singleShot(60000, &app, &QApplication::quit);
        result = app.exec();
    }
    dw::ui::removeSession(&session);
    return result;
}
