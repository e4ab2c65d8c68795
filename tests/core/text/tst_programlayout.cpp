/*
 * Checks how programLayoutOf tells a build folder from an installed tree, and which templates
 * folder and network module path it derives from a program folder. Each data row names folders to
 * create under a temporary root, and the test function compares the layout's fields with the row.
 * In the rows, a program folder named bin with share/dayweave/data beside it counts as installed,
 * and its module then sits under lib/dayweave; in every other row the module sits in the program
 * folder itself.
 */
#include "core/text/programlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace dw;

class ProgramLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutOfTheProgramFolder_data();
    void layoutOfTheProgramFolder();
};

// Each row makes its folders under a temporary root and asks for the layout of a program lying in
// programDir there.
void ProgramLayoutTest::layoutOfTheProgramFolder_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("templates"); // relative to the root; empty: not installed
    QTest::addColumn<QString>("module");

    QTest::newRow("build folder") << QStringList{u"build/bin/data"_qs} << u"build/bin"_qs << QString()
                                  << u"build/bin/libdayweave_net.so"_qs;
    QTest::newRow("installed") << QStringList{u"usr/bin"_qs, u"usr/share/dayweave/data"_qs} << u"usr/bin"_qs
                               << u"usr/share/dayweave/"_qs << u"usr/lib/dayweave/libdayweave_net.so"_qs;
    QTest::newRow("installed tree moved elsewhere")
        << QStringList{u"elsewhere/x/bin"_qs, u"elsewhere/x/share/dayweave/data"_qs} << u"elsewhere/x/bin"_qs
        << u"elsewhere/x/share/dayweave/"_qs << u"elsewhere/x/lib/dayweave/libdayweave_net.so"_qs;
    // The trailing slash must give the same results as usr/bin, and programDir comes back cleaned
    // of that slash.
    QTest::newRow("program folder ending in a slash")
        << QStringList{u"usr/bin"_qs, u"usr/share/dayweave/data"_qs} << u"usr/bin/"_qs << u"usr/share/dayweave/"_qs
        << u"usr/lib/dayweave/libdayweave_net.so"_qs;
    // A build folder named bin/ with nothing installed beside it stays a build folder.
    QTest::newRow("bin without share") << QStringList{u"tree/bin/data"_qs, u"tree/share"_qs} << u"tree/bin"_qs
                                       << QString() << u"tree/bin/libdayweave_net.so"_qs;
    // The installed share tree is present, but the program folder is not named bin, so it stays a
    // build folder.
    QTest::newRow("share beside a folder not named bin")
        << QStringList{u"opt/programs"_qs, u"opt/share/dayweave/data"_qs} << u"opt/programs"_qs << QString()
        << u"opt/programs/libdayweave_net.so"_qs;
}

void ProgramLayoutTest::layoutOfTheProgramFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, programDir);
    QFETCH(QString, templates);
    QFETCH(QString, module);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));

    const ProgramLayout layout = programLayoutOf(root.filePath(programDir));
    // A row is expected to be installed exactly when it names a templates folder.
    QCOMPARE(layout.installed(), !templates.isEmpty());
    QCOMPARE(layout.programDir, QDir::cleanPath(root.filePath(programDir)));
    // The expected templates path keeps the row's trailing slash, as in "usr/share/dayweave/".
    QCOMPARE(layout.templatesFolder, templates.isEmpty() ? QString() : root.filePath(templates));
    QCOMPARE(layout.networkModule, root.filePath(module));
}

QTEST_GUILESS_MAIN(ProgramLayoutTest)
#include "tst_programlayout.moc"
