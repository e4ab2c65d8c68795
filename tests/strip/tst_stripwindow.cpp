// The desktop strip as a window, offscreen: its drop panels, ticker, gadgets and the main window's
// entries it reaches, over a logged-in user's files.

#include "httptestserver.h"
#include "viewfixture.h"

#include "core/text/clock.h"
#include "core/text/settingslist.h"
#include "core/views/schedulelist.h"
#include "core/views/stripgeometry.h"
#include "mainwindow/Unit2.h"
#include "strip/Unit3.h"
#include "ui/messages.h"
#include "ui/schedulereportlist.h"
#include "ui/session.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace dw;

// Drives the strip form and the main window offscreen: each data-free test works on pure geometry
// helpers, while the others log in first through logIn, build a TForm3 or a TForm2 that makes the
// global Form3, and call its slots by hand instead of waiting on real timers or clicks.
class TestStripWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ViewsFixture> m_fixture;
    // Installed as the current session for the login window; cleanup removes it before either
    // object is destroyed.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<QWidget> m_loginWindow;
    // Texts of every message box shown during a test, collected by the handler from initTestCase;
    // cleanup fails the test if any is left over.
    QStringList m_messages;

    // Builds a fresh fixture and session for one test; the ini written here has an empty
    // WeatherBaseUrl, so the weather gadget starts with no address until a test sets one.
    void logIn(const QStringList &settings = {})
    {
        m_fixture = std::make_unique<test::ViewsFixture>();
        m_fixture->folder.writeLines(u"data/dayweave.ini"_qs, {u"[General]"_qs, u"WeatherBaseUrl="_qs});
        m_session = std::make_unique<Session>();
        m_loginWindow = std::make_unique<QWidget>();
        // The session is installed before its state is filled, so the fields below are written
        // into the installed session's state.
        ui::installSession(m_session.get(), m_loginWindow.get());
        m_session->state() = m_fixture->state;
        m_session->state().ScreenFont = u"돋움"_qs;
        // The given lines become the settings list, where keys such as Taskbar_use and Taskbar_pos
        // decide whether and how the main window makes the strip.
        m_session->state().ValueListEditor1 = SettingsList(settings);
    }
    template<typename T>
    static T *child(QWidget *w, const char *name)
    {
        // qFatal ends the whole run, not just the current test, so a renamed control stops every
        // later test too.
        T *found = w->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    static QString openPanel(TForm3 &strip)
    {
        QWidget *panel = strip.openDropPanel();
        // Yields an empty string when nothing is open, which is what the closing steps of
        // dropPanelsOneAtATime compare against.
        return panel ? panel->objectName() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Answers Ok to every box without showing it, so no dialog blocks an offscreen test; the
        // text is kept for cleanup's check.
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            m_messages.append(text);
            return QMessageBox::Ok;
        });
    }
    // Fixes the clock at 2026-12-30 15:20, which the ticker's "tomorrow" line, the clock label and
    // the calendar's selected date are all checked against.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 30), QTime(15, 20))); }
    void cleanup()
    {
        // std::exchange also empties the list, so one test's stray messages are reported once and
        // never leak into the next test.
        QVERIFY2(m_messages.isEmpty(), qPrintable(std::exchange(m_messages, {}).join(u'|')));
        Clock::reset();
        if (m_session)
            ui::removeSession(m_session.get());
        m_loginWindow.reset();
        m_session.reset();
        m_fixture.reset();
    }

    // Each row gives the screen's available area, the strip's edge (0 top, 1 bottom), the drop
    // panel height, the expected window and the first four strut entries.
    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("drop");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QList<int>>("strutEdges"); // left, right, top, bottom
        const QRect root(0, 0, 1366, 768);
        QTest::newRow("top") << root << 0 << 0 << QRect(0, 0, 1366, 25) << QList<int>{0, 0, 25, 0};
        // A bottom strip with 193 pixels of panel is 25 + 193 = 218 high, so its top is 768 - 218
        // = 550 while only the 25-pixel bar is reserved.
        QTest::newRow("bottom with a panel open")
            << root << 1 << 193 << QRect(0, 550, 1366, 218) << QList<int>{0, 0, 0, 25};
        // The available area starts at 30, so a top strip reserves 30 + 25 = 55 from the screen's
        // top edge and its window is 25 + 97 = 122 high.
        QTest::newRow("top below another panel")
            << QRect(0, 30, 1366, 738) << 0 << 97 << QRect(0, 30, 1366, 122) << QList<int>{0, 0, 55, 0};
        // The window sits at 730 - 25 = 705 and reserves 768 - 705 = 63 from the bottom, the other
        // panel's 38 pixels included.
        QTest::newRow("bottom above another panel, left dock")
            << QRect(60, 0, 1306, 730) << 1 << 0 << QRect(60, 705, 1306, 25) << QList<int>{0, 0, 0, 63};
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(int, position);
        QFETCH(int, drop);
        QFETCH(QRect, window);
        QFETCH(QList<int>, strutEdges);
        const QRect root(0, 0, 1366, 768);
        QRect known;
        // known is passed by reference and records the first area seen, so the later calls in this
        // test reuse it.
        const QRect area = views::stripWorkArea(available, known, position, root);
        QCOMPARE(area, available);
        QCOMPARE(views::stripWindowRect(area, position, drop), window);
        const std::array<quint32, 12> strut = views::stripStrut(area, root, position);
        QCOMPARE((QList<int>{int(strut[0]), int(strut[1]), int(strut[2]), int(strut[3])}), strutEdges);
        // For a top strip entries 8 and 9 of the strut hold the left and right x of the reserved
        // span; for a bottom strip entries 10 and 11 do.
        const int edge = position == 1 ? 10 : 8;
        QCOMPARE(int(strut[size_t(edge)]), available.left());
        QCOMPARE(int(strut[size_t(edge + 1)]), available.right());
        // Once the window manager takes the strip's edge out of the available area, the strip keeps
        // its place.
        const QRect reserved = position == 1 ? available.adjusted(0, 0, 0, -25) : available.adjusted(0, 25, 0, 0);
        // With known set, an area shrunk by the strip's own 25 pixels still maps back to the
        // original one, so the strip does not creep inward on each window manager update.
        QCOMPARE(views::stripWorkArea(reserved, known, position, root), available);
        // On another screen the strip takes that screen's area.
        const QRect right = root.translated(root.width(), 0);
        const QRect below = root.translated(0, root.height());
        // A root on another screen does not match the remembered one, so the reserved area is
        // returned as given rather than widened back.
        QCOMPARE(views::stripWorkArea(reserved.translated(right.topLeft()), known, position, right),
                 reserved.translated(right.topLeft()));
        QCOMPARE(views::stripWorkArea(reserved.translated(below.topLeft()), known, position, below),
                 reserved.translated(below.topLeft()));
    }

    // Strips and other docks under a window manager that makes the available area the screen less
    // every reserved edge, played in rounds until nothing changes. The strips must stay on their
    // edges, reserve their 25 pixels and settle, whatever the other docks do.
    void keepsItsEdge_data()
    {
        // Strips dock one after another, each settling before the next joins, so later strips see
        // the earlier ones' struts.
        QTest::addColumn<QList<int>>("strips"); // edge of each strip, 0 top, 1 bottom, in docking order
        // Other docks' reserved top and bottom: before the strips dock, then step by step.
        QTest::addColumn<QList<int>>("panels");
        // Each strip's window top after the last step.
        QTest::addColumn<QList<int>>("tops"); // each strip's window top after the last step
        QTest::addColumn<QRect>("workArea");  // the available area after the last step
        // The repro: a bottom panel comes and goes under a top strip.
        QTest::newRow("bottom panel comes and goes")
            << QList<int>{0} << QList<int>{0, 0, 0, 30, 0, 0} << QList<int>{0} << QRect(0, 25, 1366, 743);
        QTest::newRow("bottom panel stays")
            << QList<int>{0} << QList<int>{0, 0, 0, 30} << QList<int>{0} << QRect(0, 25, 1366, 713);
        QTest::newRow("two top strips, a panel comes and goes")
            << QList<int>{0, 0} << QList<int>{0, 0, 0, 30, 0, 0} << QList<int>{0, 25} << QRect(0, 50, 1366, 718);
        QTest::newRow("top and bottom strips")
            << QList<int>{0, 1} << QList<int>{0, 0, 40, 30, 0, 0} << QList<int>{0, 743} << QRect(0, 25, 1366, 718);
        // The first bottom strip sits at 768 - 25 = 743 and reserves 25; the second sees that and
        // sits at 718, reserving 50, which already covers the later 30-pixel panel.
        QTest::newRow("two bottom strips")
            << QList<int>{1, 1} << QList<int>{0, 0, 0, 30} << QList<int>{743, 718} << QRect(0, 0, 1366, 718);
        // Docked below a top panel: it stays there when the panel goes, and reserves no more.
        QTest::newRow("below a top panel that goes")
            << QList<int>{0} << QList<int>{30, 0, 0, 0} << QList<int>{30} << QRect(0, 55, 1366, 713);
    }
    void keepsItsEdge()
    {
        QFETCH(QList<int>, strips);
        QFETCH(QList<int>, panels);
        QFETCH(QList<int>, tops);
        QFETCH(QRect, workArea);
        const QRect root(0, 0, 1366, 768);
        // One simulated strip: its edge, the area it remembers, the strut it last published and
        // its window.
        struct Strip
        {
            int position;
            QRect known;
            std::array<quint32, 12> strut{};
            QRect window;
        };
        QList<Strip> docked;
        int panelTop = 0;
        int panelBottom = 0;
        // Plays the window manager: each edge loses the largest amount reserved by the other
        // panels or any strip, including the asking strip's own strut.
        auto available = [&] {
            int top = panelTop;
            int bottom = panelBottom;
            for (const Strip &s : docked) {
                top = std::max(top, int(s.strut[2]));
                bottom = std::max(bottom, int(s.strut[3]));
            }
            return QRect(0, top, root.width(), root.height() - top - bottom);
        };
        // Recomputes every strip from the current area until no strut changes in a whole round;
        // twenty rounds without settling count as oscillation.
        auto settle = [&] {
            for (int round = 0; round < 20; ++round) {
                bool changed = false;
                for (Strip &s : docked) {
                    const QRect area = views::stripWorkArea(available(), s.known, s.position, root);
                    const std::array<quint32, 12> strut = views::stripStrut(area, root, s.position);
                    changed = changed || strut != s.strut;
                    s.strut = strut;
                    s.window = views::stripWindowRect(area, s.position, 0);
                    // The reserved amount must reach exactly the strip's outer window edge: bottom
                    // strips reserve from their top to the screen's bottom, top strips up to their
                    // bottom row plus one.
                    QCOMPARE(int(strut[s.position == 1 ? 3 : 2]),
                             s.position == 1 ? root.height() - s.window.top() : s.window.bottom() + 1);
                }
                if (!changed)
                    return;
            }
            QFAIL("the strips never settle");
        };
        // value() gives 0 for a missing entry, so a short panels list means no other docks.
        panelTop = panels.value(0);
        panelBottom = panels.value(1);
        for (int position : strips) {
            docked.append(Strip{position, QRect()});
            settle();
        }
        // After the first pair, each following pair of tops and bottoms is one step; a trailing
        // odd entry is ignored.
        for (qsizetype i = 2; i + 1 < panels.size(); i += 2) {
            panelTop = panels[i];
            panelBottom = panels[i + 1];
            settle();
        }
        QList<int> shownTops;
        for (const Strip &s : docked) {
            shownTops.append(s.window.top());
            QCOMPARE(s.window.height(), 25);
        }
        QCOMPARE(shownTops, tops);
        QCOMPARE(available(), workArea);
    }

    // Each step clicks a strip control and checks which drop panel is open and the window height;
    // a second click on the same control closes its panel, and a different one switches panels.
    void dropPanelsOneAtATime()
    {
        logIn();
        TForm3 strip;
        strip.show();
        QCOMPARE(strip.height(), 25);
        struct Step
        {
            void (TForm3::*click)();
            const char *open;
            int height;
        };
        // Panel5Click opens Panel12 even while Panel15 is open, and the same click on an open
        // Panel12 closes it.
        const Step steps[] = {{&TForm3::FlatButton1Click, "Panel3", 25 + 97},
                              {&TForm3::Label1Click, "Panel10", 25 + 193},
                              {&TForm3::Panel5Click, "Panel12", 25 + 193},
                              {&TForm3::Panel14Click, "Panel15", 25 + 81},
                              {&TForm3::Panel14Click, "", 25},
                              {&TForm3::Panel5Click, "Panel12", 25 + 193},
                              {&TForm3::Panel5Click, "", 25}};
        for (const Step &step : steps) {
            (strip.*step.click)();
            QCOMPARE(openPanel(strip), QString::fromLatin1(step.open));
            QCOMPARE(strip.height(), step.height);
            // The window grows downward from the top strip's place by the panel height, the same
            // rectangle stripWindowRect gives.
            QCOMPARE(strip.geometry(),
                     views::stripWindowRect(strip.screen()->availableGeometry(), 0, step.height - 25));
            if (QWidget *panel = strip.openDropPanel()) {
                // Only the strip and the panel's column show; the panel lies inside the window.
                QVERIFY(strip.mask().contains(QPoint(panel->x() + 1, 30)));
                QVERIFY(!strip.mask().contains(QPoint(panel->x() + panel->width() + 1, 30))
                        || panel->x() + panel->width() >= strip.width());
                QVERIFY(panel->x() >= 0 && panel->x() + panel->width() <= strip.width());
            } else {
                // With no panel open the mask is empty, so the whole 25-pixel bar shows.
                QVERIFY(strip.mask().isEmpty());
            }
        }
        strip.Panel5Click();
        // Reopening the calendar panel selects the fixed clock's date.
        QCOMPARE(child<QCalendarWidget>(&strip, "MonthCalendar1")->selectedDate(), QDate(2026, 12, 30));
    }

    void tickerAndSlide()
    {
        logIn();
        // Two records after the fixed day: one tomorrow at 19:00 and one in the next year, which
        // the ticker alternates between.
        m_fixture->setSchedules({test::normalRecord(1, QDate(2026, 12, 31), u"송년회"_qs, u"19:00"_qs),
                                 test::normalRecord(2, QDate(2027, 1, 2), u"새해 산행"_qs)});
        m_session->state().ScheduleLists = m_fixture->state.ScheduleLists;
        TForm3 strip;
        // Set before show so the strip starts with this ticker count.
        strip.TickerCount = 5;
        strip.show();
        auto *timer2 = child<QTimer>(&strip, "Timer2");
        auto *timer3 = child<QTimer>(&strip, "Timer3");
        // Timer2 puts the next line on the ticker and hands over to Timer3, which slides the cover
        // away; only one of the two runs at a time.
        strip.Timer2Timer();
        QCOMPARE(child<QLabel>(&strip, "Label1")->text(), u"내일(2026-12-31) 오후 7:00"_qs);
        QCOMPARE(child<QLabel>(&strip, "Label2")->text(), u"송년회"_qs);
        QVERIFY(timer3->isActive());
        QVERIFY(!timer2->isActive());
        auto *cover = child<QFrame>(&strip, "Panel9");
        auto *ticker = child<QFrame>(&strip, "Panel8");
        QCOMPARE(cover->width(), ticker->width());
        int ticks = 0;
        // The cover stays right-aligned to the ticker while it shrinks; the thousand-tick cap
        // keeps a slide that never ends from hanging the test.
        while (timer3->isActive() && ticks++ < 1000) {
            strip.Timer3Timer();
            QCOMPARE(cover->x() + cover->width(), ticker->width());
        }
        // The slide ends with the cover 2 pixels wide and Timer2 running again for the next line.
        QCOMPARE(cover->width(), 2);
        QVERIFY(timer2->isActive());
        strip.Timer2Timer();
        QCOMPARE(child<QLabel>(&strip, "Label2")->text(), u"새해 산행"_qs);
        strip.Timer2Timer();
        QCOMPARE(child<QLabel>(&strip, "Label2")->text(), u"송년회"_qs);

        // While the encryption run rewrites the files the ticker keeps its line.
        m_session->state().EncryptionRunning = true;
        strip.Timer2Timer();
        QCOMPARE(child<QLabel>(&strip, "Label2")->text(), u"송년회"_qs);
        m_session->state().EncryptionRunning = false;

        // Timer1 refreshes the date and time labels from the fixed clock, 2026-12-30 15:20.
        strip.Timer1Timer();
        QCOMPARE(child<QLabel>(&strip, "Panel5")->text(), u"2026년 12월 30일 [수]"_qs);
        QCOMPARE(child<QLabel>(&strip, "Panel6")->text(), u"PM 03:20"_qs);
    }

    // Each row gives the files of a fake battery, whether the plug picture should show and the
    // expected gauge value.
    void battery_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<bool>("plug");
        QTest::addColumn<int>("gauge");
        QTest::newRow("charging") << "Charging"
                                  << "40" << true << 40;
        QTest::newRow("discharging") << "Discharging"
                                     << "15" << false << 15;
        // No BAT0 folder at all: the strip shows the plug and a full gauge.
        QTest::newRow("no battery") << ""
                                    << "" << true << 100;
    }
    void battery()
    {
        QFETCH(QString, status);
        QFETCH(QString, capacity);
        QFETCH(bool, plug);
        QFETCH(int, gauge);
        logIn();
        QTemporaryDir supplies;
        if (!status.isEmpty()) {
            // A fake power supply folder with BAT0 holding type, status and capacity, one line
            // each.
            QDir(supplies.path()).mkpath(u"BAT0"_qs);
            for (const auto &[name, value] : {std::pair{u"type"_qs, u"Battery"_qs}, std::pair{u"status"_qs, status},
                                              std::pair{u"capacity"_qs, capacity}}) {
                QFile f(supplies.filePath(u"BAT0/"_qs + name));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(value.toLatin1() + '\n');
            }
        }
        TForm3 strip;
        // Pointed at the temporary folder before startBattery, which reads it at once.
        strip.setPowerSupplyFolder(supplies.path());
        strip.show();
        strip.startBattery();
        QVERIFY(child<QTimer>(&strip, "Timer4")->isActive());
        QCOMPARE(child<QLabel>(&strip, "Image4")->isVisibleTo(&strip), plug);
        QCOMPARE(child<QProgressBar>(&strip, "CGauge1")->value(), gauge);
        // Label9 stays hidden in every row.
        QVERIFY(!child<QLabel>(&strip, "Label9")->isVisibleTo(&strip));
    }

    void weather()
    {
        logIn();
        test::HttpTestServer server;
        QVERIFY(server.start());
        const QString path = u"/XML/weather/sfc_web_map.xml"_qs;
        const QByteArray feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><weather year=\"2010\" "
                                               "month=\"4\" day=\"23\" hour=\"9\"><local icon=\"8\" desc=\"비\" "
                                               "ta=\"11.2\">서울</local></weather>")
                                    .toUtf8();
        // Served for every request to the path until changed; each request is logged in
        // server.paths().
        server.setAnswer(path, {200, feed});
        TForm3 strip;
        strip.show();
        auto *label10 = child<QLabel>(&strip, "Label10");

        // No address: the failure shows at once and nothing is sent.
        strip.Panel14Click();
        QCOMPARE(label10->text(), u"오류"_qs);
        QCOMPARE(child<QLabel>(&strip, "Label13")->text(), u"오류"_qs);
        QVERIFY(server.paths().isEmpty());
        // A second click closes the weather panel, so the next click opens it again and triggers a
        // fetch.
        strip.Panel14Click();

        strip.setWeatherBaseUrl(server.baseUrl());
        strip.Panel14Click();
        // The reply arrives asynchronously, so QTRY_COMPARE waits for the label to change.
        QTRY_COMPARE(label10->text(), u"11.2℃"_qs);
        QCOMPARE(child<QLabel>(&strip, "Image5")->toolTip(), u"비"_qs);
        QCOMPARE(child<QLabel>(&strip, "Label11")->text(), u"서울"_qs);
        QCOMPARE(child<QLabel>(&strip, "Label14")->text(), u"2010년 4월 23일 9시"_qs);
        QCOMPARE(strip.ObservationTime, (ObservationTime{2010, 4, 23, 9}));
        // A good reply is also written to weather.vtd in the user's folder.
        QVERIFY(QFile::exists(m_fixture->folder.path(u"weather.vtd"_qs)));

        // The place is not in the feed: no picture of its own, the temperature alone.
        strip.WeatherLocation = u"서울 "_qs;
        strip.Timer5Timer();
        QTRY_COMPARE(label10->text(), u"℃"_qs);
        // Two requests so far: the panel's open and this Timer5 refresh.
        QCOMPARE(server.paths().size(), 2);

        // A broken feed or an error answer shows the failure; the hint says so too.
        server.setAnswer(path, {200, QByteArray("<html><body>점검 중<br></body></html>")});
        strip.Timer5Timer();
        QTRY_COMPARE(label10->text(), u"오류"_qs);
        QCOMPARE(child<QLabel>(&strip, "Image5")->toolTip(), u"오류"_qs);
        strip.WeatherLocation = u"서울"_qs;
        server.setAnswer(path, {200, feed});
        strip.Timer5Timer();
        // A good answer in between proves each following failure is new, not a leftover label.
        QTRY_COMPARE(label10->text(), u"11.2℃"_qs);
        server.setAnswer(path, {404, feed});
        strip.Timer5Timer();
        QTRY_COMPARE(label10->text(), u"오류"_qs);

        // No server at the address: the failure too.
        server.setAnswer(path, {200, feed});
        strip.Timer5Timer();
        QTRY_COMPARE(label10->text(), u"11.2℃"_qs);
        quint16 closed = 0;
        {
            // Listens on a free local port and closes it at the end of the block, leaving a port
            // where connections are refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closed = probe.serverPort();
        }
        strip.setWeatherBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed));
        strip.Timer5Timer();
        QTRY_COMPARE(label10->text(), u"오류"_qs);
        QCOMPARE(child<QLabel>(&strip, "Image5")->toolTip(), u"오류"_qs);
    }

    // Each row gives the settings lines, whether the strip is made, its edge, gadgets that must be
    // hidden, whether the battery and weather timers run and the ticker count.
    void mainWindowMakesTheStrip_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("made");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<bool>("weather");
        QTest::addColumn<int>("count");
        // With Taskbar_use=0 no strip is made, whatever Taskbar_pos says.
        QTest::newRow("off") << QStringList{u"Taskbar_use=0"_qs, u"Taskbar_pos=1"_qs} << false << 0 << QStringList{}
                             << false << false << 5;
        QTest::newRow("top, all gadgets")
            << QStringList{u"Taskbar_use=1"_qs, u"Taskbar_pos=0"_qs, u"Taskbar_battery=1"_qs, u"Taskbar_weather=1"_qs,
                           u"Taskbar_tasknum=7"_qs}
            << true << 0 << QStringList{} << true << true << 7;
        QTest::newRow("bottom, no clock, date, battery or weather")
            << QStringList{u"Taskbar_use=1"_qs,  u"Taskbar_pos=1"_qs,     u"Taskbar_time=0"_qs,
                           u"Taskbar_date=0"_qs, u"Taskbar_battery=0"_qs, u"Taskbar_weather=0"_qs}
            << true << 1 << QStringList{u"Panel6"_qs, u"Panel5"_qs, u"Panel11"_qs, u"Panel14"_qs} << false << false
            << 5;
    }
    void mainWindowMakesTheStrip()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, made);
        QFETCH(int, position);
        QFETCH(QStringList, hidden);
        QFETCH(bool, battery);
        QFETCH(bool, weather);
        QFETCH(int, count);
        logIn(settings);
        {
            // Building the main window creates the global Form3 when the settings ask for it;
            // destroying it at the end of this block must clear Form3 again.
            TForm2 form;
            QCOMPARE(Form3 != nullptr, made);
            if (!made)
                return;
            QCOMPARE(Form3->BarPosition, position);
            QVERIFY(Form3->isVisible());
            QCOMPARE(Form3->geometry(), views::stripWindowRect(Form3->screen()->availableGeometry(), position, 0));
            for (const QString &name : hidden) {
                QWidget *gadget = Form3->findChild<QWidget *>(name);
                QVERIFY(!gadget->isVisibleTo(Form3));
                // Hidden gadgets also take no width, so the remaining ones close up.
                QCOMPARE(gadget->width(), 0);
            }
            Form3->Timer1Timer();
            // Panel4's width is the sum of the shown gadgets' widths plus 2, or just 2 when all
            // four are hidden.
            QCOMPARE(Form3->findChild<QWidget *>(u"Panel4"_qs)->width(), hidden.isEmpty() ? 72 + 72 + 168 + 86 + 2 : 2);
            QCOMPARE(child<QTimer>(Form3, "Timer4")->isActive(), battery);
            QCOMPARE(child<QTimer>(Form3, "Timer5")->isActive(), weather);
            // Without Taskbar_tasknum the count stays 5.
            QCOMPARE(Form3->TickerCount, count);
            // The user button shows the fixture's user name.
            QCOMPARE(child<QToolButton>(Form3, "FlatButton1")->text(), u"kim"_qs);
        }
        QVERIFY(Form3 == nullptr);
    }

    // The user button shows the user's name; a name longer than the button ends in "…" and shows whole
    // in the tooltip, from its start, never a piece of its middle.
    void userButtonCaption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short") << u"kim"_qs << false;
        QTest::newRow("long Korean") << u"김철수와영희의아주아주긴공유플래너사용자"_qs << true;
        QTest::newRow("long Latin") << u"Alexandria-Konstantinopolous-Smith"_qs << true;
    }
    void userButtonCaption()
    {
        QFETCH(QString, name);
        QFETCH(bool, shortened);
        logIn();
        m_session->state().CurrentUser = name;
        TForm3 strip;
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        auto *button = child<QToolButton>(&strip, "FlatButton1");
        const QString shown = button->text();
        // A shortened caption ends in one ellipsis character and puts the full name in the
        // tooltip; a short name has no tooltip.
        QCOMPARE(shown.endsWith(u"…"_qs), shortened);
        QCOMPARE(button->toolTip(), shortened ? name : QString());
        // chopped(1) drops the ellipsis, so the visible part must be the name's own start.
        QVERIFY(name.startsWith(shortened ? shown.chopped(1) : shown));
        // A shortened caption keeps more than three characters; combined with the check above, an
        // unshortened one must equal the whole name.
        QVERIFY(shown.size() > (shortened ? 3 : name.size() - 1));
        // The caption fits inside the button as drawn.
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.text = shown;
        option.toolButtonStyle = button->toolButtonStyle();
        // Asks the button's style how wide a tool button with this caption must be, as it would be
        // drawn.
        const int needed =
            button->style()
                ->sizeFromContents(
                    QStyle::CT_ToolButton, &option,
                    QSize(button->fontMetrics().horizontalAdvance(shown), button->fontMetrics().height()), button)
                .width();
        QVERIFY2(needed <= button->width(), qPrintable(u"%1 > %2"_qs.arg(needed).arg(button->width())));
        // Screen readers always get the full name, shortened or not.
        QCOMPARE(button->accessibleName(), name);
    }

    void badNumberStopsTheSettings()
    {
        // The non-number in Taskbar_tasknum is reported through a message box instead of ending
        // the main window's construction.
        logIn({u"Taskbar_use=1"_qs, u"Taskbar_pos=1"_qs, u"Taskbar_tasknum=x5"_qs});
        TForm2 form;
        QVERIFY(Form3);
        // Taking the messages here also empties the list, so cleanup's check still passes.
        QCOMPARE(std::exchange(m_messages, {}), QStringList{u"'x5' is not a valid integer value"_qs});
        // The bad value leaves the ticker count at its default of 5.
        QCOMPARE(Form3->TickerCount, 5);
    }

    // The week list keeps date order whatever the main window's lists are sorted by, and a click on
    // its header leaves their sort alone.
    void weekListKeepsDateOrder()
    {
        logIn({u"Taskbar_use=1"_qs});
        m_fixture->setSchedules({test::normalRecord(11, QDate(2027, 1, 4), u"가 다음 해"_qs),
                                 test::normalRecord(12, QDate(2026, 12, 30), u"하 오늘"_qs)});
        m_session->state().ScheduleLists = m_fixture->state.ScheduleLists;
        TForm2 form;
        QVERIFY(Form3);
        // The sort the main window's report lists share; the guard puts back its old value when
        // the test ends, pass or fail.
        views::ListSort &shared = dw::ui::ScheduleReportList::sharedSort();
        const auto restore = qScopeGuard([&shared, before = shared] { shared = before; });
        // Sorting by name ascending would put the next year's record first.
        shared = views::ListSort{6, 1}; // by name, ascending: the later day would come first
        Form3->Label1Click();
        auto *list = child<dw::ui::ScheduleReportList>(Form3, "ListView1");
        const auto names = [list] {
            QStringList out;
            for (const ScheduleListRow &row : list->rows())
                out.append(row.name);
            return out;
        };
        const QStringList byDate{u"하 오늘"_qs, u"가 다음 해"_qs};
        QCOMPARE(names(), byDate);
        // A header click on the strip's list must not change the shared sort.
        Q_EMIT list->horizontalHeader()->sectionClicked(2);
        QCOMPARE(shared, (views::ListSort{6, 1}));
        // Closing and reopening the list panel refills it, still in date order.
        Form3->Label1Click();
        Form3->Label1Click();
        QCOMPARE(names(), byDate);
    }

    void addAndEditReachTheMainWindow()
    {
        logIn({u"Taskbar_use=1"_qs});
        m_fixture->setSchedules({test::normalRecord(11, QDate(2027, 1, 4), u"다음 해"_qs),
                                 test::normalRecord(12, QDate(2026, 12, 30), u"오늘"_qs, QString(), true)});
        m_session->state().ScheduleLists = m_fixture->state.ScheduleLists;
        TForm2 form;
        // The add dialog opener gets this next free id.
        form.NextScheduleId = 5;
        QList<int> added;
        QList<std::tuple<QString, int, int>> edited;
        // Openers are replaced by recorders so no dialog opens; each records what the strip passed
        // to the main window.
        form.setAddDialogOpener([&](int id, const QDate &) { added.append(id); });
        form.setEditDialogOpener([&](const QStringList &record, int year, int month) {
            edited.append({record.value(ScheduleRecord::Name), year, month});
        });
        QVERIFY(Form3);
        child<QToolButton>(Form3, "SpeedButton1")->click();
        QCOMPARE(added, QList<int>{5});

        auto *edit = child<QPushButton>(Form3, "TaskBar_Edit");
        // With no list filled or row chosen, the edit button calls nothing.
        edit->click(); // no row: nothing
        QVERIFY(edited.isEmpty());
        Form3->Label1Click();
        auto *list = child<dw::ui::ScheduleReportList>(Form3, "ListView1");
        QCOMPARE(list->count(), 2);
        // Two rows are listed; the two labels count them in different ways, 1 and 2.
        QCOMPARE(child<QLabel>(Form3, "Label4")->text(), u"1개"_qs);
        QCOMPARE(child<QLabel>(Form3, "Label8")->text(), u"2개"_qs);
        // Row 1 in date order is the next year's record, so the edit gets its name, year and
        // month.
        list->setCurrentRow(1);
        edit->click();
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.first(), std::make_tuple(u"다음 해"_qs, 2027, 1));
        // The list panel was open; the edit closes it and refills the list.
        QVERIFY(!Form3->openDropPanel());
        QCOMPARE(list->count(), 2);
    }
};

QTEST_MAIN(TestStripWindow)
#include "tst_stripwindow.moc"
