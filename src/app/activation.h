#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace dw::app {

// How a second start asks the running planner to show its window: a named pipe beside the
// single-instance lock, which only the copy holding the lock reads. One byte is one request.
class ActivationChannel final : public QObject
{
    Q_OBJECT
public:
    explicit ActivationChannel(const QString &fileName, QObject *parent = nullptr);
    ~ActivationChannel() override;

    // The running copy: makes the pipe and listens. False when the pipe cannot be made; the planner
    // runs all the same, and a second start only says that it is running.
    bool listen();
    // A second copy: true when a running copy listens and was asked.
    static bool requestActivation(const QString &fileName);

Q_SIGNALS:
    void activationRequested();

private:
    void readRequests();

    QString m_fileName;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace dw::app
