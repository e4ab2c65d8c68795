/*
 * Tests drive the upgrade window over a prepared program folder. Each test writes an old user with
 * writeOldUser, opens TForm_upgrade through Driver, clicks the start button, and checks the
 * labels, message boxes, timers, log and files. Driver records every message box and answers it
 * with one fixed button, so tests read d.messages instead of seeing dialogs. The upgrade advances
 * on the form's timers, so tests that start one wait on the message count with a timeout. Files
 * are checked by comparing userFiles snapshots taken before the window opens with snapshots taken
 * after.
 */
#include "controls.h"
#include "fixture.h"
#include "olduser.h"

#include "upgrade/Unit_upgrade.h"
#include "upgrade/liftmessages.h"

#include "core/store/cipher.h"
#include "core/text/clock.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "core/upgrade/conversions.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace dw;
using namespace Qt::StringLiterals;
using dw::test::OldUser;
using dw::test::ProgramFolderFixture;

namespace {

using Message = dw::test::ShownMessage;

// Used both as the enciphered user's password and as the text typed to unlock that user in
// upgradesThroughTheTimers.
const QString kPassword = u"하늘123"_s;

// The version string is stored as given, and a password is set only for enciphered users. Two
// months are written, one on each side of the year change, so the conversion has schedules in two
// separate years.
OldUser userAt(const QString &version, bool encrypted)
{
    OldUser user;
    user.version = version;
    if (encrypted)
        user.password = kPassword;
    user.months[{1999, 12}] = {test::scheduleLines(1, u"송년회"_s, u"1999-12-31"_s)};
    user.months[{2000, 1}] = {test::scheduleLines(2, u"새해"_s, u"2000-01-01"_s)};
    return user;
}

// The window over a program folder, with every message box answered by the test.
class Driver
{
public:
    // The handler captures this, so a Driver must stay where it was made while its handler is
    // installed; its destructor is what removes the handler.
    explicit Driver(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        lift::setMessageHandler(
            [this, answer](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
                messages.append({icon, text});
                return answer;
            });
    }
    ~Driver()
    {
        // The form is deleted before the handler is cleared, so any message it raises while
        // closing is still recorded; deleting a null form, when open() was never called, does
        // nothing. Clock::reset undoes any Clock::setFixed made by the test.
        delete form;
        lift::setMessageHandler({});
        Clock::reset();
    }
    void open() { form = new TForm_upgrade; }

    template<typename T>
    T *get(const char *name) const
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        // qFatal aborts the whole test program, not just the current test, when a named control
        // does not exist.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString label(const char *name) const { return get<QLabel>(name)->text(); }
    bool controlsEnabled() const
    {
        // True only when the panel and both buttons are enabled, so !controlsEnabled() holds as
        // soon as any one of them is off.
        return get<QWidget>("Panel1")->isEnabled() && get<QPushButton>("Button1")->isEnabled()
               && get<QPushButton>("Button2")->isEnabled();
    }
    // One entry per log line; the expected logs in the tests are built line by line to match.
    QStringList log() const { return get<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n'); }

    QList<Message> messages;
    TForm_upgrade *form = nullptr;
};

} // namespace

class TestUpgradeWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheChosenUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("encryption");
        QTest::addColumn<QString>("versionText");
        QTest::addColumn<QString>("message");
        // The version label shows the five-digit stored version split as major, two-digit minor
        // and two-digit patch: "10100" reads "v 1.01.00".
        QTest::newRow("plain") << u"kim"_s << u"10100"_s << false << u"사용안함"_s << u"v 1.01.00"_s << QString();
        QTest::newRow("enciphered") << u"kim"_s << u"10000"_s << true << u"사용"_s << u"v 1.00.00"_s << QString();
        // The user is written with a valid version, and then the profile is overwritten with a
        // version line of "10100", so only the profile's contents are damaged.
        QTest::newRow("damaged profile") << u"kim"_s << u"damaged"_s << false << QString() << QString()
                                         << u"사용자 프로파일이 손상되었습니다."_s;
        QTest::newRow("name that cannot be a folder")
            << u"../kim"_s << u"10100"_s << false << QString() << QString() << invalidUserNameText(u"../kim"_s);
    }
    void showsTheChosenUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(bool, encrypted);
        QFETCH(QString, encryption);
        QFETCH(QString, versionText);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        test::writeOldUser(fx, userAt(version == u"damaged" ? u"10100"_s : version, encrypted));
        if (version == u"damaged")
            fx.writeLines(u"users/kim/profile.dwd"_s, {u"#profile data#"_s, u"10100"_s});
        // The user list is rewritten to a single entry holding the odd name, while the user's
        // files stay under kim.
        if (name != u"kim")
            fx.writeLines(u"users/userlist.vtd"_s, {u"1"_s, name});
        const auto before = test::userFiles(fx, u"kim"_s);

        Driver d;
        d.open();
        QCOMPARE(d.get<QListWidget>("ListBox1")->currentItem()->text(), name);
        QCOMPARE(d.label("Label9"), name);
        QCOMPARE(d.label("Label10"), encryption);
        QCOMPARE(d.label("Label11"), versionText);
        QCOMPARE(d.get<QLineEdit>("Edit1")->isEnabled(), encrypted);
        QCOMPARE(d.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(d.messages[0].text, message);
            // The start button does not go on with a user it could not read.
            d.get<QPushButton>("Button1")->click();
            QCOMPARE(d.messages.size(), 2);
            QCOMPARE(d.messages[1].text, message);
            QVERIFY(!d.get<QTimer>("Timer2")->isActive());
            QCOMPARE(test::userFiles(fx, u"kim"_s), before);
        }

        // The password box holds at most 30 characters, as the planner's do.
        QLineEdit *password = d.get<QLineEdit>("Edit1");
        // The box is enabled first, because key clicks into a disabled box change nothing and the
        // plain users' box starts disabled; of 40 typed characters only 30 remain.
        password->setEnabled(true);
        QTest::keyClicks(password, QString(40, u'a'));
        QCOMPARE(password->text(), QString(30, u'a'));
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("skipBackup");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        // The icons are kept as ints because the column is an int column, and they are compared
        // after casting the recorded icon.
        const int info = QMessageBox::Information, error = QMessageBox::Critical, question = QMessageBox::Question;
        QTest::newRow("already current") << u"10300"_s << false << QString() << false << true << info
                                         << u"해당 사용자 데이터 버전은 이미 최신 버전입니다."_s;
        QTest::newRow("unknown version") << u"10250"_s << false << QString() << false << true << error
                                         << unknownVersionMessage(u"10250");
        QTest::newRow("wrong password") << u"10100"_s << true << u"하늘124"_s << false << true << error
                                        << u"비밀번호가 틀렸습니다."_s;
        QTest::newRow("empty password") << u"10100"_s << true << QString() << false << true << error
                                        << u"비밀번호가 틀렸습니다."_s;
        // The backup-skip question is answered No by this test's Driver, so the run is declined;
        // its text is not checked, only its icon.
        QTest::newRow("backup skip not confirmed")
            << u"10000"_s << false << QString() << true << true << question << QString();
        QTest::newRow("nobody chosen") << u"10000"_s << false << QString() << false << false << info
                                       << u"업그레이드할 사용자를 선택해 주세요."_s;
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, version);
        QFETCH(bool, encrypted);
        QFETCH(QString, typed);
        QFETCH(bool, skipBackup);
        QFETCH(bool, selected);
        QFETCH(int, icon);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        test::writeOldUser(fx, userAt(version, encrypted));
        const auto before = test::userFiles(fx, u"kim"_s);

        Driver d(QMessageBox::No);
        d.open();
        d.get<QLineEdit>("Edit1")->setText(typed);
        d.get<QCheckBox>("CheckBox1")->setChecked(skipBackup);
        if (!selected)
            d.get<QListWidget>("ListBox1")->clearSelection();
        // The window must be shown and active so that the focus checks below see the password box
        // actually take focus.
        d.form->show();
        QVERIFY(QTest::qWaitForWindowActive(d.form));
        d.get<QPushButton>("Button1")->click();

        QCOMPARE(d.messages.size(), 1);
        QCOMPARE(int(d.messages[0].icon), icon);
        if (!message.isEmpty())
            QCOMPARE(d.messages[0].text, message);
        if (encrypted) {
            // After a password refusal, focus returns to the box with its text selected; for the
            // empty row the selection is empty as well.
            QCOMPARE(QApplication::focusWidget(), d.get<QLineEdit>("Edit1"));
            QCOMPARE(d.get<QLineEdit>("Edit1")->selectedText(), typed);
        }
        QVERIFY(d.controlsEnabled());
        QVERIFY(!d.get<QTimer>("Timer2")->isActive());
        QCOMPARE(d.form->upgradeStep(), -2);
        QCOMPARE(test::userFiles(fx, u"kim"_s), before);
        // A refusal must not even create the backup folder.
        QVERIFY(!QFileInfo::exists(fx.path(u"upgrade_backup"_s)));
    }

    void upgradesThroughTheTimers()
    {
        ProgramFolderFixture fx;
        const OldUser user = userAt(u"10000"_s, true);
        test::writeOldUser(fx, user);
        const auto before = test::userFiles(fx, u"kim"_s);
        // A fixed clock makes every log line start with "[09:05:03]".
        Clock::setFixed(QDateTime(QDate(2009, 7, 4), QTime(9, 5, 3)));

        Driver d;
        d.open();
        d.get<QLineEdit>("Edit1")->setText(kPassword);
        d.get<QPushButton>("Button1")->click();
        QVERIFY(!d.controlsEnabled());
        // The run steps through the form's timers, so the test waits up to 20 seconds for the
        // single completion message.
        QTRY_COMPARE_WITH_TIMEOUT(d.messages.size(), 1, 20000);
        QCOMPARE(d.messages[0].text, u"사용자 정보 업그레이드가 완료되었습니다!"_s);
        QCOMPARE(int(d.messages[0].icon), int(QMessageBox::Information));

        QVERIFY(d.controlsEnabled());
        QCOMPARE(d.get<QListWidget>("ListBox1")->currentItem()->text(), u"kim"_s);
        QCOMPARE(d.label("Label11"), u"v 1.03.00"_s);
        QCOMPARE(test::userFiles(fx, u"kim"_s), test::expectedUpgradedFiles(fx, user));
        QCOMPARE(d.form->backupFolder(), fx.path(u"upgrade_backup/kim"_s));
        // The path is relative to the users folder, so it reaches the backup copy, which must
        // equal the files as they were before the run.
        QCOMPARE(test::userFiles(fx, u"../upgrade_backup/kim"_s), before);

        QStringList expected{u"### Vantrel Dayweave - 사용자 정보 업그레이드 ###"_s};
        const auto add = [&expected](const QString &text) { expected.append(u"[09:05:03]"_s + text); };
        // One line per year from 1980 to 2029, which gives 50 lines per pass. Starting from 10000,
        // the data passes through 1.01.00, 1.02.00 and 1.03.00, so there are two upgrade passes
        // and one load pass.
        const auto years = [&add](const QString &what) {
            for (int year = 1980; year <= 2029; ++year)
                add(u" - %1년 일정 데이터 %2 완료."_s.arg(year).arg(what));
        };
        const auto groups = [&add] {
            add(u" - 그룹 정보 데이터 업그레이드 완료."_s);
            add(u" - 그룹 데이터 업그레이드 완료."_s);
        };
        add(u"사용자 정보 업그레이드를 시작합니다."_s);
        add(u"기존 파일들을 백업중입니다."_s);
        add(u"기존 파일들 백업 완료."_s);
        add(u"일정 데이터 업그레이드를 시작합니다."_s);
        add(u"* 현재 버전 : v 1.00.00"_s);
        add(u"* 업그레이드 버전 : v 1.03.00"_s);
        add(u"* 일정 데이터 : v 1.01.00로의 업그레이드 시작."_s);
        years(u"업그레이드"_s);
        groups();
        add(u"* 일정 데이터 : v 1.02.00로의 업그레이드 시작."_s);
        add(u"반복 일정 데이터 생성 완료."_s);
        years(u"업그레이드"_s);
        groups();
        add(u"* 일정 데이터 : v 1.03.00로의 업그레이드 시작."_s);
        years(u"로드"_s);
        add(u" - 일정 데이터 업그레이드 완료."_s);
        groups();
        add(u"일정 데이터 업그레이드 전체 완료."_s);
        add(u"기념일 데이터 업그레이드를 시작합니다."_s);
        add(u"* 현재 버전 : (기념일 데이터 정보 없음)"_s);
        add(u"* 업그레이드 버전 : v 1.03.00"_s);
        add(u"* 기념일 데이터 : v 1.01.00로의 업그레이드 시작."_s);
        add(u" - 기념일 데이터 복사 완료."_s);
        add(u"* 기념일 데이터 : v 1.02.00로의 업그레이드 시작."_s);
        add(u" - 기념일 데이터 업그레이드 완료."_s);
        add(u"* 기념일 데이터 : v 1.03.00로의 업그레이드 시작."_s);
        add(u" - 기념일 데이터 업그레이드 완료."_s);
        add(u"기념일 데이터 업그레이드 전체 완료."_s);
        add(u"업그레이드 정보를 사용자 정보에 저장중입니다."_s);
        add(u"업그레이드 완료!"_s);
        QCOMPARE(d.log(), expected);
    }

    // A failed backup or conversion stops the run where it is, says so, and leaves the controls off.
    void failuresStopTheRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup")
            << u"backup"_s
            << u"데이터를 백업하는데 오류가 발생하였습니다.\n업그레이드 프로그램을 다시 실행하셔서 재시도 하거나,\n"
               "직접 백업해 주신 다음 데이터 백업 건너뛰기를 체크하신 후 이용해 주시기 바랍니다."_s;
        QTest::newRow("merge") << u"merge"_s << u"일정 파일을 저장할 수 없습니다."_s;
    }
    void failuresStopTheRun()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        test::writeOldUser(fx, userAt(u"10200"_s, false));
        // A plain file takes the place of the backup folder, so the backup cannot be made; for the
        // other row, a folder is put inside a schedule file's path, so that file cannot be saved.
        if (fault == u"backup")
            fx.writeBytes(u"upgrade_backup"_s, "a file where the backups go");
        else
            QVERIFY(QDir().mkpath(fx.path(u"users/kim/schedules/schedules.dwsd/in-the-way"_s)));
        const auto before = test::userFiles(fx, u"kim"_s);

        Driver d;
        d.open();
        d.get<QPushButton>("Button1")->click();
        QTRY_COMPARE_WITH_TIMEOUT(d.messages.size(), 1, 20000);
        QCOMPARE(int(d.messages[0].icon), int(QMessageBox::Critical));
        // The message is checked only by its start, because the shown text may carry more after
        // it.
        QVERIFY2(d.messages[0].text.startsWith(message), qPrintable(d.messages[0].text));
        // The wait gives any still-running timer time to fire, so the checks that follow confirm
        // that nothing else happened and that no second message appeared.
        QTest::qWait(300);
        QVERIFY(!d.controlsEnabled());
        QVERIFY(!d.get<QTimer>("Timer1")->isActive());
        QVERIFY(!d.get<QTimer>("Timer2")->isActive());
        QCOMPARE(d.messages.size(), 1);
        const auto after = test::userFiles(fx, u"kim"_s);
        for (auto it = before.begin(); it != before.end(); ++it) {
            // Only the schedules and the profile are compared; other files of the user may have
            // been changed before the failure.
            if (it.key().startsWith(u"schedules/"_s) || it.key() == u"profile.dwd")
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
    }

    // What a killed run left is removed by the next one: its half-made copy when the program starts,
    // and the temporary files of killed saves in the user's folder before the copy. Files that only
    // look alike stay, and a link leading out of the program folder is left out of the copy and named.
    void leftoversOfKilledRunsAreRemoved()
    {
        ProgramFolderFixture fx;
        test::writeOldUser(fx, userAt(u"10200"_s, false));
        // The hidden half-made copy must be gone as soon as the window opens, which the listing
        // below checks by including hidden entries; the earlier backup of kim stays.
        fx.writeBytes(u"upgrade_backup/.copying-AbCdEf/profile.dwd"_s, "half a copy");
        fx.writeBytes(u"upgrade_backup/kim/profile.dwd"_s, "an earlier backup");
        fx.writeBytes(u"users/kim/schedules/.199912.dwsd.dwsave-AbCdEf"_s, "a killed save");
        fx.writeBytes(u"users/kim/schedules/199912.dwsd.Backup"_s, "the user's own copy");
        fx.writeBytes(u"../elsewhere.dwsd"_s, "not the user's");
        // A link inside the user's folder that points outside the program folder.
        QVERIFY(QFile::link(fx.outsidePath(u"elsewhere.dwsd"_s), fx.path(u"users/kim/schedules/details/9.dwsd"_s)));

        Driver d;
        d.open();
        QCOMPARE(QDir(fx.path(u"upgrade_backup"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"kim"_s});
        d.get<QPushButton>("Button1")->click();
        QTRY_COMPARE_WITH_TIMEOUT(d.messages.size(), 1, 20000);
        QCOMPARE(d.messages[0].text, u"사용자 정보 업그레이드가 완료되었습니다!"_s);

        // Because "kim" is already taken by the earlier backup, the new backup goes to "kim (2)",
        // and the earlier one is left untouched.
        QCOMPARE(d.form->backupFolder(), fx.path(u"upgrade_backup/kim (2)"_s));
        QCOMPARE(fx.readBytes(u"upgrade_backup/kim/profile.dwd"_s), QByteArray("an earlier backup"));
        for (const QString &folder : {u"users/kim/"_s, u"upgrade_backup/kim (2)/"_s}) {
            // The killed save's temporary file is gone from both the user's folder and the copy,
            // while the look-alike .Backup file stays in both.
            QVERIFY(!QFileInfo::exists(fx.path(folder + u"schedules/.199912.dwsd.dwsave-AbCdEf"_s)));
            QCOMPARE(fx.readBytes(folder + u"schedules/199912.dwsd.Backup"_s), QByteArray("the user's own copy"));
        }
        // The link is not copied into the backup, but it is left in place in the user's folder.
        QVERIFY(!QFileInfo(fx.path(u"upgrade_backup/kim (2)/schedules/details/9.dwsd"_s)).exists());
        QVERIFY(QFileInfo(fx.path(u"users/kim/schedules/details/9.dwsd"_s)).isSymLink());
        const QStringList log = d.log();
        const QString leftOut = u" - 프로그램 폴더 밖을 가리키는 링크는 백업하지 않습니다: "_s
                                + QDir::toNativeSeparators(fx.path(u"users/kim/schedules/details/9.dwsd"_s));
        const auto at = [&log](const QString &line) {
            // Matches a log line with any time stamp followed by exactly the given text, and
            // returns its index or -1; the note about the left-out link must come directly before
            // the backup-done line.
            return log.indexOf(QRegularExpression(u"^\\[..:..:..\\]"_s + QRegularExpression::escape(line) + u'$'));
        };
        QVERIFY2(at(leftOut) > 0, qPrintable(log.join(u'\n')));
        QCOMPARE(at(u"기존 파일들 백업 완료."_s), at(leftOut) + 1);
    }

    void missingUserListIsReportedAndNotCreated()
    {
        ProgramFolderFixture fx;
        // With no user list, opening the window reports it once, lists nobody, and does not create
        // the file.
        QFile::remove(fx.path(u"users/userlist.vtd"_s));
        Driver d;
        d.open();
        QCOMPARE(d.messages.size(), 1);
        QCOMPARE(d.messages[0].text, u"사용자 정보를 찾을 수 없습니다."_s);
        QCOMPARE(d.get<QListWidget>("ListBox1")->count(), 0);
        QVERIFY(!QFileInfo::exists(fx.path(u"users/userlist.vtd"_s)));
    }
};

// QTEST_MAIN creates the application and runs every private slot of TestUpgradeWindow.
QTEST_MAIN(TestUpgradeWindow)
#include "tst_window.moc"
