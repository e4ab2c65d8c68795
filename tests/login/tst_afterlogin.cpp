#include "core/store/profile.h"
#include "core/store/scheduletable.h"
#include "fixture.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "online/Unit11.h"
#include "ui/messages.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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

} // namespace

class AfterLoginTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_shown.clear();
        ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            m_shown << text;
            return QMessageBox::Yes;
        });
    }
    void cleanup() { ui::setMessageHandler({}); }
    void run_data();
    void run();
    void oldVerifierIsReplaced_data();
    void oldVerifierIsReplaced();
    void damagedFilesKeepTheList_data();
    void damagedFilesKeepTheList();

private:
    QStringList m_shown;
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

QTEST_MAIN(AfterLoginTest)
#include "tst_afterlogin.moc"
