#pragma once

// The weather gadget's feed: current surface observations as XML, one `local` element per place
// under a `weather` element that carries the observation time. The feed comes from outside, so it
// is read with bounds: a size limit, no document type declarations, integers read strictly.

#include "core/online/httptransport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <array>
#include <chrono>

namespace dw {

constexpr qint64 kMaxWeatherFeedBytes = 1024 * 1024;
constexpr int kWeatherFailurePicture = 6;

// Year, month, day, hour of the observations.
using ObservationTime = std::array<int, 4>;

// Reads the feed in document order into one line per place ("place;name;value;...;", every field
// followed by ";") and sets the observation time from any `weather` element. Returns false for a
// feed that is too big, not well-formed, declares a document type, or carries a time part that is
// no integer; lines and time then keep what was read before the fault. lines is cleared first.
bool readWeatherFeed(QByteArrayView feed, QStringList &lines, ObservationTime &time);

// The picture of an icon code: 0 sun ... 8, 6 for anything unknown.
int weatherPicture(int iconCode);

// What the gadget shows for a place.
struct WeatherShown
{
    bool failed = false; // an icon that is no integer: the failure display
    bool found = false;  // the place is in the feed
    int picture = 0;
    QString temperature; // shown followed by "℃"
    QString description; // only when found and the place has a description
    bool hasDescription = false;
};
// The first line whose place equals place exactly.
WeatherShown matchWeather(const QStringList &lines, const QString &place);

// "2010년 4월 23일 15시".
QString observationTimeText(const ObservationTime &time);

// One download of the feed at a time from the installation's weather address into the cache file,
// written whole through a temporary file. Without an address nothing is sent and the fetch fails.
// A download ends when it hears nothing for kTransferTimeoutMs, and in any case at its deadline.
class WeatherFetch final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 30000;
    // A server that sends a byte now and then never lets the transfer time-out end a download.
    static constexpr std::chrono::milliseconds kDefaultDeadline{60000};

    // How a download ended, as the HTTP component of the gadget tells it.
    enum Outcome {
        Success,          // a whole answer within the size limit, saved to the cache file
        Failure,          // an error answer, no address, too big, past the deadline, not saved
        InvalidHost,      // the host name does not resolve
        ConnectionFailed, // no answer: refused, reset, broken off
    };
    Q_ENUM(Outcome)

    WeatherFetch(const QString &baseUrl, const QString &cacheFile, QObject *parent = nullptr);
    ~WeatherFetch() override;

    // The feed's address on the base URL; empty for a base that is not an http(s) address.
    static QUrl feedUrl(const QString &baseUrl);

    // Starts a download; false (and nothing done) while one runs. Without a usable address the
    // failure is reported at once.
    bool start();
    bool isRunning() const { return m_reply != nullptr; }

    void setDeadline(std::chrono::milliseconds deadline) { m_deadlineTime = deadline; }

Q_SIGNALS:
    // body is what was saved, on success only.
    void finished(dw::WeatherFetch::Outcome outcome, const QByteArray &body);

private:
    void onReadyRead();
    void onFinished();
    void onDeadline();

    QString m_baseUrl;
    QString m_cacheFile;
    HttpTransport *m_network = nullptr;
    QPointer<HttpReply> m_reply;
    QTimer m_deadline;
    std::chrono::milliseconds m_deadlineTime = kDefaultDeadline;
    QByteArray m_body;
    bool m_tooBig = false;
    bool m_timedOut = false;
};

} // namespace dw
