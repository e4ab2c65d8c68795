/*
 * Reads and writes the logged-in user's profile and settings files, and supplies the templates a
 * new user's files start from. Both loaders take state.CurrentUser, resolve its file through
 * profileFilePath or settingsFilePath, and replace the matching LoginState list only once the file
 * was read. loadUserSettings also fills in missing defaults from ValueListEditor2 and writes the
 * list back at once. The writers share the refusal checks below, and the first check that refuses
 * sets the message. SaveNextScheduleId changes one profile line and then goes through SaveProfile.
 */
#include "core/store/profile.h"

#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QDir>

namespace dw {

namespace {

// Returns true when it refuses, so callers chain the checks with || and stop at the first refusal.
bool refuseWithoutUser(const LoginState &state, QString *error)
{
    if (!state.CurrentUser.isEmpty())
        return false;
    if (error)
        *error = QStringLiteral("로그인한 사용자가 없습니다.");
    return true;
}

// More than kProfileLineCount lines pass. SaveNextScheduleId relies on this check before it
// indexes ProfileNextScheduleId.
bool refuseWithoutProfile(const LoginState &state, QString *error)
{
    if (state.Profiles.size() >= kProfileLineCount)
        return false;
    if (error)
        *error = QStringLiteral("프로파일이 불러와지지 않아 저장하지 않았습니다.");
    return true;
}

QString backupSettingValue(const QString &user)
{
    return QStringLiteral("\\users\\") + user + QStringLiteral("\\backup\\");
}

// A user whose name cannot be a folder name has no files: nothing is read or written for it.
bool refuseInvalidUser(const LoginState &state, QString *error)
{
    if (isValidUserName(state.CurrentUser))
        return false;
    if (error)
        *error = invalidUserNameText(state.CurrentUser);
    return true;
}

void completeSettings(SettingsList &settings, const QString &user)
{
    const SettingsList defaults = ValueListEditor2();
    for (int row = 0; row < defaults.count(); ++row) {
        const QString name = defaults.nameAt(row);
        // Inserting at row 0 puts each later default above the earlier ones. A file lacking both
        // AutoStart and AutoMaximize ends with AutoMaximize above AutoStart.
        if (!settings.contains(name))
            settings.insertAt(0, name, defaults.valueAt(row));
    }
    const auto backup = settings.value(u"ComBackup_src");
    // The loop above always leaves a ComBackup_src row, so a file without one ends up with the
    // per-user folder.
    if (backup && *backup == u"(default)") {
        const QString value = backupSettingValue(user);
        settings.setValue(u"ComBackup_src", value);
        // The setting is rewritten even when no folder comes of it, since the result of
        // makeUserDataFolder is not checked.
        if (const auto folder = resolveStoredFolder(value, true); folder && realLocationRefusal(*folder).isEmpty())
            makeUserDataFolder(*folder);
    }
}

} // namespace

QString profileMarker()
{
    return QStringLiteral("#profile data#");
}

// Seventeen fixed settings, then the seven colour settings, then six more: thirty in all.
SettingsList ValueListEditor2()
{
    // Windows colour integers, in the order of kViewColourKeys.
    static constexpr std::array<int, kViewColourKeys.size()> kViewColourDefaults{16703710, 16087306, 13237704, 8454143,
                                                                                 8454143,  13553407, 15527167};
    QStringList lines{
        QStringLiteral("AutoStart=0"),
        QStringLiteral("AutoMaximize=0"),
        QStringLiteral("AutoGotray=0"),
        QStringLiteral("Taskbar_use=1"),
        QStringLiteral("Taskbar_pos=0"),
        QStringLiteral("Taskbar_time=1"),
        QStringLiteral("Taskbar_date=1"),
        QStringLiteral("Taskbar_tasknum=5"),
        QStringLiteral("Taskbar_showendsch=1"),
        QStringLiteral("Schview_showendsch=1"),
        QStringLiteral("ConfirmPassword=0"),
        QStringLiteral("ComBackup=0"),
        QStringLiteral("ComBackup_relative=1"),
        QStringLiteral("ComBackup_src=(default)"),
        QStringLiteral("CloseConfirm=0"),
        QStringLiteral("Taskbar_battery=0"),
        QStringLiteral("Sync_smartphone_enabled=0"),
    };
    // Each key takes the default at the same index. The array's size follows kViewColourKeys, so a
    // key added without a default value gets 0.
    for (size_t i = 0; i < kViewColourKeys.size(); ++i)
        lines.append(QString::fromLatin1(kViewColourKeys[i]) + u'=' + QString::number(kViewColourDefaults[i]));
    lines += {
        QStringLiteral("Update_confirm=1"),
        QStringLiteral("Taskbar_weather=1"),
        QStringLiteral("Taskbar_weather_location=서울"),
        QStringLiteral("MainPanelHide=0"),
        QStringLiteral("DefaultFont=돋움"),
        QStringLiteral("NoProfileImage=0"),
    };
    return SettingsList(std::move(lines));
}

QStringList ProfileDefault()
{
    // In ProfileLine order: next schedule id 0, user name "default", background mode 1, then a
    // verifier of forty '0' characters and the encrypted flag 0.
    return {
        profileMarker(),           QString::number(kDataVersion),      QStringLiteral("0"),
        QStringLiteral("default"), QStringLiteral("Vantrel Dayweave"), QStringLiteral("Welcome to Vantrel Dayweave"),
        QStringLiteral("1"),       QStringLiteral("13948116"),         QString(40, u'0'),
        QStringLiteral("0"),
    };
}

std::optional<QString> profileFilePath(const QString &user)
{
    return userPath(user, QStringLiteral("profile.dwd"));
}

std::optional<QString> settingsFilePath(const QString &user)
{
    return userPath(user, QStringLiteral("settings.dwd"));
}

StoreResult loadProfile(LoginState &state)
{
    QString error;
    const auto path = profileFilePath(state.CurrentUser);
    if (!path)
        return StoreResult::damagedFile(invalidUserNameText(state.CurrentUser));
    ReadFailure failure = ReadFailure::None;
    auto lines = readLineFile(*path, &error, &failure);
    // The damaged test comes first, so a damaged file is reported as Damaged and not as a plain
    // file error.
    if (!lines && isDamagedRead(failure))
        return StoreResult::damagedFile(
            damagedReadText(QStringLiteral("사용자 프로파일이 손상되었습니다."), *path, error));
    if (!lines)
        return StoreResult::fileError(error);
    // The size test runs first, so a short file is never indexed at ProfileMarker.
    if (lines->size() < kProfileLineCount || lines->at(ProfileMarker) != profileMarker())
        return StoreResult::damagedFile(QStringLiteral("사용자 프로파일이 손상되었습니다."));
    state.Profiles = std::move(*lines);
    return StoreResult::success();
}

ProfileVersion checkProfileVersion(const QStringList &profile)
{
    if (profile.size() <= ProfileDataVersion)
        return ProfileVersion::Damaged;
    const auto version = parseStrictInt(profile.at(ProfileDataVersion));
    if (!version)
        return ProfileVersion::Damaged;
    // Any other number, higher or lower than kDataVersion, counts as NeedsUpgrade.
    return *version == kDataVersion ? ProfileVersion::Current : ProfileVersion::NeedsUpgrade;
}

StoreResult loadUserSettings(LoginState &state)
{
    QString error;
    const auto path = settingsFilePath(state.CurrentUser);
    if (!path)
        return StoreResult::damagedFile(invalidUserNameText(state.CurrentUser));
    ReadFailure failure = ReadFailure::None;
    auto lines = readLineFile(*path, &error, &failure);
    if (!lines && isDamagedRead(failure))
        return StoreResult::damagedFile(
            damagedReadText(QStringLiteral("사용자 설정 파일이 손상되었습니다."), *path, error));
    if (!lines)
        return StoreResult::fileError(error);
    SettingsList settings(std::move(*lines));
    completeSettings(settings, state.CurrentUser);
    state.ValueListEditor1 = std::move(settings);
    // The write happens even when nothing was added. When it fails, ValueListEditor1 has already
    // been replaced.
    if (!SaveUserSettings(state, &error))
        return StoreResult::fileError(error);
    return StoreResult::success();
}

bool SaveProfile(const LoginState &state, QString *error)
{
    // The empty-name check runs before refuseInvalidUser, so an empty CurrentUser gets the no-user
    // message.
    if (refuseWithoutUser(state, error) || refuseInvalidUser(state, error) || refuseWithoutProfile(state, error))
        return false;
    // Dereferencing is sound here because refuseInvalidUser has already required a valid name.
    return rewriteLineFile(*profileFilePath(state.CurrentUser), state.Profiles, error);
}

bool SaveUserSettings(const LoginState &state, QString *error)
{
    if (refuseWithoutUser(state, error) || refuseInvalidUser(state, error))
        return false;
    return rewriteLineFile(*settingsFilePath(state.CurrentUser), state.ValueListEditor1.lines(), error);
}

bool SaveNextScheduleId(LoginState &state, int n, QString *error)
{
    // No user check happens here. With no user logged in, the line still changes in memory and
    // SaveProfile then refuses the write.
    if (refuseWithoutProfile(state, error))
        return false;
    state.Profiles[ProfileNextScheduleId] = QString::number(n);
    return SaveProfile(state, error);
}

} // namespace dw
