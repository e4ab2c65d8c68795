/*
 * Reads and fetches the weather gadget's feed. readWeatherFeed walks the XML with a stack of open
 * elements and turns each text-only `local` element into a "place;name;value;...;" line, while
 * `weather` attributes fill the observation time. matchWeather later splits the first line for a
 * given place back into its icon, temperature and description, and weatherPicture maps the icon
 * code. WeatherFetch downloads the feed with a size cap and an overall deadline on top of the
 * transport's transfer time-out; on a good answer it writes the feed atomically to the cache file,
 * then passes it on in finished().
 */
#include "core/online/weather.h"

#include "core/text/atomicfile.h"
#include "core/text/numbers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <vector>

namespace dw {

namespace {

// Korean feeds name their code page in many ways; all of them are read as CP949, which holds
// every Hangul syllable (the tables Qt finds under "EUC-KR" lose the extended ones).
bool declaresKoreanCodePage(QByteArrayView feed)
{
    // Only the first 256 bytes, read as Latin-1, are searched, and the captured name is
    // lowercased: encoding="EUC-KR" yields "euc-kr", which is in the list.
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']*)["'])"));
    const QString head = QString::fromLatin1(feed.first(std::min<qsizetype>(feed.size(), 256)));
    const QString name = declaration.match(head).captured(1).toLower();
    return name == u"euc-kr" || name == u"cp949" || name == u"windows-949" || name == u"x-windows-949"
           || name == u"ks_c_5601-1987" || name == u"ksc5601" || name == u"uhc";
}

// One entry of the stack of elements still open while the feed is read.
struct OpenElement
{
    // Set for an element named `local`; only those keep their attributes and can make a line.
    bool local = false;
    bool mixed = false; // holds something besides text
    QString text;
    QXmlStreamAttributes attributes;
};

// Attributes other than year, month, day and hour are ignored and count as read. A named part
// whose value parseStrictInt rejects returns false and leaves its slot unchanged; hour="15" sets
// time[3] to 15.
bool readTimePart(const QXmlStreamAttribute &attribute, ObservationTime &time)
{
    static const char *const parts[4] = {"year", "month", "day", "hour"};
    for (int i = 0; i < 4; ++i) {
        if (attribute.qualifiedName() == QLatin1String(parts[i])) {
            const std::optional<int> n = parseStrictInt(attribute.value());
            if (!n)
                return false;
            time[size_t(i)] = *n;
        }
    }
    return true;
}

} // namespace

bool readWeatherFeed(QByteArrayView feed, QStringList &lines, ObservationTime &time)
{
    lines.clear();
    // The size is checked before any decoding, so an oversized feed is never parsed.
    if (feed.size() > kMaxWeatherFeedBytes)
        return false;
    QXmlStreamReader xml;
    if (declaresKoreanCodePage(feed))
        xml.addData(QStringDecoder("windows-949").decode(feed));
    else
        xml.addData(feed.toByteArray());

    std::vector<OpenElement> open;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return false; // no entity of the feed's own is expanded
        case QXmlStreamReader::StartElement: {
            rootSeen = true;
            // A start element inside another marks the outer one mixed, so a `local` with child
            // elements makes no line.
            if (!open.empty())
                open.back().mixed = true;
            OpenElement element;
            element.local = xml.qualifiedName() == u"local";
            if (element.local)
                element.attributes = xml.attributes();
            // Time parts are taken from every `weather` element met, so a later one overwrites
            // what an earlier one set.
            if (xml.qualifiedName() == u"weather") {
                for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                    if (!readTimePart(attribute, time))
                        return false;
                }
            }
            open.push_back(std::move(element));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text, whitespace included, goes to the innermost open element; text outside every
            // element is dropped.
            if (!open.empty())
                open.back().text += xml.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (!open.empty())
                open.back().mixed = true;
            break;
        case QXmlStreamReader::EndElement: {
            const OpenElement element = std::move(open.back());
            open.pop_back();
            // Only a place element holding nothing but text makes a line.
            if (element.local && !element.mixed && !element.text.trimmed().isEmpty()) {
                // The text is kept untrimmed, and trimming only decides whether there is any:
                // <local icon="1" ta="20.5">Seoul</local> becomes "Seoul;icon;1;ta;20.5;".
                QString line = element.text + u';';
                for (const QXmlStreamAttribute &attribute : element.attributes)
                    line += attribute.qualifiedName().toString() + u';' + attribute.value().toString() + u';';
                lines.append(line);
            }
            break;
        }
        default:
            break;
        }
    }
    // A well-formed feed without a single element also fails.
    return !xml.hasError() && rootSeen;
}

int weatherPicture(int iconCode)
{
    // Codes 3 and 4 share picture 2, and 15 and 17 share 7; any other code, such as 0 or 5, gets
    // kWeatherFailurePicture.
    switch (iconCode) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    case 8:
        return 3;
    case 11:
        return 4;
    case 14:
        return 5;
    case 15:
    case 17:
        return 7;
    case 16:
        return 8;
    default:
        return kWeatherFailurePicture;
    }
}

WeatherShown matchWeather(const QStringList &lines, const QString &place)
{
    WeatherShown shown;
    for (const QString &line : lines) {
        const qsizetype cut = line.indexOf(u';');
        // The place is the text before the first ';' and must match exactly, case included.
        if (cut < 0 || QStringView(line).first(cut) != place)
            continue;
        shown.found = true;
        const QStringList fields = line.mid(cut + 1).split(u';');
        // Every line ends in ';', so the split leaves an empty last field, and the loop stops at
        // an empty name or a name without a value: "icon;1;ta;20.5;" gives the pairs icon/1 and
        // ta/20.5, then stops at index 4.
        for (qsizetype i = 0; i + 1 < fields.size() && !fields[i].isEmpty(); i += 2) {
            const QString &name = fields[i];
            const QString &value = fields[i + 1];
            if (name == u"icon") {
                // An empty icon shows the failure picture. An icon that is not an integer ends the
                // match at once, with found and failed both set.
                if (value.isEmpty()) {
                    shown.picture = kWeatherFailurePicture;
                } else {
                    const std::optional<int> code = parseStrictInt(value);
                    if (!code) {
                        shown.failed = true;
                        return shown;
                    }
                    shown.picture = weatherPicture(*code);
                }
            } else if (name == u"ta") {
                shown.temperature = value;
            } else if (name == u"desc") {
                shown.description = value;
                shown.hasDescription = true;
            }
        }
        // Only the first line for the place is read.
        break;
    }
    return shown;
}

QString observationTimeText(const ObservationTime &time)
{
    // Each arg() fills the lowest remaining marker, so the four parts land in year, month, day,
    // hour order.
    return QStringLiteral("%1년 %2월 %3일 %4시").arg(time[0]).arg(time[1]).arg(time[2]).arg(time[3]);
}

WeatherFetch::WeatherFetch(const QString &baseUrl, const QString &cacheFile, QObject *parent)
    : QObject(parent), m_baseUrl(baseUrl), m_cacheFile(cacheFile), m_network(new HttpTransport(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &WeatherFetch::onDeadline);
}

WeatherFetch::~WeatherFetch()
{
    // The reply is disconnected before the abort so that its finished signal cannot reach
    // onFinished(); it is then deleted at once.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

QUrl WeatherFetch::feedUrl(const QString &baseUrl)
{
    QString base = baseUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        return {};
    QUrl url(base + QStringLiteral("/XML/weather/sfc_web_map.xml"), QUrl::StrictMode);
    // A base without a host, or with a scheme other than http or https, gives an empty URL, which
    // start() reports as a failure.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {};
    return url;
}

bool WeatherFetch::start()
{
    if (m_reply)
        return false;
    const QUrl url = feedUrl(m_baseUrl);
    if (url.isEmpty()) {
        // This failure is emitted before start() returns, so a receiver runs inside this call.
        Q_EMIT finished(Failure, {});
        return true;
    }
    net::Request request;
    request.url = url;
    // The transport ends a transfer that stalls this long; the deadline timer started below bounds
    // the whole download.
    request.transferTimeoutMs = kTransferTimeoutMs;
    m_body.clear();
    m_tooBig = false;
    m_timedOut = false;
    m_reply = m_network->get(request);
    connect(m_reply, &HttpReply::readyRead, this, &WeatherFetch::onReadyRead);
    connect(m_reply, &HttpReply::finished, this, &WeatherFetch::onFinished);
    m_deadline.start(m_deadlineTime);
    return true;
}

void WeatherFetch::onReadyRead()
{
    if (!m_reply || m_tooBig)
        return;
    m_body += m_reply->read(kMaxWeatherFeedBytes + 1 - m_body.size());
    // Up to one byte past the limit is read, and bytes still waiting afterwards also mean the feed
    // is too big: with 1048570 bytes held and 10 available, 7 are read and 3 remain, so the
    // download is aborted.
    if (m_body.size() > kMaxWeatherFeedBytes || m_reply->bytesAvailable() > 0) {
        m_tooBig = true;
        m_reply->abort();
    }
}

void WeatherFetch::onDeadline()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_reply->abort();
}

void WeatherFetch::onFinished()
{
    m_deadline.stop();
    HttpReply *reply = m_reply;
    if (!reply)
        return;
    // After an abort for size or time the rest is not read; otherwise the bytes still buffered are
    // taken before the answer is judged.
    if (!m_tooBig && !m_timedOut)
        onReadyRead();
    // Status and error are read before the reply is released for deletion.
    const std::optional<int> status = reply->httpStatus();
    const HttpError error = reply->error();
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    QByteArray body = std::move(m_body);
    m_body.clear();

    Outcome outcome = Failure;
    // Size and deadline come first because both end by aborting the reply, which would otherwise
    // be judged by its error.
    if (m_tooBig || m_timedOut)
        outcome = Failure;
    else if (error == HttpError::HostNotFound)
        outcome = InvalidHost;
    else if (error != HttpError::NoError && !status)
        outcome = ConnectionFailed;
    else if (error == HttpError::NoError && status && *status >= 200 && *status < 400
             && writeFileAtomic(m_cacheFile, body))
        outcome = Success;
    Q_EMIT finished(outcome, outcome == Success ? body : QByteArray());
}

} // namespace dw
