#pragma once

#include <QApplication>
#include <QLockFile>
#include <QString>

namespace dw::app {

// One planner per program folder: a lock file in the user's runtime folder, named after the program
// folder, held for the life of the process. A lock left by a copy that died is taken over.
class SingleInstanceLock final
{
public:
    explicit SingleInstanceLock(const QString &programFolder);
    // True when this copy now holds the lock; false when a running copy holds it.
    bool tryAcquire();
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QLockFile m_lock;
};

// The start-up test: with any command-line argument it is skipped (true). Without one, the lock is
// taken; when another copy holds it the message is shown and the answer is false (end at once).
bool passSingleInstanceTest(const QStringList &arguments, SingleInstanceLock &lock);

// The stored font names of the data files (Korean Windows fonts) shown through the fonts installed here.
// Loads Qt's Korean translations for its built-in texts; false when the catalogue is missing.
bool installKoreanTranslations();

void installFontSubstitutions();
// Toolbar pictures come from the desktop's icon theme, else from Debian's Adwaita icons.
void installIconFallback();

// Hints (tool tips) of every window appear without delay.
void installHintTiming();

// Exceptions that escape an event handler end in one error box; the program then goes on, and its
// exit code tells that one happened.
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
