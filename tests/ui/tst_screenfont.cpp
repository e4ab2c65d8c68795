// Which controls of each window wear the user's screen font, over the windows as the program builds
// them: the screen font routine decides it per control, and a control renamed must not change it.

#include "core/store/profile.h"
#include "core/store/session.h"
#include "core/text/settingslist.h"
#include "editor/Unit4.h"
#include "exchange/Unit_dataimport.h"
#include "mainwindow/Unit2.h"
#include "settings/Unit12.h"
#include "settings/Unit5.h"
#include "settings/Unit8.h"
#include "smallscreen.h"
#include "strip/Unit3.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "viewfixture.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A family no control has of itself, so that wearing it can only come from the routine.
const QString kProbe = u"Screenfont Probe"_s;

enum class Window { Main, Strip, Schedule, Settings, Groups, DataSettings, DataImport };

// The named controls inside window whose font is the probe, sorted.
QStringList wearers(const QWidget &window)
{
    QStringList names;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        // findChildren searches recursively, so controls nested in panels, pages and scroll areas
        // are all counted, and two controls sharing a name are both listed; that is why the main
        // window's row carries headerBox five times.
        const QString name = w->objectName();
        // A combo box's screen-reader name comes with a hidden label of its own (readerLabel) that
        // no one sees: it is left out, and only the controls on the screen are counted.
        if (!name.isEmpty() && !name.startsWith(u"qt_") && name != u"readerLabel" && w->font().family() == kProbe)
            names.append(name);
    }
    // The sort is by QString order, so "FlatButton10" comes before "FlatButton2"; the recorded
    // rows are written in that same order because QCOMPARE checks the lists item by item.
    names.sort();
    return names;
}

QStringList names(QStringView spaced)
{
    // The names are split on each single space, so a double space in a row would add an empty name
    // that no control can match.
    return spaced.toString().split(u' ');
}

// The named controls of the main window that wear the font, every page built (recorded as the other
// windows' rows below).
QStringList mainWindowWearers()
{
    // Both the main window's table row and pagesBuiltLateWearTheFont compare against this one
    // list, so a change in which main-window controls wear the font is made here once.
    return names(
        u"BitBtn1 BitBtn2 BitBtn3 BitBtn4 BitBtn5 BitBtn6 CheckBox1 CheckBox2 ComboBox1 ComboBox2 ComboBox3 "
        u"ComboBox4 ComboBox5 ComboBox6 ComboBox7 DateTimePicker1 DateTimePicker2 DateTimePicker3 "
        u"DateTimePicker4 FlatButton1 FlatButton10 FlatButton11 FlatButton12 FlatButton13 FlatButton14 "
        u"FlatButton18 FlatButton19 FlatButton2 FlatButton20 FlatButton21 FlatButton22 FlatButton23 "
        u"FlatButton24 FlatButton26 FlatButton27 FlatButton3 FlatButton37 FlatButton4 FlatButton40 "
        u"FlatButton41 FlatButton42 FlatButton43 FlatButton47 FlatButton48 FlatButton49 FlatButton5 "
        u"FlatButton50 FlatButton51 FlatButton52 FlatButton53 FlatButton54 FlatButton55 FlatButton56 "
        u"FlatButton57 FlatButton58 FlatButton59 FlatButton6 FlatButton60 FlatButton61 FlatButton62 "
        u"FlatButton63 FlatButton64 FlatButton65 FlatButton66 FlatButton7 FlatButton70 FlatButton72 "
        u"FlatButton73 FlatButton8 FlatButton84 FlatButton85 FlatButton86 FlatButton87 FlatButton88 "
        u"FlatButton89 FlatButton9 FlatButton90 FlatButton91 FlatEdit1 HourItems0 HourItems1 HourItems10 "
        u"HourItems11 HourItems12 HourItems13 HourItems14 HourItems15 HourItems16 HourItems17 HourItems18 "
        u"HourItems19 HourItems2 HourItems20 HourItems21 HourItems22 HourItems23 HourItems3 HourItems4 "
        u"HourItems5 HourItems6 HourItems7 HourItems8 HourItems9 HourLabel0 HourLabel1 HourLabel10 HourLabel11 "
        u"HourLabel12 HourLabel13 HourLabel14 HourLabel15 HourLabel16 HourLabel17 HourLabel18 HourLabel19 "
        u"HourLabel2 HourLabel20 HourLabel21 HourLabel22 HourLabel23 HourLabel3 HourLabel4 HourLabel5 "
        u"HourLabel6 HourLabel7 HourLabel8 HourLabel9 HourRow0 HourRow1 HourRow10 HourRow11 HourRow12 "
        u"HourRow13 HourRow14 HourRow15 HourRow16 HourRow17 HourRow18 HourRow19 HourRow2 HourRow20 HourRow21 "
        u"HourRow22 HourRow23 HourRow3 HourRow4 HourRow5 HourRow6 HourRow7 HourRow8 HourRow9 Label10 Label11 "
        u"Label12 Label13 Label15 Label16 Label17 Label18 Label2 Label21 Label22 Label24 Label25 Label26 "
        u"Label27 Label28 Label29 Label3 Label30 Label31 Label32 Label33 Label35 Label36 Label37 Label38 "
        u"Label39 Label41 Label43 Label44 Label45 Label46 Label48 Label5 Label50 Label51 Label68 Label77 "
        u"Label78 Label81 Label83 Label85 Label9 ListView1 ListView4 ListView5 MonthGrid PageControl1 "
        u"PageControl2 PageControl4 Panel1 Panel10 Panel11 Panel12 Panel13 Panel17 Panel18 Panel2 Panel24 "
        u"Panel25 Panel26 Panel27 Panel28 Panel3 Panel32 Panel35 Panel5 Panel51 Panel54 Panel56 Panel58 Panel8 "
        u"Panel9 RichEdit1 RichEdit2 RichEdit4 RichEdit5 SpeedButton1 SpeedButton10 SpeedButton11 "
        u"SpeedButton12 SpeedButton15 SpeedButton16 SpeedButton17 SpeedButton2 SpeedButton24 SpeedButton25 "
        u"SpeedButton26 SpeedButton27 SpeedButton28 SpeedButton29 SpeedButton3 SpeedButton30 SpeedButton32 "
        u"SpeedButton33 SpeedButton34 SpeedButton35 SpeedButton36 SpeedButton37 SpeedButton4 SpeedButton5 "
        u"SpeedButton6 SpeedButton7 SpeedButton8 SpeedButton9 StringGrid1 TabControl1 TabControl3 TabSheet1 "
        u"TabSheet12 TabSheet13 TabSheet2 TabSheet3 TabSheet4 TabSheet5 TabSheet6 WeekGrid YearGrid1 "
        u"YearGrid10 YearGrid11 YearGrid12 YearGrid2 YearGrid3 YearGrid4 YearGrid5 YearGrid6 YearGrid7 "
        u"YearGrid8 YearGrid9 YearLabel1 YearLabel10 YearLabel11 YearLabel12 YearLabel2 YearLabel3 YearLabel4 "
        u"YearLabel5 YearLabel6 YearLabel7 YearLabel8 YearLabel9 headerBox headerBox headerBox headerBox "
        u"headerBox versionLabel");
}

} // namespace

// Registers Window with the meta-type system, which QTest::addColumn<Window> and QFETCH(Window,
// ...) need in order to carry it through the test data.
Q_DECLARE_METATYPE(Window)

class ScreenFontTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<dw::test::ViewsFixture> m_fixture;
    // The session whose state the windows read their screen font from; it is installed in
    // initTestCase and stays for every test function.
    std::unique_ptr<dw::Session> m_session;
    std::unique_ptr<QWidget> m_loginWindow;

    // The window as the program makes it, in an ordinary screen font; then the probe is applied.
    std::unique_ptr<QWidget> make(Window window)
    {
        // Each case builds a fresh window, and the caller owns it. Only the main window needs
        // more, because it builds its pages lazily and the table counts the controls of every
        // page.
        switch (window) {
        case Window::Main: {
            auto form = std::make_unique<TForm2>();
            buildEveryPage(*form);
            return form;
        }
        case Window::Strip:
            return std::make_unique<TForm3>();
        case Window::Schedule:
            return std::make_unique<TForm4>();
        case Window::Settings:
            return std::make_unique<TForm5>();
        case Window::Groups:
            return std::make_unique<TForm8>();
        case Window::DataSettings:
            return std::make_unique<TForm12>();
        case Window::DataImport:
            return std::make_unique<TForm_dataimport>();
        }
        return {};
    }

    // Static and defined after the class, so the same rows go into whichever data function is
    // running: namedControlsWearingTheFont_data, and through it smallScreenKeepsTheFonts_data.
    static void addWindowRows();

    // The main window builds a page when it is first shown: every page, as if each had been shown.
    static void buildEveryPage(TForm2 &form)
    {
        // Each page accessor builds its page on first call and returns it; a null result means the
        // page was not built, and the table would then miss its controls.
        QVERIFY(form.viewsPage());
        QVERIFY(form.listPage());
        QVERIFY(form.cleanupPage());
        QVERIFY(form.routinePage());
        QVERIFY(form.memoPage());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every message box is answered No, and every file dialog returns an empty path, so no
        // window opened by a test can wait on the user.
        dw::ui::setMessageHandler(
            [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::No; });
        dw::ui::setFileDialogHandler([](bool, const QString &) { return QString(); });
        m_fixture = std::make_unique<dw::test::ViewsFixture>();
        // An ini file with an empty WeatherBaseUrl is written first, so windows that read the
        // settings folder find the file there.
        m_fixture->folder.writeLines(u"data/dayweave.ini"_s, {u"[General]"_s, u"WeatherBaseUrl="_s});
        m_session = std::make_unique<dw::Session>();
        m_loginWindow = std::make_unique<QWidget>();
        // The session is installed before its state is filled in; the assignment below replaces
        // the whole state with the fixture's, so the screen font and the value list must be set
        // after it, or they would be overwritten.
        dw::ui::installSession(m_session.get(), m_loginWindow.get());
        dw::LoginState &state = m_session->state();
        state = m_fixture->state;
        // An ordinary family that is not the probe, so a control can only wear the probe once
        // ApplyFontToControls gives it.
        state.ScreenFont = u"돋움"_s;
        state.ValueListEditor1 = dw::ValueListEditor2();
        // This setting is given as "0" before any window is built, because the windows read it
        // from the session state while they are made.
        state.ValueListEditor1.setValue(u"Update_confirm", u"0"_s);
    }

    void cleanupTestCase()
    {
        // Teardown runs in the reverse order of setup: the session is removed from the ui layer
        // while the login window and session still exist, and only then are they destroyed.
        dw::ui::removeSession(m_session.get());
        m_loginWindow.reset();
        m_session.reset();
    }

    void namedControlsWearingTheFont_data();
    void namedControlsWearingTheFont()
    {
        QFETCH(Window, window);
        QFETCH(QStringList, wearing);
        const std::unique_ptr<QWidget> form = make(window);
        // The probe is applied after the window is fully built, so each control in the table wears
        // it only because the routine chose that control.
        dw::ui::ApplyFontToControls(kProbe, form.get());
        QCOMPARE(wearers(*form), wearing);
    }

    // The main window's pages built after the window took the user's screen font wear it as they
    // would had they been built with the window: the same controls as in the table.
    void pagesBuiltLateWearTheFont()
    {
        dw::LoginState &state = m_session->state();
        const QString ordinary = state.ScreenFont;
        // The probe is the session's font only while the window itself is constructed, and it is
        // restored before the pages are built. Pages made afterwards can therefore wear the probe
        // only by taking it from the window, not from the session state.
        state.ScreenFont = kProbe;
        auto form = std::make_unique<TForm2>();
        state.ScreenFont = ordinary;
        // BitBtn4 lives on a lazily built page: absent here, present after buildEveryPage, which
        // shows the pages really were built late.
        QVERIFY(!form->findChild<QWidget *>(u"BitBtn4"_s));
        buildEveryPage(*form);
        QVERIFY(form->findChild<QWidget *>(u"BitBtn4"_s));
        QCOMPARE(wearers(*form), mainWindowWearers());
    }

    // On a screen too small for a window, its controls go into a scrolling page when it is first
    // shown: each keeps the font it had.
    void smallScreenKeepsTheFonts_data() { namedControlsWearingTheFont_data(); }
    void smallScreenKeepsTheFonts()
    {
        QFETCH(Window, window);
        const std::unique_ptr<QWidget> form = make(window);
        dw::ui::ApplyFontToControls(kProbe, form.get());
        // The window's own controls (Qt's inner parts of a control follow it once it is shown).
        QList<QWidget *> controls = form->findChildren<QWidget *>();
        // Controls named with the qt_ prefix are Qt's inner parts of other controls; they are
        // dropped because they follow their owner's font only after show.
        controls.removeIf([](const QWidget *w) { return w->objectName().startsWith(u"qt_"); });
        // The list of controls is taken before show, so the scroll area and its viewport, added
        // when the window is first shown, are not in the comparison; each entry pairs a name with
        // a family, so the lists match item for item only if no control's font changed.
        QStringList before;
        for (const QWidget *w : controls)
            before.append(w->objectName() + u':' + w->font().family());
        // Showing the window is the step that moves its controls into a scrolling page on this
        // small screen.
        form->show();
        // The schedule dialog is taller than this screen: it scrolls here, or there is nothing to see.
        if (window == Window::Schedule)
            QVERIFY(form->findChild<QScrollArea *>(u"screenFitScroll"_s));
        QStringList after;
        for (const QWidget *w : controls)
            after.append(w->objectName() + u':' + w->font().family());
        QCOMPARE(after, before);
        form->close();
    }

    // A control given another name keeps the font it had: what it is decides, not what it is called.
    void renamedControlKeepsItsFont_data()
    {
        // Each row names a control that exists in the built window and either wears the probe or
        // keeps its own font, so both outcomes are checked after renaming.
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("control");
        QTest::newRow("schedule dialog, flat button (wears)") << Window::Schedule << u"FlatButton11"_s;
        QTest::newRow("schedule dialog, edit (keeps)") << Window::Schedule << u"Edit1"_s;
        QTest::newRow("main window, flat panel's contents") << Window::Main << u"FlatPanel3"_s;
        QTest::newRow("main window, bit button (wears)") << Window::Main << u"BitBtn4"_s;
        QTest::newRow("main window, picture (keeps)") << Window::Main << u"Image3"_s;
        QTest::newRow("strip, panel drawn as a label (wears)") << Window::Strip << u"Panel5"_s;
        QTest::newRow("settings, speed button (wears)") << Window::Settings << u"SpeedButton1"_s;
        QTest::newRow("settings, panel box (wears)") << Window::Settings << u"Panel2"_s;
        QTest::newRow("data settings, speed button (wears)") << Window::DataSettings << u"SpeedButton6"_s;
    }
    void renamedControlKeepsItsFont()
    {
        QFETCH(Window, window);
        QFETCH(QString, control);
        // The first build, with original names, is the reference; the second build has one control
        // renamed before the probe is applied.
        const std::unique_ptr<QWidget> before = make(window);
        dw::ui::ApplyFontToControls(kProbe, before.get());
        const std::unique_ptr<QWidget> form = make(window);
        QWidget *renamed = form->findChild<QWidget *>(control);
        QVERIFY(renamed);
        renamed->setObjectName(u"renamedControl"_s);
        dw::ui::ApplyFontToControls(kProbe, form.get());
        QStringList expected = wearers(*before);
        // removeOne is true only when the control wore the probe: for "BitBtn4" it is dropped and
        // "renamedControl" is added, while for "Image3" nothing changes and the renamed control
        // must stay off the list. Only the first match is removed, so a name shared by two
        // controls loses just one entry.
        if (expected.removeOne(control))
            expected.append(u"renamedControl"_s);
        // The appended name lands at the end, so the list is sorted again to match the order
        // wearers() returns.
        expected.sort();
        QCOMPARE(wearers(*form), expected);
    }
};

void ScreenFontTest::namedControlsWearingTheFont_data()
{
    // The columns are declared here, and addWindowRows streams its values in this same order: the
    // window first, then the names.
    QTest::addColumn<Window>("window");
    QTest::addColumn<QStringList>("wearing");
    addWindowRows();
}

// Recorded from the windows as they were built when the screen font was decided per control class.
void ScreenFontTest::addWindowRows()
{
    // The main window's row comes from the shared list, so this table and
    // pagesBuiltLateWearTheFont agree.
    QTest::newRow("main window") << Window::Main << mainWindowWearers();
    QTest::newRow("strip")
        << Window::Strip
        << names(u"FlatButton1 FlatButton2 FlatButton3 Label1 Label10 Label11 Label12 Label13 Label14 Label2 Label4 "
                 u"Label6 Label8 Label9 ListView1 Panel1 Panel10 Panel11 Panel12 Panel13 Panel14 Panel15 Panel2 Panel3 "
                 u"Panel4 Panel5 Panel6 Panel7 Panel8 Panel9 SpeedButton1");
    QTest::newRow("schedule dialog")
        << Window::Schedule
        << names(u"CheckBox1 CheckBox10 CheckBox11 CheckBox12 CheckBox13 CheckBox14 CheckBox15 CheckBox16 CheckBox2 "
                 u"CheckBox3 CheckBox4 CheckBox5 CheckBox6 CheckBox7 CheckBox8 CheckBox9 ComboBox1 ComboBox2 ComboBox3 "
                 u"ComboBox4 ComboBox5 ComboBox6 ComboBox7 ComboBox8 DateTimePicker1 DateTimePicker2 FlatButton1 "
                 u"FlatButton10 FlatButton11 FlatButton12 FlatButton13 FlatButton14 FlatButton18 FlatButton19 "
                 u"FlatButton2 FlatButton20 FlatButton21 FlatButton22 FlatButton23 FlatButton24 FlatButton26 "
                 u"FlatButton27 FlatButton3 FlatButton4 FlatButton5 FlatButton6 FlatButton7 FlatButton8 FlatButton84 "
                 u"FlatButton85 FlatButton86 FlatButton87 FlatButton88 FlatButton89 FlatButton9 FlatButton90 "
                 u"FlatButton91 Label10 Label11 Label12 Label17 Label18 Label19 Label2 Label3 Label4 Label6 Label7 "
                 u"Label8 Label9 PageControl1 Panel1 Panel7 RichEdit1 ScrollLeftButton ScrollRightButton SpeedButton7 "
                 u"StringGrid1 TabSheet1 TabSheet2 TabSheet3 calendar calendar detailsToolbar labelDate "
                 u"labelDetailGroup labelDetails labelGroup labelLink labelName labelRepeatTime labelRule labelTime");
    QTest::newRow("settings")
        << Window::Settings
        << names(
               u"CheckBox1 CheckBox10 CheckBox11 CheckBox12 CheckBox13 CheckBox14 CheckBox15 CheckBox16 CheckBox2 "
               u"CheckBox3 CheckBox4 CheckBox5 CheckBox6 CheckBox7 CheckBox8 CheckBox9 ComboBox1 ComboBox2 ComboBox3 "
               u"ComboBox5 ComboBox6 ComboBox7 ComboBox8 DateTimePicker4 FontComboBox3 Label1 Label2 Label3 Label36 "
               u"Label37 Label4 Label40 Label5 LabeledEdit1Label LabeledEdit2Label ListView1 PageControl1 "
               u"PageControl2 Panel1 Panel10 Panel11 Panel12 Panel13 Panel2 Panel3 Panel4 Panel5 Panel6 Panel7 Panel8 "
               u"Panel9 ScrollLeftButton ScrollLeftButton ScrollRightButton ScrollRightButton SpeedButton1 "
               u"SpeedButton10 SpeedButton11 SpeedButton12 SpeedButton13 SpeedButton14 SpeedButton15 SpeedButton16 "
               u"SpeedButton17 SpeedButton2 SpeedButton3 SpeedButton4 SpeedButton5 SpeedButton6 SpeedButton7 "
               u"SpeedButton8 SpeedButton9 TabSheet1 TabSheet10 TabSheet11 TabSheet12 TabSheet2 TabSheet3 TabSheet4 "
               u"TabSheet5 TabSheet6 TabSheet7 TabSheet8 TabSheet9");
    QTest::newRow("groups")
        << Window::Groups
        << names(u"CheckBox8 CheckBox9 ComboBox3 ComboBox4 DateTimePicker1 DateTimePicker2 DateTimePicker3 Label1 "
                 u"Label10 Label11 Label12 Label13 Label14 Label15 Label16 Label2 Label20 Label30 Label31 Label33 "
                 u"Label34 PageControl2 Panel1 Panel2 Panel3 ScrollLeftButton ScrollRightButton SpeedButton1 "
                 u"SpeedButton2 SpeedButton3 SpeedButton4 SpeedButton5 SpeedButton6 SpeedButton7 StringGrid1 TabSheet1 "
                 u"TabSheet2 TabSheet3");
    QTest::newRow("data settings")
        << Window::DataSettings
        << names(u"CheckBox1 CheckBox2 CheckBox3 Label1 Label30 Label32 Label33 Label34 Label4 LabeledEdit4Label "
                 u"LabeledEdit5Label LabeledEdit6Label Panel1 Panel2 Panel3 Panel4 Panel6 SpeedButton1 SpeedButton2 "
                 u"SpeedButton3 SpeedButton5 SpeedButton6 SpeedButton7");
    QTest::newRow("data import")
        << Window::DataImport
        << names(u"Label1 Label2 Label4 Label5 Label6 Label7 Label8 Label9 PageControl1 PageControl2 Panel5 "
                 u"SpeedButton1 SpeedButton2 SpeedButton5 SpeedButton6 SpeedButton7 TabSheet2");
}

int main(int argc, char **argv)
{
    // A netbook's screen (800 x 600, a docked bar taking 25): the larger dialogs scroll on it.
    QTemporaryDir folder;
    // The small offscreen screen is set up before QApplication is constructed, because the
    // platform is chosen when the application is created; the temporary folder is declared first,
    // so it is destroyed after the application. If setup fails, the program returns 1 without
    // running any test.
    if (!test::useSmallOffscreenScreen(folder))
        return 1;
    QApplication app(argc, argv);
    ScreenFontTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screenfont.moc"
