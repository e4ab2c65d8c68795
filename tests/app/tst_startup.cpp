#include "app/activation.h"
#include "app/startup.h"
#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/newuser.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/programfolder.h"
#include "fixture.h"
#include "scopedmount.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dw;

class StartupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ui::setMessageHandler({}); }
    void secondStartIsRefused_data();
    void secondStartIsRefused();
    void onlyARunningCopyRefusesAStart_data();
    void onlyARunningCopyRefusesAStart();
    void activationChannel();
    void startTidiesTheProgramFolder_data();
    void startTidiesTheProgramFolder();
    void missingInstallationIsSaid_data();
    void missingInstallationIsSaid();
    void refusalBoxBearsTheProgramTitle();
    void copiesOfTheWholeProgram();
    void automaticLoginInTheWholeProgram();
    void terminationWritesTheBackup();
    void terminationAndTheMemo_data();
    void terminationAndTheMemo();
    void startupProbe_data();
    void startupProbe();
    void storedFontNameIsShownThroughNanum();
    void qtTextsInKorean();
};

namespace {
// What lies in the folders of the lock before the first copy starts.
enum class Plant {
    Nothing,
    ForeignLock,         // a lock of a running copy, owned by another user, under the lock's name
    ForeignPipe,         // a pipe of another user under the pipe's name
    SharedRuntimeFolder, // the runtime folder may be written by others, and holds a lock of a running copy
    NoRuntimeFolder,     // no XDG_RUNTIME_DIR; Qt's stand-in under the temporary folder is taken, and the
                         // temporary folder holds a lock of a running copy under the lock's name
    SharedDataFolder,    // no XDG_RUNTIME_DIR, and others may write the program folder's data/
};

// Sets an environment variable (or removes it, for a null value) and gives back what was there.
class ScopedVariable final
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The bytes of a lock that this running process holds: a lock that Qt takes for a live copy's.
QByteArray liveLockBytes(const QString &scratchFile)
{
    QLockFile held(scratchFile);
    if (!held.tryLock(0))
        return {};
    QFile file(scratchFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool makeFolder(const QString &path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0;
}

bool giveToAnotherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

// What lies at the lock's place in the program folder's data/ (the session has no runtime folder)
// when the planner starts.
enum class LockState {
    Nothing,
    EmptyFile,       // a crash between making the lock file and writing it
    Garbage,         // bytes that are no process id
    DeadCopysLock,   // the text of a lock naming a process that has ended
    LiveProcessText, // the text of a lock naming a process that runs but holds nothing
    EmptyFolder,     // a folder in the file's place
    FolderWithFiles, // a folder in the file's place that cannot be removed
    Link,            // a link to a file elsewhere
    RunningCopy,     // a running planner holds the lock
    ReadOnlyData,    // data/ is on a read-only mount
    FullDisk,        // data/ is on a disk without a free block or inode
    ForeignData,     // data/ is not the user's
    NowhereForALock, // no folder of the user's own can take a lock
};
} // namespace

Q_DECLARE_METATYPE(LockState)

void StartupTest::secondStartIsRefused_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<int>("argumentCount");
    QTest::addColumn<bool>("sameFolder");
    QTest::addColumn<bool>("starts");
    QTest::newRow("no argument, same folder") << Plant::Nothing << 0 << true << false;
    QTest::newRow("an argument, same folder") << Plant::Nothing << 1 << true << true;
    QTest::newRow("no argument, other folder") << Plant::Nothing << 0 << false << true;
    // Whatever another user can put in the way, the first copy starts and the second is refused.
    QTest::newRow("a lock of another user") << Plant::ForeignLock << 0 << true << false;
    QTest::newRow("a pipe of another user") << Plant::ForeignPipe << 0 << true << false;
    QTest::newRow("runtime folder others can write") << Plant::SharedRuntimeFolder << 0 << true << false;
    QTest::newRow("no XDG_RUNTIME_DIR") << Plant::NoRuntimeFolder << 0 << true << false;
    QTest::newRow("no XDG_RUNTIME_DIR, data/ others can write") << Plant::SharedDataFolder << 0 << true << false;
}

// The refused start also asks the running copy, through its pipe, to show its window. The lock and
// the pipe lie only in a folder of the user's own that nobody else can write.
void StartupTest::secondStartIsRefused()
{
    QFETCH(Plant, plant);
    QFETCH(int, argumentCount);
    QFETCH(bool, sameFolder);
    QFETCH(bool, starts);
    if ((plant == Plant::ForeignLock || plant == Plant::ForeignPipe) && ::geteuid() != 0)
        QSKIP("Only root can give a file to another user");
    test::ProgramFolderFixture first;
    test::ProgramFolderFixture other;
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString runtime = scratch.filePath(u"run"_qs);
    const QString temporary = scratch.filePath(u"tmp"_qs);
    QVERIFY(makeFolder(runtime, plant == Plant::SharedRuntimeFolder ? 0777 : 0700));
    QVERIFY(makeFolder(temporary, 01777));
    const bool withRuntime = plant != Plant::NoRuntimeFolder && plant != Plant::SharedDataFolder;
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", withRuntime ? QFile::encodeName(runtime) : QByteArray());
    ScopedVariable temporaryVariable("TMPDIR", QFile::encodeName(temporary));
    ScopedVariable cacheVariable("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(u"cache"_qs)));
    if (plant == Plant::NoRuntimeFolder) {
        // Taken before anything asks Qt for it: Qt refuses a runtime folder under the temporary
        // folder that is not a folder of the user's own, and names the temporary folder instead.
        QFile taken(temporary + u"/runtime-"_qs + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    if (plant == Plant::SharedDataFolder)
        QVERIFY(QFile::setPermissions(first.path(u"data"_qs), QFile::permissions(first.path(u"data"_qs))
                                                                  | QFile::WriteGroup | QFile::WriteOther));

    const QString lockName = QFileInfo(app::SingleInstanceLock(first.root()).fileName()).fileName();
    const QString pipeName = QFileInfo(app::SingleInstanceLock(first.root()).activationFileName()).fileName();
    QVERIFY(lockName.startsWith(u"dayweave-"_qs));
    const QByteArray live = liveLockBytes(scratch.filePath(u"held.lock"_qs));
    QVERIFY(!live.isEmpty());
    auto plantLock = [&](const QString &folder) {
        QFile lock(folder + u'/' + lockName);
        return lock.open(QIODevice::WriteOnly) && lock.write(live) == live.size();
    };
    switch (plant) {
    case Plant::Nothing:
    case Plant::SharedDataFolder:
        break;
    case Plant::ForeignLock:
        QVERIFY(plantLock(runtime));
        QVERIFY(giveToAnotherUser(runtime + u'/' + lockName));
        break;
    case Plant::ForeignPipe:
        QCOMPARE(::mkfifo(QFile::encodeName(runtime + u'/' + pipeName).constData(), 0666), 0);
        QVERIFY(giveToAnotherUser(runtime + u'/' + pipeName));
        break;
    case Plant::SharedRuntimeFolder:
        QVERIFY(plantLock(runtime));
        break;
    case Plant::NoRuntimeFolder:
        QVERIFY(plantLock(temporary));
        break;
    }

    QStringList shown;
    ui::setMessageHandler([&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        shown << text;
        return QMessageBox::Ok;
    });

    app::SingleInstanceLock running(first.root());
    QVERIFY(app::passSingleInstanceTest(0, running));
    QVERIFY(running.isHeld());
    struct stat folder;
    QCOMPARE(::lstat(QFile::encodeName(QFileInfo(running.fileName()).path()).constData(), &folder), 0);
    QVERIFY(S_ISDIR(folder.st_mode));
    QCOMPARE(folder.st_uid, ::geteuid());
    QCOMPARE(folder.st_mode & (S_IWGRP | S_IWOTH), 0u);
    app::ActivationChannel channel(running.activationFileName());
    QVERIFY(channel.listen());
    QSignalSpy asked(&channel, &app::ActivationChannel::activationRequested);

    app::SingleInstanceLock second(sameFolder ? first.root() : other.root());
    QCOMPARE(app::passSingleInstanceTest(argumentCount, second), starts);
    QCOMPARE(shown, starts ? QStringList() : QStringList{u"Vantrel Dayweave가 이미 실행중입니다."_qs});
    if (starts) {
        QTest::qWait(50);
        QCOMPARE(asked.count(), 0);
    } else {
        QTRY_COMPARE(asked.count(), 1);
    }
}

void StartupTest::onlyARunningCopyRefusesAStart_data()
{
    QTest::addColumn<LockState>("state");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("locked"); // a second copy is refused while the first runs
    QTest::newRow("no lock file") << LockState::Nothing << false << true;
    QTest::newRow("an empty lock file") << LockState::EmptyFile << false << true;
    QTest::newRow("garbage in the lock file") << LockState::Garbage << false << true;
    QTest::newRow("the lock of a copy that ended") << LockState::DeadCopysLock << false << true;
    QTest::newRow("a lock text naming a live process") << LockState::LiveProcessText << false << true;
    QTest::newRow("an empty folder in its place") << LockState::EmptyFolder << false << true;
    QTest::newRow("a folder with files in its place") << LockState::FolderWithFiles << false << true;
    QTest::newRow("a link in its place") << LockState::Link << false << true;
    QTest::newRow("a running copy") << LockState::RunningCopy << true << true;
    QTest::newRow("data/ read-only") << LockState::ReadOnlyData << false << true;
    QTest::newRow("data/ on a full disk") << LockState::FullDisk << false << true;
    QTest::newRow("data/ not the user's") << LockState::ForeignData << false << true;
    QTest::newRow("nowhere for a lock") << LockState::NowhereForALock << false << false;
}

// Only a running copy gives "이미 실행중": nothing left under the lock's name, and no lock that cannot
// be made, keeps the planner from starting; where the lock's own place fails, another folder of the
// user's own holds it, so a second copy is still refused.
void StartupTest::onlyARunningCopyRefusesAStart()
{
    QFETCH(LockState, state);
    QFETCH(bool, refused);
    QFETCH(bool, locked);
    test::ProgramFolderFixture home;
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString cache = scratch.filePath(u"cache"_qs);
    if (state == LockState::NowhereForALock)
        QVERIFY(QFile(cache).open(QIODevice::WriteOnly)); // a file where the cache folder would be
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QByteArray());
    ScopedVariable cacheVariable("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString data = home.path(u"data"_qs);
    const QString lockFile = app::SingleInstanceLock(home.root()).fileName();
    QCOMPARE(QFileInfo(lockFile).path(), data);
    const QByteArray path = QFile::encodeName(lockFile);
    auto write = [&](const QByteArray &bytes) {
        QFile f(lockFile);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };

    app::SingleInstanceLock running(home.root());
    std::unique_ptr<test::ScopedMount> mount;
    switch (state) {
    case LockState::Nothing:
        break;
    case LockState::EmptyFile:
        QVERIFY(write({}));
        break;
    case LockState::Garbage:
        QVERIFY(write("\x89PNG garbage\n"));
        break;
    case LockState::DeadCopysLock: {
        QProcess ended;
        ended.start(u"true"_qs, {});
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QVERIFY(write(QByteArray::number(pid) + "\nplandesk\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
        break;
    }
    case LockState::LiveProcessText:
        QVERIFY(write(liveLockBytes(scratch.filePath(u"live.lock"_qs))));
        break;
    case LockState::EmptyFolder:
        QVERIFY(QDir().mkdir(lockFile));
        break;
    case LockState::FolderWithFiles:
        QVERIFY(QDir().mkpath(lockFile + u"/inside"_qs));
        break;
    case LockState::Link:
        home.writeBytes(u"elsewhere.txt"_qs, "not a lock");
        QVERIFY(QFile::link(home.path(u"elsewhere.txt"_qs), lockFile));
        break;
    case LockState::RunningCopy:
        QVERIFY(running.tryAcquire());
        QVERIFY(running.isHeld());
        break;
    case LockState::ReadOnlyData:
    case LockState::FullDisk:
        mount = std::make_unique<test::ScopedMount>(data, state == LockState::ReadOnlyData
                                                              ? test::ScopedMount::Kind::ReadOnly
                                                              : test::ScopedMount::Kind::FullDisk);
        if (!mount->active())
            QSKIP("Only a process that may mount makes a read-only or full disk here");
        break;
    case LockState::ForeignData:
        if (::geteuid() != 0)
            QSKIP("Only root can give a folder to another user");
        QVERIFY(giveToAnotherUser(data));
        break;
    case LockState::NowhereForALock:
        QVERIFY(QFile::setPermissions(data, QFile::permissions(data) | QFile::WriteOther));
        break;
    }

    QStringList shown;
    ui::setMessageHandler([&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        shown << text;
        return QMessageBox::Ok;
    });
    auto first = std::make_unique<app::SingleInstanceLock>(home.root());
    QCOMPARE(app::passSingleInstanceTest(0, *first), !refused);
    QCOMPARE(shown, refused ? QStringList{u"Vantrel Dayweave가 이미 실행중입니다."_qs} : QStringList());
    if (refused)
        return;
    QCOMPARE(first->isHeld(), locked);
    if (state == LockState::Link)
        QCOMPARE(home.readBytes(u"elsewhere.txt"_qs), QByteArray("not a lock"));
    if (state == LockState::FolderWithFiles)
        QVERIFY(QFileInfo(lockFile + u"/inside"_qs).isDir());

    shown.clear();
    app::SingleInstanceLock second(home.root());
    QCOMPARE(app::passSingleInstanceTest(0, second), !locked);
    QCOMPARE(shown.size(), locked ? 1 : 0);
    first.reset();
    app::SingleInstanceLock third(home.root());
    QVERIFY(app::passSingleInstanceTest(0, third));
    QCOMPARE(third.isHeld(), locked);
}

// The pipe: requests in a row come as one; nobody listening (the copy is gone) is no failure of the
// second start; a stale pipe of a copy that died is replaced; a file of the name that is no pipe
// is never written.
void StartupTest::activationChannel()
{
    test::ProgramFolderFixture home;
    app::SingleInstanceLock lock(home.root());
    const QString name = lock.activationFileName();
    QVERIFY(name.endsWith(u".activate"_qs));
    QVERIFY(!app::ActivationChannel::requestActivation(name));
    {
        app::ActivationChannel channel(name);
        QVERIFY(channel.listen());
        QSignalSpy asked(&channel, &app::ActivationChannel::activationRequested);
        QVERIFY(app::ActivationChannel::requestActivation(name));
        QVERIFY(app::ActivationChannel::requestActivation(name));
        QTRY_COMPARE(asked.count(), 1);
        QVERIFY(app::ActivationChannel::requestActivation(name));
        QTRY_COMPARE(asked.count(), 2);
    }
    QVERIFY(!QFile::exists(name));
    QVERIFY(!app::ActivationChannel::requestActivation(name));

    QFile plain(name);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!app::ActivationChannel::requestActivation(name));
    QCOMPARE(QFileInfo(name).size(), 0);
    app::ActivationChannel channel(name);
    QVERIFY(channel.listen()); // the holder of the lock replaces what it finds
    QSignalSpy asked(&channel, &app::ActivationChannel::activationRequested);
    QVERIFY(app::ActivationChannel::requestActivation(name));
    QTRY_COMPARE(asked.count(), 1);
}

// The real box, before anything else of the program is set up.
void StartupTest::refusalBoxBearsTheProgramTitle()
{
    test::ProgramFolderFixture home;
    app::SingleInstanceLock running(home.root());
    QVERIFY(running.tryAcquire());
    app::SingleInstanceLock second(home.root());
    QString title;
    QString text;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    answer.start();
    QVERIFY(!app::passSingleInstanceTest(0, second));
    QCOMPARE(title, u"Vantrel Dayweave"_qs);
    QCOMPARE(text, u"Vantrel Dayweave가 이미 실행중입니다."_qs);
}

namespace {
QProcess *startPlanner(const QString &home, const QStringList &arguments, QObject *parent,
                       const QString &probe = QString())
{
    auto *p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DAYWEAVE_HOME"_qs, home);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"ASAN_OPTIONS"_qs, u"detect_leaks=0"_qs);
    if (!probe.isEmpty())
        env.insert(u"DAYWEAVE_STARTUP_PROBE"_qs, probe);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(PLANDESK_FILE), arguments);
    return p;
}

// The anniversary and schedule files a login reads, from the installation's templates.
void addStoreFiles(const test::ProgramFolderFixture &home, const QString &user)
{
    for (const QString &file : {u"anniversary_holiday.dwd"_qs, u"anniversary_celebrate.dwd"_qs,
                                u"anniversary_user.dwd"_qs, u"schedules.dwsd"_qs, u"repeat.dwsd"_qs}) {
        const QString folder = file.endsWith(u".dwsd") ? u"schedules/"_qs : u"anniversary/"_qs;
        home.writeBytes(u"users/"_qs + user + u'/' + folder + file, home.readBytes(u"data/userscommon/"_qs + file));
    }
}

void stop(QProcess *p)
{
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
    }
}
} // namespace

void StartupTest::startTidiesTheProgramFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("tidied");
    QTest::newRow("a start that takes the lock") << QStringList() << true;
    // A copy beside a running one takes no lock: what it finds may be another copy's work.
    QTest::newRow("a start with an argument") << QStringList{u"--own-folder"_qs} << false;
}

// What killed saves and a killed new-user run left in the program folder is set right by the start
// that holds the single-instance lock, before the login window lists the users: the save leftovers
// removed, a user the list already names finished, a half-made one removed.
void StartupTest::startTidiesTheProgramFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, tidied);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    addStoreFiles(home, u"kim"_qs);
    const QStringList leftovers{u".settings.vtd.dwsave-AbCdEf"_qs, u".firstuser.dwd.dwsave-GhIjKl"_qs,
                                u"users/.userlist.vtd.dwsave-MnOpQr"_qs, u"users/.new-StUvWx/profile.dwd"_qs};
    for (const QString &file : leftovers)
        home.writeBytes(file, "left behind");
    NewUserBuilder::setKilledAtForTest(NewUserBuilder::kKilledAfterListed);
    {
        NewUserBuilder builder({u"park"_qs, u"별명"_qs, QString(), u"pinecroft"_qs, QString(), QString()});
        QString error;
        for (int step = 0; step < NewUserBuilder::kStepCount && builder.runStep(step, &error); ++step) {
        }
    }
    NewUserBuilder::setKilledAtForTest(-1);
    QCOMPARE(loadUserList().names, (QStringList{u"kim"_qs, u"park"_qs}));
    QVERIFY(!QFileInfo::exists(home.path(u"users/park"_qs)));

    QObject owner;
    QProcess *planner = startPlanner(home.root(), arguments, &owner, u"quit"_qs);
    QVERIFY(planner->waitForFinished(60000));
    QCOMPARE(planner->exitCode(), 0);

    for (const QString &file : leftovers)
        QVERIFY2(QFileInfo::exists(home.path(file)) != tidied, qPrintable(file));
    QCOMPARE(QFileInfo(home.path(u"users/park/profile.dwd"_qs)).isFile(), tidied);
    const QStringList users = QDir(home.path(u"users"_qs)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(users.size(), tidied ? 2 : 3); // kim and park, or kim and both temporary folders
    QCOMPARE(QFileInfo::exists(home.path(u"firstuser.dwd"_qs)), tidied);
}

void StartupTest::missingInstallationIsSaid_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("said");
    QTest::newRow("complete") << QString() << QString();
    QTest::newRow("a template missing")
        << u"data/userscommon/anniversary_user.dwd"_qs
        << u"프로그램 폴더의 data 폴더에 필요한 파일이 없습니다:\n%1data/userscommon/anniversary_user.dwd"_qs;
    QTest::newRow("all templates missing")
        << u"data/userscommon"_qs
        << u"프로그램 폴더의 data 폴더에 필요한 파일이 없습니다:\n%1data/userscommon/schedules.dwsd\n"
           "%1data/userscommon/repeat.dwsd\n%1data/userscommon/anniversary_holiday.dwd\n"
           "%1data/userscommon/anniversary_24term.dwd\n%1data/userscommon/anniversary_celebrate.dwd\n"
           "%1data/userscommon/anniversary_user.dwd"_qs;
    QTest::newRow("no data/") << u"data"_qs << u"프로그램 폴더에 data 폴더가 없습니다:\n%1data"_qs;
}

// At start the program says when its own data/ is missing or incomplete, naming what is missing.
void StartupTest::missingInstallationIsSaid()
{
    QFETCH(QString, removed);
    QFETCH(QString, said);
    test::ProgramFolderFixture home;
    if (!removed.isEmpty()) {
        if (QFileInfo(home.path(removed)).isDir())
            QVERIFY(QDir(home.path(removed)).removeRecursively());
        else
            QVERIFY(QFile::remove(home.path(removed)));
    }
    QList<QPair<QMessageBox::Icon, QString>> shown;
    ui::setMessageHandler([&](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        shown.append({icon, text});
        return QMessageBox::Ok;
    });
    app::reportMissingInstallationFiles();
    if (said.isEmpty()) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first, QMessageBox::Critical);
    QCOMPARE(shown.first().second,
             said.arg(home.root()) + u"\n\n이대로는 새 사용자를 만들 수 없습니다. 프로그램을 다시 설치해 주세요."_qs);
}

// Whole programs over one program folder: the first runs; a second with an argument runs beside it,
// also when its only arguments are Qt's own options, which Qt takes away before the program sees its
// command line; a second without argument says so and does not take the folder.
void StartupTest::copiesOfTheWholeProgram()
{
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    const QString lockFile = app::SingleInstanceLock(home.root()).fileName();

    QObject owner;
    QProcess *first = startPlanner(home.root(), {}, &owner);
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), 30000);

    QList<QProcess *> beside;
    for (const QStringList &arguments : {QStringList{u"일정.dwsd"_qs}, QStringList{u"-style"_qs, u"fusion"_qs}}) {
        beside.append(startPlanner(home.root(), arguments, &owner));
        QVERIFY(beside.last()->waitForStarted());
    }
    QProcess *refused = startPlanner(home.root(), {}, &owner);
    QVERIFY(refused->waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += refused->readAll()).contains("Vantrel Dayweave가 이미 실행중입니다."), 30000);

    QTest::qWait(1500);
    QCOMPARE(first->state(), QProcess::Running);
    for (QProcess *p : beside) {
        QCOMPARE(p->state(), QProcess::Running);
        QVERIFY(!p->readAll().contains("이미 실행중"));
    }
    stop(refused);
    for (QProcess *p : beside)
        stop(p);
    stop(first);
}

// The real timers: the countdown, the after-login run and its one visible trace on disk, the
// replaced old-format verifier.
void StartupTest::automaticLoginInTheWholeProgram()
{
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs, u"c4e8a2f06b1d9375e0a4c8f2b6d01e93"_qs);
    addStoreFiles(home, u"kim"_qs);
    home.writeLines(u"settings.vtd"_qs, {u"AutoStart=0"_qs, u"AutoLogin=1"_qs, u"AutoLogin_user=kim"_qs});

    QObject owner;
    QProcess *planner = startPlanner(home.root(), {u"--own-folder"_qs}, &owner);
    QElapsedTimer sinceStart;
    sinceStart.start();
    QVERIFY(planner->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(home.readLines(u"users/kim/profile.dwd"_qs).value(ProfileVerifier),
                              u"a83f0e62d9c4b7158f2a6e03c9d7b41e8025f6ca"_qs, 30000);
    // Not before the five-second countdown ran out (a slower machine only makes it later).
    QVERIFY2(sinceStart.elapsed() >= 5000, qPrintable(QString::number(sinceStart.elapsed())));
    QCOMPARE(planner->state(), QProcess::Running);
    stop(planner);
}

// SIGTERM, as a logout sends it, after an automatic login: the program ends the ordinary way without
// the close question, which nobody could answer, and the day's automatic backup is written.
void StartupTest::terminationWritesTheBackup()
{
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs, u"c4e8a2f06b1d9375e0a4c8f2b6d01e93"_qs);
    addStoreFiles(home, u"kim"_qs);
    QVERIFY(QDir().mkpath(home.path(u"users/kim/backup"_qs)));
    home.writeLines(u"settings.vtd"_qs, {u"AutoStart=0"_qs, u"AutoLogin=1"_qs, u"AutoLogin_user=kim"_qs});
    home.writeLines(u"users/kim/settings.dwd"_qs, {u"CloseConfirm=1"_qs, u"ComBackup=1"_qs});

    QObject owner;
    QProcess *planner = startPlanner(home.root(), {}, &owner);
    QVERIFY(planner->waitForStarted());
    // The replaced verifier tells that the after-login run is over.
    QTRY_COMPARE_WITH_TIMEOUT(home.readLines(u"users/kim/profile.dwd"_qs).value(ProfileVerifier),
                              u"a83f0e62d9c4b7158f2a6e03c9d7b41e8025f6ca"_qs, 30000);
    QVERIFY(QDir(home.path(u"users/kim/backup"_qs)).isEmpty());
    planner->terminate();
    const bool ended = planner->waitForFinished(30000);
    const QByteArray said = planner->readAll();
    if (!ended)
        stop(planner);
    QVERIFY2(ended, said.constData());
    QCOMPARE(planner->exitStatus(), QProcess::NormalExit);
    QCOMPARE(planner->exitCode(), 0);
    const QStringList backups = QDir(home.path(u"users/kim/backup"_qs)).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(backups.first().startsWith(u"autobackup-"_qs));
    QVERIFY(!home.readLines(u"users/kim/backup/"_qs + backups.first()).isEmpty());
}

void StartupTest::terminationAndTheMemo_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QByteArray>("waitFor");
    QTest::addColumn<QString>("typed");
    QTest::newRow("typed into after a late load")
        << u"user:kim,memo,type:끝에 쓴 글,stay"_qs << QByteArray("memo-typed") << u"끝에 쓴 글"_qs;
    QTest::newRow("never shown") << u"user:kim,stay"_qs << QByteArray("main-shown") << QString();
    QTest::newRow("still being read") << u"user:kim,ask,stay"_qs << QByteArray("memo-asked") << QString();
}

// SIGTERM with a memo large enough to be read on the worker: what was typed into it is written; a memo
// never shown, or still being read, keeps its bytes.
void StartupTest::terminationAndTheMemo()
{
    QFETCH(QString, probe);
    QFETCH(QByteArray, waitFor);
    QFETCH(QString, typed);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    addStoreFiles(home, u"kim"_qs);
    QString text;
    for (int i = 0; i < 4000; ++i)
        text += u"메모 한 줄 "_qs + QString::number(i) + u'\n';
    QTextDocument memo;
    memo.setPlainText(text);
    home.writeBytes(u"users/kim/memo.dwd"_qs, writeRichText(memo));
    const QByteArray before = home.readBytes(u"users/kim/memo.dwd"_qs);

    QObject owner;
    QProcess *planner = startPlanner(home.root(), {}, &owner, probe);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += planner->readAll()).contains(waitFor), 60000);
    planner->terminate();
    const bool ended = planner->waitForFinished(60000);
    said += planner->readAll();
    if (!ended)
        stop(planner);
    QVERIFY2(ended, said.constData());
    QCOMPARE(planner->exitStatus(), QProcess::NormalExit);
    QCOMPARE(planner->exitCode(), 0);
    if (typed.isEmpty()) {
        QCOMPARE(home.readBytes(u"users/kim/memo.dwd"_qs), before);
        return;
    }
    QVERIFY(readRichText(home.readBytes(u"users/kim/memo.dwd"_qs), &memo));
    QCOMPARE(memo.toPlainText(), text + typed);
}

void StartupTest::startupProbe_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QStringList>("milestones");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("login window only") << u"quit"_qs
                                       << QStringList{u"login-shown"_qs, u"login-painted"_qs, u"login-settled"_qs} << 0;
    QTest::newRow("through the login") << u"user:kim"_qs
                                       << QStringList{u"login-shown"_qs, u"login-settled"_qs, u"user-chosen"_qs,
                                                      u"main-shown"_qs}
                                       << 0;
    QTest::newRow("the memo and its auto-save")
        << u"user:kim,memo,type:끝에 쓴 글,autosave"_qs
        << QStringList{u"main-shown"_qs,     u"memo-asked"_qs,        u"memo-shown"_qs,      u"memo-typed"_qs,
                       u"autosave-begin"_qs, u"autosave-returned"_qs, u"autosave-written"_qs}
        << 0;
    QTest::newRow("unknown user") << u"user:lee"_qs << QStringList{u"login-shown"_qs, u"probe-failed"_qs} << 3;
}

// The hook the start-up benchmark reads: its milestones in order, and the program ends by itself.
void StartupTest::startupProbe()
{
    QFETCH(QString, probe);
    QFETCH(QStringList, milestones);
    QFETCH(int, exitCode);
    test::ProgramFolderFixture home;
    home.addCompleteUser(u"kim"_qs);
    addStoreFiles(home, u"kim"_qs);
    QTextDocument memo;
    memo.setPlainText(u"메모"_qs);
    home.writeBytes(u"users/kim/memo.dwd"_qs, writeRichText(memo));

    QProcess planner;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DAYWEAVE_HOME"_qs, home.root());
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"ASAN_OPTIONS"_qs, u"detect_leaks=0"_qs);
    env.insert(u"DAYWEAVE_STARTUP_PROBE"_qs, probe);
    planner.setProcessEnvironment(env);
    planner.start(QStringLiteral(PLANDESK_FILE), {});
    QVERIFY(planner.waitForFinished(60000));
    QCOMPARE(planner.exitCode(), exitCode);

    QStringList seen;
    double last = 0;
    for (const QByteArray &line : planner.readAllStandardError().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (!milestones.contains(QString::fromLatin1(parts[0])))
            continue;
        seen.append(QString::fromLatin1(parts[0]));
        bool ok = false;
        const double at = parts[1].toDouble(&ok);
        if (ok) {
            QVERIFY(at >= last);
            last = at;
        }
    }
    QCOMPARE(seen, milestones);
    if (probe.contains(u"autosave")) {
        QVERIFY(readRichText(home.readBytes(u"users/kim/memo.dwd"_qs), &memo));
        QCOMPARE(memo.toPlainText(), u"메모끝에 쓴 글"_qs);
    }
}

void StartupTest::storedFontNameIsShownThroughNanum()
{
    app::installFontSubstitutions();
    QCOMPARE(QFontInfo(QFont(u"돋움"_qs)).family(), u"NanumGothic"_qs);
}

void StartupTest::qtTextsInKorean()
{
    QVERIFY(app::installKoreanTranslations());
    // The message boxes' buttons come from Qt's catalogue.
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes").contains(u"예"_qs));
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel").contains(u"취소"_qs));
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
