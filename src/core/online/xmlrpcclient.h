#pragma once

// XML-RPC calls over HTTP or HTTPS to one endpoint. A call never blocks: Invoke starts it and
// finished() reports its end, so a window stays responsive and disables its button meanwhile.
// Server certificates are always checked; a call that hears nothing for the idle time-out ends.

#include "online/xmlrpcvalue.h"

#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

namespace dw {

class XmlRpcClient final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{999000};

    // url: "http://" or "https://" (any letter case), the host, optionally ":" and a port, then the
    // path. Anything else leaves the client without a connection, and every call fails.
    explicit XmlRpcClient(const QString &url, QObject *parent = nullptr);
    ~XmlRpcClient() override;

    // Starts a call. finished() follows exactly once, later, also when the call fails at once.
    // Returns false, and starts nothing, while an earlier call still runs.
    bool Invoke(const QString &method, const XmlRpcValue &params);
    bool isRunning() const { return m_running; }

    // The answer's value, or the fault value, of the last call.
    const XmlRpcValue &result() const { return m_result; }
    // Empty after a successful call; otherwise what went wrong ("HttpSendRequest : Failed to
    // connect", the fault's text, the parser's message...). An answer of no bytes at all fails
    // with an empty text.
    QString lastError() const { return m_lastError; }
    // The last answer read was an XML-RPC fault.
    bool isFault() const { return m_fault; }

    // The address the calls go to; invalid when the URL gave no connection.
    QUrl endpoint() const { return m_endpoint; }

    // How long a call may hear nothing before it ends with a time-out.
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }
    // A text (the password) that never appears in lastError, even when a server echoes it back.
    void hideInErrors(const QString &secret) { m_secret = secret; }

Q_SIGNALS:
    void finished(bool ok);

private:
    void onReplyFinished();
    void onIdle();
    void finish(bool ok);
    void setTransportError(const char *operation, const QString &reason);
    QString reasonFor(QNetworkReply *reply) const;

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_idle;
    QUrl m_endpoint;
    QString m_secret;
    QString m_lastError;
    XmlRpcValue m_result;
    QList<QSslError> m_sslErrors;
    std::chrono::milliseconds m_idleTimeout = kDefaultIdleTimeout;
    bool m_running = false;
    bool m_fault = false;
    bool m_timedOut = false;
    bool m_headersSeen = false;
};

} // namespace dw
