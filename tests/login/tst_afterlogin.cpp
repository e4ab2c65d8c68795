#include "core/store/profile.h"
#include "core/store/scheduletable.h"
#include "editor/Unit4.h"
#include "filesizelimit.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "mainwindow/memopage.h"
#include "online/Unit11.h"
#include "strip/Unit3.h"
#include "ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <optional>

using namespace dw;

namespace {

const QString kOldVerifier = u"c4e8a2f06b1d9375e0a4c8f2b6d01e93"_qs;
const QString kReplacement = u"a83f0e62d9c4b7158f2a6e03c9d7b41e8025f6ca"_qs;

QStringList schedulesFile(const QStringList &dates)
{
    QStringList lines{u"#schedule data#"_qs, u"10300"_qs, QString::number(dates.size())};
    int id = 1;
    for (const QString &date : dates) {
        ScheduleRecord r;
        for (auto &line : r.lines)
            line = u"0"_qs;
        r[ScheduleRecord::Id] = QString::number(id++);
        r[ScheduleRecord::Name] = u"회의"_qs;
        r[ScheduleRecord::Group] = u"일반"_qs;
        r[ScheduleRecord::DetailGroup] = u"일반"_qs;
        r[ScheduleRecord::Link] = QString();
        r[ScheduleRecord::Date] = date;
        r[ScheduleRecord::HalfOfDay] = u"am"_qs;
        r[ScheduleRecord::Hour] = u"9"_qs;
        r.appendTo(lines);
    }
    return lines;
}

// A logged-in user's folder, and a login window that has chosen that user and waits for its run.
struct LoginFixture
{
    test::ProgramFolderFixture home;
    std::unique_ptr<TForm1> form;

    explicit LoginFixture(const QStringList &settings = {}, const QStringList &profileChanges = {})
    {
        home.addCompleteUser(u"kim"_qs);
        home.addAnniversaryFiles(u"kim"_qs);
        home.writeLines(u"users/kim/settings.dwd"_qs, settings);
        home.writeLines(u"users/kim/schedules/schedules.dwsd"_qs,
                        schedulesFile({u"2024-03-05"_qs, u"2024-03-20"_qs, u"2029-12-31"_qs}));
        QStringList profile = home.readLines(u"users/kim/profile.dwd"_qs);
        for (const QString &change : profileChanges) {
            const qsizetype eq = change.indexOf(u'=');
            profile[change.left(eq).toInt()] = change.mid(eq + 1);
        }
        home.writeLines(u"users/kim/profile.dwd"_qs, profile);
    }
    ~LoginFixture()
    {
        delete Form11;
        delete Form2;
        Form2 = nullptr;
        form.reset();
    }

    void chooseAndRun()
    {
        form = std::make_unique<TForm1>();
        form->FormShow();
        auto *users = form->findChild<QListWidget *>(u"ListView1"_qs);
        users->setCurrentRow(0);
        form->ListView1DblClick();
        QVERIFY(form->findChild<QTimer *>(u"Timer1"_qs)->isActive());
        form->Timer1Timer();
    }
};

QString labelText(QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : u"<none>"_qs;
}

// Typing, one key at a time, for text beyond Latin-1 too.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

template<typename T>
QList<T *> windowsOf()
{
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(w))
            found.append(window);
    }
    return found;
}

// The three closes a user asks for after login: the main window's own (without a tray it is the
// program's close), the tray's "Dayweave 종료" and the strip's "종료".
void closeBy(const QString &how)
{
    if (how == u"main window") {
        Form2->close();
    } else if (how == u"tray") {
        for (QAction *action : Form2->trayMenu()->actions()) {
            if (action->objectName() == u"Dayweave1")
                action->trigger();
        }
    } else {
        const QList<TForm3 *> strips = windowsOf<TForm3>();
        QCOMPARE(strips.size(), 1);
        QTest::mouseClick(strips[0]->findChild<QAbstractButton *>(u"FlatButton3"_qs), Qt::LeftButton);
    }
}

} // namespace

class AfterLoginTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_shown.clear();
        m_answers.clear();
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            m_shown << text;
            return m_answers.isEmpty() ? QMessageBox::Yes : m_answers.takeFirst();
        });
    }
    void cleanup() { ui::setMessageHandler({}); }
    void run_data();
    void run();
    void oldVerifierIsReplaced_data();
    void oldVerifierIsReplaced();
    void damagedFilesKeepTheList_data();
    void damagedFilesKeepTheList();
    void damagedRepeatFileIsToldOnce();
    void unsavedMemoStopsTheClose_data();
    void unsavedMemoStopsTheClose();
    void openScheduleDialogAtTheClose_data();
    void openScheduleDialogAtTheClose();

private:
    QStringList m_shown;
    QList<QMessageBox::StandardButton> m_answers; // taken in order; Yes when none are left
};

void AfterLoginTest::run_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("mainShown");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("confirmClose");
    QTest::addColumn<bool>("skipBackup");
    QTest::addColumn<QString>("font");
    QTest::newRow("defaults") << QStringList() << true << false << false << true << u"돋움"_qs;
    // Offscreen there is no system tray: the window starts minimised instead of hidden.
    QTest::newRow("tray wanted but none, maximised")
        << QStringList{u"AutoGotray=1"_qs, u"AutoMaximize=1"_qs} << true << true << false << true << u"돋움"_qs;
    QTest::newRow("close question, backup due, own font")
        << QStringList{u"CloseConfirm=1"_qs, u"ComBackup=1"_qs, u"DefaultFont=굴림"_qs} << true << false << true
        << false << u"굴림"_qs;
}

void AfterLoginTest::run()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, mainShown);
    QFETCH(bool, maximized);
    QFETCH(bool, confirmClose);
    QFETCH(bool, skipBackup);
    QFETCH(QString, font);
    LoginFixture f(settings, {u"2=17"_qs, u"4=별명"_qs, u"5=오늘도 힘내자"_qs});
    const QByteArray profileBefore = f.home.readBytes(u"users/kim/profile.dwd"_qs);
    f.chooseAndRun();
    QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.join(u'|')));

    const LoginState &state = f.form->state();
    QCOMPARE(state.ScheduleLists.month(2024, 3).count(), 2);
    QCOMPARE(state.ScheduleLists.month(2029, 12).count(), 1);
    QCOMPARE(state.GroupNames, QStringList{u"일반"_qs});
    QCOMPARE(state.ScreenFont, font);
    QCOMPARE(state.ConfirmClose, confirmClose);
    QCOMPARE(state.SkipCloseBackup, skipBackup);

    QVERIFY(Form2);
    QCOMPARE(Form2->NextScheduleId, 17);
    QCOMPARE(labelText(Form2, "Label2"), u"별명"_qs);
    QCOMPARE(labelText(Form2, "Label3"), u"오늘도 힘내자"_qs);
    QCOMPARE(Form2->isVisible(), mainShown);
    QCOMPARE(Form2->windowState().testFlag(Qt::WindowMinimized), settings.contains(u"AutoGotray=1"_qs));
    QCOMPARE(Form2->windowState().testFlag(Qt::WindowMaximized), maximized);
    // The blog window exists from the run on and is never shown by it.
    QVERIFY(Form11);
    QVERIFY(!Form11->isVisible());
    // An ordinary verifier is not written back; the pictures are missing and the login went on.
    QCOMPARE(f.home.readBytes(u"users/kim/profile.dwd"_qs), profileBefore);

    auto *hideTimer = f.form->findChild<QTimer *>(u"Timer2"_qs);
    QVERIFY(hideTimer->isActive());
    f.form->show();
    f.form->Timer2Timer();
    QVERIFY(f.form->isHidden());
    QVERIFY(!hideTimer->isActive());
    // The run happens once per choice.
    const TForm11 *blogWindow = Form11;
    f.form->Timer1Timer();
    QCOMPARE(Form2->NextScheduleId, 17);
    QCOMPARE(Form11, blogWindow);
}

void AfterLoginTest::oldVerifierIsReplaced_data()
{
    QTest::addColumn<QString>("verifier");
    QTest::addColumn<QString>("after");
    QTest::newRow("old form") << kOldVerifier << kReplacement;
    QTest::newRow("upper-case old form is not it") << kOldVerifier.toUpper() << kOldVerifier.toUpper();
}

void AfterLoginTest::oldVerifierIsReplaced()
{
    QFETCH(QString, verifier);
    QFETCH(QString, after);
    LoginFixture f({}, {u"8="_qs + verifier});
    f.chooseAndRun();
    QVERIFY(Form2);
    QCOMPARE(f.form->state().Profiles.at(ProfileVerifier), after);
    QCOMPARE(f.home.readLines(u"users/kim/profile.dwd"_qs).at(ProfileVerifier), after);
}

void AfterLoginTest::damagedFilesKeepTheList_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("schedules count") << u"users/kim/schedules/schedules.dwsd"_qs
                                     << QStringList{u"#schedule data#"_qs, u"10300"_qs, u"x"_qs};
    QTest::newRow("schedules short") << u"users/kim/schedules/schedules.dwsd"_qs
                                     << QStringList{u"#schedule data#"_qs, u"10300"_qs, u"1"_qs, u"1"_qs};
    QTest::newRow("group count") << u"users/kim/group.dwd"_qs << QStringList{u"#group data#"_qs, u"10300"_qs, u"두"_qs};
    QTest::newRow("next id") << u"users/kim/profile.dwd"_qs << QStringList();
}

void AfterLoginTest::damagedFilesKeepTheList()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    LoginFixture f({}, lines.isEmpty() ? QStringList{u"2=열일곱"_qs} : QStringList());
    if (!lines.isEmpty())
        f.home.writeLines(file, lines);
    f.chooseAndRun();
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(!Form2);
    QVERIFY(!f.form->findChild<QWidget *>(u"Panel2"_qs)->isHidden());
    QVERIFY(!f.form->findChild<QTimer *>(u"Timer2"_qs)->isActive());
    QCOMPARE(f.form->state().ScheduleLists.month(2024, 3).count(), 0);
}

// A damaged repeat file meets every store the pages build after login (the home page, the views, the
// strip's ticker): the user is told once while it stands.
void AfterLoginTest::damagedRepeatFileIsToldOnce()
{
    LoginFixture f({u"Taskbar_use=1"_qs});
    f.home.writeLines(u"users/kim/schedules/repeat.dwsd"_qs, {u"#schedule data#"_qs, u"10300"_qs, u"3"_qs});
    f.chooseAndRun();
    QVERIFY(Form2);
    Form2->show();
    Form2->FlatButton2Click();
    Form2->FlatButton3Click();
    Form2->FlatButton27Click();
    Form2->FlatButton37Click();
    Form2->FlatButton1Click();
    for (TForm3 *strip : windowsOf<TForm3>())
        strip->Timer2Timer();
    QCOMPARE(m_shown.filter(u"반복 일정 파일이 손상되었습니다."_qs).size(), 1);
}

// A close the user asked for, with a changed memo that cannot be written: the close stops, the main
// window stays on the memo with the text, and the message says so. Once the memo can be written, the
// same close writes it and ends the program.
void AfterLoginTest::unsavedMemoStopsTheClose_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("diskFull"); // else a folder stands in the memo file's place
    QTest::newRow("main window, folder in the way") << u"main window"_qs << false;
    QTest::newRow("main window, disk full") << u"main window"_qs << true;
    QTest::newRow("tray, disk full") << u"tray"_qs << true;
    QTest::newRow("strip, folder in the way") << u"strip"_qs << false;
}

void AfterLoginTest::unsavedMemoStopsTheClose()
{
    QFETCH(QString, close);
    QFETCH(bool, diskFull);
    LoginFixture f(close == u"strip" ? QStringList{u"Taskbar_use=1"_qs} : QStringList());
    f.chooseAndRun();
    QVERIFY(Form2);
    Form2->FlatButton1Click();
    Form2->FlatButton4Click();
    MemoPage *memo = Form2->memoPage();
    QVERIFY(memo->isLoaded());
    typeText(memo->editor(), u"잊지 말 것"_qs);
    const QString memoFile = u"users/kim/memo.dwd"_qs;
    if (!diskFull)
        QVERIFY(QDir().mkpath(f.home.path(memoFile + u"/x"_qs)));
    Form2->FlatButton1Click(); // the user is elsewhere when closing
    QSignalSpy ended(f.form.get(), &TForm1::programEndRequested);
    {
        std::optional<test::FileSizeLimit> full;
        if (diskFull)
            full.emplace(0);
        closeBy(close);
    }
    QCOMPARE(ended.count(), 0);
    QVERIFY(Form2->isVisible());
    QVERIFY(memo->editor()->isVisible());
    QCOMPARE(memo->editor()->toPlainText(), u"잊지 말 것"_qs);
    QVERIFY(memo->isModified());
    QCOMPARE(m_shown.size(), 1);
    QVERIFY2(
        m_shown[0].startsWith(u"메모를 저장하지 못했습니다.\n"_qs + QDir::toNativeSeparators(f.home.path(memoFile))),
        qPrintable(m_shown[0]));
    QVERIFY2(m_shown[0].contains(u"메모를 저장하지 못해 프로그램을 종료하지 않았습니다."_qs), qPrintable(m_shown[0]));
    // The auto-save's time comes while the fault stands: it is not told again.
    {
        std::optional<test::FileSizeLimit> full;
        if (diskFull)
            full.emplace(0);
        QSignalSpy saveEnded(memo, &MemoPage::saveEnded);
        Form2->Timer2Timer();
        QVERIFY(saveEnded.wait(30000));
        QVERIFY(!saveEnded.last().at(1).toBool());
    }
    QCOMPARE(m_shown.size(), 1);

    // Room made: the same close writes the memo and ends the program.
    if (!diskFull)
        QVERIFY(QDir(f.home.path(memoFile)).removeRecursively());
    m_shown.clear();
    closeBy(close);
    QCOMPARE(m_shown, QStringList());
    QCOMPARE(ended.count(), 1);
    QVERIFY(!memo->isModified());
    QVERIFY(f.home.readBytes(memoFile).contains("\\'"));
}

// A schedule dialog left open with something typed when the user closes the program: asked about,
// saved on Yes, dropped on No, and the close stopped on Cancel or when the save fails, the dialog
// staying with the text. A dialog with nothing typed asks nothing.
void AfterLoginTest::openScheduleDialogAtTheClose_data()
{
    QTest::addColumn<QString>("name"); // typed into the dialog; empty: nothing typed
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("stored"); // schedules stored in the add dialog's month
    QTest::newRow("yes: saved, the program ends") << u"회의"_qs << int(QMessageBox::Yes) << false << true << 1;
    QTest::newRow("yes, the disk full: the close stops") << u"회의"_qs << int(QMessageBox::Yes) << true << false << 0;
    QTest::newRow("no: dropped, the program ends") << u"회의"_qs << int(QMessageBox::No) << false << true << 0;
    QTest::newRow("cancel: the close stops") << u"회의"_qs << int(QMessageBox::Cancel) << false << false << 0;
    QTest::newRow("nothing typed: no question") << QString() << int(QMessageBox::Yes) << false << true << 0;
}

void AfterLoginTest::openScheduleDialogAtTheClose()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, diskFull);
    QFETCH(bool, ends);
    QFETCH(int, stored);
    LoginFixture f;
    f.chooseAndRun();
    QVERIFY(Form2);
    Form2->LastSavedDate = QDate(2024, 3, 7);
    Form2->FlatButton8Click();
    const QList<TForm4 *> dialogs = windowsOf<TForm4>();
    QCOMPARE(dialogs.size(), 1);
    QPointer<TForm4> dialog = dialogs[0];
    typeText(dialog->findChild<QLineEdit *>(u"Edit1"_qs), name);
    m_shown.clear();
    m_answers = {QMessageBox::StandardButton(answer)};
    QSignalSpy ended(f.form.get(), &TForm1::programEndRequested);
    {
        std::optional<test::FileSizeLimit> full;
        if (diskFull)
            full.emplace(0);
        Form2->Dayweave1Click();
    }
    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(m_shown.size(), name.isEmpty() ? 0 : diskFull ? 2 : 1);
    if (!name.isEmpty())
        QVERIFY(m_shown[0].startsWith(u"저장하지 않은 일정이 있습니다: 회의\n"_qs));
    if (diskFull) {
        QVERIFY2(m_shown[1].endsWith(u"이 일정을 저장하지 못해 프로그램을 종료하지 않았습니다."_qs),
                 qPrintable(m_shown[1]));
        // Which file could not be written: the details are written first.
        QVERIFY2(m_shown[1].contains(QDir::toNativeSeparators(f.home.path(u"users/kim/schedules/details/"_qs))),
                 qPrintable(m_shown[1]));
    }
    QVERIFY(dialog);
    QCOMPARE(dialog->isVisible(), !ends || name.isEmpty());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"Edit1"_qs)->text(), name);
    QCOMPARE(f.form->state().ScheduleLists.month(2024, 3).count(), 2 + stored);
    delete dialog;
}

QTEST_MAIN(AfterLoginTest)
#include "tst_afterlogin.moc"
