// The user's profile and settings (profile.dwd, then settings.dwd after a line "====="): a profile
// that loads is saved and loads again to the same lines, also with a new next schedule id; settings
// are completed and written back at every login, and load again to the same list. The backup folder
// a setting names stays inside the program folder (or is that folder itself), and nothing outside
// the user's folder is touched.

#include "fuzzsupport.h"

#include "core/store/profile.h"
#include "core/text/programfolder.h"

#include <QDir>

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitParts(QByteArrayView(data, qsizetype(size)));
    fuzz::Home &home = fuzz::Home::instance();
    home.put(QStringLiteral("profile.dwd"), parts.value(0));
    home.put(QStringLiteral("settings.dwd"), parts.value(1));
    QDir(home.userFile(QStringLiteral("backup"))).removeRecursively();
    const auto outside = home.outsideSnapshot();

    LoginState state;
    state.CurrentUser = home.user;
    QString error;
    if (loadProfile(state).ok()) {
        checkProfileVersion(state.Profiles);
        const QStringList profile = state.Profiles;
        fuzz::check(SaveProfile(state, &error), "a profile that loaded is saved", error);
        LoginState again;
        again.CurrentUser = home.user;
        fuzz::check(loadProfile(again).ok(), "a saved profile loads again");
        fuzz::check(again.Profiles == profile, "a saved profile loads to the same lines");
        fuzz::check(SaveNextScheduleId(again, 123456, &error), "the next schedule id is saved", error);
        LoginState third;
        third.CurrentUser = home.user;
        fuzz::check(loadProfile(third).ok(), "a profile with a new id loads again");
        QStringList expected = profile;
        expected[ProfileNextScheduleId] = QStringLiteral("123456");
        fuzz::check(third.Profiles == expected, "a profile with a new id changes that line only");
    }

    const StoreResult settings = loadUserSettings(state);
    if (settings.ok()) {
        LoginState again;
        again.CurrentUser = home.user;
        fuzz::check(loadUserSettings(again).ok(), "completed settings load again");
        fuzz::check(again.ValueListEditor1 == state.ValueListEditor1, "completed settings load to the same list",
                    state.ValueListEditor1.lines().join(u'|') + u'\n' + again.ValueListEditor1.lines().join(u'|'));
        if (const auto backup = state.ValueListEditor1.value(u"ComBackup_src")) {
            // An empty setting names the program folder itself, which is where such a user asked for it.
            const auto folder = resolveStoredFolder(*backup, true);
            const QString root = QDir::cleanPath(programFolder());
            const QString clean = folder ? QDir::cleanPath(*folder) : QString();
            fuzz::check(!folder || clean == root || clean.startsWith(root + u'/'),
                        "the backup folder lies inside the program folder", folder.value_or(QString()));
        }
    }
    fuzz::checkSameOutside(outside, home.outsideSnapshot());
    return 0;
}
