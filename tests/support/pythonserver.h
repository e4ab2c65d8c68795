#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace dw::test {

// A server of the tests' own, written in Python, on 127.0.0.1: the script prints the port it listens
// on as its first line, then whatever it reports about the requests, a line each.
class PythonServer final
{
public:
    ~PythonServer();
    bool start(const QString &script, const QStringList &arguments = {});
    int port() const { return m_port; }
    // The lines printed since the last call.
    QList<QByteArray> takeLines();

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace dw::test
