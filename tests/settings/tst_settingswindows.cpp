/*
 * Exercises the general settings dialog TForm5 and the group editor TForm8 against a fresh program
 * folder per test, with message boxes, file dialogs and the colour chooser answered by recorders
 * set once in initTestCase. logIn builds a user with empty schedule files, loaded settings and
 * group files, and copies of provided pictures as the user's own background and profile picture.
 * Tests set controls, press the save button SpeedButton1 or leave some other way, then check the
 * files on disk, the session's LoginState and the recorded messages. cleanup restores the default
 * answers, so m_answer, m_chosenFile and m_chosenColour are set inside each test that needs them.
 */
#include "core/store/Schedules.h"
#include "core/store/annclass.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/store/session.h"
#include "core/text/wincolor.h"
#include "datetyping.h"
#include "fixture.h"
#include "mainwindow/Unit2.h"
#include "settings/Unit12.h"
#include "settings/Unit5.h"
#include "settings/Unit8.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kUserDir = u"users/kim/"_s;

// Builds schedule file lines: marker, version 10300, the record count, then each record's lines in
// order; scheduleFile({}) gives just the three header lines with a count of 0.
QStringList scheduleFile(const QList<QStringList> &records)
{
    QStringList lines{u"#schedule data#"_s, u"10300"_s, QString::number(records.size())};
    for (const QStringList &r : records)
        lines += r;
    return lines;
}

QStringList record(int id, const QString &date, const QString &group, const QString &kind = u"0"_s)
{
    return {QString::number(id),
            u"0"_s,
            u"일정"_s,
            group,
            u"세부"_s,
            kind,
            u"0"_s,
            QString(),
            date,
            u"1"_s,
            u"pm"_s,
            u"3"_s,
            u"30"_s,
            u"-1"_s,
            u"-1"_s,
            u"4"_s,
            u"0"_s,
            u"0"_s,
            u"0"_s,
            u"0"_s};
}

// What a control shows, as text: a check box "1"/"0", an editable combo box its text, another combo
// box its index, a colour panel its Windows colour number.
QString shown(QWidget *control)
{
    if (auto *check = qobject_cast<QCheckBox *>(control))
        return check->isChecked() ? u"1"_s : u"0"_s;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    // Tested last because QLabel and other widgets derive from QFrame and are read as panels too;
    // pure red gives 255, as Windows colour numbers keep red in the low byte.
    if (auto *panel = qobject_cast<QFrame *>(control))
        return QString::number(dw::colorToWindows(panel->palette().color(QPalette::Window)));
    // Any other control gives "?", which no row expects.
    return u"?"_s;
}

} // namespace

class SettingsWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<dw::test::ProgramFolderFixture> m_folder;
    std::unique_ptr<dw::Session> m_session;
    QStringList m_messages;
    // The answer every message box gets; reset to Yes in cleanup.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
    // The path every file dialog returns; empty unless a test sets it.
    QString m_chosenFile;
    // The colour TForm5's colour chooser returns.
    QColor m_chosenColour;

    // Valid only after logIn.
    dw::LoginState &state() { return m_session->state(); }

    void logIn()
    {
        // A new program folder per test, since the tests write to it.
        m_folder = std::make_unique<dw::test::ProgramFolderFixture>();
        m_session = std::make_unique<dw::Session>();
        dw::ui::installSession(m_session.get());
        state() = m_folder->addCompleteUser(u"kim"_s);
        m_folder->addAnniversaryFiles(u"kim"_s);
        // Both schedule files start with no records, so searches and renames find nothing unless a
        // test writes some.
        m_folder->writeLines(kUserDir + u"schedules/schedules.dwsd"_s, scheduleFile({}));
        m_folder->writeLines(kUserDir + u"schedules/repeat.dwsd"_s, scheduleFile({}));
        // Settings and group files are loaded into the state, and each load must report ok().
        QVERIFY(dw::loadUserSettings(state()).ok());
        QVERIFY(dw::loadGroupFiles(state()).ok());
        const QString user = m_folder->path(kUserDir);
        // The user's own pictures are copies of provided images, so tests can compare bytes before
        // and after.
        QVERIFY(QFile::copy(m_folder->path(u"data/images/background_common/하늘.jpg"_s), user + u"background.jpg"_s));
        QVERIFY(QFile::copy(m_folder->path(u"data/images/profile_common/고양이.jpg"_s), user + u"myimage.jpg"_s));
    }

    // Finds a child by name and stops the run with qFatal when none of type T exists, so a renamed
    // control fails loudly.
    template<typename T>
    static T *child(QWidget &w, const QString &name)
    {
        T *found = w.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // Returns the messages gathered so far and empties the list, so each check counts only those
    // since the previous call.
    QStringList takeMessages() { return std::exchange(m_messages, {}); }

private Q_SLOTS:
    // The handlers are installed once for the whole run and read the member fields at call time,
    // so tests steer them by setting those fields.
    void initTestCase()
    {
        // The icon is dropped; the current m_answer is returned whatever buttons were offered.
        dw::ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            m_messages.append(text);
            return m_answer;
        });
        dw::ui::setFileDialogHandler([this](bool, const QString &) { return m_chosenFile; });
        // Ignores the starting colour and parent and returns m_chosenColour.
        TForm5::setColourChooser([this](const QColor &, QWidget *) { return m_chosenColour; });
    }

    // The session is unregistered before it and the folder are destroyed, so the ui layer holds no
    // freed pointer.
    void cleanup()
    {
        m_messages.clear();
        m_answer = QMessageBox::Yes;
        m_chosenFile.clear();
        m_chosenColour = QColor();
        if (m_session)
            dw::ui::removeSession(m_session.get());
        m_session.reset();
        m_folder.reset();
    }

    void keyTable_data();
    void keyTable();
    void missingKeyNeitherShownNorAdded();
    void backgrounds_data();
    void backgrounds();
    void unreadablePictureRefusedBeforeAnyChange();
    void pictureChosenOnAColourBackgroundIsShown();
    void picturesWithAnUpperCaseExtension();
    void fontTheListLacksIsKept();
    void profilePictureAndThumbnail();
    void ownAnniversaries();
    void anniversaryDateTypedCounts();
    void cancelLeavesEveryFile();
    void dataButtonOpensTheOneDataSettingsDialog();
    void groupEditorLoadingWritesNothing();
    void groupEditorRename();
    void groupEditorDetailNames();
};

void SettingsWindowsTest::keyTable_data()
{
    // Each row: a key, its stored value, the control that shows it, what shown() reads from that
    // control, the value written after saving, and whether opening the dialog reports a problem.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("reported");
    QTest::newRow("switch on") << u"AutoMaximize"_s << u"1"_s << u"CheckBox2"_s << u"1"_s << u"1"_s << false;
    // A value other than "1", such as "yes", shows unchecked and is written back as 0.
    QTest::newRow("switch other") << u"CloseConfirm"_s << u"yes"_s << u"CheckBox8"_s << u"0"_s << u"0"_s << false;
    QTest::newRow("phone") << u"Sync_smartphone_enabled"_s << u"1"_s << u"CheckBox13"_s << u"1"_s << u"1"_s << false;
    QTest::newRow("edge index") << u"Taskbar_pos"_s << u"1"_s << u"ComboBox1"_s << u"1"_s << u"1"_s << false;
    // A task count of 7 is shown as combo index 6 and written back as 7.
    QTest::newRow("count is index + 1") << u"Taskbar_tasknum"_s << u"7"_s << u"ComboBox2"_s << u"6"_s << u"7"_s
                                        << false;
    QTest::newRow("place") << u"Taskbar_weather_location"_s << u"춘천"_s << u"ComboBox3"_s << u"춘천"_s << u"춘천"_s
                           << false;
    // A place missing from the list still shows in the editable combo and is written unchanged.
    QTest::newRow("typed place") << u"Taskbar_weather_location"_s << u"세종"_s << u"ComboBox3"_s << u"세종"_s
                                 << u"세종"_s << false;
    QTest::newRow("colour") << u"Viewcolor_today"_s << u"255"_s << u"Panel9"_s << u"255"_s << u"255"_s << false;
    // Not numbers: reported, and the default is shown and written.
    QTest::newRow("index not a number") << u"Taskbar_pos"_s << u"위"_s << u"ComboBox1"_s << u"0"_s << u"0"_s << true;
    // "3a" is no number: one message, index 4 shown, and 5 written, one more than the index.
    QTest::newRow("count not a number") << u"Taskbar_tasknum"_s << u"3a"_s << u"ComboBox2"_s << u"4"_s << u"5"_s
                                        << true;
    // An empty colour falls back to 16703710 on screen and in the file.
    QTest::newRow("colour not a number") << u"Viewcolor_normal"_s << u""_s << u"Panel6"_s << u"16703710"_s
                                         << u"16703710"_s << true;
    // A number the list cannot show keeps the stored value.
    QTest::newRow("index out of range") << u"Taskbar_pos"_s << u"7"_s << u"ComboBox1"_s << u"-1"_s << u"7"_s << false;
}

void SettingsWindowsTest::keyTable()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QString, shows);
    QFETCH(QString, written);
    QFETCH(bool, reported);
    logIn();
    // setValue must succeed, so the key holds the stored value before the dialog reads it.
    QVERIFY(state().ValueListEditor1.setValue(key, stored));
    TForm5 dialog;
    // The values are read while the dialog is built; no show() is needed for the controls to hold
    // them.
    QCOMPARE(shown(child<QWidget>(dialog, control)), shows);
    QCOMPARE(takeMessages().size(), reported ? 1 : 0);
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    // In every row saving raises exactly this one message.
    QCOMPARE(takeMessages(), QStringList{u"설정이 저장되었습니다.\n일부 설정은 재시작해야 적용됩니다."_s});
    const dw::SettingsList file(m_folder->readLines(kUserDir + u"settings.dwd"_s));
    // The file is parsed into a SettingsList and the key compared as an optional, so a missing key
    // fails too.
    QCOMPARE(file.value(key), std::optional<QString>(written));
    // The font the list cannot find keeps its name.
    QCOMPARE(file.value(u"DefaultFont"), std::optional<QString>(u"돋움"_s));
}

void SettingsWindowsTest::missingKeyNeitherShownNorAdded()
{
    logIn();
    // Removes the AutoMaximize and Viewcolor_today lines before the dialog is built.
    QStringList lines = state().ValueListEditor1.lines();
    lines.removeIf(
        [](const QString &l) { return l.startsWith(u"AutoMaximize=") || l.startsWith(u"Viewcolor_today="); });
    state().ValueListEditor1.setLines(lines);
    TForm5 dialog;
    auto *box = child<QCheckBox>(dialog, u"CheckBox2"_s);
    // A missing switch shows unchecked.
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    const dw::SettingsList file(m_folder->readLines(kUserDir + u"settings.dwd"_s));
    QVERIFY(!file.contains(u"AutoMaximize"));
    QVERIFY(!file.contains(u"Viewcolor_today"));
    // No line is added: the file has exactly as many entries as lines were left.
    QCOMPARE(file.count(), lines.size());
}

void SettingsWindowsTest::backgrounds_data()
{
    // line6 and line7 are the background mode and colour expected in the profile after saving;
    // picture names what background.jpg must hold.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("line6");
    QTest::addColumn<QString>("line7");
    QTest::addColumn<QString>("picture"); // what background.jpg holds afterwards: "own", or a provided name
    QTest::newRow("nothing chosen") << u"none"_s << u"1"_s << u"16777215"_s << u"own"_s;
    // Choosing a colour sets mode 0 and stores pure red as 255.
    QTest::newRow("a colour") << u"colour"_s << u"0"_s << u"255"_s << u"own"_s;
    // Selecting the provided-pictures option without a picture changes nothing.
    QTest::newRow("provided, none selected") << u"provided-none"_s << u"1"_s << u"16777215"_s << u"own"_s;
    QTest::newRow("provided picture") << u"provided"_s << u"1"_s << u"16777215"_s << u"노을"_s;
    QTest::newRow("the user's own picture again") << u"own-again"_s << u"1"_s << u"16777215"_s << u"own"_s;
}

void SettingsWindowsTest::backgrounds()
{
    QFETCH(QString, action);
    QFETCH(QString, line6);
    QFETCH(QString, line7);
    QFETCH(QString, picture);
    logIn();
    // Every row starts from mode 1 and white, 16777215.
    state().Profiles[dw::ProfileBackgroundMode] = u"1"_s;
    state().Profiles[dw::ProfileBackgroundColour] = u"16777215"_s;
    // Bytes of the user's current background, expected unchanged in every row but the provided
    // picture.
    const QByteArray own = m_folder->readBytes(kUserDir + u"background.jpg"_s);
    TForm5 dialog;
    if (action == u"colour") {
        m_chosenColour = QColor(255, 0, 0);
        child<QPushButton>(dialog, u"Button1"_s)->click();
    } else if (action == u"provided-none") {
        child<QRadioButton>(dialog, u"RadioButton5"_s)->click();
    } else if (action == u"provided") {
        auto *list = child<QListWidget>(dialog, u"ListBox1"_s);
        list->setCurrentItem(list->findItems(u"노을"_s, Qt::MatchExactly).value(0));
        // Called directly because setCurrentItem emits no click.
        dialog.ListBox1Click();
    } else if (action == u"own-again") {
        // The user's own file chosen through the file dialog checks RadioButton6 and must leave
        // the file as it was.
        m_chosenFile = m_folder->path(kUserDir + u"background.jpg"_s);
        child<QToolButton>(dialog, u"SpeedButton8"_s)->click();
        QVERIFY(child<QRadioButton>(dialog, u"RadioButton6"_s)->isChecked());
    }
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    const QStringList profile = m_folder->readLines(kUserDir + u"profile.dwd"_s);
    QCOMPARE(profile[dw::ProfileBackgroundMode], line6);
    QCOMPARE(profile[dw::ProfileBackgroundColour], line7);
    const QByteArray expected =
        picture == u"own" ? own : m_folder->readBytes(u"data/images/background_common/"_s + picture + u".jpg"_s);
    QCOMPARE(m_folder->readBytes(kUserDir + u"background.jpg"_s), expected);
}

void SettingsWindowsTest::unreadablePictureRefusedBeforeAnyChange()
{
    logIn();
    // A text file with a .jpg name, and a real picture that is spoilt later.
    m_folder->writeBytes(u"not-a-picture.jpg"_s, "plain text, not a picture");
    QVERIFY(QFile::copy(m_folder->path(u"data/images/background_common/숲.jpg"_s), m_folder->path(u"later.jpg"_s)));
    const auto before = dw::test::treeSnapshot(m_folder->root());
    TForm5 dialog;
    // Refused when chosen: nothing is taken over.
    m_chosenFile = m_folder->path(u"not-a-picture.jpg"_s);
    // SpeedButton3 gets the text file from the file dialog: one message, the path box stays empty
    // and its option unchecked.
    child<QToolButton>(dialog, u"SpeedButton3"_s)->click();
    QCOMPARE(takeMessages().size(), 1);
    QVERIFY(child<QLineEdit>(dialog, u"Edit6"_s)->text().isEmpty());
    QVERIFY(!child<QRadioButton>(dialog, u"RadioButton8"_s)->isChecked());
    // A picture spoilt after it was chosen stops "확인" before any file or setting changes.
    m_chosenFile = m_folder->path(u"later.jpg"_s);
    child<QToolButton>(dialog, u"SpeedButton8"_s)->click();
    // Unsaved edits to the nickname and a switch, to show they are not applied either.
    child<QLineEdit>(dialog, u"LabeledEdit1"_s)->setText(u"새 닉네임"_s);
    child<QCheckBox>(dialog, u"CheckBox2"_s)->toggle();
    m_folder->writeBytes(u"later.jpg"_s, "broken");
    // The snapshot is taken after spoiling the file, so only writes made by saving could differ.
    const auto chosen = dw::test::treeSnapshot(m_folder->root());
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    QCOMPARE(takeMessages().size(), 1);
    QCOMPARE(dw::test::treeSnapshot(m_folder->root()), chosen);
    // Neither edit reached the state; AutoMaximize still has its default value.
    QVERIFY(state().Profiles[dw::ProfileNickname] != u"새 닉네임"_s);
    QCOMPARE(state().ValueListEditor1.value(u"AutoMaximize"), dw::ValueListEditor2().value(u"AutoMaximize"));
    Q_UNUSED(before);
}

// The dialog opened on a plain colour: a picture chosen with "찾아보기" checks "직접 가져오기" and the
// preview shows it at once.
void SettingsWindowsTest::pictureChosenOnAColourBackgroundIsShown()
{
    logIn();
    state().Profiles[dw::ProfileBackgroundMode] = u"0"_s;
    TForm5 dialog;
    auto *preview = child<QLabel>(dialog, u"Image2"_s);
    // In colour mode the preview starts hidden.
    QVERIFY(preview->isHidden());
    m_chosenFile = m_folder->path(u"data/images/background_common/숲.jpg"_s);
    child<QToolButton>(dialog, u"SpeedButton8"_s)->click();
    QVERIFY(takeMessages().isEmpty());
    QVERIFY(child<QRadioButton>(dialog, u"RadioButton6"_s)->isChecked());
    // The path box shows the full chosen path.
    QCOMPARE(child<QLineEdit>(dialog, u"LabeledEdit3"_s)->text(), m_chosenFile);
    QVERIFY(!preview->isHidden());
    QCOMPARE(preview->pixmap().isNull(), false);
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    // Saving sets mode 1 and copies the picture bytes.
    QCOMPARE(m_folder->readLines(kUserDir + u"profile.dwd"_s)[dw::ProfileBackgroundMode], u"1"_s);
    QCOMPARE(m_folder->readBytes(kUserDir + u"background.jpg"_s),
             m_folder->readBytes(u"data/images/background_common/숲.jpg"_s));
}

// Provided pictures named "*.JPG" are listed without the extension, previewed and copied from their
// own file.
void SettingsWindowsTest::picturesWithAnUpperCaseExtension()
{
    logIn();
    const QString background = u"data/images/background_common/"_s;
    const QString profile = u"data/images/profile_common/"_s;
    // The background picture gets an upper-case extension in place.
    QVERIFY(QFile::rename(m_folder->path(background + u"노을.jpg"_s), m_folder->path(background + u"노을.JPG"_s)));
    // A name is cut at its first ".jpg", as the wizard cuts it.
    QVERIFY(QFile::rename(m_folder->path(profile + u"꽃.jpg"_s), m_folder->path(profile + u"꽃.jpg.JPG"_s)));
    state().Profiles[dw::ProfileBackgroundMode] = u"0"_s;
    TForm5 dialog;
    auto *backgrounds = child<QListWidget>(dialog, u"ListBox1"_s);
    auto *profiles = child<QListWidget>(dialog, u"ListBox2"_s);
    backgrounds->setCurrentItem(backgrounds->findItems(u"노을"_s, Qt::MatchExactly).value(0));
    // findItems must find the name without its extension, or currentItem is null.
    QVERIFY(backgrounds->currentItem());
    dialog.ListBox1Click();
    profiles->setCurrentItem(profiles->findItems(u"꽃"_s, Qt::MatchExactly).value(0));
    QVERIFY(profiles->currentItem());
    dialog.ListBox2Click();
    // Both clicks preview without any message.
    QVERIFY(takeMessages().isEmpty());
    QVERIFY(!child<QLabel>(dialog, u"Image2"_s)->isHidden());
    QVERIFY(!child<QLabel>(dialog, u"Image2"_s)->pixmap().isNull());
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    QCOMPARE(takeMessages(), QStringList{u"설정이 저장되었습니다.\n일부 설정은 재시작해야 적용됩니다."_s});
    // The bytes come from the renamed files, so the copy used the name as it is on disk.
    QCOMPARE(m_folder->readBytes(kUserDir + u"background.jpg"_s), m_folder->readBytes(background + u"노을.JPG"_s));
    QCOMPARE(m_folder->readBytes(kUserDir + u"myimage.jpg"_s), m_folder->readBytes(profile + u"꽃.jpg.JPG"_s));
}

// Opened the way the main window opens it (in the user's screen font), the dialog keeps a stored font
// name its list does not hold when "확인" is pressed without touching the font.
void SettingsWindowsTest::fontTheListLacksIsKept()
{
    logIn();
    QVERIFY(state().ValueListEditor1.setValue(u"DefaultFont", u"돋움"_s));
    // ScreenFont gets the same unlisted name, the way the main window opens the dialog.
    state().ScreenFont = u"돋움"_s;
    // showDialog creates the shared Form5; the QPointer goes null once it deletes itself after
    // saving.
    TForm5::showDialog();
    QPointer<TForm5> dialog = Form5;
    QVERIFY(dialog);
    child<QPushButton>(*dialog, u"SpeedButton1"_s)->click();
    const dw::SettingsList file(m_folder->readLines(kUserDir + u"settings.dwd"_s));
    QCOMPARE(file.value(u"DefaultFont"), std::optional<QString>(u"돋움"_s));
    QTRY_VERIFY(!dialog);
}

void SettingsWindowsTest::profilePictureAndThumbnail()
{
    logIn();
    const QByteArray own = m_folder->readBytes(kUserDir + u"myimage.jpg"_s);
    {
        // The user's own picture chosen again stays whole and still gets its thumbnail.
        TForm5 dialog;
        // myimage.jpg itself is chosen: the copy must leave its bytes whole.
        m_chosenFile = m_folder->path(kUserDir + u"myimage.jpg"_s);
        child<QToolButton>(dialog, u"SpeedButton3"_s)->click();
        child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
        QCOMPARE(m_folder->readBytes(kUserDir + u"myimage.jpg"_s), own);
        // An 80 by 60 thumbnail is written beside it.
        QCOMPARE(QImage(m_folder->path(kUserDir + u"myimage_thumb.bmp"_s)).size(), QSize(80, 60));
    }
    TForm5 dialog;
    auto *list = child<QListWidget>(dialog, u"ListBox2"_s);
    list->setCurrentItem(list->findItems(u"꽃"_s, Qt::MatchExactly).value(0));
    dialog.ListBox2Click();
    child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
    QCOMPARE(m_folder->readBytes(kUserDir + u"myimage.jpg"_s),
             m_folder->readBytes(u"data/images/profile_common/꽃.jpg"_s));
    QCOMPARE(QImage(m_folder->path(kUserDir + u"myimage_thumb.bmp"_s)).size(), QSize(80, 60));
}

void SettingsWindowsTest::ownAnniversaries()
{
    logIn();
    auto main = std::make_unique<TForm2>();
    // Form2 points at the new main window, whose anniversary view is queried after the dialog
    // saves.
    Form2 = main.get();
    const auto viewsFind = [&](const QDate &d) {
        QStringList out;
        // The out list ends with the number of matches: one match gives the record line and then
        // "1", none gives just "0".
        main->ViewAnniversaries->FindAnniversaries(d.year(), d.month(), d.day(), out, {});
        return out;
    };
    {
        TForm5 dialog;
        child<QLineEdit>(dialog, u"Edit8"_s)->setText(u"이름@있음"_s);
        child<QPushButton>(dialog, u"Button12"_s)->click();
        // A name with '@' is refused with one message and no row; '@' separates the fields of the
        // stored record.
        QCOMPARE(takeMessages(), QStringList{u"기념일 이름에는 '@' 문자를 쓸 수 없습니다."_s});
        QCOMPARE(child<QTreeWidget>(dialog, u"ListView1"_s)->topLevelItemCount(), 0);

        // The last Friday of July, a holiday.
        child<QLineEdit>(dialog, u"Edit8"_s)->setText(u"여름 축제"_s);
        child<QRadioButton>(dialog, u"RadioButton4"_s)->click();
        child<QComboBox>(dialog, u"ComboBox6"_s)->setCurrentIndex(6);
        child<QComboBox>(dialog, u"ComboBox7"_s)->setCurrentIndex(5);
        child<QComboBox>(dialog, u"ComboBox8"_s)->setCurrentIndex(5);
        child<QCheckBox>(dialog, u"CheckBox7"_s)->setChecked(true);
        child<QPushButton>(dialog, u"Button12"_s)->click();
        auto *rows = child<QTreeWidget>(dialog, u"ListView1"_s);
        QCOMPARE(rows->topLevelItemCount(), 1);
        // Column 2 describes the rule in words.
        QCOMPARE(rows->topLevelItem(0)->text(2), u"7월 마지막주 금요일"_s);
        child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
        takeMessages();
    }
    const QStringList file = m_folder->readLines(kUserDir + u"anniversary/anniversary_user.dwd"_s);
    // After the first two lines come the count 1 and the record, its fields joined by '@'.
    QCOMPARE(file.mid(2), (QStringList{u"1"_s, u"여름 축제@1@7@6@6@0@1@1@"_s}));
    // The views see it at once, on the month's last Friday only (2026-07-31; the 24th is not).
    QCOMPARE(viewsFind(QDate(2026, 7, 31)), (QStringList{u"여름 축제@1@7@6@6@0@1@1@"_s, u"1"_s}));
    QCOMPARE(viewsFind(QDate(2026, 7, 24)), QStringList{u"0"_s});
    {
        TForm5 dialog;
        auto *rows = child<QTreeWidget>(dialog, u"ListView1"_s);
        rows->setCurrentItem(rows->topLevelItem(0));
        // Button13 removes the selected row; saving then writes a count of 0.
        child<QPushButton>(dialog, u"Button13"_s)->click();
        QCOMPARE(rows->topLevelItemCount(), 0);
        child<QPushButton>(dialog, u"SpeedButton1"_s)->click();
        takeMessages();
    }
    QCOMPARE(m_folder->readLines(kUserDir + u"anniversary/anniversary_user.dwd"_s).mid(2), QStringList{u"0"_s});
    // The view sees the removal without a reload: the Friday no longer matches.
    QCOMPARE(viewsFind(QDate(2026, 7, 31)), QStringList{u"0"_s});
    main.reset();
    takeMessages();
}

// The anniversary's date box: a month and day typed into it count as they are shown, the box left
// or not, when "추가" is clicked.
void SettingsWindowsTest::anniversaryDateTypedCounts()
{
    logIn();
    auto main = std::make_unique<TForm2>();
    Form2 = main.get();
    {
        TForm5 dialog;
        // Shown and exposed, since typed keys need a visible window.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Tab index 4 holds the anniversary controls.
        child<QTabWidget>(dialog, u"PageControl1"_s)->setCurrentIndex(4);
        child<QLineEdit>(dialog, u"Edit8"_s)->setText(u"생일"_s);
        child<QRadioButton>(dialog, u"RadioButton3"_s)->click();
        // Types month and day into the first part of the picker, "0704" for July 4.
        dw::test::typeIntoFirstPart(child<QDateEdit>(dialog, u"DateTimePicker4"_s), u"0704"_s);
        // A real mouse click moves focus out of the date box, as a user's click would, before
        // Button12 reads it.
        QTest::mouseClick(child<QPushButton>(dialog, u"Button12"_s), Qt::LeftButton);
        auto *rows = child<QTreeWidget>(dialog, u"ListView1"_s);
        QCOMPARE(rows->topLevelItemCount(), 1);
        QCOMPARE(rows->topLevelItem(0)->text(2), u"양 7.4"_s);
        dialog.close();
    }
    main.reset();
    takeMessages();
}

void SettingsWindowsTest::cancelLeavesEveryFile()
{
    logIn();
    const auto before = dw::test::treeSnapshot(m_folder->root());
    // Two ways of leaving: the cancel button and closing the window.
    for (const char *leave : {"SpeedButton2", "close"}) {
        TForm5 dialog;
        dialog.show();
        child<QCheckBox>(dialog, u"CheckBox2"_s)->toggle();
        child<QLineEdit>(dialog, u"LabeledEdit1"_s)->setText(u"바뀐 닉네임"_s);
        // A colour, the nickname, a switch, an anniversary row and a profile picture all change
        // before leaving.
        m_chosenColour = QColor(1, 2, 3);
        child<QPushButton>(dialog, u"Button1"_s)->click();
        child<QToolButton>(dialog, u"SpeedButton10"_s)->click();
        child<QLineEdit>(dialog, u"Edit8"_s)->setText(u"생일"_s);
        child<QPushButton>(dialog, u"Button12"_s)->click();
        child<QPushButton>(dialog, u"Button11"_s)->click();
        auto *list = child<QListWidget>(dialog, u"ListBox2"_s);
        list->setCurrentRow(0);
        dialog.ListBox2Click();
        if (QByteArray(leave) == "close")
            dialog.close();
        else
            child<QPushButton>(dialog, u"SpeedButton2"_s)->click();
        // The whole folder matches the snapshot and the nickname is the profile default, so
        // nothing was saved or applied.
        QCOMPARE(dw::test::treeSnapshot(m_folder->root()), before);
        QCOMPARE(state().Profiles[dw::ProfileNickname], dw::ProfileDefault()[dw::ProfileNickname]);
    }
    // Neither way of leaving raises a message.
    QVERIFY(takeMessages().isEmpty());
}

// The data button shows the one data settings dialog; once it has closed, the next press makes a new one.
void SettingsWindowsTest::dataButtonOpensTheOneDataSettingsDialog()
{
    logIn();
    TForm5 dialog;
    dialog.show();
    child<QToolButton>(dialog, u"SpeedButton6"_s)->click();
    // Form12 holds the one dialog; a second press must reuse it.
    QPointer<TForm12> first = Form12;
    QVERIFY(first && first->isVisible());
    child<QToolButton>(dialog, u"SpeedButton6"_s)->click();
    QCOMPARE(Form12, first.data());
    // close() succeeds with no run active; the deletion comes later, hence the retry.
    QVERIFY(first->close());
    QTRY_VERIFY(first.isNull());
    child<QToolButton>(dialog, u"SpeedButton6"_s)->click();
    QVERIFY(Form12 && Form12 != first.data());
    QPointer<TForm12> second = Form12;
    second->close();
    QTRY_VERIFY(second.isNull());
    QVERIFY(takeMessages().isEmpty());
}

void SettingsWindowsTest::groupEditorLoadingWritesNothing()
{
    logIn();
    // A timetable written with one-digit hours, as the template writes them.
    dw::GroupModel groups = dw::GroupModel::fromState(state());
    QCOMPARE(groups.add(u"학교"_s, true), dw::GroupModel::Result::Ok);
    QCOMPARE(groups.addDetail(1, u"수학"_s), dw::GroupModel::Result::Ok);
    groups.toState(state());
    QVERIFY(dw::WriteGroupFiles(state()));
    const auto before = dw::test::treeSnapshot(m_folder->root());
    const dw::LoginState copy = state();

    TForm8 editor;
    auto *list = child<QListWidget>(editor, u"ListBox1"_s);
    // Switching rows loads each group's controls; none of that may write a file or change the
    // timetable in memory.
    list->setCurrentRow(1);
    list->setCurrentRow(0);
    list->setCurrentRow(1);
    // Label34 stays hidden while nothing has been saved.
    QVERIFY(child<QLabel>(editor, u"Label34"_s)->isHidden());
    QCOMPARE(dw::test::treeSnapshot(m_folder->root()), before);
    QCOMPARE(state().TimetableLists[1], copy.TimetableLists[1]);

    // A change writes at once, the picker's hour as two digits.
    child<QCheckBox>(editor, u"CheckBox8"_s)->setChecked(true);
    // Checking CheckBox8 saves at once: the lunch flag reads "1", the start hour "9", and Label34
    // shows.
    const QStringList table = m_folder->readLines(kUserDir + u"timetables/1.dwd"_s);
    QCOMPARE(table[dw::TimetableLunchOn], u"1"_s);
    QCOMPARE(table[dw::TimetableStartHour], u"9"_s);
    QVERIFY(!child<QLabel>(editor, u"Label34"_s)->isHidden());
}

void SettingsWindowsTest::groupEditorRename()
{
    logIn();
    // Two normal records, in groups 일반 and 기타, and one repeat record in 일반.
    m_folder->writeLines(kUserDir + u"schedules/schedules.dwsd"_s,
                         scheduleFile({record(1, u"2010-05-04"_s, u"일반"_s), record(2, u"2011-01-02"_s, u"기타"_s)}));
    m_folder->writeLines(kUserDir + u"schedules/repeat.dwsd"_s,
                         scheduleFile({record(3, u"2009-07-04"_s, u"일반"_s, u"2"_s)}));
    // Loads the schedules written above; LoadSchedules must succeed.
    dw::SchClass loader(-1, -1, u"kim"_s, {false, state().ScheduleKey}, false, state().ScheduleLists, 10300);
    QVERIFY(loader.LoadSchedules());
    TForm8 editor;
    child<QLineEdit>(editor, u"Edit1"_s)->setText(u"회사"_s);
    // Adds 회사 as a second group, then selects the first.
    child<QPushButton>(editor, u"SpeedButton1"_s)->click();
    child<QListWidget>(editor, u"ListBox1"_s)->setCurrentRow(0);

    // A name another group has is refused before the question.
    child<QLineEdit>(editor, u"Edit7"_s)->setText(u"회사"_s);
    // Renaming to an existing name gives one message and no question.
    child<QPushButton>(editor, u"SpeedButton4"_s)->click();
    QCOMPARE(takeMessages(), QStringList{u"같은 이름의 일정 그룹이 이미 있습니다."_s});

    m_answer = QMessageBox::No;
    child<QLineEdit>(editor, u"Edit7"_s)->setText(u"개인"_s);
    child<QPushButton>(editor, u"SpeedButton4"_s)->click();
    QCOMPARE(takeMessages().size(), 1);
    QCOMPARE(m_folder->readLines(kUserDir + u"groups/0.dwd"_s)[3], u"일반"_s);

    // The progress names each month of the table in turn while the schedules are searched.
    m_answer = QMessageBox::Yes;
    QStringList progress;
    QTimer watch;
    watch.setInterval(0);
    auto *label = child<QLabel>(editor, u"Label34"_s);
    // Collects each distinct Label34 text while the rename runs.
    connect(&watch, &QTimer::timeout, this, [&progress, label] {
        if (progress.isEmpty() || progress.constLast() != label->text())
            progress.append(label->text());
    });
    watch.start();
    child<QPushButton>(editor, u"SpeedButton4"_s)->click();
    watch.stop();
    QCOMPARE(takeMessages().constLast(), u"그룹 이름이 변경되었습니다!"_s);
    QStringList months;
    // 50 years from 1980 to 2029, 12 months each: 600 progress texts in order.
    for (int year = 1980; year <= 2029; ++year)
        for (int month = 1; month <= 12; ++month)
            months.append(u"%1년 %2월 일정 데이터 변경중"_s.arg(year).arg(month));
    // Other texts the label shows are filtered out before comparing.
    QCOMPARE(progress.filter(u"일정 데이터 변경중"_s), months);
    QCOMPARE(m_folder->readLines(kUserDir + u"groups/0.dwd"_s)[3], u"개인"_s);
    // The first record's group at 3+3 is renamed, the second's at 23+3 stays 기타, and the repeat
    // file's one record is renamed too.
    QCOMPARE(m_folder->readLines(kUserDir + u"schedules/schedules.dwsd"_s)[3 + 3], u"개인"_s);
    QCOMPARE(m_folder->readLines(kUserDir + u"schedules/schedules.dwsd"_s)[23 + 3], u"기타"_s);
    QCOMPARE(m_folder->readLines(kUserDir + u"schedules/repeat.dwsd"_s)[3 + 3], u"개인"_s);
    // The group names in the state follow the rename.
    QCOMPARE(state().GroupNames, (QStringList{u"개인"_s, u"회사"_s}));
}

// A detail group's name is taken as typed: empty, or one the group has already, is added like any other
// and written at once; group names stay unique.
void SettingsWindowsTest::groupEditorDetailNames()
{
    logIn();
    TForm8 editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    child<QListWidget>(editor, u"ListBox1"_s)->setCurrentRow(0);
    auto *name = child<QLineEdit>(editor, u"Edit2"_s);
    // Detail names of group 0 before any additions.
    const QStringList before = state().DetailGroupLists[0];

    // Button4 with an empty box adds an empty name.
    child<QPushButton>(editor, u"Button4"_s)->click(); // empty
    name->setFocus();
    QTest::keyClicks(name, u"Lab"_s);
    QTest::keyClick(name, Qt::Key_Return); // Enter adds, as "+"
    QTest::keyClicks(name, u"Lab"_s);
    QTest::mouseClick(child<QPushButton>(editor, u"Button4"_s), Qt::LeftButton);
    // None of the three additions raises a message.
    QCOMPARE(takeMessages(), QStringList());

    // The old names followed by an empty one and "Lab" twice.
    const QStringList expected = before + QStringList{QString(), u"Lab"_s, u"Lab"_s};
    QCOMPARE(state().DetailGroupLists[0], expected);
    auto *shown = child<QListWidget>(editor, u"ListBox2"_s);
    QCOMPARE(shown->count(), expected.size());
    QCOMPARE(shown->item(int(expected.size()) - 1)->text(), u"Lab"_s);
    const QStringList file = m_folder->readLines(kUserDir + u"groups/0.dwd"_s);
    QCOMPARE(file.value(4), QString::number(expected.size()));

    // A group name another group has is still refused.
    auto *groupName = child<QLineEdit>(editor, u"Edit1"_s);
    // A new group given the first group's name is refused.
    groupName->setText(state().GroupNames.first());
    child<QPushButton>(editor, u"SpeedButton1"_s)->click();
    QCOMPARE(takeMessages(), QStringList{u"같은 이름의 일정 그룹이 이미 있습니다."_s});
}

QTEST_MAIN(SettingsWindowsTest)
#include "tst_settingswindows.moc"
