#include "programfolder.h"

#include "codec.h"

#include <QCoreApplication>
#include <QDir>

namespace dw {

namespace {
QString g_folder;

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
} // namespace

QString programFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    const QString home = qEnvironmentVariable("DAYWEAVE_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString &folder)
{
    g_folder = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

QString programPath(const QString &storedRelative)
{
    QString rel = storedRelative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return programFolder() + rel;
}

QString userPath(const QString &user, const QString &relative)
{
    return programPath(QStringLiteral("users/") + user + u'/' + relative);
}

bool isValidUserName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return isCp949Representable(name);
}

} // namespace dw
