#pragma once

// What passes between the core and the network module (libdayweave_net.so beside the programs), the
// one piece that links QtNetwork: the programs start without QtNetwork and its libraries, and the
// module is loaded on the first request. Only plain data and classes made of pure virtual functions
// cross, so the module needs nothing from the program but this header, and the program nothing from
// the module but its entry function. Any change here raises kNetInterfaceVersion.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace dw::net {

inline constexpr int kNetInterfaceVersion = 3;
// extern "C": const int dayweave_net_interface_version, read before any function of the module is
// called. The module has no static constructors of its own: loading it runs none of its code.
inline constexpr char kNetVersionName[] = "dayweave_net_interface_version";
// extern "C": const Module *dayweave_net_module()
inline constexpr char kNetEntryName[] = "dayweave_net_module";

// A request's errors, numbered as QNetworkReply::NetworkError numbers them (the module checks that
// each name here has Qt's number); other numbers pass through unnamed.
enum class Error : int {
    ModuleMissing = -1, // the network module could not be loaded: nothing was sent
    NoError = 0,
    ConnectionRefused = 1,
    RemoteHostClosed = 2,
    HostNotFound = 3,
    Timeout = 4,
    OperationCanceled = 5,
    SslHandshakeFailed = 6,
    TemporaryNetworkFailure = 7,
    NetworkSessionFailed = 8,
    TooManyRedirects = 10,
    InsecureRedirect = 11, // a redirect the request's policy does not follow
    UnknownNetwork = 99,
    ProxyConnectionRefused = 101,
    ProxyConnectionClosed = 102,
    ProxyNotFound = 103,
    ProxyTimeout = 104,
    ContentAccessDenied = 201,
    UnknownContent = 299,
    ProtocolUnknown = 301,
    ProtocolInvalidOperation = 302,
    InternalServer = 401,
    UnknownServer = 499,
};

// What the certificate errors reported during a request said. Certificates are never accepted
// against their check: this only names why a handshake failed.
enum class CertificateTrouble {
    None,      // no certificate error reported
    Authority, // no trusted authority vouches for the certificate (self-signed, unknown issuer...)
    Other,     // expired, wrong host name...
};

struct Request
{
    QUrl url;
    QByteArray verb; // "GET" or "POST"
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int transferTimeoutMs = 0; // 0: none
    bool bypassCache = false;  // neither read from nor written to a cache
    // Redirects are followed only within the same scheme, host and port; one elsewhere ends the
    // request with InsecureRedirect before anything is sent there. Otherwise any redirect that is
    // no less safe (not from https to http) is followed.
    bool sameOriginRedirectsOnly = false;
};

// The core's side of a running request; the module calls these as the request goes.
class ReplyEvents
{
public:
    virtual void onConnecting() = 0;
    virtual void onUploadProgress(qint64 sent, qint64 total) = 0;
    virtual void onRequestSent() = 0;
    virtual void onMetaDataChanged() = 0;
    virtual void onReadyRead() = 0;
    virtual void onDownloadProgress(qint64 received, qint64 total) = 0;
    virtual void onFinished() = 0;

protected:
    ~ReplyEvents() = default;
};

// A running or ended request, owned by the core. Deleting it ends the request without more events.
class Reply
{
public:
    virtual ~Reply() = default;
    // Ends the request at once; onFinished() follows before abort returns.
    virtual void abort() = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual std::optional<int> httpStatus() const = 0;
    // -1 when the answer names no length.
    virtual qint64 contentLength() const = 0;
    virtual Error error() const = 0;
    virtual QString errorString() const = 0;
    virtual CertificateTrouble certificateTrouble() const = 0;
};

class Transport
{
public:
    virtual ~Transport() = default;
    // events stays valid until the reply is deleted; no event comes before send returns.
    virtual Reply *send(const Request &request, ReplyEvents *events) = 0;
};

struct Module
{
    int interfaceVersion;
    Transport *(*createTransport)();
};

using ModuleEntry = const Module *(*)();

} // namespace dw::net
