/*
 * Tests the blog post code: which months and schedules count as coming from a given day, the HTML
 * table built from schedule rows, and the metaWeblog.newPost request built around that table.
 * Schedule files are built in memory with schedulesFile and read with parseSchedulesFile, so
 * comingSchedules sees a loaded table. The request tests pass the table through BuildCall, so its
 * mark-up is escaped a second time. Data-driven slots feed each check from rows declared in their
 * _data twin.
 */
#include "core/online/blogpost.h"
#include "core/store/loginstate.h"
#include "core/text/linefile.h"

#include <QTest>

using namespace dw;

namespace {

// Turns a UTF-8 literal into a QString, so the Korean text in the test data keeps its characters.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A schedules file of normal schedules at 3:30 pm: {date, done, name}.
QByteArray schedulesFile(const QList<QStringList> &records)
{
    // Header lines: the file's marker, a format version, then the record count, which is taken
    // from records.size() so it always matches the records that follow.
    QStringList lines{S("#schedule data#"), S("10300"), QString::number(records.size())};
    // Ids run from 1 in the order the records are given, so file order differs from date order in
    // comingSchedules.
    int id = 1;
    for (const QStringList &r : records) {
        // The input is {date, done, name}: r[1] and r[2] fill the second and third fields, and
        // r[0], the date, goes in ninth place after the fixed group, detail and zero fields. The
        // last four fields set the time to pm, 3:30 for every record.
        QStringList record{QString::number(id++),
                           r[1],
                           r[2],
                           S("일반"),
                           S("세부"),
                           S("0"),
                           S("0"),
                           QString(),
                           r[0],
                           S("1"),
                           S("pm"),
                           S("3"),
                           S("30")};
        // Pads each record to 20 fields so that every record takes the same number of lines and
        // the next one starts where the parser expects.
        while (record.size() < 20)
            record.append(QString());
        lines += record;
    }
    return linesToBytes(lines);
}

} // namespace

// QTest::addColumn and QFETCH need these types, and lists of them, registered as metatypes.
Q_DECLARE_METATYPE(dw::ComingMonth)
Q_DECLARE_METATYPE(dw::ScheduleListRow)

class BlogPostTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comingMonths_data();
    void comingMonths();
    void comingSchedules();
    void table_data();
    void table();
    void goldenRequest();
    void specialCharacterAlone_data();
    void specialCharacterAlone();
};

void BlogPostTest::comingMonths_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<ComingMonth>>("months");
    // The last month ends 100 days after today: 2024-03-10 plus 100 days is 2024-06-18, hence
    // {2024, 6, 1, 18}. Every month after the first starts on day 1.
    QTest::newRow("within a year") << QDate(
        2024, 3, 10) << QList<ComingMonth>{{2024, 3, 10, 40}, {2024, 4, 1, 40}, {2024, 5, 1, 40}, {2024, 6, 1, 18}};
    // 2024-11-15 plus 100 days is 2025-02-23, so the window crosses the new year and its last
    // entry is {2025, 2, 1, 23}.
    QTest::newRow("over the new year") << QDate(
        2024, 11, 15) << QList<ComingMonth>{{2024, 11, 15, 40}, {2024, 12, 1, 40}, {2025, 1, 1, 40}, {2025, 2, 1, 23}};
    // The window is cut at 2029-12-31, so from 2029-11-01 it stops there, well short of 100 days.
    QTest::newRow("ends with the table's last day")
        << QDate(2029, 11, 1) << QList<ComingMonth>{{2029, 11, 1, 40}, {2029, 12, 1, 31}};
    QTest::newRow("on the table's last day") << QDate(2029, 12, 31) << QList<ComingMonth>{{2029, 12, 31, 31}};
    // Past the table's end no month is coming at all, not even today's.
    QTest::newRow("past the table") << QDate(2030, 1, 1) << QList<ComingMonth>{};
}

void BlogPostTest::comingMonths()
{
    QFETCH(QDate, today);
    QFETCH(QList<ComingMonth>, months);
    QCOMPARE(comingScheduleMonths(today), months);
}

// Today's schedules and the hundredth day's come, done ones and the days around do not; the
// rows are ordered by date whatever the file's order.
void BlogPostTest::comingSchedules()
{
    LoginState state;
    state.CurrentUser = S("kim");
    QVERIFY(parseSchedulesFile(schedulesFile({
                                   {S("2024-06-18"), S("0"), S("백일째")},
                                   {S("2024-03-09"), S("0"), S("어제")},
                                   {S("2024-03-10"), S("0"), S("오늘")},
                                   {S("2024-03-10"), S("1"), S("끝난 일")},
                                   {S("2024-04-02"), S("0"), S("사월")},
                                   {S("2024-06-19"), S("0"), S("백하루째")},
                                   {S("2029-12-31"), S("0"), S("마지막 날")},
                               }),
                               state.ScheduleLists));
    state.ScheduleLists.loaded = true; // as the login's load leaves it
    QStringList names;
    for (const ScheduleListRow &row : dw::comingSchedules(state, QDate(2024, 3, 10)))
        names.append(row.name);
    // Seen from 2024-03-10: the 03-09 record is before today, the done record is left out, and
    // 06-19 and 2029 fall past the 100-day window. The 06-18 record comes last even though it is
    // first in the file.
    QCOMPARE(names, (QStringList{S("오늘"), S("사월"), S("백일째")}));

    names.clear();
    for (const ScheduleListRow &row : dw::comingSchedules(state, QDate(2029, 11, 1)))
        names.append(row.name + u' ' + row.date + u' ' + row.time);
    // From 2029-11-01 the cut window still holds the last day's schedule. The pm/3/30 fields come
    // out as the "오후 3:30" text.
    QCOMPARE(names, QStringList{S("마지막 날 2029-12-31 오후 3:30")});
}

void BlogPostTest::table_data()
{
    QTest::addColumn<QList<ScheduleListRow>>("rows");
    QTest::addColumn<QString>("html");
    const QString header = S("<string><table width=\"100%\" border=1><tr><td>O</td><td>그룹</td><td>세부</td>"
                             "<td>날짜</td><td>시간</td><td>일정 이름</td></tr>");
    // With no rows the header row and the closing tags are still written.
    QTest::newRow("no schedules") << QList<ScheduleListRow>{} << header + S("</table></string>");
    // The row's id "7" is not written: its O cell comes out empty. Each of &, <, > and " in the
    // other cells is replaced by its entity.
    QTest::newRow("cells escaped")
        << QList<ScheduleListRow>{{S("7"), QString(), S("R&D"), S("<팀>"), S("2024-03-10"), S("오후 3:30"),
                                   S("\"똠\" 회의 <b>")}}
        << header
               + S("<tr><td></td><td>R&amp;D</td><td>&lt;팀&gt;</td><td>2024-03-10</td><td>오후 3:30</td>"
                   "<td>&quot;똠&quot; 회의 &lt;b&gt;</td></tr></table></string>");
}

void BlogPostTest::table()
{
    QFETCH(QList<ScheduleListRow>, rows);
    QFETCH(QString, html);
    QCOMPARE(blogScheduleTable(rows), html);
}

// The request as the blog receives it: UTF-8, declared as such, "description" before "title",
// the table's mark-up encoded once more as text.
void BlogPostTest::goldenRequest()
{
    const QString description =
        blogScheduleTable({{S("7"), QString(), S("일반"), S("세부"), S("2024-03-10"), S("오후 3:30"), S("똠 & 뷁")}});
    QByteArray request;
    BuildCall(newPostParams(S("blog1"), S("kim"), S("pa<ss"), blogPostTitle(QDate(2024, 3, 9)), description),
              S("metaWeblog.newPost"), request);
    // The password is escaped once, while the description is escaped a second time, so & in the
    // schedule name arrives as &amp;amp;. The exact bytes include CRLF after the declaration and
    // after methodName, a bare LF after the struct, and a final i4 parameter of 1.
    QCOMPARE(request,
             S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<methodCall><methodName>metaWeblog.newPost</methodName>\r\n"
               "<params><param><value>blog1</value></param><param><value>kim</value></param>"
               "<param><value>pa&lt;ss</value></param>"
               "<param><value><struct><member><name>description</name><value>"
               "&lt;string&gt;&lt;table width=&quot;100%&quot; border=1&gt;&lt;tr&gt;"
               "&lt;td&gt;O&lt;/td&gt;&lt;td&gt;그룹&lt;/td&gt;&lt;td&gt;세부&lt;/td&gt;&lt;td&gt;날짜&lt;/td&gt;"
               "&lt;td&gt;시간&lt;/td&gt;&lt;td&gt;일정 이름&lt;/td&gt;&lt;/tr&gt;"
               "&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;일반&lt;/td&gt;&lt;td&gt;세부&lt;/td&gt;"
               "&lt;td&gt;2024-03-10&lt;/td&gt;&lt;td&gt;오후 3:30&lt;/td&gt;&lt;td&gt;똠 &amp;amp; 뷁&lt;/td&gt;"
               "&lt;/tr&gt;&lt;/table&gt;&lt;/string&gt;</value></member>"
               "<member><name>title</name><value>Dayweave 일정 :: 2024-03-09</value></member></struct></value>\n"
               "</param><param><value><i4>1</i4></value></param></params></methodCall>\r\n")
                 .toUtf8());
}

// A user name, password or schedule name that holds just one special character is escaped too.
void BlogPostTest::specialCharacterAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("inTable");
    QTest::newRow("&") << S("R&D") << S("R&amp;D") << S("R&amp;amp;D");
    QTest::newRow("<") << S("a<b") << S("a&lt;b") << S("a&amp;lt;b");
    QTest::newRow(">") << S("a>b") << S("a&gt;b") << S("a&amp;gt;b");
    // The table leaves an apostrophe alone, so only the request's escaping touches it and both
    // columns read &apos;.
    QTest::newRow("'") << S("it's") << S("it&apos;s") << S("it&apos;s");
    QTest::newRow("\"") << S("\"x\"") << S("&quot;x&quot;") << S("&amp;quot;x&amp;quot;");
}

void BlogPostTest::specialCharacterAlone()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QFETCH(QString, inTable);
    const QString description =
        blogScheduleTable({{S("7"), QString(), S("일반"), S("세부"), S("2024-03-10"), S("오후 3:30"), text}});
    QByteArray request;
    // The same text is given as both user name and password, which is why exactly two escaped
    // parameters are counted below.
    BuildCall(newPostParams(S("blog1"), text, text, blogPostTitle(QDate(2024, 3, 9)), description),
              S("metaWeblog.newPost"), request);
    const QString sent = QString::fromUtf8(request);
    QCOMPARE(sent.count(S("<param><value>") + escaped + S("</value></param>")), 2);
    // Inside the description the table's own escape is escaped again, as in the inTable column.
    QVERIFY2(sent.contains(S("&lt;td&gt;") + inTable + S("&lt;/td&gt;")), qPrintable(sent));
}

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(BlogPostTest)
#include "tst_blogpost.moc"
