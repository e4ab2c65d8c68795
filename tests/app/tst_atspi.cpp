// The planner as a screen reader meets it: atspi_check.py drives the real program through AT-SPI
// on an X server and a session bus of its own. DAYWEAVE_ATSPI_DUMP names a file for the main
// window's tree.

#include "fixture.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAtspi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginMainWindowAndScheduleDialog()
    {
        dw::test::ProgramFolderFixture home;
        home.addCompleteUser(u"하늘"_s);
        home.addAnniversaryFiles(u"하늘"_s);
        home.writeLines(u"users/하늘/schedules/schedules.dwsd"_s, {u"#schedule data#"_s, u"10300"_s, u"0"_s});
        QStringList arguments{QStringLiteral(ATSPI_CHECK), QStringLiteral(PLANDESK_FILE), home.root()};
        if (const QString dump = qEnvironmentVariable("DAYWEAVE_ATSPI_DUMP"); !dump.isEmpty())
            arguments.append(dump);
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's own Python, where python3-pyatspi is installed.
        check.start(u"/usr/bin/python3"_s, arguments);
        QVERIFY(check.waitForFinished(120000));
        const QByteArray output = check.readAll();
        qInfo("%s", output.constData());
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        QVERIFY2(check.exitCode() == 0, output.constData());
    }
};

QTEST_GUILESS_MAIN(TestAtspi)
#include "tst_atspi.moc"
