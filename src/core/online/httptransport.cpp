#include "core/online/httptransport.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

namespace dw {

namespace {

struct LoadedModule
{
    const net::Module *module = nullptr;
    QString error; // why there is none
};

QString &modulePathOverride()
{
    static QString path;
    return path;
}

// Each file is loaded once, on the first request, and stays loaded: the replies' code lives in it.
const LoadedModule &loadModule(const QString &path)
{
    static QHash<QString, LoadedModule> loaded;
    const auto known = loaded.constFind(path);
    if (known != loaded.constEnd())
        return *known;
    LoadedModule result;
    QLibrary library(path);
    // Never unmapped, not even at exit: a transport's threads may still run its code then.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        result.error = library.errorString();
    } else if (const auto entry = reinterpret_cast<net::ModuleEntry>(library.resolve(net::kNetEntryName)); !entry) {
        result.error = QStringLiteral("%1: no entry %2").arg(path, QLatin1String(net::kNetEntryName));
    } else if (const net::Module *module = entry();
               !module || module->interfaceVersion != net::kNetInterfaceVersion || !module->createTransport) {
        result.error = QStringLiteral("%1: interface version %2, not %3")
                           .arg(path)
                           .arg(module ? module->interfaceVersion : 0)
                           .arg(net::kNetInterfaceVersion);
    } else {
        result.module = module;
    }
    if (!result.module)
        qWarning("Network module not loaded, online functions fail: %s", qUtf8Printable(result.error));
    return *loaded.insert(path, result);
}

} // namespace

HttpReply::HttpReply(QObject *parent) : QObject(parent) {}

// The module's reply goes first, taking its events with it.
HttpReply::~HttpReply() = default;

void HttpReply::abort()
{
    if (m_reply)
        m_reply->abort();
    else
        onFinished();
}

QByteArray HttpReply::read(qint64 maxBytes)
{
    return m_reply ? m_reply->read(maxBytes) : QByteArray();
}

QByteArray HttpReply::readAll()
{
    return m_reply ? m_reply->readAll() : QByteArray();
}

qint64 HttpReply::bytesAvailable() const
{
    return m_reply ? m_reply->bytesAvailable() : 0;
}

std::optional<int> HttpReply::httpStatus() const
{
    return m_reply ? m_reply->httpStatus() : std::nullopt;
}

qint64 HttpReply::contentLength() const
{
    return m_reply ? m_reply->contentLength() : -1;
}

HttpError HttpReply::error() const
{
    return m_reply ? m_reply->error() : HttpError::ModuleMissing;
}

QString HttpReply::errorString() const
{
    return m_reply ? m_reply->errorString() : m_moduleError;
}

net::CertificateTrouble HttpReply::certificateTrouble() const
{
    return m_reply ? m_reply->certificateTrouble() : net::CertificateTrouble::None;
}

void HttpReply::onFinished()
{
    if (std::exchange(m_finished, true))
        return;
    Q_EMIT finished();
}

HttpTransport::HttpTransport(QObject *parent) : QObject(parent) {}

HttpTransport::~HttpTransport()
{
    // The replies end before the module's transport that runs them.
    qDeleteAll(findChildren<HttpReply *>(Qt::FindDirectChildrenOnly));
}

QString HttpTransport::defaultModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libdayweave_net.so");
}

void HttpTransport::setModulePath(const QString &path)
{
    modulePathOverride() = path;
}

HttpReply *HttpTransport::get(const net::Request &request)
{
    net::Request r = request;
    r.verb = QByteArrayLiteral("GET");
    return send(r);
}

HttpReply *HttpTransport::post(const net::Request &request, const QByteArray &body)
{
    net::Request r = request;
    r.verb = QByteArrayLiteral("POST");
    r.body = body;
    return send(r);
}

HttpReply *HttpTransport::send(const net::Request &request)
{
    if (!std::exchange(m_tried, true)) {
        const QString &path = modulePathOverride();
        const LoadedModule &loaded = loadModule(path.isEmpty() ? defaultModulePath() : path);
        if (loaded.module)
            m_transport.reset(loaded.module->createTransport());
        m_moduleError = m_transport ? QString() : loaded.error;
    }
    auto *reply = new HttpReply(this);
    if (m_transport) {
        reply->m_reply.reset(m_transport->send(request, reply));
    } else {
        // Ends as a request that found no connection, after this returned, as every request ends.
        reply->m_moduleError = m_moduleError;
        QMetaObject::invokeMethod(
            reply, [reply] { reply->onFinished(); }, Qt::QueuedConnection);
    }
    return reply;
}

} // namespace dw
