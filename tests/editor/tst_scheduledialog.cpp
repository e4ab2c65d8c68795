#include "datetyping.h"
#include "fixture.h"
#include "loginrun.h"
#include "mainwindowstandin.h"
#include "timetablefixture.h"

#include "core/richtext/rtfwriter.h"
#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/cipher.h"
#include "core/store/groups.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/wincolor.h"
#include "editor/Unit4.h"
#include "editor/timetablegrid.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "ui/filedialogs.h"
#include "ui/mainwindowlink.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/urlopener.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using dw::ScheduleRecord;

namespace {

// The user folder name; the store paths below spell out the same folder under users/.
const QString kUser = u"kim"_s;
const QDate kToday(2010, 4, 21); // a Wednesday
// The pinned clock time of every test unless a test sets its own; addDialog opens on its date.
const QDateTime kNow(kToday, QTime(10, 30));
const QStringList kEmptyStore = {u"#schedule data#"_s, u"10300"_s, u"0"_s};
// Key used only by the enciphered-store test, both for writing the stores and for checking the
// details file.
const QByteArray kKey = "0123456789abcdefghijABCDEFGHIJ0123456789";

using dw::test::MainWindowStandIn;

// Pads short line lists with empty strings up to a full record, so test rows may leave out the
// trailing fields; the parse at offset 0 is dereferenced unchecked.
ScheduleRecord record(const QStringList &lines)
{
    QStringList padded = lines;
    while (padded.size() < ScheduleRecord::kLines)
        padded.append(QString());
    return *ScheduleRecord::fromLines(padded, 0);
}

QStringList storeLines(const QList<ScheduleRecord> &records)
{
    // The three header lines a store starts with, the third being the record count; each record
    // then adds its own lines.
    QStringList lines{u"#schedule data#"_s, u"10300"_s, QString::number(records.size())};
    for (const ScheduleRecord &r : records)
        r.appendTo(lines);
    return lines;
}

QList<ScheduleRecord> recordsOf(const QStringList &lines)
{
    QList<ScheduleRecord> records;
    // Skips the three header lines and reads whole records only; a trailing partial record is
    // ignored and the count line is not consulted.
    for (qsizetype first = 3; first + ScheduleRecord::kLines <= lines.size(); first += ScheduleRecord::kLines)
        records.append(*ScheduleRecord::fromLines(lines, first));
    return records;
}

int countId(const QList<ScheduleRecord> &records, int id)
{
    // Ids are compared as the decimal text stored in the record's Id line.
    return int(std::count_if(records.begin(), records.end(),
                             [id](const ScheduleRecord &r) { return r[ScheduleRecord::Id] == QString::number(id); }));
}

template<typename T>
T *control(QWidget *window, const QString &name)
{
    // Looks a child up by object name anywhere below the window, so controls inside tab pages are
    // found too.
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QList<TForm4 *> openDialogs()
{
    QList<TForm4 *> dialogs;
    // Dialogs are found among top-level widgets, so only dialogs not yet deleted are returned.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<TForm4 *>(w))
            dialogs.append(d);
    }
    return dialogs;
}

// "ObjectName=value" settings applied in order: check boxes and radio buttons take 1/0, combo
// boxes an item's text, sliders and spin boxes a number, date pickers a date, "tab" the page.
void apply(QWidget *dialog, const QStringList &settings)
{
    for (const QString &setting : settings) {
        // Splits at the first '=', so a value may itself contain '='.
        const qsizetype eq = setting.indexOf(u'=');
        const QString name = setting.left(eq);
        const QString value = setting.mid(eq + 1);
        if (name == u"tab") {
            control<QTabWidget>(dialog, u"PageControl1"_s)->setCurrentIndex(value.toInt());
            continue;
        }
        QWidget *w = control<QWidget>(dialog, name);
        if (auto *box = qobject_cast<QAbstractButton *>(w)) {
            // Clicks only when the state has to change, so the dialog sees the same clicked and
            // toggled signals a user's click would raise.
            if (box->isChecked() != (value == u"1"))
                box->click();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            const int index = combo->findText(value);
            // A text the combo does not offer fails the test here instead of leaving the previous
            // item chosen.
            QVERIFY2(index >= 0, qPrintable(setting));
            combo->setCurrentIndex(index);
            // setCurrentIndex does not raise activated, which Qt emits only on user choice;
            // emitting it runs the dialog's handlers as a user's pick would.
            Q_EMIT combo->activated(index);
        } else if (auto *slider = qobject_cast<QSlider *>(w)) {
            slider->setValue(value.toInt());
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            spin->setValue(value.toInt());
        } else if (auto *date = qobject_cast<QDateEdit *>(w)) {
            date->setDate(QDate::fromString(value, Qt::ISODate));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(value);
        } else {
            QFAIL(qPrintable(u"cannot set "_s + setting));
        }
    }
}

// Typing, one key at a time, for text beyond Latin-1 too.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString labelText(QWidget *dialog, const char *name)
{
    return control<QLabel>(dialog, QString::fromLatin1(name))->text();
}

} // namespace

class ScheduleDialogTest : public QObject
{
    Q_OBJECT

private:
    // Temporary program folder holding the user's files; replaced for each test in init.
    std::unique_ptr<dw::test::ProgramFolderFixture> m_folder;
    std::unique_ptr<dw::Session> m_session;
    MainWindowStandIn m_main;
    // Texts handed to the message handler since the last takeMessages; cleanup requires it to be
    // empty.
    QStringList m_messages;

    dw::LoginState &state() { return m_session->state(); }

    // The user's groups: "일반" (detail groups 일반, 회의) and "학교" with its timetable.
    static void setGroups(dw::LoginState &s)
    {
        // The four lists are index-aligned: group 1 is the only one flagged with a timetable, and
        // its detail groups are the subjects of that timetable.
        s.GroupNames = {u"일반"_s, u"학교"_s};
        s.GroupTimetableFlags = {u"0"_s, u"1"_s};
        s.DetailGroupLists[0] = {u"일반"_s, u"회의"_s};
        s.DetailGroupLists[1] = {u"국어"_s, u"수학"_s, u"영어"_s};
        s.TimetableLists[1] = dw::test::schoolTimetable();
    }

    // Writes both store files, enciphered when the session's SchedulesEncrypted is set, then runs
    // SchClass::LoadSchedules over the session's schedule lists and requires it to succeed, so the
    // dialog starts from exactly these records.
    void writeStores(const QList<ScheduleRecord> &normal, const QList<ScheduleRecord> &repeat)
    {
        const auto write = [this](const QString &file, const QStringList &lines) {
            const QByteArray plain = dw::linesToBytes(lines);
            m_folder->writeBytes(u"users/kim/schedules/"_s + file,
                                 state().SchedulesEncrypted
                                     ? dw::encipherBytes(plain, state().ScheduleKey, dw::CipherRule::Schedules)
                                     : plain);
        };
        write(u"schedules.dwsd"_s, storeLines(normal));
        write(u"repeat.dwsd"_s, storeLines(repeat));
        dw::SchClass loader(-1, -1, kUser, {state().SchedulesEncrypted, state().ScheduleKey}, false,
                            state().ScheduleLists, state().DataVersion);
        QVERIFY(loader.LoadSchedules());
    }

    QList<ScheduleRecord> fileRecords(const QString &file)
    {
        QByteArray bytes = m_folder->readBytes(u"users/kim/schedules/"_s + file);
        if (state().SchedulesEncrypted)
            bytes = dw::decipherBytes(bytes, state().ScheduleKey, dw::CipherRule::Schedules);
        return recordsOf(dw::linesFromBytes(bytes));
    }
    QList<ScheduleRecord> normalRecords() { return fileRecords(u"schedules.dwsd"_s); }
    QList<ScheduleRecord> repeatRecords() { return fileRecords(u"repeat.dwsd"_s); }

    // A new dialog in add mode with the given schedule id, starting on today's date.
    TForm4 *addDialog(int id = 7)
    {
        auto *dialog = new TForm4;
        dialog->ScheduleId = id;
        dialog->setStartDate(kToday);
        dialog->open();
        return dialog;
    }

    // Opens the record for editing as though it had been picked while the given month was shown.
    TForm4 *editDialog(const ScheduleRecord &r, int year, int month)
    {
        auto *dialog = new TForm4;
        dialog->presetRecord(r, year, month);
        dialog->open();
        return dialog;
    }

    // A refused save leaves the dialog visible, so false means it was refused.
    static bool confirm(TForm4 *dialog)
    {
        control<QPushButton>(dialog, u"FlatButton11"_s)->click();
        return !dialog->isVisible();
    }

    // Returns the collected texts and clears them, so one test's messages cannot fail another.
    QStringList takeMessages() { return std::exchange(m_messages, {}); }

private Q_SLOTS:
    void initTestCase()
    {
        // Every message box is answered Yes and its text recorded, so questions never block the
        // run.
        dw::ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            m_messages.append(text);
            return QMessageBox::Yes;
        });
    }

    // The order matters: the session must be installed before its state is filled, the groups set
    // before the stores are loaded, and the stores written before any dialog opens.
    void init()
    {
        dw::Clock::setFixed(kNow);
        m_folder = std::make_unique<dw::test::ProgramFolderFixture>();
        m_session = std::make_unique<dw::Session>();
        dw::ui::installSession(m_session.get());
        // A fresh complete user in the new folder becomes the session's state.
        state() = m_folder->addCompleteUser(kUser);
        setGroups(state());
        writeStores({}, {});
        m_main = MainWindowStandIn();
        dw::ui::registerMainWindow(&m_main);
    }

    void cleanup()
    {
        // Dialogs go first, while the session and main window they were opened with are still
        // registered.
        qDeleteAll(openDialogs());
        dw::ui::unregisterMainWindow(&m_main);
        dw::ui::removeSession(m_session.get());
        m_session.reset();
        m_folder.reset();
        dw::Clock::reset();
        dw::ui::setFileDialogHandler({});
        dw::ui::setUrlOpener({});
        const QStringList shown = takeMessages();
        // Any message a test did not take fails it here, with the texts joined into the failure.
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u" | ")));
    }

    // ScheduleTimeParams returns twelve strings: date, time-set flag or period, half of day, hour,
    // minute, then seven more that only the optimised and repeating tabs fill. On the repeating
    // tab one character per CheckBox9 to CheckBox15 forms the weekday string, so ticking only
    // CheckBox10 and CheckBox12 gives 0101000; the four-character string takes CheckBox6,
    // CheckBox7, CheckBox8 and CheckBox16 in that order.
    void timeParamsOfEachTab_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("params");

        const QString e;
        QTest::newRow("normal without a time still carries the time controls")
            << u"일반"_s
            << QStringList{u"DateTimePicker1=2009-07-04"_s, u"ComboBox3=오후"_s, u"TrackBar1=3"_s, u"TrackBar2=30"_s}
            << QStringList{u"2009-07-04"_s, u"0"_s, u"pm"_s, u"3"_s, u"30"_s, e, e, e, e, e, e, e};
        // Ticking CheckBox2 turns the flag to 1; hour 12 with minute 0 stays "am".
        QTest::newRow("normal with a time")
            << u"일반"_s << QStringList{u"CheckBox2=1"_s, u"TrackBar1=12"_s, u"TrackBar2=0"_s}
            << QStringList{u"2010-04-21"_s, u"1"_s, u"am"_s, u"12"_s, u"0"_s, e, e, e, e, e, e, e};
        QTest::newRow("repeating on weeks and weekdays, Monday and Wednesday")
            << u"일반"_s
            << QStringList{u"tab=2"_s,          u"RadioButton2=1"_s,  u"CheckBox9=0"_s,      u"CheckBox10=1"_s,
                           u"CheckBox11=0"_s,   u"CheckBox12=1"_s,    u"CheckBox13=0"_s,     u"CheckBox14=0"_s,
                           u"CheckBox15=0"_s,   u"ComboBox8=3째주"_s, u"ComboBox5=2010년"_s, u"ComboBox6=4월"_s,
                           u"ComboBox7=21일"_s, u"CheckBox5=1"_s,     u"TrackBar3=7"_s,      u"TrackBar4=5"_s}
            << QStringList{u"2010-04-21"_s, u"1"_s,  u"am"_s,      u"7"_s,    u"5"_s, u"2010"_s,
                           u"4"_s,          u"21"_s, u"0101000"_s, u"0000"_s, u"3"_s, u"1"_s};
        // Ticking CheckBox6 and CheckBox8 gives 1010; the untouched controls give the defaults
        // 2009, 1, 1, 0111110, week 1 and 0.
        QTest::newRow("repeating every year on the last day")
            << u"일반"_s << QStringList{u"tab=2"_s, u"CheckBox6=1"_s, u"CheckBox8=1"_s}
            << QStringList{u"2010-04-21"_s, u"0"_s, u"am"_s,      u"1"_s,    u"0"_s, u"2009"_s,
                           u"1"_s,          u"1"_s, u"0111110"_s, u"1010"_s, u"1"_s, u"0"_s};
        // The normal tab's morning choice is ignored once the repeating tab is current: its own
        // ComboBox4 gives "pm".
        QTest::newRow("repeating takes am/pm from its own box")
            << u"일반"_s << QStringList{u"ComboBox3=오전"_s, u"tab=2"_s, u"ComboBox4=오후"_s, u"CheckBox7=1"_s}
            << QStringList{u"2010-04-21"_s, u"0"_s, u"pm"_s,      u"1"_s,    u"0"_s, u"2009"_s,
                           u"1"_s,          u"1"_s, u"0111110"_s, u"0100"_s, u"1"_s, u"0"_s};
        // On the timetable tab the second value is the period (5), the minute comes from the
        // normal tab's TrackBar2, and the sixth value is the direct switch CheckBox4.
        QTest::newRow("optimised: the period, the normal tab's time and the direct switch")
            << u"학교"_s << QStringList{u"tab=1"_s, u"CheckBox4=1"_s, u"RxSpinEdit2=5"_s, u"TrackBar2=7"_s}
            << QStringList{u"2010-04-21"_s, u"5"_s, u"pm"_s, u"1"_s, u"7"_s, u"1"_s, e, e, e, e, e, e};
        // Without direct setting the search picks the date and period itself: period 1 at 9:00 on
        // the following Monday, direct flag 0.
        QTest::newRow("optimised from the search")
            << u"학교"_s << QStringList{u"tab=1"_s}
            << QStringList{u"2010-04-26"_s, u"1"_s, u"am"_s, u"9"_s, u"0"_s, u"0"_s, e, e, e, e, e, e};
    }
    void timeParamsOfEachTab()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, params);
        TForm4 *dialog = addDialog();
        QVERIFY(dialog->presetGroup(group));
        apply(dialog, settings);
        QCOMPARE(dialog->ScheduleTimeParams(), params);
    }

    // Each row is a stored record that is opened, confirmed without change and must leave both
    // store files byte for byte as they were.
    void unchangedEditStoresTheSameRecord_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("repeating");
        const QString e;
        // Fields in order: id, done flag, name, group, detail group, kind, the seventh flag, a web
        // address, date, time-set flag, half of day, hour, minute; optimised records add a direct
        // flag, repeating ones the rule fields.
        QTest::newRow("normal with a time, alarm and link")
            << QStringList{u"11"_s,         u"0"_s, u"치과"_s, u"일반"_s,
                           u"회의"_s,       u"0"_s, u"1"_s,    u"https://example.org/a"_s,
                           u"2010-04-23"_s, u"1"_s, u"pm"_s,   u"3"_s,
                           u"30"_s}
            << false;
        QTest::newRow("normal without a time, done")
            << QStringList{u"12"_s, u"1"_s,          u"장보기"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s,
                           e,       u"2010-04-05"_s, u"0"_s,      u"am"_s,   u"12"_s,   u"0"_s}
            << false;
        // The stored date and period must come back as they are, not as a new search on opening
        // would place them.
        QTest::newRow("optimised, found by the search (no search on opening)")
            << QStringList{u"13"_s, u"0"_s,          u"수학 숙제"_s, u"학교"_s, u"수학"_s, u"1"_s, u"0"_s,
                           e,       u"2010-04-26"_s, u"1"_s,         u"am"_s,   u"9"_s,    u"0"_s, u"0"_s}
            << false;
        QTest::newRow("optimised, set directly with a time of its own")
            << QStringList{u"14"_s, u"0"_s,          u"보충"_s, u"학교"_s, u"영어"_s, u"1"_s,  u"0"_s,
                           e,       u"2010-04-30"_s, u"5"_s,    u"pm"_s,   u"2"_s,    u"15"_s, u"1"_s}
            << false;
        QTest::newRow("repeating on weekdays")
            << QStringList{u"15"_s, u"0"_s,          u"운동"_s,    u"일반"_s, u"일반"_s, u"2"_s, u"0"_s,
                           e,       u"2010-04-21"_s, u"1"_s,       u"pm"_s,   u"7"_s,    u"0"_s, u"2010"_s,
                           u"4"_s,  u"21"_s,         u"0101010"_s, u"0101"_s, u"2"_s,    u"1"_s}
            << true;
        QTest::newRow("repeating on a day, last day ticked")
            << QStringList{u"16"_s, u"0"_s,          u"월세"_s,    u"일반"_s, u"일반"_s, u"2"_s, u"0"_s,
                           e,       u"2010-04-21"_s, u"0"_s,       u"am"_s,   u"1"_s,    u"0"_s, u"2009"_s,
                           u"1"_s,  u"1"_s,          u"0111110"_s, u"1010"_s, u"1"_s,    u"0"_s}
            << true;
    }
    void unchangedEditStoresTheSameRecord()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, repeating);
        const ScheduleRecord edited = record(lines);
        // Another record of the month comes first, so the whole file is the same again afterwards.
        const ScheduleRecord other = record({u"3"_s, u"0"_s, u"다른 일정"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s,
                                             QString(), u"2010-04-01"_s, u"0"_s, u"am"_s, u"1"_s, u"0"_s});
        // A repeating record also needs a normal store with a record in it, so both files are
        // compared after the save.
        if (repeating)
            writeStores({other}, {other, edited});
        else
            writeStores({other, edited}, {});
        const QByteArray normalBefore = m_folder->readBytes(u"users/kim/schedules/schedules.dwsd"_s);
        const QByteArray repeatBefore = m_folder->readBytes(u"users/kim/schedules/repeat.dwsd"_s);

        TForm4 *dialog = editDialog(edited, 2010, 4);
        QVERIFY(confirm(dialog));
        QCOMPARE(m_folder->readBytes(u"users/kim/schedules/schedules.dwsd"_s), normalBefore);
        QCOMPARE(m_folder->readBytes(u"users/kim/schedules/repeat.dwsd"_s), repeatBefore);
        // The main window is told the record's own date as the one saved.
        QCOMPARE(m_main.lastSaved, QDate::fromString(lines.at(ScheduleRecord::Date), Qt::ISODate));
    }

    void editMovesTheRecord_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("endsRepeating");
        // Kind is 0 for normal and 2 for repeating in the expected results below.
        QTest::addColumn<QString>("endsOn"); // the date line afterwards

        const QStringList normal{u"20"_s,   u"0"_s,          u"회의"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s,
                                 QString(), u"2010-04-21"_s, u"1"_s,    u"am"_s,   u"10"_s,   u"0"_s};
        const QStringList optimised{u"20"_s,   u"0"_s,          u"수학"_s, u"학교"_s, u"수학"_s, u"1"_s, u"0"_s,
                                    QString(), u"2010-04-21"_s, u"3"_s,    u"am"_s,   u"11"_s,   u"0"_s, u"1"_s};
        const QStringList repeat{u"20"_s,   u"0"_s,          u"운동"_s,    u"일반"_s, u"일반"_s, u"2"_s, u"0"_s,
                                 QString(), u"2010-04-21"_s, u"0"_s,       u"am"_s,   u"1"_s,    u"0"_s, u"2010"_s,
                                 u"4"_s,    u"21"_s,         u"0111110"_s, u"0100"_s, u"1"_s,    u"0"_s};
        // Moving within the month, to another month, or between the two stores must keep the
        // record's id 20 and name and leave the neighbours alone.
        QTest::newRow("normal, another day of the month")
            << normal << false << QStringList{u"DateTimePicker1=2010-04-25"_s} << false << u"2010-04-25"_s;
        QTest::newRow("normal, another month")
            << normal << false << QStringList{u"DateTimePicker1=2010-05-03"_s} << false << u"2010-05-03"_s;
        QTest::newRow("normal to repeating") << normal << false << QStringList{u"tab=2"_s} << true << u"2010-04-21"_s;
        QTest::newRow("repeating to normal in the month it was shown in")
            << repeat << true << QStringList{u"tab=0"_s, u"DateTimePicker1=2010-04-10"_s} << false << u"2010-04-10"_s;
        QTest::newRow("repeating to normal in another month")
            << repeat << true << QStringList{u"tab=0"_s, u"DateTimePicker1=2010-06-01"_s} << false << u"2010-06-01"_s;
        QTest::newRow("repeating stays repeating")
            << repeat << true << QStringList{u"CheckBox6=1"_s} << true << u"2010-04-21"_s;
        QTest::newRow("optimised to normal")
            << optimised << false << QStringList{u"tab=0"_s, u"DateTimePicker1=2010-04-22"_s} << false
            << u"2010-04-22"_s;
    }
    void editMovesTheRecord()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, repeating);
        QFETCH(QStringList, changes);
        QFETCH(bool, endsRepeating);
        QFETCH(QString, endsOn);
        const ScheduleRecord edited = record(lines);
        const ScheduleRecord otherNormal =
            record({u"98"_s, u"0"_s, u"남는 일정"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s, QString(), u"2010-04-21"_s,
                    u"0"_s, u"am"_s, u"1"_s, u"0"_s});
        // A copy of the edited record under id 99 and kind 2 sits in the repeat store, so a wrong
        // match by name or content would show.
        ScheduleRecord otherRepeat = record(lines);
        otherRepeat[ScheduleRecord::Id] = u"99"_s;
        otherRepeat[ScheduleRecord::Kind] = u"2"_s;
        if (repeating)
            writeStores({otherNormal}, {otherRepeat, edited});
        else
            writeStores({otherNormal, edited}, {otherRepeat});

        TForm4 *dialog = editDialog(edited, 2010, 4);
        apply(dialog, changes);
        QVERIFY(confirm(dialog));

        const QList<ScheduleRecord> normals = normalRecords();
        const QList<ScheduleRecord> repeats = repeatRecords();
        // Exactly one record with id 20 remains across both stores, and in the expected one.
        QCOMPARE(countId(normals, 20) + countId(repeats, 20), 1);
        QCOMPARE(countId(endsRepeating ? repeats : normals, 20), 1);
        const auto &where = endsRepeating ? repeats : normals;
        const auto it = std::find_if(where.begin(), where.end(),
                                     [](const ScheduleRecord &r) { return r[ScheduleRecord::Id] == u"20"; });
        QCOMPARE((*it)[ScheduleRecord::Date], endsOn);
        QCOMPARE((*it)[ScheduleRecord::Kind], endsRepeating ? u"2"_s : u"0"_s);
        QCOMPARE((*it)[ScheduleRecord::Name], lines.at(ScheduleRecord::Name));
        // The neighbours are left alone, also in the memory table.
        QVERIFY(normals.contains(otherNormal));
        QVERIFY(repeats.contains(otherRepeat));
        const QDate date = QDate::fromString(endsOn, Qt::ISODate);
        // Reads the month of the new date through a fresh unenciphered SchClass; a record that
        // became repeating is expected not to be found among that month's normal records, which
        // GetScheduleRecord reports with "err" as its first line.
        dw::SchClass month(date.year(), date.month(), kUser, {false, state().ScheduleKey}, false, state().ScheduleLists,
                           state().DataVersion);
        QStringList found;
        QVERIFY(month.GetScheduleRecord(-1, 20, found, true));
        QCOMPARE(found.value(0), endsRepeating ? u"err"_s : u"20"_s);
    }

    void emptyNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks only") << u"  \t "_s;
    }
    void emptyNameIsRefused()
    {
        QFETCH(QString, name);
        TForm4 *dialog = addDialog();
        // Keeps the file bytes to show that a refused save writes nothing.
        const QByteArray before = m_folder->readBytes(u"users/kim/schedules/schedules.dwsd"_s);
        control<QLineEdit>(dialog, u"Edit1"_s)->setText(name);
        // Focus is moved away first, so the check below proves the dialog itself puts it back on
        // the name field.
        control<QLineEdit>(dialog, u"Edit3"_s)->setFocus();
        control<QPushButton>(dialog, u"FlatButton11"_s)->click();
        QCOMPARE(takeMessages(), QStringList{u"일정 이름을 입력해 주세요."_s});
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->focusWidget(), control<QLineEdit>(dialog, u"Edit1"_s));
        QCOMPARE(m_folder->readBytes(u"users/kim/schedules/schedules.dwsd"_s), before);
        QCOMPARE(m_main.refreshes, 0);
    }

    void nameIsStoredTrimmed()
    {
        TForm4 *dialog = addDialog();
        apply(dialog, {u"Edit1=  회의 준비 "_s});
        QVERIFY(confirm(dialog));
        QCOMPARE(normalRecords().size(), 1);
        // Leading and trailing blanks are dropped while the inner space is kept.
        QCOMPARE(normalRecords().first()[ScheduleRecord::Name], u"회의 준비"_s);
    }

    // A name with a character the store refuses must be refused with one message naming both the
    // character and the name field.
    void unstorableCharacterIsNamed()
    {
        TForm4 *dialog = addDialog();
        apply(dialog, {u"Edit1=회의 😀"_s});
        QVERIFY(!confirm(dialog));
        const QStringList shown = takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(u"😀"_s) && shown.first().contains(u"일정 이름"_s), qPrintable(shown.first()));
        QVERIFY(normalRecords().isEmpty());
    }

    void busyEncryptionKeepsTheDialog_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }
    // While EncryptionRunning is set a save is refused for both add and edit, with one message and
    // nothing written; the dialog keeps what was typed, and clearing the flag lets the same dialog
    // save.
    void busyEncryptionKeepsTheDialog()
    {
        QFETCH(bool, edit);
        const ScheduleRecord old = record({u"30"_s, u"0"_s, u"원래"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s, QString(),
                                           u"2010-04-21"_s, u"0"_s, u"am"_s, u"1"_s, u"0"_s});
        if (edit)
            writeStores({old}, {});
        TForm4 *dialog = edit ? editDialog(old, 2010, 4) : addDialog(30);
        // tab=2 makes the schedule repeating, so the later save must move id 30 from the normal
        // store to the repeat store.
        apply(dialog, {u"Edit1=바뀐 이름"_s, u"tab=2"_s});
        control<QTextEdit>(dialog, u"RichEdit1"_s)->setPlainText(u"세부 내용"_s);
        state().EncryptionRunning = true;
        QVERIFY(!confirm(dialog));
        QCOMPARE(takeMessages().size(), 1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(control<QLineEdit>(dialog, u"Edit1"_s)->text(), u"바뀐 이름"_s);
        QCOMPARE(control<QTextEdit>(dialog, u"RichEdit1"_s)->toPlainText(), u"세부 내용"_s);
        QCOMPARE(countId(normalRecords(), 30), edit ? 1 : 0); // the old record is still there
        QVERIFY(repeatRecords().isEmpty());
        // The details file is named after the schedule id and must not exist yet.
        QVERIFY(!QFile::exists(m_folder->path(u"users/kim/schedules/details/30.dwsd"_s)));
        // An invalid lastSaved shows the main window was not told of a save.
        QVERIFY(!m_main.lastSaved.isValid());

        state().EncryptionRunning = false;
        QVERIFY(confirm(dialog));
        QCOMPARE(countId(normalRecords(), 30), 0);
        QCOMPARE(countId(repeatRecords(), 30), 1);
        QCOMPARE(repeatRecords().first()[ScheduleRecord::Name], u"바뀐 이름"_s);
    }

    void encipheredUserDetails()
    {
        // Switching on encryption means the stores must be rewritten enciphered before the dialog
        // reads them.
        state().SchedulesEncrypted = true;
        state().ScheduleKey = kKey;
        writeStores({}, {});
        TForm4 *dialog = addDialog(41);
        apply(dialog, {u"Edit1=비밀 회의"_s});
        auto *details = control<QTextEdit>(dialog, u"RichEdit1"_s);
        typeText(details, u"회의록 abc"_s);
        details->selectAll();
        control<QToolButton>(dialog, u"FlatButton18"_s)->click(); // bold, through the dialog's own toolbar
        QVERIFY(details->textCursor().charFormat().fontWeight() >= QFont::Bold);
        QVERIFY(confirm(dialog));
        const QByteArray stored = m_folder->readBytes(u"users/kim/schedules/details/41.dwsd"_s);
        // The expected bytes are the rich text written again from the dialog's document, which
        // still exists because a confirmed dialog is only hidden.
        const QByteArray rtf = dw::writeRichText(*details->document());
        QVERIFY(rtf.contains("\\b"));
        // The details file is enciphered with the Details rule, while the schedule stores use the
        // Schedules rule.
        QCOMPARE(stored, dw::encipherBytes(rtf, kKey, dw::CipherRule::Details));
        QCOMPARE(normalRecords().size(), 1); // read through the cipher
        QCOMPARE(normalRecords().first()[ScheduleRecord::Name], u"비밀 회의"_s);
    }

    void detailsComeBackForEditing()
    {
        TForm4 *dialog = addDialog(42);
        apply(dialog, {u"Edit1=메모 있는 일정"_s});
        control<QTextEdit>(dialog, u"RichEdit1"_s)->setPlainText(u"준비물: 공책"_s);
        QVERIFY(confirm(dialog));
        TForm4 *again = editDialog(normalRecords().first(), 2010, 4);
        QCOMPARE(control<QTextEdit>(again, u"RichEdit1"_s)->toPlainText(), u"준비물: 공책"_s);
        // Label17 shows the edit-mode title once a record is opened.
        QCOMPARE(labelText(again, "Label17"), u"일정 편집"_s);
    }

    // Lines pasted with the toolbar right after a picture come back as text, beside one picture.
    void textPastedAfterPictureComesBackAsText()
    {
        QImage star(16, 16, QImage::Format_RGB32);
        star.fill(Qt::yellow);
        QVERIFY(star.save(m_folder->path(u"별.png"_s), "PNG"));
        // The file dialog stub returns the saved picture's path, so the picture button inserts it
        // without a real dialog.
        dw::ui::setFileDialogHandler([this](bool, const QString &) { return m_folder->path(u"별.png"_s); });
        TForm4 *dialog = addDialog(43);
        apply(dialog, {u"Edit1=그림 있는 일정"_s});
        auto *details = control<QTextEdit>(dialog, u"RichEdit1"_s);
        typeText(details, u"AB"_s);
        control<QToolButton>(dialog, u"FlatButton24"_s)->click();
        // Left then Right leaves the cursor just after the picture with no selection, where the
        // paste is to land.
        QTest::keyClick(details, Qt::Key_Left);
        QTest::keyClick(details, Qt::Key_Right);
        QApplication::clipboard()->setText(u"p1\np2"_s);
        control<QToolButton>(dialog, u"FlatButton23"_s)->click();
        QVERIFY(confirm(dialog));
        TForm4 *again = editDialog(normalRecords().first(), 2010, 4);
        const QString text = control<QTextEdit>(again, u"RichEdit1"_s)->toPlainText();
        // U+FFFC is the character QTextDocument puts in place of an embedded image, so the text is
        // AB, the one picture, then both pasted lines as plain text.
        QCOMPARE(text, u"AB\uFFFCp1\np2"_s);
        // Exactly one picture group in the written details shows the pasted lines did not turn
        // into a second picture.
        QCOMPARE(m_folder->readBytes(u"users/kim/schedules/details/43.dwsd"_s).count("{\\pict"), 1);
    }

    // Buttons as the rows use them: FlatButton7 +1, 8 +2, 4 -2, 6 today and 22 +7 count from the
    // clock's today, while 2 and 3 step back and forward from the date shown; a step outside
    // 1980-01-01 to 2029-12-31 is refused.
    void dateButtonsStayInTheYears_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        const QDate last(2029, 12, 31);
        const QDate first(1980, 1, 1);
        // Today is the 30th of the last table year: +1 reaches the last day, while +2 would pass
        // it and is refused.
        QTest::newRow("+1 to the last day") << QDate(2029, 12, 30) << first << u"FlatButton7"_s << last;
        QTest::newRow("+2 past it") << QDate(2029, 12, 30) << first << u"FlatButton8"_s << QDate();
        QTest::newRow("> past it") << kToday << last << u"FlatButton3"_s << QDate();
        QTest::newRow("< before the first day") << kToday << first << u"FlatButton2"_s << QDate();
        // With today on the first table day, -2 is refused even though the shown date is the last
        // table day, showing that -2 counts from today.
        QTest::newRow("-2 before it") << QDate(1980, 1, 1) << last << u"FlatButton4"_s << QDate();
        QTest::newRow("today after start") << kToday << first << u"FlatButton6"_s << kToday;
        QTest::newRow("+7") << kToday << first << u"FlatButton22"_s << kToday.addDays(7);
        QTest::newRow("<") << kToday << kToday << u"FlatButton2"_s << kToday.addDays(-1);
    }
    void dateButtonsStayInTheYears()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QFETCH(QString, button);
        QFETCH(QDate, expected);
        dw::Clock::setFixed(QDateTime(today, QTime(12, 0)));
        TForm4 *dialog = addDialog();
        QVERIFY(dialog->setStartDate(start));
        control<QPushButton>(dialog, button)->click();
        // A refused step raises exactly one message and leaves the picker on the start date.
        QCOMPARE(takeMessages().size(), expected.isValid() ? 0 : 1);
        QCOMPARE(control<QDateEdit>(dialog, u"DateTimePicker1"_s)->date(), expected.isValid() ? expected : start);
    }

    void startDateOutsideTheYearsIsRefused()
    {
        TForm4 *dialog = addDialog();
        // A date past the table is refused with one message, and the picker keeps the date set
        // when the dialog opened.
        QVERIFY(!dialog->setStartDate(QDate(2030, 1, 1)));
        QCOMPARE(takeMessages().size(), 1);
        QCOMPARE(control<QDateEdit>(dialog, u"DateTimePicker1"_s)->date(), kToday);
        QCOMPARE(control<QDateEdit>(dialog, u"DateTimePicker1"_s)->maximumDate(), QDate(2029, 12, 31));
        QCOMPARE(control<QDateEdit>(dialog, u"DateTimePicker2"_s)->minimumDate(), QDate(1980, 1, 1));
    }

    // Label3 gives the relative word and a signed day count, red for past dates and blue
    // otherwise; Label2 gives the lunar date when a row names one.
    void dateLabels_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("past");
        QTest::addColumn<QString>("lunar"); // empty: not looked at
        QTest::newRow("today") << kToday << u"오늘 (+0)"_s << false << u"(음. 2010년 3월 8일)"_s;
        QTest::newRow("yesterday") << kToday.addDays(-1) << u"어제 (-1)"_s << true << QString();
        QTest::newRow("the day after tomorrow")
            << QDate(2010, 4, 23) << u"모레 (+2)"_s << false << u"(음. 2010년 3월 10일)"_s;
        QTest::newRow("next week") << kToday.addDays(8) << u"다음주 목요일 (+8)"_s << false << QString();
        // Twenty-five days ahead no relative word is expected, only the count.
        QTest::newRow("beyond the week words") << kToday.addDays(25) << u"(+25)"_s << false << QString();
        // The expected count is worked out with daysTo from today, and the lunar month is expected
        // without any leap-month mark.
        QTest::newRow("leap month not shown") << QDate(2023, 3, 22) << u"(+%1)"_s.arg(kToday.daysTo(QDate(2023, 3, 22)))
                                              << false << u"(음. 2023년 2월 1일)"_s;
    }
    void dateLabels()
    {
        QFETCH(QDate, date);
        QFETCH(QString, relative);
        QFETCH(bool, past);
        QFETCH(QString, lunar);
        TForm4 *dialog = addDialog();
        control<QDateEdit>(dialog, u"DateTimePicker1"_s)->setDate(date);
        auto *label3 = control<QLabel>(dialog, u"Label3"_s);
        QCOMPARE(label3->text(), relative);
        QCOMPARE(label3->palette().color(QPalette::WindowText), past ? QColor(Qt::red) : QColor(Qt::blue));
        if (!lunar.isEmpty())
            QCOMPARE(labelText(dialog, "Label2"), lunar);
    }

    // "날짜" as the user types into it: a year typed over the box's year counts without leaving the
    // box. The labels follow each keystroke, "<" and ">" step from the date shown, "확인" stores it.
    void typedDateCounts_data()
    {
        // Each row types digits over the year part of the date picker without leaving it, then
        // clicks a button; a second dialog given the same date through setStartDate supplies the
        // expected labels.
        QTest::addColumn<QString>("typed"); // over the year
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("date"); // the box's date after the click, and the record's for "확인"
        QTest::newRow("확인") << u"2011"_s << u"FlatButton11"_s << QDate(2011, 4, 21);
        QTest::newRow(">") << u"2011"_s << u"FlatButton3"_s << QDate(2011, 4, 22);
        QTest::newRow("<") << u"2011"_s << u"FlatButton2"_s << QDate(2011, 4, 20);
        QTest::newRow("year and month, 확인") << u"201112"_s << u"FlatButton11"_s << QDate(2011, 12, 21);
        // Three digits are no full year, so the picker's date stays today and OK stores today.
        QTest::newRow("half a year is no date: 확인") << u"201"_s << u"FlatButton11"_s << kToday;
    }
    void typedDateCounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QDate, date);
        // A second dialog used only as a reference for what the labels say.
        TForm4 *reference = addDialog(8);
        TForm4 *dialog = addDialog();
        typeText(control<QLineEdit>(dialog, u"Edit1"_s), u"회의"_s);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *picker = control<QDateEdit>(dialog, u"DateTimePicker1"_s);
        dw::test::typeIntoFirstPart(picker, typed);
        // Four typed digits change the year to 2011; six also set the month to 12, so 201112 gives
        // the 21st of December 2011.
        const QDate shown = typed.size() < 4 ? kToday : QDate(2011, typed.size() > 4 ? 12 : 4, 21);
        // The picker still has focus, so the typed value has not been committed by leaving the
        // box.
        QVERIFY(picker->hasFocus());
        // The labels say what they say of that date set any other way.
        QVERIFY(reference->setStartDate(shown));
        QCOMPARE(labelText(dialog, "Label3"), labelText(reference, "Label3"));
        QCOMPARE(labelText(dialog, "Label2"), labelText(reference, "Label2"));

        QTest::mouseClick(control<QPushButton>(dialog, button), Qt::LeftButton);
        // OK must store the typed date and report it to the main window; the other buttons step
        // from it.
        if (button == u"FlatButton11") {
            QVERIFY(!dialog->isVisible());
            const QList<ScheduleRecord> stored = normalRecords();
            QCOMPARE(stored.size(), 1);
            QCOMPARE(stored[0][ScheduleRecord::Date], date.toString(u"yyyy-MM-dd"_s));
            QCOMPARE(m_main.lastSaved, date);
            return;
        }
        QCOMPARE(picker->date(), date);
        QVERIFY(reference->setStartDate(date));
        QCOMPARE(labelText(dialog, "Label3"), labelText(reference, "Label3"));
    }

    void captionFollowsTheName()
    {
        TForm4 *dialog = addDialog();
        typeText(control<QLineEdit>(dialog, u"Edit1"_s), u"회의"_s);
        // The title puts the typed name in brackets before the add-mode caption and the program
        // name.
        QCOMPARE(dialog->windowTitle(), u"[회의] 일정 추가 - Vantrel Dayweave"_s);
        const ScheduleRecord r = record({u"5"_s, u"0"_s, u"수업"_s, u"일반"_s, u"일반"_s, u"0"_s, u"0"_s, QString(),
                                         u"2010-04-21"_s, u"0"_s, u"am"_s, u"1"_s, u"0"_s});
        TForm4 *edit = editDialog(r, 2010, 4);
        QCOMPARE(edit->windowTitle(), u"[수업] 일정 편집 - Vantrel Dayweave"_s);
    }

    // The record's rule: weekday string 1000001, four-character string 1100, week 4 and last flag
    // 1, with a 4:45 afternoon time.
    void repeatingRecordShowsItsRule()
    {
        // The combos that the rule's switches make irrelevant are disabled once the dialog is shown.
        const ScheduleRecord r =
            record({u"8"_s,    u"0"_s,          u"청소"_s,    u"일반"_s, u"회의"_s, u"2"_s,  u"0"_s,
                    QString(), u"2010-04-21"_s, u"1"_s,       u"pm"_s,   u"4"_s,    u"45"_s, u"2011"_s,
                    u"3"_s,    u"9"_s,          u"1000001"_s, u"1100"_s, u"4"_s,    u"1"_s});
        TForm4 *dialog = editDialog(r, 2010, 4);
        QCOMPARE(control<QTabWidget>(dialog, u"PageControl1"_s)->currentIndex(), 2);
        QCOMPARE(control<QComboBox>(dialog, u"ComboBox2"_s)->currentText(), u"회의"_s);
        QVERIFY(!control<QComboBox>(dialog, u"ComboBox5"_s)->isEnabled()); // every year
        QVERIFY(!control<QComboBox>(dialog, u"ComboBox6"_s)->isEnabled()); // every month
        QVERIFY(!control<QComboBox>(dialog, u"ComboBox7"_s)->isEnabled()); // weekday mode
        QVERIFY(control<QComboBox>(dialog, u"ComboBox8"_s)->isEnabled());
        QVERIFY(control<QSlider>(dialog, u"TrackBar3"_s)->isEnabled());
        QCOMPARE(labelText(dialog, "Label18"), u"4시"_s);
        QCOMPARE(labelText(dialog, "Label19"), u"45분"_s);
        // The first weekday character is 1 and the second 0, matching CheckBox9 checked and
        // CheckBox10 not.
        QVERIFY(control<QCheckBox>(dialog, u"CheckBox9"_s)->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, u"CheckBox10"_s)->isChecked());
        QVERIFY(control<QRadioButton>(dialog, u"RadioButton2"_s)->isChecked());
        // CheckBox3 is expected to be hidden for a repeating record.
        QVERIFY(!control<QCheckBox>(dialog, u"CheckBox3"_s)->isVisible());
    }

    void unknownGroupOfARecordKeepsTheFirst()
    {
        const ScheduleRecord r = record({u"9"_s, u"0"_s, u"옛 일정"_s, u"없는 그룹"_s, u"일반"_s, u"0"_s, u"0"_s,
                                         QString(), u"2010-04-21"_s, u"0"_s, u"am"_s, u"1"_s, u"0"_s});
        writeStores({r}, {});
        TForm4 *dialog = editDialog(r, 2010, 4);
        // A group name the user does not have raises one message while opening.
        QCOMPARE(takeMessages(), QStringList{u"선택한 일정 그룹을 찾을 수 없습니다."_s});
        QCOMPARE(control<QComboBox>(dialog, u"ComboBox1"_s)->currentText(), u"일반"_s);
        QVERIFY(confirm(dialog));
        QCOMPARE(normalRecords().size(), 1);
        // Confirming stores the first group in place of the unknown one.
        QCOMPARE(normalRecords().first()[ScheduleRecord::Group], u"일반"_s);
    }

    // The timetable tab exists only for a group flagged with a timetable; the later steps check
    // the search for the next class of a subject, the N box that counts classes forward or back,
    // and direct setting by date and period.
    void timetableTab()
    {
        TForm4 *dialog = addDialog();
        auto *tabs = control<QTabWidget>(dialog, u"PageControl1"_s);
        QVERIFY(!tabs->isTabVisible(1));
        // Choosing the timetable group: the first period and its start time.
        QVERIFY(dialog->presetGroup(u"학교"_s));
        QVERIFY(tabs->isTabVisible(1));
        auto *period = control<QSpinBox>(dialog, u"RxSpinEdit2"_s);
        QCOMPARE(period->minimum(), 1);
        QCOMPARE(period->value(), 1);
        // Choosing a period sets the time controls from its start time: period 1 starts at 9:00.
        QCOMPARE(control<QSlider>(dialog, u"TrackBar1"_s)->value(), 9);
        QCOMPARE(labelText(dialog, "Label12"), u"(09:00)"_s);
        QCOMPARE(dialog->PeriodStartTime(4), u"12:50"_s);

        dialog->presetDetailGroup(u"수학"_s);
        dialog->showOptimisedTab();
        auto *picker = control<QDateEdit>(dialog, u"DateTimePicker1"_s);
        QCOMPARE(picker->date(), kToday);
        // The search finds today's third period, 11:00, for the chosen subject; Label8 says it
        // counts to the next class, Label9 gives day and period, Label10 the full date and time.
        QCOMPARE(period->value(), 3);
        QCOMPARE(control<QSlider>(dialog, u"TrackBar1"_s)->value(), 11);
        QCOMPARE(labelText(dialog, "Label8"), u"다음 수업시간까지"_s);
        QCOMPARE(labelText(dialog, "Label9"), u"오늘 (+0) 3교시"_s);
        QCOMPARE(labelText(dialog, "Label10"), u"2010년 04월 21일 [수] 11:00"_s);

        auto *n = control<QSpinBox>(dialog, u"UpDown1"_s);
        // N = -1 looks back to the previous class, the second period, and the direction label
        // turns red.
        n->setValue(-1);
        QCOMPARE(period->value(), 2);
        QCOMPARE(labelText(dialog, "Label8"), u"저번 수업시간까지"_s);
        QCOMPARE(control<QLabel>(dialog, u"Label8"_s)->palette().color(QPalette::WindowText), QColor(Qt::red));
        // N = 1 from today goes to the next class after today's, the first period tomorrow.
        n->setValue(1);
        QCOMPARE(picker->date(), kToday.addDays(1));
        QCOMPARE(period->value(), 1);
        QCOMPARE(labelText(dialog, "Label9"), u"내일 (+1) 1교시"_s);

        // Another subject reruns the search with the same N.
        apply(dialog, {u"ComboBox2=영어"_s});
        // With N unchanged, the new subject's next class falls in the following month.
        QCOMPARE(picker->date(), QDate(2010, 5, 5));
        auto *grid = control<dw::editor::TimetableGrid>(dialog, u"StringGrid1"_s);
        // The integers are Windows colour values converted by colorFromWindows.
        QCOMPARE(grid->cellColor(2, 1), dw::colorFromWindows(8421631));  // the chosen subject
        QCOMPARE(grid->cellColor(2, 2), dw::colorFromWindows(16698818)); // another subject
        QCOMPARE(grid->cellColor(1, 5), QColor(Qt::white));
        QCOMPARE(grid->cellColor(4, 0), QColor(Qt::black)); // before the first period
        auto *subjectEdit = control<QComboBox>(dialog, u"ComboBox2"_s)->lineEdit();
        subjectEdit->setText(u"과학"_s); // typed: a subject without a class
        // textEdited is raised by hand since setText does not emit it; a subject without a class
        // leaves the date where it was and shows the not-found text.
        Q_EMIT subjectEdit->textEdited(u"과학"_s);
        QCOMPARE(labelText(dialog, "Label9"), u"(해당 일정을 찾지 못함)"_s);
        QCOMPARE(picker->date(), QDate(2010, 5, 5));

        // Direct setting: the date of the second picker, the time of the chosen period.
        control<QDateEdit>(dialog, u"DateTimePicker2"_s)->setDate(QDate(2010, 4, 27));
        // Direct setting takes the second picker's date, enables the period box and disables N.
        apply(dialog, {u"CheckBox4=1"_s});
        QCOMPARE(picker->date(), QDate(2010, 4, 27));
        QVERIFY(period->isEnabled());
        QVERIFY(!n->isEnabled());
        // Period 4 starts at 12:50, so the time controls become 12 and 50 with the afternoon word.
        period->setValue(4);
        QCOMPARE(control<QSlider>(dialog, u"TrackBar1"_s)->value(), 12);
        QCOMPARE(control<QSlider>(dialog, u"TrackBar2"_s)->value(), 50);
        QCOMPARE(control<QComboBox>(dialog, u"ComboBox3"_s)->currentText(), u"오후"_s);
        QCOMPARE(labelText(dialog, "Label12"), u"(12:50)"_s);
        // A new subject does not move what was set directly.
        apply(dialog, {u"ComboBox2=수학"_s});
        QCOMPARE(picker->date(), QDate(2010, 4, 27));
        QCOMPARE(period->value(), 4);

        // Going back to a group without a timetable hides the tab again.
        QVERIFY(dialog->presetGroup(u"일반"_s));
        QVERIFY(!tabs->isTabVisible(1));
    }

    // A stored optimised record opens on its own date and period without a new search; the next
    // class search runs only once the user changes something.
    void optimisedRecordOpensAsStored()
    {
        const ScheduleRecord r = record({u"13"_s, u"0"_s, u"수학 숙제"_s, u"학교"_s, u"수학"_s, u"1"_s, u"0"_s,
                                         QString(), u"2010-04-26"_s, u"1"_s, u"am"_s, u"9"_s, u"0"_s, u"0"_s});
        TForm4 *dialog = editDialog(r, 2010, 4);
        QCOMPARE(control<QTabWidget>(dialog, u"PageControl1"_s)->currentIndex(), 1);
        QCOMPARE(control<QDateEdit>(dialog, u"DateTimePicker1"_s)->date(), QDate(2010, 4, 26));
        QCOMPARE(control<QSpinBox>(dialog, u"RxSpinEdit2"_s)->value(), 1);
        // N is enabled because the record's direct flag is 0.
        QVERIFY(control<QSpinBox>(dialog, u"UpDown1"_s)->isEnabled());
        // The stored day is five days after today, the Monday of next week.
        QCOMPARE(labelText(dialog, "Label9"), u"다음주 월요일 (+5) 1교시"_s);
        // From now on the user's actions search as usual.
        control<QSpinBox>(dialog, u"UpDown1"_s)->setValue(1);
        QCOMPARE(control<QDateEdit>(dialog, u"DateTimePicker1"_s)->date(), kToday.addDays(1));
    }

    // Deleting one dialog must not take away another dialog's working bold button.
    void severalDialogsKeepTheirToolbars()
    {
        QPointer<TForm4> first = addDialog(1);
        TForm4 *second = addDialog(2);
        first->close();
        // Waits until the closed dialog has actually been deleted before using the second one.
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 3000);
        auto *details = control<QTextEdit>(second, u"RichEdit1"_s);
        typeText(details, u"굵게"_s);
        details->selectAll();
        control<QToolButton>(second, u"FlatButton18"_s)->click();
        QVERIFY(details->textCursor().charFormat().fontWeight() >= QFont::Bold);
    }

    // The dialog is deleted about one second after it closes, by its Timer1, which only starts at
    // the close.
    void freedAfterClose()
    {
        QPointer<TForm4> dialog = addDialog();
        auto *timer = control<QTimer>(dialog, u"Timer1"_s);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!timer->isActive());
        QElapsedTimer sinceClose;
        sinceClose.start();
        dialog->close();
        QVERIFY(timer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000);
        // Freed by the one-second timer, not at the close (a coarse timer may fire 5% early).
        QVERIFY2(sinceClose.elapsed() >= 950, qPrintable(QString::number(sinceClose.elapsed())));
    }

    // Cancel and a save refresh the main window once, and only when it is visible; closing by the
    // window's close button does not refresh it, and only a save sets the main window's last saved
    // date.
    void cancelRefreshesTheMainWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("mainVisible");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("cancel") << u"cancel"_s << true << 1;
        QTest::newRow("cancel, main window hidden") << u"cancel"_s << false << 0;
        QTest::newRow("close button") << u"close"_s << true << 0;
        QTest::newRow("saved") << u"save"_s << true << 1;
        QTest::newRow("saved, main window hidden") << u"save"_s << false << 0;
    }
    void cancelRefreshesTheMainWindow()
    {
        QFETCH(QString, how);
        QFETCH(bool, mainVisible);
        QFETCH(int, refreshes);
        m_main.visible = mainVisible;
        TForm4 *dialog = addDialog();
        apply(dialog, {u"Edit1=운동"_s, u"DateTimePicker1=2010-05-02"_s});
        if (how == u"cancel")
            control<QPushButton>(dialog, u"FlatButton12"_s)->click();
        else if (how == u"close")
            dialog->close();
        else
            QVERIFY(confirm(dialog));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(m_main.refreshes, refreshes);
        QCOMPARE(m_main.lastSaved, how == u"save" ? QDate(2010, 5, 2) : QDate());
        // Only the save row writes a record; cancel and close leave the store empty.
        QCOMPARE(normalRecords().size(), how == u"save" ? 1 : 0);
    }

    void linkAndHelp()
    {
        QString filter;
        // The file dialog stub records the filter it was given and returns a fixed path, which the
        // link button puts into Edit3.
        dw::ui::setFileDialogHandler([&filter](bool, const QString &f) {
            filter = f;
            return u"/home/kim/문서/계획.pdf"_s;
        });
        QList<QUrl> opened;
        // The opener stub records the address instead of opening it and reports success.
        dw::ui::setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // The settings file gives the base address that the help address is built from.
        m_folder->writeLines(u"data/dayweave.ini"_s, {u"[General]"_s, u"WebSiteBaseUrl=http://127.0.0.1:9"_s});
        TForm4 *dialog = addDialog();
        control<QPushButton>(dialog, u"FlatButton27"_s)->click();
        QCOMPARE(control<QLineEdit>(dialog, u"Edit3"_s)->text(), u"/home/kim/문서/계획.pdf"_s);
        QVERIFY(filter.contains(u"모든 파일"_s));
        control<QToolButton>(dialog, u"SpeedButton7"_s)->click();
        QCOMPARE(opened.size(), 1);
        // Only the query part is checked, so the base address does not matter.
        QCOMPARE(opened.first().query(), u"name=editschedule"_s);
    }

    // Tried as a new user would: log in, add one schedule of each kind from the main window's add
    // entry, quit, log in again.
    void threeKindsSurviveALogin()
    {
        // The login creates its own session and main window, so the test's own ones are taken away
        // first and restored at the end.
        dw::ui::removeSession(m_session.get());
        dw::ui::unregisterMainWindow(&m_main);
        dw::LoginState written = state();
        QString error;
        // The login reads the groups from the files, so the in-memory groups set by init are
        // written out.
        QVERIFY2(dw::WriteGroupFiles(written, &error), qPrintable(error));
        m_folder->addAnniversaryFiles(kUser);

        const auto logIn = [] {
            auto login = std::make_unique<TForm1>();
            dw::test::logInFirstUser(*login);
            return login;
        };
        // Returns the first open dialog that was not in the given list, or null when no new one
        // opened.
        const auto newDialog = [](const QList<TForm4 *> &before) -> TForm4 * {
            for (TForm4 *d : openDialogs()) {
                if (!before.contains(d))
                    return d;
            }
            return nullptr;
        };

        {
            auto login = logIn();
            QVERIFY(Form2);
            QList<TForm4 *> seen = openDialogs();
            control<QToolButton>(Form2, u"FlatButton8"_s)->click();
            TForm4 *normal = newDialog(seen);
            QVERIFY(normal && normal->isVisible());
            QCOMPARE(control<QDateEdit>(normal, u"DateTimePicker1"_s)->date(), kToday);
            typeText(control<QLineEdit>(normal, u"Edit1"_s), u"치과 예약"_s);
            apply(normal, {u"CheckBox2=1"_s, u"ComboBox3=오후"_s, u"TrackBar1=3"_s, u"TrackBar2=30"_s});
            // FlatButton7 moves the date to tomorrow, so the normal schedule is stored on the
            // 22nd.
            control<QPushButton>(normal, u"FlatButton7"_s)->click(); // tomorrow
            QVERIFY(confirm(normal));

            seen = openDialogs();
            // The click handler is called directly for the second and third dialogs; the first
            // used the button itself.
            Form2->FlatButton8Click();
            TForm4 *optimised = newDialog(seen);
            QVERIFY(optimised);
            // The next dialog starts on the date just saved.
            QCOMPARE(control<QDateEdit>(optimised, u"DateTimePicker1"_s)->date(), kToday.addDays(1));
            apply(optimised, {u"Edit1=수학 숙제"_s, u"ComboBox1=학교"_s, u"ComboBox2=수학"_s, u"tab=1"_s});
            QVERIFY(confirm(optimised));

            seen = openDialogs();
            Form2->FlatButton8Click();
            TForm4 *repeating = newDialog(seen);
            QVERIFY(repeating);
            apply(repeating, {u"Edit1=운동"_s, u"tab=2"_s, u"RadioButton2=1"_s, u"CheckBox16=1"_s, u"CheckBox5=1"_s,
                              u"ComboBox4=오후"_s, u"TrackBar3=7"_s});
            QVERIFY(confirm(repeating));
            // Three saves have taken ids 0, 1 and 2, leaving 3 as the next one.
            QCOMPARE(Form2->NextScheduleId, 3);
            // Form2 is a global and is cleared after deletion so the second login's check sees a
            // new window.
            delete Form2;
            Form2 = nullptr;
        }
        // Dialogs left hidden after their saves are deleted before logging in again.
        qDeleteAll(openDialogs());

        auto again = logIn();
        QVERIFY(Form2);
        dw::LoginState &loaded = dw::ui::session().state();
        // Reads one normal record of the given date's month through a fresh unenciphered SchClass.
        const auto normalOn = [&loaded](const QDate &date, int id) {
            dw::SchClass month(date.year(), date.month(), kUser, {false, loaded.ScheduleKey}, false,
                               loaded.ScheduleLists, loaded.DataVersion);
            QStringList lines;
            month.GetScheduleRecord(-1, id, lines, true);
            return lines;
        };
        // The normal record is expected with 20 lines, the trailing ones empty.
        QCOMPARE(normalOn(kToday.addDays(1), 0),
                 (QStringList{u"0"_s,    u"0"_s,          u"치과 예약"_s, u"일반"_s, u"일반"_s, u"0"_s,   u"0"_s,
                              QString(), u"2010-04-22"_s, u"1"_s,         u"pm"_s,   u"3"_s,    u"30"_s,  QString(),
                              QString(), QString(),       QString(),      QString(), QString(), QString()}));
        // The optimised record holds today's date and period 3 at 11:00, with direct flag 0.
        QCOMPARE(normalOn(kToday, 1),
                 (QStringList{u"1"_s,    u"0"_s,          u"수학 숙제"_s, u"학교"_s, u"수학"_s, u"1"_s,   u"0"_s,
                              QString(), u"2010-04-21"_s, u"3"_s,         u"am"_s,   u"11"_s,   u"0"_s,   u"0"_s,
                              QString(), QString(),       QString(),      QString(), QString(), QString()}));
        const QList<ScheduleRecord> repeats = repeatRecords();
        QCOMPARE(repeats.size(), 1);
        // The repeating record's lines are compared with a padded full record.
        QCOMPARE(repeats.first().lines,
                 (record({u"2"_s,    u"0"_s,          u"운동"_s,    u"일반"_s, u"일반"_s, u"2"_s, u"0"_s,
                          QString(), u"2010-04-21"_s, u"1"_s,       u"pm"_s,   u"7"_s,    u"0"_s, u"2009"_s,
                          u"1"_s,    u"1"_s,          u"0111110"_s, u"0001"_s, u"1"_s,    u"1"_s})
                      .lines));
        // The profile's third line is expected to read 3 after the second login.
        QCOMPARE(m_folder->readLines(u"users/kim/profile.dwd"_s).value(2), u"3"_s);
        delete Form2;
        Form2 = nullptr;
        again.reset();
        // Messages raised during the logins are discarded so cleanup does not fail on them.
        takeMessages();
        dw::ui::installSession(m_session.get()); // for cleanup
        dw::ui::registerMainWindow(&m_main);
    }
};

QTEST_MAIN(ScheduleDialogTest)
#include "tst_scheduledialog.moc"
