#pragma once

// The check for another version on the maker's web site: one GET of "/dayweave/version.vtd" below the
// installation's site. Line 0 of that file names the newest version, compared as exact text with the
// running one; the other lines are its news. The request never blocks: start() returns at once and
// finished() reports the end. Certificates are checked; only an answer "200 OK" of at most kMaxBytes
// counts, and a request that has not ended after the time-out fails.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace dw {

class HttpReply;
class HttpTransport;

// What a version file says, beside the running version.
struct VersionAnswer
{
    enum class Kind {
        Failure,   // nothing usable: no file, or no version on its first line
        Current,   // line 0 is the running version, character for character
        Different, // anything else: newer, older or another text
    };
    Kind kind = Kind::Failure;
    QString newest;
    QStringList news; // lines 1 to the last
};

VersionAnswer readVersionFile(QByteArrayView body, const QString &runningVersion);

// "<site>/dayweave/version.vtd" and "<site>/dayweave/update.php?ver=<version>"; empty without a site.
QUrl versionFileUrl();
QUrl updatePageUrl(const QString &runningVersion);

class VersionCheck final : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds kDefaultTimeout{20000};

    explicit VersionCheck(QObject *parent = nullptr);
    ~VersionCheck() override;

    // Starts the request. finished() follows exactly once, later, also when there is no site to ask
    // (nothing is sent then). Returns false, starting nothing, while a check is under way.
    bool start();
    bool isRunning() const { return m_running; }

    // The answer's body after a successful check.
    QByteArray body() const { return m_body; }
    // Why the last check failed (for logs), empty after a success.
    QString errorText() const { return m_error; }

    // How the last check ended: an answer, a failed request (an answer that is no version file, or
    // an error of the request), no host to ask (none configured, or its name not found), or no
    // connection made or kept (refused, closed, timed out).
    enum class Outcome { Success, Failure, InvalidHost, ConnectionFailed };
    Outcome outcome() const { return m_outcome; }

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

Q_SIGNALS:
    // ok: an answer "200 OK" with a body of 1 to kMaxBytes bytes; outcome() says more.
    void finished(bool ok);

private:
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void end(Outcome outcome, const QString &error = QString());

    HttpTransport *m_manager = nullptr;
    QPointer<HttpReply> m_reply;
    QTimer m_timer;
    QByteArray m_body;
    QString m_error;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
    Outcome m_outcome = Outcome::Failure;
    bool m_running = false;
    bool m_tooLarge = false;
    bool m_timedOut = false;
};

} // namespace dw
