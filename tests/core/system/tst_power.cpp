// The battery reading from a power-supply folder laid out as the kernel lays it out.

#include "core/system/powerstatus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dw;

using Files = QMap<QString, QString>; // "supply/attribute" -> contents

// Registers the alias for QTest columns; the alias is needed because the comma in QMap<QString,
// QString> would split the macro's argument.
Q_DECLARE_METATYPE(Files)

class TestPower : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each key names a supply folder and attribute file, and each value is the file's text with
    // the trailing newline such files carry; acLine and percent are the fields expected in the
    // reading.
    void status_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<int>("acLine");
        QTest::addColumn<int>("percent");
        const int unknown = PowerStatus::kUnknown;
        QTest::newRow("charging on mains") << Files{{u"AC/type"_qs, u"Mains\n"_qs},
                                                    {u"AC/online"_qs, u"1\n"_qs},
                                                    {u"BAT0/type"_qs, u"Battery\n"_qs},
                                                    {u"BAT0/status"_qs, u"Charging\n"_qs},
                                                    {u"BAT0/capacity"_qs, u"57\n"_qs}}
                                           << 1 << 57;
        QTest::newRow("discharging") << Files{{u"AC/type"_qs, u"Mains\n"_qs},
                                              {u"AC/online"_qs, u"0\n"_qs},
                                              {u"BAT0/type"_qs, u"Battery\n"_qs},
                                              {u"BAT0/status"_qs, u"Discharging\n"_qs},
                                              {u"BAT0/capacity"_qs, u"12\n"_qs}}
                                     << 0 << 12;
        QTest::newRow("battery alone, discharging") << Files{{u"BAT1/type"_qs, u"Battery\n"_qs},
                                                             {u"BAT1/status"_qs, u"Discharging\n"_qs},
                                                             {u"BAT1/capacity"_qs, u"80\n"_qs}}
                                                    << 0 << 80;
        // A mains supply with no battery gives the line state but no percent.
        QTest::newRow("desktop: mains, no battery")
            << Files{{u"ACAD/type"_qs, u"Mains\n"_qs}, {u"ACAD/online"_qs, u"1\n"_qs}} << 1 << unknown;
        QTest::newRow("no supply at all") << Files{} << unknown << unknown;
        // A battery whose scope file says Device is expected to be ignored, which leaves both
        // fields unknown.
        QTest::newRow("a mouse's battery is not the computer's") << Files{{u"hid-mouse/type"_qs, u"Battery\n"_qs},
                                                                          {u"hid-mouse/scope"_qs, u"Device\n"_qs},
                                                                          {u"hid-mouse/status"_qs, u"Discharging\n"_qs},
                                                                          {u"hid-mouse/capacity"_qs, u"5\n"_qs}}
                                                                 << unknown << unknown;
        // 1a0 is not a whole number and 140 is above 100, so both leave the percent unknown;
        // although no mains supply is listed, both rows still expect 1 for the line.
        QTest::newRow("capacity that is no percent") << Files{{u"BAT0/type"_qs, u"Battery\n"_qs},
                                                              {u"BAT0/status"_qs, u"Full\n"_qs},
                                                              {u"BAT0/capacity"_qs, u"1a0\n"_qs}}
                                                     << 1 << unknown;
        QTest::newRow("capacity out of range")
            << Files{{u"BAT0/type"_qs, u"Battery\n"_qs}, {u"BAT0/capacity"_qs, u"140\n"_qs}} << 1 << unknown;
    }
    void status()
    {
        QFETCH(Files, files);
        QFETCH(int, acLine);
        QFETCH(int, percent);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Creates each supply folder before its file; the QFile closes at the end of every pass,
        // so all contents are on disk before the reading.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = dir.filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value().toUtf8());
        }
        // readPowerStatus reads the folder it is given, here the temporary one.
        QCOMPARE(readPowerStatus(dir.path()), (PowerStatus{acLine, percent}));
    }

    // A path that does not exist gives the default-constructed PowerStatus.
    void missingFolder() { QCOMPARE(readPowerStatus(u"/nonexistent/power_supply"_qs), PowerStatus{}); }
};

QTEST_GUILESS_MAIN(TestPower)
#include "tst_power.moc"
