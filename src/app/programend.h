#pragma once

#include <QObject>

class QSocketNotifier;

namespace dw::app {

class PlannerApplication;

// SIGTERM (a logout, a shutdown, `kill`) as a Qt signal: the handler only writes a byte to a pipe,
// which the event loop reads. The default action comes back when the object goes.
class TerminationSignal final : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

Q_SIGNALS:
    void received();

private:
    void readPipe();
    QSocketNotifier *m_notifier = nullptr;
};

// The desktop's ways of ending the program take its own close, without the close question and with
// the automatic backup: SIGTERM and the session's end. A quit that comes past that close (the session
// manager's) still writes the backup that is due, unless an error is ending the program.
void installProgramEnd(PlannerApplication &app);

} // namespace dw::app
