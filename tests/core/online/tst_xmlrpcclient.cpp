/*
 * Exercises XmlRpcClient against a local XML-RPC test server: one instance on plain HTTP and one
 * on TLS with a certificate that openssl makes at start-up. Each call goes through call(), which
 * invokes a method, waits for the single finished signal and times it, while written() turns the
 * client's result into XML for comparison. The servers log every request they receive; tests drain
 * that log with takeRecords before or after their calls, so each test sees only its own requests.
 * The rows cover address parsing, answers and faults, stalls and size limits, transport errors,
 * redirects, progress texts, parameter exceptions, the posted content and password masking.
 */
#include "core/online/blogpost.h"
#include "core/online/xmlrpcclient.h"
#include "xmlrpctestserver.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace dw;
using namespace std::chrono_literals;

namespace {

// Decodes a UTF-8 literal so that the Hangul in expected texts compares as QString.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using TestServer = dw::test::XmlRpcTestServer;
using dw::test::closedPort;

// The result of one call through call(); every field stays false or zero when Invoke refuses to
// start.
struct CallOutcome
{
    bool signalled = false;
    bool ok = false;
    qint64 ms = 0;
};

// The default parameter is a single empty string value.
CallOutcome call(XmlRpcClient &client, const QString &method, const XmlRpcValue &params = XmlRpcValue(QString()))
{
    QSignalSpy spy(&client, &XmlRpcClient::finished);
    QElapsedTimer timer;
    timer.start();
    CallOutcome outcome;
    if (!client.Invoke(method, params))
        return outcome;
    // A second finished emission arriving before the wait returns makes the count fail, so
    // signalled means exactly one.
    outcome.signalled = spy.wait(20000) && spy.count() == 1;
    // The first argument of finished is the call's success.
    outcome.ok = outcome.signalled && spy.at(0).at(0).toBool();
    outcome.ms = timer.elapsed();
    return outcome;
}

// An invalid value writes nothing, so an empty QByteArray in the rows means the client holds no
// result.
QByteArray written(const XmlRpcValue &v)
{
    QByteArray out;
    if (v.isValid())
        v.WriteXml(out);
    return out;
}

} // namespace

class XmlRpcClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void endpoint_data();
    void endpoint();
    void calls_data();
    void calls();
    void transportFailures_data();
    void transportFailures();
    void redirects_data();
    void redirects();
    void progressTexts_data();
    void progressTexts();
    void invalidParameterThrows();
    void postArrivesAsSent();
    void passwordNotInErrors();
    void oneCallAtATime();
    void trustedCertificateAccepted();

private:
    // Serves plain HTTP; started once in initTestCase and shared by all tests.
    TestServer m_plain;
    // Serves TLS with the generated certificate and key.
    TestServer m_tls;
    // Keeps the key and certificate files for the whole run.
    QTemporaryDir m_dir;
    // Path of the PEM certificate, added as a CA certificate in trustedCertificateAccepted.
    QString m_certificate;
};

void XmlRpcClientTest::initTestCase()
{
    QVERIFY(m_plain.start());
    // A self-signed certificate made for this run only.
    m_certificate = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // openssl's error output reaches the test log, which shows why generation failed.
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), m_certificate, QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Needs an openssl binary on the path; the test case fails here if it does not finish within
    // 30 s.
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    QVERIFY(m_tls.start({QStringLiteral("--cert"), m_certificate, QStringLiteral("--key"), key}));
}

void XmlRpcClientTest::endpoint_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("host, port and path") << S("http://blog.example:8080/RPC2") << S("http://blog.example:8080/RPC2");
    // The endpoint is normalised: scheme and host go to lower case, and the default port, 443 for
    // https and 80 for http, is written out.
    QTest::newRow("scheme in capitals, no path") << S("HTTPS://Blog.Example") << S("https://blog.example:443");
    QTest::newRow("query kept") << S("http://h/xmlrpc.php?x=1") << S("http://h:80/xmlrpc.php?x=1");
    // An empty port after the colon falls back to the default port.
    QTest::newRow("colon without port") << S("http://h:/x") << S("http://h:80/x");
    // Unusable addresses give an empty endpoint: another scheme or none, no host, letters after
    // the port, or a port above 65535.
    QTest::newRow("other scheme") << S("ftp://h/") << QString();
    QTest::newRow("no scheme") << S("blog.example/RPC2") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no host") << S("http://:80/x") << QString();
    QTest::newRow("port followed by letters") << S("http://h:80abc/") << QString();
    QTest::newRow("port too large") << S("http://h:99999/") << QString();
}

void XmlRpcClientTest::endpoint()
{
    QFETCH(QString, url);
    QFETCH(QString, endpoint);
    XmlRpcClient client(url);
    QCOMPARE(client.endpoint().toString(), endpoint);
}

// Calls that reach the server. The idle time-out and the deadline are short so that stalls end
// quickly; the slow answer trickles in over longer than the idle time-out and still arrives whole,
// while the dripping one outlasts the deadline. Answers past the size cap end as soon as they
// pass it, and an unreadable answer leaves only its beginning as the error text.
void XmlRpcClientTest::calls_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("serverPath");

    QTest::newRow("good answer") << S("/RPC2") << S("metaWeblog.newPost") << true << QString() << false
                                 << QByteArray("<value>42</value>") << S("/RPC2");
    // An address without path posts to "/".
    QTest::newRow("no path posts to the root") << QString() << S("metaWeblog.newPost") << true << QString() << false
                                               << QByteArray("<value>42</value>") << S("/");
    // A fault answer fails the call, puts faultString into lastError and keeps the fault struct as
    // the result.
    QTest::newRow("fault") << S("/RPC2") << S("fault.text") << false << S("no such blog") << true
                           << QByteArray("<value><struct><member><name>faultCode</name><value><i4>4</i4></value>"
                                         "</member><member><name>faultString</name><value>no such blog</value>"
                                         "</member></struct></value>\n")
                           << S("/RPC2");
    // An empty faultString falls back to "unspecified error".
    QTest::newRow("fault with an empty text")
        << S("/RPC2") << S("fault.empty") << false << S("unspecified error") << true
        << QByteArray("<value><struct><member><name>faultCode</name><value><i4>1</i4></value></member>"
                      "<member><name>faultString</name><value><string/></value></member></struct></value>\n")
        << S("/RPC2");
    QTest::newRow("HTML error page") << S("/html") << S("m") << false
                                     << S("<head><title>Oops</title></head><body>Internal error</body></html>") << false
                                     << QByteArray() << S("/html");
    QTest::newRow("empty body") << S("/empty") << S("m") << false << QString() << false << QByteArray() << S("/empty");
    // A 500 without body gets a message carrying the status number.
    QTest::newRow("HTTP 500 without a body")
        << S("/status-500-empty") << S("m") << false << S("서버가 내용 없이 HTTP 상태 500로 답했습니다.") << false
        << QByteArray() << S("/status-500-empty");
    QTest::newRow("a lone tag") << S("/bare") << S("m") << false << S("unspecified error") << false << QByteArray()
                                << S("/bare");
    QTest::newRow("slow body") << S("/slow") << S("m") << true << QString() << false
                               << QByteArray("<value>slow done</value>") << S("/slow");
    // The error prefix names the phase: HttpSendRequest while nothing of the answer had come,
    // InternetReadFile once it had begun.
    QTest::newRow("stall before the answer")
        << S("/stall-head") << S("m") << false << S("HttpSendRequest : Internet timeout") << false << QByteArray()
        << S("/stall-head");
    QTest::newRow("stall inside the answer")
        << S("/stall-body") << S("m") << false << S("InternetReadFile : Internet timeout") << false << QByteArray()
        << S("/stall-body");
    QTest::newRow("answer dripping past the deadline")
        << S("/drip") << S("m") << false << S("InternetReadFile : Internet timeout") << false << QByteArray()
        << S("/drip");
    // An announced length and an endless unsized body reach the same size limit.
    QTest::newRow("512 MiB announced") << S("/huge") << S("m") << false << S("InternetReadFile : Answer too large")
                                       << false << QByteArray() << S("/huge");
    QTest::newRow("endless answer of no announced size")
        << S("/huge-unsized") << S("m") << false << S("InternetReadFile : Answer too large") << false << QByteArray()
        << S("/huge-unsized");
    // A long text answer is cut to kMaxErrorLength characters in the error.
    QTest::newRow("2 MiB of text") << S("/long-text") << S("m") << false << QString(XmlRpcClient::kMaxErrorLength, u'A')
                                   << false << QByteArray() << S("/long-text");
}

void XmlRpcClientTest::calls()
{
    QFETCH(QString, path);
    QFETCH(QString, method);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(bool, fault);
    QFETCH(QByteArray, result);
    QFETCH(QString, serverPath);

    // Drops records from earlier tests so that the count below holds this call's requests alone.
    m_plain.takeRecords();
    XmlRpcClient client(m_plain.url(QStringLiteral("http"), path));
    // The answers that grow too large are about size, not time: a busy machine may pause their 8 MiB
    // for longer than the short limits the other rows need.
    const bool aboutSize = error.endsWith(u"Answer too large");
    // Size rows get 10 s idle and 20 s overall; the rest get 600 ms and 2 s, so their stalls end
    // well inside the 5000 ms bound below.
    client.setIdleTimeout(aboutSize ? 10s : 600ms);
    client.setDeadline(aboutSize ? 20s : 2s);
    const CallOutcome outcome = call(client, method);
    QVERIFY(outcome.signalled);
    QVERIFY2(outcome.ms < (aboutSize ? 20000 : 5000), qPrintable(QString::number(outcome.ms)));
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(client.lastError(), error);
    QCOMPARE(client.isFault(), fault);
    QCOMPARE(written(client.result()), result);
    // The slow answer succeeds after more than 700 ms, longer than the 600 ms idle time-out, so
    // that time-out counts silence between bytes and not the whole call.
    if (QTest::currentDataTag() == QByteArrayLiteral("slow body"))
        QVERIFY2(outcome.ms > 700, "the slow answer should take longer than the idle time-out");
    const QList<QJsonObject> records = m_plain.takeRecords();
    // One request per call: no row is retried.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0][QStringLiteral("path")].toString(), serverPath);
}

// A redirect is followed only to the same scheme, host and port: the call carries the blog's password,
// which must not be posted on to wherever a server points. "localhost" is the same test server under
// another host name, so that a call that went there would show among its records.
void XmlRpcClientTest::redirects_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("served"); // the paths the server was asked for, in order

    QTest::newRow("307 to another host") << S("/redirect-307-host") << false << QStringList{S("/redirect-307-host")};
    QTest::newRow("308 to another host") << S("/redirect-308-host") << false << QStringList{S("/redirect-308-host")};
    QTest::newRow("308 to https") << S("/redirect-308-scheme") << false << QStringList{S("/redirect-308-scheme")};
    QTest::newRow("307 on the same server")
        << S("/redirect-307-same") << true << QStringList{S("/redirect-307-same"), S("/RPC2")};
}

void XmlRpcClientTest::redirects()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QStringList, served);
    m_plain.takeRecords();
    XmlRpcClient client(m_plain.url(QStringLiteral("http"), path));
    const CallOutcome outcome =
        call(client, S("metaWeblog.newPost"), newPostParams(S("1"), S("kim"), S("pw"), S("t"), S("d")));
    QVERIFY(outcome.signalled);
    QCOMPARE(outcome.ok, ok);
    if (ok) {
        QCOMPARE(written(client.result()), QByteArray("<value>42</value>"));
    } else {
        // Every refused redirect ends with this one message, whatever its status code or target.
        QCOMPARE(client.lastError(),
                 S("InternetReadFile : 서버가 호출을 다른 서버나 다른 방식(http/https)의 주소로 넘기려고 하여 보내지 "
                   "않았습니다."));
    }
    QTest::qWait(100); // a call sent on would have reached the server by now
    QStringList paths;
    for (const QJsonObject &record : m_plain.takeRecords())
        paths.append(record[QStringLiteral("path")].toString());
    // Refused redirects show only the first path; the same-server redirect is followed on to
    // /RPC2.
    QCOMPARE(paths, served);
}

// Calls that never reach an XML-RPC answer; %plain, %tls and %closed stand for the ports.
void XmlRpcClientTest::transportFailures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");
    QTest::newRow("refused port") << S("http://127.0.0.1:%closed/RPC2") << S("HttpSendRequest : Failed to connect");
    // The default configuration holds no CA for the generated certificate, so the handshake is
    // refused.
    QTest::newRow("self-signed certificate")
        << S("https://127.0.0.1:%tls/RPC2") << S("HttpSendRequest : Invalid certificate authority");
    QTest::newRow("HTTPS to an HTTP server")
        << S("https://127.0.0.1:%plain/RPC2") << S("HttpSendRequest : Talking HTTPS to an HTTP server?");
    // Unusable addresses fail with "No connection" without contacting any server.
    QTest::newRow("other scheme") << S("ftp://127.0.0.1/") << S("No connection");
    QTest::newRow("empty address") << QString() << S("No connection");
}

void XmlRpcClientTest::transportFailures()
{
    QFETCH(QString, url);
    QFETCH(QString, error);
    // replace returns the string itself, so the placeholders are filled in one chain; closedPort
    // gives a port nothing listens on.
    url.replace(QStringLiteral("%closed"), QString::number(closedPort()))
        .replace(QStringLiteral("%tls"), QString::number(m_tls.port()))
        .replace(QStringLiteral("%plain"), QString::number(m_plain.port()));
    XmlRpcClient client(url);
    const CallOutcome outcome =
        call(client, S("metaWeblog.newPost"), newPostParams(S("1"), S("kim"), S("pw"), S("t"), S("d")));
    QVERIFY(outcome.signalled);
    QVERIFY(!outcome.ok);
    QCOMPARE(client.lastError(), error);
    // A transport failure leaves no result.
    QVERIFY(!client.result().isValid());
}

// The progress texts of a call, in order. The server closes every connection after its answer,
// so each call connects ("Status 20"); a second call on one client starts as "Receiving response",
// since the bytes received are counted from the client's creation on.
void XmlRpcClientTest::progressTexts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("texts");
    const QStringList answered{
        S("Sending data"),         S("Status 20"),         S("Sending data"), S("Data sent"),
        S("Waiting for response"), S("Response received"), S("Data sent..."), S("Receiving response"),
        S("Handle closing")};
    QStringList second = answered;
    // Index 4 is "Waiting for response"; in the second call it becomes "Receiving response",
    // because the received-byte count is no longer zero.
    second[4] = S("Receiving response");
    QTest::newRow("answered") << S("http://127.0.0.1:%plain/RPC2") << 1 << answered;
    QTest::newRow("second call") << S("http://127.0.0.1:%plain/RPC2") << 2 << answered + second;
    // A refused connection reports only the connect attempt and the close.
    QTest::newRow("refused") << S("http://127.0.0.1:%closed/RPC2") << 1
                             << QStringList{S("Sending data"), S("Status 20"), S("Handle closing")};
    // An unusable address emits no progress at all.
    QTest::newRow("no connection") << S("ftp://127.0.0.1/") << 1 << QStringList();
}

void XmlRpcClientTest::progressTexts()
{
    QFETCH(QString, url);
    QFETCH(int, calls);
    QFETCH(QStringList, texts);
    url.replace(QStringLiteral("%closed"), QString::number(closedPort()))
        .replace(QStringLiteral("%plain"), QString::number(m_plain.port()));
    XmlRpcClient client(url);
    QStringList seen;
    connect(&client, &XmlRpcClient::progress, this, [&seen](const QString &text) { seen.append(text); });
    for (int i = 0; i < calls; ++i)
        QVERIFY(call(client, S("metaWeblog.newPost")).signalled);
    QCOMPARE(seen, texts);
    // Drains the records so that later tests start from an empty log.
    m_plain.takeRecords();
}

// A parameter the writer cannot write leaves Invoke as the writer's exception: nothing is sent, no
// signal follows, and the client is as before but for an empty error text.
void XmlRpcClientTest::invalidParameterThrows()
{
    // A fault call first gives the client an error text, fault flag and result to compare with
    // after the throw.
    XmlRpcClient client(m_plain.url(QStringLiteral("http"), QStringLiteral("/RPC2/fault")));
    QVERIFY(!call(client, S("fault.text")).ok);
    QCOMPARE(client.lastError(), S("no such blog"));
    QVERIFY(client.isFault());
    const QByteArray fault = written(client.result());
    m_plain.takeRecords();

    QSignalSpy finished(&client, &XmlRpcClient::finished);
    QSignalSpy progress(&client, &XmlRpcClient::progress);
    XmlRpcValue params;
    params[1] = 1; // params[0] is left undefined
    // Invoke throws instead of returning false.
    QVERIFY_THROWS_EXCEPTION(XmlRpcException, client.Invoke(S("metaWeblog.newPost"), params));
    // The throw clears only the error text; the fault flag and result of the earlier call remain.
    QCOMPARE(client.lastError(), QString());
    QVERIFY(!client.isRunning());
    QVERIFY(client.isFault());
    QCOMPARE(written(client.result()), fault);
    // 200 ms give any queued signal or request time to show; none appear.
    QTest::qWait(200);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(progress.count(), 0);
    QVERIFY(m_plain.takeRecords().isEmpty());

    // The client takes the next call.
    XmlRpcClient again(m_plain.url(QStringLiteral("http"), QStringLiteral("/RPC2")));
    // Throwing leaves the client not running, so its next call still starts and succeeds.
    QVERIFY_THROWS_EXCEPTION(XmlRpcException, again.Invoke(S("metaWeblog.newPost"), params));
    QVERIFY(call(again, S("metaWeblog.newPost")).ok);
    m_plain.takeRecords();
}

// What the blog receives is what the user sees, extended Hangul included, with the headers a
// MetaWeblog server expects.
void XmlRpcClientTest::postArrivesAsSent()
{
    const QString title = blogPostTitle(QDate(2024, 3, 10));
    // The table text holds <, >, & and quotes, which must arrive escaped as entities.
    const QString description = blogScheduleTable(
        {{S("7"), QString(), S("일반"), S("세부"), S("2024-03-10"), S("오후 3:30"), S("똠 뷁 <회의> & \"준비\"")}});
    m_plain.takeRecords();
    XmlRpcClient client(m_plain.url(QStringLiteral("http"), QStringLiteral("/RPC2")));
    const CallOutcome outcome =
        call(client, S("metaWeblog.newPost"), newPostParams(S("블로그"), S("김똠"), S("비밀 뷁"), title, description));
    QVERIFY(outcome.ok);

    const QList<QJsonObject> records = m_plain.takeRecords();
    QCOMPARE(records.size(), 1);
    const QJsonObject r = records[0];
    // An empty error in the record means the server could parse the request.
    QCOMPARE(r[QStringLiteral("error")].toString(), QString());
    QCOMPARE(r[QStringLiteral("method")].toString(), S("metaWeblog.newPost"));
    const QJsonArray params = r[QStringLiteral("params")].toArray();
    // Five parameters: the three strings as given, the struct with title and description, and the
    // flag sent as integer 1.
    QCOMPARE(params.size(), 5);
    QCOMPARE(params[0].toString(), S("블로그"));
    QCOMPARE(params[1].toString(), S("김똠"));
    QCOMPARE(params[2].toString(), S("비밀 뷁"));
    QCOMPARE(params[3].toObject()[QStringLiteral("title")].toString(), title);
    QCOMPARE(params[3].toObject()[QStringLiteral("description")].toString(), description);
    QVERIFY(description.contains(S("똠 뷁 &lt;회의&gt; &amp; &quot;준비&quot;")));
    QCOMPARE(params[4].toInt(), 1);
    QCOMPARE(r[QStringLiteral("contentType")].toString(), S("text/xml"));
    QCOMPARE(r[QStringLiteral("userAgent")].toString(), S("XmlRpc"));
    QCOMPARE(r[QStringLiteral("accept")].toString(), S("text/*"));
    QVERIFY(r[QStringLiteral("body")].toString().startsWith(S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
}

// A server that echoes the request into its error page must not bring the password into the
// client's error text.
void XmlRpcClientTest::passwordNotInErrors()
{
    const QString password = S("s3cr&t<뷁>");
    XmlRpcClient client(m_plain.url(QStringLiteral("http"), QStringLiteral("/echo")));
    // Registers the text that lastError must mask; it shows as eight asterisks.
    client.hideInErrors(password);
    const CallOutcome outcome =
        call(client, S("metaWeblog.newPost"), newPostParams(S("1"), S("kim"), password, S("t"), S("d")));
    QVERIFY(outcome.signalled);
    QVERIFY(!outcome.ok);
    const QString error = client.lastError();
    // The echo still shows the user name, so only the registered text is masked, not the whole
    // request.
    QVERIFY2(error.contains(S("Bad request")) && error.contains(S("kim")), qPrintable(error));
    // The password holds & and <, so the echoed request carries it escaped; checking its plain
    // leading characters covers either form.
    QVERIFY2(!error.contains(S("s3cr")), qPrintable(error));
    QVERIFY(error.contains(S("********")));
    m_plain.takeRecords();
}

void XmlRpcClientTest::oneCallAtATime()
{
    XmlRpcClient client(m_plain.url(QStringLiteral("http"), QStringLiteral("/slow")));
    QSignalSpy spy(&client, &XmlRpcClient::finished);
    // /slow keeps the first call running while the second Invoke is tried.
    QVERIFY(client.Invoke(S("m"), XmlRpcValue(1)));
    QVERIFY(client.isRunning());
    // A second Invoke while one runs returns false and adds no finished emission, as the count of
    // one below shows.
    QVERIFY(!client.Invoke(S("m"), XmlRpcValue(2)));
    QVERIFY(spy.wait(20000));
    // The extra wait gives a late second emission time to show before counting.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!client.isRunning());
    m_plain.takeRecords();

    // A call that cannot start still ends through the signal, after Invoke has returned.
    XmlRpcClient nowhere(S("gopher://x"));
    // An unusable scheme is already reported when the client is constructed.
    QCOMPARE(nowhere.lastError(), S("The URI must begin with \"https://\" or \"http://\"."));
    QSignalSpy failed(&nowhere, &XmlRpcClient::finished);
    QVERIFY(nowhere.Invoke(S("m"), XmlRpcValue(1)));
    // finished is not emitted inside Invoke, so the code after Invoke runs before any handler.
    QCOMPARE(failed.count(), 0);
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.at(0).at(0).toBool(), false);
    // After the failed call, lastError becomes "No connection".
    QCOMPARE(nowhere.lastError(), S("No connection"));

    // A window may close while its call still runs: the client goes away without a signal.
    auto *leaving = new XmlRpcClient(m_plain.url(QStringLiteral("http"), QStringLiteral("/stall-head")));
    QSignalSpy gone(leaving, &XmlRpcClient::finished);
    QVERIFY(leaving->Invoke(S("m"), XmlRpcValue(1)));
    QTest::qWait(200);
    // Deleting a client mid-call emits nothing, so its receivers get no late finished.
    delete leaving;
    QTest::qWait(100);
    QCOMPARE(gone.count(), 0);
    m_plain.takeRecords();
}

// The same TLS server is accepted once its certificate is trusted: the refusal above is the
// certificate check, not a broken TLS path.
void XmlRpcClientTest::trustedCertificateAccepted()
{
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificates(m_certificate);
    // Adds the generated certificate as a CA to the process-wide default configuration, which this
    // client's connection then uses.
    QSslConfiguration::setDefaultConfiguration(trusting);
    XmlRpcClient client(m_tls.url(QStringLiteral("https"), QStringLiteral("/RPC2")));
    const CallOutcome outcome =
        call(client, S("metaWeblog.newPost"), newPostParams(S("1"), S("kim"), S("pw"), S("t"), S("d")));
    // Restores the default before any check, because a failing check returns at once and would
    // leave the changed default in place.
    QSslConfiguration::setDefaultConfiguration(before);
    QVERIFY(outcome.signalled);
    QCOMPARE(client.lastError(), QString());
    QVERIFY(outcome.ok);
    QCOMPARE(written(client.result()), QByteArray("<value>42</value>"));
}

// Runs under a QCoreApplication, whose event loop the spies' waits need.
QTEST_GUILESS_MAIN(XmlRpcClientTest)
#include "tst_xmlrpcclient.moc"
