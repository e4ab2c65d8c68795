// The strip's dock properties read back from a real X server (Xvfb started here on a free
// display): the window type and the reserved edge, at the top and at the bottom.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

class TestDock : public QObject
{
    Q_OBJECT
    QProcess m_server;
    QString m_display;

    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(program, arguments);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (tools/install-deps.sh installs it)");
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QSKIP("xprop is not installed (tools/install-deps.sh installs it)");
        for (int n = 140; n < 400 && m_display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            QVERIFY(m_server.waitForStarted(5000));
            for (int i = 0; i < 100 && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); ++i) {
                if (m_server.waitForFinished(50))
                    break; // taken after all: try the next one
            }
            if (m_server.state() == QProcess::Running)
                m_display = QStringLiteral(":%1").arg(n);
        }
        QVERIFY2(!m_display.isEmpty(), "no free display for Xvfb");
    }
    void cleanupTestCase()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

    void dockProperties_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("strut");
        QTest::addColumn<QString>("geometry");
        QTest::newRow("top") << "0" << "0, 0, 25, 0, 0, 0, 0, 0, 0, 1023, 0, 0" << "0 0 1024 25";
        QTest::newRow("bottom") << "1" << "0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 1023" << "0 743 1024 25";
    }
    void dockProperties()
    {
        QFETCH(QString, position);
        QFETCH(QString, strut);
        QFETCH(QString, geometry);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(DOCK_PROBE), {position});
        QVERIFY(probe.waitForStarted(10000));
        while (!probe.canReadLine())
            QVERIFY2(probe.waitForReadyRead(30000), "the strip did not come up");
        const QStringList shown = QString::fromLatin1(probe.readLine()).trimmed().split(u' ');
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown.mid(1).join(u' '), geometry);

        const QString props = run(QStringLiteral("xprop"), {QStringLiteral("-display"), m_display, QStringLiteral("-id"),
                                                            shown[0], QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                                            QStringLiteral("_NET_WM_STRUT_PARTIAL")});
        QVERIFY2(props.contains(QStringLiteral("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DOCK")), qPrintable(props));
        QVERIFY2(props.contains(QStringLiteral("_NET_WM_STRUT_PARTIAL(CARDINAL) = ") + strut), qPrintable(props));

        probe.closeWriteChannel();
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDock)
#include "tst_dock.moc"
