#pragma once

// What "확인" of the user settings dialog writes, as one change: the pictures, the thumbnail, the
// anniversary files, the profile and the settings.

#include "core/text/settingslist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QImage;

namespace dw {

struct LoginState;

struct UserSettingsChange
{
    SettingsList settings; // the user settings as they become
    QStringList profile;   // the ten profile lines as they become
    // A picture copied over the user's background.jpg; empty: the picture stays.
    QString backgroundSource;
    // A picture copied over the user's myimage.jpg, which also makes myimage_thumb.bmp; empty: both stay.
    QString profileSource;
    // Anniversary files written whole: file name in the user's anniversary folder, and its lines.
    QList<std::pair<QString, QStringList>> anniversaries;
};

struct UserSettingsResult
{
    enum Outcome { Applied, UnreadablePicture, NotWritten };
    Outcome outcome = Applied;
    QString file;  // the picture that could not be read, or the file that could not be written
    QString error; // why, for NotWritten
};

// A picture file's bytes, only when it is one the program can draw (then `image` holds it).
std::optional<QByteArray> readablePicture(const QString &file, QImage *image = nullptr);

// Writes the change, every file whole through an atomic file, all or nothing: a chosen picture that
// cannot be read stops it before anything is written, and when a write fails the files already
// written get their old bytes back. Only once every file is written do state's profile lines and
// settings take the new values. A picture chosen from the user's own file is not copied over itself.
UserSettingsResult applyUserSettings(LoginState &state, const UserSettingsChange &change);

} // namespace dw
