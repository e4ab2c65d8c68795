#include "app/activation.h"
#include "app/platform.h"
#include "app/probe.h"
#include "app/programend.h"
#include "app/startup.h"
#include "core/store/programfiles.h"
#include "core/text/programfolder.h"
#include "login/Unit1.h"
#include "settings/Unit6.h"
#include "settings/Unit9.h"
#include "ui/messages.h"

#include <QGuiApplication>

#include <exception>

int main(int argc, char *argv[])
{
    // Counted before the application object takes Qt's own options (-style, -platform) away.
    const int argumentCount = argc - 1;
    dw::app::choosePlatform();
    dw::app::PlannerApplication app(argc, argv);
    // The installed desktop entry's name (packaging/): desktops match the windows to its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vantrel.Dayweave"));
    dw::app::installKoreanTranslations();
    // Before the lock, which may lie in the program folder's data/.
    QString folderError;
    if (!dw::prepareProgramFolder(&folderError)) {
        dw::ui::showError(nullptr, folderError);
        return 1;
    }
    dw::app::SingleInstanceLock lock(dw::programFolder());
    if (!dw::app::passSingleInstanceTest(argumentCount, lock))
        return 0;
    // Only the copy that holds the lock answers a second start.
    dw::app::ActivationChannel activation(lock.activationFileName());
    if (lock.isHeld() && activation.listen())
        QObject::connect(&activation, &dw::app::ActivationChannel::activationRequested, &app,
                         &dw::app::bringPlannerForward);
    dw::app::installProgramEnd(app);
    if (lock.isHeld())
        dw::app::tidyProgramFolder();
    dw::app::reportMissingInstallationFiles();

    // No application display name: the window system would add it to every window title, and each
    // title names the program already. Message boxes take the program's title from ui/messages.h.
    // The login window, hidden after login, is the main form: the program ends when it closes, not
    // when the last visible window goes to the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    dw::app::installFontSubstitutions();
    dw::app::installIconFallback();
    dw::app::installHintTiming();

    int code = 0;
    try {
        TForm1::setNewUserWizardOpener([](TForm1 &login) { TForm9::openFrom(&login); });
        Form1 = new TForm1;
        // The about box, hidden until the main window shows it, is made once the login window has
        // appeared: it is not needed before, and making it would delay that first paint.
        QObject::connect(Form1, &TForm1::firstPainted, &app, [] {
            if (!Form6)
                Form6 = new TForm6;
        });
        QObject::connect(Form1, &TForm1::programEndRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        dw::app::installStartupProbe(*Form1);
        Form1->show();
        code = QApplication::exec();
        delete Form6;
        delete Form1;
    } catch (...) {
        app.reportCurrentException();
        return 0;
    }
    // 0 but for the start-up probe's own failure code.
    return code;
}
