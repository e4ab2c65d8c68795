#pragma once

#include "core/system/processlock.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace dw::app {

// One planner per program folder: a kernel lock (dw::ProcessLock) on a file named after the program
// folder, held for the life of the process, in a folder that only this user can write (the session's
// runtime folder, else the program folder's data/, else one made in the user's cache). Only a running
// copy holds it: whatever a copy that died left under the name is no lock, and a file of another
// user or a link there is removed, never obeyed. Where the lock cannot be made in one folder (a
// read-only or full disk, a folder in the file's place) the next is tried; with none, the planner
// starts without a lock.
class SingleInstanceLock final
{
public:
    explicit SingleInstanceLock(const QString &programFolder);
    ~SingleInstanceLock();
    // True when this copy now holds the lock, or when no lock could be made; false only when a
    // running copy holds it.
    bool tryAcquire();
    bool isHeld() const;
    // The lock's file: the one held or found held, else the first one it would try. Empty when there
    // is no folder for it.
    QString fileName() const { return m_fileName; }
    // The pipe through which a second start asks the holder to show its window (app/activation.h).
    QString activationFileName() const;

private:
    QString m_programFolder;
    QString m_fileName;
    std::unique_ptr<ProcessLock> m_lock;
};

// The start-up test: with any command-line argument it is skipped (true). Without one, the lock is
// taken; when another copy holds it, that copy is asked to bring its window to the front, the
// message is shown and the answer is false (end at once). `argumentCount` is counted from main's
// argc before the application object takes Qt's own options out of it.
bool passSingleInstanceTest(int argumentCount, SingleInstanceLock &lock);

// Run once the single-instance lock is held, before the login window: no other planner of this
// program folder is saving or making a user now. Removes the program folder's own save leftovers and
// finishes or undoes the new users whose making was killed.
void tidyProgramFolder();

// Says at start when the program's own data/ is missing or incomplete: without its templates no
// new user can be made.
void reportMissingInstallationFiles();

// The running copy's answer to a second start: the main window once a user is logged in (from the
// tray or minimised too), else the login window while it is shown.
void bringPlannerForward();

// The stored font names of the data files (Korean Windows fonts) shown through the fonts installed here.
// Loads Qt's Korean translations for its built-in texts; false when the catalogue is missing.
bool installKoreanTranslations();

void installFontSubstitutions();
// Toolbar pictures come from the desktop's icon theme, else from Debian's Adwaita icons.
void installIconFallback();

// Hints (tool tips) of every window appear without delay.
void installHintTiming();

// An exception that escapes an event handler is shown in one error box, and then the program ends:
// going on in a state nobody knows could write damaged data. No close question and no automatic
// backup run after it; the program's exit code is 0 as after any other end.
class PlannerApplication final : public QApplication
{
public:
    PlannerApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    bool exceptionSeen() const { return m_exceptionSeen; }
    // Shows the error box for the exception being handled (call inside a catch block).
    void reportCurrentException();

private:
    bool m_exceptionSeen = false;
};

} // namespace dw::app
