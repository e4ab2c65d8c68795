// The strip's dock properties read back from a real X server (Xvfb started here on a free
// display): the window type and the reserved edge, at the top and at the bottom, and how the
// strip holds its edge while the test, as the window manager, changes the work area.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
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

    // Starts the strip at the edge given ("0" top, "1" bottom) on the test's display, under Qt's
    // scale factor when one is given.
    void startProbe(QProcess &probe, const QString &position, const QString &scale = QString(),
                    const QStringList &more = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        if (!scale.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(DOCK_PROBE), QStringList{position} + more);
        QVERIFY(probe.waitForStarted(10000));
    }
    // The strip's window id and geometry ("0x... x y w h"), as it prints them.
    static QStringList shown(QProcess &probe)
    {
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(30000))
                return {};
        }
        return QString::fromLatin1(probe.readLine()).trimmed().split(u' ');
    }
    static QStringList askShown(QProcess &probe)
    {
        probe.write("\n");
        return shown(probe);
    }
    static void stopProbe(QProcess &probe)
    {
        probe.closeWriteChannel();
        // As long as shown() waits: a sanitizer build's exit (the leak check) is slow on a busy machine.
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
    }
    // The window's place on the X server, in its pixels: "x y width height".
    QString serverGeometry(const QString &window) const
    {
        const QString text =
            run(QStringLiteral("xwininfo"), {QStringLiteral("-display"), m_display, QStringLiteral("-id"), window});
        QStringList values;
        for (const char *key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
            const QRegularExpression line(QRegularExpression::escape(QString::fromLatin1(key))
                                          + QStringLiteral("\\s*(-?\\d+)"));
            values.append(line.match(text).captured(1));
        }
        return values.join(u' ');
    }
    QList<int> strut(const QString &window) const
    {
        const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-display"), m_display, QStringLiteral("-id"),
                                                           window, QStringLiteral("_NET_WM_STRUT_PARTIAL")});
        QList<int> values;
        const qsizetype at = text.indexOf(u'=');
        if (at >= 0) {
            for (const QString &v : text.mid(at + 1).split(u','))
                values.append(v.trimmed().toInt());
        }
        return values;
    }
    // Plays the window manager: the work area is the screen less every reserved top and bottom
    // edge (the strips' and another dock's), set on the root window until the strips' reservations
    // no longer change. Returns the work area.
    QRect settle(const QStringList &windows, int panelTop, int panelBottom)
    {
        QList<QList<int>> last;
        for (int round = 0; round < 20; ++round) {
            QList<QList<int>> struts;
            int top = panelTop;
            int bottom = panelBottom;
            for (const QString &window : windows) {
                struts.append(strut(window));
                top = std::max(top, int(struts.back().value(2)));
                bottom = std::max(bottom, int(struts.back().value(3)));
            }
            const QRect area(0, top, 1024, 768 - top - bottom);
            run(QStringLiteral("xprop"),
                {QStringLiteral("-display"), m_display, QStringLiteral("-root"), QStringLiteral("-f"),
                 QStringLiteral("_NET_WORKAREA"), QStringLiteral("32c"), QStringLiteral("-set"),
                 QStringLiteral("_NET_WORKAREA"),
                 QStringLiteral("%1, %2, %3, %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())});
            if (round > 0 && struts == last)
                return area;
            last = struts;
            QTest::qWait(250); // the strips see the new work area
        }
        return {};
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
        QTest::addColumn<QString>("scale"); // QT_SCALE_FACTOR, none when empty
        // Both in the X server's pixels, whatever the scale.
        QTest::addColumn<QString>("strut");
        QTest::addColumn<QString>("geometry");
        QTest::newRow("top") << "0"
                             << ""
                             << "0, 0, 25, 0, 0, 0, 0, 0, 0, 1023, 0, 0"
                             << "0 0 1024 25";
        QTest::newRow("bottom") << "1"
                                << ""
                                << "0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 1023"
                                << "0 743 1024 25";
        // A HiDPI screen: the strip is 25 of Qt's pixels, 50 of the screen's, at the very edge, and
        // reserves the whole width.
        QTest::newRow("top at 2x") << "0"
                                   << "2"
                                   << "0, 0, 50, 0, 0, 0, 0, 0, 0, 1023, 0, 0"
                                   << "0 0 1024 50";
        QTest::newRow("bottom at 2x") << "1"
                                      << "2"
                                      << "0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 1023"
                                      << "0 718 1024 50";
    }
    void dockProperties()
    {
        QFETCH(QString, position);
        QFETCH(QString, scale);
        QFETCH(QString, strut);
        QFETCH(QString, geometry);
        QProcess probe;
        startProbe(probe, position, scale);
        QStringList shown = TestDock::shown(probe);
        QCOMPARE(shown.size(), 5);
        // The window manager's answer to the reservation (here the test's): the strip must stay put.
        settle({shown[0]}, 0, 0);
        shown = askShown(probe);
        QCOMPARE(serverGeometry(shown[0]), geometry);

        const QString props = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-display"), m_display, QStringLiteral("-id"), shown[0],
                                   QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_STRUT_PARTIAL")});
        QVERIFY2(props.contains(QStringLiteral("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DOCK")),
                 qPrintable(props));
        QVERIFY2(props.contains(QStringLiteral("_NET_WM_STRUT_PARTIAL(CARDINAL) = ") + strut), qPrintable(props));
        stopProbe(probe);
    }

    // A window placed at the screen's top edge before the strip docked there (as the main window is,
    // which creates the strip) moves below the strip once the window manager reserved its edge, at any
    // scale: its title would otherwise lie under the strip.
    void windowMovesBelowTheStrip_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("geometry"); // the window's, in the X server's pixels
        QTest::newRow("1x") << ""
                            << "100 25 300 200";
        QTest::newRow("2x") << "2"
                            << "200 50 600 400";
    }
    void windowMovesBelowTheStrip()
    {
        QFETCH(QString, scale);
        QFETCH(QString, geometry);
        QProcess probe;
        startProbe(probe, QStringLiteral("0"), scale, {QStringLiteral("window")});
        QStringList shown = TestDock::shown(probe);
        QCOMPARE(shown.size(), 6);
        settle({shown[0]}, 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(askShown(probe).value(5)), geometry, 10000);
        stopProbe(probe);
    }

    // A panel that comes and goes at the other edge, and a second strip at the same edge: each strip
    // stays where it docked and keeps reserving its own 25 pixels.
    void keepsItsEdge()
    {
        QProcess first;
        startProbe(first, QStringLiteral("0"));
        const QString a = shown(first).value(0);
        QVERIFY(!a.isEmpty());
        QCOMPARE(settle({a}, 0, 0), QRect(0, 25, 1024, 743));
        QCOMPARE(askShown(first).mid(1).join(u' '), QStringLiteral("0 0 1024 25"));

        QCOMPARE(settle({a}, 0, 30), QRect(0, 25, 1024, 713));
        QCOMPARE(askShown(first).mid(1).join(u' '), QStringLiteral("0 0 1024 25"));
        QCOMPARE(strut(a).value(2), 25);

        QProcess second;
        startProbe(second, QStringLiteral("0"));
        const QString b = shown(second).value(0);
        QVERIFY(!b.isEmpty());
        QCOMPARE(settle({a, b}, 0, 30), QRect(0, 50, 1024, 688));
        QCOMPARE(settle({a, b}, 0, 0), QRect(0, 50, 1024, 718));
        QCOMPARE(askShown(first).mid(1).join(u' '), QStringLiteral("0 0 1024 25"));
        QCOMPARE(askShown(second).mid(1).join(u' '), QStringLiteral("0 25 1024 25"));
        QCOMPARE(strut(a).value(2), 25);
        QCOMPARE(strut(b).value(2), 50);
        stopProbe(second);
        stopProbe(first);
    }
};

QTEST_GUILESS_MAIN(TestDock)
#include "tst_dock.moc"
