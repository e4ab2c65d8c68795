/*
 * Tests that storing an edited schedule leaves exactly one record with its id, in the monthly
 * schedules file or in the repeat file depending on its kind, and that a refused or failing store
 * changes nothing. setUp builds a fresh program folder whose schedules, repeat and details files
 * hold the old record among others, then loads the table into state. Each test calls
 * storeEditedSchedule or storeNewSchedule and checks the disk through placesOnDisk, which reloads
 * the files into a separate table. After a success the in-memory table must serialise to the same
 * bytes as a fresh load. Failure cases compare a snapshot of the folder tree and the table bytes
 * taken before the call.
 */
#include "filesizelimit.h"
#include "fixture.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/cipher.h"
#include "core/store/details.h"
#include "core/store/scheduleedit.h"
#include "core/text/linefile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

// Cipher key given both to the files written here and to state, so the store can read and
// re-encipher them.
const QByteArray kKey = "0123456789abcdef0123456789abcdef01234567";
// Paths are relative to the fixture root; fx->path turns them into real paths.
const QString kSchedules = u"users/kim/schedules/schedules.dwsd"_s;
const QString kRepeat = u"users/kim/schedules/repeat.dwsd"_s;
const QString kDetails = u"users/kim/schedules/details/7.dwsd"_s;
// Id of the record being edited; it also names the details file 7.dwsd.
constexpr int kId = 7;

// Builds a whole file image: three header lines, where the third is the number of records rather
// than of lines, then each record's lines in order, enciphered under the Schedules rule when
// asked.
QByteArray fileBytes(const QList<QStringList> &records, bool encrypted)
{
    QStringList lines{u"#schedule data#"_s, u"10300"_s, QString::number(records.size())};
    for (const QStringList &r : records)
        lines += r;
    const QByteArray plain = linesToBytes(lines);
    return encrypted ? encipherBytes(plain, kKey, CipherRule::Schedules) : plain;
}

// The texts of record lines 8 to 19 that the dialog gives for a kind on a date.
QStringList timeParams(int kind, const QString &date)
{
    // Index 0 holds the date; the other defaults are the kind-0 texts, which kinds 1 and 2
    // overwrite.
    QStringList p{date, u"1"_s, u"am"_s, u"9"_s, u"5"_s, {}, {}, {}, {}, {}, {}, {}};
    if (kind == 1) {
        p[1] = u"3"_s;
        p[5] = u"0"_s;
    } else if (kind == 2) {
        // The repeat kind carries the year of its date, so "2012-02-29" gives "2012".
        p[5] = date.left(4);
        p[6] = u"7"_s;
        p[7] = u"4"_s;
        p[8] = u"0101000"_s;
        p[9] = u"1000"_s;
        p[10] = u"1"_s;
        p[11] = u"0"_s;
    }
    return p;
}

// Keeps id kId so the store must replace the old record rather than add one.
ScheduleInput edited(int kind, const QString &date)
{
    ScheduleInput in;
    in.id = kId;
    in.name = u"고친 일정"_s;
    in.group = u"일반"_s;
    in.detailGroup = u"세부"_s;
    in.kind = kind;
    in.timeParams = timeParams(kind, date);
    // Differs from the "{\rtf1 old}" written by setUp, so a rewritten details file can be told
    // apart.
    in.details = "{\\rtf1 new}";
    return in;
}

// Where records with the id lie, as a reload of the files finds them: "yyyy-mm" or "repeat", with
// the name of each.
QStringList placesOnDisk(const LoginState &s, int id)
{
    QStringList places;
    ScheduleTable fresh;
    // Loads into a table of its own, so the result shows what the files hold, not what
    // state.ScheduleLists holds.
    SchClass(-1, -1, s.CurrentUser, {s.SchedulesEncrypted, s.ScheduleKey}, false, fresh, s.DataVersion).LoadSchedules();
    const QByteArray idText = QByteArray::number(id);
    // Checks every month of the table's range and compares the raw Id bytes with the id in
    // decimal; July 2009 gives the prefix "2009-07 ".
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const MonthList &list = fresh.month(year, month);
            for (int i = 0; i < list.count(); ++i) {
                if (list.lineBytes(i, ScheduleRecord::Id) == idText)
                    places << u"%1-%2 "_s.arg(year).arg(month, 2, 10, QLatin1Char('0'))
                                  + list.line(i, ScheduleRecord::Name);
            }
        }
    }
    const QStringList repeat =
        SchRepClass(-1, -1, s.CurrentUser, {s.SchedulesEncrypted, s.ScheduleKey}, false).workList();
    // Records start after the three header lines and span ScheduleRecord::kLines lines each; the
    // id is a record's first line, and the loop stops once a whole record no longer fits.
    for (qsizetype line = 3; line + ScheduleRecord::kLines <= repeat.size(); line += ScheduleRecord::kLines) {
        if (repeat.at(line) == QString::number(id))
            places << u"repeat "_s + repeat.at(line + ScheduleRecord::Name);
    }
    return places;
}

} // namespace

class ScheduleEditTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> fx;
    // Rebuilt by each setUp; its ScheduleLists is the table the store functions change.
    LoginState state;

    // A user with the record being edited (kind, date) among others of the same id-less months, its
    // details file, and a repeat file with one other schedule.
    // Where the edited record lies among the others of its list: the old record is looked up by id
    // and must go whatever its index.
    enum class At { Second, First, Last, Alone };

    void setUp(int kind, const QString &date, bool encrypted = false, int repeatPadding = 0, int monthPadding = 0,
               At at = At::Second)
    {
        // One fixture at a time: each points the program folder at its own.
        fx.reset();
        fx = std::make_unique<test::ProgramFolderFixture>();
        state = fx->addCompleteUser(u"kim"_s);
        state.SchedulesEncrypted = encrypted;
        state.ScheduleKey = kKey;
        // The old record has the given date and kind, and the name that the edit replaces.
        const QStringList old = test::sampleRecord(kId, u"옛 일정"_s, date, QString::number(kind));
        // Alone: no other record in the old record's month, and none in the repeat file.
        QList<QStringList> normal{test::sampleRecord(1, u"하나"_s, at == At::Alone ? u"2010-02-01"_s : date),
                                  test::sampleRecord(2, u"둘"_s, u"2010-01-15"_s)};
        QList<QStringList> repeat;
        if (at != At::Alone)
            repeat.append(test::sampleRecord(3, u"셋"_s, u"2009-07-04"_s, u"2"_s));
        // Padding records lie in March 2011, away from the edited month, and their ids from 100
        // and from 1000 do not clash with ids 1 to 7.
        for (int i = 0; i < monthPadding; ++i)
            normal.append(test::sampleRecord(100 + i, u"채움"_s, u"2011-03-03"_s));
        for (int i = 0; i < repeatPadding; ++i)
            repeat.append(test::sampleRecord(1000 + i, u"채움"_s, u"2011-03-03"_s, u"2"_s));
        // The old record goes to the repeat list for kind 2 and to the schedules list otherwise.
        QList<QStringList> &list = kind == 2 ? repeat : normal;
        switch (at) {
        case At::Second:
            list.insert(1, old);
            break;
        case At::First:
        case At::Alone:
            list.prepend(old);
            break;
        case At::Last:
            // Record 4 shares the old record's date and kind, so Last puts the old record after
            // another in the same month or repeat list instead of leaving it alone.
            list.append(test::sampleRecord(4, u"넷"_s, date, QString::number(kind)));
            list.append(old);
            break;
        }
        fx->writeBytes(kSchedules, fileBytes(normal, encrypted));
        fx->writeBytes(kRepeat, fileBytes(repeat, encrypted));
        // The details file of id 7 starts with the old text, which a successful edit must replace.
        QVERIFY(writeDetailsFile(u"kim"_s, u"7"_s, "{\\rtf1 old}", {encrypted, kKey}));
        // Fills state.ScheduleLists from the files just written, as a login would.
        QVERIFY(SchClass(-1, -1, u"kim"_s, {encrypted, kKey}, false, state.ScheduleLists, state.DataVersion)
                    .LoadSchedules());
    }

    // The table serialised as it would be written, used to compare memory with disk byte for byte.
    QByteArray tableBytes() const { return schedulesFileBytes(state.ScheduleLists, state.DataVersion); }

private Q_SLOTS:
    void exactlyOneRecordAfterEdit_data()
    {
        QTest::addColumn<int>("fromKind");
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<int>("toKind");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<bool>("encrypted");
        // Expected location of the edited record, either "yyyy-mm" or "repeat".
        QTest::addColumn<QString>("place");
        QTest::newRow("normal, same month") << 0 << "2009-07-04" << 0 << "2009-07-20" << false << "2009-07";
        QTest::newRow("normal, another month") << 0 << "2009-07-04" << 0 << "2009-08-01" << false << "2009-08";
        QTest::newRow("normal, another year") << 0 << "2009-07-04" << 0 << "1999-12-31" << false << "1999-12";
        QTest::newRow("normal to period, same month") << 0 << "2009-07-04" << 1 << "2009-07-05" << false << "2009-07";
        QTest::newRow("period to normal, another year") << 1 << "2009-07-04" << 0 << "2010-01-15" << false << "2010-01";
        QTest::newRow("normal to repeat, same month") << 0 << "2009-07-04" << 2 << "2009-07-04" << false << "repeat";
        QTest::newRow("period to repeat, another year") << 1 << "2009-07-04" << 2 << "2012-02-29" << false << "repeat";
        QTest::newRow("repeat to normal, same month") << 2 << "2009-07-04" << 0 << "2009-07-10" << false << "2009-07";
        QTest::newRow("repeat to period, another year") << 2 << "2009-07-04" << 1 << "2020-05-01" << false << "2020-05";
        QTest::newRow("repeat, another month") << 2 << "2009-07-04" << 2 << "2009-09-04" << false << "repeat";
        QTest::newRow("enciphered: normal to repeat") << 0 << "2009-07-04" << 2 << "2009-08-04" << true << "repeat";
        QTest::newRow("enciphered: repeat to normal") << 2 << "2009-07-04" << 0 << "2009-08-04" << true << "2009-08";
    }
    void exactlyOneRecordAfterEdit()
    {
        QFETCH(int, fromKind);
        QFETCH(QString, fromDate);
        QFETCH(int, toKind);
        QFETCH(QString, toDate);
        QFETCH(bool, encrypted);
        QFETCH(QString, place);
        setUp(fromKind, fromDate, encrypted);
        QString error;
        // The old record's month is passed to the store, taken from fromDate: "2009-07-04" gives
        // 2009 and 7.
        const int year = fromDate.left(4).toInt();
        const int month = fromDate.mid(5, 2).toInt();
        QVERIFY2(storeEditedSchedule(state, edited(toKind, toDate), year, month, &error), qPrintable(error));
        // Exactly one entry means no old copy is left behind and no second copy was added.
        QCOMPARE(placesOnDisk(state, kId), QStringList{place + u" 고친 일정"_s});
        // The others stay where they were.
        QCOMPARE(placesOnDisk(state, 1), QStringList{fromDate.left(7) + u" 하나"_s});
        QCOMPARE(placesOnDisk(state, 3), QStringList{u"repeat 셋"_s});
        // The table in memory is the one the file gives.
        ScheduleTable reread;
        QVERIFY(SchClass(-1, -1, u"kim"_s, {encrypted, kKey}, false, reread, state.DataVersion).LoadSchedules());
        // Memory and files must agree after the edit, including record order within each month.
        QCOMPARE(tableBytes(), schedulesFileBytes(reread, state.DataVersion));
        // The new details text must be readable again under the same cipher setting.
        QCOMPARE(readDetailsFile(u"kim"_s, u"7"_s, {encrypted, kKey}), std::optional<QByteArray>("{\\rtf1 new}"));
    }

    // The edited record first, last or alone in its month (or in the repeat file): the old copy
    // goes, whether the edit stays in its list or moves.
    void editAtEveryPositionLeavesOneRecord_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("fromKind");
        QTest::addColumn<int>("toKind");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QString>("place");
        const struct
        {
            const char *name;
            At at;
        } positions[] = {{"first", At::First}, {"last", At::Last}, {"alone", At::Alone}};
        for (const auto &p : positions) {
            // The column holds an int, so the position is cast and cast back in the test.
            const int at = static_cast<int>(p.at);
            QTest::addRow("normal %s, same month", p.name) << at << 0 << 0 << "2009-07-20"
                                                           << "2009-07";
            QTest::addRow("normal %s, another month", p.name) << at << 0 << 0 << "2009-08-01"
                                                              << "2009-08";
            QTest::addRow("normal %s to repeat", p.name) << at << 0 << 2 << "2009-07-04"
                                                         << "repeat";
            QTest::addRow("repeat %s, stays repeat", p.name) << at << 2 << 2 << "2009-09-04"
                                                             << "repeat";
            QTest::addRow("repeat %s to normal", p.name) << at << 2 << 0 << "2009-07-10"
                                                         << "2009-07";
        }
    }
    void editAtEveryPositionLeavesOneRecord()
    {
        QFETCH(int, at);
        QFETCH(int, fromKind);
        QFETCH(int, toKind);
        QFETCH(QString, toDate);
        QFETCH(QString, place);
        // The old record is always dated 2009-07-04, so the old month passed below is fixed.
        setUp(fromKind, u"2009-07-04"_s, false, 0, 0, static_cast<At>(at));
        QString error;
        QVERIFY2(storeEditedSchedule(state, edited(toKind, toDate), 2009, 7, &error), qPrintable(error));
        QCOMPARE(placesOnDisk(state, kId), QStringList{place + u" 고친 일정"_s});
        ScheduleTable reread;
        QVERIFY(SchClass(-1, -1, u"kim"_s, {false, kKey}, false, reread, state.DataVersion).LoadSchedules());
        QCOMPARE(tableBytes(), schedulesFileBytes(reread, state.DataVersion));
    }

    // Nothing is written when the change is refused or its first write fails, and when the second
    // file cannot be written the first is put back: the files and the table are as they were.
    void failedEditChangesNothing_data()
    {
        QTest::addColumn<int>("fromKind");
        QTest::addColumn<int>("toKind");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QString>("obstacle");
        // The store must refuse while EncryptionRunning is set.
        QTest::newRow("encryption run") << 0 << 2 << "2009-07-04"
                                        << "busy";
        // "busy-free" rows take no extra step; the input alone must be refused.
        QTest::newRow("date past the table") << 0 << 0 << "2030-01-01"
                                             << "busy-free";
        // The date lacks zero padding in its month and day.
        QTest::newRow("not a date") << 2 << 0 << "2009-7-4"
                                    << "busy-free";
        QTest::newRow("normal: the schedules file cannot be written") << 0 << 0 << "2009-08-01"
                                                                      << "folder";
        QTest::newRow("repeat to normal: the schedules file cannot be written") << 2 << 0 << "2009-08-01"
                                                                                << "folder";
        // The repeat file takes the record, then the schedules file cannot let the old one go.
        QTest::newRow("normal to repeat: the old record cannot leave") << 0 << 2 << "2009-08-04"
                                                                       << "folder";
    }
    void failedEditChangesNothing()
    {
        QFETCH(int, fromKind);
        QFETCH(int, toKind);
        QFETCH(QString, toDate);
        QFETCH(QString, obstacle);
        setUp(fromKind, u"2009-07-04"_s);
        if (obstacle == u"busy")
            state.EncryptionRunning = true;
        if (obstacle == u"folder") {
            // A folder where the schedules file is: it was read, but cannot be replaced.
            QVERIFY(QFile::remove(fx->path(kSchedules)));
            QVERIFY(QDir().mkpath(fx->path(kSchedules + u"/inside"_s)));
        }
        // Snapshot taken after the obstacle is placed, so only the store's own changes would show
        // up.
        const auto files = test::treeSnapshot(fx->root());
        const QByteArray table = tableBytes();
        QString error;
        // The call must fail and explain why through error.
        QVERIFY(!storeEditedSchedule(state, edited(toKind, toDate), 2009, 7, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::treeSnapshot(fx->root()), files);
        QCOMPARE(tableBytes(), table);
    }

    // The second write fails for want of room: the file that took the record is put back. The file
    // losing the old record is padded to be the larger, and the room left is half its size.
    void fullDiskPutsTheFirstFileBack_data()
    {
        QTest::addColumn<int>("fromKind");
        QTest::addColumn<int>("toKind");
        QTest::addColumn<QString>("larger");
        QTest::newRow("repeat to normal: the repeat file is full") << 2 << 0 << kRepeat;
        QTest::newRow("normal to repeat: the schedules file is full") << 0 << 2 << kSchedules;
    }
    void fullDiskPutsTheFirstFileBack()
    {
        QFETCH(int, fromKind);
        QFETCH(int, toKind);
        QFETCH(QString, larger);
        // Four hundred padding records make the file that loses the old record the larger one.
        setUp(fromKind, u"2009-07-04"_s, false, larger == kRepeat ? 400 : 0, larger == kSchedules ? 400 : 0);
        const qint64 largerSize = QFileInfo(fx->path(larger)).size();
        const QString smaller = larger == kRepeat ? kSchedules : kRepeat;
        // The smaller file must stay well under the limit so that its write succeeds and the
        // failure comes from the second write; with a larger file of 80000 bytes the limit is
        // 40000, and the smaller file must stay under 8000.
        QVERIFY(QFileInfo(fx->path(smaller)).size() < largerSize / 10);
        const auto files = test::treeSnapshot(fx->root());
        const QByteArray table = tableBytes();
        const test::ChildSave child = test::saveUnderFileSizeLimit(
            [&](QString &why) {
                const bool stored = storeEditedSchedule(state, edited(toKind, u"2009-08-04"_s), 2009, 7, &why);
                if (tableBytes() != table)
                    why += u" (the table changed)"_s;
                return stored;
            },
            rlim_t(largerSize / 2));
        QCOMPARE(child.answer, 0);
        // Neither the marker added in the child nor an error saying the first file was not put
        // back may appear.
        QVERIFY2(!child.why.contains(u"table changed"_s), qPrintable(child.why));
        QVERIFY2(!child.why.contains(u"not put back"_s), qPrintable(child.why));
        // The file that took the record must be restored byte for byte.
        QCOMPARE(test::treeSnapshot(fx->root()), files);
    }

    void newScheduleGoesToItsStore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("place");
        QTest::newRow("normal") << 0 << "2009-08";
        QTest::newRow("period") << 1 << "2009-08";
        QTest::newRow("repeat") << 2 << "repeat";
    }
    void newScheduleGoesToItsStore()
    {
        QFETCH(int, kind);
        QFETCH(QString, place);
        setUp(0, u"2009-07-04"_s);
        ScheduleInput in = edited(kind, u"2009-08-04"_s);
        // Id 50 is in no file, so the store must add it without touching record kId.
        in.id = 50;
        QVERIFY(storeNewSchedule(state, in));
        QCOMPARE(placesOnDisk(state, 50), QStringList{place + u" 고친 일정"_s});
        // The old record keeps its month and old name.
        QCOMPARE(placesOnDisk(state, kId), QStringList{u"2009-07 옛 일정"_s});
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ScheduleEditTest)
#include "tst_scheduleedit.moc"
