#pragma once

#include <QApplication>
#include <QLockFile>
#include <QString>

#include <memory>

namespace dw::app {

// One planner per program folder: a lock file named after the program folder, held for the life of
// the process, in a folder that only this user can write (the session's runtime folder, else the
// program folder's data/, else one made in the user's cache). A lock left by a copy that died is
// taken over; one of another user is not obeyed. With no such folder there is no lock.
class SingleInstanceLock final
{
public:
    explicit SingleInstanceLock(const QString &programFolder);
    ~SingleInstanceLock();
    // True when this copy now holds the lock, or when there is no folder for one; false when a
    // running copy holds it.
    bool tryAcquire();
    bool isHeld() const;
    // Empty when there is no folder for the lock.
    QString fileName() const { return m_fileName; }
    // The pipe through which a second start asks the holder to show its window (app/activation.h).
    QString activationFileName() const;

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};

// The start-up test: with any command-line argument it is skipped (true). Without one, the lock is
// taken; when another copy holds it, that copy is asked to bring its window to the front, the
// message is shown and the answer is false (end at once). `argumentCount` is counted from main's
// argc before the application object takes Qt's own options out of it.
bool passSingleInstanceTest(int argumentCount, SingleInstanceLock &lock);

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
