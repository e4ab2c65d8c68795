#pragma once

// The Python XML-RPC server of this folder (xmlrpc_test_server.py) on 127.0.0.1, and the requests
// it reports.

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace dw::test {

class XmlRpcTestServer final
{
public:
    ~XmlRpcTestServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"),
                        QStringList{QStringLiteral(TEST_DATA_DIR "/xmlrpc_test_server.py")} + arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }

    int port() const { return m_port; }
    QString url(const QString &scheme, const QString &path) const
    {
        return scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_port) + path;
    }

    // Every request reported since the last call. The server reports a request before it answers.
    QList<QJsonObject> takeRecords()
    {
        QList<QJsonObject> records;
        m_process.waitForReadyRead(50);
        while (m_process.canReadLine())
            records.append(QJsonDocument::fromJson(m_process.readLine()).object());
        return records;
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
inline int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace dw::test
