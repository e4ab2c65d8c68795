#include "app/startup.h"

#include "app/activation.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "ui/messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QTranslator>

#include <exception>

namespace dw::app {

namespace {
QString lockFileFor(const QString &programFolder)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QStringLiteral("/dayweave-") + QString::fromLatin1(key.left(16)) + QStringLiteral(".lock");
}
} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &programFolder)
    : m_fileName(lockFileFor(programFolder)), m_lock(m_fileName)
{
    // Never stale by age: a planner runs for days. A dead holder is still detected by its process id.
    m_lock.setStaleLockTime(0);
}

bool SingleInstanceLock::tryAcquire()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}

QString SingleInstanceLock::activationFileName() const
{
    return m_fileName.chopped(qsizetype(qstrlen(".lock"))) + QStringLiteral(".activate");
}

bool passSingleInstanceTest(int argumentCount, SingleInstanceLock &lock)
{
    if (argumentCount > 0)
        return true;
    if (lock.tryAcquire())
        return true;
    ActivationChannel::requestActivation(lock.activationFileName());
    const QString text = QStringLiteral("Vantrel Dayweave가 이미 실행중입니다.");
    // Also on the terminal, for a start from a shell or the session's autostart.
    qWarning("%s", qUtf8Printable(text));
    ui::showMessage(nullptr, QMessageBox::Information, text);
    return false;
}

namespace {
// Hints appear at once over every window.
class HintTimingStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void installHintTiming()
{
    QApplication::setStyle(new HintTimingStyle);
}

bool installKoreanTranslations()
{
    // Qt's own texts (message-box buttons, dialogs, edit menus) from Debian's Korean catalogue.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("돋움"), QStringLiteral("NanumGothic"));
}

void installIconFallback()
{
    const QString adwaita = QStringLiteral("Adwaita");
    // Some platforms (offscreen, a bare X server) search only the resources.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory)) {
        if (!paths.contains(dir))
            paths.append(dir);
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(adwaita);
    // Without a desktop (or on one without an icon theme) Qt names no theme, or one with no icons.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(adwaita);
}

PlannerApplication::PlannerApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PlannerApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // One box: what fails while the program is ending is not shown again.
        if (!m_exceptionSeen)
            reportCurrentException();
        QCoreApplication::exit(0);
        return false;
    }
}

void bringPlannerForward()
{
    if (Form2) {
        Form2->M1Click();
        return;
    }
    if (Form1 && Form1->isVisible()) {
        if (Form1->isMinimized())
            Form1->showNormal();
        Form1->raise();
        Form1->activateWindow();
    }
}

void PlannerApplication::reportCurrentException()
{
    m_exceptionSeen = true;
    QString text = QStringLiteral("알 수 없는 오류가 발생했습니다.");
    try {
        throw;
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    ui::showMessage(nullptr, QMessageBox::Critical, text);
}

} // namespace dw::app
