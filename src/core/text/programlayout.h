#pragma once

#include <QString>

namespace dw {

// Where the running program finds its read-only files. Two layouts:
// - a build folder: the programs, the network module and data/ side by side in one folder, which is
//   also the program folder;
// - an installed tree: <prefix>/bin/ holds the programs, <prefix>/lib/dayweave/ the network module and
//   <prefix>/share/dayweave/ the installation data (data/, license.rtf, updates.rtf), laid out as the
//   program folder wants them. Everything is found relative to bin/, so a tree moved or unpacked
//   elsewhere still runs. The program folder is then the user's own (programFolder()).
struct ProgramLayout
{
    QString programDir;      // the running program's folder, without a trailing '/'
    QString templatesFolder; // installed: share/dayweave/ with a trailing '/'; a build folder: empty
    QString networkModule;   // the network module's file

    bool installed() const { return !templatesFolder.isEmpty(); }
};

// The layout of a program lying in programDir: installed when programDir is a folder "bin" beside
// ../share/dayweave/data/.
ProgramLayout programLayoutOf(const QString &programDir);
// The running program's, worked out once the application object exists.
ProgramLayout programLayout();

// An installed program's program folder when DAYWEAVE_HOME is not set: dayweave/ in the user's data
// folder ($XDG_DATA_HOME, by default ~/.local/share).
QString installedProgramFolder();

} // namespace dw
