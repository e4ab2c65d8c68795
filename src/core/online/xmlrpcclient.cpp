/*
 * Sends XML-RPC calls over HTTP POST, one at a time. The constructor parses the URL into
 * m_endpoint and leaves it invalid for anything it cannot read. Invoke() builds the call body,
 * posts it and turns the reply's signals into progress texts through OnWinInetStatus(), while an
 * idle timer and a deadline watch the transfer. onReplyFinished() sorts the end into a transport
 * error, an empty answer, a fault or a result. finish() masks the secret in m_lastError, bounds
 * its length, clears m_running and emits finished().
 */
#include "core/online/xmlrpcclient.h"

#include "core/online/httptransport.h"

#include <utility>

namespace dw {

namespace {

// Reply errors Qt raises for an HTTP status: the server did answer, and its body is read as any
// answer is, whatever the status.
bool isStatusError(HttpError error)
{
    // Each pair of bounds takes every enumerator declared between them; with a status present,
    // such an error still lets the body be parsed.
    return (error >= HttpError::ContentAccessDenied && error <= HttpError::UnknownContent)
           || error == HttpError::ProtocolInvalidOperation
           || (error >= HttpError::InternalServer && error <= HttpError::UnknownServer);
}

// The number after ":" as the C library reads a long: digits only here, none gives 0.
int leadingPort(QStringView text, qsizetype &used)
{
    // Only ASCII digits count, and the value is capped at 100000 so that a long digit run cannot
    // overflow yet still exceeds 65535: "8080/rpc" gives 8080 with used 4, and "x" gives 0 with
    // used 0.
    used = 0;
    qint64 port = 0;
    while (used < text.size() && text[used].isDigit() && text[used].unicode() < 0x80) {
        port = std::min<qint64>(port * 10 + (text[used].unicode() - u'0'), 100000);
        ++used;
    }
    return int(port);
}

} // namespace

XmlRpcClient::XmlRpcClient(const QString &url, QObject *parent) : QObject(parent), m_manager(new HttpTransport(this))
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &XmlRpcClient::onTimeout);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &XmlRpcClient::onTimeout);

    QString scheme;
    int port = 0;
    QStringView rest(url);
    // The scheme is matched without regard to case and sets the default port, 443 or 80; any other
    // start leaves m_endpoint invalid.
    if (rest.startsWith(u"https://", Qt::CaseInsensitive)) {
        scheme = QStringLiteral("https");
        port = 443;
        rest = rest.mid(8);
    } else if (rest.startsWith(u"http://", Qt::CaseInsensitive)) {
        scheme = QStringLiteral("http");
        port = 80;
        rest = rest.mid(7);
    } else {
        m_lastError = QStringLiteral("The URI must begin with \"https://\" or \"http://\".");
        return;
    }
    qsizetype hostEnd = 0;
    // The host runs up to the first ':' or '/'.
    while (hostEnd < rest.size() && rest[hostEnd] != u':' && rest[hostEnd] != u'/')
        ++hostEnd;
    const QStringView host = rest.left(hostEnd);
    qsizetype at = hostEnd;
    if (at < rest.size() && rest[at] == u':') {
        qsizetype used = 0;
        const int written = leadingPort(rest.mid(at + 1), used);
        // at moves past the colon and its digits: for "host:8080/rpc" it becomes 4 + 1 + 4 = 9,
        // leaving the path "/rpc".
        at += 1 + used;
        // Port 0 stands for the scheme's own port.
        if (written != 0)
            port = written;
    }
    const QStringView path = rest.mid(at);
    // A port followed by something other than '/', '?' or the end, such as ":80x", leaves a path
    // that fails this test, so the endpoint stays invalid.
    if (host.isEmpty() || port > 65535 || !(path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'?')))
        return;
    QUrl endpoint(scheme + QStringLiteral("://") + host.toString() + u':' + QString::number(port) + path.toString(),
                  QUrl::TolerantMode);
    // The URL is rebuilt with the port written out, and it is kept only if QUrl reads back the
    // same host, ignoring case.
    if (endpoint.isValid() && endpoint.host().compare(host, Qt::CaseInsensitive) == 0)
        m_endpoint = endpoint;
}

XmlRpcClient::~XmlRpcClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool XmlRpcClient::Invoke(const QString &method, const XmlRpcValue &params)
{
    if (m_running)
        return false;
    m_lastError.clear();
    const bool connected = m_endpoint.isValid();
    QByteArray body;
    // A value that cannot be written throws to the caller before anything starts.
    if (connected)
        BuildCall(params, method, body);

    // State is reset only after BuildCall, so a throwing call leaves the client as it was, apart
    // from the cleared error text.
    m_running = true;
    m_result.Invalidate();
    m_timedOut = false;
    m_tooLarge = false;
    m_headersSeen = false;
    m_sendingReported = false;
    if (!connected) {
        m_lastError = QStringLiteral("No connection");
        // Without a valid endpoint the failure still arrives later through finish(), after
        // Invoke() has returned true.
        QMetaObject::invokeMethod(
            this, [this] { finish(false); }, Qt::QueuedConnection);
        return true;
    }

    Q_EMIT progress(QStringLiteral("Sending data"));
    net::Request request;
    request.url = m_endpoint;
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml")},
                       {QByteArrayLiteral("User-Agent"), QByteArrayLiteral("XmlRpc")},
                       {QByteArrayLiteral("Accept"), QByteArrayLiteral("text/*")}};
    request.bypassCache = true;
    // The call carries the blog's user name and password: a server that sends it on to another host
    // or scheme does not get them sent there.
    request.sameOriginRedirectsOnly = true;
    m_reply = m_manager->post(request, body);

    // Anything heard from the server, or sent to it, restarts the idle time-out; the deadline
    // stands whatever comes.
    const auto heard = [this] { m_idle.start(m_idleTimeout); };
    const auto tooLarge = [this] {
        m_tooLarge = true;
        if (m_reply)
            m_reply->abort();
    };
    const auto sending = [this] {
        // std::exchange lets StatusSendingRequest go out at most once per call, whichever of
        // upload progress and requestSent comes first.
        if (!std::exchange(m_sendingReported, true))
            OnWinInetStatus(StatusSendingRequest);
    };
    connect(m_reply, &HttpReply::socketStartedConnecting, this, [this] { OnWinInetStatus(StatusConnectingToServer); });
    connect(m_reply, &HttpReply::uploadProgress, this, [heard, sending](qint64 sent, qint64) {
        heard();
        if (sent > 0)
            sending();
    });
    connect(m_reply, &HttpReply::requestSent, this, [this, sending] {
        sending();
        OnWinInetStatus(StatusRequestSent);
        OnWinInetStatus(StatusReceivingResponse);
    });
    connect(m_reply, &HttpReply::metaDataChanged, this, [this, heard, tooLarge] {
        m_headersSeen = true;
        heard();
        // A declared length above kMaxAnswerBytes aborts before the body is read; otherwise the
        // arrival of the head is reported.
        if (m_reply->contentLength() > kMaxAnswerBytes) {
            tooLarge();
            return;
        }
        OnWinInetStatus(StatusResponseReceived);
        // The send step is over once the answer's head is in.
        Q_EMIT progress(QStringLiteral("Data sent..."));
    });
    connect(m_reply, &HttpReply::downloadProgress, this,
            [this, heard, tooLarge, seen = qint64(0)](qint64 received, qint64) mutable {
                heard();
                if (received > kMaxAnswerBytes) {
                    tooLarge();
                } else if (received > seen) {
                    seen = received;
                    m_bytesReceived = received;
                    OnWinInetStatus(StatusReceivingResponse);
                }
            });
    connect(m_reply, &HttpReply::finished, this, &XmlRpcClient::onReplyFinished);
    m_idle.start(m_idleTimeout);
    m_deadline.start(m_deadlineTime);
    return true;
}

void XmlRpcClient::OnWinInetStatus(int status)
{
    QString text;
    switch (status) {
    case StatusSendingRequest:
        text = QStringLiteral("Sending data");
        break;
    case StatusRequestSent:
        text = QStringLiteral("Data sent");
        break;
    case StatusReceivingResponse:
        text = m_bytesReceived != 0 ? QStringLiteral("Receiving response") : QStringLiteral("Waiting for response");
        break;
    case StatusResponseReceived:
        text = QStringLiteral("Response received");
        break;
    case StatusHandleClosing:
        text = QStringLiteral("Handle closing");
        break;
    default:
        text = QStringLiteral("Status %1").arg(status);
        break;
    }
    Q_EMIT progress(text);
}

void XmlRpcClient::onTimeout()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_reply->abort();
}

void XmlRpcClient::onReplyFinished()
{
    // Both timers stop first so that neither can abort a reply that has already finished.
    m_idle.stop();
    m_deadline.stop();
    HttpReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    reply->deleteLater();
    OnWinInetStatus(StatusHandleClosing);

    const HttpError error = reply->error();
    const bool answered = reply->httpStatus().has_value();
    if (m_tooLarge) {
        // The operation named shows whether the answer's head had arrived: before it the failure
        // is put on sending, after it on reading.
        setTransportError(m_headersSeen ? "InternetReadFile" : "HttpSendRequest", QStringLiteral("Answer too large"));
        finish(false);
        return;
    }
    // A transport error fails the call unless the server answered and the error only reflects its
    // status; then the body is still read, so a fault sent with an error status is reported as
    // that fault.
    if (m_timedOut || (error != HttpError::NoError && !(answered && isStatusError(error)))) {
        setTransportError(m_headersSeen ? "InternetReadFile" : "HttpSendRequest", reasonFor(reply));
        finish(false);
        return;
    }
    const QByteArray answer = reply->readAll();
    if (answer.isEmpty()) {
        // An error status without a body would otherwise end with no word at all.
        if (const std::optional<int> status = reply->httpStatus(); status && (*status < 200 || *status > 299))
            m_lastError = QStringLiteral("서버가 내용 없이 HTTP 상태 %1로 답했습니다.").arg(*status);
        finish(false);
        return;
    }
    try {
        // ParseResponse returning false marks a fault, and its faultString becomes the error text
        // when it is a string.
        m_fault = !ParseResponse(m_result, answer);
        if (m_fault) {
            const XmlRpcValue::ValueStruct &members = m_result.AsStruct();
            const auto text = members.find(QByteArrayLiteral("faultString"));
            // A fault is a failure, also when the server gave no text for it.
            QString message;
            if (text != members.end() && text->second.type() == XmlRpcValue::TypeString)
                message = XmlRpcValue(text->second).AsString();
            m_lastError = message.isEmpty() ? QStringLiteral("unspecified error") : message;
        }
    } catch (const XmlRpcException &e) {
        // An unreadable answer is a failure even when the parser has nothing to quote from it.
        m_lastError = e.message().isEmpty() ? QStringLiteral("unspecified error") : e.message();
    }
    // Success means no error text was set: a result that parsed without a fault.
    finish(m_lastError.isEmpty());
}

void XmlRpcClient::finish(bool ok)
{
    // The secret is masked in its plain, XML-encoded and HTML-escaped forms.
    if (!m_secret.isEmpty()) {
        static const QString kHidden = QStringLiteral("********");
        for (const QString &form : {m_secret, XmlEncode(m_secret), m_secret.toHtmlEscaped()})
            m_lastError.replace(form, kHidden);
    }
    // Cut after hiding, so that no part of the secret is left at the cut.
    if (m_lastError.size() > kMaxErrorLength) {
        // If the last kept character would be the first half of a surrogate pair, one fewer is
        // kept so that no half character remains.
        const qsizetype keep =
            m_lastError[kMaxErrorLength - 1].isHighSurrogate() ? kMaxErrorLength - 1 : kMaxErrorLength;
        m_lastError.truncate(keep);
    }
    m_running = false;
    Q_EMIT finished(ok);
}

void XmlRpcClient::setTransportError(const char *operation, const QString &reason)
{
    m_lastError = QString::fromLatin1(operation) + QStringLiteral(" : ") + reason;
}

QString XmlRpcClient::reasonFor(const HttpReply *reply) const
{
    // Either timer ends by aborting the reply, so the flag is checked before the reply's error,
    // which would then name the abort.
    if (m_timedOut)
        return QStringLiteral("Internet timeout");
    switch (reply->error()) {
    case HttpError::Timeout:
        return QStringLiteral("Internet timeout");
    // Without the network module nothing can connect.
    case HttpError::ModuleMissing:
    case HttpError::ConnectionRefused:
        return QStringLiteral("Failed to connect");
    case HttpError::HostNotFound:
        return QStringLiteral("Name not resolved");
    case HttpError::ProtocolUnknown:
        return QStringLiteral("Invalid URL");
    case HttpError::RemoteHostClosed:
        return QStringLiteral("Connection reset");
    case HttpError::OperationCanceled:
        return QStringLiteral("Connection aborted");
    case HttpError::NetworkSessionFailed:
        return QStringLiteral("Internet not initialised");
    case HttpError::InsecureRedirect:
        return QStringLiteral(
            "서버가 호출을 다른 서버나 다른 방식(http/https)의 주소로 넘기려고 하여 보내지 않았습니다.");
    case HttpError::TooManyRedirects:
        return QStringLiteral("서버가 호출을 너무 여러 번 다른 주소로 넘겼습니다.");
    case HttpError::SslHandshakeFailed:
        // A failed handshake is refined by the kind of certificate trouble; for the remaining kind
        // the reply's own text is used.
        switch (reply->certificateTrouble()) {
        case net::CertificateTrouble::Authority:
            return QStringLiteral("Invalid certificate authority");
        case net::CertificateTrouble::None:
            return QStringLiteral("Talking HTTPS to an HTTP server?");
        case net::CertificateTrouble::Other:
            break;
        }
        return reply->errorString();
    default:
        return reply->errorString();
    }
}

} // namespace dw
