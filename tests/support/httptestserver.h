/*
 * Serves fixed HTTP answers from the test's own event loop. start() listens on a loopback port;
 * each connection's bytes gather per socket until the blank line ending the request head, then the
 * path is logged and the answer sent at once, queued until release() while holding, or dripped a
 * byte at a time while dripping. A path with no answer set gets 404 "not here". A whole answer
 * closes the connection after it is written; a dripped one leaves it open.
 */
#pragma once

// A small HTTP/1.0 server on 127.0.0.1 inside the test process: fixed answers by path (whole, held
// back, or dripping), and the paths asked for.

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace dw::test {

class HttpTestServer final : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    // No port is given, so the system picks a free one, which baseUrl reads back from the server.
    bool start() { return m_server.listen(QHostAddress::LocalHost) && connectServer(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    void setAnswer(const QString &path, Answer answer) { m_answers[path] = std::move(answer); }
    // Answers are held back until release() while set.
    void setHolding(bool holding) { m_holding = holding; }
    // While set, an answer announces its whole length but sends one byte every 50 ms.
    void setDripping(bool dripping) { m_dripping = dripping; }
    void release()
    {
        m_holding = false;
        // std::exchange empties m_waiting first, so the loop walks a list that nothing else
        // changes, and sockets queued later wait for the next release.
        for (QTcpSocket *socket : std::exchange(m_waiting, {}))
            answer(socket);
    }
    QStringList paths() const { return m_paths; }

private:
    bool connectServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return true;
    }
    void onRead(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated word of the request line, e.g. "GET /a HTTP/1.0"
        // gives "/a"; value(1) gives an empty path when there is no second word.
        m_paths.append(QString::fromLatin1(request.split(' ').value(1)));
        if (m_holding)
            m_waiting.append(socket);
        else
            answer(socket);
    }
    void answer(QTcpSocket *socket)
    {
        // The path is taken again from this socket's own request, since m_paths only keeps arrival
        // order, not which socket asked.
        const QString path =
            m_paths.isEmpty() ? QString() : QString::fromLatin1(m_requests[socket].split(' ').value(1));
        const Answer a = m_answers.value(path, Answer{404, QByteArrayLiteral("not here")});
        QByteArray head = "HTTP/1.0 " + QByteArray::number(a.status)
                          + " X\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(a.body.size())
                          + "\r\nConnection: close\r\n\r\n";
        if (m_dripping) {
            socket->write(head);
            // The timer's parent is the socket, so it goes when the socket is deleted after the
            // client disconnects.
            auto *drip = new QTimer(socket);
            // Each tick sends the next byte; sent counts bytes already written, so a three-byte
            // body takes three ticks, about 150 ms, after which the ticks write nothing.
            connect(drip, &QTimer::timeout, socket, [socket, body = a.body, sent = qsizetype(0)]() mutable {
                if (sent < body.size())
                    socket->write(body.mid(sent++, 1));
            });
            drip->start(50);
            return;
        }
        socket->write(head + a.body);
        // Queued bytes are written before the close; the disconnected signal then deletes the
        // socket.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QMap<QTcpSocket *, QByteArray> m_requests;
    QList<QTcpSocket *> m_waiting;
    QStringList m_paths;
    bool m_holding = false;
    bool m_dripping = false;
};

} // namespace dw::test
