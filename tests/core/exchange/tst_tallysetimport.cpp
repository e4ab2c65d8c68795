/*
 * Tests the import of a Tallyset schedule list in two steps: readScheduleList turns the file's
 * bytes, read as CP949, into a ScheduleList of schedules, group names and left-out lines, or into
 * an error naming the line at fault, and storeScheduleList then writes that list for a logged-in
 * user, taking ids from next and adding new groups. importedRecord maps one seven-line record to a
 * schedule record. listFile and record build files in the list format, a first line and a count
 * followed by seven lines per record, and loggedIn gives each test the user kim with one group, an
 * empty schedules file and next id 10. The checks read back what a store wrote through a fresh
 * login state, or compare file-tree snapshots taken before and after.
 */
#include "core/exchange/tallysetimport.h"
#include "core/richtext/rtfreader.h"
#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/details.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "fixture.h"

#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// {done, group, detail group, date, time, name, details}
using Record = QStringList;

// The first line is fixed and the second is the record count unless count overrides it, as the
// bad-count rows do with "x" or "-1"; after is appended past the records. With two records the
// file has 2 + 2 × 7 = 16 lines.
QByteArray listFile(const QList<Record> &records, const QString &count = QString(), const QStringList &after = {})
{
    QStringList lines{u"Tallyset schedule list"_s, count.isNull() ? QString::number(records.size()) : count};
    for (const Record &r : records)
        lines += r;
    lines += after;
    return dw::linesToBytes(lines);
}

Record record(const QString &group, const QString &date, const QString &time = u"지정안함"_s,
              const QString &done = u"0"_s, const QString &name = u"일정"_s)
{
    return {done, group, u"세부"_s, date, time, name, u"메모 한 줄"_s};
}

// A fixed key the enciphered user's schedules and details are written and read with.
const QByteArray kKey = "0123456789abcdef0123456789abcdef01234567";

// A logged-in user with the one group "일반", an empty schedules file loaded and next id 10.
dw::LoginState loggedIn(dw::test::ProgramFolderFixture &home, bool encrypted = false)
{
    // The fixture's user state is then narrowed to one group with one detail group, and the
    // schedules are loaded into state.ScheduleLists so a store adds to a known empty table.
    dw::LoginState state = home.addCompleteUser(u"kim"_s);
    const QByteArray empty = dw::linesToBytes({u"#schedule data#"_s, u"10300"_s, u"0"_s});
    home.writeBytes(u"users/kim/schedules/schedules.dwsd"_s,
                    encrypted ? dw::encipherBytes(empty, kKey, dw::CipherRule::Schedules) : empty);
    if (encrypted) {
        state.SchedulesEncrypted = true;
        state.ScheduleKey = kKey;
    }
    state.GroupNames = {u"일반"_s};
    state.GroupTimetableFlags = {u"0"_s};
    state.DetailGroupLists[0] = {u"일반"_s};
    state.Profiles[dw::ProfileNextScheduleId] = u"10"_s;
    dw::SchClass store(-1, -1, state.CurrentUser, {encrypted, state.ScheduleKey}, false, state.ScheduleLists,
                       state.DataVersion);
    // Without loaded schedules no later check would mean anything, so the whole run stops.
    if (!store.LoadSchedules())
        qFatal("no schedules");
    return state;
}

} // namespace

class TallysetImportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mapping_data();
    void mapping();
    void storesEveryRecordOnce();
    void encipheredUserKeepsNoPlainCopy();
    void emptyFile();
    void linesNotReadAreNotChecked();
    void badFileAddsNothing_data();
    void badFileAddsNothing();
    void leftOutRecordsAndGroups_data();
    void leftOutRecordsAndGroups();
    void refusedWhileEncrypting();
};

void TallysetImportTest::mapping_data()
{
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("expected"); // done, time set, am/pm, hour, minute

    // A time of the form AM or PM followed by a two-digit hour and minute sets the time; any other
    // text leaves the time unset with the defaults pm, 4 and 0.
    QTest::newRow("AM 09:05") << u"0"_s << u"AM 09:05"_s << QStringList{u"0"_s, u"1"_s, u"am"_s, u"9"_s, u"5"_s};
    QTest::newRow("PM 12:30") << u"0"_s << u"PM 12:30"_s << QStringList{u"0"_s, u"1"_s, u"pm"_s, u"12"_s, u"30"_s};
    QTest::newRow("지정안함") << u"0"_s << u"지정안함"_s << QStringList{u"0"_s, u"0"_s, u"pm"_s, u"4"_s, u"0"_s};
    QTest::newRow("other time text") << u"0"_s << u"오후 3시"_s << QStringList{u"0"_s, u"0"_s, u"pm"_s, u"4"_s, u"0"_s};
    // Only a done line of exactly "1" gives done; empty, a letter or "11" give 0.
    QTest::newRow("done") << u"1"_s << u"지정안함"_s << QStringList{u"1"_s, u"0"_s, u"pm"_s, u"4"_s, u"0"_s};
    QTest::newRow("empty done line") << QString() << u"AM 01:00"_s
                                     << QStringList{u"0"_s, u"1"_s, u"am"_s, u"1"_s, u"0"_s};
    QTest::newRow("letter done line") << u"y"_s << u"PM 11:59"_s
                                      << QStringList{u"0"_s, u"1"_s, u"pm"_s, u"11"_s, u"59"_s};
    QTest::newRow("done 11") << u"11"_s << u"지정안함"_s << QStringList{u"0"_s, u"0"_s, u"pm"_s, u"4"_s, u"0"_s};
}

void TallysetImportTest::mapping()
{
    QFETCH(QString, done);
    QFETCH(QString, time);
    QFETCH(QStringList, expected);

    const std::optional<dw::ScheduleRecord> r =
        dw::importedRecord({done, u"그룹"_s, u"세부"_s, u"2009-07-04"_s, time, u"이름"_s, u"메모"_s});
    QVERIFY(r);
    using R = dw::ScheduleRecord;
    QCOMPARE((QStringList{(*r)[R::Done], (*r)[R::TimeSet], (*r)[R::HalfOfDay], (*r)[R::Hour], (*r)[R::Minute]}),
             expected);
    QCOMPARE((*r)[R::Name], u"이름"_s);
    QCOMPARE((*r)[R::Group], u"그룹"_s);
    QCOMPARE((*r)[R::DetailGroup], u"세부"_s);
    // Fields the list does not carry get fixed values: kind and alarm 0, no link, and the rule
    // lines from Rule13 to Rule19 empty.
    QCOMPARE((*r)[R::Kind], u"0"_s);
    QCOMPARE((*r)[R::Alarm], u"0"_s);
    QCOMPARE((*r)[R::Link], QString());
    QCOMPARE((*r)[R::Date], u"2009-07-04"_s);
    for (int line = R::Rule13; line <= R::Rule19; ++line)
        QCOMPARE((*r)[line], QString());
}

void TallysetImportTest::storesEveryRecordOnce()
{
    dw::test::ProgramFolderFixture home;
    dw::LoginState state = loggedIn(home);
    // Five records, two of them in a group the user lacks and the last with empty details; the
    // tail after them, read as a sixth record, would fail.
    const QList<Record> records = {
        record(u"일반"_s, u"2009-07-04"_s, u"AM 09:05"_s, u"1"_s, u"첫째"_s),
        record(u"새 그룹"_s, u"2009-07-04"_s),
        record(u"일반"_s, u"2010-01-31"_s),
        record(u"새 그룹"_s, u"2029-12-31"_s, u"PM 12:30"_s),
        {u"0"_s, u"일반"_s, u"세부"_s, u"1980-01-01"_s, u"지정안함"_s, u"빈 메모"_s, QString()},
    };
    // Lines after the last record are not read, however they look.
    const QByteArray file = listFile(records, QString(), {u"0"_s, QString(), u"x"_s, u"not a date"_s});

    QString error;
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(file, state.GroupNames, &error);
    QVERIFY2(list, qPrintable(error));
    // New group names come once, in the order first met, after the user's existing one.
    QCOMPARE(list->groups, (QStringList{u"일반"_s, u"새 그룹"_s}));
    int next = 10;
    const std::optional<dw::ScheduleListImport> stored = dw::storeScheduleList(state, next, *list, &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->stored, 5);
    QCOMPARE(stored->addedGroups, QStringList{u"새 그룹"_s});
    // Five records take ids 10 to 14 in file order, leaving 15 as the next id.
    QCOMPARE(next, 15);

    // The profile, the groups and the schedules as the next login reads them.
    QCOMPARE(home.readLines(u"users/kim/profile.dwd"_s).value(dw::ProfileNextScheduleId), u"15"_s);
    // A fresh state reads the group files and schedules from disk, so this checks what was
    // written, not what storeScheduleList left in memory.
    dw::LoginState again;
    again.CurrentUser = u"kim"_s;
    QVERIFY(dw::loadGroupFiles(again).ok());
    QCOMPARE(again.GroupNames, (QStringList{u"일반"_s, u"새 그룹"_s}));
    QCOMPARE(again.GroupTimetableFlags, (QStringList{u"0"_s, u"0"_s}));
    QCOMPARE(again.DetailGroupLists[1], QStringList());
    dw::SchClass load(-1, -1, u"kim"_s, {false, again.ScheduleKey}, false, again.ScheduleLists, again.DataVersion);
    QVERIFY(load.LoadSchedules());
    // Both July 2009 records land in that month in file order as ids 10 and 11; 2029-12-31 takes
    // 13 and 1980-01-01 takes 14, the last and first years the table holds.
    QCOMPARE(again.ScheduleLists.month(2009, 7).count(), 2);
    const dw::ScheduleRecord first = again.ScheduleLists.month(2009, 7).record(0);
    QCOMPARE(first[dw::ScheduleRecord::Id], u"10"_s);
    QCOMPARE(first[dw::ScheduleRecord::Done], u"1"_s);
    QCOMPARE(first[dw::ScheduleRecord::Name], u"첫째"_s);
    QCOMPARE(again.ScheduleLists.month(2009, 7).record(1)[dw::ScheduleRecord::Id], u"11"_s);
    QCOMPARE(again.ScheduleLists.month(2029, 12).record(0)[dw::ScheduleRecord::Id], u"13"_s);
    QCOMPARE(again.ScheduleLists.month(1980, 1).record(0)[dw::ScheduleRecord::Id], u"14"_s);

    // Every schedule has its details file, the empty one too.
    for (int id = 10; id < 15; ++id) {
        const std::optional<QByteArray> rtf = dw::readDetailsFile(u"kim"_s, QString::number(id), {false, QByteArray()});
        QVERIFY(rtf);
        QTextDocument doc;
        QVERIFY(dw::readRichText(*rtf, &doc));
        QCOMPARE(doc.toPlainText(), id == 14 ? QString() : u"메모 한 줄"_s);
    }

    // A second import of the same file adds the schedules again but no second group.
    const std::optional<dw::ScheduleList> twice = dw::readScheduleList(file, state.GroupNames, &error);
    QVERIFY(twice);
    // Read against state.GroupNames as the first store left them, the list has no new group, so
    // storing adds none.
    const std::optional<dw::ScheduleListImport> second = dw::storeScheduleList(state, next, *twice, &error);
    QVERIFY(second);
    QCOMPARE(second->addedGroups, QStringList());
    QCOMPARE(state.GroupNames, (QStringList{u"일반"_s, u"새 그룹"_s}));
    // The group file's third line still holds 2 after the second import.
    QCOMPARE(home.readLines(u"users/kim/group.dwd"_s).value(2), u"2"_s);
}

void TallysetImportTest::encipheredUserKeepsNoPlainCopy()
{
    dw::test::ProgramFolderFixture home;
    dw::LoginState state = loggedIn(home, true);
    const Record secret = {u"0"_s,        u"일반"_s,      u"세부"_s,     u"2009-07-04"_s,
                           u"AM 09:05"_s, u"비밀 회의"_s, u"비밀 메모"_s};
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(listFile({secret}), state.GroupNames);
    QVERIFY(list);
    int next = 10;
    QVERIFY(dw::storeScheduleList(state, next, *list));

    // Every file under kim's folder is searched for the name and the details, in both CP949 and
    // UTF-8 bytes.
    const auto tree = dw::test::treeSnapshot(home.path(u"users/kim"_s));
    for (const QString &plain : {u"비밀 회의"_s, u"비밀 메모"_s}) {
        for (auto it = tree.cbegin(); it != tree.cend(); ++it)
            QVERIFY2(!it.value().contains(dw::toCp949(plain)) && !it.value().contains(plain.toUtf8()),
                     qPrintable(it.key()));
    }
    dw::LoginState again;
    // Reading back with the key shows the enciphered files do hold the record and its details.
    dw::SchClass load(-1, -1, u"kim"_s, {true, kKey}, false, again.ScheduleLists, again.DataVersion);
    QVERIFY(load.LoadSchedules());
    QCOMPARE(again.ScheduleLists.month(2009, 7).line(0, dw::ScheduleRecord::Name), u"비밀 회의"_s);
    const std::optional<QByteArray> rtf = dw::readDetailsFile(u"kim"_s, u"10"_s, {true, kKey});
    QVERIFY(rtf);
    QTextDocument doc;
    QVERIFY(dw::readRichText(*rtf, &doc));
    QCOMPARE(doc.toPlainText(), u"비밀 메모"_s);
}

void TallysetImportTest::emptyFile()
{
    dw::test::ProgramFolderFixture home;
    dw::LoginState state = loggedIn(home);
    // A snapshot of the groups folder before, to show an empty list writes nothing there.
    const auto before = dw::test::treeSnapshot(home.path(u"users/kim/groups"_s));
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(listFile({}), state.GroupNames);
    QVERIFY(list);
    QCOMPARE(list->schedules.size(), 0);
    int next = 10;
    const std::optional<dw::ScheduleListImport> stored = dw::storeScheduleList(state, next, *list);
    QVERIFY(stored);
    QCOMPARE(stored->stored, 0);
    QCOMPARE(next, 10);
    QCOMPARE(state.GroupNames, QStringList{u"일반"_s});
    QCOMPARE(dw::test::treeSnapshot(home.path(u"users/kim/groups"_s)), before);
    // The schedules file's count line is still 0.
    QCOMPARE(home.readLines(u"users/kim/schedules/schedules.dwsd"_s).value(2), u"0"_s);
}

// The same kinds of byte sequence that make a name line fail in badFileAddsNothing sit here in the
// unread first line and in a tail after the one record; the slice drops the generated first line
// with its CR LF.
void TallysetImportTest::linesNotReadAreNotChecked()
{
    // The first line and the lines after the records are never read, whatever their bytes.
    const QByteArray file =
        QByteArray("\xc6\xa0 list \xb3\r\n")
        + listFile({record(u"일반"_s, u"2009-07-04"_s)}).sliced(QByteArray("Tallyset schedule list\r\n").size())
        + "\xc6\xa0\r\n\xb3";
    QString why;
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(file, {u"일반"_s}, &why);
    QVERIFY2(list, qPrintable(why));
    QCOMPARE(list->schedules.size(), 1);
    QCOMPARE(list->groups, QStringList{u"일반"_s});
}

void TallysetImportTest::badFileAddsNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error"); // the start of the message: the line at fault

    const Record good = record(u"일반"_s, u"2009-07-04"_s);
    QTest::newRow("count not a number") << listFile({good}, u"x"_s) << u"2번째 줄:"_s;
    QTest::newRow("negative count") << listFile({good}, u"-1"_s) << u"2번째 줄:"_s;
    QTest::newRow("no count line") << dw::linesToBytes({u"first"_s}) << u"2번째 줄:"_s;
    QTest::newRow("fewer lines than the count") << listFile({good, good}, u"3"_s) << u"17번째 줄:"_s;
    QTest::newRow("month 13") << listFile({good, record(u"일반"_s, u"2009-13-01"_s)}) << u"13번째 줄:"_s;
    QTest::newRow("month 0") << listFile({record(u"일반"_s, u"2009-00-10"_s)}) << u"6번째 줄:"_s;
    QTest::newRow("30 February") << listFile({record(u"일반"_s, u"2009-02-30"_s)}) << u"6번째 줄:"_s;
    QTest::newRow("year not a number") << listFile({record(u"일반"_s, u"20x9-01-01"_s)}) << u"6번째 줄:"_s;
    // The schedules loader reads only digits: a signed month would be stored, then lost at the next login.
    QTest::newRow("signed month") << listFile({good, record(u"일반"_s, u"2009-+7-04"_s)}) << u"13번째 줄:"_s;
    QTest::newRow("signed day") << listFile({record(u"일반"_s, u"2009-07-+4"_s)}) << u"6번째 줄:"_s;
    QTest::newRow("hour not a number") << listFile({record(u"일반"_s, u"2009-07-04"_s, u"AM 9:05"_s)})
                                       << u"7번째 줄:"_s;
    QTest::newRow("minute not a number") << listFile({record(u"일반"_s, u"2009-07-04"_s, u"PM 10:5x"_s)})
                                         << u"7번째 줄:"_s;
    QTest::newRow("empty group name") << listFile({good, record(QString(), u"2009-07-04"_s)}) << u"11번째 줄:"_s;

    // Bytes that are not CP949 make the file damaged, at the first such line that is read.
    QStringList utf8Lines{u"Tallyset schedule list"_s, u"5"_s};
    const QStringList groups{u"일반"_s, u"회사"_s, u"가족"_s, u"회사"_s, u"가족"_s};
    for (const QString &group : groups)
        utf8Lines += record(group, u"2009-07-04"_s, u"지정안함"_s, u"0"_s, u"회의 준비"_s);
    QTest::newRow("saved as UTF-8") << QByteArray(utf8Lines.join(u"\r\n"_s).toUtf8() + "\r\n") << u"4번째 줄:"_s;
    // UTF-8 "개인" (EA B0 9C EC 9D B8) is CP949 too, for "媛쒖씤": a file that is UTF-8 is refused at
    // its first line with bytes over 0x7F, though each line would read as CP949.
    const Record personal{u"0"_s, u"개인"_s, u"개인"_s, u"2009-07-04"_s, u"AM 09:05"_s, u"meeting"_s, QString()};
    QTest::newRow("saved as UTF-8, every line CP949 as well")
        << QByteArray(QStringList(QStringList{u"Tallyset"_s, u"1"_s} + personal).join(u"\r\n"_s).toUtf8() + "\r\n")
        << u"4번째 줄: UTF-8로 저장된 파일입니다."_s;
    const QByteArray head = listFile({good, good}).split('\n').mid(0, 9 + 5).join('\n') + '\n';
    const QByteArray tail = listFile({good, good}).split('\n').mid(9 + 6).join('\n');
    QTest::newRow("half a character in a name")
        << QByteArray(head + "\xc8\xb8\xc0\xc7\xb3\r\n" + tail) << u"15번째 줄:"_s;
    QTest::newRow("no character for a pair") << QByteArray(head + "\xc8\xb8\xc6\xa0\r\n" + tail) << u"15번째 줄:"_s;
    // Damaged bytes in the unread first line too must not move the reported line away from 15.
    QTest::newRow("half a character in a name, and in the first line")
        << QByteArray(head + "\xc8\xb8\xc0\xc7\xb3\r\n" + tail).replace("Tallyset schedule list", "\xc6\xa0 \xb3")
        << u"15번째 줄:"_s;
    // The first line is not read, but a line at fault there must not hide one that is.
    QByteArray lateFault = listFile({record(u"그룹"_s, u"2009-07-04"_s)}).replace("\xb1\xd7\xb7\xec", "\xb1+");
    QTest::newRow("first line and a group name not CP949")
        << QByteArray("\xdf\x4a" + lateFault.sliced(QByteArray("Tallyset").size())) << u"4번째 줄:"_s;
}

void TallysetImportTest::badFileAddsNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);

    dw::test::ProgramFolderFixture home;
    dw::LoginState state = loggedIn(home);
    QString why;
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(file, state.GroupNames, &why);
    QVERIFY(!list);
    // Only the start is checked: the line-number prefix and, for the UTF-8 row, the message after
    // it.
    QVERIFY2(why.startsWith(error), qPrintable(why));
}

// A record the table cannot hold (a year outside 1980 to 2029) is left out, and a new group beyond the
// 20th is not added (its schedules come in under its name); the rest is imported, and every part left
// out is named with its line.
void TallysetImportTest::leftOutRecordsAndGroups_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("storedNames");
    QTest::addColumn<QStringList>("addedGroups");
    QTest::addColumn<QStringList>("leftOut"); // the start of each line

    const auto named = [](const QString &group, const QString &date, const QString &name) {
        return record(group, date, u"지정안함"_s, u"0"_s, name);
    };
    QTest::newRow("year before the table")
        << listFile({named(u"일반"_s, u"2009-07-04"_s, u"A"_s), named(u"일반"_s, u"1979-12-31"_s, u"B"_s),
                     named(u"일반"_s, u"2009-07-05"_s, u"C"_s)})
        << QStringList{u"A"_s, u"C"_s} << QStringList() << QStringList{u"13번째 줄: 가져오지 않은 일정 \"B\""_s};
    // The new group's only record is left out, so no group is added and only the 2029 record is
    // stored.
    QTest::newRow("year after the table, a new group only there")
        << listFile({named(u"새 그룹"_s, u"2030-01-01"_s, u"B"_s), named(u"일반"_s, u"2029-12-31"_s, u"C"_s)})
        << QStringList{u"C"_s} << QStringList() << QStringList{u"6번째 줄: 가져오지 않은 일정 \"B\""_s};
    // Records 1 to 21 each bring a new group and record 22 reuses group 21: all 22 schedules are
    // stored, since left-out groups keep their records.
    QList<Record> many;
    for (int g = 1; g <= 21; ++g)
        many.append(named(u"그룹 %1"_s.arg(g), u"2009-07-04"_s, u"일정 %1"_s.arg(g)));
    many.append(named(u"그룹 21"_s, u"2009-07-04"_s, u"일정 22"_s));
    QStringList names;
    QStringList groups;
    for (int g = 1; g <= 22; ++g)
        names.append(u"일정 %1"_s.arg(g));
    for (int g = 1; g <= 19; ++g)
        groups.append(u"그룹 %1"_s.arg(g));
    // "일반" and 19 new groups fill the table; groups 20 and 21 are named once each.
    QTest::newRow("more than 20 groups") << listFile(many) << names << groups
                                         << QStringList{
                                                u"%1번째 줄: 추가하지 않은 그룹 \"그룹 20\""_s.arg(2 + 19 * 7 + 2),
                                                u"%1번째 줄: 추가하지 않은 그룹 \"그룹 21\""_s.arg(2 + 20 * 7 + 2)};
}

void TallysetImportTest::leftOutRecordsAndGroups()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, storedNames);
    QFETCH(QStringList, addedGroups);
    QFETCH(QStringList, leftOut);

    dw::test::ProgramFolderFixture home;
    dw::LoginState state = loggedIn(home);
    QString why;
    const std::optional<dw::ScheduleList> list = dw::readScheduleList(file, state.GroupNames, &why);
    QVERIFY2(list, qPrintable(why));
    // Each left-out line is compared by its start only, in the order readScheduleList reports
    // them.
    QCOMPARE(list->leftOut.size(), leftOut.size());
    for (qsizetype i = 0; i < leftOut.size(); ++i)
        QVERIFY2(list->leftOut[i].startsWith(leftOut[i]), qPrintable(list->leftOut[i]));

    int next = 10;
    const std::optional<dw::ScheduleListImport> stored = dw::storeScheduleList(state, next, *list, &why);
    QVERIFY2(stored, qPrintable(why));
    QCOMPARE(stored->stored, storedNames.size());
    QCOMPARE(stored->addedGroups, addedGroups);
    QCOMPARE(state.GroupNames, QStringList{u"일반"_s} + addedGroups);
    QCOMPARE(next, 10 + storedNames.size());
    QStringList names;
    // Walking every month from kFirstYear to kLastYear in order collects the stored names as they
    // sit in the table; with no records out of range either, a left-out record can be nowhere
    // else.
    for (int year = dw::kFirstYear; year <= dw::kLastYear; ++year)
        for (int month = 1; month <= 12; ++month) {
            const dw::MonthList &m = state.ScheduleLists.month(year, month);
            for (int i = 0; i < m.count(); ++i)
                names.append(m.line(i, dw::ScheduleRecord::Name));
        }
    QCOMPARE(names, storedNames);
    QCOMPARE(state.ScheduleLists.outOfRange.count(), 0);
}

void TallysetImportTest::refusedWhileEncrypting()
{
    dw::test::ProgramFolderFixture home;
    dw::LoginState state = loggedIn(home);
    // The flag alone blocks the store: the read before it still succeeds.
    state.EncryptionRunning = true;
    const auto before = dw::test::treeSnapshot(home.root());
    const std::optional<dw::ScheduleList> list =
        dw::readScheduleList(listFile({record(u"새 그룹"_s, u"2009-07-04"_s)}), state.GroupNames);
    QVERIFY(list);
    int next = 10;
    QString why;
    QVERIFY(!dw::storeScheduleList(state, next, *list, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(next, 10);
    QCOMPARE(state.GroupNames, QStringList{u"일반"_s});
    QCOMPARE(state.ScheduleLists.month(2009, 7).count(), 0);
    // A snapshot of the whole program folder shows the refused store wrote nothing, neither groups
    // nor schedules.
    QCOMPARE(dw::test::treeSnapshot(home.root()), before);
}

QTEST_MAIN(TallysetImportTest)
#include "tst_tallysetimport.moc"
