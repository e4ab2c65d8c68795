/*
 * Drives the blog upload window end to end. Each test writes a user's schedule file into a fresh
 * program folder, fixes the clock, logs in through the login window and opens the upload window
 * from the main window's hidden button. The `post` helper then sends the list to a local XML-RPC
 * test server. A handler installed once for the whole run collects message boxes into m_messages,
 * and init drains the server's request records so each test counts only its own requests. cleanup
 * deletes both windows before the login window and the folder, then resets the clock.
 */
#include "controls.h"
#include "core/store/scheduletable.h"
#include "core/text/clock.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "loginrun.h"
#include "mainwindow/Unit2.h"
#include "online/Unit11.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "xmlrpctestserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// {date, done, half of day, hour, minute, name}
using Schedule = std::array<QString, 6>;

// Builds the lines of a schedule file: three header lines ending with the record count, then one
// record per schedule. Every record line starts as "0" so unset fields still hold a value. Ids
// count from 1 in list order, and group and detail group are fixed, which is why every expected
// row reads "|일반|세부|…". For example, two schedules give the count "2" and ids 1 and 2.
QStringList schedulesFile(const QList<Schedule> &schedules)
{
    QStringList lines{u"#schedule data#"_s, u"10300"_s, QString::number(schedules.size())};
    int id = 1;
    for (const Schedule &s : schedules) {
        dw::ScheduleRecord r;
        for (auto &line : r.lines)
            line = u"0"_s;
        r[dw::ScheduleRecord::Id] = QString::number(id++);
        r[dw::ScheduleRecord::Done] = s[1];
        r[dw::ScheduleRecord::Name] = s[5];
        r[dw::ScheduleRecord::Group] = u"일반"_s;
        r[dw::ScheduleRecord::DetailGroup] = u"세부"_s;
        r[dw::ScheduleRecord::Link] = QString();
        r[dw::ScheduleRecord::Date] = s[0];
        r[dw::ScheduleRecord::TimeSet] = u"1"_s;
        r[dw::ScheduleRecord::HalfOfDay] = s[2];
        r[dw::ScheduleRecord::Hour] = s[3];
        r[dw::ScheduleRecord::Minute] = s[4];
        r.appendTo(lines);
    }
    return lines;
}

// The schedules around 2024-03-10, in no order: only the not-done ones of that day to the
// hundredth day after it are coming.
const QList<Schedule> kMarch = {
    {u"2024-06-18"_s, u"0"_s, u"am"_s, u"9"_s, u"5"_s, u"백일째 뷁"_s},
    {u"2024-03-09"_s, u"0"_s, u"am"_s, u"9"_s, u"0"_s, u"어제"_s},
    {u"2024-03-10"_s, u"1"_s, u"am"_s, u"8"_s, u"0"_s, u"오늘 끝낸 일"_s},
    {u"2024-03-10"_s, u"0"_s, u"pm"_s, u"3"_s, u"30"_s, u"똠 <회의> & \"준비\""_s},
    {u"2024-06-19"_s, u"0"_s, u"am"_s, u"9"_s, u"0"_s, u"백일 하루 뒤"_s},
};

// The one text every failed post must show, compared exactly in failures whatever the cause was.
const QString kFailure =
    u"일정을 등록하는데 실패하였습니다.\n주소와 아이디, 비밀번호, BlogAPI ID 등을 다시 확인해 주세요."_s;

using Message = dw::test::ShownMessage;

using dw::test::child;

} // namespace

// Lets QList<Schedule> be used as a QTest data column in uploadList_data.
Q_DECLARE_METATYPE(QList<Schedule>)

class BlogWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void uploadList_data();
    void uploadList();
    void post_data();
    void post();
    void failures_data();
    void failures();
    void postButtonWaitsForTheAnswer();

private:
    // Logs the user in through the login window's own run on `today`; the run creates the main window
    // and, hidden, the blog window. Then the hidden blog box's upload button opens the blog window.
    void logInAndOpenUploadPage(QDate today, const QList<Schedule> &schedules);
    // Fills the chosen site kind's edits and presses the post button.
    void post(int kind, const QString &url, const QString &blogId, const QString &user, const QString &password);
    // Each row the upload list holds, as done|group|detail group|date|time|name. A not-done row
    // has an empty first cell and so starts with '|'.
    QStringList listed() const;
    QString statusLabel() const { return child<QLabel>(Form2, u"Label68"_s)->text(); }
    QPushButton *postButton() const { return child<QPushButton>(Form11, u"SpeedButton2"_s); }

    // Started once in initTestCase and kept for the whole run, so requests from earlier tests must
    // be drained before counting.
    dw::test::XmlRpcTestServer m_server;
    std::unique_ptr<dw::test::ProgramFolderFixture> m_home;
    std::unique_ptr<TForm1> m_login;
    // Every message box the program would have shown, in order, as recorded by the handler set in
    // initTestCase.
    QList<Message> m_messages;
};

void BlogWindowTest::initTestCase()
{
    QVERIFY(m_server.start());
    // Stands in for the real message boxes: it records the icon and text and answers Ok, so no box
    // blocks a test.
    dw::ui::setMessageHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        m_messages.append({icon, text});
        return QMessageBox::Ok;
    });
}

void BlogWindowTest::init()
{
    m_messages.clear();
    // Discards requests left from the previous test, so the single-record check in post starts
    // from nothing.
    m_server.takeRecords();
}

void BlogWindowTest::cleanup()
{
    // The windows are deleted explicitly and before the login window and the folder. The clock is
    // reset so one test's fixed time does not reach the next.
    delete Form11;
    delete Form2;
    m_login.reset();
    m_home.reset();
    dw::Clock::reset();
}

void BlogWindowTest::cleanupTestCase()
{
    // An empty handler gives the program its ordinary message boxes back.
    dw::ui::setMessageHandler({});
}

void BlogWindowTest::logInAndOpenUploadPage(QDate today, const QList<Schedule> &schedules)
{
    // With the time fixed at 10:00 on `today`, which schedules are listed depends only on the
    // given date.
    dw::Clock::setFixed(QDateTime(today, QTime(10, 0)));
    m_home = std::make_unique<dw::test::ProgramFolderFixture>();
    m_home->addCompleteUser(u"kim"_s);
    m_home->addAnniversaryFiles(u"kim"_s);
    // The user's schedule file holds exactly the given schedules, with ids in list order.
    m_home->writeLines(u"users/kim/schedules/schedules.dwsd"_s, schedulesFile(schedules));
    m_login = std::make_unique<TForm1>();
    dw::test::logInFirstUser(*m_login);
    QVERIFY(Form2);
    QVERIFY(Form11);
    QVERIFY(!Form11->isVisible());
    // Nothing in the program shows the blog box; its button still works.
    QVERIFY(!child<QFrame>(Form2, u"Panel51"_s)->isVisibleTo(Form2));
    QCOMPARE(statusLabel(), u"준비"_s);
    child<QToolButton>(Form2, u"SpeedButton16"_s)->click();
    QVERIFY(Form11->isVisible());
    // The window opens on its second page, index 1.
    QCOMPARE(child<QTabWidget>(Form11, u"PageControl1"_s)->currentIndex(), 1);
    // The kind-1 blog is chosen when the window first shows, on its own page.
    QCOMPARE(child<QListWidget>(Form11, u"ListBox1"_s)->currentRow(), 1);
    QCOMPARE(child<QTabWidget>(Form11, u"PageControl2"_s)->currentWidget()->objectName(), u"TabSheet3"_s);
}

QStringList BlogWindowTest::listed() const
{
    QStringList rows;
    // Reads the rows the list widget holds rather than the text it paints.
    const auto *list = child<dw::ui::ScheduleReportList>(Form11, u"ListView1"_s);
    for (const dw::ScheduleListRow &row : list->rows())
        rows.append(QStringList{row.done, row.group, row.detailGroup, row.date, row.time, row.name}.join(u'|'));
    return rows;
}

void BlogWindowTest::post(int kind, const QString &url, const QString &blogId, const QString &user,
                          const QString &password)
{
    // Choosing row `kind` must switch PageControl2 to the page with the same index, as the next
    // line checks.
    child<QListWidget>(Form11, u"ListBox1"_s)->setCurrentRow(kind);
    QCOMPARE(child<QTabWidget>(Form11, u"PageControl2"_s)->currentIndex(), kind);
    // The two kinds use different edits, listed in the order address, blog id, user, password. For
    // kind 0 the blog-id edit already holds "textyle" and is only checked, which is why
    // post_data's Textyle row expects "textyle" as the first parameter.
    const QStringList edits = kind == 0 ? QStringList{u"Edit6"_s, u"Edit5"_s, u"Edit8"_s, u"Edit7"_s}
                                        : QStringList{u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s};
    child<QLineEdit>(Form11, edits[0])->setText(url);
    if (kind == 0)
        QCOMPARE(child<QLineEdit>(Form11, edits[1])->text(), u"textyle"_s);
    else
        child<QLineEdit>(Form11, edits[1])->setText(blogId);
    child<QLineEdit>(Form11, edits[2])->setText(user);
    child<QLineEdit>(Form11, edits[3])->setText(password);
    // The click only starts the call; callers wait for the resulting message.
    postButton()->click();
}

void BlogWindowTest::uploadList_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<Schedule>>("schedules");
    QTest::addColumn<QStringList>("rows");
    // Traced for today 2024-03-10: 03-09 is before today, the 03-10 entry at 8:00 is done, and
    // 06-19 is the 101st day. That leaves 03-10 3:30 pm and 06-18 9:05 am (day 100), ordered by
    // date, with pm/am shown as 오후/오전.
    QTest::newRow("today to the hundredth day, not done")
        << QDate(2024, 3, 10) << kMarch
        << QStringList{u"|일반|세부|2024-03-10|오후 3:30|똠 <회의> & \"준비\""_s,
                       u"|일반|세부|2024-06-18|오전 9:05|백일째 뷁"_s};
    // The input is in reverse date order and comes back sorted. The entry on 2029-12-31 is still
    // listed, and "am 12:00" shows as 오전 12:00.
    QTest::newRow("ends with the last day the planner keeps")
        << QDate(2029, 11, 15)
        << QList<Schedule>{{u"2029-12-31"_s, u"0"_s, u"pm"_s, u"11"_s, u"59"_s, u"마지막 날"_s},
                           {u"2029-11-15"_s, u"0"_s, u"am"_s, u"12"_s, u"0"_s, u"첫날"_s}}
        << QStringList{u"|일반|세부|2029-11-15|오전 12:00|첫날"_s, u"|일반|세부|2029-12-31|오후 11:59|마지막 날"_s};
}

void BlogWindowTest::uploadList()
{
    QFETCH(QDate, today);
    QFETCH(QList<Schedule>, schedules);
    QFETCH(QStringList, rows);
    logInAndOpenUploadPage(today, schedules);
    QCOMPARE(listed(), rows);
}

// The post as the blog server decoded it: the five parameters of the kind's edits, and a table of
// exactly the rows the list shows, every cell's text escaped so that the blog shows it as typed.
void BlogWindowTest::post_data()
{
    // The kind-1 row types its blog id. The Textyle row (kind 0) uses the id the window prefills.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("blogId");
    QTest::newRow("MetaWeblog blog") << 1 << u"블로그 1"_s;
    QTest::newRow("Textyle") << 0 << u"textyle"_s;
}

void BlogWindowTest::post()
{
    QFETCH(int, kind);
    QFETCH(QString, blogId);
    logInAndOpenUploadPage(QDate(2024, 3, 10), kMarch);
    // Posted after midnight: the title carries the day of posting, the table the list as shown.
    dw::Clock::setFixed(QDateTime(QDate(2024, 3, 11), QTime(0, 5)));
    post(kind, m_server.url(u"http"_s, u"/xmlrpc.php"_s), blogId, u"김똠"_s, u"비밀 뷁"_s);
    // Waits up to 20 s because the post runs without blocking the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
    QCOMPARE(m_messages[0].icon, QMessageBox::Information);
    QCOMPARE(m_messages[0].text, u"일정 등록이 완료되었습니다!"_s);
    QCOMPARE(statusLabel(), u"일정 전송 완료"_s);
    QVERIFY(postButton()->isEnabled());

    // The server records one request per call, so exactly one record means exactly one post.
    const QList<QJsonObject> records = m_server.takeRecords();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0][u"path"_s].toString(), u"/xmlrpc.php"_s);
    QCOMPARE(records[0][u"method"_s].toString(), u"metaWeblog.newPost"_s);
    const QJsonArray params = records[0][u"params"_s].toArray();
    // metaWeblog.newPost takes blog id, user, password, the post struct and the publish flag,
    // which the last check expects as 1.
    QCOMPARE(params.size(), 5);
    QCOMPARE(params[0].toString(), blogId);
    QCOMPARE(params[1].toString(), u"김똠"_s);
    QCOMPARE(params[2].toString(), u"비밀 뷁"_s);
    QCOMPARE(params[3].toObject()[u"title"_s].toString(), u"Dayweave 일정 :: 2024-03-11"_s);
    // A header row, then the two listed rows in list order, with the name's <, >, & and " written
    // as entities.
    QCOMPARE(params[3].toObject()[u"description"_s].toString(),
             u"<string><table width=\"100%\" border=1><tr><td>O</td><td>그룹</td><td>세부</td><td>날짜</td>"
             "<td>시간</td><td>일정 이름</td></tr>"
             "<tr><td></td><td>일반</td><td>세부</td><td>2024-03-10</td><td>오후 3:30</td>"
             "<td>똠 &lt;회의&gt; &amp; &quot;준비&quot;</td></tr>"
             "<tr><td></td><td>일반</td><td>세부</td><td>2024-06-18</td><td>오전 9:05</td><td>백일째 뷁</td></tr>"
             "</table></string>"_s);
    QCOMPARE(params[4].toInt(), 1);
}

// Every failure ends with the same Korean message and status; neither the server's text nor the
// password reaches the screen. %closed and %server stand for the ports.
void BlogWindowTest::failures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("blogId");
    // Each row fails in a different place: refused connection, empty address, address without
    // scheme, a fault from the server, and a page that is not an XML-RPC answer.
    QTest::newRow("nothing listens") << u"http://127.0.0.1:%closed/xmlrpc.php"_s << u"1"_s;
    QTest::newRow("no address") << QString() << u"1"_s;
    QTest::newRow("address without scheme") << u"127.0.0.1:%server/xmlrpc.php"_s << u"1"_s;
    QTest::newRow("fault quoting the password") << u"http://127.0.0.1:%server/xmlrpc.php"_s << u"no-such-blog"_s;
    QTest::newRow("error page echoing the request") << u"http://127.0.0.1:%server/echo"_s << u"1"_s;
}

void BlogWindowTest::failures()
{
    QFETCH(QString, url);
    QFETCH(QString, blogId);
    // The ports are known only at run time, so the placeholders are filled here; closedPort gives
    // a port nothing listens on.
    url.replace(u"%closed"_s, QString::number(dw::test::closedPort()))
        .replace(u"%server"_s, QString::number(m_server.port()));
    // A distinctive password, so the label scan below can tell whether any text leaked it.
    const QString password = u"s3cr3t뷁"_s;
    logInAndOpenUploadPage(QDate(2024, 3, 10), kMarch);
    post(1, url, blogId, u"kim"_s, password);
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
    QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
    QCOMPARE(m_messages[0].text, kFailure);
    QCOMPARE(statusLabel(), u"일정 전송 실패"_s);
    QVERIFY(postButton()->isEnabled());
    // Scans every label in the application, not only the upload window's, for the password's ASCII
    // part.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *label = qobject_cast<QLabel *>(w))
            QVERIFY2(!label->text().contains(u"s3cr3t"_s), qPrintable(label->objectName()));
    }
    // Drains what this row sent; init drains again before the next row.
    m_server.takeRecords();
}

// The call runs while the window goes on: the click returns at once, the button stays disabled
// until the slow answer is in, and a second press meanwhile posts nothing more.
void BlogWindowTest::postButtonWaitsForTheAnswer()
{
    logInAndOpenUploadPage(QDate(2024, 3, 10), kMarch);
    // Times the click alone; a click that waited for the slow endpoint would far exceed 500 ms.
    QElapsedTimer clock;
    clock.start();
    post(1, m_server.url(u"http"_s, u"/slow"_s), u"1"_s, u"kim"_s, u"pw"_s);
    QVERIFY2(clock.elapsed() < 500, "the post must not wait for the answer");
    QVERIFY(!postButton()->isEnabled());
    QVERIFY(Form11->isCalling());
    // The slow endpoint has not answered after 300 ms, so no message may have come and the button
    // stays disabled.
    QTest::qWait(300);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!postButton()->isEnabled());
    // Calls the handler directly, because a click on a disabled button would not reach it. This
    // checks that the handler itself refuses a second post.
    Form11->SpeedButton2Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 20000);
    QCOMPARE(m_messages[0].icon, QMessageBox::Information);
    QVERIFY(postButton()->isEnabled());
    QVERIFY(!Form11->isCalling());
    // Waits another 100 ms for any late second answer, then expects one message and one request in
    // total.
    QTest::qWait(100);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_server.takeRecords().size(), 1);
}

QTEST_MAIN(BlogWindowTest)
#include "tst_blogwindow.moc"
