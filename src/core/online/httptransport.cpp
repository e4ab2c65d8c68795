#include "core/online/httptransport.h"

#include "core/system/ownership.h"
#include "core/text/programlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opens exactly the file at path, refusing one that someone else could have put there or changed:
// the file and the folder that holds it must be owned by the user or by root, and neither their
// group nor others may write them; a link in the file's place is refused too. Returns the open
// file, or -1 with the reason in refusal.
int openModuleFile(const QString &path, QString &refusal)
{
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        refusal = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat st;
    if (::fstat(folder, &st) != 0 || !onlyOwnerWrites(st, Owners::UserOrRoot)) {
        ::close(folder);
        refusal = QStringLiteral("%1: its folder may be changed by another user").arg(path);
        return -1;
    }
    const int file =
        ::openat(folder, QFile::encodeName(info.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const int openError = errno;
    ::close(folder);
    if (file < 0) {
        refusal = QStringLiteral("%1: %2").arg(
            path, openError == ELOOP ? QStringLiteral("a link") : QString::fromLocal8Bit(std::strerror(openError)));
        return -1;
    }
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        refusal = QStringLiteral("%1: not a file").arg(path);
    } else if (!onlyOwnerWrites(st, Owners::UserOrRoot)) {
        refusal = QStringLiteral("%1: may be changed by another user").arg(path);
    } else {
        return file;
    }
    ::close(file);
    return -1;
}

// Maps the checked file and reads its interface version before any of its functions is called.
LoadedModule mapModule(const QString &path)
{
    LoadedModule result;
    const int file = openModuleFile(path, result.error);
    if (file < 0)
        return result;
    // The open file itself: a name with a slash is loaded as it is, never searched for (Qt's loader
    // tries sub-folders for processor variants first), and nothing can take the checked file's
    // place before it is mapped. Never unmapped, not even at exit: a transport's threads may still
    // run its code then.
    const QByteArray opened = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(file);
    void *handle = ::dlopen(opened.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        result.error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(::dlerror()));
        ::close(file);
        return result;
    }
    // The descriptor stays open while the module stays mapped, that is for good: the loader knows
    // the module by the descriptor's name and would hand it out again for a later file opened
    // under the same number.
    const auto *version = static_cast<const int *>(::dlsym(handle, net::kNetVersionName));
    if (!version || *version != net::kNetInterfaceVersion) {
        result.error = QStringLiteral("%1: interface version %2, not %3")
                           .arg(path, version ? QString::number(*version) : QStringLiteral("missing"))
                           .arg(net::kNetInterfaceVersion);
        return result;
    }
    const auto entry = reinterpret_cast<net::ModuleEntry>(::dlsym(handle, net::kNetEntryName));
    if (!entry) {
        result.error = QStringLiteral("%1: no entry %2").arg(path, QLatin1String(net::kNetEntryName));
        return result;
    }
    const net::Module *module = entry();
    if (!module || module->interfaceVersion != net::kNetInterfaceVersion || !module->createTransport) {
        result.error = QStringLiteral("%1: its entry gives no module of interface version %2")
                           .arg(path)
                           .arg(net::kNetInterfaceVersion);
        return result;
    }
    result.module = module;
    return result;
}

// Each file is loaded once, on the first request, and stays loaded: the replies' code lives in it.
const LoadedModule &loadModule(const QString &path)
{
    static QHash<QString, LoadedModule> loaded;
    const auto known = loaded.constFind(path);
    if (known != loaded.constEnd())
        return *known;
    const LoadedModule result = mapModule(path);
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
    return programLayout().networkModule;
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
