// The network module is loaded on the first request, from exactly the file named; a module that
// cannot be used or that another user could have changed makes every online part fail as a
// connection that could not be made, sending nothing and never crashing.

#include "fixture.h"
#include "httptestserver.h"

#include "core/online/httptransport.h"
#include "core/online/versioncheck.h"
#include "core/online/weather.h"
#include "core/online/xmlrpcclient.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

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

// The server answers at once and a missing module fails at once; how long an answer may take here
// is only how slow a loaded machine may be, so it is far longer than any answer needs.
constexpr int kAnswerWait = 60000;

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

    // Copies of the built module where another user could have changed them, and one with a
    // module of another interface version in the sub-folder that Qt's loader would try first.
    const QString built = HttpTransport::defaultModulePath();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    auto place = [&](const QString &folder, const QString &source, QFile::Permissions filePermissions,
                     QFile::Permissions folderPermissions) {
        const QString copy = m_dir.filePath(folder + u"/libdayweave_net.so"_qs);
        return QDir().mkpath(m_dir.filePath(folder)) && QFile::setPermissions(m_dir.filePath(folder), folderPermissions)
               && QFile::copy(source, copy) && QFile::setPermissions(copy, filePermissions);
    };
    QVERIFY(place(u"variant"_qs, built, ownerOnly, ownerOnly));
    QVERIFY(place(u"variant/haswell"_qs, QStringLiteral(FAKE_MODULE_OTHER_VERSION), ownerOnly, ownerOnly));
    QVERIFY(place(u"groupwrites"_qs, built, ownerOnly | QFile::WriteGroup, ownerOnly));
    QVERIFY(place(u"sharedfolder"_qs, built, ownerOnly, ownerOnly | QFile::WriteGroup | QFile::WriteOther));
    QVERIFY(place(u"foreign"_qs, built, ownerOnly, ownerOnly));
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(m_dir.filePath(u"foreign/libdayweave_net.so"_qs)).constData(), 65534, 65534),
                 0);
    QVERIFY(QDir().mkpath(m_dir.filePath(u"link"_qs)));
    QVERIFY(QFile::link(built, m_dir.filePath(u"link/libdayweave_net.so"_qs)));
}

void NetModuleTest::cleanup()
{
    HttpTransport::setModulePath(QString());
    qunsetenv("DAYWEAVE_FAKE_NET_ENTRY_RAN");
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
    QTest::newRow("another module in haswell/") << m_dir.filePath(u"variant/libdayweave_net.so"_qs) << true;
    QTest::newRow("group may write the module") << m_dir.filePath(u"groupwrites/libdayweave_net.so"_qs) << false;
    QTest::newRow("others may write its folder") << m_dir.filePath(u"sharedfolder/libdayweave_net.so"_qs) << false;
    QTest::newRow("module of another user") << m_dir.filePath(u"foreign/libdayweave_net.so"_qs) << false;
    QTest::newRow("a link to the module") << m_dir.filePath(u"link/libdayweave_net.so"_qs) << false;
}

void NetModuleTest::unusableModule()
{
    QFETCH(QString, module);
    QFETCH(bool, usable);
    if (module.contains(u"/foreign/") && ::geteuid() != 0)
        QSKIP("Only root can give a file to another user");
    HttpTransport::setModulePath(module);
    test::ProgramFolderFixture fx(false);
    fx.writeLines(u"data/dayweave.ini"_qs, {u"[General]"_qs, u"WebSiteBaseUrl="_qs + m_server.baseUrl()});
    const int asked = int(m_server.paths().size());

    // The transport itself: the reply ends once, after get() returned.
    HttpTransport transport;
    HttpReply *reply = transport.get({QUrl(m_server.baseUrl() + u"/dayweave/version.vtd"_qs)});
    QSignalSpy replyDone(reply, &HttpReply::finished);
    QCOMPARE(replyDone.count(), 0);
    QVERIFY(replyDone.wait(kAnswerWait));
    QCOMPARE(reply->error(), usable ? HttpError::NoError : HttpError::ModuleMissing);
    QCOMPARE(reply->httpStatus(), usable ? std::optional<int>(200) : std::nullopt);
    QCOMPARE(reply->readAll(), usable ? QByteArray("9.9.9\r\n") : QByteArray());
    if (!usable)
        QVERIFY(!reply->errorString().isEmpty());

    VersionCheck check;
    QSignalSpy checkDone(&check, &VersionCheck::finished);
    QVERIFY(check.start());
    QVERIFY(checkDone.wait(kAnswerWait));
    QCOMPARE(check.outcome(), usable ? VersionCheck::Outcome::Success : VersionCheck::Outcome::ConnectionFailed);

    WeatherFetch weather(m_server.baseUrl(), fx.path(u"weather.xml"_qs));
    QSignalSpy weatherDone(&weather, &WeatherFetch::finished);
    QVERIFY(weather.start());
    QVERIFY(weatherDone.wait(kAnswerWait));
    QCOMPARE(weatherDone.first().at(0).value<WeatherFetch::Outcome>(),
             usable ? WeatherFetch::Success : WeatherFetch::ConnectionFailed);
    QCOMPARE(QFile::exists(fx.path(u"weather.xml"_qs)), usable);

    XmlRpcClient client(m_server.baseUrl() + u"/RPC2"_qs);
    QSignalSpy callDone(&client, &XmlRpcClient::finished);
    QVERIFY(client.Invoke(u"m"_qs, XmlRpcValue(1)));
    QVERIFY(callDone.wait(kAnswerWait));
    QCOMPARE(callDone.first().at(0).toBool(), usable);
    QCOMPARE(client.lastError(), usable ? QString() : u"HttpSendRequest : Failed to connect"_qs);

    // Without a module nothing reached the server.
    QCOMPARE(m_server.paths().size() - asked, usable ? 4 : 0);
    // The interface version is read before any function of a module is called.
    QVERIFY(!qEnvironmentVariableIsSet("DAYWEAVE_FAKE_NET_ENTRY_RAN"));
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
