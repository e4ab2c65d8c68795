// The weather feed: reading it, matching the place, and fetching it from a server on 127.0.0.1.

#include "httptestserver.h"

#include "core/online/weather.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace dw;

namespace {

// Checks the weather feed reader, the place matcher and the fetcher that downloads the feed to a
// cache file. feed() wraps place elements in a dated document, and kPlaces supplies the places
// that every read test parses. readWeatherFeed turns the bytes into one semicolon-joined line per
// place plus an ObservationTime, and matchWeather looks a place up among those lines. The fetch
// tests run WeatherFetch against a local HttpTestServer that answers kPath, and read the outcome
// from the finished signal and from the cache file in a temporary directory.
const QString kPath = QStringLiteral("/XML/weather/sfc_web_map.xml");

// Any encoding other than exactly "utf-8" is written with windows-949, a superset of EUC-KR, so
// the "euc-kr" rows declare euc-kr while holding bytes for Hangul that plain EUC-KR lacks.
QByteArray feed(const QString &encoding, const QString &places)
{
    // %1 fills the XML declaration and %2 goes between the time element's tags; the month is
    // written "04" so the read must give 4.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                                        "<current><weather year=\"2010\" month=\"04\" day=\"23\" hour=\"9\">\n%2\n"
                                        "</weather></current>\n")
                             .arg(encoding, places);
    if (encoding == u"utf-8")
        return text.toUtf8();
    QStringEncoder encoder("windows-949");
    return encoder.encode(text);
}

// Seven places, one per case: extra attributes on the first, a second element for a place already
// listed, an empty icon, an icon with no picture, an icon that is no number, and a name that
// differs from the first only by a trailing blank.
const QString kPlaces = QStringLiteral("<local stn_id=\"108\" icon=\"3\" desc=\"구름많음\" ta=\"14.5\">서울</local>\n"
                                       "<local icon=\"8\" desc=\"비 똠\" ta=\"9.1\">부산</local>\n"
                                       "<local icon=\"\" desc=\"관측없음\" ta=\"-\">울릉도</local>\n"
                                       "<local icon=\"99\" desc=\"?\" ta=\"1\">대관령</local>\n"
                                       "<local icon=\"3a\" desc=\"x\" ta=\"2\">백령도</local>\n"
                                       "<local icon=\"1\" desc=\"맑음\" ta=\"20\">서울 </local>\n"
                                       "<local icon=\"16\" desc=\"두번째\" ta=\"0\">부산</local>\n");

// Takes the first argument of the first finished emission, so the spy must already hold at least
// one emission.
WeatherFetch::Outcome outcome(const QSignalSpy &done)
{
    return done.first().at(0).value<WeatherFetch::Outcome>();
}

} // namespace

class TestWeather : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readAndMatch_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("description");
        // Every case runs once per encoding, so each match rule is checked on UTF-8 and on
        // windows-949 bytes.
        for (const char *enc : {"utf-8", "euc-kr"}) {
            const QString e = QString::fromLatin1(enc);
            // Names the row after its encoding and case and fills the encoding column; the caller
            // chains the remaining columns.
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", enc, name) << e; };
            // The picture is derived from the icon attribute: icon 3 gives 2 here, icon 8 gives 3
            // below, and an empty or unmapped icon gives 6.
            row("exact place") << u"서울"_qs << true << false << 2 << u"14.5"_qs << u"구름많음"_qs;
            // The place occurs twice; the first element wins, so icon 8 and its text are expected,
            // not the later icon 16.
            row("first of two, Hangul beyond EUC-KR") << u"부산"_qs << true << false << 3 << u"9.1"_qs << u"비 똠"_qs;
            row("empty icon") << u"울릉도"_qs << true << false << 6 << u"-"_qs << u"관측없음"_qs;
            row("unmapped icon") << u"대관령"_qs << true << false << 6 << u"1"_qs << u"?"_qs;
            // An icon of "3a" is not an integer, which marks the match failed though found; the
            // other columns are then not compared.
            row("icon that is no integer") << u"백령도"_qs << true << true << 0 << QString() << QString();
            // Matching takes the whole name, so a prefix of a listed place finds nothing.
            row("no prefix match") << u"서"_qs << false << false << 0 << QString() << QString();
            // Names are not trimmed: the trailing blank selects the sixth element, whose icon 1
            // gives picture 0.
            row("trailing blank is another place") << u"서울 "_qs << true << false << 0 << u"20"_qs << u"맑음"_qs;
        }
    }
    void readAndMatch()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, place);
        QFETCH(bool, found);
        QFETCH(bool, failed);
        QFETCH(int, picture);
        QFETCH(QString, temperature);
        QFETCH(QString, description);
        // The list starts non-empty to show that a successful read replaces its contents rather
        // than appending to them.
        QStringList lines{u"old"_qs};
        ObservationTime time{};
        QVERIFY(readWeatherFeed(feed(encoding, kPlaces), lines, time));
        QCOMPARE(time, (ObservationTime{2010, 4, 23, 9}));
        // Each line is the place name followed by each attribute's name and value in document
        // order, every part ending in a semicolon.
        QCOMPARE(lines.value(0), u"서울;stn_id;108;icon;3;desc;구름많음;ta;14.5;"_qs);
        const WeatherShown shown = matchWeather(lines, place);
        QCOMPARE(shown.found, found);
        QCOMPARE(shown.failed, failed);
        if (failed)
            return;
        QCOMPARE(shown.picture, picture);
        QCOMPARE(shown.temperature, temperature);
        QCOMPARE(shown.description, description);
    }

    void brokenFeeds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("linesBefore");
        QTest::newRow("not XML") << QByteArray("<html><body>Service unavailable<br></body></html>") << 0;
        // The read fails at the truncated element, yet the one place completed before it stays in
        // the list.
        QTest::newRow("cut short") << QByteArray("<weather year=\"2010\"><local ta=\"1\">서울</local><local>부") << 1;
        // Time attributes must be whole integers: a letter in the year or a leading blank in the
        // hour fails the whole read.
        QTest::newRow("year no integer") << QByteArray("<weather year=\"2o10\" month=\"4\"/>") << 0;
        QTest::newRow("hour with blank") << QByteArray("<weather hour=\" 9\"/>") << 0;
        // A feed that declares entities is refused, and the loop in brokenFeeds checks that no
        // expanded entity text reached any line.
        QTest::newRow("entity expansion") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaa\">"
                                                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                                        "<weather><local ta=\"&b;\">서울</local></weather>")
                                          << 0;
        QTest::newRow("external entity") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x SYSTEM "
                                                       "\"file:///etc/passwd\">]><weather><local>&x;</local></weather>")
                                         << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // The body is the byte limit plus the tags, so it is larger than kMaxWeatherFeedBytes.
        QTest::newRow("too big") << QByteArray("<weather>" + QByteArray(kMaxWeatherFeedBytes, ' ') + "</weather>") << 0;
    }
    void brokenFeeds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, linesBefore);
        QStringList lines;
        ObservationTime time{1, 2, 3, 4};
        QVERIFY(!readWeatherFeed(bytes, lines, time));
        QCOMPARE(lines.size(), linesBefore);
        for (const QString &line : lines)
            QVERIFY(!line.contains(u"aaaa"));
    }

    void documentOrder()
    {
        // A place element holding elements makes no line, but what it holds is still read; a time
        // element that is not the root still sets the time.
        const QByteArray bytes = "<root><local>outer<b/><local icon=\"1\">안쪽</local></local>"
                                 "<local/><local>  </local><x><weather year=\"2011\" month=\"1\" day=\"2\" hour=\"3\"/>"
                                 "</x><local a=\"1\" b=\"\">뒤</local></root>";
        QStringList lines;
        ObservationTime time{};
        QVERIFY(readWeatherFeed(bytes, lines, time));
        // The outer place holding an element makes no line, nor do the empty element and the one
        // holding only blanks; the empty attribute b still writes its name and an empty value,
        // giving "b;;".
        QCOMPARE(lines, (QStringList{u"안쪽;icon;1;"_qs, u"뒤;a;1;b;;"_qs}));
        QCOMPARE(time, (ObservationTime{2011, 1, 2, 3}));
        // The text is built from year, month, day and hour, written without leading zeros.
        QCOMPARE(observationTimeText(time), u"2011년 1월 2일 3시"_qs);
        // A line with no icon attribute gives picture 0, while the empty icon above gives 6.
        QCOMPARE(matchWeather(lines, u"뒤"_qs).picture, 0);
    }

    void fetch_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("drip");
        QTest::newRow("UTF-8 feed") << 200 << feed(u"utf-8"_qs, kPlaces) << true << false;
        QTest::newRow("EUC-KR feed") << 200 << feed(u"euc-kr"_qs, kPlaces) << true << false;
        QTest::newRow("not found") << 404 << QByteArray("<html>없음</html>") << false << false;
        // A 500 carrying a valid feed still fails, so the status decides and not the body.
        QTest::newRow("server error") << 500 << feed(u"utf-8"_qs, kPlaces) << false << false;
        // Ten bytes over the limit fail while exactly kMaxWeatherFeedBytes succeeds, so the limit
        // is inclusive.
        QTest::newRow("oversized") << 200 << QByteArray(kMaxWeatherFeedBytes + 10, 'x') << false << false;
        QTest::newRow("exactly the limit") << 200 << QByteArray(kMaxWeatherFeedBytes, 'x') << true << false;
        // A byte every 50 ms keeps the transfer time-out from ever ending it: the deadline does.
        QTest::newRow("dripping past the deadline") << 200 << feed(u"utf-8"_qs, kPlaces) << false << true;
    }
    void fetch()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(bool, drip);
        // Each row gets its own server and temporary directory, so requests and cache files never
        // carry over between rows.
        test::HttpTestServer server;
        QVERIFY(server.start());
        server.setAnswer(kPath, {status, body});
        server.setDripping(drip);
        QTemporaryDir dir;
        const QString cache = dir.filePath(u"weather.vtd"_qs);
        // The base ends in a slash; the path check below shows the request still goes to kPath
        // exactly.
        WeatherFetch fetch(server.baseUrl() + u'/', cache);
        // The 800 ms deadline bounds the whole transfer; the dripping row relies on it, and the
        // 3000 ms check below confirms it ended that fetch.
        fetch.setDeadline(std::chrono::milliseconds(800));
        QSignalSpy done(&fetch, &WeatherFetch::finished);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(fetch.start());
        QVERIFY(done.wait(10000));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // One request per fetch, with no retry after a failure.
        QCOMPARE(server.paths(), QStringList{kPath});
        QCOMPARE(outcome(done), ok ? WeatherFetch::Success : WeatherFetch::Failure);
        QFile saved(cache);
        if (ok) {
            // On success the second argument of finished carries the body, and the cache file
            // holds the same bytes.
            QCOMPARE(done.first().at(1).toByteArray(), body);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), body);
        } else {
            // A failed fetch leaves no cache file, and the directory listing below shows no other
            // file left behind either.
            QVERIFY(!saved.exists());
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), ok ? QStringList{u"weather.vtd"_qs} : QStringList{});
    }

    void oneFetchAtATime()
    {
        test::HttpTestServer server;
        QVERIFY(server.start());
        server.setAnswer(kPath, {200, feed(u"utf-8"_qs, kPlaces)});
        // Holding keeps the request unanswered, so the fetch is still running when the second
        // start is tried.
        server.setHolding(true);
        QTemporaryDir dir;
        WeatherFetch fetch(server.baseUrl(), dir.filePath(u"weather.vtd"_qs));
        QSignalSpy done(&fetch, &WeatherFetch::finished);
        QVERIFY(fetch.start());
        QTRY_COMPARE(server.paths().size(), 1);
        QVERIFY(fetch.isRunning());
        // A second start while one runs is refused and sends nothing, as the count of two requests
        // at the end shows.
        QVERIFY(!fetch.start());
        server.release();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.size(), 1);
        QVERIFY(fetch.start()); // free again once answered
        QVERIFY(done.wait(10000));
        QCOMPARE(server.paths().size(), 2);
    }

    void noAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u"  "_qs;
        QTest::newRow("not http") << u"file:///etc"_qs;
        QTest::newRow("no host") << u"http://"_qs;
    }
    void noAddressSendsNothing()
    {
        QFETCH(QString, base);
        QTemporaryDir dir;
        WeatherFetch fetch(base, dir.filePath(u"weather.vtd"_qs));
        QSignalSpy done(&fetch, &WeatherFetch::finished);
        // The return value is not checked; finished must already have been emitted before start
        // returns, without any event loop.
        fetch.start();
        QCOMPARE(done.size(), 1);
        QCOMPARE(outcome(done), WeatherFetch::Failure);
        QVERIFY(!fetch.isRunning());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void closedPortFails()
    {
        quint16 port = 0;
        {
            // Listening on port 0 picks a free port; leaving the block destroys the server, so
            // connecting to that port is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        QTemporaryDir dir;
        WeatherFetch fetch(QStringLiteral("http://127.0.0.1:%1").arg(port), dir.filePath(u"weather.vtd"_qs));
        QSignalSpy done(&fetch, &WeatherFetch::finished);
        QVERIFY(fetch.start());
        QVERIFY(done.wait(10000));
        // A refused connection ends as ConnectionFailed, kept apart from the Failure of a bad
        // answer or address.
        QCOMPARE(outcome(done), WeatherFetch::ConnectionFailed);
    }
};

// The tests run under a QCoreApplication, whose event loop the spies' waits need.
QTEST_GUILESS_MAIN(TestWeather)
#include "tst_weather.moc"
