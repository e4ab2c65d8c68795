/*
 * Removes temporary save files left beside real files in a fixed set of folders under a base
 * folder. Every folder on the way is checked with lstat so a link is never followed, and only
 * regular files whose names pass isSaveLeftoverName are deleted.
 */
#include "core/store/leftovers.h"

#include "core/text/atomicfile.h"
#include "core/text/programfolder.h"

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <sys/stat.h>

namespace dw {

namespace {

bool isRealFolder(const QString &path)
{
    // lstat reports a link as a link, so a link to a folder fails S_ISDIR here.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The user's folder and every folder on the way down to `relative` are folders, not links.
bool reachedWithoutLinks(const QString &home, const QString &relative)
{
    // home ends in '/', which is dropped here. For "schedules/details/" the loop then checks
    // home+"schedules" and home+"schedules/details"; for "" it checks nothing more.
    if (!isRealFolder(home.chopped(1)))
        return false;
    for (qsizetype slash = relative.indexOf(u'/'); slash >= 0; slash = relative.indexOf(u'/', slash + 1)) {
        if (!isRealFolder(home + relative.left(slash)))
            return false;
    }
    return true;
}

// Removes the save leftovers of each of `folders` (relative to `home`, which ends in '/').
QStringList removeLeftoversIn(const QString &home, std::initializer_list<const char *> folders)
{
    QStringList removed;
    for (const char *folder : folders) {
        const QString relative = QString::fromLatin1(folder);
        if (!reachedWithoutLinks(home, relative))
            continue;
        const QStringList names =
            QDir(home + relative).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &name : names) {
            const QString path = home + relative + name;
            // Each entry is checked again with lstat, so a name that is not a regular file is left
            // alone.
            if (isSaveLeftoverName(name) && isRegularFile(path) && QFile::remove(path))
                removed.append(relative + name);
        }
    }
    return removed;
}

} // namespace

QStringList removeSaveLeftovers(const QString &user)
{
    const auto homeOf = userPath(user);
    if (!homeOf)
        return {};
    return removeLeftoversIn(
        *homeOf, {"", "schedules/", "schedules/details/", "groups/", "timetables/", "anniversary/", "backup/"});
}

QStringList removeProgramFolderLeftovers()
{
    QString home = programFolder();
    // removeLeftoversIn joins paths by plain concatenation and chops one character to reach the
    // base folder, so the trailing '/' is required.
    if (!home.endsWith(u'/'))
        home += u'/';
    return removeLeftoversIn(home, {"", "users/"});
}

} // namespace dw
