/*
 * Starts sibling programs through a replaceable launcher kept in a function-local static, falling
 * back to a detached start.
 */
#include "ui/launcher.h"

#include <QCoreApplication>
#include <QProcess>

namespace dw::ui {

namespace {
ProgramLauncher &launcher()
{
    static ProgramLauncher l;
    return l;
}
} // namespace

bool startProgram(const QString &programFile)
{
    // An empty launcher tests false, so installing one restores the detached start.
    if (launcher())
        return launcher()(programFile);
    return QProcess::startDetached(programFile, {});
}

void setProgramLauncher(ProgramLauncher l)
{
    launcher() = std::move(l);
}

QString siblingProgramFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

} // namespace dw::ui
