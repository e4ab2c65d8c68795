/*
 * Tests reading and writing of a user's group files: the group.dwd index, one groups/N.dwd per
 * group, and timetables/N.dwd only for groups whose flag is "1". Each test builds its own program
 * folder through ProgramFolderFixture, usually with threeGroupUser writing the files through
 * WriteGroupFiles. It then loads them with loadGroupFiles into a state from freshState and
 * compares the lists or the exact bytes on disk. The checks cover exact output, bytes kept through
 * a save, short timetables, damaged input that must leave the loaded state alone, and writes that
 * are refused before any file changes.
 */
#include "core/store/groups.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace dw;

// Registers the status enum with Qt's metatype system so that damagedFilesLeaveState_data can use
// it as a data column and damagedFilesLeaveState can QFETCH it.
Q_DECLARE_METATYPE(dw::StoreResult::Status)

class GroupsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cellLines();
    void newUserGroups();
    void timetableWrittenExactly();
    void unflaggedTimetableNotReadNorWritten();
    void deletingLastOfThree();
    void unchangedNamesKeepTheirBytes();
    void shortTimetableReadsEmptyCells_data();
    void shortTimetableReadsEmptyCells();
    void damagedFilesLeaveState_data();
    void damagedFilesLeaveState();
    void writeRefusals_data();
    void writeRefusals();
    void failedWriteLeavesIndex();
};

namespace {

// A Korean name, so every path built by rel holds non-ASCII characters.
const QString kUser = u"이영희"_qs;

// Builds a path relative to the program folder, e.g. rel("group.dwd") gives "users/이영희/group.dwd".
QString rel(const QString &file)
{
    return u"users/"_qs + kUser + u'/' + file;
}

// Pads the default header lines with empty strings up to kTimetableLineCount, giving a timetable
// whose cells are all empty.
QStringList fullTimetable()
{
    QStringList lines = TimetableDefault();
    while (lines.size() < kTimetableLineCount)
        lines << QString();
    return lines;
}

// Groups "일반" (no timetable), "학교" (timetable), "운동" (no timetable), written through the writer.
LoginState threeGroupUser(test::ProgramFolderFixture &fx)
{
    LoginState state = fx.addCompleteUser(kUser);
    state.GroupNames = {u"일반"_qs, u"학교"_qs, u"운동"_qs};
    state.GroupTimetableFlags = {u"0"_qs, u"1"_qs, u"0"_qs};
    state.DetailGroupLists[0] = {u"일반"_qs};
    state.DetailGroupLists[1] = {u"국어"_qs, u"수학"_qs, u"영어"_qs};
    state.DetailGroupLists[2] = {u"수영"_qs, u"달리기"_qs};
    state.TimetableLists[1] = fullTimetable();
    state.TimetableLists[1][timetableCellLine(1, 0)] = u"1"_qs;
    state.TimetableLists[1][timetableCellLine(7, 16)] = u"2"_qs;
    QString error;
    // qFatal rather than QVERIFY, because QVERIFY returns from the function and cannot be used in
    // one that returns a LoginState.
    if (!WriteGroupFiles(state, &error))
        qFatal("WriteGroupFiles: %s", qPrintable(error));
    return state;
}

// A failing QCOMPARE here returns only from this helper; the calling test goes on running, though
// it is already marked failed.
void compareGroupLists(const LoginState &actual, const LoginState &expected)
{
    QCOMPARE(actual.GroupNames, expected.GroupNames);
    QCOMPARE(actual.GroupTimetableFlags, expected.GroupTimetableFlags);
    for (int n = 0; n < kMaxGroups; ++n) {
        QCOMPARE(actual.DetailGroupLists[n], expected.DetailGroupLists[n]);
        QCOMPARE(actual.TimetableLists[n], expected.TimetableLists[n]);
    }
}

// Only CurrentUser is set, so a load starts from empty lists and its result shows exactly what was
// read.
LoginState freshState()
{
    LoginState state;
    state.CurrentUser = kUser;
    return state;
}

} // namespace

void GroupsTest::cellLines()
{
    // The four checks fit line = 17 * day + slot: 17*1+0 = 17, 17+16 = 33, 17*2 = 34, 17*7+16 =
    // 135.
    QCOMPARE(timetableCellLine(1, 0), 17);
    QCOMPARE(timetableCellLine(1, 16), 33);
    QCOMPARE(timetableCellLine(2, 0), 34);
    QCOMPARE(timetableCellLine(7, 16), 135);
    QCOMPARE(TimetableDefault().size(), kTimetableHeaderLines);
    QCOMPARE(TimetableDefault().at(16), u"abcd"_qs);
}

// A user made complete by the fixture has an index counting one group and a default groups/0.dwd;
// loading it must set groupListsCreated and give the single group "일반" with no timetable.
void GroupsTest::newUserGroups()
{
    test::ProgramFolderFixture fx(false);
    fx.addCompleteUser(kUser);
    QCOMPARE(fx.readBytes(rel(u"group.dwd"_qs)), QByteArray("#group data#\r\n10300\r\n1\r\n"));
    QCOMPARE(fx.readLines(rel(u"groups/0.dwd"_qs)), GroupdetDefault());
    QCOMPARE(GroupdetDefault().size(), 15);

    LoginState state = freshState();
    const StoreResult result = loadGroupFiles(state);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(state.groupListsCreated);
    LoginState expected;
    expected.GroupNames = {u"일반"_qs};
    expected.GroupTimetableFlags = {u"0"_qs};
    expected.DetailGroupLists[0] = {u"일반"_qs};
    compareGroupLists(state, expected);
}

void GroupsTest::timetableWrittenExactly()
{
    test::ProgramFolderFixture fx(false);
    const LoginState written = threeGroupUser(fx);

    const QByteArray bytes = fx.readBytes(rel(u"timetables/1.dwd"_qs));
    QCOMPARE(bytes, linesToBytes(written.TimetableLists[1]));
    const QStringList lines = linesFromBytes(bytes);
    QCOMPARE(lines.size(), kTimetableLineCount);
    QCOMPARE(lines[16], u"abcd"_qs);
    QCOMPARE(lines[17], u"1"_qs);
    QCOMPARE(lines[135], u"2"_qs);
    QVERIFY(bytes.endsWith("\r\n2\r\n"));

    // The expected groups/1.dwd: header, version, the timetable flag, the group's name, the detail
    // count, then each detail name followed by nine "0" lines.
    QStringList detail{u"#groupdet data#"_qs, u"10300"_qs, u"1"_qs, u"학교"_qs, u"3"_qs};
    for (const QString &name : {u"국어"_qs, u"수학"_qs, u"영어"_qs}) {
        detail << name;
        for (int k = 0; k < 9; ++k)
            detail << u"0"_qs;
    }
    QCOMPARE(fx.readBytes(rel(u"groups/1.dwd"_qs)), linesToBytes(detail));
    // Group 0 is unflagged, so no timetable file is made for it.
    QVERIFY(!QFileInfo::exists(fx.path(rel(u"timetables/0.dwd"_qs))));

    LoginState loaded = freshState();
    QVERIFY(loadGroupFiles(loaded).ok());
    compareGroupLists(loaded, written);

    // Lists are separate per group, and a second load replaces rather than adds.
    loaded.DetailGroupLists[0].append(u"새 세부"_qs);
    loaded.TimetableLists[1][20] = u"0"_qs;
    QCOMPARE(loaded.DetailGroupLists[2], written.DetailGroupLists[2]);
    // Group 2 is unflagged, so its timetable list stays empty after a load.
    QCOMPARE(loaded.TimetableLists[2], QStringList());
    QVERIFY(loadGroupFiles(loaded).ok());
    compareGroupLists(loaded, written);
}

void GroupsTest::unflaggedTimetableNotReadNorWritten()
{
    test::ProgramFolderFixture fx(false);
    threeGroupUser(fx);
    // A stale timetable for an unflagged group: the load must not read it and the save must not
    // touch it.
    const QByteArray stale("#timetable data#\r\n10300\r\nold\r\n");
    fx.writeBytes(rel(u"timetables/0.dwd"_qs), stale);

    LoginState loaded = freshState();
    QVERIFY(loadGroupFiles(loaded).ok());
    QVERIFY(loaded.TimetableLists[0].isEmpty());

    // Switching the school group's timetable off leaves its file as it was.
    loaded.GroupTimetableFlags[1] = u"0"_qs;
    const QByteArray schoolTimetable = fx.readBytes(rel(u"timetables/1.dwd"_qs));
    QVERIFY(WriteGroupFiles(loaded));
    QCOMPARE(fx.readBytes(rel(u"timetables/0.dwd"_qs)), stale);
    QCOMPARE(fx.readBytes(rel(u"timetables/1.dwd"_qs)), schoolTimetable);
    QCOMPARE(fx.readLines(rel(u"groups/1.dwd"_qs)).at(2), u"0"_qs);
}

// Dropping the last group rewrites the index with count 2 but leaves groups/2.dwd as it was; the
// reload reads only the first two groups.
void GroupsTest::deletingLastOfThree()
{
    test::ProgramFolderFixture fx(false);
    threeGroupUser(fx);
    LoginState state = freshState();
    QVERIFY(loadGroupFiles(state).ok());
    const QByteArray lastGroupFile = fx.readBytes(rel(u"groups/2.dwd"_qs));

    state.GroupNames.removeLast();
    state.GroupTimetableFlags.removeLast();
    state.DetailGroupLists[2].clear();
    QVERIFY(WriteGroupFiles(state));

    QCOMPARE(fx.readLines(rel(u"group.dwd"_qs)), (QStringList{u"#group data#"_qs, u"10300"_qs, u"2"_qs}));
    QCOMPARE(fx.readBytes(rel(u"groups/2.dwd"_qs)), lastGroupFile);
    LoginState reloaded = freshState();
    QVERIFY(loadGroupFiles(reloaded).ok());
    compareGroupLists(reloaded, state);
}

// Names stored in bytes CP949 has no character for (they decode to U+FFFD) survive a save of the
// groups that changes something else.
void GroupsTest::unchangedNamesKeepTheirBytes()
{
    test::ProgramFolderFixture fx(false);
    threeGroupUser(fx);
    const QByteArray oddName("\xc7\xd0\xb1\xb3\xfe"); // "학교" and an unpaired lead byte
    QByteArray group = fx.readBytes(rel(u"groups/1.dwd"_qs));
    group.replace("\xc7\xd0\xb1\xb3\r\n", oddName + "\r\n");           // the group's name
    group.replace("\xbc\xf6\xc7\xd0\r\n", "\xbc\xf6\xc7\xd0\x81\r\n"); // detail group "수학"
    fx.writeBytes(rel(u"groups/1.dwd"_qs), group);
    QByteArray timetable = fx.readBytes(rel(u"timetables/1.dwd"_qs));
    timetable.replace("abcd\r\n", "ab\xc6\xa0"
                                  "cd\r\n");
    fx.writeBytes(rel(u"timetables/1.dwd"_qs), timetable);

    LoginState state = freshState();
    QVERIFY(loadGroupFiles(state).ok());
    // The unpaired byte loads as U+FFFD, so the decoded name alone could not reproduce the file's
    // bytes.
    QCOMPARE(state.GroupNames.at(1), u"학교\uFFFD"_qs);
    // Another group gains a detail group, a cell of the school timetable changes, a group is added.
    state.DetailGroupLists[2].append(u"요가"_qs);
    state.TimetableLists[1][timetableCellLine(3, 2)] = u"1"_qs;
    state.GroupNames.append(u"새 그룹"_qs);
    state.GroupTimetableFlags.append(u"0"_qs);
    state.DetailGroupLists[3] = {u"일반"_qs};
    QVERIFY(WriteGroupFiles(state));

    // Group 1's names and details did not change, so its file must come back byte for byte, the
    // undecodable bytes included.
    QCOMPARE(fx.readBytes(rel(u"groups/1.dwd"_qs)), group);
    // The timetable: only the changed cell's line differs.
    QList<QByteArray> lines;
    // Splits the raw bytes on CRLF so each line keeps its original bytes; the last CRLF ends the
    // loop.
    for (qsizetype from = 0, end; (end = timetable.indexOf("\r\n", from)) >= 0; from = end + 2)
        lines.append(timetable.mid(from, end - from));
    QCOMPARE(lines.size(), kTimetableLineCount);
    // Only the changed cell's line is replaced; every other line, the altered header line too,
    // must be written with its old bytes.
    lines[timetableCellLine(3, 2)] = "1";
    QCOMPARE(fx.readBytes(rel(u"timetables/1.dwd"_qs)), lines.join("\r\n") + "\r\n");
    LoginState reloaded = freshState();
    QVERIFY(loadGroupFiles(reloaded).ok());
    compareGroupLists(reloaded, state);
}

void GroupsTest::shortTimetableReadsEmptyCells_data()
{
    QTest::addColumn<int>("lines");      // the school timetable's first lines that are kept
    QTest::addColumn<QByteArray>("end"); // what follows the last kept line
    QTest::newRow("100 lines") << 100 << QByteArray("\r\n");
    QTest::newRow("100 lines, the last without its end") << 100 << QByteArray();
    QTest::newRow("the header alone") << kTimetableHeaderLines << QByteArray("\r\n");
    QTest::newRow("up to Monday's first cell") << timetableCellLine(1, 0) + 1 << QByteArray("\r\n");
    // With 0 lines the loop below never runs, so the file is written empty.
    QTest::newRow("empty file") << 0 << QByteArray();
}

// A timetable cut short (an editor that trims trailing empty lines) is no damage: the missing
// lines are empty cells, the group logs in, and the next save writes all 136 lines, the kept ones
// with their bytes.
void GroupsTest::shortTimetableReadsEmptyCells()
{
    QFETCH(int, lines);
    QFETCH(QByteArray, end);
    test::ProgramFolderFixture fx(false);
    const LoginState written = threeGroupUser(fx);
    const QByteArray whole = fx.readBytes(rel(u"timetables/1.dwd"_qs));
    QByteArray cut;
    // Copies the first `lines` lines of the whole file; every line but the last is followed by
    // CRLF, the last by `end`. The whole file ends in CRLF, so indexOf finds an end for each kept
    // line.
    for (qsizetype from = 0, k = 0; k < lines; ++k) {
        const qsizetype next = whole.indexOf("\r\n", from);
        cut += whole.mid(from, next - from) + (k + 1 < lines ? QByteArray("\r\n") : end);
        from = next + 2;
    }
    fx.writeBytes(rel(u"timetables/1.dwd"_qs), cut);

    LoginState state = freshState();
    const StoreResult result = loadGroupFiles(state);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The load is expected to give the kept lines and then empty cells, e.g. 100 kept lines
    // followed by 36 empty strings.
    QStringList expected = written.TimetableLists[1].mid(0, lines);
    while (expected.size() < kTimetableLineCount)
        expected << QString();
    QCOMPARE(state.TimetableLists[1], expected);
    QCOMPARE(state.GroupNames, written.GroupNames);

    state.TimetableLists[1][timetableCellLine(2, 3)] = u"2"_qs; // the group editor's change
    QVERIFY(WriteGroupFiles(state));
    const QByteArray saved = fx.readBytes(rel(u"timetables/1.dwd"_qs));
    QCOMPARE(linesFromBytes(saved).size(), kTimetableLineCount);
    // The save writes the full-length list in the writer's own form, not the short file.
    QCOMPARE(saved, linesToBytes(state.TimetableLists[1]));
    LoginState reloaded = freshState();
    QVERIFY(loadGroupFiles(reloaded).ok());
    compareGroupLists(reloaded, state);
}

void GroupsTest::damagedFilesLeaveState_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // null: the file is removed
    QTest::addColumn<StoreResult::Status>("status");

    using S = StoreResult::Status;
    // A count of 21 is damage, as writeRefusals shows the writer refusing 21 groups.
    QTest::newRow("21 groups") << u"group.dwd"_qs << QByteArray("#group data#\r\n10300\r\n21\r\n") << S::Damaged;
    QTest::newRow("count not a number") << u"group.dwd"_qs << QByteArray("#group data#\r\n10300\r\nx\r\n")
                                        << S::Damaged;
    QTest::newRow("negative count") << u"group.dwd"_qs << QByteArray("#group data#\r\n10300\r\n-1\r\n") << S::Damaged;
    QTest::newRow("index without count") << u"group.dwd"_qs << QByteArray("#group data#\r\n10300\r\n") << S::Damaged;
    QTest::newRow("no index") << u"group.dwd"_qs << QByteArray() << S::FileError;
    // A count of 4 names a groups/3.dwd that the three-group user never had, so a file is missing
    // rather than damaged.
    QTest::newRow("group file missing") << u"group.dwd"_qs << QByteArray("#group data#\r\n10300\r\n4\r\n")
                                        << S::FileError;
    // The file ends after the group's name, with no detail count.
    QTest::newRow("group file short") << u"groups/2.dwd"_qs << QByteArray("#groupdet data#\r\n10300\r\n0\r\n운동\r\n")
                                      << S::Damaged;
    QTest::newRow("detail count not a number")
        << u"groups/2.dwd"_qs << QByteArray("#groupdet data#\r\n10300\r\n0\r\nx\r\nx\r\n") << S::Damaged;
    // The count promises two details, but only one name and a single line follow it.
    QTest::newRow("detail names missing")
        << u"groups/2.dwd"_qs << QByteArray("#groupdet data#\r\n10300\r\n0\r\nx\r\n2\r\na\r\n0\r\n") << S::Damaged;
    QTest::newRow("timetable missing") << u"timetables/1.dwd"_qs << QByteArray() << S::FileError;
}

// The state is first loaded successfully, then a file is damaged and the same state is loaded
// again: the failed load must leave every list as the first load had it.
void GroupsTest::damagedFilesLeaveState()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(StoreResult::Status, status);

    test::ProgramFolderFixture fx(false);
    const LoginState written = threeGroupUser(fx);
    LoginState state = freshState();
    QVERIFY(loadGroupFiles(state).ok());

    if (content.isNull())
        QVERIFY(QFile::remove(fx.path(rel(file))));
    else
        fx.writeBytes(rel(file), content);

    const StoreResult result = loadGroupFiles(state);
    QCOMPARE(result.status, status);
    QVERIFY(!result.error.isEmpty());
    compareGroupLists(state, written);

    // A state that never loaded successfully must stay unmarked and empty after a failed load.
    LoginState never = freshState();
    QVERIFY(!loadGroupFiles(never).ok());
    QVERIFY(!never.groupListsCreated);
    QVERIFY(never.GroupNames.isEmpty());
}

void GroupsTest::writeRefusals_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("timetableLines");
    QTest::newRow("21 groups") << 21 << 21 << kTimetableLineCount;
    QTest::newRow("a flag missing") << 2 << 1 << kTimetableLineCount;
    QTest::newRow("flagged timetable empty") << 2 << 2 << 0;
    QTest::newRow("flagged timetable short") << 2 << 2 << kTimetableLineCount - 1;
}

// Group 1 is the only one flagged with "1", so its timetable, cut to timetableLines, is the one
// the writer checks.
void GroupsTest::writeRefusals()
{
    QFETCH(int, groups);
    QFETCH(int, flags);
    QFETCH(int, timetableLines);

    test::ProgramFolderFixture fx(false);
    LoginState state = fx.addCompleteUser(kUser);
    const QByteArray index = fx.readBytes(rel(u"group.dwd"_qs));
    state.GroupNames.clear();
    state.GroupTimetableFlags.clear();
    for (int n = 0; n < groups; ++n)
        state.GroupNames << QString::number(n);
    for (int n = 0; n < flags; ++n)
        state.GroupTimetableFlags << (n == 1 ? u"1"_qs : u"0"_qs);
    state.TimetableLists[1] = fullTimetable().mid(0, timetableLines);

    QString error;
    QVERIFY(!WriteGroupFiles(state, &error));
    QVERIFY(!error.isEmpty());
    // Nothing on disk changes: the index and groups/0.dwd keep their bytes, and no file for group
    // 1 appears, so each refusal comes before any write.
    QCOMPARE(fx.readBytes(rel(u"group.dwd"_qs)), index);
    QCOMPARE(fx.readLines(rel(u"groups/0.dwd"_qs)), GroupdetDefault());
    QVERIFY(!QFileInfo::exists(fx.path(rel(u"groups/1.dwd"_qs))));
    QVERIFY(!QFileInfo::exists(fx.path(rel(u"timetables/1.dwd"_qs))));
}

// A file named "groups" takes the folder's place, so the new group's file cannot be written; the
// index must still count only the old groups.
void GroupsTest::failedWriteLeavesIndex()
{
    test::ProgramFolderFixture fx(false);
    LoginState state = fx.addCompleteUser(kUser);
    const QByteArray index = fx.readBytes(rel(u"group.dwd"_qs));
    // A new group whose file cannot be written must not be counted in the index.
    QVERIFY(QDir(fx.path(rel(u"groups"_qs))).removeRecursively());
    fx.writeBytes(rel(u"groups"_qs), "not a folder");
    state.GroupNames << u"새 그룹"_qs;
    state.GroupTimetableFlags << u"0"_qs;

    QString error;
    QVERIFY(!WriteGroupFiles(state, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fx.readBytes(rel(u"group.dwd"_qs)), index);
}

// Makes a main with a QCoreApplication and no GUI; the .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(GroupsTest)
#include "tst_groups.moc"
