/*
 * Tests the per-user schedules store with Qt Test. Each test writes a schedules file into a
 * program-folder fixture, loads it through SchClass into a ScheduleTable that the test owns, then
 * calls the store's queries and edits. It compares the table, the saved bytes and the reported
 * messages with what the file should hold. Rec gives one record's lines and fileLines wraps
 * records with the marker, version and count lines, so each test states its file as records. Every
 * SchClass made by store() works on the same table and user folder, and init and cleanup give each
 * test a fresh fixture, table and message list.
 */
#include "fixture.h"

#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/details.h"
#include "core/text/linefile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace dw;

namespace {

// Forty bytes long, used for every enciphered file unless a row passes another key; the
// golden-bytes test checks stored bytes against the key byte at the same position modulo 40.
const QByteArray kKey = "0123456789abcdef0123456789abcdef01234567";
// Exact text the error handler is expected to receive for a damaged or missing file and for a
// store refused outside the table.
const QString kDamaged =
    QStringLiteral("일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.");
// Path of user kim's schedules file relative to the fixture's program folder; store() always names
// user kim.
const QString kFile = QStringLiteral("users/kim/schedules/schedules.dwsd");

// One schedule as the test writes it, each field holding the text of one line. The defaults
// describe a timed, not-done, normal record at 3:30 pm in group 일반, so a test sets only the fields
// it checks.
struct Rec
{
    QString id;
    QString date;
    QString name = QStringLiteral("회의");
    QString done = QStringLiteral("0");
    QString kind = QStringLiteral("0");
    // 1 marks a time of day as set; untimed() stores 0 here and periodRec() stores the period
    // number.
    QString timeSet = QStringLiteral("1");
    QString half = QStringLiteral("pm");
    QString hour = QStringLiteral("3");
    QString minute = QStringLiteral("30");
    QString group = QStringLiteral("일반");

    // Lays the fields out in file order: id, done flag, name, group, a fixed detail text, kind, a
    // fixed 0, an empty line, date, then time flag, half of day, hour and minute, so
    // lines().mid(8) starts at the date. The list is padded with empty lines to 20, the size
    // GetScheduleRecord is expected to return for a found record.
    QStringList lines() const
    {
        QStringList l{id,      done, name, group, QStringLiteral("세부"), kind, QStringLiteral("0"), QString(), date,
                      timeSet, half, hour, minute};
        while (l.size() < 20)
            l.append(QString());
        return l;
    }
};

// Whole file as lines: the marker, the version 10300 that store() also passes, and the record
// count, then each record's 20 lines in list order. Two records give 3 + 40 = 43 lines.
QStringList fileLines(const QList<Rec> &records)
{
    QStringList lines{QStringLiteral("#schedule data#"), QStringLiteral("10300"), QString::number(records.size())};
    for (const Rec &r : records)
        lines += r.lines();
    return lines;
}

// Date and done flag are read as Latin-1 and the name as UTF-8, so Korean names in source literals
// come through intact.
Rec rec(int id, const char *date, const char *name = "회의", const char *done = "0")
{
    Rec r;
    r.id = QString::number(id);
    r.date = QString::fromLatin1(date);
    r.name = QString::fromUtf8(name);
    r.done = QString::fromLatin1(done);
    return r;
}

// A normal schedule without a time of day.
Rec untimed(int id, const char *date, const char *name)
{
    Rec r = rec(id, date, name);
    r.timeSet = QStringLiteral("0");
    return r;
}

// A timetable-bound schedule at 9:<minute> in the morning, in group 학교.
Rec periodRec(int id, const char *date, const char *name, const char *period, const char *minute)
{
    Rec r = rec(id, date, name);
    r.kind = QStringLiteral("1");
    r.timeSet = QString::fromLatin1(period);
    r.half = QStringLiteral("am");
    r.hour = QStringLiteral("9");
    r.minute = QString::fromLatin1(minute);
    r.group = QStringLiteral("학교");
    return r;
}

// A record that takes exactly `bytes` bytes in the file (its name padded with x), so that the
// months of a test end at chosen positions of the 40-byte key.
Rec sized(int id, const char *date, int bytes)
{
    // Measures the record with an empty name, then pads the name with as many x as bytes are
    // missing; asking for fewer bytes than the bare record breaks the Q_ASSERT.
    Rec r = rec(id, date, "");
    const qsizetype bare = linesToBytes(r.lines()).size();
    Q_ASSERT(bytes >= bare);
    r.name = QString(bytes - bare, u'x');
    return r;
}

// Same records, day numbers and done flags in every month and outside the table.
void compareTables(const ScheduleTable &got, const ScheduleTable &expected)
{
    // Two month lists match when their encoded bytes, record count and each record's day, done
    // flag and bytes agree; comparing names alone would miss a wrong day or stale bytes.
    auto same = [](const MonthList &a, const MonthList &b) {
        if (a.bytes() != b.bytes() || a.count() != b.count())
            return false;
        for (int i = 0; i < a.count(); ++i) {
            if (a.day(i) != b.day(i) || a.isDone(i) != b.isDone(i) || a.recordBytes(i) != b.recordBytes(i))
                return false;
        }
        return true;
    };
    // Walks every month of the table's year range, naming the failing month in the message, then
    // the list of records kept outside the range.
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month)
            QVERIFY2(same(got.month(year, month), expected.month(year, month)),
                     qPrintable(QStringLiteral("%1-%2").arg(year).arg(month)));
    }
    QVERIFY(same(got.outOfRange, expected.outOfRange));
}

// Reads a UTF-8 literal so Korean text in the source compares equal with QString values.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out.append(S(t));
    return out;
}

// Name line of each record in the list's order, so a check covers both which records a month holds
// and their order.
QStringList names(const MonthList &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.line(i, ScheduleRecord::Name));
    return out;
}

} // namespace

// Lets addColumn and QFETCH carry QList<Rec> in data-driven tests.
Q_DECLARE_METATYPE(Rec)

class TestSchedules : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> fx;
    // Table that every store in a test shares; tests replace it to start again from an empty table
    // that was never loaded.
    std::unique_ptr<ScheduleTable> table;
    // Messages the error handler received during the current test, in order.
    QStringList reported;

    // Builds a store for user kim over the shared table. Year and month of -1 name no month:
    // loading and saving work, but month calls are refused. encrypted makes the store read and
    // write enciphered with key; busy makes the calls in the busy test refuse and leave their
    // arguments alone.
    SchClass store(int year = -1, int month = -1, bool encrypted = false, bool busy = false, QByteArray key = kKey)
    {
        return SchClass(year, month, QStringLiteral("kim"), {encrypted, key}, busy, *table, 10300);
    }
    void writeFile(const QList<Rec> &records) { fx->writeLines(kFile, fileLines(records)); }
    // Writes the file as plain lines and loads it into the shared table, failing the test if the
    // load fails.
    void loadFile(const QList<Rec> &records)
    {
        writeFile(records);
        QVERIFY(store().LoadSchedules());
    }

    // July 2009: day 5 holds A (done), B, C (done), D in that order; day 6 holds E.
    void loadPositionsMonth()
    {
        // Records keep file order within a month, so the July list reads A, B, E, C, D, with E
        // between B and C.
        loadFile({rec(1, "2009-07-05", "A", "1"), rec(2, "2009-07-05", "B"), rec(3, "2009-07-06", "E"),
                  rec(4, "2009-07-05", "C", "1"), rec(5, "2009-07-05", "D")});
    }

private Q_SLOTS:
    // The error handler is static, so each test installs one that collects into its own reported
    // list, after creating a new folder for kim and a new table.
    void init()
    {
        fx = std::make_unique<test::ProgramFolderFixture>();
        fx->addUserFolder(QStringLiteral("kim"));
        table = std::make_unique<ScheduleTable>();
        reported.clear();
        SchClass::setErrorHandler([this](const QString &text) { reported.append(text); });
    }
    // Removes the handler before the table and fixture go away, so no later report calls a lambda
    // that captures this test object.
    void cleanup()
    {
        SchClass::setErrorHandler({});
        table.reset();
        fx.reset();
    }

    // Expected minutes since midnight: 12 am is 0, 12:30 pm is 12*60+30 = 750, 3:05 am is 185, and
    // 3:30 pm is 15*60+30 = 930. An empty half counts as pm, so 1:00 is 13*60 = 780. An hour that
    // is not a number gives no value, read as -1.
    void minutes_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<int>("expected");
        QTest::newRow("midnight") << "am"
                                  << "12"
                                  << "0" << 0;
        QTest::newRow("noon half past") << "pm"
                                        << "12"
                                        << "30" << 750;
        QTest::newRow("morning") << "am"
                                 << "3"
                                 << "5" << 185;
        QTest::newRow("afternoon") << "pm"
                                   << "3"
                                   << "30" << 930;
        QTest::newRow("neither half counts as afternoon") << ""
                                                          << "1"
                                                          << "0" << 780;
        QTest::newRow("hour not a number") << "am"
                                           << "1a"
                                           << "0" << -1;
    }
    void minutes()
    {
        QFETCH(QString, half);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(int, expected);
        // The same rule is checked twice: on a bare ScheduleRecord, and through a loaded file's
        // GetDayTimes, which returns the minutes as text for day 4.
        ScheduleRecord r;
        r[ScheduleRecord::HalfOfDay] = half;
        r[ScheduleRecord::Hour] = hour;
        r[ScheduleRecord::Minute] = minute;
        QCOMPARE(r.minutes().value_or(-1), expected);

        // The store's own times list follows the same rule.
        Rec row = rec(1, "2009-07-04");
        row.half = half;
        row.hour = hour;
        row.minute = minute;
        loadFile({row});
        QStringList times, periods;
        QVERIFY(store(2009, 7).GetDayTimes(4, times, periods, true));
        QCOMPARE(times, QStringList{QString::number(expected)});
    }

    void monthListKeepsRecords()
    {
        MonthList list;
        ScheduleRecord r;
        r[ScheduleRecord::Name] = QStringLiteral("똠뷁갂 회의");
        r[ScheduleRecord::Link] = QStringLiteral("a\r\nb");
        r[ScheduleRecord::Date] = QStringLiteral("2009-07-04");
        list.append(r);
        // Two copies of one record, then a replacement at index 0, so the checks can tell that
        // replace touched only that index.
        list.append(r);
        r[ScheduleRecord::Name] = QStringLiteral("x");
        list.replace(0, r);
        QCOMPARE(list.count(), 2);
        // The Link line was set with CR LF inside; line() is expected to return it as ab, with
        // both characters dropped.
        QCOMPARE(list.line(0, ScheduleRecord::Link), QStringLiteral("ab"));
        QCOMPARE(list.line(0, ScheduleRecord::Name), QStringLiteral("x"));
        QCOMPARE(list.line(1, ScheduleRecord::Name), QStringLiteral("똠뷁갂 회의"));
        // The day comes from the date's last part, 04 giving 4.
        QCOMPARE(list.day(1), 4);
        list.remove(0);
        QCOMPARE(list.record(0)[ScheduleRecord::Name], QStringLiteral("똠뷁갂 회의"));
        // After the removal the list's bytes are exactly the encoding of the one record left, so
        // remove drops the removed record's bytes as well.
        QCOMPARE(list.bytes(), MonthList::encode(list.record(0)));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QList<Rec>>("records");
        QTest::addColumn<bool>("encrypted");
        const QList<Rec> none;
        // Two records in July 2009 (the second done and with spaces in its name), one in August
        // and one on the last day of the table's range.
        const QList<Rec> some{rec(57, "2009-07-04"), rec(58, "2009-07-04", "똠 뷁 갂", "1"),
                              rec(60, "2009-08-01", "둘째 달"), rec(61, "2029-12-31", "끝")};
        QTest::newRow("empty plain") << none << false;
        QTest::newRow("empty enciphered") << none << true;
        QTest::newRow("records plain") << some << false;
        QTest::newRow("records enciphered") << some << true;
    }
    void roundTrip()
    {
        QFETCH(QList<Rec>, records);
        QFETCH(bool, encrypted);
        // The expected file is built without the store: plain lines turned into bytes, then
        // enciphered with the Schedules rule when the row asks for it.
        const QByteArray plain = linesToBytes(fileLines(records));
        const QByteArray stored = encrypted ? encipherBytes(plain, kKey, CipherRule::Schedules) : plain;
        fx->writeBytes(kFile, stored);

        SchClass s = store(-1, -1, encrypted);
        QVERIFY(s.LoadSchedules());
        // workList is expected to hold the file's lines exactly as read, header included.
        QCOMPARE(s.workList(), fileLines(records));
        QCOMPARE(table->month(2009, 7).count(), records.isEmpty() ? 0 : 2);
        // Removing the file before saving makes the comparison see only what the save wrote.
        QFile::remove(fx->path(kFile));
        QVERIFY(s.SaveSchedules());
        QCOMPARE(fx->readBytes(kFile), stored);
        QVERIFY(reported.isEmpty());
    }

    // Months are written one after another, enciphered through a buffer smaller than the file:
    // the bytes must be those of the file enciphered whole, wherever a month or the buffer ends.
    void savedBytes_data()
    {
        QTest::addColumn<QList<Rec>>("records"); // in month order, as the file keeps them
        QTest::addColumn<bool>("encrypted");
        QList<Rec> longMonth;
        // 800 records of 97 bytes put 77,600 bytes in July 2009, more than the 65,536-byte buffer,
        // so that month passes through the buffer in more than one piece.
        for (int i = 0; i < 800; ++i) // about 77 KB in one month, more than the 64 KiB buffer
            longMonth << sized(i + 1, "2009-07-15", 97);
        longMonth << sized(900, "2009-08-01", 81);
        // Each table is saved both plain and enciphered. Records of 79, 80 and 81 bytes and of
        // 119, 120 and 121 bytes sit just below, at and just above two and three times the key
        // length.
        const QList<std::pair<const char *, QList<Rec>>> tables{
            {"no records", {}},
            {"months of 79, 80 and 81 bytes with empty months between",
             {sized(1, "2009-01-05", 79), sized(2, "2009-03-05", 80), sized(3, "2010-07-05", 81)}},
            {"one month of 119, 120 and 121 bytes",
             {sized(1, "2009-07-01", 119), sized(2, "2009-07-02", 120), sized(3, "2009-07-03", 121)}},
            {"first and last months of the table, then one outside",
             {sized(1, "1980-01-01", 99), sized(2, "2029-12-31", 100), sized(3, "2030-01-01", 101)}},
            {"a month longer than the buffer", longMonth},
        };
        for (const auto &[name, records] : tables) {
            QTest::addRow("%s, plain", name) << records << false;
            QTest::addRow("%s, enciphered", name) << records << true;
        }
    }
    void savedBytes()
    {
        QFETCH(QList<Rec>, records);
        QFETCH(bool, encrypted);
        const QByteArray plain = linesToBytes(fileLines(records));
        const QByteArray expected = encrypted ? encipherBytes(plain, kKey, CipherRule::Schedules) : plain;
        fx->writeBytes(kFile, expected);
        QVERIFY(store(-1, -1, encrypted).LoadSchedules());

        // Months that still share the loaded bytes.
        QFile::remove(fx->path(kFile));
        // Saving a table that was only loaded must give back the file byte for byte.
        QVERIFY(store(-1, -1, encrypted).SaveSchedules());
        QCOMPARE(fx->readBytes(kFile), expected);

        // A month that holds bytes of its own after an edit, between months that do not.
        if (!records.isEmpty()) {
            // Takes the first record's year and month, then sets its group (day -1 selects by id)
            // to the value it already holds. The month now holds bytes of its own, yet the saved
            // file must not change.
            const auto date = ScheduleRecord::fromLines(records.first().lines(), 0)->dateParts().value();
            QVERIFY(store(date[0], date[1], encrypted)
                        .SetScheduleGroup(-1, records.first().id.toInt(), records.first().group));
            QCOMPARE(fx->readBytes(kFile), expected);
        }
        QVERIFY(reported.isEmpty());
    }

    void blankLinesAfterTheRecordsAreNotRecords()
    {
        // Two empty lines follow the counted record; they must load without a report and without
        // marking lines past the count.
        fx->writeBytes(kFile, linesToBytes(fileLines({rec(1, "2009-07-01")}) << QString() << QString()));
        QVERIFY(store(-1, -1, false).LoadSchedules());
        QCOMPARE(table->month(2009, 7).count(), 1);
        QVERIFY(reported.isEmpty());
        QVERIFY(!table->linesPastCount);
    }

    void linesPastTheCount_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("encrypted");
        // Rows put a whole extra record past the count, plain and enciphered, or loose text with
        // an empty line inside.
        const QByteArray record = linesToBytes(rec(2, "2009-07-02", "past").lines());
        QTest::newRow("a record past the count") << record << false;
        QTest::newRow("a record past the count, enciphered") << record << true;
        QTest::newRow("stray lines") << QByteArray("stray\r\n\r\nline") << false;
    }
    // The counted records are read and the rest ignored; the first save, which drops the rest,
    // first keeps the file as found beside it, says so once, and never replaces an earlier copy.
    void linesPastTheCount()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, encrypted);
        QStringList notices;
        // The notice handler is static; the scope guard removes it even when a failing check
        // returns early.
        SchClass::setNoticeHandler([&notices](const QString &text) { notices.append(text); });
        const auto cleanup = qScopeGuard([] { SchClass::setNoticeHandler({}); });
        const QByteArray plain = linesToBytes(fileLines({rec(1, "2009-07-01", "counted")})) + tail;
        const QByteArray found = encrypted ? encipherBytes(plain, kKey, CipherRule::Schedules) : plain;
        // Name of the copy expected beside the file once a save drops the extra lines.
        const QString copy = kFile + QStringLiteral(".as-found");
        fx->writeBytes(kFile, found);

        // Loading alone writes no copy and sends no report.
        QVERIFY(store(-1, -1, encrypted).LoadSchedules());
        QVERIFY(reported.isEmpty());
        QCOMPARE(names(table->month(2009, 7)), L({"counted"}));
        QVERIFY(!QFile::exists(fx->path(copy)));

        SchClass s = store(2009, 7, encrypted);
        // This add saves, which writes the as-found copy and sends one notice ending in its path;
        // the delete and second add save again with no new notice.
        QVERIFY(s.AddSchedule(rec(3, "2009-07-03", "added").lines()));
        QCOMPARE(fx->readBytes(copy), found);
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().endsWith(fx->path(copy)));
        QVERIFY(s.DeleteSchedule(3));
        QVERIFY(s.AddSchedule(rec(4, "2009-07-04", "again").lines()));
        QCOMPARE(notices.size(), 1);
        // Only the schedules file and its single copy remain, so the repeated saves leave no other
        // file in the folder.
        const QStringList side = QDir(fx->path(QStringLiteral("users/kim/schedules"))).entryList(QDir::Files);
        QCOMPARE(side, (QStringList{QStringLiteral("schedules.dwsd"), QStringLiteral("schedules.dwsd.as-found")}));

        // The saved file holds the counted records and the new one, and nothing past them.
        const QByteArray saved = fx->readBytes(kFile);
        ScheduleTable reread;
        // The saved file is parsed without the store, deciphered first when needed, to check that
        // the added record is gone, the second one is in and the extra tail was dropped.
        QVERIFY(parseSchedulesFile(encrypted ? decipherBytes(saved, kKey, CipherRule::Schedules) : saved, reread));
        QVERIFY(!reread.linesPastCount);
        QCOMPARE(names(reread.month(2009, 7)), L({"counted", "again"}));

        // The same trouble again later: a second copy beside the first.
        fx->writeBytes(kFile, found);
        // With the same bytes written back, the next save leaves the first copy as it was and
        // writes a second one named with -2, sending one more notice.
        QVERIFY(store(-1, -1, encrypted).LoadSchedules());
        QVERIFY(store(2009, 7, encrypted).SaveSchedules());
        QCOMPARE(fx->readBytes(copy), found);
        QCOMPARE(fx->readBytes(copy + QStringLiteral("-2")), found);
        QCOMPARE(notices.size(), 2);
    }

    void encipheredGoldenBytes()
    {
        // 90 bytes: the key position runs on over every CR LF and wraps at 40.
        Rec r = rec(7, "2009-07-04", "A");
        // A one-letter group and, below, the detail line replaced by D keep every line short and
        // ASCII, giving the 90-byte file.
        r.group = QStringLiteral("G");
        loadFile({});
        SchClass s = store(2009, 7, true);
        // replaceInStrings swaps the fixed detail line. AddSchedule on the empty loaded table
        // saves, and it saves enciphered because this store has encrypted set.
        QVERIFY(s.AddSchedule(QStringList{r.lines()}.replaceInStrings(QStringLiteral("세부"), QStringLiteral("D"))));
        const QByteArray golden = QByteArray::fromHex(
            "53a4959b9999aba39d59c5c3d7c588733a6262666465434169466b99706e95733a723f3d7b42407b3d3b62403e65"
            "434145439392939d9296675e6267413f674442a9ce6f6d97727063613f3d413f43413d3b3f3d413f43414543");
        const QByteArray bytes = fx->readBytes(kFile);
        QCOMPARE(bytes.toHex(), golden.toHex());
        // The file ends with a line feed, so its stored byte must equal the line feed's value plus
        // the key byte at the same position modulo 40.
        QCOMPARE(quint8(bytes.back()), quint8('\n' + kKey[(bytes.size() - 1) % 40]));

        // A fresh table and a load of the enciphered file show that the bytes decipher back to
        // group G.
        table = std::make_unique<ScheduleTable>();
        QVERIFY(store(-1, -1, true).LoadSchedules());
        QCOMPARE(table->month(2009, 7).record(0)[ScheduleRecord::Group], QStringLiteral("G"));
    }

    void monthOrderAndOutOfRange()
    {
        // Records out of date order, plus dates before and after the table's years, a month 13, a
        // month 00 and text that is no date.
        const QList<Rec> file{rec(1, "2009-08-01", "a"), rec(2, "2009-07-02", "b"), rec(3, "1979-12-31", "c"),
                              rec(4, "2009-07-01", "d"), rec(5, "2030-01-01", "e"), rec(6, "2009-13-01", "f"),
                              rec(7, "2009-00-05", "g"), rec(8, "garbage", "h"),    rec(9, "1980-01-01", "i")};
        loadFile(file);
        // Within a month records keep file order, so b comes before d although d's day is earlier.
        QCOMPARE(names(table->month(2009, 7)), (L({"b", "d"})));
        QCOMPARE(names(table->month(2009, 8)), L({"a"}));
        QCOMPARE(names(table->outOfRange), (L({"c", "e", "f", "g", "h"})));

        QVERIFY(store().SaveSchedules());
        // Saved order is months from earliest to latest, starting with i in January 1980, then
        // every record outside the table in the order it was read.
        const QList<Rec> expected{file[8], file[1], file[3], file[0], file[2], file[4], file[5], file[6], file[7]};
        QCOMPARE(fx->readLines(kFile), fileLines(expected));
    }

    void lookupPositions_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("includeDone");
        QTest::addColumn<QString>("expected");
        // Positions count within one day: without done records, day 5 holds B then D; with them,
        // A, B, C, D. Day -1 reads the number as an id; id 1 is the done A, so it is found only
        // when done records count.
        QTest::newRow("first not done") << 5 << 0 << false << "B";
        QTest::newRow("first with done") << 5 << 0 << true << "A";
        QTest::newRow("second not done") << 5 << 1 << false << "D";
        QTest::newRow("second with done") << 5 << 1 << true << "B";
        QTest::newRow("past the not-done ones") << 5 << 2 << false << "err";
        QTest::newRow("last with done") << 5 << 3 << true << "D";
        QTest::newRow("other day") << 6 << 0 << false << "E";
        QTest::newRow("empty day") << 7 << 0 << true << "err";
        QTest::newRow("id of a done record") << -1 << 1 << true << "A";
        QTest::newRow("id of a done record, done skipped") << -1 << 1 << false << "err";
        QTest::newRow("id") << -1 << 5 << false << "D";
    }
    void lookupPositions()
    {
        QFETCH(int, day);
        QFETCH(int, number);
        QFETCH(bool, includeDone);
        QFETCH(QString, expected);
        loadPositionsMonth();
        SchClass s = store(2009, 7);
        QStringList out{QStringLiteral("old")};
        // A lookup that finds nothing still succeeds and replaces the list with the single line
        // err; a found record replaces it with its 20 lines.
        QVERIFY(s.GetScheduleRecord(day, number, out, includeDone));
        QCOMPARE(out.size(), expected == u"err" ? 1 : 20);
        QCOMPARE(out.size() == 1 ? out[0] : out[ScheduleRecord::Name], expected);

        QStringList appended{QStringLiteral("kept")};
        // The append form adds the same lines after what the list already held.
        QVERIFY(s.AppendScheduleRecord(day, number, appended, includeDone));
        QCOMPARE(appended, QStringList{QStringLiteral("kept")} + out);
    }

    void settersCountDoneRecords_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("changed"); // name of the record changed, empty for none
        // Setters count done records at every position, unlike lookups without them. Day 5 holds
        // four records, so position 4 fails, as does an id no record has.
        QTest::newRow("position 1 is B, although lookups without done give D") << 5 << 1 << "B";
        QTest::newRow("position 0 is the done A") << 5 << 0 << "A";
        QTest::newRow("by id") << -1 << 3 << "E";
        QTest::newRow("no such position") << 5 << 4 << "";
        QTest::newRow("no such id") << -1 << 99 << "";
    }
    void settersCountDoneRecords()
    {
        QFETCH(int, day);
        QFETCH(int, number);
        QFETCH(QString, changed);
        loadPositionsMonth();
        const QByteArray before = fx->readBytes(kFile);
        SchClass s = store(2009, 7);
        // Both setters must choose the same record; the done value 7 is stored as the text 7.
        QCOMPARE(s.SetScheduleGroup(day, number, QStringLiteral("새 그룹")), !changed.isEmpty());
        QCOMPARE(s.SetScheduleDone(day, number, 7), !changed.isEmpty());
        const MonthList &m = table->month(2009, 7);
        for (int i = 0; i < m.count(); ++i) {
            const bool isChanged = m.line(i, ScheduleRecord::Name) == changed;
            QCOMPARE(m.line(i, ScheduleRecord::Group), isChanged ? QStringLiteral("새 그룹") : QStringLiteral("일반"));
            QCOMPARE(m.line(i, ScheduleRecord::Done) == u"7", isChanged);
        }
        // A failed setter writes nothing; a successful one leaves the file equal to the table
        // encoded with version 10300.
        if (changed.isEmpty())
            QCOMPARE(fx->readBytes(kFile), before);
        else
            QCOMPARE(fx->readBytes(kFile), schedulesFileBytes(*table, 10300));
    }

    void dayQueries()
    {
        // Day 5 holds a done timed record, an untimed one and one bound to timetable period 4; day
        // 31 holds one, and the record dated day 00 counts on no day.
        loadFile({rec(1, "2009-07-05", "A", "1"), untimed(6, "2009-07-05", "untimed"),
                  periodRec(7, "2009-07-05", "period", "4", "0"), rec(8, "2009-07-31", "last"),
                  rec(9, "2009-07-00", "day zero")});
        SchClass s = store(2009, 7);

        QStringList counts;
        QVERIFY(s.GetMonthDayCounts(counts, true));
        // 33 entries, indexed by day number 0 to 32; only 5 and 31 are filled. Day 5 shows 3 with
        // done records and 2 without.
        QStringList expected(33, QStringLiteral("0"));
        expected[5] = QStringLiteral("3");
        expected[31] = QStringLiteral("1");
        QCOMPARE(counts, expected);
        QVERIFY(s.GetMonthDayCounts(counts, false));
        expected[5] = QStringLiteral("2");
        QCOMPARE(counts, expected);

        QStringList list;
        QVERIFY(s.GetDayScheduleNames(5, list, true));
        QCOMPARE(list, (L({"A", "untimed", "period"})));
        QVERIFY(s.GetDayScheduleNames(5, list, false));
        QCOMPARE(list, (L({"untimed", "period"})));
        QVERIFY(s.GetDayKinds(5, list, false));
        QCOMPARE(list, (L({"0", "1"})));
        QVERIFY(s.GetDayGroups(5, list, false));
        QCOMPARE(list, (QStringList{QStringLiteral("일반"), QStringLiteral("학교")}));
        QVERIFY(s.GetDayDoneFlags(5, list));
        QCOMPARE(list, (L({"1", "0", "0"})));
        QStringList times, periods;
        QVERIFY(s.GetDayTimes(5, times, periods, true));
        QCOMPARE(times, (L({"930", "-1", "540"})));
        QCOMPARE(periods, (L({"", "", "4"})));

        table = std::make_unique<ScheduleTable>();
        // A freshly loaded empty file counts 0 on every day of the month.
        loadFile({});
        QVERIFY(store(2009, 7).GetMonthDayCounts(counts, true));
        QCOMPARE(counts, QStringList(33, QStringLiteral("0")));
    }

    void busyGuardLeavesEverythingAlone()
    {
        loadPositionsMonth();
        const QByteArray before = fx->readBytes(kFile);
        // With busy set, every query and edit below must return false, leave both lists as the
        // caller gave them, and create no details file. Table and file must stay untouched, with
        // no report.
        SchClass s = store(2009, 7, false, true);
        const QStringList untouched{QStringLiteral("caller's line")};
        QStringList a = untouched, b = untouched;
        QVERIFY(!s.GetMonthDayCounts(a, true));
        QVERIFY(!s.GetDayScheduleNames(5, a, true));
        QVERIFY(!s.GetDayKinds(5, a, true));
        QVERIFY(!s.GetDayGroups(5, a, true));
        QVERIFY(!s.GetDayDoneFlags(5, a));
        QVERIFY(!s.GetDayTimes(5, a, b, true));
        QVERIFY(!s.GetScheduleRecord(5, 0, a, true));
        QVERIFY(!s.AppendScheduleRecord(5, 0, a, true));
        QCOMPARE(a, untouched);
        QCOMPARE(b, untouched);
        QCOMPARE(s.monthRecords(), nullptr);

        QVERIFY(!s.AddScheduleWithDetails(9, 0, QStringLiteral("n"), QStringLiteral("g"), QStringLiteral("d"), 0, 0,
                                          QString(), rec(9, "2009-07-05").lines().mid(8), "{\\rtf1}"));
        // The details passed above would belong to id 9; its details file must not exist
        // afterwards.
        QVERIFY(!QFile::exists(*detailsFilePath(QStringLiteral("kim"), QStringLiteral("9"))));
        QVERIFY(!s.AddSchedule(rec(9, "2009-07-05").lines()));
        QVERIFY(!s.DeleteSchedule(1));
        QVERIFY(!s.SetScheduleDone(5, 0, 0));
        QVERIFY(!s.SetScheduleGroup(5, 0, QStringLiteral("x")));
        QVERIFY(!s.ChangeScheduleDate(5, 0, QStringLiteral("2009-08-01")));
        QCOMPARE(table->month(2009, 7).count(), 5);
        QCOMPARE(fx->readBytes(kFile), before);
        QVERIFY(reported.isEmpty());
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("encrypted");
        // Rows spoil a good two-record file: a count that is no number or is negative, 30 bytes
        // cut off the end, no bytes at all, a changed marker, or plain and enciphered bytes read
        // the other way or with another key.
        const QByteArray good = linesToBytes(fileLines({rec(1, "2009-07-01"), rec(2, "2009-07-02")}));
        QTest::newRow("count not a number") << QByteArray(good).replace("\r\n2\r\n", "\r\n2x\r\n") << false;
        QTest::newRow("negative count") << QByteArray(good).replace("\r\n2\r\n", "\r\n-2\r\n") << false;
        QTest::newRow("truncated") << good.left(good.size() - 30) << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("wrong marker") << QByteArray(good).replace("#schedule", "#scheduel") << false;
        QTest::newRow("plain file read as enciphered") << good << true;
        QTest::newRow("enciphered with another key")
            << encipherBytes(good, "fedcba9876543210fedcba9876543210fedcba98", CipherRule::Schedules) << true;
        QTest::newRow("enciphered file read as plain") << encipherBytes(good, kKey, CipherRule::Schedules) << false;
    }
    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, encrypted);

        // A loaded table stays as it was.
        loadFile({rec(9, "2009-07-09", "kept")});
        // The bad bytes replace the file after a good load; the failed reload reports once and
        // keeps the earlier records.
        fx->writeBytes(kFile, bytes);
        QVERIFY(!store(-1, -1, encrypted).LoadSchedules());
        QCOMPARE(reported, QStringList{kDamaged});
        QCOMPARE(names(table->month(2009, 7)), L({"kept"}));

        // A table whose first load failed is never saved over the file.
        table = std::make_unique<ScheduleTable>();
        // A new table whose only load failed refuses every call that would write, and the damaged
        // file keeps its bytes.
        QVERIFY(!store(-1, -1, encrypted).LoadSchedules());
        SchClass s = store(2009, 7, encrypted);
        QVERIFY(!s.AddSchedule(rec(3, "2009-07-03").lines()));
        QVERIFY(!s.SaveSchedules());
        QVERIFY(!s.DeleteSchedule(1));
        QCOMPARE(fx->readBytes(kFile), bytes);
    }

    // A reload parses into the memory of the table it replaced: after a damaged file the table in
    // use is the last good one, and loads that follow give the file's records and bytes again.
    void reloadsReuseTheReplacedTable()
    {
        const QList<Rec> first{rec(1, "2009-07-01", "one"), rec(2, "2009-08-02", "two"), rec(3, "2030-01-01", "far")};
        const QList<Rec> second{rec(4, "2009-07-03", "three"), rec(5, "2010-01-01", "four")};
        loadFile(first);
        loadFile(second);
        // The first file cut to 120 bytes fails to parse; the table must still show the second
        // file, with August empty and the loaded flag set.
        fx->writeBytes(kFile, linesToBytes(fileLines(first)).left(120));
        QVERIFY(!store().LoadSchedules());
        QCOMPARE(reported, QStringList{kDamaged});
        QCOMPARE(names(table->month(2009, 7)), L({"three"}));
        QCOMPARE(names(table->month(2010, 1)), L({"four"}));
        QCOMPARE(table->month(2009, 8).count(), 0);
        QVERIFY(table->loaded);

        // Months far longer than the same months in the table whose memory is used again.
        QList<Rec> many;
        // 200 records in July and 100 in August, far more than any earlier file held in those
        // months.
        for (int i = 0; i < 300; ++i)
            many.append(rec(100 + i, i < 200 ? "2009-07-04" : "2009-08-05", "many"));
        // Alternates small and large files, so each load reuses memory left by a table of another
        // size. Each save must match the source lines and parse back to an equal table.
        for (const QList<Rec> &records : {first, second, first, first, many, second, many}) {
            loadFile(records);
            QVERIFY(store().SaveSchedules());
            QCOMPARE(fx->readLines(kFile), fileLines(records));
            ScheduleTable reread;
            QVERIFY(parseSchedulesFile(fx->readBytes(kFile), reread));
            compareTables(*table, reread);
        }

        // July's records lie together until its last one, which comes after August's: the month is
        // gathered from the records found before and the one after.
        QList<Rec> apart = many;
        // id 999 comes after August's records in the file, yet belongs to July.
        apart.append(rec(999, "2009-07-06", "last"));
        loadFile(apart);
        QStringList july(200, QStringLiteral("many"));
        july.append(QStringLiteral("last"));
        QCOMPARE(names(table->month(2009, 7)), july);
        // Index 199 is the last of the 200 records on day 4 and index 200 the late record on day
        // 6.
        QCOMPARE(table->month(2009, 7).day(199), 4);
        QCOMPARE(table->month(2009, 7).day(200), 6);
        QCOMPARE(table->month(2009, 8).count(), 100);

        // A copy of a loaded table keeps its records while the loads after it fill the memory of the
        // tables they replace; a month of the copy that changes changes alone.
        loadFile({rec(1, "2009-07-01", "one", "1"), rec(2, "2009-07-02", "two"), rec(3, "2009-08-03", "three")});
        // The copy is taken before five more loads into the shared table. It must keep its own
        // records, and an append to its August must leave its July and the shared table unchanged.
        ScheduleTable copy = *table;
        for (const QList<Rec> &records : {second, many, first, many, second})
            loadFile(records);
        copy.month(2009, 8).appendEncoded(linesToBytes(rec(4, "2009-08-04", "four").lines()));
        QCOMPARE(names(copy.month(2009, 7)), L({"one", "two"}));
        QCOMPARE(copy.month(2009, 7).day(1), 2);
        QVERIFY(copy.month(2009, 7).isDone(0) && !copy.month(2009, 7).isDone(1));
        QCOMPARE(names(copy.month(2009, 8)), L({"three", "four"}));
        QCOMPARE(copy.month(2009, 8).day(1), 4);
        QCOMPARE(names(table->month(2009, 7)), L({"three"}));
    }

    void missingFileIsReported()
    {
        // No file was written: the load fails, reports the damaged-file message and leaves the
        // table unloaded.
        QVERIFY(!store().LoadSchedules());
        QCOMPARE(reported, QStringList{kDamaged});
        QVERIFY(!table->loaded);
    }

    void storeOutsideTheTableIsRefused()
    {
        loadFile({rec(1, "2009-07-01")});
        const QByteArray before = fx->readBytes(kFile);
        // Months before and after the table's range, months 13 and 0, and no month at all; each
        // store refuses the header check, the day counts and the add.
        for (const auto &[year, month] :
             {std::pair{1979, 12}, std::pair{2030, 1}, std::pair{2009, 13}, std::pair{2009, 0}, std::pair{-1, -1}}) {
            SchClass s = store(year, month);
            QStringList out;
            QVERIFY(!s.CheckScheduleHeader());
            QVERIFY(!s.GetMonthDayCounts(out, true));
            QVERIFY(!s.AddSchedule(rec(2, "2009-07-01").lines()));
        }
        // Fifteen refused calls across five stores yield exactly five messages.
        QCOMPARE(reported, QStringList(5, kDamaged));
        QCOMPARE(fx->readBytes(kFile), before);
    }

    void addWithDetails_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("enciphered") << true;
    }
    void addWithDetails()
    {
        QFETCH(bool, encrypted);
        // Starts from an enciphered empty file, replaced by a plain one for the plain row, so the
        // file matches the mode of the store that loads it.
        fx->writeBytes(kFile, encipherBytes(linesToBytes(fileLines({})), kKey, CipherRule::Schedules));
        if (!encrypted)
            writeFile({});
        QVERIFY(store(-1, -1, encrypted).LoadSchedules());
        // Raw details bytes: the enciphered row expects them stored under the Details rule, the
        // plain row byte for byte.
        const QByteArray details = "{\\rtf1 \\'c8\\'b8\\'c0\\'c7}";
        const QStringList params = rec(0, "2009-07-04").lines().mid(8);
        // Adds id 57 with default name, group and detail text, taking date and time lines from
        // params; the record must equal rec(57, ...) and the details must land in details/57.dwsd.
        QVERIFY(store(2009, 7, encrypted)
                    .AddScheduleWithDetails(57, 0, QStringLiteral("회의"), QStringLiteral("일반"),
                                            QStringLiteral("세부"), 0, 0, QString(), params, details));
        QCOMPARE(table->month(2009, 7).record(0).lines,
                 ScheduleRecord::fromLines(rec(57, "2009-07-04").lines(), 0)->lines);
        const QByteArray plain = linesToBytes(fileLines({rec(57, "2009-07-04")}));
        QCOMPARE(fx->readBytes(kFile), encrypted ? encipherBytes(plain, kKey, CipherRule::Schedules) : plain);
        const QByteArray stored = fx->readBytes(QStringLiteral("users/kim/schedules/details/57.dwsd"));
        QCOMPARE(stored, encrypted ? encipherBytes(details, kKey, CipherRule::Details) : details);
    }

    void failedDetailsStoresNoRecord()
    {
        loadFile({rec(1, "2009-07-01")});
        const QByteArray before = fx->readBytes(kFile);
        // A file at the details folder's path makes writing details fail; the record must then be
        // neither added to the table nor saved.
        QVERIFY(QDir(fx->path(QStringLiteral("users/kim/schedules/details"))).removeRecursively());
        fx->writeBytes(QStringLiteral("users/kim/schedules/details"), "a file where the folder was");
        QVERIFY(!store(2009, 7).AddScheduleWithDetails(2, 0, QStringLiteral("n"), QStringLiteral("g"),
                                                       QStringLiteral("d"), 0, 0, QString(),
                                                       rec(2, "2009-07-02").lines().mid(8), "{}"));
        QCOMPARE(table->month(2009, 7).count(), 1);
        QCOMPARE(fx->readBytes(kFile), before);
    }

    void failedSaveKeepsTable()
    {
        loadFile({rec(1, "2009-07-01"), rec(2, "2009-07-02")});
        const QString folder = fx->path(QStringLiteral("users/kim/schedules"));
        // Moving the schedules folder away and putting a file at its path makes every save fail.
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".moved")));
        fx->writeBytes(QStringLiteral("users/kim/schedules"), "a file where the folder was");
        SchClass s = store(2009, 7);
        // Each failing edit must leave the table as loaded and report once, three reports for
        // three edits.
        QVERIFY(!s.DeleteSchedule(1));
        QVERIFY(!s.SetScheduleDone(1, 0, 1));
        QVERIFY(!s.AddSchedule(rec(3, "2009-07-03").lines()));
        QCOMPARE(names(table->month(2009, 7)), (QStringList{QStringLiteral("회의"), QStringLiteral("회의")}));
        QCOMPARE(table->month(2009, 7).line(0, ScheduleRecord::Done), QStringLiteral("0"));
        QCOMPARE(reported.size(), 3);
    }

    // An edit stores the record again under its id, writing the new details first. When the record
    // cannot be saved, the schedule keeps the details it had, and a new one leaves no file behind.
    void failedSaveKeepsTheOldDetails()
    {
        loadFile({rec(1, "2009-07-01")});
        const QString details = QStringLiteral("users/kim/schedules/details/1.dwsd");
        fx->writeBytes(details, "{\\rtf1 old}");
        // A folder where the schedules file is: the save cannot put its file in place.
        const QString file = fx->path(kFile);
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        // The date and time lines of a default record, passed as the record's parameters.
        const QStringList times = rec(1, "2009-07-01").lines().mid(8);
        QVERIFY(!store(2009, 7).AddScheduleWithDetails(1, 0, QStringLiteral("n"), QStringLiteral("g"),
                                                       QStringLiteral("d"), 0, 0, QString(), times, "{\\rtf1 new}"));
        // id 1 already had details; after the failed save its details file still holds the old
        // text.
        QCOMPARE(fx->readBytes(details), QByteArray("{\\rtf1 old}"));
        QVERIFY(!store(2009, 7).AddScheduleWithDetails(2, 0, QStringLiteral("n"), QStringLiteral("g"),
                                                       QStringLiteral("d"), 0, 0, QString(), times, "{}"));
        QVERIFY(!QFile::exists(fx->path(QStringLiteral("users/kim/schedules/details/2.dwsd"))));
    }

    void deleteTakesFirstOfSameId()
    {
        // Two records share id 5; deletion by id removes the first in file order.
        loadFile({rec(5, "2009-07-01", "first"), rec(5, "2009-07-02", "second"), rec(6, "2009-07-03", "other")});
        SchClass s = store(2009, 7);
        QVERIFY(s.DeleteSchedule(5));
        QCOMPARE(names(table->month(2009, 7)), (L({"second", "other"})));
        // Deleting an id that no record has fails and saves nothing.
        QVERIFY(!s.DeleteSchedule(7));
        QCOMPARE(fx->readLines(kFile), fileLines({rec(5, "2009-07-02", "second"), rec(6, "2009-07-03", "other")}));
    }

    void changeDateMovesRecord_data()
    {
        QTest::addColumn<QString>("newDate");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month"); // 0: outside the table
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("to a later month: before its records") << "2009-08-20" << 2009 << 8 << L({"moved", "august"});
        QTest::newRow("to an earlier month: after its records") << "2009-06-20" << 2009 << 6 << L({"june", "moved"});
        QTest::newRow("to an earlier year") << "1999-06-20" << 1999 << 6 << L({"1999", "moved"});
        QTest::newRow("same month") << "2009-07-30" << 2009 << 7 << L({"moved", "stays"});
        QTest::newRow("outside the table: before the records kept there")
            << "2030-01-05" << 0 << 0 << L({"moved", "outside"});
        // The row expects a date without two-digit month and day to be treated as no date and go
        // outside the table.
        QTest::newRow("not a date: outside the table") << "2009-7-5" << 0 << 0 << L({"moved", "outside"});
    }
    void changeDateMovesRecord()
    {
        QFETCH(QString, newDate);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QStringList, expected);
        loadFile({rec(9, "1999-06-01", "1999"), rec(1, "2009-06-01", "june"), rec(2, "2009-07-05", "moved"),
                  rec(3, "2009-07-06", "stays"), rec(4, "2009-08-01", "august"), rec(5, "2031-01-01", "outside")});
        // Day 5, position 0 is the record named moved, the only one on that day.
        QVERIFY(store(2009, 7).ChangeScheduleDate(5, 0, newDate));
        QCOMPARE(names(month ? table->month(year, month) : table->outOfRange), expected);
        // Unless the new date stays in July, July keeps only the record named stays.
        if (month != 7)
            QCOMPARE(names(table->month(2009, 7)), L({"stays"}));

        // The table is the one a reload of the saved file gives.
        ScheduleTable reread;
        // Parsing the saved file on its own must give the same table, so the move was saved where
        // the table put it.
        QVERIFY(parseSchedulesFile(fx->readBytes(kFile), reread));
        compareTables(*table, reread);
    }

    void templateLoads()
    {
        // Copies the template shipped under data/userscommon, an empty file of version 10300; load
        // and save must give it back unchanged.
        QFile::remove(fx->path(kFile));
        QVERIFY(QFile::copy(fx->path(QStringLiteral("data/userscommon/schedules.dwsd")), fx->path(kFile)));
        const QByteArray bytes = fx->readBytes(kFile);
        QCOMPARE(bytes, QByteArray("#schedule data#\r\n10300\r\n0\r\n"));
        SchClass s = store();
        QVERIFY(s.LoadSchedules());
        QVERIFY(s.SaveSchedules());
        QCOMPARE(fx->readBytes(kFile), bytes);
    }

    void lineEndsAreNormalised()
    {
        // The expected bytes use CR LF. The file written uses bare LF, and a bare CR after the
        // marker; loading and saving must restore CR LF throughout.
        QByteArray bytes = linesToBytes(fileLines({rec(1, "2009-07-01"), rec(2, "2009-07-02")}));
        const QByteArray expected = bytes;
        bytes.replace("\r\n", "\n");
        bytes.replace("#\n", "#\r");
        fx->writeBytes(kFile, bytes);
        SchClass s = store();
        QVERIFY(s.LoadSchedules());
        QVERIFY(s.SaveSchedules());
        QCOMPARE(fx->readBytes(kFile), expected);
    }
};

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestSchedules)
#include "tst_schedules.moc"
