/*
 * Writes a user-settings change as one batch. Every chosen picture is read and decoded first, then
 * the user's file paths are worked out. Each file to write is queued in a FileBatch, and the batch
 * is committed at once. Only after a successful commit does LoginState take the new profile lines
 * and settings, so a refusal or a failed write leaves the state as it was. readablePicture both
 * checks a picture and keeps its bytes, so the bytes written are the ones that were decoded.
 */
#include "core/store/applysettings.h"

#include "core/store/loginstate.h"
#include "core/store/newuser.h"
#include "core/store/profile.h"
#include "core/text/filebatch.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"

#include <QFileInfo>
#include <QImage>

namespace dw {

namespace {

// The paths are compared only after both are resolved, so different spellings of one file match.
bool sameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a file that does not exist, so a target not yet written never
    // counts as the source and the picture is copied.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

UserSettingsResult notWritten(const QString &file, const QString &error)
{
    return {UserSettingsResult::NotWritten, file, error};
}

} // namespace

// Returns nullopt when the file cannot be read or its bytes do not decode, and `image` is left as
// it was in that case. On success, the caller writes the same bytes that were decoded here.
std::optional<QByteArray> readablePicture(const QString &file, QImage *image)
{
    std::optional<QByteArray> bytes = readFileBytes(file);
    if (!bytes)
        return std::nullopt;
    QImage picture = QImage::fromData(*bytes);
    if (picture.isNull())
        return std::nullopt;
    if (image)
        *image = std::move(picture);
    return bytes;
}

UserSettingsResult applyUserSettings(LoginState &state, const UserSettingsChange &change)
{
    // Every chosen picture is read before anything is written.
    std::optional<QByteArray> background;
    std::optional<QByteArray> profilePicture;
    QImage profileImage;
    // The assignment inside the condition leaves `background` holding bytes only when a source was
    // chosen and it decodes; an empty source skips the check entirely.
    if (!change.backgroundSource.isEmpty() && !(background = readablePicture(change.backgroundSource)))
        return {UserSettingsResult::UnreadablePicture, change.backgroundSource, {}};
    if (!change.profileSource.isEmpty() && !(profilePicture = readablePicture(change.profileSource, &profileImage)))
        return {UserSettingsResult::UnreadablePicture, change.profileSource, {}};

    const QString &user = state.CurrentUser;
    const auto profileFile = profileFilePath(user);
    const auto settingsFile = settingsFilePath(user);
    // An invalid user name stops the change before any file is queued.
    if (!profileFile || !settingsFile)
        return notWritten(user, invalidUserNameText(user));
    // A shorter profile would be refused as damaged at the next login.
    if (change.profile.size() < kProfileLineCount)
        return notWritten(*profileFile, QStringLiteral("the profile has fewer than ten lines"));

    FileBatch batch;
    const QString backgroundTarget = userPath(user, QStringLiteral("background.jpg")).value_or(QString());
    // A background picked from the user's own background.jpg is not rewritten with its own bytes.
    if (background && !sameFile(change.backgroundSource, backgroundTarget))
        batch.add(backgroundTarget, *background);
    if (profilePicture) {
        const QString pictureTarget = userPath(user, QStringLiteral("myimage.jpg")).value_or(QString());
        if (!sameFile(change.profileSource, pictureTarget))
            batch.add(pictureTarget, *profilePicture);
        // The thumbnail is built from the image decoded above, so the picture file is not read a
        // second time. A failure here returns before commit, so nothing is written.
        const QString thumbTarget = userPath(user, QStringLiteral("myimage_thumb.bmp")).value_or(QString());
        QByteArray thumb = profileThumbnailBmp(profileImage);
        if (thumb.isEmpty())
            return notWritten(thumbTarget, QStringLiteral("the thumbnail could not be made"));
        batch.add(thumbTarget, std::move(thumb));
    }
    // Each anniversary file is written whole from its lines, named inside the user's anniversary
    // folder.
    for (const auto &[name, lines] : change.anniversaries)
        batch.addLines(userPath(user, QStringLiteral("anniversary/") + name).value_or(QString()), lines);
    batch.addLines(*profileFile, change.profile);
    batch.addLines(*settingsFile, change.settings.lines());

    QString error;
    QString failed;
    // On failure, `failed` names the file and `error` gives the reason; the state below is not
    // touched.
    if (!batch.commit(&error, &failed))
        return notWritten(failed, error);
    state.Profiles = change.profile;
    state.ValueListEditor1 = change.settings;
    // An empty result means Applied, with no file and no error.
    return {};
}

} // namespace dw
