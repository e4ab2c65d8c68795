// The whole planner on a Wayland desktop: a headless weston started here, once alone and once with
// its X server (XWayland). The planner starts, logs in, opens and closes each window the main window
// reaches and ends; with an X server there it goes through it and the strip docks, without one it
// runs on Wayland and the strip is an ordinary window.

#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each data row starts its own compositor in a fresh runtime folder, so the two rows share only
// m_weston, the executable path initTestCase finds.
class WaylandTest : public QObject
{
    Q_OBJECT
    QString m_weston;

    // Starts weston in `runtime` on the socket "dayweave"; returns the X display it serves, or an empty
    // text without XWayland.
    bool startCompositor(QProcess &weston, const QString &runtime, bool xwayland, QString *display)
    {
        // The compositor gets only its runtime folder: the session's display variables are dropped
        // so nothing of the desktop the test runs under reaches it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"DISPLAY"_s);
        weston.setProcessEnvironment(env);
        // Merged channels let readAll collect weston's log whether it writes to standard output or
        // standard error.
        weston.setProcessChannelMode(QProcess::MergedChannels);
        // A headless output of fixed size; an idle time of 0 turns off the idle timeout, and
        // --no-config keeps any weston.ini out of the run.
        QStringList arguments{u"--backend=headless-backend.so"_s,
                              u"--socket=dayweave"_s,
                              u"--width=1024"_s,
                              u"--height=768"_s,
                              u"--idle-time=0"_s,
                              u"--no-config"_s};
        if (xwayland)
            arguments.append(u"--xwayland"_s);
        weston.start(m_weston, arguments);
        // A started process is not yet a listening compositor, hence the polling below.
        if (!weston.waitForStarted(10000))
            return false;
        const QRegularExpression listening(u"xserver listening on display (:\\d+)"_s);
        QByteArray log;
        // Up to 200 rounds of at most 50 ms, about ten seconds: ready once the socket file exists
        // and, with XWayland, the log has named its display, e.g. the log line "xserver listening
        // on display :1" gives ":1".
        for (int i = 0; i < 200; ++i) {
            weston.waitForReadyRead(50);
            // The log is kept whole and matched again each round, so a line split across two reads
            // still matches.
            log += weston.readAll();
            const bool socket = QFile::exists(runtime + u"/dayweave"_s);
            if (socket && !xwayland)
                return true;
            if (const QRegularExpressionMatch m = listening.match(QString::fromLocal8Bit(log));
                socket && m.hasMatch()) {
                *display = m.captured(1);
                return true;
            }
            // A compositor that has exited will never get ready; its log is printed at once
            // instead of waiting out the rounds.
            if (weston.state() == QProcess::NotRunning)
                break;
        }
        qWarning("%s", log.constData());
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_weston = QStandardPaths::findExecutable(u"weston"_s);
        if (m_weston.isEmpty())
            QSKIP("weston is not installed (tools/install-deps.sh installs it)");
    }

    void startsLogsInAndOpensEveryWindow_data()
    {
        QTest::addColumn<bool>("xwayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("strip");
        QTest::newRow("Wayland alone") << false << u"wayland"_s << u"window"_s;
        QTest::newRow("with XWayland") << true << u"xcb"_s << u"docked"_s;
    }
    void startsLogsInAndOpensEveryWindow()
    {
        QFETCH(bool, xwayland);
        QFETCH(QString, platform);
        QFETCH(QString, strip);
        if (xwayland && QStandardPaths::findExecutable(u"Xwayland"_s).isEmpty())
            QSKIP("Xwayland is not installed (tools/install-deps.sh installs it)");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // Owner-only mode, as a runtime folder is expected to have.
        QVERIFY(QFile::setPermissions(runtime.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QProcess weston;
        QString display;
        QVERIFY(startCompositor(weston, runtime.path(), xwayland, &display));

        // A program folder with kim set up completely, with anniversary files, and kim's two
        // schedule files copied from the common data folder.
        dw::test::ProgramFolderFixture home;
        home.addCompleteUser(u"kim"_s);
        home.addAnniversaryFiles(u"kim"_s);
        for (const QString &file : {u"schedules.dwsd"_s, u"repeat.dwsd"_s})
            home.writeBytes(u"users/kim/schedules/"_s + file, home.readBytes(u"data/userscommon/"_s + file));

        QProcess planner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        env.insert(u"WAYLAND_DISPLAY"_s, u"dayweave"_s);
        env.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s); // as a Wayland session sets it: Qt then prefers Wayland
        env.remove(u"QT_QPA_PLATFORM"_s);                // the planner chooses
        env.remove(u"DISPLAY"_s);
        // Only the XWayland row gets an X display; without it the planner has no X server to fall
        // back to.
        if (!display.isEmpty())
            env.insert(u"DISPLAY"_s, display);
        env.insert(u"DAYWEAVE_HOME"_s, home.root());
        // A leak report at exit would give the planner a nonzero exit code, which the check below
        // counts as a failure.
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        // For the first row the probe reads "user:kim,platform:wayland,strip:window,windows".
        env.insert(u"DAYWEAVE_STARTUP_PROBE"_s, u"user:kim,platform:%1,strip:%2,windows"_s.arg(platform, strip));
        planner.setProcessEnvironment(env);
        planner.start(QStringLiteral(PLANDESK_FILE), {});
        const bool ended = planner.waitForFinished(120000);
        // Standard error is read before any kill so what the planner said goes into the failure
        // messages; both processes are ended before the checks, which return at the first failure.
        const QByteArray said = planner.readAllStandardError();
        if (!ended)
            planner.kill();
        weston.terminate();
        if (!weston.waitForFinished(10000))
            weston.kill();
        QVERIFY2(ended, said.constData());
        QVERIFY2(planner.exitStatus() == QProcess::NormalExit && planner.exitCode() == 0, said.constData());

        QStringList shown;
        // Each line starting with "shown-" names one window in its first word, e.g. "shown-Form4
        // ..." gives "Form4"; the list keeps the order the planner printed them in.
        for (const QByteArray &line : said.split('\n')) {
            if (line.startsWith("shown-"))
                shown.append(QString::fromLatin1(line.split(' ').value(0).mid(6)));
        }
        QCOMPARE(shown, (QStringList{u"Form4"_s, u"Form5"_s, u"Form12"_s, u"Form_dataimport"_s, u"Form8"_s, u"Form6"_s,
                                     u"Form7"_s}));
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "tst_wayland.moc"
