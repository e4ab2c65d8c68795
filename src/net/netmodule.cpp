// The network module's side of core/online/netmodule.h, over QNetworkAccessManager.

#include "core/online/netmodule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>

#include <algorithm>

namespace {

using namespace dw::net;

// The core reads Qt's error numbers by these names.
constexpr bool sameNumber(Error ours, QNetworkReply::NetworkError qt)
{
    // Compares the two enums by their underlying numbers; used only in the assertions below, so a
    // mismatch stops the build.
    return int(ours) == int(qt);
}
// Each assertion pins one name to Qt's number, which lets error() turn a Qt code into Error by a
// plain cast. Qt codes not listed here are passed through unchecked.
static_assert(sameNumber(Error::NoError, QNetworkReply::NoError));
static_assert(sameNumber(Error::ConnectionRefused, QNetworkReply::ConnectionRefusedError));
static_assert(sameNumber(Error::RemoteHostClosed, QNetworkReply::RemoteHostClosedError));
static_assert(sameNumber(Error::HostNotFound, QNetworkReply::HostNotFoundError));
static_assert(sameNumber(Error::Timeout, QNetworkReply::TimeoutError));
static_assert(sameNumber(Error::OperationCanceled, QNetworkReply::OperationCanceledError));
static_assert(sameNumber(Error::SslHandshakeFailed, QNetworkReply::SslHandshakeFailedError));
static_assert(sameNumber(Error::TemporaryNetworkFailure, QNetworkReply::TemporaryNetworkFailureError));
static_assert(sameNumber(Error::NetworkSessionFailed, QNetworkReply::NetworkSessionFailedError));
static_assert(sameNumber(Error::TooManyRedirects, QNetworkReply::TooManyRedirectsError));
static_assert(sameNumber(Error::InsecureRedirect, QNetworkReply::InsecureRedirectError));
static_assert(sameNumber(Error::UnknownNetwork, QNetworkReply::UnknownNetworkError));
static_assert(sameNumber(Error::ProxyConnectionRefused, QNetworkReply::ProxyConnectionRefusedError));
static_assert(sameNumber(Error::ProxyConnectionClosed, QNetworkReply::ProxyConnectionClosedError));
static_assert(sameNumber(Error::ProxyNotFound, QNetworkReply::ProxyNotFoundError));
static_assert(sameNumber(Error::ProxyTimeout, QNetworkReply::ProxyTimeoutError));
static_assert(sameNumber(Error::ContentAccessDenied, QNetworkReply::ContentAccessDenied));
static_assert(sameNumber(Error::UnknownContent, QNetworkReply::UnknownContentError));
static_assert(sameNumber(Error::ProtocolUnknown, QNetworkReply::ProtocolUnknownError));
static_assert(sameNumber(Error::ProtocolInvalidOperation, QNetworkReply::ProtocolInvalidOperationError));
static_assert(sameNumber(Error::InternalServer, QNetworkReply::InternalServerError));
static_assert(sameNumber(Error::UnknownServer, QNetworkReply::UnknownServerError));

// Errors saying the certificate chain does not lead to a trusted authority (missing issuer,
// self-signed, untrusted, rejected or bad CA) count as authority trouble; every other SSL error
// counts as other trouble.
bool isAuthorityError(const QSslError &error)
{
    switch (error.error()) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
    case QSslError::InvalidCaCertificate:
        return true;
    default:
        return false;
    }
}

// An empty list gives None. One authority error makes the whole list Authority, even next to other
// errors: {HostNameMismatch, SelfSignedCertificate} gives Authority, while {CertificateExpired}
// alone gives Other.
CertificateTrouble troubleOf(const QList<QSslError> &errors)
{
    if (errors.isEmpty())
        return CertificateTrouble::None;
    return std::any_of(errors.cbegin(), errors.cend(), isAuthorityError) ? CertificateTrouble::Authority
                                                                         : CertificateTrouble::Other;
}

// Wraps one QNetworkReply and forwards its signals to the ReplyEvents object. Every connection has
// m_context as its receiver, so all of them stop once the wrapper is gone.
class NetworkReply final : public Reply
{
public:
    NetworkReply(QNetworkReply *reply, ReplyEvents *events) : m_reply(reply)
    {
        // The events pointer is captured raw and called for as long as the wrapper lives, so the
        // events object has to outlive this wrapper.
        QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &m_context,
                         [events] { events->onConnecting(); });
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_context,
                         [events](qint64 sent, qint64 total) { events->onUploadProgress(sent, total); });
        QObject::connect(reply, &QNetworkReply::requestSent, &m_context, [events] { events->onRequestSent(); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_context, [events] { events->onMetaDataChanged(); });
        QObject::connect(reply, &QNetworkReply::readyRead, &m_context, [events] { events->onReadyRead(); });
        QObject::connect(reply, &QNetworkReply::downloadProgress, &m_context,
                         [events](qint64 received, qint64 total) { events->onDownloadProgress(received, total); });
        // Certificate errors are kept to name the reason; they are never ignored.
        QObject::connect(reply, &QNetworkReply::sslErrors, &m_context,
                         [this](const QList<QSslError> &errors) { m_trouble = troubleOf(errors); });
        // onFinished is the last event forwarded. The certificate trouble and the error can be
        // read from the wrapper at that point.
        QObject::connect(reply, &QNetworkReply::finished, &m_context, [events] { events->onFinished(); });
    }

    // Disconnects first, because abort() emits finished at once and that must not reach the events
    // object during teardown.
    ~NetworkReply() override
    {
        // The QPointer is null once the reply was deleted elsewhere, for instance together with
        // the manager that owns it; then there is nothing to release.
        if (!m_reply)
            return;
        QObject::disconnect(m_reply, nullptr, &m_context, nullptr);
        m_reply->abort();
        // Later: the reply may be in the middle of emitting a signal.
        m_reply->deleteLater();
    }

    // Unlike the destructor, this keeps the connections, so the events object still receives
    // onFinished from the abort.
    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }
    // After the reply is gone, reads return empty data and bytesAvailable returns 0.
    QByteArray read(qint64 maxBytes) override { return m_reply ? m_reply->read(maxBytes) : QByteArray(); }
    QByteArray readAll() override { return m_reply ? m_reply->readAll() : QByteArray(); }
    qint64 bytesAvailable() const override { return m_reply ? m_reply->bytesAvailable() : 0; }
    std::optional<int> httpStatus() const override
    {
        // The status attribute is invalid before the response headers arrive and for non-HTTP
        // replies; both cases give nullopt.
        const QVariant status = m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
    }
    qint64 contentLength() const override
    {
        // Gives −1 when no Content-Length header arrived, such as for chunked bodies.
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        return length.isValid() ? length.toLongLong() : -1;
    }
    // A reply that no longer exists reports OperationCanceled.
    Error error() const override { return m_reply ? Error(m_reply->error()) : Error::OperationCanceled; }
    QString errorString() const override { return m_reply ? m_reply->errorString() : QString(); }
    CertificateTrouble certificateTrouble() const override { return m_trouble; }

private:
    QObject m_context; // receives the reply's signals, so that they stop with this object
    QPointer<QNetworkReply> m_reply;
    CertificateTrouble m_trouble = CertificateTrouble::None;
};

// All replies come from one QNetworkAccessManager per transport.
class NetworkTransport final : public Transport
{
public:
    Reply *send(const Request &request, ReplyEvents *events) override
    {
        QNetworkRequest r(request.url);
        for (const auto &[name, value] : request.headers)
            r.setRawHeader(name, value);
        // Only a positive timeout is applied; zero or a negative value leaves Qt's default.
        if (request.transferTimeoutMs > 0)
            r.setTransferTimeout(request.transferTimeoutMs);
        if (request.sameOriginRedirectsOnly)
            r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        // AlwaysNetwork skips reading from the cache, and the save control keeps the response out
        // of it.
        if (request.bypassCache) {
            r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        }
        QNetworkReply *reply = nullptr;
        // Only exactly GET and POST take the dedicated calls. Every other verb, such as PUT or
        // HEAD, goes to sendCustomRequest together with the body.
        if (request.verb == "GET")
            reply = m_manager.get(r);
        else if (request.verb == "POST")
            reply = m_manager.post(r, request.body);
        else
            reply = m_manager.sendCustomRequest(r, request.verb, request.body);
        // The transport does not keep the wrapper it returns; deleting that wrapper aborts the
        // reply and releases it.
        return new NetworkReply(reply, events);
    }

private:
    QNetworkAccessManager m_manager;
};

Transport *createTransport()
{
    return new NetworkTransport;
}

} // namespace

// Exported with C linkage so it can be looked up by an unmangled name; it carries the same version
// as the module record.
extern "C" Q_DECL_EXPORT const int dayweave_net_interface_version = kNetInterfaceVersion;

extern "C" Q_DECL_EXPORT const Module *dayweave_net_module()
{
    // A function-local static is built once, on the first call, and stays valid as long as the
    // library is loaded.
    static const Module module{kNetInterfaceVersion, &createTransport};
    return &module;
}
