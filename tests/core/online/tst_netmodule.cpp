// The network module is loaded on the first request; a module that cannot be used makes every
// online part fail as a connection that could not be made, sending nothing and never crashing.

#include "fixture.h"
#include "httptestserver.h"

#include "core/online/httptransport.h"
#include "core/online/versioncheck.h"
#include "core/online/weather.h"
#include "core/online/xmlrpcclient.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dw;

class NetModuleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void unusableModule_data();
    void unusableModule();
    void abortWithoutModule();

private:
    test::HttpTestServer m_server;
    QTemporaryDir m_dir;
};

void NetModuleTest::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setAnswer(u"/dayweave/version.vtd"_qs, {200, QByteArrayLiteral("9.9.9\r\n")});
    m_server.setAnswer(u"/XML/weather/sfc_web_map.xml"_qs, {200, QByteArrayLiteral("<weather/>")});
    m_server.setAnswer(u"/RPC2"_qs, {200, QByteArrayLiteral("<methodResponse><params><param><value>1</value>"
                                                            "</param></params></methodResponse>")});
    QVERIFY(m_dir.isValid());
    QFile text(m_dir.filePath(u"libdayweave_net.so"_qs));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
}

void NetModuleTest::cleanup()
{
    HttpTransport::setModulePath(QString());
}

void NetModuleTest::unusableModule_data()
{
    QTest::addColumn<QString>("module"); // empty: the module built beside this test
    QTest::addColumn<bool>("usable");
    QTest::newRow("built module") << QString() << true;
    QTest::newRow("missing") << m_dir.filePath(u"none/libdayweave_net.so"_qs) << false;
    QTest::newRow("not a library") << m_dir.filePath(u"libdayweave_net.so"_qs) << false;
    QTest::newRow("no entry") << QStringLiteral(FAKE_MODULE_NO_ENTRY) << false;
    QTest::newRow("other interface version") << QStringLiteral(FAKE_MODULE_OTHER_VERSION) << false;
}

void NetModuleTest::unusableModule()
{
    QFETCH(QString, module);
    QFETCH(bool, usable);
    HttpTransport::setModulePath(module);
    test::ProgramFolderFixture fx(false);
    fx.writeLines(u"data/dayweave.ini"_qs, {u"[General]"_qs, u"WebSiteBaseUrl="_qs + m_server.baseUrl()});
    const int asked = int(m_server.paths().size());

    // The transport itself: the reply ends once, after get() returned.
    HttpTransport transport;
    HttpReply *reply = transport.get({QUrl(m_server.baseUrl() + u"/dayweave/version.vtd"_qs)});
    QSignalSpy replyDone(reply, &HttpReply::finished);
    QCOMPARE(replyDone.count(), 0);
    QVERIFY(replyDone.wait(5000));
    QCOMPARE(reply->error(), usable ? HttpError::NoError : HttpError::ModuleMissing);
    QCOMPARE(reply->httpStatus(), usable ? std::optional<int>(200) : std::nullopt);
    QCOMPARE(reply->readAll(), usable ? QByteArray("9.9.9\r\n") : QByteArray());
    if (!usable)
        QVERIFY(!reply->errorString().isEmpty());

    VersionCheck check;
    QSignalSpy checkDone(&check, &VersionCheck::finished);
    QVERIFY(check.start());
    QVERIFY(checkDone.wait(5000));
    QCOMPARE(check.outcome(), usable ? VersionCheck::Outcome::Success : VersionCheck::Outcome::ConnectionFailed);

    WeatherFetch weather(m_server.baseUrl(), fx.path(u"weather.xml"_qs));
    QSignalSpy weatherDone(&weather, &WeatherFetch::finished);
    QVERIFY(weather.start());
    QVERIFY(weatherDone.wait(5000));
    QCOMPARE(weatherDone.first().at(0).value<WeatherFetch::Outcome>(),
             usable ? WeatherFetch::Success : WeatherFetch::ConnectionFailed);
    QCOMPARE(QFile::exists(fx.path(u"weather.xml"_qs)), usable);

    XmlRpcClient client(m_server.baseUrl() + u"/RPC2"_qs);
    QSignalSpy callDone(&client, &XmlRpcClient::finished);
    QVERIFY(client.Invoke(u"m"_qs, XmlRpcValue(1)));
    QVERIFY(callDone.wait(5000));
    QCOMPARE(callDone.first().at(0).toBool(), usable);
    QCOMPARE(client.lastError(), usable ? QString() : u"HttpSendRequest : Failed to connect"_qs);

    // Without a module nothing reached the server.
    QCOMPARE(m_server.paths().size() - asked, usable ? 4 : 0);
}

// A reply that cannot run still ends exactly once when aborted, at once, as a running one does.
void NetModuleTest::abortWithoutModule()
{
    HttpTransport::setModulePath(m_dir.filePath(u"none/libdayweave_net.so"_qs));
    HttpTransport transport;
    HttpReply *reply = transport.get({QUrl(m_server.baseUrl() + u"/dayweave/version.vtd"_qs)});
    QSignalSpy done(reply, &HttpReply::finished);
    reply->abort();
    QCOMPARE(done.count(), 1);
    QTest::qWait(50);
    QCOMPARE(done.count(), 1);
    QCOMPARE(reply->error(), HttpError::ModuleMissing);
}

QTEST_GUILESS_MAIN(NetModuleTest)
#include "tst_netmodule.moc"
