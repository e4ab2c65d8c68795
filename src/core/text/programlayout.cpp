#include "core/text/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace dw {

namespace {
// Relative to the installed programs' bin/; the install rules of the CMake files use the same paths.
constexpr auto kTemplatesFromBin = u"../share/dayweave";
constexpr auto kModuleFromBin = u"../lib/dayweave/libdayweave_net.so";
constexpr auto kModuleName = u"libdayweave_net.so";
} // namespace

ProgramLayout programLayoutOf(const QString &programDir)
{
    ProgramLayout layout;
    layout.programDir = QDir::cleanPath(programDir);
    const QDir bin(layout.programDir);
    const QString templates = QDir::cleanPath(bin.filePath(QString::fromUtf16(kTemplatesFromBin)));
    if (bin.dirName() == u"bin" && QFileInfo(templates + QStringLiteral("/data")).isDir()) {
        layout.templatesFolder = templates + u'/';
        layout.networkModule = QDir::cleanPath(bin.filePath(QString::fromUtf16(kModuleFromBin)));
    } else {
        layout.networkModule = bin.filePath(QString::fromUtf16(kModuleName));
    }
    return layout;
}

ProgramLayout programLayout()
{
    // The program's folder is known once the application object exists: only then is it kept.
    if (!QCoreApplication::instance())
        return programLayoutOf(QCoreApplication::applicationDirPath());
    static const ProgramLayout layout = programLayoutOf(QCoreApplication::applicationDirPath());
    return layout;
}

QString installedProgramFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dayweave/");
}

} // namespace dw
