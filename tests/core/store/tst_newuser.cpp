// A new user's making killed at any moment leaves the whole user or nothing once the next start has
// settled it; the program folder's own save leftovers go at start.

#include "fixture.h"

#include "core/store/leftovers.h"
#include "core/store/newuser.h"
#include "core/store/programfiles.h"
#include "core/text/atomicfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace dw;
using dw::test::ProgramFolderFixture;

namespace {

// What a new user's folder holds once made (pictures aside: none are asked for here).
const QStringList kUserFiles{u"anniversary/anniversary_24term.dwd"_qs,
                             u"anniversary/anniversary_celebrate.dwd"_qs,
                             u"anniversary/anniversary_holiday.dwd"_qs,
                             u"anniversary/anniversary_user.dwd"_qs,
                             u"group.dwd"_qs,
                             u"groups/0.dwd"_qs,
                             u"profile.dwd"_qs,
                             u"schedules/repeat.dwsd"_qs,
                             u"schedules/schedules.dwsd"_qs,
                             u"settings.dwd"_qs};

// Walks every file below folder at any depth, hidden ones included, and returns the paths relative
// to folder. Folders themselves are not listed. The list is sorted so it compares directly with
// kUserFiles, which is written in sorted order.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

// Returns the names of everything directly in users/, folders and hidden entries included, sorted
// by name, so a hidden ".new-" folder or a stray file left by a run shows up in the comparison.
QStringList usersEntries(const ProgramFolderFixture &fx)
{
    return QDir(fx.path(u"users"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestNewUser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every row, so a row that fails part-way cannot leave a kill point or a failing
    // step armed for the next row; -1 turns each hook off.
    void cleanup()
    {
        NewUserBuilder::setKilledAtForTest(-1);
        NewUserBuilder::setFailingStepForTest(-1);
    }
    void killedAtAnyMoment_data();
    void killedAtAnyMoment();
    void aRunInProgressIsLeftAlone();
    void programFolderLeftovers_data();
    void programFolderLeftovers();
};

void TestNewUser::killedAtAnyMoment_data()
{
    QTest::addColumn<int>("point");
    QTest::addColumn<bool>("whole");
    // Each step index is a kill just before that step runs, so the user must be gone once the next
    // start has settled it.
    for (int step = 0; step < NewUserBuilder::kStepCount; ++step)
        QTest::addRow("before step %d", step) << step << false;
    QTest::newRow("listed, folder not yet renamed") << int(NewUserBuilder::kKilledAfterListed) << true;
    QTest::newRow("renamed, no welcome marker yet") << int(NewUserBuilder::kKilledAfterRename) << true;
    // Not a kill: the folder cannot take the user's name, and the list is put back at once.
    QTest::newRow("listed, then the rename fails") << -2 << false;
}

// After the next start's settling the user is whole (listed once, every file in its folder, the
// welcome marker) or is not there at all (not listed, no folder, no temporary folder, the name free).
void TestNewUser::killedAtAnyMoment()
{
    QFETCH(int, point);
    QFETCH(bool, whole);
    ProgramFolderFixture fx;
    fx.addCompleteUser(u"kim"_qs);
    const QByteArray listBefore = fx.readBytes(u"users/userlist.vtd"_qs);
    // The armed point makes runStep report failure there, so the loop below stops at it, just as a
    // killed process would stop.
    NewUserBuilder::setKilledAtForTest(point);
    if (point == -2)
        NewUserBuilder::setFailingStepForTest(NewUserBuilder::kRenameFails);
    {
        NewUserBuilder builder({u"park"_qs, u"별명"_qs, u"좌우명"_qs, u"pinecroft"_qs, QString(), QString()});
        QString error;
        int step = 0;
        // Runs the steps in order until one reports failure; no row lets the last step succeed, so
        // finished() stays false.
        while (step < NewUserBuilder::kStepCount && builder.runStep(step, &error))
            ++step;
        QVERIFY(!builder.finished());
        // For a plain step kill, step is the point itself: for example, point 3 stops with step ==
        // 3 after steps 0 to 2 ran. Negative points, and any point past the last step, stop at the
        // last step.
        QCOMPARE(step, point < 0 ? NewUserBuilder::kStepCount - 1 : qMin(point, NewUserBuilder::kStepCount - 1));
    }
    // Cleared before settling, so settleInterruptedNewUsers runs with no kill or failure armed.
    NewUserBuilder::setKilledAtForTest(-1);
    NewUserBuilder::setFailingStepForTest(-1);

    const SettledNewUsers settled = settleInterruptedNewUsers();
    // Only a kill after listing leaves work for settling to report as finished. After the rename
    // the folder is already in place, and settling reports nothing.
    QCOMPARE(settled.finished, point == NewUserBuilder::kKilledAfterListed ? QStringList{u"park"_qs} : QStringList());
    QCOMPARE(settled.removed.size(), point > 0 && !whole ? 1 : 0); // a failed run removed its own folder
    const QStringList listed = loadUserList().names;
    if (whole) {
        QCOMPARE(listed, (QStringList{u"kim"_qs, u"park"_qs}));
        QCOMPARE(usersEntries(fx), (QStringList{u"kim"_qs, u"park"_qs, u"userlist.vtd"_qs}));
        QCOMPARE(filesUnder(fx.path(u"users/park"_qs)), kUserFiles);
        // The fourth profile line holds the user's name; value() yields an empty string on a short
        // file, so a truncated profile fails here instead of crashing.
        QCOMPARE(fx.readLines(u"users/park/profile.dwd"_qs).value(3), u"park"_qs);
        if (point == NewUserBuilder::kKilledAfterListed)
            QVERIFY(QFileInfo::exists(fx.path(u"firstuser.dwd"_qs)));
    } else {
        // Byte-for-byte equal to the list before the run, so nothing the run appended is left
        // behind.
        QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), listBefore);
        QCOMPARE(usersEntries(fx), (QStringList{u"kim"_qs, u"userlist.vtd"_qs}));
        QCOMPARE(checkNewUserName(u"park"_qs), NewUserName::Ok);
    }
    // Settled once: a second start finds nothing to do.
    const SettledNewUsers again = settleInterruptedNewUsers();
    QVERIFY(again.finished.isEmpty() && again.removed.isEmpty());
}

// Another planner of the same folder starting while a user is being made does not take its folder.
void TestNewUser::aRunInProgressIsLeftAlone()
{
    ProgramFolderFixture fx;
    NewUserBuilder builder({u"park"_qs, u"별명"_qs, u"좌우명"_qs, u"pinecroft"_qs, QString(), QString()});
    QString error;
    // Runs every step but the last, so the new user exists only as a hidden ".new-" folder, the
    // single entry in users/.
    for (int step = 0; step < NewUserBuilder::kStepCount - 1; ++step)
        QVERIFY2(builder.runStep(step, &error), qPrintable(error));
    const QStringList during = usersEntries(fx);
    QCOMPARE(during.size(), 1);
    QVERIFY(during.first().startsWith(u".new-"_qs));
    // Settling while the builder is still alive must neither finish nor remove its folder.
    const SettledNewUsers settled = settleInterruptedNewUsers();
    QVERIFY(settled.finished.isEmpty() && settled.removed.isEmpty());
    QCOMPARE(usersEntries(fx), during);
    // The held-back last step then completes as usual, showing that settling did not disturb the
    // run.
    QVERIFY2(builder.runStep(NewUserBuilder::kStepCount - 1, &error), qPrintable(error));
    QVERIFY(builder.finished());
    QCOMPARE(loadUserList().names, QStringList{u"park"_qs});
    QCOMPARE(filesUnder(fx.path(u"users/park"_qs)), kUserFiles);
}

void TestNewUser::programFolderLeftovers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");
    // Removed names are a dot, the saved file's name, ".dwsave-" and six letters, in the program
    // folder or in users/. The rows after these keep digits in the suffix, non-files, data/ and a
    // user's own folder out of the sweep.
    QTest::newRow("program settings") << u".settings.vtd.dwsave-AbCdEf"_qs << u"file"_qs << true;
    QTest::newRow("welcome marker") << u".firstuser.dwd.dwsave-abcdef"_qs << u"file"_qs << true;
    QTest::newRow("user list") << u"users/.userlist.vtd.dwsave-XyZabc"_qs << u"file"_qs << true;
    QTest::newRow("weather cache") << u".weather.vtd.dwsave-QwErTy"_qs << u"file"_qs << true;
    QTest::newRow("the file itself") << u"settings.vtd"_qs << u"file"_qs << false;
    QTest::newRow("a digit in the letters") << u".settings.vtd.dwsave-AbCdE1"_qs << u"file"_qs << false;
    QTest::newRow("a folder of that name") << u".settings.vtd.dwsave-AbCdEf"_qs << u"folder"_qs << false;
    QTest::newRow("a link of that name") << u".settings.vtd.dwsave-AbCdEf"_qs << u"link"_qs << false;
    QTest::newRow("in data/") << u"data/.dayweave.ini.dwsave-AbCdEf"_qs << u"file"_qs << false;
    QTest::newRow("in a user's folder (the login's)") << u"users/kim/.memo.dwd.dwsave-AbCdEf"_qs << u"file"_qs << false;
}

void TestNewUser::programFolderLeftovers()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    ProgramFolderFixture fx;
    fx.addCompleteUser(u"kim"_qs);
    // A bystander file that must survive unchanged; it is also the link target, so following the
    // link would show in its contents.
    fx.writeBytes(u"elsewhere.txt"_qs, "kept");
    if (kind == u"file")
        fx.writeBytes(path, "left by a killed save");
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(fx.path(path)));
    else
        QVERIFY(QFile::link(fx.path(u"elsewhere.txt"_qs), fx.path(path)));
    // The returned paths match those written, relative to the program folder.
    QCOMPARE(removeProgramFolderLeftovers(), removed ? QStringList{path} : QStringList());
    // exists() follows links, so isSymLink() is added to catch a link that is still there.
    QCOMPARE(QFileInfo::exists(fx.path(path)) || QFileInfo(fx.path(path)).isSymLink(), !removed);
    QCOMPARE(fx.readBytes(u"elsewhere.txt"_qs), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(TestNewUser)
#include "tst_newuser.moc"
