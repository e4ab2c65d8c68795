#pragma once

// One upgrade of one user, as the upgrade program's window drives it: the copy of the user's folder
// first, then one state per timer tick, each state running all the version conversions it needs.

#include "core/store/storeresult.h"
#include "core/upgrade/conversions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace dw {

// Reads users/<user>/profile.dwd for the upgrade program. Damaged: fewer than ten lines or a wrong
// marker. A name that could not be a user's folder is refused before it becomes a path.
StoreResult readUpgradeProfile(const QString &user, QStringList &lines);

// Copies users/<user>/ with everything in it to upgrade_backup/<user>/, or, when an earlier run left a
// backup there, to a new folder beside it ("<user> (2)", "<user> (3)", ...): an earlier backup may be
// the only copy of data from before that run. The copy is made under a temporary name
// (upgrade_backup/.copying-XXXXXX) and renamed when complete, so a failed copy leaves no folder that
// looks like a backup. Every file is read and written as every other file of the program folder: a
// link that leads out of the program folder is not followed but left out and named in leftOut (the
// conversions refuse it as every read does), and so is anything that is neither a folder nor a
// file. A user's folder that is itself such a link is refused. The copies are readable by their owner
// only. One copy at a time, and nothing waits: while another upgrade program makes its copy, the backup
// fails at once and says so.
struct BackupResult
{
    bool ok = false;
    QString folder; // the backup's path, when ok
    QString error;
    QStringList leftOut; // a line for the log for each thing not copied
};
BackupResult backupUserFolder(const QString &user);

// The copies that an upgrade program killed while copying left in upgrade_backup/ (its
// ".copying-XXXXXX" folders), removed, unless another upgrade program is copying now. Nothing else
// is touched, and no link is followed. Returns the names removed.
QStringList removeUpgradeLeftovers();

class UpgradeRun final
{
public:
    enum class Tick { Again, Done, Failed };

    UpgradeRun(UpgradeUser user, UpgradeLog log);

    // Runs the state UpgradeStep names and moves on. Again: start the next tick; Done: the profile now
    // holds the target version; Failed: error says why, and the run stays where it stopped.
    Tick Timer1Tick(QString *error);

    // Called between two conversions of one tick, so the window can show the log.
    std::function<void()> pump;

    const QString TargetVersion = kUpgradeTargetVersion.toString();
    int UpgradeStep = -1;
    QString NextVersion;
    QStringList ProfileLines;

private:
    bool reloadProfile(QString *error);
    using Conversion = bool (*)(const UpgradeUser &, const UpgradeLog &, QString *);
    bool runConversions(const std::array<Conversion, 3> &conversions, QString *error);
    bool saveProfileVersion(QString *error);
    void logVersions(const QString &noDataText);
    void pumpNow();

    UpgradeUser m_user;
    UpgradeLog m_log;
    QByteArray m_profileBytes;
};

} // namespace dw
