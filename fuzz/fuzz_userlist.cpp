// The user list (users/userlist.vtd) and the program settings (settings.vtd), parted by a line
// "=====". A list that loads takes a new user and loads again to the same names and the new one;
// no name read from it that the list calls sound becomes a path outside its own folder in users/.
// Program settings that load are saved and load again to the same list.

#include "fuzzsupport.h"

#include "core/store/programfiles.h"
#include "core/text/programfolder.h"

#include <QDir>

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitParts(QByteArrayView(data, qsizetype(size)));
    fuzz::Home::instance(); // the program folder
    fuzz::Home::putFile(programPath(QStringLiteral("users/userlist.vtd")), parts.value(0));
    fuzz::Home::putFile(programPath(QStringLiteral("settings.vtd")), parts.value(1));
    const QString users = QDir::cleanPath(programPath(QStringLiteral("users")));

    const UserListRead list = loadUserList();
    if (list.ok()) {
        for (qsizetype i = 0; i < list.names.size(); ++i) {
            const auto path = userPath(list.names[i]);
            fuzz::check(!path || !list.isDamaged(i), "a damaged name is never a path", list.names[i]);
            if (path) {
                fuzz::check(QDir::cleanPath(*path + QStringLiteral("/..")) == users,
                            "a user's folder lies directly in users/", *path);
            }
        }
        QString error;
        const QString added = QStringLiteral("새사용자");
        fuzz::check(appendUserToList(added, &error), "a user is added to a list that loaded", error);
        const UserListRead again = loadUserList();
        fuzz::check(again.ok(), "the list with a new user loads again", again.error);
        fuzz::check(again.names == list.names + QStringList{added}, "the new list holds the old names and the new");
    }

    SettingsList settings;
    if (loadProgramSettings(settings)) {
        QString error;
        fuzz::check(saveProgramSettings(settings, &error), "program settings that loaded are saved", error);
        SettingsList again;
        fuzz::check(loadProgramSettings(again, &error), "saved program settings load again", error);
        fuzz::check(again == settings, "saved program settings load to the same list");
    }
    return 0;
}
