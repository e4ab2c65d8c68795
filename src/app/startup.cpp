#include "app/startup.h"

#include "app/activation.h"
#include "core/store/leftovers.h"
#include "core/store/newuser.h"
#include "core/system/ownership.h"
#include "core/text/programfolder.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "ui/messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QTranslator>

#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace dw::app {

namespace {
// A folder in which nobody but this user can have put anything: really a folder (not a link to
// one), the user's own, and nobody else may write in it.
bool isPrivateFolder(const QString &folder)
{
    struct stat st;
    return QDir::isAbsolutePath(folder) && ::lstat(QFile::encodeName(folder).constData(), &st) == 0
           && S_ISDIR(st.st_mode) && onlyOwnerWrites(st, Owners::User);
}

// Where the lock and the pipe may live, in this order: the session's runtime folder, the program
// folder's own data/, a folder made for them in the user's cache. In a folder that others can write
// (Qt falls back to /tmp when the runtime folder is missing or taken), another user could plant
// things under the known names; such a folder is passed over. The cache folder is made only when
// asked for (`withCache`).
QStringList lockFoldersFor(const QString &programFolder, bool withCache)
{
    QStringList folders;
    // Not through QStandardPaths: without the variable it names a folder in /tmp that anybody can
    // make first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        folders.append(runtime);
    const QString data = QDir(programFolder).filePath(QStringLiteral("data"));
    if (isPrivateFolder(data))
        folders.append(data);
    if (!withCache && !folders.isEmpty())
        return folders;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return folders;
    const QString own = cache + QStringLiteral("/dayweave");
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    if (isPrivateFolder(own))
        folders.append(own);
    return folders;
}

QString lockNameFor(const QString &programFolder)
{
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(programFolder).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("/dayweave-") + QString::fromLatin1(key.left(16)) + QStringLiteral(".lock");
}

// In a folder of the user's own only root could have put a file of another user; a pipe that is not
// the user's, or a link under the name, is not obeyed but removed.
void removeIfNotOwn(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()))
        ::unlink(path.constData());
}
} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &programFolder) : m_programFolder(programFolder)
{
    const QStringList folders = lockFoldersFor(programFolder, false);
    if (!folders.isEmpty())
        m_fileName = folders.first() + lockNameFor(programFolder);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryAcquire()
{
    if (isHeld())
        return true;
    for (const QString &folder : lockFoldersFor(m_programFolder, true)) {
        auto lock = std::make_unique<ProcessLock>(folder + lockNameFor(m_programFolder));
        switch (lock->tryLock()) {
        case ProcessLock::State::Held:
            m_fileName = lock->fileName();
            m_lock = std::move(lock);
            removeIfNotOwn(activationFileName());
            return true;
        case ProcessLock::State::HeldByOther:
            m_fileName = lock->fileName();
            return false;
        case ProcessLock::State::Unavailable:
            qWarning("The single-instance lock %s cannot be made: %s", qUtf8Printable(lock->fileName()),
                     qUtf8Printable(lock->errorString()));
            break;
        }
    }
    qWarning("No single-instance lock could be made: the planner starts without it.");
    return true;
}

bool SingleInstanceLock::isHeld() const
{
    return m_lock && m_lock->isHeld();
}

QString SingleInstanceLock::activationFileName() const
{
    if (m_fileName.isEmpty())
        return {};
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

void tidyProgramFolder()
{
    removeProgramFolderLeftovers();
    settleInterruptedNewUsers();
}

void reportMissingInstallationFiles()
{
    const QStringList missing = missingUserTemplates();
    if (missing.isEmpty())
        return;
    const QString data = programPath(QStringLiteral("data"));
    QString text;
    if (QFileInfo(data).isDir()) {
        QStringList paths;
        for (const QString &file : missing)
            paths.append(QDir::toNativeSeparators(programPath(file)));
        text = QStringLiteral("프로그램 폴더의 data 폴더에 필요한 파일이 없습니다:\n") + paths.join(u'\n');
    } else {
        text = QStringLiteral("프로그램 폴더에 data 폴더가 없습니다:\n") + QDir::toNativeSeparators(data);
    }
    text += QStringLiteral("\n\n이대로는 새 사용자를 만들 수 없습니다. 프로그램을 다시 설치해 주세요.");
    qWarning("%s", qUtf8Printable(text));
    ui::showMessage(nullptr, QMessageBox::Critical, text);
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
