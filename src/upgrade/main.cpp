// datalift: upgrades one user's data files from an older data version to the planner's. It takes no
// arguments and works on the planner's program folder (core/text/programfolder.h).

#include "core/store/programfiles.h"
#include "upgrade/Unit_upgrade.h"
#include "upgrade/liftmessages.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

namespace {

// Qt's own texts (the Yes and No of the questions) from Debian's Korean catalogue.
void installKoreanTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void reportException(const char *what)
{
    dw::lift::showMessage(nullptr, QMessageBox::Critical,
                          QStringLiteral("예기치 않은 오류가 발생하였습니다.\n") + QString::fromLocal8Bit(what));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("datalift"));
    installKoreanTranslations(app);
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
    try {
        QString folderError;
        if (!dw::prepareProgramFolder(&folderError)) {
            dw::lift::showMessage(nullptr, QMessageBox::Critical, folderError);
            return 1;
        }
        TForm_upgrade form;
        form.show();
        return QApplication::exec();
    } catch (const std::exception &e) {
        reportException(e.what());
    } catch (...) {
        reportException("");
    }
    return 1;
}
