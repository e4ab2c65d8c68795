// Every window on a netbook screen, 800 x 600 with the desktop strip docked at the top: the screen's
// available area is then 800 x 575 from y 25, and that is the screen this test gives Qt (the
// offscreen platform's screen, set up before the application starts). Each window must lie inside it,
// and each of its buttons must be reachable there: in view at once, or, inside a page that scrolls,
// once scrolled to. A dialog's own buttons (확인, 취소, 닫기) never scroll away.

#include "controls.h"
#include "exchange/Unit_backup.h"
#include "exchange/Unit_dataimport.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "loginrun.h"
#include "mainwindow/Unit2.h"
#include "online/Unit11.h"
#include "online/Unit7.h"
#include "settings/Unit10.h"
#include "settings/Unit12.h"
#include "settings/Unit5.h"
#include "settings/Unit6.h"
#include "settings/Unit8.h"
#include "settings/Unit9.h"
#include "smallscreen.h"
#include "strip/Unit3.h"
#include "ui/messages.h"
#include "upgrade/Unit_upgrade.h"
#include "upgrade/liftmessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QRect kAvailable(0, 25, 800, 575);

QRect globalRect(const QWidget *w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

QScrollArea *scrollingAncestor(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    }
    return nullptr;
}

QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

class SmallScreenTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<dw::test::ProgramFolderFixture> m_home;
    std::unique_ptr<TForm1> m_login;
    QList<QWidget *> m_made;

    // Opens the window as a user reaches it (or as the program makes it) and returns it.
    QWidget *open(const QString &name)
    {
        const std::map<QString, std::function<void()>> openers{
            {u"Form1"_s, [this] { m_login->show(); }},
            {u"Form2"_s, [] { Form2->showMaximized(); }},
            {u"Form3"_s, [] { Form3->show(); }},
            {u"Form4"_s, [] { Form2->FlatButton8Click(); }},
            {u"Form5"_s, [] { Form2->FlatButton6Click(); }},
            {u"Form6"_s,
             [this] {
                 // The program makes the about box at start, hidden.
                 if (!Form6)
                     m_made.append(Form6 = new TForm6);
                 Form2->FlatButton7Click();
             }},
            {u"Form7"_s,
             [this] {
                 QWidget *phone = Form7;
                 if (!phone)
                     m_made.append(phone = new TForm7);
                 phone->show();
             }},
            {u"Form8"_s, [] { TForm8::showEditor(); }},
            {u"Form9"_s, [this] { TForm9::openFrom(m_login.get()); }},
            {u"Form10"_s, [this] { m_made.append(new TForm10), m_made.back()->show(); }},
            {u"Form11"_s, [] { Form11->show(); }},
            {u"Form12"_s, [] { TForm12::showDialog(); }},
            {u"Form_dataimport"_s, [] { TForm_dataimport::open(); }},
            {u"Form_backup"_s, [this] { m_made.append(new TForm_backup), m_made.back()->show(); }},
            {u"Form_upgrade"_s, [this] { m_made.append(new TForm_upgrade), m_made.back()->show(); }},
        };
        openers.at(name)();
        return shownWindow(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), kAvailable);
        const auto answer = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::Ok;
        };
        dw::ui::setMessageHandler(answer);
        dw::lift::setMessageHandler(answer);
        m_home = std::make_unique<dw::test::ProgramFolderFixture>();
        m_home->addCompleteUser(u"kim"_s);
        m_home->addAnniversaryFiles(u"kim"_s);
        m_home->writeLines(u"users/kim/schedules/schedules.dwsd"_s, {u"#schedule data#"_s, u"10300"_s, u"0"_s});
        m_login = std::make_unique<TForm1>();
        dw::test::logInFirstUser(*m_login);
        QVERIFY(Form2);
        QVERIFY(Form3);
    }
    void cleanupTestCase()
    {
        qDeleteAll(m_made);
        Form6 = nullptr;
        // The closed windows free themselves a while after they closed.
        QTest::qWait(1500);
        delete Form11;
        delete Form2;
        m_login.reset();
        m_home.reset();
        dw::ui::setMessageHandler({});
        dw::lift::setMessageHandler({});
    }

    void everyButtonWithinReach_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("scrolls");       // too tall for the area: its page scrolls
        QTest::addColumn<QStringList>("pinned"); // the buttons that must be in view without scrolling
        QTest::newRow("login") << u"Form1"_s << false << QStringList{};
        QTest::newRow("main window, maximised") << u"Form2"_s << false << QStringList{};
        QTest::newRow("strip") << u"Form3"_s << false << QStringList{};
        QTest::newRow("schedule dialog") << u"Form4"_s << true << QStringList{u"FlatButton11"_s, u"FlatButton12"_s};
        // Fits, by the thin frames of the offscreen platform; on a desktop with a title bar it scrolls.
        QTest::newRow("user settings") << u"Form5"_s << false << QStringList{u"SpeedButton1"_s, u"SpeedButton2"_s};
        QTest::newRow("about box") << u"Form6"_s << false << QStringList{u"SpeedButton1"_s};
        QTest::newRow("phone") << u"Form7"_s << false << QStringList{u"SpeedButton11"_s};
        QTest::newRow("group editor") << u"Form8"_s << false << QStringList{u"SpeedButton6"_s};
        QTest::newRow("new-user wizard") << u"Form9"_s << false << QStringList{u"SpeedButton1"_s, u"SpeedButton2"_s};
        QTest::newRow("welcome") << u"Form10"_s << false << QStringList{};
        QTest::newRow("blog") << u"Form11"_s << false << QStringList{};
        QTest::newRow("data settings") << u"Form12"_s << true << QStringList{u"SpeedButton6"_s};
        QTest::newRow("import wizard") << u"Form_dataimport"_s << false
                                       << QStringList{u"SpeedButton1"_s, u"SpeedButton2"_s};
        QTest::newRow("backup") << u"Form_backup"_s << false << QStringList{};
        QTest::newRow("data upgrade") << u"Form_upgrade"_s << false << QStringList{};
    }
    void everyButtonWithinReach()
    {
        QFETCH(QString, window);
        QFETCH(bool, scrolls);
        QFETCH(QStringList, pinned);
        QWidget *w = open(window);
        QVERIFY2(w, "the window did not open");
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The window with its frame: the title bar must not lie under the strip.
        const QRect frame = w->frameGeometry();
        QVERIFY2(
            kAvailable.contains(frame),
            qPrintable(u"frame %1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QCOMPARE(bool(w->findChild<QScrollArea *>(u"screenFitScroll"_s)), scrolls);

        const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
        QVERIFY(!buttons.isEmpty() || window == u"Form_backup" || window == u"Form10");
        for (QAbstractButton *b : buttons) {
            if (!b->isVisibleTo(w) || b->objectName().startsWith(u"qt_"_s))
                continue;
            const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
            QScrollArea *area = scrollingAncestor(b, w);
            if (pinned.contains(b->objectName()))
                QVERIFY2(!area, qPrintable(name + u" scrolls with the page"_s));
            if (area) {
                area->ensureWidgetVisible(b, 0, 0);
                QVERIFY2(globalRect(area->viewport()).contains(globalRect(b)),
                         qPrintable(name + u" cannot be scrolled into view"_s));
            }
            const QRect at = globalRect(b);
            QVERIFY2(kAvailable.contains(at) && globalRect(w).contains(at),
                     qPrintable(name + u" at %1,%2 %3x%4"_s.arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
        }
        if (window == u"Form2") {
            // Its smallest size fits the area with the frame the window has.
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            QVERIFY2(kAvailable.width() >= least.width() + frame.width() - w->width()
                         && kAvailable.height() >= least.height() + frame.height() - w->height(),
                     qPrintable(u"smallest %1x%2"_s.arg(least.width()).arg(least.height())));
            w->showNormal();
        } else if (window == u"Form1") {
            w->hide();
        } else if (window != u"Form3") {
            w->close();
        }
    }
};

int main(int argc, char **argv)
{
    // An offscreen screen the size of the small screen's available area.
    QTemporaryDir folder;
    if (!test::useSmallOffscreenScreen(folder))
        return 1;
    QApplication app(argc, argv);
    SmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
