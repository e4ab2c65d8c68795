// Links planted inside the program folder that lead out of it: the program neither reads nor writes
// through them, and says why.

#include "core/exchange/schedulebackup.h"
#include "core/store/Schedules.h"
#include "core/store/details.h"
#include "core/store/encryptionrun.h"
#include "core/store/leftovers.h"
#include "core/store/profile.h"
#include "core/store/sha1.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"kim"_s;
const QString kPassword = u"pw"_s;
const QString kHome = u"users/kim/"_s;
const QByteArray kSchedules = "#schedule data#\r\n10300\r\n0\r\n";

// Every step the row's link could lead astray, as the program runs it; the first that is not
// refused is returned.
using Step = std::function<bool(dw::LoginState &, QString &why)>;

bool loadsProfile(dw::LoginState &state, QString &why)
{
    dw::LoginState fresh;
    fresh.CurrentUser = state.CurrentUser;
    const dw::StoreResult result = dw::loadProfile(fresh);
    why = result.error;
    return result.ok();
}

bool savesProfile(dw::LoginState &state, QString &why)
{
    return dw::SaveProfile(state, &why);
}

bool loadsSchedules(dw::LoginState &state, QString &why)
{
    dw::ScheduleTable table;
    dw::SchClass store(-1, -1, state.CurrentUser, false, {}, false, table, dw::kDataVersion);
    const bool ok = store.LoadSchedules();
    why = store.errorText();
    return ok;
}

bool savesSchedules(dw::LoginState &state, QString &why)
{
    dw::SchClass store(-1, -1, state.CurrentUser, false, {}, false, state.ScheduleLists, dw::kDataVersion);
    const bool ok = store.SaveSchedules();
    why = store.errorText();
    return ok;
}

bool readsDetails(dw::LoginState &state, QString &why)
{
    return dw::readDetailsFile(state.CurrentUser, u"5"_s, false, {}, &why).has_value();
}

bool writesDetails(dw::LoginState &state, QString &why)
{
    return dw::writeDetailsFile(state.CurrentUser, u"5"_s, "{\\rtf1 new}", false, {}, &why);
}

bool writesBackup(dw::LoginState &, QString &why)
{
    return dw::writeScheduleBackup(dw::programPath(kHome + u"backup/now.vdsb"_s), kSchedules, true, &why);
}

bool runsEncryption(dw::LoginState &state, QString &why)
{
    dw::EncryptionRun run(state);
    if (run.start(dw::EncryptionRun::Kind::SwitchOn, kPassword) != dw::EncryptionRun::Refusal::None) {
        why = u"refused at start"_s;
        return false;
    }
    const bool ok = run.run();
    why = run.errorText();
    return ok;
}

} // namespace

class LinksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plantedLinksLeadNowhere_data();
    void plantedLinksLeadNowhere();
    void linksPlantedDuringTheEncryptionRun_data();
    void linksPlantedDuringTheEncryptionRun();
    void linksThatStayInsideWork();
    void leftoversAreNotRemovedThroughALink();
};

void LinksTest::plantedLinksLeadNowhere_data()
{
    QTest::addColumn<QString>("link"); // relative to the program folder
    QTest::addColumn<bool>("folder");  // the link's target is a folder of user files (else one file)
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("the user's folder") << u"users/kim"_s << true
                                       << QList<Step>{loadsProfile, savesProfile,  loadsSchedules, savesSchedules,
                                                      readsDetails, writesDetails, runsEncryption};
    QTest::newRow("schedules/") << u"users/kim/schedules"_s << true
                                << QList<Step>{loadsSchedules, savesSchedules, writesDetails, runsEncryption};
    QTest::newRow("schedules/details/") << u"users/kim/schedules/details"_s << true
                                        << QList<Step>{readsDetails, writesDetails, runsEncryption};
    QTest::newRow("a details file") << u"users/kim/schedules/details/5.dwsd"_s << false
                                    << QList<Step>{readsDetails, writesDetails, runsEncryption};
    QTest::newRow("backup/") << u"users/kim/backup"_s << true << QList<Step>{writesBackup};
    QTest::newRow("a file a save replaces")
        << u"users/kim/profile.dwd"_s << false << QList<Step>{loadsProfile, savesProfile};
    QTest::newRow("the schedules file, in the encryption run")
        << u"users/kim/schedules/schedules.dwsd"_s << false << QList<Step>{loadsSchedules, runsEncryption};
}

void LinksTest::plantedLinksLeadNowhere()
{
    QFETCH(QString, link);
    QFETCH(bool, folder);
    QFETCH(QList<Step>, steps);

    dw::test::ProgramFolderFixture fx;
    dw::LoginState state = fx.addCompleteUser(kUser, dw::PasswordVerifierFor(kPassword));
    fx.writeBytes(kHome + u"schedules/schedules.dwsd"_s, kSchedules);
    fx.writeBytes(kHome + u"schedules/repeat.dwsd"_s, kSchedules);
    fx.writeBytes(kHome + u"schedules/details/5.dwsd"_s, "{\\rtf1 mine}");
    QDir().mkpath(fx.path(kHome + u"backup"_s));
    QString why;
    QVERIFY2(loadsSchedules(state, why), qPrintable(why));
    {
        // The session's table, loaded as the login leaves it.
        dw::SchClass store(-1, -1, kUser, false, {}, false, state.ScheduleLists, dw::kDataVersion);
        QVERIFY(store.LoadSchedules());
    }

    // What the link leads to: a whole user's files beside the program folder, or one file.
    // A folder link leads to the same place in a whole user's files out there.
    const QString decoyUser = fx.outsidePath(u"elsewhere"_s);
    const QString outside = folder ? decoyUser + link.mid(QStringView(u"users/kim").size()) : decoyUser;
    if (folder) {
        dw::test::writeUserFilesAt(decoyUser);
        // A name the encryption run removes when it gives up: not out there.
        dw::writeFileAtomic(decoyUser + u"/schedules/schedules.dwsd.converted"_s, "not the run's");
        QDir().mkpath(outside);
        QVERIFY(QDir(fx.path(link)).removeRecursively());
    } else {
        QDir().mkpath(QFileInfo(outside).path());
        QFile decoy(outside);
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write(link.endsWith(u"profile.dwd") ? QByteArray("#profile data#\r\n") : QByteArray("{\\rtf1 decoy}"));
        decoy.close();
        QVERIFY(QFile::remove(fx.path(link)));
    }
    QVERIFY(QFile::link(outside, fx.path(link)));
    const auto outsideBefore = dw::test::treeSnapshot(fx.outsidePath(QString()));
    const auto insideBefore = dw::test::treeSnapshot(fx.root());

    for (qsizetype i = 0; i < steps.size(); ++i) {
        why.clear();
        QVERIFY2(!steps[i](state, why), qPrintable(u"step %1 went through the link"_s.arg(i + 1)));
        QVERIFY2(why.contains(u"프로그램 폴더 밖"_s), qPrintable(u"step %1: %2"_s.arg(i + 1).arg(why)));
    }
    // Nothing was written out there, and the user's own files stand as they were.
    QCOMPARE(dw::test::treeSnapshot(fx.outsidePath(QString())), outsideBefore);
    QCOMPARE(dw::test::treeSnapshot(fx.root()), insideBefore);
    QCOMPARE(state.Profiles.value(dw::ProfileEncrypted), u"0"_s);
}

void LinksTest::linksPlantedDuringTheEncryptionRun_data()
{
    QTest::addColumn<QString>("link"); // relative to the user's folder
    QTest::addColumn<int>("stage");    // the run's stage at which it is planted
    QTest::addColumn<int>("index");    // the details file about to be converted, or the file about to be
                                       // renamed: schedules, repeat, then details 1 to 6

    using Stage = dw::EncryptionRun::Stage;
    QTest::newRow("details folder, while converting") << u"schedules/details"_s << int(Stage::Details) << 2;
    QTest::newRow("a details file, before its turn") << u"schedules/details/3.dwsd"_s << int(Stage::Details) << 1;
    QTest::newRow("details folder, while renaming") << u"schedules/details"_s << int(Stage::Rename) << 4;
    QTest::newRow("a details file, before its rename") << u"schedules/details/4.dwsd"_s << int(Stage::Rename) << 5;
    QTest::newRow("schedules folder, while renaming") << u"schedules"_s << int(Stage::Rename) << 1;
}

// The run checks its folders once, at its start: a link planted in place of one of them, or of a
// file, while it runs still leads nothing out.
void LinksTest::linksPlantedDuringTheEncryptionRun()
{
    QFETCH(QString, link);
    QFETCH(int, stage);
    QFETCH(int, index);

    dw::test::ProgramFolderFixture fx;
    dw::LoginState state = fx.addCompleteUser(kUser, dw::PasswordVerifierFor(kPassword));
    fx.writeBytes(kHome + u"schedules/schedules.dwsd"_s, kSchedules);
    fx.writeBytes(kHome + u"schedules/repeat.dwsd"_s, kSchedules);
    for (int i = 1; i <= 6; ++i)
        fx.writeBytes(kHome + u"schedules/details/%1.dwsd"_s.arg(i), "{\\rtf1 mine " + QByteArray::number(i) + "}");
    QString why;
    QVERIFY2(loadsSchedules(state, why), qPrintable(why));
    {
        dw::SchClass store(-1, -1, kUser, false, {}, false, state.ScheduleLists, dw::kDataVersion);
        QVERIFY(store.LoadSchedules());
    }
    // Out there: a user's files as the link's target would hold them, and one file.
    const QString decoyUser = fx.outsidePath(u"elsewhere"_s);
    dw::test::writeUserFilesAt(decoyUser);
    QDir().mkpath(decoyUser + u"/schedules/details"_s);
    const QString decoyFile = fx.outsidePath(u"decoy.dwsd"_s);
    dw::writeFileAtomic(decoyFile, "{\\rtf1 decoy}");
    const auto outsideBefore = dw::test::treeSnapshot(decoyUser);

    dw::EncryptionRun run(state);
    QCOMPARE(run.start(dw::EncryptionRun::Kind::SwitchOn, kPassword), dw::EncryptionRun::Refusal::None);
    bool planted = false;
    while (!run.finished()) {
        // Renames follow the journal, each file converted and the commit: (steps - 3) / 2 files.
        const bool atIndex = run.stage() == dw::EncryptionRun::Stage::Details
                                 ? run.detailsIndex() == index
                                 : run.stepsDone() - (run.stepCount() - 3) / 2 - 2 == index;
        if (!planted && int(run.stage()) == stage && atIndex) {
            // The real folder or file moves aside, within the user's folder; a link out takes its name.
            const QString path = fx.path(kHome + link);
            QVERIFY(QFile::rename(path, path + u".moved"_s));
            const bool folder = QFileInfo(path + u".moved"_s).isDir();
            QVERIFY(QFile::link(folder ? decoyUser + u"/"_s + link : decoyFile, path));
            planted = true;
        }
        if (!run.step())
            break;
    }
    QVERIFY(planted);
    QVERIFY(!run.succeeded());
    QVERIFY2(run.errorText().contains(u"프로그램 폴더 밖"_s), qPrintable(run.errorText()));
    QCOMPARE(dw::test::treeSnapshot(decoyUser), outsideBefore);
    QFile decoy(decoyFile);
    QVERIFY(decoy.open(QIODevice::ReadOnly));
    QCOMPARE(decoy.readAll(), QByteArray("{\\rtf1 decoy}"));
}

void LinksTest::linksThatStayInsideWork()
{
    // A link that leads to another place inside the program folder is followed as before.
    dw::test::ProgramFolderFixture fx;
    dw::LoginState state = fx.addCompleteUser(kUser, dw::PasswordVerifierFor(kPassword));
    fx.writeBytes(u"store/details/5.dwsd"_s, "{\\rtf1 mine}");
    QVERIFY(QDir(fx.path(kHome + u"schedules/details"_s)).removeRecursively());
    QVERIFY(QFile::link(fx.path(u"store/details"_s), fx.path(kHome + u"schedules/details"_s)));
    QString why;
    QCOMPARE(dw::readDetailsFile(kUser, u"5"_s, false, {}, &why).value_or(QByteArray()), QByteArray("{\\rtf1 mine}"));
    QVERIFY2(writesDetails(state, why), qPrintable(why));
    QCOMPARE(fx.readBytes(u"store/details/5.dwsd"_s), QByteArray("{\\rtf1 new}"));
    QCOMPARE(dw::realLocationRefusal(fx.path(kHome + u"schedules/details/5.dwsd"_s)), QString());
}

void LinksTest::leftoversAreNotRemovedThroughALink()
{
    dw::test::ProgramFolderFixture fx;
    fx.addCompleteUser(kUser);
    const QString outside = fx.outsidePath(u"elsewhere/"_s);
    QDir().mkpath(outside);
    QFile left(outside + u"schedules.dwsd.AbCdEf"_s);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    QVERIFY(QDir(fx.path(kHome + u"schedules"_s)).removeRecursively());
    QVERIFY(QFile::link(outside, fx.path(kHome + u"schedules"_s)));
    QCOMPARE(dw::removeSaveLeftovers(kUser), QStringList());
    QVERIFY(QFileInfo::exists(outside + u"schedules.dwsd.AbCdEf"_s));
}

QTEST_GUILESS_MAIN(LinksTest)
#include "tst_links.moc"
