#pragma once

// The conversions that bring one user's data files from an older data version to 10300, one version
// step at a time. Each step is safe to run again: a run that stopped part way (a full disk, a damaged
// file, the program closed) is finished by running the same steps again from the profile's version,
// which changes only after every file has been converted.

#include "core/store/cipher.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dw {

inline constexpr QStringView kUpgradeTargetVersion = u"10300";

// "10200" shows as "v 1.02.00".
QString versionDisplay(QStringView version);

// The version the first conversion of an old data version produces ("10000" -> "10100", "10100" ->
// "10200", "10200" -> "10300"); empty for a version this program cannot upgrade.
QString firstConversionOf(QStringView dataVersion);
// The refusal shown for a data version that firstConversionOf does not know.
QString unknownVersionMessage(QStringView dataVersion);

// A data file's bytes with line 1 replaced by the version and every line ended in CR LF, as a line
// list saved back whole would be; nullopt when the file has fewer than two lines.
std::optional<QByteArray> withVersionLine(QByteArrayView plain, QByteArrayView version);

struct MonthFilesRead;

// The group and anniversary files the conversions of one tick rewrite, kept until its last conversion
// has run: a file that two or three version steps of one tick rewrite is then written once, as the
// last step left it, instead of once per step. Writing them late loses nothing: the profile names the
// new version only after every tick, and running the steps again from the old one rewrites them.
struct HeldFiles
{
    struct File
    {
        QString path;
        QByteArray bytes;
        QString failure; // the error's first line when the file cannot be written
    };
    QList<File> files; // in the order they were first written
};

struct UpgradeUser
{
    QString name;          // a checked user name (isValidUserName)
    ScheduleCipher cipher; // on when profile line 9 is "1", with the schedule key
    // When set, the month files are read and checked once: the conversions that follow in the same
    // tick take the records from here instead of reading the 600 files again.
    std::shared_ptr<MonthFilesRead> monthFiles;
    // When set, the conversions put the group and anniversary files they write here, and
    // writeHeldFiles writes them after the tick's last conversion; otherwise each is written at once.
    std::shared_ptr<HeldFiles> heldFiles;
};

// Writes what the conversions put in user.heldFiles, each file whole and atomically, and empties it;
// false with the error at the first file that cannot be written.
bool writeHeldFiles(const UpgradeUser &user, QString *error);

// Receives each log text as it happens.
using UpgradeLog = std::function<void(const QString &text)>;

// Schedules and groups. Month files that do not exist are months without schedules. On failure the
// error is a Korean text naming the file; the files converted before stay converted (those held in
// user.heldFiles are not written).
bool upgradeSchedulesTo10100(const UpgradeUser &user, const UpgradeLog &log, QString *error);
// Also creates the repeat file from the installation's template, unless the user already has one.
bool upgradeSchedulesTo10200(const UpgradeUser &user, const UpgradeLog &log, QString *error);
// Merges the month files into schedules.dwsd: every month file is read first, the merged file is
// written whole, and only then are the month files deleted. A schedules.dwsd that already holds
// schedules is one an earlier run merged: it is kept, and month files whose records it holds are
// deleted; any other month file left beside it stops the merge with nothing changed.
bool mergeSchedulesTo10300(const UpgradeUser &user, const UpgradeLog &log, QString *error);

// Anniversaries: 10100 copies the four templates in; 10200 and 10300 rewrite their version lines.
bool upgradeAnniversariesTo10100(const UpgradeUser &user, const UpgradeLog &log, QString *error);
bool upgradeAnniversariesTo10200(const UpgradeUser &user, const UpgradeLog &log, QString *error);
bool upgradeAnniversariesTo10300(const UpgradeUser &user, const UpgradeLog &log, QString *error);

// Replaces line 1 of a plain data file, written atomically (or held, when user.heldFiles is set).
bool rewriteVersionLine(const UpgradeUser &user, const QString &path, QByteArrayView version, QString *error);

} // namespace dw
