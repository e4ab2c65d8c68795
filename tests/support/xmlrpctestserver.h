#pragma once

// The Python XML-RPC server beside this header (xmlrpc_test_server.py) on 127.0.0.1, and the requests
// it reports.

#include "pythonserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace dw::test {

class XmlRpcTestServer final
{
public:
    bool start(const QStringList &arguments = {})
    {
        return m_server.start(QStringLiteral(DAYWEAVE_TEST_SUPPORT_DIR "/xmlrpc_test_server.py"), arguments);
    }

    int port() const { return m_server.port(); }
    QString url(const QString &scheme, const QString &path) const
    {
        return scheme + QStringLiteral("://127.0.0.1:") + QString::number(port()) + path;
    }

    // Every request reported since the last call. The server reports a request before it answers.
    QList<QJsonObject> takeRecords()
    {
        QList<QJsonObject> records;
        for (const QByteArray &line : m_server.takeLines())
            records.append(QJsonDocument::fromJson(line).object());
        return records;
    }

private:
    PythonServer m_server;
};

// A port on 127.0.0.1 where nothing listens.
inline int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace dw::test
