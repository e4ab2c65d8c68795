/*
 * Runs the tests' Python server script as a child process and reads the listening port from its
 * first output line. takeLines() then hands back any lines printed since the last call. The
 * destructor kills a process that is still running.
 */
#include "pythonserver.h"

namespace dw::test {

PythonServer::~PythonServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PythonServer::start(const QString &script, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"), QStringList{script} + arguments);
    if (!m_process.waitForStarted(30000))
        return false;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000))
            return false;
    }
    // A first line that is not a number gives 0, so start() reports failure.
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

QList<QByteArray> PythonServer::takeLines()
{
    QList<QByteArray> lines;
    m_process.waitForReadyRead(50);
    while (m_process.canReadLine())
        lines.append(m_process.readLine().trimmed());
    return lines;
}

} // namespace dw::test
