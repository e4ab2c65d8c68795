// The kernel lock behind the single instance and the upgrade's backup: only an open of the file by a
// living process holds it, whatever lies under its name.

#include "core/system/processlock.h"

#include "scopedmount.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <latch>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace dw;
using test::ScopedMount;

namespace {

// What lies under the lock's name (or around it) before the lock is asked for.
enum class Plant {
    Nothing,
    EmptyFile,         // a program killed between making the file and writing it
    Garbage,           // bytes that are no process id
    QtLockOfLiveCopy,  // the text of a lock file naming a process that runs (this one)
    KilledHolder,      // a program that held the lock and was killed
    EmptyFolder,       // a folder in the file's place
    FolderWithFiles,   // a folder in the file's place that holds something
    LinkToFile,        // a link to a file elsewhere, which must not be touched
    DanglingLink,      // a link to nothing
    Pipe,              // a named pipe, which must not be waited on
    HeldByRunningCopy, // another open of the file holds the lock
    ReadOnlyFolder,    // the folder cannot be written and holds no lock file
    ReadOnlyWithFile,  // the folder cannot be written and holds the lock file
    FullDisk,          // the folder's disk has no block and no inode left
};

} // namespace

Q_DECLARE_METATYPE(Plant)
Q_DECLARE_METATYPE(dw::ProcessLock::State)

class TestProcessLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lockStates_data();
    void lockStates();
    void twoAtTheSameInstant_data();
    void twoAtTheSameInstant();
};

void TestProcessLock::lockStates_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<ProcessLock::State>("state");
    using S = ProcessLock::State;
    QTest::newRow("nothing") << Plant::Nothing << S::Held;
    QTest::newRow("an empty file") << Plant::EmptyFile << S::Held;
    QTest::newRow("garbage") << Plant::Garbage << S::Held;
    QTest::newRow("a lock text naming a live process") << Plant::QtLockOfLiveCopy << S::Held;
    QTest::newRow("the lock of a killed program") << Plant::KilledHolder << S::Held;
    QTest::newRow("an empty folder in its place") << Plant::EmptyFolder << S::Held;
    QTest::newRow("a folder with files in its place") << Plant::FolderWithFiles << S::Unavailable;
    QTest::newRow("a link to another file") << Plant::LinkToFile << S::Held;
    QTest::newRow("a link to nothing") << Plant::DanglingLink << S::Held;
    QTest::newRow("a named pipe") << Plant::Pipe << S::Held;
    QTest::newRow("held by a running copy") << Plant::HeldByRunningCopy << S::HeldByOther;
    QTest::newRow("read-only folder") << Plant::ReadOnlyFolder << S::Unavailable;
    QTest::newRow("read-only folder with the file") << Plant::ReadOnlyWithFile << S::Held;
    QTest::newRow("full disk") << Plant::FullDisk << S::Unavailable;
}

// Only a running holder makes the lock HeldByOther; a lock that cannot be made says so; nothing
// waits. Once held, another open is refused until the holder lets go.
void TestProcessLock::lockStates()
{
    QFETCH(Plant, plant);
    QFETCH(ProcessLock::State, state);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString folder = scratch.filePath(u"folder"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString name = folder + u"/program.lock"_qs;
    const QByteArray path = QFile::encodeName(name);
    const QString elsewhere = scratch.filePath(u"elsewhere.txt"_qs);
    auto write = [](const QString &file, const QByteArray &bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };

    ProcessLock running(name);
    std::unique_ptr<ScopedMount> mount;
    switch (plant) {
    case Plant::Nothing:
        break;
    case Plant::EmptyFile:
        QVERIFY(write(name, {}));
        break;
    case Plant::Garbage:
        QVERIFY(write(name, "\x01\xff not a process\n"));
        break;
    case Plant::QtLockOfLiveCopy: {
        QLockFile live(scratch.filePath(u"live.lock"_qs));
        QVERIFY(live.tryLock(0));
        QFile text(scratch.filePath(u"live.lock"_qs));
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(write(name, text.readAll()));
        break;
    }
    case Plant::KilledHolder: {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CREAT, 0600);
            ::flock(fd, LOCK_EX);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QVERIFY(QFileInfo::exists(name));
        break;
    }
    case Plant::EmptyFolder:
        QVERIFY(QDir().mkdir(name));
        break;
    case Plant::FolderWithFiles:
        QVERIFY(QDir().mkdir(name));
        QVERIFY(write(name + u"/inside"_qs, "kept"));
        break;
    case Plant::LinkToFile:
        QVERIFY(write(elsewhere, "not ours"));
        QVERIFY(QFile::link(elsewhere, name));
        break;
    case Plant::DanglingLink:
        QVERIFY(QFile::link(elsewhere, name));
        break;
    case Plant::Pipe:
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        break;
    case Plant::HeldByRunningCopy:
        QCOMPARE(running.tryLock(), ProcessLock::State::Held);
        break;
    case Plant::ReadOnlyWithFile:
        QVERIFY(write(name, {}));
        Q_FALLTHROUGH();
    case Plant::ReadOnlyFolder:
        mount = std::make_unique<ScopedMount>(folder, ScopedMount::Kind::ReadOnly);
        if (!mount->active())
            QSKIP("Only a process that may mount makes a read-only folder here");
        break;
    case Plant::FullDisk:
        mount = std::make_unique<ScopedMount>(folder, ScopedMount::Kind::FullDisk);
        if (!mount->active())
            QSKIP("Only a process that may mount makes a full disk here");
        break;
    }

    ProcessLock lock(name);
    QCOMPARE(lock.tryLock(), state);
    QCOMPARE(lock.isHeld(), state == ProcessLock::State::Held);
    QCOMPARE(lock.errorString().isEmpty(), state != ProcessLock::State::Unavailable);
    if (plant == Plant::LinkToFile)
        QCOMPARE(QFile(elsewhere).exists() ? QFileInfo(elsewhere).size() : -1, qint64(8));
    if (plant == Plant::FolderWithFiles)
        QVERIFY(QFileInfo::exists(name + u"/inside"_qs));
    if (state == ProcessLock::State::HeldByOther) {
        running.unlock();
        QCOMPARE(lock.tryLock(), ProcessLock::State::Held);
    }
    if (!lock.isHeld())
        return;
    struct stat st;
    QCOMPARE(::lstat(path.constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    ProcessLock second(name);
    QCOMPARE(second.tryLock(), ProcessLock::State::HeldByOther);
    lock.unlock();
    // Removed as it is let go, where the folder can be written.
    QCOMPARE(QFileInfo::exists(name), plant == Plant::ReadOnlyWithFile);
    QCOMPARE(second.tryLock(), ProcessLock::State::Held);
}

void TestProcessLock::twoAtTheSameInstant_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::newRow("no file yet") << Plant::Nothing;
    QTest::newRow("an empty file") << Plant::EmptyFile;
    QTest::newRow("an empty folder in its place") << Plant::EmptyFolder;
    QTest::newRow("a link to nothing") << Plant::DanglingLink;
    QTest::newRow("as the holder lets go") << Plant::HeldByRunningCopy;
}

// Two starts at the same instant, a hundred times: exactly one holds the lock each time, the other
// finds it held, whatever lay under the name.
void TestProcessLock::twoAtTheSameInstant()
{
    QFETCH(Plant, plant);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    for (int round = 0; round < 100; ++round) {
        const QString name = scratch.filePath(QStringLiteral("round-%1.lock").arg(round));
        switch (plant) {
        case Plant::EmptyFile: {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            break;
        }
        case Plant::EmptyFolder:
            QVERIFY(QDir().mkdir(name));
            break;
        case Plant::DanglingLink:
            QVERIFY(QFile::link(scratch.filePath(u"nowhere"_qs), name));
            break;
        default:
            break;
        }
        ProcessLock holder(name);
        if (plant == Plant::HeldByRunningCopy)
            QCOMPARE(holder.tryLock(), ProcessLock::State::Held);
        ProcessLock one(name);
        ProcessLock two(name);
        std::atomic<int> held{0};
        std::atomic<int> refused{0};
        std::atomic<int> unavailable{0};
        const bool letsGo = holder.isHeld();
        std::latch start(letsGo ? 3 : 2);
        auto take = [&](ProcessLock &lock) {
            start.arrive_and_wait();
            switch (lock.tryLock()) {
            case ProcessLock::State::Held:
                ++held;
                break;
            case ProcessLock::State::HeldByOther:
                ++refused;
                break;
            case ProcessLock::State::Unavailable:
                ++unavailable;
                qWarning("%s", qPrintable(lock.errorString()));
                break;
            }
        };
        std::thread first([&] { take(one); });
        std::thread second([&] { take(two); });
        if (letsGo) {
            start.arrive_and_wait();
            holder.unlock();
        }
        first.join();
        second.join();
        const QString outcome = QStringLiteral("round %1: %2 held, %3 refused, %4 unavailable")
                                    .arg(round)
                                    .arg(held.load())
                                    .arg(refused.load())
                                    .arg(unavailable.load());
        QVERIFY2(unavailable == 0, qPrintable(outcome));
        // Letting go while the others ask, the holder may still have held it for both of them.
        if (letsGo)
            QVERIFY2(held <= 1, qPrintable(outcome));
        else
            QVERIFY2(held == 1 && refused == 1, qPrintable(outcome));
    }
}

QTEST_GUILESS_MAIN(TestProcessLock)
#include "tst_processlock.moc"
