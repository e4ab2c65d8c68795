// The report lists' decisions over real stores: which rows a range holds, how they sort, which record
// an edit source stands for, the exchange file, and the routine page's timetable.

#include "viewfixture.h"

#include "core/exchange/scheduleexchange.h"
#include "core/store/groups.h"
#include "core/text/clock.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/views/routine.h"
#include "core/views/schedulelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

using namespace dw;
using namespace dw::views;
using namespace Qt::StringLiterals;

namespace {

QStringList ids(const QList<ScheduleListRow> &rows)
{
    QStringList out;
    for (const ScheduleListRow &r : rows)
        out.append(r.id);
    return out;
}

QStringList withGroup(QStringList record, const QString &group)
{
    record[ScheduleRecord::Group] = group;
    return record;
}

// Every column given, in both directions.
void sortCases(std::initializer_list<int> columns)
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("direction");
    for (const int column : columns) {
        QTest::addRow("column %d ascending", column) << column << 1;
        QTest::addRow("column %d descending", column) << column << -1;
    }
}

QList<ScheduleListRow> refRows(const ScheduleTable &table, const std::vector<ScheduleRowRef> &refs)
{
    QList<ScheduleListRow> rows;
    for (const ScheduleRowRef &r : refs)
        rows.append(refRow(table, r));
    return rows;
}

ScheduleListRow row(const QString &id, const QString &date)
{
    ScheduleListRow r;
    r.id = id;
    r.date = date;
    return r;
}

// Every record of the table, month by month, as (id, name, date).
QStringList tableRecords(ScheduleTable &table)
{
    QStringList out;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const MonthList &list = table.month(y, m);
            for (int i = 0; i < list.count(); ++i)
                out.append(list.line(i, ScheduleRecord::Id) + u'|' + list.line(i, ScheduleRecord::Name) + u'|'
                           + list.line(i, ScheduleRecord::Date));
        }
    }
    return out;
}

} // namespace

class ScheduleListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ViewsFixture> fx;

    // Around a year end: 2024-12-30 (done), 2024-12-31 (group 학교, name 수학 숙제), 2025-01-01,
    // 2025-01-02 (done, name 수학 시험), 2025-02-03 (갂자), and 1980-01-01 / 2029-12-31 at the table's
    // edges; then `more`.
    void yearEnd(const QList<QStringList> &more = {})
    {
        fx->setSchedules(
            QList<QStringList>{test::normalRecord(1, QDate(2024, 12, 30), u"정리"_s, u"09:00"_s, true),
                               withGroup(test::normalRecord(2, QDate(2024, 12, 31), u"수학 숙제"_s), u"학교"_s),
                               test::normalRecord(3, QDate(2025, 1, 1), u"새해 인사"_s, u"10:00"_s),
                               test::normalRecord(4, QDate(2025, 1, 2), u"수학 시험"_s, u"13:00"_s, true),
                               test::normalRecord(5, QDate(1980, 1, 1), u"처음"_s),
                               test::normalRecord(6, QDate(2029, 12, 31), u"마지막"_s),
                               // 갂 is 81 41 in CP949: its second byte is the letter A.
                               test::normalRecord(7, QDate(2025, 2, 3), u"갂자"_s)}
            + more);
    }

private Q_SLOTS:
    void init() { fx = std::make_unique<test::ViewsFixture>(); }
    void cleanup()
    {
        Clock::reset();
        fx.reset();
    }

    void fillRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<std::optional<QString>>("group");
        QTest::addColumn<bool>("showDone");
        QTest::addColumn<bool>("showNotDone");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        const std::optional<QString> all;
        const auto group = [](const QString &name) { return std::optional<QString>(name); };
        QTest::newRow("same day") << QDate(2024, 12, 31) << QDate(2024, 12, 31) << all << true << true << QString()
                                  << QStringList{u"2"_s};
        QTest::newRow("reversed range") << QDate(2025, 1, 2) << QDate(2024, 12, 30) << all << true << true << QString()
                                        << QStringList{};
        QTest::newRow("across the year end") << QDate(2024, 12, 31) << QDate(2025, 1, 1) << all << true << true
                                             << QString() << QStringList{u"2"_s, u"3"_s};
        QTest::newRow("whole table") << QDate(1980, 1, 1) << QDate(2029, 12, 31) << all << true << true << QString()
                                     << QStringList{u"5"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s,
                                                    u"7"_s, u"8"_s, u"9"_s, u"6"_s};
        QTest::newRow("not done only") << QDate(2024, 12, 1) << QDate(2025, 1, 31) << all << false << true << QString()
                                       << QStringList{u"2"_s, u"3"_s};
        QTest::newRow("done only") << QDate(2024, 12, 1) << QDate(2025, 1, 31) << all << true << false << QString()
                                   << QStringList{u"1"_s, u"4"_s};
        QTest::newRow("both switches off")
            << QDate(2024, 12, 1) << QDate(2025, 1, 31) << all << false << false << QString() << QStringList{};
        QTest::newRow("a group") << QDate(2024, 12, 1) << QDate(2025, 1, 31) << group(u"학교"_s) << true << true
                                 << QString() << QStringList{u"2"_s};
        QTest::newRow("a search, done ones too") << QDate(2024, 12, 1) << QDate(2025, 1, 31) << all << true << true
                                                 << u"수학"_s << QStringList{u"2"_s, u"4"_s};
        QTest::newRow("a search inside a character's bytes")
            << QDate(2025, 2, 1) << QDate(2025, 2, 28) << all << true << true << u"A"_s << QStringList{};
        QTest::newRow("a search for an extended syllable")
            << QDate(2025, 2, 1) << QDate(2025, 2, 28) << all << true << true << u"갂"_s << QStringList{u"7"_s};
        QTest::newRow("a search, group and switch") << QDate(2024, 12, 1) << QDate(2025, 1, 31) << group(u"일반"_s)
                                                    << false << true << u"수학"_s << QStringList{};
        // A group may be named like the list page's first item; the filter then takes that group alone.
        QTest::newRow("a group named like the all-groups item")
            << QDate(2025, 3, 1) << QDate(2025, 3, 31) << group(u"<전체 그룹>"_s) << true << true << QString()
            << QStringList{u"8"_s};
        QTest::newRow("a search minds letter case")
            << QDate(2025, 3, 1) << QDate(2025, 3, 31) << all << true << true << u"abc"_s << QStringList{u"9"_s};
    }
    void fillRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(std::optional<QString>, group);
        QFETCH(bool, showDone);
        QFETCH(bool, showNotDone);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        yearEnd({withGroup(test::normalRecord(8, QDate(2025, 3, 10), u"ABC 회의"_s), u"<전체 그룹>"_s),
                 test::normalRecord(9, QDate(2025, 3, 11), u"abc"_s)});
        const ListFilter filter{from, to, group, showDone, showNotDone, search};
        QList<ScheduleListRow> rows = fillScheduleList(fx->source(), filter);
        sortListRows(rows, ListSort{});
        QCOMPARE(ids(rows), expected);
        // The list page's rows, places in the table, hold the same records in the same order.
        std::vector<ScheduleRowRef> refs = fillScheduleRefs(fx->source(), filter);
        sortRowRefs(fx->state.ScheduleLists, refs, ListSort{});
        QCOMPARE(ids(refRows(fx->state.ScheduleLists, refs)), expected);
        QCOMPARE(fillSortedRefs(fx->source(), filter, ListSort{}), refs);
    }

    // The store's list fill appends the month's rows of the days asked for, texts and all, after
    // those the list holds; a store that refuses its month (while the schedules are converted) adds
    // nothing.
    void monthFill()
    {
        yearEnd();
        const ScheduleListRow previous{u"0"_s};
        QList<ScheduleListRow> rows{previous};
        std::optional<SchClass> store = fx->source().normalStore(2024, 12);
        QVERIFY(AddSchedulesToListView(rows, *store, 31, 40, ListFilter{}));
        QCOMPARE(rows, (QList<ScheduleListRow>{previous,
                                               {u"2"_s, QString(), u"학교"_s, u"일반"_s, u"2024-12-31"_s,
                                                u"(지정안함)"_s, u"수학 숙제"_s}}));

        views::ViewSource busy = fx->source();
        busy.busy = true;
        std::optional<SchClass> refusing = busy.normalStore(2024, 12);
        QVERIFY(!AddSchedulesToListView(rows, *refusing, 1, 40, ListFilter{}));
        QCOMPARE(rows.size(), 2);
    }

    // The first click on any column flips the order last used, whichever column that was.
    void sortState()
    {
        yearEnd();
        QList<ScheduleListRow> rows = fillScheduleList(fx->source(), {QDate(2024, 12, 30), QDate(2025, 1, 2)});
        ListSort sort;
        sortListRows(rows, sort);
        QCOMPARE(ids(rows), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        sort = sort.clicked(4); // "날짜": descending
        sortListRows(rows, sort);
        QCOMPARE(ids(rows), (QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
        sort = sort.clicked(2); // "그룹": ascending, 일반 before 학교, ties keep their order
        sortListRows(rows, sort);
        QCOMPARE(ids(rows), (QStringList{u"4"_s, u"3"_s, u"1"_s, u"2"_s}));
        // The hidden id column and columns past the last change nothing.
        QCOMPARE(sort.clicked(0), (ListSort{2, 1}));
        QCOMPARE(sort.clicked(7), (ListSort{2, 1}));
        // ASCII letters compare without case.
        ScheduleListRow a, b;
        a.name = u"apple"_s;
        b.name = u"Banana"_s;
        sort = sort.clicked(6).clicked(6);
        QVERIFY(compareListRows(a, b, sort) < 0);
        QVERIFY(compareListRows(b, a, sort.clicked(6)) < 0);
    }

    // The list's sort gives the order the row comparison gives, ties in their old order, over texts
    // that agree in their first characters, differ only in letter case or end inside another.
    void sortMatchesComparison_data() { sortCases({2, 4, 5, 6}); }
    void sortMatchesComparison()
    {
        QFETCH(int, column);
        QFETCH(int, direction);
        const QStringList texts{u"회의 준비 자료 정리 및 검토 1차"_s,
                                u"회의 준비 자료 정리 및 검토 1차 B"_s,
                                u"회의 준비 자료 정리 및 검토 1차 a"_s,
                                u"회의 준비 자료 정리 및 검토"_s,
                                u"ABCDEFGHIJKLmnop"_s,
                                u"abcdefghijklMNOP"_s,
                                u"abcdefghijklMNOO"_s,
                                u"abcdefghijkl"_s,
                                u"abcdefghijk"_s,
                                u"2024-12-31"_s,
                                u"2024-12-03"_s,
                                u"2024-12-3"_s,
                                u"오후 12:05"_s,
                                u"오전 9:30"_s,
                                QString(),
                                u"Z"_s,
                                u"["_s,
                                u"\U0001F600x"_s,
                                u"\U0001F601"_s};
        QList<ScheduleListRow> rows;
        for (int i = 0; i < 3 * texts.size(); ++i) {
            ScheduleListRow row;
            row.id = QString::number(i);
            QString &cell = column == 2 ? row.group : column == 4 ? row.date : column == 5 ? row.time : row.name;
            cell = texts[(i * 7) % texts.size()];
            rows.append(row);
        }
        const ListSort sort{column, direction};
        QList<ScheduleListRow> expected = rows;
        std::stable_sort(expected.begin(), expected.end(), [sort](const ScheduleListRow &a, const ScheduleListRow &b) {
            return compareListRows(a, b, sort) < 0;
        });
        sortListRows(rows, sort);
        QCOMPARE(ids(rows), ids(expected));
    }

    // Rows kept as places in the table sort as their texts do, in every column and both directions,
    // over names and groups that agree in their first characters, differ in letter case, or hold
    // extended syllables whose bytes do not follow the characters' order (똠 8C 63 after 가 B0 A1).
    void refsSortAsTheirTexts_data() { sortCases({1, 2, 3, 4, 5, 6}); }
    void refsSortAsTheirTexts()
    {
        QFETCH(int, column);
        QFETCH(int, direction);
        const QStringList texts{u"회의 준비 자료 정리 및 검토 1차"_s,
                                u"회의 준비 자료 정리 및 검토 1차 B"_s,
                                u"회의 준비 자료 정리 및 검토 1차 a"_s,
                                u"ABCDEFGHIJKLmnop"_s,
                                u"abcdefghijklMNOP"_s,
                                u"abcdefghijk"_s,
                                u"똠양꿍"_s,
                                u"가나"_s,
                                u"갂자"_s,
                                u"Z"_s,
                                u"["_s,
                                u"뷁"_s};
        const QStringList times{u"09:00"_s, u"21:05"_s, u"00:00"_s, QString()};
        QList<QStringList> records;
        for (int i = 0; i < 3 * int(texts.size()); ++i) {
            QStringList record = test::normalRecord(i + 1, QDate(2024, 1 + i % 3, 1 + (i * 5) % 28),
                                                    texts[(i * 7) % texts.size()], times[i % times.size()], i % 4 == 0);
            records.append(withGroup(record, texts[(i * 5) % texts.size()]));
        }
        fx->setSchedules(records);
        const ListSort sort{column, direction};
        const ListFilter whole{QDate(2024, 1, 1), QDate(2024, 12, 31)};
        QList<ScheduleListRow> expected = fillScheduleList(fx->source(), whole);
        sortListRows(expected, sort);
        std::vector<ScheduleRowRef> refs = fillScheduleRefs(fx->source(), whole);
        sortRowRefs(fx->state.ScheduleLists, refs, sort);
        QCOMPARE(refRows(fx->state.ScheduleLists, refs), expected);
        // Keys taken during the fill give the same order.
        QCOMPARE(refRows(fx->state.ScheduleLists, fillSortedRefs(fx->source(), whole, sort)), expected);
    }

    // A search finds its text wherever a name holds it: at every place of the month's bytes (names
    // of 0 to 40 bytes before it), with the first or last byte alone elsewhere in the name, in the
    // month's last record. Names that hold bytes CP949 cannot decode (`odd`, before the text and
    // elsewhere) give the rows whose shown names hold the text: a lead byte without a second byte
    // shows as U+FFFD and the byte after it begins a character.
    void searchFindsTheTextAnywhere_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("odd");
        QTest::newRow("two letters") << u"ab"_s << QByteArray();
        QTest::newRow("two syllables") << u"회의"_s << QByteArray();
        QTest::newRow("syllables and a letter") << u"회의록a"_s << QByteArray();
        QTest::newRow("a number after a lead byte alone") << u"12시"_s << QByteArray("\xb3");
        QTest::newRow("a blank and syllables after a lead byte alone") << u" 회의"_s << QByteArray("\xdd");
        QTest::newRow("syllables after FF") << u"회의"_s << QByteArray("\xff");
        QTest::newRow("syllables after a lead byte and FF") << u"회의"_s << QByteArray("\xb3\xff");
        QTest::newRow("letters after a pair with no character") << u"ab"_s << QByteArray("\xc6\xa0");
        QTest::newRow("letters after a lead byte that takes a letter") << u"ab"_s << QByteArray("\xb3");
        QTest::newRow("syllables after 80 and a lead byte alone") << u"회의"_s << QByteArray("\x80\xb3\x7f");
    }
    void searchFindsTheTextAnywhere()
    {
        QFETCH(QString, search);
        QFETCH(QByteArray, odd);
        QList<QStringList> records;
        QList<QByteArray> names;
        QStringList expected;
        for (int i = 0; i < 41; ++i) {
            QByteArray name(i, 'x');
            if (i % 3 != 1)
                name += odd + toCp949(search);
            // The text's first and last characters apart.
            name += toCp949(search.first(1)) + (i % 2 ? odd : QByteArray()) + QByteArray(i % 5, 'y')
                    + toCp949(search.last(1)) + (i % 4 == 3 ? odd : QByteArray());
            names.append(name);
            records.append(test::normalRecord(i + 1, QDate(2024, 5, 1 + i % 28), u"#%1#"_s.arg(i)));
            if (fromCp949(name).contains(search))
                expected.append(QString::number(i + 1));
        }
        QByteArray file = linesToBytes(test::ViewsFixture::file(records));
        for (qsizetype i = 0; i < names.size(); ++i)
            file.replace("\r\n#" + QByteArray::number(i) + "#\r\n", "\r\n" + names[i] + "\r\n");
        fx->setScheduleBytes(file);
        const ListFilter filter{QDate(2024, 5, 1), QDate(2024, 5, 31), std::nullopt, true, true, search};
        QCOMPARE(ids(fillScheduleList(fx->source(), filter)), expected);
        QCOMPARE(ids(refRows(fx->state.ScheduleLists, fillScheduleRefs(fx->source(), filter))), expected);
    }

    // A group filter gives the rows whose group column shows the group: a lead byte at the end of the
    // stored group decodes to nothing, one before another byte to U+FFFD.
    void groupFilterAsShown()
    {
        const QList<QByteArray> groups{"\xc0\xcf\xb9\xdd", "\xc0\xcf\xb9\xdd\xb3", "\xc0\xcf\xb9\xdd\xb3 ",
                                       "\xc0\xcf\xb9\xdd\xff", "\xc0\xcf\xb9"};
        QList<QStringList> records;
        QStringList expected;
        for (int i = 0; i < groups.size(); ++i) {
            records.append(withGroup(test::normalRecord(i + 1, QDate(2024, 5, 1 + i), u"이름"_s), u"#%1#"_s.arg(i)));
            if (fromCp949(groups[i]) == u"일반")
                expected.append(QString::number(i + 1));
        }
        QByteArray file = linesToBytes(test::ViewsFixture::file(records));
        for (qsizetype i = 0; i < groups.size(); ++i)
            file.replace("\r\n#" + QByteArray::number(i) + "#\r\n", "\r\n" + groups[i] + "\r\n");
        fx->setScheduleBytes(file);
        QCOMPARE(expected, (QStringList{u"1"_s, u"2"_s}));
        for (const QString &search : {QString(), u"이름"_s}) {
            const ListFilter filter{QDate(2024, 5, 1), QDate(2024, 5, 31), u"일반"_s, true, true, search};
            QCOMPARE(ids(fillScheduleList(fx->source(), filter)), expected);
            QCOMPARE(ids(refRows(fx->state.ScheduleLists, fillScheduleRefs(fx->source(), filter))), expected);
        }
    }

    // By date, rows follow their date texts, ties in the table's order, also where a month holds date
    // lines of other forms ("2024-02-5" after "2024-02-10") and when the first such line comes after
    // months of plain ones. Names of 0 to 33 bytes put the date line at every place of the bytes.
    void datesSortAsTheirTexts_data()
    {
        QTest::addColumn<QStringList>("oddDates");
        QTest::addColumn<int>("direction");
        const QStringList odd{u"2024-03-5"_s, u"2024/03/07"_s, u"2024-03-07 "_s, u"2024-03-3"_s, u"2024-03-1x"_s};
        for (const int direction : {1, -1}) {
            QTest::addRow("plain dates, %d", direction) << QStringList{} << direction;
            for (const QString &date : odd.first(4))
                QTest::addRow("%s in March, %d", qPrintable(date), direction) << QStringList{date} << direction;
            QTest::addRow("all of them in March, %d", direction) << odd << direction;
        }
    }
    void datesSortAsTheirTexts()
    {
        QFETCH(QStringList, oddDates);
        QFETCH(int, direction);
        QList<QStringList> records;
        for (int i = 0; i < 90; ++i) {
            // Three records a day on a few days of January to April, out of order in each month.
            QStringList record = test::normalRecord(i + 1, QDate(2024, 1 + i % 4, 1 + (i * 7) % 5 * 6),
                                                    QString(i % 34, u'n'), u"09:00"_s);
            // Half of March's records, beside plain ones of the same days.
            if (i % 8 == 2 && !oddDates.isEmpty())
                record[ScheduleRecord::Date] = oddDates[(i / 8) % oddDates.size()];
            records.append(record);
        }
        fx->setSchedules(records);
        const ListSort sort{4, direction};
        const ListFilter whole{QDate(2024, 1, 1), QDate(2024, 12, 31)};
        QList<ScheduleListRow> expected = fillScheduleList(fx->source(), whole);
        QCOMPARE(expected.size(), oddDates.size() == 5 ? 88 : 90); // the two "2024-03-1x" have no day
        sortListRows(expected, sort);
        QCOMPARE(refRows(fx->state.ScheduleLists, fillSortedRefs(fx->source(), whole, sort)), expected);
        std::vector<ScheduleRowRef> refs = fillScheduleRefs(fx->source(), whole);
        sortRowRefs(fx->state.ScheduleLists, refs, sort);
        QCOMPARE(refRows(fx->state.ScheduleLists, refs), expected);
        // Sorted again from another order, ties take the order they are in.
        sortRowRefs(fx->state.ScheduleLists, refs, ListSort{6, 1});
        expected = refRows(fx->state.ScheduleLists, refs);
        std::stable_sort(expected.begin(), expected.end(), [sort](const ScheduleListRow &a, const ScheduleListRow &b) {
            return compareListRows(a, b, sort) < 0;
        });
        sortRowRefs(fx->state.ScheduleLists, refs, sort);
        QCOMPARE(refRows(fx->state.ScheduleLists, refs), expected);
    }

    // A row kept as a place finds its record again after the month changed under it; a row whose
    // record is gone shows its id alone, finds no record and is left out of an export.
    void refsFollowTheirRecords()
    {
        const QDate day(2025, 3, 12);
        fx->setSchedules({test::normalRecord(11, day, u"운동"_s), test::normalRecord(12, day, u"회의"_s),
                          test::normalRecord(13, day, u"소풍"_s)});
        const std::vector<ScheduleRowRef> refs = fillScheduleRefs(fx->source(), {day, day});
        QCOMPARE(refs.size(), size_t(3));
        QVERIFY(fx->source().normalStore(2025, 3)->DeleteSchedule(11));
        QCOMPARE(refIndex(fx->state.ScheduleLists, refs[2]), 1);
        const QList<ScheduleListRow> rows = refRows(fx->state.ScheduleLists, refs);
        QCOMPARE(rows[0], ScheduleListRow{u"11"_s});
        QCOMPARE(rowRecord(fx->source(), rows[0]), QStringList{u"err"_s});
        QCOMPARE(rows[2].name, u"소풍"_s);
        QCOMPARE(rowRecord(fx->source(), rows[2]).value(ScheduleRecord::Name), u"소풍"_s);
        const ExportResult exported = exportRowRefs(fx->source(), refs);
        QCOMPARE(exported.written, 2);
        QCOMPARE(linesFromBytes(exported.bytes).value(2 + 1 + 20), u"13"_s);
    }

    // Rows of different months on the same day and at the same time each show their own date, group
    // and time, also when an earlier fill listed other records.
    void rowsShowTheirOwnCells()
    {
        fx->setSchedules({withGroup(test::normalRecord(1, QDate(2024, 3, 5), u"가"_s, u"09:00"_s), u"회사"_s),
                          test::normalRecord(2, QDate(2024, 4, 5), u"나"_s, u"21:00"_s),
                          test::normalRecord(3, QDate(2025, 4, 5), u"다"_s),
                          withGroup(test::normalRecord(4, QDate(2025, 5, 5), u"라"_s, u"00:07"_s), u"학교"_s)});
        const ListFilter whole{QDate(1980, 1, 1), QDate(2029, 12, 31)};
        fillScheduleList(fx->source(), whole);
        fx->setSchedules({withGroup(test::normalRecord(1, QDate(2024, 3, 5), u"가"_s, u"09:00"_s), u"학교"_s),
                          test::normalRecord(2, QDate(2024, 4, 5), u"나"_s, u"09:00"_s),
                          test::normalRecord(3, QDate(2025, 4, 5), u"다"_s),
                          withGroup(test::normalRecord(4, QDate(2026, 5, 5), u"라"_s, u"12:07"_s), u"회사"_s)});
        QStringList cells;
        for (const ScheduleListRow &r : fillScheduleList(fx->source(), whole))
            cells.append(QStringList{r.id, r.group, r.date, r.time}.join(u'|'));
        QCOMPARE(cells, (QStringList{u"1|학교|2024-03-05|오전 9:00"_s, u"2|일반|2024-04-05|오전 9:00"_s,
                                     u"3|일반|2025-04-05|(지정안함)"_s, u"4|회사|2026-05-05|오후 12:07"_s}));
    }

    // Every source names the record it shows and the month store it lies in.
    void editSources_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("timeline");
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("rowDate");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<int>("expectedMonth");
        // The selected day 2025-03-12 shows repeating 9, then normal 11 (done) and 12.
        QTest::newRow("day tab, repeating")
            << int(EditSource::DayTab) << 0 << -1 << QString() << QString() << u"9"_s << 3;
        QTest::newRow("day tab, normal") << int(EditSource::DayTab) << 1 << -1 << QString() << QString() << u"12"_s
                                         << 3;
        QTest::newRow("timeline, normal")
            << int(EditSource::Timeline) << -1 << 0 << QString() << QString() << u"11"_s << 3;
        QTest::newRow("timeline, repeating")
            << int(EditSource::Timeline) << -1 << -1 << QString() << QString() << u"9"_s << 3;
        QTest::newRow("list, another month")
            << int(EditSource::List) << -1 << -1 << u"13"_s << u"2025-05-01"_s << u"13"_s << 5;
        QTest::newRow("routine") << int(EditSource::Routine) << -1 << -1 << u"12"_s << u"2025-03-12"_s << u"12"_s << 3;
        QTest::newRow("strip") << int(EditSource::Strip) << -1 << -1 << u"13"_s << u"2025-05-01"_s << u"13"_s << 5;
        QTest::newRow("list, no selection")
            << int(EditSource::List) << -1 << -1 << QString() << QString() << QString() << 0;
        QTest::newRow("list, gone since the fill")
            << int(EditSource::List) << -1 << -1 << u"13"_s << u"2025-03-12"_s << QString() << 0;
    }
    void editSources()
    {
        QFETCH(int, source);
        QFETCH(int, tab);
        QFETCH(int, timeline);
        QFETCH(QString, rowId);
        QFETCH(QString, rowDate);
        QFETCH(QString, expectedId);
        QFETCH(int, expectedMonth);
        const QDate day(2025, 3, 12);
        fx->setSchedules({test::normalRecord(11, day, u"운동"_s, u"07:00"_s, true),
                          test::normalRecord(12, day, u"회의"_s, u"10:00"_s),
                          test::normalRecord(13, QDate(2025, 5, 1), u"소풍"_s)});
        fx->setRepeats({test::onceRepeat(9, day, u"주간 회의"_s, u"09:30"_s)});
        EditContext context;
        context.selectedDate = day;
        context.tabIndex = tab;
        context.repeatingTabCount = 1;
        context.timelineIndex = timeline;
        context.row = row(rowId, rowDate);
        // The day tabs are listed without completed schedules.
        const EditTarget target = editTarget(fx->source(false), EditSource(source), context);
        if (expectedId.isEmpty()) {
            QVERIFY(!target.found());
            return;
        }
        QVERIFY(target.found());
        QCOMPARE(target.record.value(ScheduleRecord::Id), expectedId);
        QCOMPARE(target.year, 2025);
        QCOMPARE(target.month, expectedMonth);
    }

    // Exported and imported again, the schedules are there twice, the copies under new ids, with one
    // save of the schedules file; the count line says what was written.
    void exportThenImport()
    {
        yearEnd();
        const QString file = u"users/kim/schedules/schedules.dwsd"_s;
        QList<ScheduleListRow> rows = fillScheduleList(fx->source(), {QDate(2024, 12, 31), QDate(2025, 1, 2)});
        rows.append(row(u"99"_s, u"2025-01-01"_s)); // gone since the fill: not written, not counted
        const ExportResult exported = exportSchedules(fx->source(), rows);
        QCOMPARE(exported.written, 3);
        // The list page exports its rows as places in the table: the same file.
        QCOMPARE(
            exportRowRefs(fx->source(), fillScheduleRefs(fx->source(), {QDate(2024, 12, 31), QDate(2025, 1, 2)})).bytes,
            exported.bytes);
        const QStringList lines = linesFromBytes(exported.bytes);
        QCOMPARE(lines.mid(0, 3), (QStringList{u"#schedule data#"_s, u"10300"_s, u"3"_s}));
        QCOMPARE(lines.size(), 3 + 3 * 20);
        QVERIFY(exported.bytes.endsWith("\r\n"));

        const ImportCheck check = checkImportFile(exported.bytes);
        QVERIFY2(check.ok(), qPrintable(check.error));
        QVERIFY(importSchedules(fx->source(), check.records, 100));
        ScheduleTable reread;
        SchClass(-1, -1, u"kim"_s, {false, fx->state.ScheduleKey}, false, reread, 10300).LoadSchedules();
        const QStringList records = tableRecords(reread);
        QCOMPARE(records, tableRecords(fx->state.ScheduleLists));
        for (const char *expected : {"2|수학 숙제|2024-12-31", "100|수학 숙제|2024-12-31", "3|새해 인사|2025-01-01",
                                     "101|새해 인사|2025-01-01", "4|수학 시험|2025-01-02", "102|수학 시험|2025-01-02"})
            QVERIFY2(records.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(records.size(), 10);
        QCOMPARE(fx->folder.readLines(file).value(2), u"10"_s);
    }

    // Written to a file, the export is the header and each listed record's bytes in the list's order,
    // whatever the order (records side by side in the table go out as one piece), and without the
    // records gone since the fill; the file is what the in-memory export gives.
    void exportToFile_data()
    {
        QTest::addColumn<QList<int>>("order"); // places in the filled list
        QTest::addColumn<int>("deleteId");     // deleted after the fill; 0 for none
        QTest::newRow("table order") << QList<int>{0, 1, 2, 3, 4} << 0;
        QTest::newRow("reversed") << QList<int>{4, 3, 2, 1, 0} << 0;
        QTest::newRow("months interleaved") << QList<int>{0, 3, 1, 4, 2} << 0;
        QTest::newRow("a row twice") << QList<int>{0, 0, 1, 1} << 0;
        QTest::newRow("gone inside a run") << QList<int>{0, 1, 2, 3, 4} << 12;
        QTest::newRow("gone at the end") << QList<int>{0, 1, 2, 3, 4} << 22;
        QTest::newRow("all gone") << QList<int>{1} << 12;
        // Longer than the export reads ahead, with a row gone from the end of its month.
        QTest::newRow("long list, gone at the end")
            << QList<int>{4, 3, 2, 1, 0, 0, 3, 1, 4, 2, 2, 2, 4, 4, 0, 1, 1, 3, 4, 0, 2, 3, 1, 4} << 22;
        QTest::newRow("nothing listed") << QList<int>{} << 0;
    }
    void exportToFile()
    {
        QFETCH(QList<int>, order);
        QFETCH(int, deleteId);
        fx->setSchedules({test::normalRecord(11, QDate(2025, 3, 1), u"가"_s),
                          test::normalRecord(12, QDate(2025, 3, 2), u"나"_s, u"10:00"_s),
                          test::normalRecord(13, QDate(2025, 3, 3), u"다"_s),
                          test::normalRecord(21, QDate(2025, 4, 1), u"라"_s, QString(), true),
                          test::normalRecord(22, QDate(2025, 4, 2), u"마"_s)});
        const std::vector<ScheduleRowRef> filled =
            fillScheduleRefs(fx->source(), {QDate(2025, 3, 1), QDate(2025, 4, 30)});
        QList<int> filledIds;
        for (const ScheduleRowRef &ref : filled)
            filledIds.append(ref.id);
        QCOMPARE(filledIds, (QList<int>{11, 12, 13, 21, 22}));
        std::vector<ScheduleRowRef> refs;
        for (const int i : order)
            refs.push_back(filled[size_t(i)]);
        if (deleteId != 0)
            QVERIFY(fx->source().normalStore(2025, deleteId / 10 + 2)->DeleteSchedule(deleteId));

        QByteArray records;
        int count = 0;
        for (const ScheduleRowRef &ref : refs) {
            if (ref.id == deleteId)
                continue;
            records += refRecord(fx->state.ScheduleLists, ref).toByteArray();
            ++count;
        }
        const QByteArray expected = scheduleFileHeader(10300, count) + records;
        const QString file = fx->folder.path(u"exchange.dwsd"_s);
        QString error;
        QCOMPARE(exportRowRefsToFile(fx->source(), refs, file, &error), std::optional<int>(count));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(fx->folder.readBytes(u"exchange.dwsd"_s), expected);
        // A file made again (rows were gone) leaves no other file behind.
        QCOMPARE(QDir(fx->folder.root()).entryList({u"exchange*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"exchange.dwsd"_s});
        const ExportResult inMemory = exportRowRefs(fx->source(), refs);
        QCOMPARE(inMemory.bytes, expected);
        QCOMPARE(inMemory.written, count);
        QCOMPARE(checkImportFile(expected).records.size(), count);
    }

    // A file that cannot be written reports why and leaves nothing behind; while the encryption run is
    // busy the file holds the header alone.
    void exportToFileFailures()
    {
        yearEnd();
        const std::vector<ScheduleRowRef> refs =
            fillScheduleRefs(fx->source(), {QDate(1980, 1, 1), QDate(2029, 12, 31)});
        QString error;
        QCOMPARE(exportRowRefsToFile(fx->source(), refs, fx->folder.path(u"missing/exchange.dwsd"_s), &error),
                 std::nullopt);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(fx->folder.path(u"missing"_s)));
        ViewSource busy = fx->source();
        busy.busy = true;
        QCOMPARE(exportRowRefsToFile(busy, refs, fx->folder.path(u"exchange.dwsd"_s)), std::optional<int>(0));
        QCOMPARE(fx->folder.readBytes(u"exchange.dwsd"_s), QByteArray("#schedule data#\r\n10300\r\n0\r\n"));
    }

    // The header is the schedules file's template with the logged-in data version.
    void emptyExport()
    {
        QCOMPARE(exportSchedules(fx->source(), {}).bytes, QByteArray("#schedule data#\r\n10300\r\n0\r\n"));
        views::ViewSource source = fx->source();
        source.dataVersion = 10400;
        QCOMPARE(exportSchedules(source, {}).bytes, QByteArray("#schedule data#\r\n10400\r\n0\r\n"));
    }

    // A file that fails anywhere adds nothing at all.
    void badImportFile_data()
    {
        QTest::addColumn<int>("corrupt");
        QTest::newRow("no marker") << 0;
        QTest::newRow("count not a number") << 1;
        QTest::newRow("fewer records than counted") << 2;
        QTest::newRow("repeating kind") << 3;
        QTest::newRow("unknown kind") << 4;
        QTest::newRow("date before 1980") << 5;
        QTest::newRow("date after 2029") << 6;
        QTest::newRow("no such day") << 7;
        QTest::newRow("date not a date text") << 8;
        QTest::newRow("last record cut short") << 9;
    }
    void badImportFile()
    {
        QFETCH(int, corrupt);
        QStringList lines{u"#schedule data#"_s, u"10300"_s, u"2"_s};
        lines += test::normalRecord(1, QDate(2025, 1, 1), u"첫째"_s);
        QStringList second = test::normalRecord(2, QDate(2025, 1, 2), u"둘째"_s);
        switch (corrupt) {
        case 0:
            lines[0] = u"#group data#"_s;
            break;
        case 1:
            lines[2] = u"2a"_s;
            break;
        case 2:
            lines[2] = u"3"_s;
            break;
        case 3:
            second[ScheduleRecord::Kind] = u"2"_s;
            break;
        case 4:
            second[ScheduleRecord::Kind] = u"x"_s;
            break;
        case 5:
            second[ScheduleRecord::Date] = u"1979-12-31"_s;
            break;
        case 6:
            second[ScheduleRecord::Date] = u"2030-01-01"_s;
            break;
        case 7:
            second[ScheduleRecord::Date] = u"2025-02-30"_s;
            break;
        case 8:
            second[ScheduleRecord::Date] = u"2025-1-2"_s;
            break;
        case 9:
            second = second.mid(0, ScheduleRecord::Rule16);
            break;
        }
        lines += second;
        const ImportCheck check = checkImportFile(linesToBytes(lines));
        QVERIFY(!check.ok());
        QVERIFY(check.records.isEmpty());
    }

    // A refused save (the encryption run is busy) leaves the table as it was.
    void refusedImportChangesNothing()
    {
        yearEnd();
        const QStringList before = tableRecords(fx->state.ScheduleLists);
        ViewSource busy = fx->source();
        busy.busy = true;
        const ImportCheck check = checkImportFile(
            exportSchedules(fx->source(), fillScheduleList(fx->source(), {QDate(2024, 12, 1), QDate(2025, 1, 31)}))
                .bytes);
        QVERIFY(!importSchedules(busy, check.records, 50));
        QCOMPARE(tableRecords(fx->state.ScheduleLists), before);
    }

    // A save that fails takes the added records off again, in months that had records and in months
    // that had none.
    void failedImportChangesNothing()
    {
        yearEnd();
        const QStringList before = tableRecords(fx->state.ScheduleLists);
        QByteArray bytes = scheduleFileHeader(10300, 3);
        for (const QStringList &record :
             {test::normalRecord(1, QDate(2025, 1, 5), u"가"_s), test::normalRecord(1, QDate(2025, 7, 5), u"나"_s),
              test::normalRecord(1, QDate(2025, 7, 6), u"다"_s)})
            bytes += linesToBytes(record);
        const ImportCheck check = checkImportFile(bytes);
        QVERIFY2(check.ok(), qPrintable(check.error));
        // A folder where the file goes: the save cannot put the new file in its place.
        const QString file = fx->folder.path(u"users/kim/schedules/schedules.dwsd"_s);
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        QString error;
        QVERIFY(!importSchedules(fx->source(), check.records, 50, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(tableRecords(fx->state.ScheduleLists), before);
        QCOMPARE(fx->state.ScheduleLists.month(2025, 7).count(), 0);
    }

    // The added records are what a reload of the saved file finds, bytes, day and done flag (the list
    // pages read the last two), whichever line ends the file used.
    void importedAsReloaded_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("lastEndsInCr"); // the file's very last LF dropped
        QTest::newRow("CR LF") << QByteArray("\r\n") << false;
        QTest::newRow("LF") << QByteArray("\n") << false;
        QTest::newRow("CR LF, the last line ending in CR") << QByteArray("\r\n") << true;
    }
    void importedAsReloaded()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, lastEndsInCr);
        yearEnd();
        QByteArray bytes = scheduleFileHeader(10300, 4);
        for (const QStringList &record : {test::normalRecord(1, QDate(2024, 12, 30), u"가"_s, u"09:00"_s, true),
                                          test::normalRecord(1, QDate(2025, 3, 17), u"나"_s),
                                          test::normalRecord(1, QDate(2025, 1, 9), u"다"_s, QString(), true),
                                          test::normalRecord(1, QDate(2025, 3, 8), u"라"_s)})
            bytes += linesToBytes(record);
        bytes.replace("\r\n", lineEnd);
        if (lastEndsInCr)
            bytes.chop(1);
        const ImportCheck check = checkImportFile(bytes);
        QVERIFY2(check.ok(), qPrintable(check.error));
        QVERIFY(importSchedules(fx->source(), check.records, 200));
        ScheduleTable reread;
        QVERIFY(SchClass(-1, -1, u"kim"_s, {false, fx->state.ScheduleKey}, false, reread, 10300).LoadSchedules());
        for (int y = kFirstYear; y <= kLastYear; ++y) {
            for (int m = 1; m <= 12; ++m) {
                const MonthList &kept = fx->state.ScheduleLists.month(y, m);
                const MonthList &found = reread.month(y, m);
                QCOMPARE(kept.count(), found.count());
                for (int i = 0; i < kept.count(); ++i) {
                    QCOMPARE(kept.recordBytes(i), found.recordBytes(i));
                    QCOMPARE(kept.day(i), found.day(i));
                    QCOMPARE(kept.isDone(i), found.isDone(i));
                }
            }
        }
        const MonthList &march = fx->state.ScheduleLists.month(2025, 3);
        QCOMPARE(march.count(), 2);
        QCOMPARE(march.line(1, ScheduleRecord::Id), u"203"_s);
        QCOMPARE(march.day(1), 8);
        QVERIFY(fx->state.ScheduleLists.month(2025, 1).isDone(2));

        // The months that received records share their memory until one of them changes: changing
        // one leaves the others as they were.
        MonthList &january = fx->state.ScheduleLists.month(2025, 1);
        january.append(*ScheduleRecord::fromLines(test::normalRecord(300, QDate(2025, 1, 20), u"마"_s), 0));
        january.remove(0);
        for (const auto &[y, m] : {std::pair(2024, 12), std::pair(2025, 3)}) {
            const MonthList &kept = fx->state.ScheduleLists.month(y, m);
            QCOMPARE(kept.bytes(), reread.month(y, m).bytes());
        }
        QCOMPARE(january.count(), reread.month(2025, 1).count());
        QCOMPARE(january.line(january.count() - 1, ScheduleRecord::Name), u"마"_s);
    }

    void cleanupRanges()
    {
        const QDate today(2025, 3, 12);
        QCOMPARE(cleanupRange(0, today), std::pair(QDate(1980, 1, 1), QDate(2025, 3, 11)));
        QCOMPARE(cleanupRange(1, today), std::pair(today, today));
        QCOMPARE(cleanupRange(2, today), std::pair(QDate(2025, 3, 13), QDate(2029, 12, 31)));
    }

    void relativeDayLabels_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("past");
        QTest::newRow("today") << 0 << u"오늘 (+0)"_s << false;
        QTest::newRow("yesterday") << -1 << u"어제 (-1)"_s << true;
        QTest::newRow("40 days ahead") << 40 << u"(+40)"_s << false;
    }
    void relativeDayLabels()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        QFETCH(bool, past);
        Clock::setFixed(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
        const RelativeDayLabel label = relativeDayLabel(QDate(2025, 3, 12).addDays(offset), QDate(2025, 3, 12));
        QCOMPARE(label.text, text);
        QCOMPARE(label.past, past);
    }

    // The subject index of a cell is checked before it names a detail group.
    void routineSubjects_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a subject") << 2 << 3 << u"1"_s << u"수학"_s;
        QTest::newRow("no class") << 2 << 3 << QString() << QString();
        QTest::newRow("index past the detail groups") << 2 << 3 << u"5"_s << QString();
        QTest::newRow("negative index") << 2 << 3 << u"-1"_s << QString();
        QTest::newRow("not a number") << 2 << 3 << u"1a"_s << QString();
        QTest::newRow("fixed row") << 0 << 3 << u"1"_s << QString();
        QTest::newRow("fixed column") << 2 << 0 << u"1"_s << QString();
        QTest::newRow("past the grid") << 8 << 18 << u"1"_s << QString();
        QTest::newRow("another cell") << 3 << 3 << u"1"_s << QString();
    }
    void routineSubjects()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QStringList timetable = TimetableDefault();
        while (timetable.size() < 136)
            timetable.append(QString());
        // Tuesday, period 2: row 2, column 3.
        timetable[timetableCellLine(2, 2)] = line;
        const std::optional<QString> subject = routineSubject(timetable, {u"국어"_s, u"수학"_s}, row, column);
        QCOMPARE(subject.value_or(QString()), expected);
    }

    // Periods before the start period are unused; the others show their subject or stay empty.
    void routineGridCells()
    {
        QStringList timetable = TimetableDefault(); // start period 1
        while (timetable.size() < 136)
            timetable.append(QString());
        timetable[timetableCellLine(1, 1)] = u"0"_s;
        timetable[timetableCellLine(1, 0)] = u"0"_s; // before the start: not shown
        const RoutineGrid grid = routineGrid(timetable, {u"국어"_s});
        QCOMPARE(grid[0][0].kind, RoutineCell::Unused);
        QCOMPARE(grid[0][0].text, QString());
        QCOMPARE(grid[0][1].kind, RoutineCell::Subject);
        QCOMPARE(grid[0][1].text, u"국어"_s);
        QCOMPARE(grid[0][2].kind, RoutineCell::Empty);
        QCOMPARE(grid[6][0].kind, RoutineCell::Unused);
        QCOMPARE(timetableGroupIndex({u"0"_s, u"1"_s, u"0"_s, u"1"_s}, 1), 3);
        QCOMPARE(timetableGroupIndex({u"0"_s, u"1"_s}, 1), -1);
    }

    // Today to today + 7: the eighth day is out; today's count holds done ones too.
    void routineWeek()
    {
        const QDate today(2025, 3, 28);
        fx->setSchedules({test::normalRecord(1, today, u"오늘"_s, u"09:00"_s, true),
                          test::normalRecord(2, today, u"오늘 둘째"_s),
                          test::normalRecord(3, today.addDays(1), u"내일"_s),
                          test::normalRecord(4, today.addDays(7), u"일주일 뒤"_s),
                          test::normalRecord(5, today.addDays(8), u"여드레 뒤"_s)});
        const RoutineWeek week = buildRoutineWeek(fx->source(), today, ListSort{});
        QCOMPARE(ids(week.rows), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(week.today, 2);
        QCOMPARE(week.tomorrow, 1);
        // In the order it is asked for: by name, 내일 before 오늘.
        QCOMPARE(ids(buildRoutineWeek(fx->source(), today, ListSort{6, 1}).rows),
                 (QStringList{u"3"_s, u"1"_s, u"2"_s, u"4"_s}));
    }
};

QTEST_GUILESS_MAIN(ScheduleListTest)
#include "tst_schedulelist.moc"
