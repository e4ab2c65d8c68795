#include "fixture.h"

#include "core/store/profile.h"
#include "core/text/clock.h"
#include "core/text/systemerror.h"
#include "editor/Unit4.h"
#include "filesizelimit.h"
#include "mainwindow/Unit2.h"
#include "mainwindow/clockhands.h"
#include "settings/Unit10.h"
#include "settings/Unit6.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/systemtray.h"
#include "ui/windowpattern.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <cerrno>
#include <clocale>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The six page panels, in the order visiblePanels reports them.
const QStringList kPanels = {u"FlatPanel1"_s, u"FlatPanel2"_s, u"FlatPanel3"_s,
                             u"FlatPanel6"_s, u"FlatPanel7"_s, u"FlatPanel5"_s};

// Serves every HTTP request on 127.0.0.1 with an empty answer and keeps the request lines.
class CounterServer final : public QObject
{
public:
    // Listens on a free loopback port chosen by the system; base() gives tests that port as a site
    // address.
    CounterServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so all of them are
            // drained here.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray head = s->readAll();
                    // Only the request line is kept, e.g. "GET /progcounter/dayweave_2_1_0
                    // HTTP/1.1", which is what the tests compare.
                    requests.append(head.left(head.indexOf("\r\n")));
                    // An empty 200 answer, then a disconnect, so the client's request ends without
                    // waiting on the server.
                    s->write("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
                    s->disconnectFromHost();
                });
            }
        });
    }
    // No trailing slash: usageCounter adds one itself, while aboutBoxCheckAndButton passes the
    // address as it is.
    QString base() const { return u"http://127.0.0.1:%1"_s.arg(server.serverPort()); }

    QTcpServer server;
    QList<QByteArray> requests;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // A new fixture per test, so files written by one test never reach the next; cleanup resets it
    // last.
    std::unique_ptr<dw::test::ProgramFolderFixture> m_folder;
    // The session the login window would own, and a stand-in for that window.
    std::unique_ptr<dw::Session> m_session;
    std::unique_ptr<QWidget> m_loginWindow;

    // A logged-in user "kim" with next schedule id 5 and the given settings.
    void logIn(const QStringList &settings, const QString &siteBaseUrl = QString())
    {
        m_folder = std::make_unique<dw::test::ProgramFolderFixture>();
        // An empty WebSiteBaseUrl is the "without a site" case, where the usage counter must send
        // nothing.
        m_folder->writeLines(u"data/dayweave.ini"_s, {u"[General]"_s, u"WebSiteBaseUrl="_s + siteBaseUrl});
        m_session = std::make_unique<dw::Session>();
        m_loginWindow = std::make_unique<QWidget>();
        dw::ui::installSession(m_session.get(), m_loginWindow.get());
        dw::LoginState &state = m_session->state();
        // The whole state is replaced by the fixture's user; the next-id profile entry is then set
        // to 5 over it.
        state = m_folder->addCompleteUser(u"kim"_s);
        state.Profiles[dw::ProfileNextScheduleId] = u"5"_s;
        state.ScreenFont = u"돋움"_s;
        m_folder->addAnniversaryFiles(u"kim"_s);
        // The given lines become the only settings, e.g. {"Update_confirm=1"}; an empty list
        // leaves every key unset.
        state.ValueListEditor1 = dw::SettingsList(settings);
    }

    template<typename T>
    static T *child(QWidget &w, const QString &name)
    {
        // qFatal stops the whole run rather than one test, but it names the control, so a renamed
        // control is found at once.
        T *found = w.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    static QStringList visiblePanels(TForm2 &form)
    {
        QStringList shown;
        for (const QString &name : kPanels) {
            // isVisibleTo answers relative to the form, so the check also works when the form was
            // never shown, as in unreadableColourStopsTheCreation.
            if (child<QFrame>(form, name)->isVisibleTo(&form))
                shown.append(name);
        }
        return shown;
    }

    // Texts of message boxes the program asked for; a test that expects one must clear the list,
    // or cleanup fails it.
    QStringList m_messages;

    static QList<TForm4 *> scheduleDialogs()
    {
        // Every top-level add dialog that exists now, shown or not; the tests that open them
        // delete them themselves.
        QList<TForm4 *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<TForm4 *>(w))
                found.append(dialog);
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every box is answered Ok at once and only its text is kept.
        dw::ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            m_messages.append(text);
            return QMessageBox::Ok;
        });
    }

    void cleanup()
    {
        // The list is emptied before the check, so one failing test does not also fail the next.
        const QStringList shown = std::exchange(m_messages, {});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
        // Undoes any Clock::setFixed, so a fixed time never leaks into another test.
        dw::Clock::reset();
        // The session is removed from the ui layer before it and the login window are destroyed.
        if (m_session)
            dw::ui::removeSession(m_session.get());
        m_loginWindow.reset();
        m_session.reset();
        m_folder.reset();
    }

    void pageButtonsShowOnePanel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        QTest::newRow("Home") << u"FlatButton1"_s << u"FlatPanel1"_s;
        QTest::newRow("views") << u"FlatButton2"_s << u"FlatPanel2"_s;
        QTest::newRow("list") << u"FlatButton3"_s << u"FlatPanel3"_s;
        QTest::newRow("clean-up") << u"FlatButton27"_s << u"FlatPanel6"_s;
        QTest::newRow("routine") << u"FlatButton37"_s << u"FlatPanel7"_s;
        QTest::newRow("memo") << u"FlatButton4"_s << u"FlatPanel5"_s;
    }
    void pageButtonsShowOnePanel()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        logIn({});
        TForm2 form;
        form.show();
        // Right after showing, only Home's panel is up.
        QCOMPARE(visiblePanels(form), QStringList{u"FlatPanel1"_s}); // Home after the start
        // From another page first, so that each button is seen to switch.
        QTest::mouseClick(child<QToolButton>(form, button == u"FlatButton4"_s ? u"FlatButton2"_s : u"FlatButton4"_s),
                          Qt::LeftButton);
        // The second click must switch from the other page to this button's page.
        QTest::mouseClick(child<QToolButton>(form, button), Qt::LeftButton);
        QCOMPARE(visiblePanels(form), QStringList{panel});
        // SpeedButton12 hides every panel, so none is left visible.
        QTest::mouseClick(child<QToolButton>(form, u"SpeedButton12"_s), Qt::LeftButton);
        QCOMPARE(visiblePanels(form), QStringList{});
    }

    // With a tray the window goes there and comes back with its page; without one its close is the
    // program's own, through the login window, and the window stays until the program ends.
    void closeHidesToTrayOrEndsTheProgram_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }
    void closeHidesToTrayOrEndsTheProgram()
    {
        QFETCH(bool, tray);
        logIn({});
        // True while the window is built, so trayAvailable starts true in both rows.
        dw::ui::setSystemTrayCheck([] { return true; });
        TForm2 form;
        QVERIFY(form.trayAvailable());
        // The desktop is asked again at the close: a tray may come or go while the program runs.
        dw::ui::setSystemTrayCheck([tray] { return tray; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The list page is opened before the close, so the check at the end shows that the page
        // survives the trip.
        form.FlatButton3Click();
        m_loginWindow->show();
        // close returns false in both rows: with a tray the window hides itself, without one the
        // close goes to the login window instead.
        QVERIFY(!form.close());
        QCOMPARE(form.trayAvailable(), tray);
        QCOMPARE(m_loginWindow->isVisible(), tray); // closed: the program's end
        if (tray) {
            QVERIFY(!form.isVisible());
            QAction *open = form.trayMenu()->findChild<QAction *>(u"M1"_s);
            QVERIFY(open);
            open->trigger();
        }
        // Back to the default check, so later tests see the real desktop.
        dw::ui::setSystemTrayCheck({});
        // In the no-tray row the window is still visible, since only the login window was closed.
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        QCOMPARE(visiblePanels(form), QStringList{u"FlatPanel3"_s});
    }

    void applicationQuitClosesTheWindow()
    {
        // The program ends through the login window; a minimised main window must not hold the quit.
        logIn({});
        TForm2 form;
        form.setTrayAvailable(false);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Queued so that the quit runs inside exec below.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // the quit was held
        // exec returns 0 only if the quit got through; the 5-second fallback makes it 1 and the
        // test fails instead of hanging.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form.isVisible());
    }

    void trayMenuOpensPages()
    {
        logIn({});
        TForm2 form;
        form.setTrayAvailable(true);
        const QList<QAction *> actions = form.trayMenu()->actions();
        QStringList captions;
        for (QAction *a : actions)
            captions.append(a->isSeparator() ? u"-"_s : a->text());
        // Separators are written as "-" so the whole menu layout is checked in one comparison.
        QCOMPARE(captions, (QStringList{u"메인화면 열기(&M)"_s, u"일정 추가(&A)"_s, u"-"_s, u"Home(&H)"_s,
                                        u"일정보기(&V)"_s, u"일정편집(&E)"_s, u"-"_s, u"Dayweave 종료(&X)"_s}));
        // Index 5 is "일정편집(&E)", which must show the window on the list page.
        actions.at(5)->trigger();
        QVERIFY(form.isVisible());
        QCOMPARE(visiblePanels(form), QStringList{u"FlatPanel3"_s});
    }

    void clockAngles_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        // The rows count angles against the turn of the hands from twelve: 3:00 puts the hour hand
        // at 270, :45 puts the minute hand at 90, :00 at 360, and in the twelve o'clock hour the
        // hour hand goes below zero, as -15 at 12:30.
        QTest::newRow("12:30 hour hand below 0") << QTime(12, 30) << -15 << 180;
        QTest::newRow("midnight") << QTime(0, 0) << 0 << 360;
        QTest::newRow("3:00") << QTime(3, 0) << 270 << 360;
        QTest::newRow("15:00 as 3 PM") << QTime(15, 0) << 270 << 360;
        QTest::newRow("6:15:30") << QTime(6, 15, 30) << 173 << 267;
        QTest::newRow("9:45") << QTime(9, 45) << 68 << 90;
        QTest::newRow("11:59:59") << QTime(11, 59, 59) << 1 << 1;
        QTest::newRow("23:07:09") << QTime(23, 7, 9) << 27 << 318;
    }
    void clockAngles()
    {
        QFETCH(QTime, time);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const dw::ClockHandAngles a = dw::clockHandAngles(time);
        QCOMPARE(a.hour, hour);
        QCOMPARE(a.minute, minute);
    }

    void clockHandPlacement_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("topLeft");
        // Hand 20 x 30 after rotation on a 96 x 96 dial: centre (48, 48).
        QTest::newRow("0: up-left quadrant") << 0 << QPoint(31, 21);
        // The corner depends only on the quarter the angle falls in: 0 and 89 give the same point,
        // and -15 lands with 270 and 360.
        QTest::newRow("89") << 89 << QPoint(31, 21);
        QTest::newRow("90: down-left") << 90 << QPoint(31, 46);
        QTest::newRow("179") << 179 << QPoint(31, 46);
        QTest::newRow("180: down-right") << 180 << QPoint(46, 46);
        QTest::newRow("269") << 269 << QPoint(46, 46);
        QTest::newRow("270: up-right") << 270 << QPoint(46, 21);
        QTest::newRow("360") << 360 << QPoint(46, 21);
        QTest::newRow("-15 as 12:30") << -15 << QPoint(46, 21);
    }
    void clockHandPlacement()
    {
        QFETCH(int, angle);
        QFETCH(QPoint, topLeft);
        QCOMPARE(dw::clockHandPosition(angle, QSize(20, 30), QSize(96, 96)), topLeft);
    }

    void clockTickShowsDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("trayPicture");
        QTest::addColumn<QString>("monthText");
        QTest::newRow("31st") << QDateTime(QDate(2010, 12, 31), QTime(12, 30)) << 31 << u"2010년 12월"_s;
        QTest::newRow("1st") << QDateTime(QDate(2011, 1, 1), QTime(0, 0)) << 1 << u"2011년 1월"_s;
    }
    void clockTickShowsDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, trayPicture);
        QFETCH(QString, monthText);
        logIn({});
        // Fixed before the window is built, since it sets its date labels and tray picture while
        // it is created.
        dw::Clock::setFixed(now);
        TForm2 form;
        // The tray picture index is the day of the month: 31 on the 31st, 1 on the 1st.
        QCOMPARE(form.trayPictureIndex(), trayPicture);
        QCOMPARE(child<QLabel>(form, u"Label4"_s)->text(), QString::number(trayPicture));
        QCOMPARE(child<QLabel>(form, u"Label5"_s)->text(), monthText);
        dw::Clock::setFixed(now.addDays(1));
        QTimer *timer = child<QTimer>(form, u"Timer1"_s);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 3000);
        // The slot is called directly instead of waiting 3 s; after a day's step the index follows
        // the new date.
        form.Timer1Timer();
        QCOMPARE(form.trayPictureIndex(), now.addDays(1).date().day());
    }

    void usageCounter_data()
    {
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("withSite");
        QTest::addColumn<int>("requests");
        QTest::newRow("off") << u"0"_s << true << 0;
        QTest::newRow("on") << u"1"_s << true << 1;
        QTest::newRow("on without a site") << u"1"_s << false << 0;
    }
    void usageCounter()
    {
        QFETCH(QString, confirm);
        QFETCH(bool, withSite);
        QFETCH(int, requests);
        CounterServer server;
        // The ini's site address gets a trailing slash here; without a site the key is left empty.
        logIn({u"Update_confirm="_s + confirm}, withSite ? server.base() + u'/' : QString());
        TForm2 form;
        const bool on = confirm == u"1"_s;
        // Both the counter timer and the about-box timer run only when Update_confirm is 1.
        QCOMPARE(child<QTimer>(form, u"Timer3"_s)->isActive(), on);
        QCOMPARE(child<QTimer>(form, u"Timer4"_s)->isActive(), on);
        if (requests > 0)
            QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), requests, 5000);
        // A short extra wait, so a late second request is still caught; for the rows expecting
        // none, this is the only wait.
        QTest::qWait(300);
        QCOMPARE(server.requests.size(), requests);
        if (requests > 0)
            QCOMPARE(server.requests.first(), QByteArray("GET /progcounter/dayweave_2_1_0 HTTP/1.1"));
    }

    // The one-shot timer runs the about box's check without showing the box; a failed check shows
    // nothing but the box's label. The bottom bar's "정보" shows the box.
    void aboutBoxCheckAndButton()
    {
        CounterServer server;
        logIn({u"Update_confirm=1"_s}, server.base());
        // The about box global must exist before Timer4Timer runs, since the check is the about
        // box's own.
        Form6 = new TForm6;
        TForm2 form;
        // Called directly; the check it starts must leave the one-shot timer stopped.
        form.Timer4Timer();
        QVERIFY(!child<QTimer>(form, u"Timer4"_s)->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(server.requests.contains("GET /dayweave/version.vtd HTTP/1.1"), 5000);
        // The server's empty answer makes the version check fail; QTRY waits for the reply to
        // arrive.
        QTRY_COMPARE(child<QLabel>(*Form6, u"Label2"_s)->text(), u"버전확인 실패!"_s);
        QVERIFY(Form6->isHidden());
        child<QToolButton>(form, u"FlatButton7"_s)->click();
        QVERIFY(Form6->isVisible());
        // The test made the global box, so it deletes it; TForm2 is not relied on to.
        delete Form6;
    }

    void viewColoursFromSettings()
    {
        logIn({u"Viewcolor_normal=16703710"_s, u"Viewcolor_today=255"_s, u"Update_confirm=1"_s});
        TForm2 form;
        // The setting holds blue, green and red from high byte to low: 16703710 is 0xFEE0DE, so
        // red 0xDE = 222, green 0xE0 = 224, blue 0xFE = 254.
        QCOMPARE(form.ViewColors[0], QColor(222, 224, 254));
        // 255 has only the low byte set, so it is pure red.
        QCOMPARE(form.ViewColors[2], QColor(255, 0, 0));
        QCOMPARE(form.ViewColors[1], QColor(0, 0, 0)); // a missing key leaves black
        QVERIFY(child<QTimer>(form, u"Timer4"_s)->isActive());
    }

    void unreadableColourStopsTheCreation()
    {
        // Shown as a conversion error; what the creation had not reached yet stays off.
        logIn({u"Viewcolor_today=abc"_s, u"Update_confirm=1"_s});
        TForm2 form;
        // Exactly one box, naming the bad value "abc".
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(u"abc"_s));
        m_messages.clear();
        // Timer4 and Timer2 stay off, since creation stopped before starting them; the Home panel
        // is still the only one shown.
        QVERIFY(!child<QTimer>(form, u"Timer4"_s)->isActive());
        QVERIFY(!child<QTimer>(form, u"Timer2"_s)->isActive());
        QCOMPARE(visiblePanels(form), QStringList{u"FlatPanel1"_s});
    }

    void addEntryUsesUpOneId()
    {
        logIn({});
        TForm2 form;
        // Set directly so the expected numbers do not depend on the fixture's profile.
        form.NextScheduleId = 5;
        form.LastSavedDate = QDate(2010, 4, 21);
        QTest::mouseClick(child<QToolButton>(form, u"FlatButton8"_s), Qt::LeftButton);
        QCOMPARE(form.NextScheduleId, 6);
        // The profile's third line holds the next schedule id, and each press writes it back at
        // once.
        QCOMPARE(m_folder->readLines(u"users/kim/profile.dwd"_s).value(2), u"6"_s);
        // The tray's add entry takes the same path as the button and uses up the next id.
        form.trayMenu()->actions().at(1)->trigger(); // "일정 추가(&A)"
        QCOMPARE(form.NextScheduleId, 7);
        const QStringList profile = m_folder->readLines(u"users/kim/profile.dwd"_s);
        QCOMPARE(profile.value(2), u"7"_s);
        QCOMPARE(profile.value(3), u"kim"_s); // the rest of the profile is written back as it was
        // The profile keeps its ten lines; only the id line changed.
        QCOMPARE(profile.size(), 10);

        // Each press opened its own add dialog on the last saved date, with the id it used up.
        QList<int> ids;
        const QList<TForm4 *> dialogs = scheduleDialogs();
        for (TForm4 *dialog : dialogs) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->EditMode, 0);
            QCOMPARE(child<QDateEdit>(*dialog, u"DateTimePicker1"_s)->date(), QDate(2010, 4, 21));
            ids.append(dialog->ScheduleId);
        }
        qDeleteAll(dialogs);
        // Sorted so the check does not depend on the order topLevelWidgets lists the dialogs in.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<int>{5, 6}));
    }

    // The add entry cannot keep its id (the user's folder gone, the disk full, a folder in the
    // profile's place): the message says what was not done, which file and why, in Korean, and no
    // dialog opens. The id is used up all the same: it is never given out twice.
    void failedIdWriteIsShown_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::newRow("user folder gone") << u"gone"_s << ENOENT;
        QTest::newRow("disk full") << u"full"_s << EFBIG;
        QTest::newRow("a folder in the profile's place") << u"folder"_s << EISDIR;
    }
    void failedIdWriteIsShown()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        logIn({});
        TForm2 form;
        form.NextScheduleId = 5;
        const QString profile = m_folder->path(u"users/kim/profile.dwd"_s);
        if (fault == u"gone") {
            // Removing the user's folder makes the profile write fail with ENOENT.
            QVERIFY(QDir(m_folder->path(u"users/kim"_s)).removeRecursively());
        } else if (fault == u"folder") {
            QVERIFY(QFile::remove(profile));
            // A folder created at the profile's path makes the write fail with EISDIR.
            QVERIFY(QDir().mkpath(profile));
        }
        const QByteArray locale = std::setlocale(LC_MESSAGES, nullptr);
        // The C library's message language is set to C for the write only and restored before the
        // expected text is built.
        std::setlocale(LC_MESSAGES, "C");
        {
            std::optional<dw::test::FileSizeLimit> full;
            // Only for the disk-full row: written files are limited to zero bytes while this scope
            // lasts, so the write fails with EFBIG.
            if (fault == u"full")
                full.emplace(0);
            form.FlatButton8Click();
        }
        std::setlocale(LC_MESSAGES, locale.constData());
        // The id moved on even though the write failed, in memory and in the session's profile
        // alike.
        QCOMPARE(form.NextScheduleId, 6);
        QCOMPARE(m_session->state().Profiles.value(dw::ProfileNextScheduleId), u"6"_s);
        QCOMPARE(m_messages, QStringList{u"새 일정 번호를 저장하지 못했습니다. 일정 추가 창을 열지 않았습니다.\n"_s
                                         + QDir::toNativeSeparators(profile) + u'\n' + dw::systemErrorText(error)});
        m_messages.clear();
        // No schedule can be stored under an id the profile does not account for.
        QVERIFY(scheduleDialogs().isEmpty());
    }

    void quitFromTheTrayClosesTheLoginWindow()
    {
        logIn({});
        TForm2 form;
        m_loginWindow->show();
        int closes = 0;
        // Counts Close events that reach the login window, without stopping them.
        struct CloseCounter final : QObject
        {
            int &count;
            explicit CloseCounter(int &c) : count(c) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Close)
                    ++count;
                return false;
            }
        } counter(closes);
        m_loginWindow->installEventFilter(&counter);
        // "Dayweave1" is the tray's quit entry; it must close the login window exactly once.
        form.trayMenu()->findChild<QAction *>(u"Dayweave1"_s)->trigger();
        QCOMPARE(closes, 1);
        QVERIFY(!m_loginWindow->isVisible());
        m_loginWindow->removeEventFilter(&counter);
    }

    void welcomeComesOverTheShownWindow_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("shown") << true << false;
        QTest::newRow("minimised, no tray") << true << true;
        QTest::newRow("left in the tray") << false << false;
    }
    void welcomeComesOverTheShownWindow()
    {
        QFETCH(bool, shown);
        QFETCH(bool, minimised);
        logIn({});
        // An empty firstuser.dwd marks the first run; building the window makes the welcome window
        // Form10, still hidden.
        m_folder->writeBytes(u"firstuser.dwd"_s, QByteArray());
        // As the login runs it: the window is created, then shown (or not) before any event is handled.
        auto form = std::make_unique<TForm2>();
        QPointer<QWidget> welcome = Form10;
        QVERIFY(welcome);
        QVERIFY(!welcome->isVisible());
        bool mainOnScreenFirst = false;
        struct ShowWatcher final : QObject
        {
            std::function<void()> onShow;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Show)
                    onShow();
                return false;
            }
        } watcher;
        // Records whether the main window was already on screen when the welcome window appeared.
        watcher.onShow = [&] { mainOnScreenFirst = form->windowHandle() && form->windowHandle()->isExposed(); };
        welcome->installEventFilter(&watcher);
        if (minimised)
            form->showMinimized();
        else if (shown)
            form->show();
        QTRY_VERIFY(welcome->isVisible());
        // Only in the plain "shown" row is the main window exposed first; minimised or left in the
        // tray, the welcome comes alone.
        QCOMPARE(mainOnScreenFirst, shown && !minimised);
        // In every row the welcome window ends up active.
        QTRY_COMPARE(QApplication::activeWindow(), welcome.data());
        welcome->removeEventFilter(&watcher);
        // The first-run marker is deleted, so the welcome does not come again at the next login.
        QVERIFY(!QFileInfo::exists(m_folder->path(u"firstuser.dwd"_s)));
        delete welcome;
    }

    void menusAutoHide_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("shrunkWidth");
        QTest::addColumn<int>("shrunkHeight");
        QTest::newRow("MainPanelHide 1") << u"1"_s << 4 << 4;
        QTest::newRow("MainPanelHide 0") << u"0"_s << 112 << 44;
    }
    void menusAutoHide()
    {
        QFETCH(QString, setting);
        QFETCH(int, shrunkWidth);
        QFETCH(int, shrunkHeight);
        logIn({u"MainPanelHide="_s + setting});
        TForm2 form;
        form.show();
        QWidget *left = child<QWidget>(form, u"Panel2"_s);
        QWidget *bottom = child<QWidget>(form, u"Panel3"_s);
        QCOMPARE(child<QTimer>(form, u"Timer5"_s)->interval(), 3500);
        // Both slots are called directly instead of waiting: with MainPanelHide=1 the bars shrink
        // to 4 px, with 0 they keep 112 by 44.
        form.Timer5Timer();
        form.Timer6Timer();
        QCOMPARE(left->width(), shrunkWidth);
        QCOMPARE(bottom->height(), shrunkHeight);
        // The countdown timer keeps running only when hiding is off.
        QCOMPARE(child<QTimer>(form, u"Timer5"_s)->isActive(), setting == u"0"_s);

        // Moving over a control on the bar brings it back and starts the countdown again.
        QWidget *onBar = child<QWidget>(form, u"FlatButton3"_s);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), onBar->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // A move over a control on the left bar widens that bar again; the bottom bar stays as it
        // was.
        QCoreApplication::sendEvent(onBar, &move);
        QCOMPARE(left->width(), 112);
        QVERIFY(child<QTimer>(form, u"Timer5"_s)->isActive());
        QCOMPARE(bottom->height(), shrunkHeight);
    }

    void anniversaryFilesRebuiltAtCreation()
    {
        logIn({});
        const QString file = u"users/kim/anniversary/anniversary_holiday.dwd"_s;
        const QStringList provided = m_folder->readLines(u"data/userscommon/anniversary_holiday.dwd"_s);
        QStringList mine = provided;
        // Each holiday line ends in a 0/1 flag before its last "@"; the first holiday's line is
        // index 3.
        QVERIFY(mine.value(3).endsWith(u"@1@"_s));
        mine[3].replace(mine[3].size() - 2, 1, u"0"_s); // the user hid the first holiday
        mine.append(u"없어질 날@0@5@5@0@0@0@1@"_s);
        mine[2] = QString::number(mine[2].toInt() + 1);
        m_folder->writeLines(file, mine);

        TForm2 form;
        QStringList expected = provided;
        expected[3] = mine[3];
        // The rebuilt file is the provided one with the user's hidden flag kept; the extra holiday
        // is dropped.
        QCOMPARE(m_folder->readLines(file), expected);
    }

    void damagedAnniversaryFileIsReported()
    {
        logIn({});
        // A one-line file that is not in the anniversary format at all.
        m_folder->writeLines(u"users/kim/anniversary/anniversary_celebrate.dwd"_s, {u"엉뚱한 내용"_s});
        TForm2 form;
        QVERIFY(!m_messages.isEmpty());
        QVERIFY(m_messages.first().startsWith(u"기념일 파일이 손상되었습니다."_s));
        m_messages.clear();
    }

    void backgroundFromProfile()
    {
        logIn({});
        TForm2 form;
        // 255 paints the panel red and hides the background picture.
        form.setBackgroundColor(255);
        QCOMPARE(child<QWidget>(form, u"Panel1"_s)->palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(child<QLabel>(form, u"Image1"_s)->isHidden());
        form.setBackgroundColor(16638950);
        QCOMPARE(child<QWidget>(form, u"Panel1"_s)->palette().color(QPalette::Window), QColor(0xE6, 0xE3, 0xFD));
        // Setting a picture from a missing file still shows Image1, with an empty picture.
        form.setBackgroundPicture(m_folder->path(u"users/kim/background.jpg"_s)); // missing: empty picture
        QVERIFY(!child<QLabel>(form, u"Image1"_s)->isHidden());
    }

    // A single-instance window is shown again while it is open; its close (the window's FormClose)
    // clears the flag and the pointer, so that the next opening makes a new one. A refused close
    // keeps both.
    void singleInstanceWindowShownAgainUntilClosed()
    {
        class Window final : public QWidget
        {
        public:
            bool refuse = false;

        protected:
            // A refused close neither closes the window nor reports it, so the flag and the
            // pointer stay as they were.
            void closeEvent(QCloseEvent *e) override
            {
                if (refuse) {
                    e->ignore();
                    return;
                }
                QWidget::closeEvent(e);
                // Reported only after the close is accepted.
                dw::ui::singleInstanceClosed(this);
            }
        };
        bool created = false;
        QWidget *global = nullptr;
        QList<Window *> made;
        const auto create = [&made] {
            made.append(new Window);
            return made.last();
        };
        dw::ui::showSingleInstance(created, global, create);
        // The second call finds the window open and makes no new one.
        dw::ui::showSingleInstance(created, global, create);
        QCOMPARE(made.size(), 1);
        QCOMPARE(global, made.first());
        QVERIFY(created);

        made.first()->refuse = true;
        QVERIFY(!made.first()->close());
        QVERIFY(created);
        QCOMPARE(global, made.first());
        made.first()->refuse = false;
        QVERIFY(made.first()->close());
        QVERIFY(!created);
        QCOMPARE(global, nullptr);
        dw::ui::showSingleInstance(created, global, create);
        QCOMPARE(made.size(), 2);
        QCOMPARE(global, made.last());
        // The first one's late close changes nothing of the second.
        dw::ui::singleInstanceClosed(made.first());
        QVERIFY(created);
        qDeleteAll(made);
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
