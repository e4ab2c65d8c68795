#include "login/Unit1.h"
#include "login/probe.h"
#include "login/startup.h"
#include "settings/Unit9.h"

#include "text/programfolder.h"

#include <exception>

int main(int argc, char *argv[])
{
    dw::ui::PlannerApplication app(argc, argv);
    dw::ui::installKoreanTranslations();
    dw::ui::SingleInstanceLock lock(dw::programFolder());
    if (!dw::ui::passSingleInstanceTest(QCoreApplication::arguments(), lock))
        return 0;

    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel Dayweave"));
    // The login window, hidden after login, is the main form: the program ends when it closes, not
    // when the last visible window goes to the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    dw::ui::installFontSubstitutions();
    dw::ui::installHintTiming();

    int code = 0;
    try {
        TForm1::setNewUserWizardOpener([](TForm1 &login) { TForm9::openFrom(&login); });
        Form1 = new TForm1;
        QObject::connect(Form1, &TForm1::programEndRequested, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        dw::ui::installStartupProbe(*Form1);
        Form1->show();
        code = QApplication::exec();
        delete Form1;
    } catch (...) {
        app.reportCurrentException();
    }
    if (app.exceptionSeen() && code == 0)
        code = 1;
    return code;
}
