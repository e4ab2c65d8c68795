/*
 * Tests GroupModel, an editable copy of a user's groups taken from a LoginState and written back
 * to it. For each group it keeps the name, the timetable flag, the detail group list and the
 * timetable lines, and they stay together as groups are added, removed, moved or renamed. It also
 * tests renameGroupInSchedules, which rewrites the group line of matching schedule records in both
 * schedule files on disk and refuses while an encryption run is under way. The helpers build
 * schedule files as a three-line header followed by fixed-length records.
 */
#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/groupmodel.h"
#include "core/store/groups.h"
#include "fixture.h"

#include <QTest>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

QStringList record(int id, const QString &date, const QString &group, const QString &kind = u"0"_s,
                   const QString &done = u"0"_s)
{
    QStringList lines{QString::number(id),
                      done,
                      u"일정 "_s + QString::number(id),
                      group,
                      u"세부"_s,
                      kind,
                      u"0"_s,
                      QString(),
                      date,
                      u"1"_s,
                      u"pm"_s,
                      u"3"_s,
                      u"30"_s};
    // Repeat rule: every year, on the date's day; plain records ignore it.
    lines += {u"-1"_s, u"-1"_s, u"4"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    return lines;
}

QStringList scheduleFile(const QList<QStringList> &records)
{
    // The header's third line is the record count, taken from the list so it always matches.
    QStringList lines{u"#schedule data#"_s, u"10300"_s, QString::number(records.size())};
    for (const QStringList &r : records)
        lines += r;
    return lines;
}

// Three groups whose lists tell them apart: A (normal), B (timetable), C (normal).
GroupModel threeGroups()
{
    LoginState state;
    state.GroupNames = {u"A"_s, u"B"_s, u"C"_s};
    state.GroupTimetableFlags = {u"0"_s, u"1"_s, u"0"_s};
    state.DetailGroupLists[0] = {u"a1"_s};
    state.DetailGroupLists[1] = {u"b1"_s, u"b2"_s};
    state.DetailGroupLists[2] = {u"c1"_s};
    // Only B gets timetable lines; A and C keep empty timetables.
    state.TimetableLists[1] = GroupModel::newTimetable();
    return GroupModel::fromState(state);
}

} // namespace

class GroupModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void limits();
    void names_data();
    void names();
    void deleteShiftsLaterLists();
    void moves_data();
    void moves();
    void detailRemovalRenumbersCells();
    void cellToggle();
    void renameOverSchedules();
    void renameRefusedWhileBusy();
};

void GroupModelTest::limits()
{
    // A default LoginState gives a model with no groups.
    GroupModel model = GroupModel::fromState(LoginState{});
    // Odd indices are timetable groups, so group 1 has a timetable and group 0 does not.
    for (int i = 0; i < kMaxGroups; ++i)
        QCOMPARE(model.add(u"그룹 "_s + QString::number(i), i % 2 == 1), GroupModel::Result::Ok);
    QCOMPARE(model.add(u"하나 더"_s, false), GroupModel::Result::TooMany);
    QCOMPARE(model.count(), kMaxGroups);

    // A new timetable: period 1 from 09:00, 50-minute classes, 10-minute breaks, no lunch or dinner.
    const QStringList t = model.timetable(1);
    QCOMPARE(t.size(), kTimetableLineCount);
    QCOMPARE(t.mid(3, 6), (QStringList{u"1"_s, u"9"_s, u"0"_s, u"50"_s, u"10"_s, u"0"_s}));
    QCOMPARE(t[TimetableDinnerOn], u"0"_s);
    QVERIFY(model.timetable(0).isEmpty());

    // Removing from the end down to index 1 leaves a single group, which remove refuses to take
    // away.
    for (int i = kMaxGroups - 1; i > 0; --i)
        QCOMPARE(model.remove(i), GroupModel::Result::Ok);
    QCOMPARE(model.remove(0), GroupModel::Result::LastGroup);
    QCOMPARE(model.count(), 1);
}

void GroupModelTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("detailExpected");
    QTest::addColumn<QString>("detailStored");
    using R = GroupModel::Result;
    QTest::newRow("new name") << u"D"_s << int(R::Ok) << int(R::Ok) << u"D"_s;
    QTest::newRow("empty") << QString() << int(R::EmptyName) << int(R::Ok) << QString();
    QTest::newRow("blanks") << u"  "_s << int(R::EmptyName) << int(R::Ok) << u"  "_s;
    // The detail column adds "c1", a name C already has, and it is accepted as a duplicate.
    QTest::newRow("taken") << u"C"_s << int(R::DuplicateName) << int(R::Ok) << u"c1"_s;
    QTest::newRow("not in the file's code page") << u"😀"_s << int(R::NotCp949) << int(R::NotCp949) << QString();
}

// Groups and renames keep group names unique and not empty; a detail group takes any name the files
// can hold, an empty one or one its group has already.
void GroupModelTest::names()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QFETCH(int, detailExpected);
    QFETCH(QString, detailStored);
    using R = GroupModel::Result;
    GroupModel model = threeGroups();
    QCOMPARE(int(model.add(name, false)), expected);

    model = threeGroups();
    QCOMPARE(int(model.rename(0, name)), expected);
    // A refused rename leaves the old name in place.
    QCOMPARE(model.name(0), expected == int(GroupModel::Result::Ok) ? name : u"A"_s);
    QCOMPARE(model.rename(0, u"A"_s), GroupModel::Result::Ok); // its own name is no clash

    model = threeGroups();
    const QString detail = name == u"C"_s ? u"c1"_s : name;
    QCOMPARE(int(model.addDetail(2, detail)), detailExpected);
    const QStringList expectedDetails =
        detailExpected == int(R::Ok) ? QStringList{u"c1"_s, detailStored} : QStringList{u"c1"_s};
    QCOMPARE(model.details(2), expectedDetails);
}

void GroupModelTest::deleteShiftsLaterLists()
{
    GroupModel model = threeGroups();
    const QStringList bTable = model.timetable(1);
    // Removing A shifts B to index 0 and C to index 1, and each keeps its own lists.
    QCOMPARE(model.remove(0), GroupModel::Result::Ok);
    QCOMPARE(model.names(), (QStringList{u"B"_s, u"C"_s}));
    QVERIFY(model.hasTimetable(0));
    QCOMPARE(model.details(0), (QStringList{u"b1"_s, u"b2"_s}));
    QCOMPARE(model.timetable(0), bTable);
    QCOMPARE(model.details(1), QStringList{u"c1"_s});

    LoginState state;
    model.toState(state);
    QCOMPARE(state.GroupTimetableFlags, (QStringList{u"1"_s, u"0"_s}));
    // toState clears the slots past the new count: C's details moved to slot 1 and B's timetable
    // moved to slot 0.
    QVERIFY(state.DetailGroupLists[2].isEmpty());
    QVERIFY(state.TimetableLists[1].isEmpty());
}

void GroupModelTest::moves_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first up") << 0 << true << QStringList{u"A"_s, u"B"_s, u"C"_s};
    QTest::newRow("last down") << 2 << false << QStringList{u"A"_s, u"B"_s, u"C"_s};
    // -1, the first group moving up and the last group moving down all leave the order unchanged.
    QTest::newRow("none") << -1 << true << QStringList{u"A"_s, u"B"_s, u"C"_s};
    QTest::newRow("second up") << 1 << true << QStringList{u"B"_s, u"A"_s, u"C"_s};
    QTest::newRow("second down") << 1 << false << QStringList{u"A"_s, u"C"_s, u"B"_s};
}

void GroupModelTest::moves()
{
    QFETCH(int, group);
    QFETCH(bool, up);
    QFETCH(QStringList, order);
    GroupModel model = threeGroups();
    const GroupModel before = model;
    up ? model.moveUp(group) : model.moveDown(group);
    QCOMPARE(model.names(), order);
    // Every list travels with its group.
    for (int i = 0; i < 3; ++i) {
        // Names are unique, so the group's old index is found by its name.
        const int was = before.names().indexOf(order[i]);
        QCOMPARE(model.kindLine(i), before.kindLine(was));
        QCOMPARE(model.details(i), before.details(was));
        QCOMPARE(model.timetable(i), before.timetable(was));
    }
}

void GroupModelTest::detailRemovalRenumbersCells()
{
    GroupModel model = threeGroups();
    QCOMPARE(model.addDetail(1, u"b3"_s), GroupModel::Result::Ok);
    QVERIFY(model.toggleCell(1, 0, 1, 0));
    QVERIFY(model.toggleCell(1, 2, 3, 1));
    QVERIFY(model.toggleCell(1, 6, 16, 2));
    // Removing detail 1 (b2) keeps the cell that held 0, empties the cell that held 1, and
    // renumbers the cell that held 2 to 1.
    QVERIFY(model.removeDetail(1, 1));
    QCOMPARE(model.details(1), (QStringList{u"b1"_s, u"b3"_s}));
    QCOMPARE(model.cell(1, 0, 1), u"0"_s);
    QCOMPARE(model.cell(1, 2, 3), QString());
    QCOMPARE(model.cell(1, 6, 16), u"1"_s);
    QCOMPARE(model.timetable(1)[timetableCellLine(7, 16)], u"1"_s);
    // Renumbering rewrites lines in place, so the timetable keeps its fixed line count.
    QCOMPARE(model.timetable(1).size(), kTimetableLineCount);
    // Index 5 is past the end of the list, so removal fails.
    QVERIFY(!model.removeDetail(1, 5));
}

void GroupModelTest::cellToggle()
{
    GroupModel model = threeGroups();
    QVERIFY(model.toggleCell(1, 0, 0, 1));
    QCOMPARE(model.timetable(1)[17], u"1"_s);
    // A cell that holds another detail group is emptied, not replaced.
    QVERIFY(model.toggleCell(1, 0, 0, 0));
    QCOMPARE(model.cell(1, 0, 0), QString());
    QVERIFY(!model.toggleCell(0, 0, 0, 0)); // a normal group has no grid
    QVERIFY(!model.toggleCell(1, 0, 0, 2)); // no such detail group
    // The lunch switch writes its line only.
    QVERIFY(model.setTimetableLine(1, TimetableLunchOn, u"1"_s));
    QCOMPARE(model.timetableLine(1, TimetableLunchOn), u"1"_s);
    QCOMPARE(model.timetableLine(1, TimetableLessonLength), u"50"_s);
}

void GroupModelTest::renameOverSchedules()
{
    test::ProgramFolderFixture fx;
    LoginState state = fx.addCompleteUser(u"kim"_s);
    fx.writeLines(u"users/kim/schedules/schedules.dwsd"_s,
                  scheduleFile({record(1, u"1980-01-01"_s, u"학교"_s), record(2, u"2029-12-31"_s, u"학교"_s),
                                record(3, u"2010-05-04"_s, u"학교"_s, u"0"_s, u"1"_s),
                                record(4, u"2010-05-04"_s, u"학교 밖"_s), record(5, u"2010-05-04"_s, u"일반"_s)}));
    fx.writeLines(u"users/kim/schedules/repeat.dwsd"_s, scheduleFile({record(6, u"2009-07-04"_s, u"학교"_s, u"2"_s),
                                                                      record(7, u"2009-07-04"_s, u"일반"_s, u"2"_s)}));
    SchClass loader(-1, -1, state.CurrentUser, {false, state.ScheduleKey}, false, state.ScheduleLists, 10300);
    QVERIFY(loader.LoadSchedules());

    const GroupRenameOutcome outcome = renameGroupInSchedules(state, u"학교"_s, u"대학"_s);
    QCOMPARE(outcome.status, GroupRenameOutcome::Ok);
    // Records 1, 2 and 3 carry the exact name, including the done record 3. Record 4 only begins
    // with the name and is left alone, so matching is on the whole name.
    QCOMPARE(outcome.normal, 3);
    QCOMPARE(outcome.repeating, 1);

    // What is on disk, read afresh.
    ScheduleTable reread;
    SchClass check(-1, -1, state.CurrentUser, {false, state.ScheduleKey}, false, reread, 10300);
    QVERIFY(check.LoadSchedules());
    QStringList groups;
    // The three months together hold all five normal records.
    for (const auto &[y, m] : {std::pair{1980, 1}, {2010, 5}, {2029, 12}})
        for (int i = 0; i < reread.month(y, m).count(); ++i)
            groups += reread.month(y, m).line(i, ScheduleRecord::Group);
    QCOMPARE(groups, (QStringList{u"대학"_s, u"대학"_s, u"학교 밖"_s, u"일반"_s, u"대학"_s}));
    const QStringList repeat = fx.readLines(u"users/kim/schedules/repeat.dwsd"_s);
    // The first repeat record's group line is at the header's 3 lines plus the field's index, and
    // the second record's begins 20 lines later at 23.
    QCOMPARE(repeat[3 + ScheduleRecord::Group], u"대학"_s);
    QCOMPARE(repeat[23 + ScheduleRecord::Group], u"일반"_s);

    // A name no schedule carries writes nothing.
    const QByteArray bytes = fx.readBytes(u"users/kim/schedules/schedules.dwsd"_s);
    // When no record carries the name, the status is still Ok and the file's bytes stay identical,
    // so nothing is rewritten.
    QCOMPARE(renameGroupInSchedules(state, u"없음"_s, u"또"_s).status, GroupRenameOutcome::Ok);
    QCOMPARE(fx.readBytes(u"users/kim/schedules/schedules.dwsd"_s), bytes);
}

void GroupModelTest::renameRefusedWhileBusy()
{
    test::ProgramFolderFixture fx;
    LoginState state = fx.addCompleteUser(u"kim"_s);
    fx.writeLines(u"users/kim/schedules/schedules.dwsd"_s, scheduleFile({record(1, u"2010-05-04"_s, u"학교"_s)}));
    fx.writeLines(u"users/kim/schedules/repeat.dwsd"_s, scheduleFile({record(6, u"2009-07-04"_s, u"학교"_s, u"2"_s)}));
    SchClass loader(-1, -1, state.CurrentUser, {false, state.ScheduleKey}, false, state.ScheduleLists, 10300);
    QVERIFY(loader.LoadSchedules());
    const auto before = test::treeSnapshot(fx.root());
    // Only the session flag marks the run as busy.
    state.EncryptionRunning = true;
    QCOMPARE(renameGroupInSchedules(state, u"학교"_s, u"대학"_s).status, GroupRenameOutcome::Busy);
    QCOMPARE(state.ScheduleLists.month(2010, 5).line(0, ScheduleRecord::Group), u"학교"_s);
    // The whole folder tree is unchanged, as is the in-memory table.
    QCOMPARE(test::treeSnapshot(fx.root()), before);
}

QTEST_GUILESS_MAIN(GroupModelTest)
#include "tst_groupmodel.moc"
