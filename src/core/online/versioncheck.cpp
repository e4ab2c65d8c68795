/*
 * Decides whether a newer version is published: VersionCheck fetches the version file with one GET
 * and keeps at most kMaxBytes of its body, and readVersionFile turns a fetched body into the
 * newest version and its news. start() arms a single-shot time-out and connects the reply.
 * onReadyRead() collects bytes, and onTimeout() and the size checks abort the reply. onFinished()
 * ranks what happened into an Outcome, and end() stops the timer, records the result and emits
 * finished(). Every path, a missing site included, ends through end(), so m_running is reset only
 * there.
 */
#include "core/online/versioncheck.h"

#include "core/online/httptransport.h"
#include "core/online/website.h"
#include "core/text/linefile.h"

namespace dw {

VersionAnswer readVersionFile(QByteArrayView body, const QString &runningVersion)
{
    VersionAnswer answer;
    const QStringList lines = linesFromBytes(body);
    // An empty body or a blank first line keeps the default Kind::Failure, with no newest and no
    // news.
    if (lines.isEmpty() || lines.first().isEmpty())
        return answer;
    answer.newest = lines.first();
    answer.news = lines.mid(1);
    // The comparison is exact text: with running version "2.0", a first line "2.1" or "1.9" gives
    // Different, and only "2.0" gives Current.
    answer.kind = answer.newest == runningVersion ? VersionAnswer::Kind::Current : VersionAnswer::Kind::Different;
    return answer;
}

QUrl versionFileUrl()
{
    return webSiteUrl(QStringLiteral("/dayweave/version.vtd"));
}

QUrl updatePageUrl(const QString &runningVersion)
{
    return webSiteUrl(QStringLiteral("/dayweave/update.php"), {{QStringLiteral("ver"), runningVersion}});
}

VersionCheck::VersionCheck(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &VersionCheck::onTimeout);
}

VersionCheck::~VersionCheck()
{
    if (m_reply) {
        // Disconnecting first keeps the abort's finished signal from reaching onFinished() on an
        // object that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool VersionCheck::start()
{
    if (m_running)
        return false;
    m_running = true;
    m_body.clear();
    m_error.clear();
    m_tooLarge = false;
    m_timedOut = false;
    const QUrl url = versionFileUrl();
    if (url.isEmpty()) {
        // Reported after start() returned, as every other end.
        QMetaObject::invokeMethod(
            this, [this] { end(Outcome::InvalidHost, QStringLiteral("no web site configured")); },
            Qt::QueuedConnection);
        return true;
    }
    // The transport is created on the first request that has a URL and is kept for later checks.
    if (!m_manager)
        m_manager = new HttpTransport(this);
    net::Request request;
    request.url = url;
    request.bypassCache = true;
    m_reply = m_manager->get(request);
    connect(m_reply, &HttpReply::metaDataChanged, this, [this] {
        // A declared length above the limit stops the download before any body is read;
        // onFinished() then reports the size.
        if (m_reply->contentLength() > kMaxBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &HttpReply::readyRead, this, &VersionCheck::onReadyRead);
    connect(m_reply, &HttpReply::finished, this, &VersionCheck::onFinished);
    m_timer.start(m_timeout);
    return true;
}

void VersionCheck::onReadyRead()
{
    if (!m_reply || m_tooLarge)
        return;
    // Reading at most one byte more than the room left lets the body reach kMaxBytes + 1, which is
    // how an excess is seen: with 65530 bytes held, up to 7 are read, and 7 make 65537, over the
    // limit of 65536.
    m_body += m_reply->read(kMaxBytes + 1 - m_body.size());
    if (m_body.size() > kMaxBytes) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void VersionCheck::onTimeout()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_reply->abort();
}

void VersionCheck::onFinished()
{
    HttpReply *reply = m_reply;
    if (!reply)
        return;
    // Takes any bytes still buffered before the reply is judged.
    onReadyRead();
    const int status = reply->httpStatus().value_or(0);
    QString error;
    Outcome outcome = Outcome::Failure;
    // Time-out and size are tested before the reply's error, since both end by aborting the reply.
    if (m_timedOut) {
        error = QStringLiteral("timed out");
        outcome = Outcome::ConnectionFailed;
    } else if (m_tooLarge) {
        error = QStringLiteral("answer larger than %1 bytes").arg(kMaxBytes);
    } else if (reply->error() != HttpError::NoError) {
        error = reply->errorString();
        switch (reply->error()) {
        case HttpError::HostNotFound:
            outcome = Outcome::InvalidHost;
            break;
        case HttpError::ModuleMissing:
        case HttpError::ConnectionRefused:
        case HttpError::RemoteHostClosed:
        case HttpError::Timeout:
        case HttpError::TemporaryNetworkFailure:
        case HttpError::NetworkSessionFailed:
        case HttpError::UnknownNetwork:
        case HttpError::ProxyConnectionRefused:
        case HttpError::ProxyConnectionClosed:
        case HttpError::ProxyNotFound:
        case HttpError::ProxyTimeout:
            outcome = Outcome::ConnectionFailed;
            break;
        default:
            break;
        }
    } else if (status != 200) {
        error = QStringLiteral("HTTP status %1").arg(status);
    } else if (m_body.isEmpty()) {
        error = QStringLiteral("empty answer");
    } else {
        outcome = Outcome::Success;
    }
    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;
    // body() stays empty after any failure, even when part of a 200 answer was already read.
    if (outcome != Outcome::Success)
        m_body.clear();
    end(outcome, error);
}

void VersionCheck::end(Outcome outcome, const QString &error)
{
    m_timer.stop();
    m_error = error;
    m_outcome = outcome;
    m_running = false;
    Q_EMIT finished(outcome == Outcome::Success);
}

} // namespace dw
