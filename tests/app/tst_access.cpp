// Every window of both programs, logged in as a user would be, read through Qt's accessibility
// interface (what a screen reader gets) and driven by the keyboard alone.

#include "app/startup.h"
#include "editor/Unit4.h"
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
#include "strip/Unit3.h"
#include "ui/messages.h"
#include "upgrade/Unit_upgrade.h"
#include "upgrade/liftmessages.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool hasHangul(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// Names that are no Korean words and are still what the control says: the program's own captions.
bool isKnownName(const QString &name)
{
    static const QStringList known{u"Home"_s, u"Kivlet"_s, u"MetaWeblog"_s, u"BlogAPI ID"_s, u"Backup"_s};
    return known.contains(name);
}

// Controls whose tops lie closer than this stand on one line.
constexpr int kLine = 8;

bool readsBefore(const QWidget *a, const QWidget *b)
{
    const QRect ra = a->geometry();
    const QRect rb = b->geometry();
    if (std::abs(ra.top() - rb.top()) < kLine)
        return ra.left() < rb.left();
    return ra.top() < rb.top();
}

// Tab from the focus round the window and back: the controls in the order Tab reached them.
QList<QWidget *> tabRound(QWidget *window)
{
    QList<QWidget *> reached;
    QWidget *start = QApplication::focusWidget();
    int presses = 0;
    for (QWidget *at = start; at && presses++ < 1000;) {
        if (reached.isEmpty() || reached.last() != at)
            reached.append(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        // A date box takes Tab through its day, month and year first.
        if (!at || (reached.contains(at) && at != reached.last()) || !window->isAncestorOf(at))
            break;
    }
    return reached;
}

// What a reader says for a control: its label (a relation; a drop-down box on Linux names its item
// and is labelled only so), then its name.
QString spokenName(QAccessibleInterface *face)
{
    QStringList parts;
    for (const auto &[label, relation] : face->relations(QAccessible::Label))
        parts.append(label->text(QAccessible::Name));
    if (!parts.contains(face->text(QAccessible::Name)))
        parts.append(face->text(QAccessible::Name));
    return parts.join(u' ').trimmed();
}

QString describe(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u" in "_s
           + (w->parentWidget() ? w->parentWidget()->objectName() : QString());
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

    std::unique_ptr<dw::test::ProgramFolderFixture> m_home;
    std::unique_ptr<TForm1> m_login;

    // The window a row names, made as the program makes it.
    QWidget *openWindow(const QString &name)
    {
        const std::map<QString, std::function<QWidget *()>> makers{
            {u"login"_s, [this] { return m_login.get(); }},
            {u"main"_s,
             [] {
                 Form2->FlatButton1Click();
                 return Form2;
             }},
            {u"strip"_s, [] { return Form3; }},
            {u"schedule"_s,
             [] {
                 Form2->FlatButton8Click();
                 return newestTopLevel<TForm4>();
             }},
            {u"settings"_s,
             [] {
                 Form2->FlatButton6Click();
                 return Form5;
             }},
            {u"about"_s, [] { return keep(new TForm6); }},
            {u"phone"_s, [] { return Form7; }},
            {u"groups"_s, [] { return keep(new TForm8); }},
            {u"wizard"_s, [] { return keep(new TForm9(nullptr)); }},
            {u"welcome"_s, [] { return keep(new TForm10); }},
            {u"blog"_s, [] { return Form11; }},
            {u"data"_s, [] { return keep(new TForm12); }},
            {u"backup"_s, [] { return keep(new TForm_backup); }},
            {u"import"_s,
             [] {
                 TForm_dataimport::open();
                 return Form_dataimport;
             }},
            {u"upgrade"_s, [] { return keep(new TForm_upgrade); }},
        };
        const auto found = makers.find(name);
        if (found == makers.end())
            qFatal("no window %s", qPrintable(name));
        return found->second();
    }

    template<typename T>
    static T *newestTopLevel()
    {
        T *newest = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
                newest = found;
        }
        return newest;
    }

    // Windows the test made itself are freed when the test ends.
    static QWidget *keep(QWidget *window)
    {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        s_made.append(window);
        return window;
    }
    static inline QList<QPointer<QWidget>> s_made;

    static void addWindowRows()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"login", "main", "strip", "schedule", "settings", "about", "phone", "groups", "wizard",
                                 "welcome", "blog", "data", "backup", "import", "upgrade"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        dw::app::installKoreanTranslations();
        dw::ui::setMessageHandler(
            [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        dw::lift::setMessageHandler(
            [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        m_home = std::make_unique<dw::test::ProgramFolderFixture>();
        m_home->addCompleteUser(u"하늘"_s);
        m_home->addAnniversaryFiles(u"하늘"_s);
        m_home->writeLines(u"users/하늘/schedules/schedules.dwsd"_s, {u"#schedule data#"_s, u"10300"_s, u"0"_s});
        m_login = std::make_unique<TForm1>();
        m_login->FormShow();
        m_login->show();
        QVERIFY(QTest::qWaitForWindowActive(m_login.get()));
        // The keyboard starts on the user list, and Enter chooses the user it is on.
        auto *users = m_login->findChild<QListWidget *>(u"ListView1"_s);
        QTRY_COMPARE(QApplication::focusWidget(), users);
        QVERIFY(users->currentItem());
        QTest::keyClick(users, Qt::Key_Return);
        auto *timer1 = m_login->findChild<QTimer *>(u"Timer1"_s);
        QVERIFY(timer1->isActive());
        m_login->Timer1Timer();
        QVERIFY(Form2);
    }

    void cleanupTestCase()
    {
        for (const QPointer<QWidget> &w : std::as_const(s_made))
            delete w.data();
        delete Form11;
        delete Form2;
        Form2 = nullptr;
        m_login.reset();
        dw::ui::setMessageHandler({});
        dw::lift::setMessageHandler({});
    }

    // What a screen reader reads for every control that takes the focus: a Korean name.
    void everyControlHasAName_data() { addWindowRows(); }
    void everyControlHasAName()
    {
        QFETCH(QString, window);
        if (window == u"main"_s) {
            // Every page of the main window, also those built only when first shown.
            for (auto click : {&TForm2::FlatButton2Click, &TForm2::FlatButton3Click, &TForm2::FlatButton27Click,
                               &TForm2::FlatButton37Click, &TForm2::FlatButton4Click})
                (Form2->*click)();
        }
        QWidget *w = openWindow(window);
        QVERIFY(w);
        QStringList unnamed;
        for (QWidget *control : w->findChildren<QWidget *>()) {
            // The edit of a spin or combo box goes by its box's name.
            const QWidget *parent = control->parentWidget();
            // A popup's list belongs to a window of its own, a focus proxy's control is read instead.
            if (control->focusPolicy() == Qt::NoFocus || control->window() != w || control->focusProxy()
                || qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent))
                continue;
            if (qobject_cast<QLabel *>(control))
                continue; // a label reads the text it shows
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face);
            const QString name = spokenName(face);
            if (!hasHangul(name) && !isKnownName(name))
                unnamed.append(describe(control) + u": \""_s + name + u'"');
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }

    // Enter in "일정 이름" confirms the dialog, as its drawn default button 확인 does.
    void scheduleDialogConfirmsOnEnter()
    {
        Form2->FlatButton8Click();
        QPointer<TForm4> dialog = newestTopLevel<TForm4>();
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *name = dialog->findChild<QLineEdit *>(u"Edit1"_s);
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, u"dentist"_s);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(m_home->readLines(u"users/하늘/schedules/schedules.dwsd"_s).contains(u"dentist"_s));
    }

    // The new-user wizard without the mouse: Enter goes on, each page starts in its first field.
    void wizardByKeyboard()
    {
        auto *wizard = static_cast<TForm9 *>(keep(new TForm9(nullptr)));
        wizard->show();
        QVERIFY(QTest::qWaitForWindowActive(wizard));
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"SpeedButton1"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(wizard->currentPage(), 1);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"Edit1"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"sea"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"Edit2"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"wave"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(wizard->currentPage(), 2);
        wizard->close();
    }

    // Each window as it opens: the keyboard in its first field, Tab through every control in the
    // order they stand (line by line within each panel), Escape closing it.
    void keyboard_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("pageButton"); // a main-window page: opened by Enter on its button
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("main") << u"main"_s << QString() << u"FlatButton1"_s << false;
        // The main window's pages, each opened by Enter on its left-bar button, which keeps the focus.
        QTest::newRow("main, views") << u"main"_s << u"FlatButton2"_s << u"FlatButton2"_s << false;
        QTest::newRow("main, list") << u"main"_s << u"FlatButton3"_s << u"ListView1"_s << false;
        QTest::newRow("main, clean-up") << u"main"_s << u"FlatButton27"_s << u"ListView4"_s << false;
        QTest::newRow("main, routine") << u"main"_s << u"FlatButton37"_s << u"dw::ui::TabStrip"_s << false;
        QTest::newRow("schedule") << u"schedule"_s << QString() << u"Edit1"_s << true;
        QTest::newRow("settings") << u"settings"_s << QString() << u"QTabBar"_s << true;
        QTest::newRow("about") << u"about"_s << QString() << u"QTabBar"_s << true;
        QTest::newRow("phone") << u"phone"_s << QString() << u"QTabBar"_s << true;
        QTest::newRow("groups") << u"groups"_s << QString() << u"ListBox1"_s << true;
        QTest::newRow("wizard") << u"wizard"_s << QString() << u"SpeedButton1"_s << true;
        QTest::newRow("welcome") << u"welcome"_s << QString() << u"SpeedButton2"_s << true;
        QTest::newRow("blog") << u"blog"_s << QString() << u"QTabBar"_s << true;
        QTest::newRow("data") << u"data"_s << QString() << u"LabeledEdit4"_s << true;
        QTest::newRow("import") << u"import"_s << QString() << u"SpeedButton1"_s << true;
        QTest::newRow("upgrade") << u"upgrade"_s << QString() << u"ListBox1"_s << false;
    }
    void keyboard()
    {
        QFETCH(QString, window);
        QFETCH(QString, pageButton);
        QFETCH(QString, first);
        QFETCH(bool, escapeCloses);
        QWidget *w = openWindow(window);
        QVERIFY(w);
        const bool page = !pageButton.isEmpty();
        if (!page)
            w->hide(); // shown by an earlier test perhaps: opened afresh
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (page) {
            auto *button = w->findChild<QWidget *>(pageButton);
            QVERIFY(button);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Return);
        }
        QTRY_VERIFY(QApplication::focusWidget());
        // Qt's own parts go by their class.
        const auto focusName = [] {
            const QWidget *focus = QApplication::focusWidget();
            return focus->objectName().startsWith(u"qt_"_s) || focus->objectName().isEmpty()
                       ? QString::fromLatin1(focus->metaObject()->className())
                       : focus->objectName();
        };
        QTRY_COMPARE(focusName(), first);

        // The round as it runs from the window's first control, wherever it started.
        QList<QWidget *> reached = tabRound(w);
        const auto windowOrder = [w](const QWidget *a, const QWidget *b) {
            const QPoint pa = a->mapTo(w, QPoint());
            const QPoint pb = b->mapTo(w, QPoint());
            return std::abs(pa.y() - pb.y()) < kLine ? pa.x() < pb.x() : pa.y() < pb.y();
        };
        if (!reached.isEmpty()) {
            const auto top = std::min_element(reached.begin(), reached.end(), windowOrder);
            std::rotate(reached.begin(), top, reached.end());
        }
        QStringList faults;
        for (QWidget *control : w->findChildren<QWidget *>()) {
            if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)
                && !control->focusProxy() && !reached.contains(control))
                faults.append(u"not reached: "_s + describe(control));
        }
        for (qsizetype i = 0; i < reached.size(); ++i) {
            for (qsizetype j = i + 1; j < reached.size(); ++j) {
                if (reached[i]->parentWidget() == reached[j]->parentWidget() && readsBefore(reached[j], reached[i]))
                    faults.append(u"out of order: "_s + describe(reached[i]) + u" before "_s + describe(reached[j]));
            }
        }
        if (!faults.isEmpty()) {
            QStringList round;
            for (const QWidget *c : std::as_const(reached))
                round.append(c->objectName());
            faults.append(u"the round: "_s + round.join(u", "_s));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        if (escapeCloses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!w->isVisible());
        }
    }
};

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
