#pragma once

// XML-RPC calls over HTTP or HTTPS to one endpoint. A call never blocks: Invoke starts it and
// finished() reports its end, so a window stays responsive and disables its button meanwhile.
// Server certificates are always checked; a call that hears nothing for the idle time-out ends, and
// so does a call that outlasts its deadline or whose answer grows past kMaxAnswerBytes.

#include "core/online/xmlrpcvalue.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace dw {

class HttpReply;
class HttpTransport;

class XmlRpcClient final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{999000};
    // A server that keeps sending a byte now and then never lets the idle time-out end a call.
    static constexpr std::chrono::milliseconds kDefaultDeadline{120000};
    // An XML-RPC answer of a blog is a few kilobytes.
    static constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;
    // An unreadable answer becomes the error text: only its beginning is kept.
    static constexpr qsizetype kMaxErrorLength = 1000;

    // What the progress texts report, by the numbers of the classic HTTP stack's status callback.
    enum WinInetStatus {
        StatusConnectingToServer = 20,
        StatusSendingRequest = 30,
        StatusRequestSent = 31,
        StatusReceivingResponse = 40,
        StatusResponseReceived = 41,
        StatusHandleClosing = 70,
    };

    // url: "http://" or "https://" (any letter case), the host, optionally ":" and a port, then the
    // path. Anything else leaves the client without a connection, and every call fails.
    explicit XmlRpcClient(const QString &url, QObject *parent = nullptr);
    ~XmlRpcClient() override;

    // Starts a call. finished() follows exactly once, later, also when the call fails at once.
    // Returns false, and starts nothing, while an earlier call still runs. Parameters that cannot
    // be written (an invalid value) throw the writer's XmlRpcException: nothing starts, and the
    // client is as before except that lastError() is empty.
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
    // How long a call may take in all.
    void setDeadline(std::chrono::milliseconds deadline) { m_deadlineTime = deadline; }
    // A text (the password) that never appears in lastError, even when a server echoes it back.
    void hideInErrors(const QString &secret) { m_secret = secret; }

Q_SIGNALS:
    void finished(bool ok);
    // How the call goes, in the classic status texts: "Sending data", "Status 20" (connecting),
    // "Data sent", "Waiting for response", "Response received", "Data sent...", "Receiving
    // response" and "Handle closing".
    void progress(const QString &text);

private:
    void OnWinInetStatus(int status);
    void onReplyFinished();
    void onTimeout();
    void finish(bool ok);
    void setTransportError(const char *operation, const QString &reason);
    QString reasonFor(const HttpReply *reply) const;

    HttpTransport *m_manager = nullptr;
    QPointer<HttpReply> m_reply;
    QTimer m_idle;
    QTimer m_deadline;
    QUrl m_endpoint;
    QString m_secret;
    QString m_lastError;
    XmlRpcValue m_result;
    std::chrono::milliseconds m_idleTimeout = kDefaultIdleTimeout;
    std::chrono::milliseconds m_deadlineTime = kDefaultDeadline;
    // Bytes of the answer read so far. Only a new client starts it at 0, so a second call reports
    // "Receiving response" where a first reports "Waiting for response".
    qint64 m_bytesReceived = 0;
    bool m_running = false;
    bool m_fault = false;
    bool m_timedOut = false;
    bool m_headersSeen = false;
    bool m_tooLarge = false;
    bool m_sendingReported = false;
};

} // namespace dw
