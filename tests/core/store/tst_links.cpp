// Links planted inside the program folder that lead out of it: the program neither reads nor writes
// through them, and says why. Nor does it read what is no regular file, or a file far over what its
// kind can hold, in place of one of its files.

#include "core/exchange/schedulebackup.h"
#include "core/richtext/richimage.h"
#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/annclass.h"
#include "core/store/details.h"
#include "core/store/encryptionrun.h"
#include "core/store/groups.h"
#include "core/store/leftovers.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/atomicfile.h"
#include "core/text/programfolder.h"
#include "core/upgrade/upgraderun.h"
#include "fixture.h"
#include "olduser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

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
    dw::SchClass store(-1, -1, state.CurrentUser, {false, {}}, false, table, dw::kDataVersion);
    const bool ok = store.LoadSchedules();
    why = store.errorText();
    return ok;
}

bool savesSchedules(dw::LoginState &state, QString &why)
{
    dw::SchClass store(-1, -1, state.CurrentUser, {false, {}}, false, state.ScheduleLists, dw::kDataVersion);
    const bool ok = store.SaveSchedules();
    why = store.errorText();
    return ok;
}

bool readsDetails(dw::LoginState &state, QString &why)
{
    return dw::readDetailsFile(state.CurrentUser, u"5"_s, {false, {}}, &why).has_value();
}

bool writesDetails(dw::LoginState &state, QString &why)
{
    return dw::writeDetailsFile(state.CurrentUser, u"5"_s, "{\\rtf1 new}", {false, {}}, &why);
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

// The upgrade's copy of the user's folder, with `link` (relative to the program folder) planted in
// it: the copy holds everything of the user's folder but the link and what lies behind it, and
// names the link; when the link is the user's folder itself, nothing is copied and the copy is
// refused. The copy is removed again, so that the program folder can be compared with before.
Step backsUpForUpgrade(const QString &link)
{
    return [link](dw::LoginState &state, QString &why) {
        const QString home = dw::programPath(kHome);
        const QString backups = dw::programPath(u"upgrade_backup/"_s);
        const auto relativeTo = [](const QString &folder, const QMap<QString, QByteArray> &files) {
            QMap<QString, QByteArray> relative;
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                relative.insert(it.key().mid(folder.size()), it.value());
            return relative;
        };
        // What a copy that leaves the link out holds: the user's files, less the link and what is
        // under it (a link to a folder shows as a folder of that name here).
        const QString linkInHome = dw::programPath(link).mid(home.size());
        QMap<QString, QByteArray> expected;
        if (!QFileInfo(home.chopped(1)).isSymLink())
            expected = relativeTo(home, dw::test::treeSnapshot(home));
        expected.removeIf([&linkInHome](const auto &entry) {
            return entry.key() == linkInHome || entry.key().startsWith(linkInHome + u'/');
        });

        const dw::BackupResult backup = dw::backupUserFolder(state.CurrentUser);
        const QStringList made = QDir(backups).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto copied =
            backup.ok ? relativeTo(backup.folder + u'/', dw::test::treeSnapshot(backup.folder)) : expected;
        QDir(backups).removeRecursively();
        // Only a copy of the user's folder itself through the link has nothing of the user's to copy.
        if (backup.ok == expected.isEmpty()) {
            why = backup.ok ? u"copied what the user's folder leads to"_s : u"the copy stopped: "_s + backup.error;
            return true;
        }
        if (made != (backup.ok ? QStringList{kUser} : QStringList()) || copied != expected) {
            why = u"the copy is not the user's folder without the link: "_s + made.join(u", "_s);
            return true;
        }
        why = backup.ok ? backup.leftOut.join(u'\n') : backup.error;
        return false;
    };
}

// A reader of one of the program's files: the message the user is shown, empty when it read the file.
using Reader = std::function<QString(dw::LoginState &)>;

QString readsUserList(dw::LoginState &)
{
    return dw::loadUserList().error;
}

QString readsProgramSettings(dw::LoginState &)
{
    dw::SettingsList settings;
    QString error;
    return dw::loadProgramSettings(settings, &error) ? QString() : error;
}

QString readsProfile(dw::LoginState &state)
{
    const dw::StoreResult result = dw::loadProfile(state);
    return result.damaged() ? result.error : result.ok() ? QString() : u"not as damaged: "_s + result.error;
}

QString readsUserSettings(dw::LoginState &state)
{
    const dw::StoreResult result = dw::loadUserSettings(state);
    return result.damaged() ? result.error : result.ok() ? QString() : u"not as damaged: "_s + result.error;
}

QString readsGroups(dw::LoginState &state)
{
    const dw::StoreResult result = dw::loadGroupFiles(state);
    return result.damaged() ? result.error : result.ok() ? QString() : u"not as damaged: "_s + result.error;
}

QString readsSchedules(dw::LoginState &state)
{
    QString shown;
    dw::SchClass::setErrorHandler([&shown](const QString &text) { shown = text; });
    dw::ScheduleTable table;
    dw::SchClass store(-1, -1, state.CurrentUser, {false, {}}, false, table, dw::kDataVersion);
    store.LoadSchedules();
    dw::SchClass::setErrorHandler({});
    return shown;
}

QString readsRepeat(dw::LoginState &state)
{
    QString shown;
    dw::SchRepClass::setErrorHandler([&shown](const QString &text) { shown = text; });
    dw::SchRepClass store(2010, 3, state.CurrentUser, {false, {}}, false);
    QStringList counts;
    store.GetMonthDayCounts(counts, true);
    dw::SchRepClass::setErrorHandler({});
    return shown;
}

QString readsDetailsFile(dw::LoginState &state)
{
    QString why;
    return dw::readDetailsFile(state.CurrentUser, u"5"_s, {false, {}}, &why) ? QString() : why;
}

QString readsPicture(dw::LoginState &state)
{
    // A picture says nothing: unread, it is not shown. What counts is that it comes back at once.
    const QString path = *dw::userPath(state.CurrentUser, u"myimage_thumb.bmp"_s);
    return dw::readPictureFile(path, "bmp").isNull() ? u"not shown: "_s + path : QString();
}

QString readsAnniversaries(dw::LoginState &state)
{
    const dw::AnnClass store(state.CurrentUser, dw::AnnClass::All);
    return store.isLoaded() ? QString() : store.lastErrorText();
}

// Puts `kind` at `path` in place of the file there: false when this machine cannot make it.
bool plant(const QString &path, const QString &kind, qint64 bound)
{
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"FIFO")
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == u"device") // reads as nothing, where one like /dev/zero would read without end
        return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (kind == u"folder")
        return QDir().mkpath(path);
    if (kind == u"socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    // Larger than its kind's bound by a byte: its start is the file it stands for, the rest zeros,
    // without taking the disk's room.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("#schedule data#\r\n") > 0 && file.resize(bound + 1);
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
    void onlyRegularFilesOfTheirSizeAreRead_data();
    void onlyRegularFilesOfTheirSizeAreRead();
    void linksThatStayInsideWork();
    void leftoversAreNotRemovedThroughALink();
    void upgradeGoesPastLinksNoConversionReads_data();
    void upgradeGoesPastLinksNoConversionReads();
};

void LinksTest::plantedLinksLeadNowhere_data()
{
    QTest::addColumn<QString>("link");    // relative to the program folder
    QTest::addColumn<bool>("folder");     // the link's target is a folder of user files (else one file)
    QTest::addColumn<QString>("outside"); // where it leads: a folder beside the program folder
    QTest::addColumn<QList<Step>>("steps");

    const QString elsewhere = u"elsewhere"_s;
    QTest::newRow("the user's folder") << u"users/kim"_s << true << elsewhere
                                       << QList<Step>{loadsProfile,   savesProfile,
                                                      loadsSchedules, savesSchedules,
                                                      readsDetails,   writesDetails,
                                                      runsEncryption, backsUpForUpgrade(u"users/kim"_s)};
    QTest::newRow("schedules/") << u"users/kim/schedules"_s << true << elsewhere
                                << QList<Step>{loadsSchedules, savesSchedules, writesDetails, runsEncryption,
                                               backsUpForUpgrade(u"users/kim/schedules"_s)};
    // The program folder is home/: a folder beside it whose name begins the same is still outside.
    QTest::newRow("schedules/, into a folder named like the program folder")
        << u"users/kim/schedules"_s << true << u"home-other"_s
        << QList<Step>{loadsSchedules, savesSchedules, writesDetails, runsEncryption,
                       backsUpForUpgrade(u"users/kim/schedules"_s)};
    QTest::newRow("schedules/details/") << u"users/kim/schedules/details"_s << true << elsewhere
                                        << QList<Step>{readsDetails, writesDetails, runsEncryption,
                                                       backsUpForUpgrade(u"users/kim/schedules/details"_s)};
    QTest::newRow("a details file") << u"users/kim/schedules/details/5.dwsd"_s << false << elsewhere
                                    << QList<Step>{readsDetails, writesDetails, runsEncryption,
                                                   backsUpForUpgrade(u"users/kim/schedules/details/5.dwsd"_s)};
    QTest::newRow("backup/") << u"users/kim/backup"_s << true << elsewhere
                             << QList<Step>{writesBackup, backsUpForUpgrade(u"users/kim/backup"_s)};
    QTest::newRow("a file a save replaces")
        << u"users/kim/profile.dwd"_s << false << elsewhere
        << QList<Step>{loadsProfile, savesProfile, backsUpForUpgrade(u"users/kim/profile.dwd"_s)};
    QTest::newRow("the schedules file, in the encryption run")
        << u"users/kim/schedules/schedules.dwsd"_s << false << elsewhere
        << QList<Step>{loadsSchedules, runsEncryption, backsUpForUpgrade(u"users/kim/schedules/schedules.dwsd"_s)};
}

void LinksTest::plantedLinksLeadNowhere()
{
    QFETCH(QString, link);
    QFETCH(bool, folder);
    QFETCH(QString, outside);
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
        dw::SchClass store(-1, -1, kUser, {false, {}}, false, state.ScheduleLists, dw::kDataVersion);
        QVERIFY(store.LoadSchedules());
    }

    // What the link leads to: a whole user's files beside the program folder, or one file.
    // A folder link leads to the same place in a whole user's files out there.
    const QString decoyUser = fx.outsidePath(outside);
    const QString target = folder ? decoyUser + link.mid(QStringView(u"users/kim").size()) : decoyUser;
    if (folder) {
        dw::test::writeUserFilesAt(decoyUser);
        // A name the encryption run removes when it gives up: not out there.
        dw::writeFileAtomic(decoyUser + u"/schedules/schedules.dwsd.converted"_s, "not the run's");
        QDir().mkpath(target);
        QVERIFY(QDir(fx.path(link)).removeRecursively());
    } else {
        QDir().mkpath(QFileInfo(target).path());
        QFile decoy(target);
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write(link.endsWith(u"profile.dwd") ? QByteArray("#profile data#\r\n") : QByteArray("{\\rtf1 decoy}"));
        decoy.close();
        QVERIFY(QFile::remove(fx.path(link)));
    }
    QVERIFY(QFile::link(target, fx.path(link)));
    const auto outsideBefore = dw::test::treeSnapshot(fx.outsidePath(QString()));
    const auto insideBefore = dw::test::treeSnapshot(fx.root());

    for (qsizetype i = 0; i < steps.size(); ++i) {
        why.clear();
        QVERIFY2(!steps[i](state, why), qPrintable(u"step %1 went through the link: %2"_s.arg(i + 1).arg(why)));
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
        dw::SchClass store(-1, -1, kUser, {false, {}}, false, state.ScheduleLists, dw::kDataVersion);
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

void LinksTest::onlyRegularFilesOfTheirSizeAreRead_data()
{
    QTest::addColumn<QString>("file"); // relative to the program folder
    QTest::addColumn<QString>("kind"); // what stands in its place
    QTest::addColumn<qint64>("bound"); // the size the file's kind is read up to
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QString>("damaged"); // how the user is told, before the reason

    const qint64 lines = dw::fileSizeBound(dw::FileKind::Lines);
    const qint64 schedules = dw::fileSizeBound(dw::FileKind::Schedules);
    const struct
    {
        QString file;
        qint64 bound;
        Reader reader;
        QString damaged;
    } places[] = {
        {u"users/userlist.vtd"_s, lines, readsUserList, u"사용자 목록이 손상되었습니다.\n"_s},
        {u"settings.vtd"_s, lines, readsProgramSettings, u"프로그램 설정 파일이 손상되었습니다.\n"_s},
        {kHome + u"profile.dwd"_s, lines, readsProfile, u"사용자 프로파일이 손상되었습니다.\n"_s},
        {kHome + u"settings.dwd"_s, lines, readsUserSettings, u"사용자 설정 파일이 손상되었습니다.\n"_s},
        {kHome + u"group.dwd"_s, lines, readsGroups, u"그룹 파일이 손상되었습니다 ("_s},
        {kHome + u"schedules/schedules.dwsd"_s, schedules, readsSchedules,
         u"일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.\n"_s},
        {kHome + u"schedules/repeat.dwsd"_s, schedules, readsRepeat,
         u"반복 일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.\n"_s},
        {kHome + u"schedules/details/5.dwsd"_s, dw::fileSizeBound(dw::FileKind::RichText), readsDetailsFile, QString()},
        {kHome + u"myimage_thumb.bmp"_s, dw::fileSizeBound(dw::FileKind::Picture), readsPicture, u"not shown: "_s},
        {kHome + u"anniversary/anniversary_user.dwd"_s, lines, readsAnniversaries,
         u"기념일 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.\n"_s},
    };
    for (const auto &place : places) {
        for (const QString &kind : {u"FIFO"_s, u"device"_s, u"folder"_s, u"socket"_s, u"huge"_s}) {
            QTest::addRow("%s, %s", qPrintable(place.file.mid(place.file.lastIndexOf(u'/') + 1)), qPrintable(kind))
                << place.file << kind << place.bound << place.reader << place.damaged;
        }
    }
}

// Read whole, a FIFO would hold the window until some writer came, a device could read without end,
// and a file of gigabytes would take minutes and as much memory: each is refused at once, with the
// file's own damaged-file message and what stood there.
void LinksTest::onlyRegularFilesOfTheirSizeAreRead()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(qint64, bound);
    QFETCH(Reader, reader);
    QFETCH(QString, damaged);

    dw::test::ProgramFolderFixture fx;
    dw::LoginState state = fx.addCompleteUser(kUser, dw::PasswordVerifierFor(kPassword));
    fx.addAnniversaryFiles(kUser);
    fx.writeBytes(u"settings.vtd"_s, "AutoStart=0\r\n");
    fx.writeBytes(kHome + u"schedules/schedules.dwsd"_s, kSchedules);
    fx.writeBytes(kHome + u"schedules/repeat.dwsd"_s, kSchedules);
    fx.writeBytes(kHome + u"schedules/details/5.dwsd"_s, "{\\rtf1 mine}");
    {
        QImage thumbnail(8, 6, QImage::Format_RGB32);
        thumbnail.fill(Qt::red);
        QVERIFY(thumbnail.save(fx.path(kHome + u"myimage_thumb.bmp"_s), "BMP"));
    }
    {
        dw::LoginState fresh;
        fresh.CurrentUser = kUser;
        QVERIFY2(reader(fresh).isEmpty(), qPrintable(reader(fresh)));
    }

    const QString path = fx.path(file);
    if (!plant(path, kind, bound))
        QSKIP(qPrintable(u"this machine cannot make a "_s + kind));
    QElapsedTimer timer;
    timer.start();
    dw::LoginState fresh;
    fresh.CurrentUser = kUser;
    const QString shown = reader(fresh);
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(shown.startsWith(damaged) && !shown.startsWith(u"not as damaged"), qPrintable(shown));
    if (file.endsWith(u".bmp"))
        return;
    const QString what = kind == u"FIFO"     ? u"FIFO"_s
                         : kind == u"device" ? u"장치 파일"_s
                         : kind == u"folder" ? u"폴더"_s
                         : kind == u"socket" ? u"소켓"_s
                                             : QString::number(bound + 1) + u"바이트"_s;
    QVERIFY2(shown.contains(what), qPrintable(shown));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(path)) || file.endsWith(u"5.dwsd"), qPrintable(shown));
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
    QCOMPARE(dw::readDetailsFile(kUser, u"5"_s, {false, {}}, &why).value_or(QByteArray()), QByteArray("{\\rtf1 mine}"));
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
    QFile left(outside + u".schedules.dwsd.dwsave-AbCdEf"_s);
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    QVERIFY(QDir(fx.path(kHome + u"schedules"_s)).removeRecursively());
    QVERIFY(QFile::link(outside, fx.path(kHome + u"schedules"_s)));
    QCOMPARE(dw::removeSaveLeftovers(kUser), QStringList());
    QVERIFY(QFileInfo::exists(outside + u".schedules.dwsd.dwsave-AbCdEf"_s));
}

void LinksTest::upgradeGoesPastLinksNoConversionReads_data()
{
    QTest::addColumn<QString>("link"); // in the user's folder, to a file out there
    QTest::addColumn<bool>("read");    // a conversion reads it
    QTest::newRow("a details file") << u"schedules/details/5.dwsd"_s << false;
    QTest::newRow("a file in the backup folder") << u"backup/2001-03-09.vdsb"_s << false;
    QTest::newRow("a month file") << u"schedules/200103.dwsd"_s << true;
}

// The upgrade's copy leaves a link out and names it; a link that no conversion reads then does not
// stop the upgrade, and one that a conversion reads stops it with the reason, as every read does.
void LinksTest::upgradeGoesPastLinksNoConversionReads()
{
    QFETCH(QString, link);
    QFETCH(bool, read);
    dw::test::ProgramFolderFixture fx;
    dw::test::OldUser user;
    user.months[{2001, 3}] = {dw::test::scheduleLines(3, u"일정"_s, u"2001-03-09"_s)};
    dw::test::writeOldUser(fx, user);
    const QString outside = fx.outsidePath(u"elsewhere/decoy"_s);
    QDir().mkpath(QFileInfo(outside).path());
    QVERIFY(dw::writeFileAtomic(outside, "#schedule data#\r\n10000\r\n0\r\n"));
    const QString planted = fx.path(kHome + link);
    QDir().mkpath(QFileInfo(planted).path());
    QFile::remove(planted);
    QVERIFY(QFile::link(outside, planted));
    const auto outsideBefore = dw::test::treeSnapshot(fx.outsidePath(u"elsewhere"_s));

    const dw::BackupResult backup = dw::backupUserFolder(kUser);
    QVERIFY2(backup.ok, qPrintable(backup.error));
    QCOMPARE(backup.leftOut.size(), 1);
    QVERIFY2(backup.leftOut[0].contains(u"프로그램 폴더 밖"_s), qPrintable(backup.leftOut[0]));
    QVERIFY2(backup.leftOut[0].contains(QDir::toNativeSeparators(planted)), qPrintable(backup.leftOut[0]));
    QVERIFY(!QFileInfo(backup.folder + u'/' + link).exists());
    QVERIFY(!QFileInfo(backup.folder + u'/' + link).isSymLink());
    QVERIFY(QFileInfo(backup.folder + u"/profile.dwd"_s).isFile());

    QStringList log;
    dw::UpgradeRun run({kUser, {}}, [&log](const QString &line) { log.append(line); });
    QString error;
    dw::UpgradeRun::Tick tick = dw::UpgradeRun::Tick::Again;
    for (int n = 0; n < 10 && tick == dw::UpgradeRun::Tick::Again; ++n)
        tick = run.Timer1Tick(&error);
    if (read) {
        QCOMPARE(tick, dw::UpgradeRun::Tick::Failed);
        QVERIFY2(error.contains(u"프로그램 폴더 밖"_s), qPrintable(error));
    } else {
        QVERIFY2(tick == dw::UpgradeRun::Tick::Done, qPrintable(error));
        QCOMPARE(fx.readLines(kHome + u"profile.dwd"_s).value(1), u"10300"_s);
    }
    QVERIFY(QFileInfo(planted).isSymLink());
    QCOMPARE(dw::test::treeSnapshot(fx.outsidePath(u"elsewhere"_s)), outsideBefore);
}

QTEST_GUILESS_MAIN(LinksTest)
#include "tst_links.moc"
