#include "core/store/leftovers.h"

#include "core/text/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace dw {

namespace {

struct Folder
{
    const char *relative;
    const char *ownFiles; // a pattern of the names the program keeps there
};

constexpr Folder kFolders[] = {
    {"",
     R"(profile\.dwd|settings\.dwd|group\.dwd|memo\.dwd|background\.jpg|myimage\.jpg|myimage_thumb\.bmp|encryptionrun\.dwd)"},
    {"schedules/", R"(schedules\.dwsd|repeat\.dwsd)"},
    {"schedules/details/", R"([0-9]+\.dwsd)"},
    {"groups/", R"([0-9]+\.dwd)"},
    {"timetables/", R"([0-9]+\.dwd)"},
    {"anniversary/", R"(anniversary_(?:holiday|celebrate|user|24term)\.dwd)"},
};

} // namespace

QStringList removeSaveLeftovers(const QString &user)
{
    QStringList removed;
    const auto homeOf = userPath(user);
    if (!homeOf)
        return removed;
    const QString &home = *homeOf;
    for (const Folder &folder : kFolders) {
        // Six ASCII letters with at least one capital, as Qt's temporary names have almost always.
        const QRegularExpression leftover(
            QStringLiteral("^(?:%1)\\.(?=[A-Za-z]{0,5}[A-Z])[A-Za-z]{6}$").arg(QLatin1String(folder.ownFiles)));
        const QString relative = QString::fromLatin1(folder.relative);
        // A folder that a link leads elsewhere is not the user's: nothing in it is removed.
        if (!realLocationRefusal(home + relative).isEmpty())
            continue;
        const QDir dir(home + relative);
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QString &name : names) {
            if (!leftover.match(name).hasMatch())
                continue;
            const QFileInfo info(dir.filePath(name));
            if (!info.isFile() || info.isSymLink())
                continue;
            if (QFile::remove(info.filePath()))
                removed.append(relative + name);
        }
    }
    return removed;
}

} // namespace dw
