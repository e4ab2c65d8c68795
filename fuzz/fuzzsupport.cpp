/*
 * Shared support for the fuzz targets, all state kept per process. fail() removes the run's
 * folders and aborts, so libFuzzer keeps the input as a crash. initialize() makes the application
 * object once. splitParts() cuts one input into several files. Home::instance() builds the program
 * folder lazily on its first call, and freshLogin() resets the user's stores before each run.
 * outsideSnapshot() and checkSameOutside() compare everything beside the user's folder before and
 * after a run, and tableRecords() flattens a schedule table so two tables can be compared byte for
 * byte.
 */
#include "fuzzsupport.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace dw::fuzz {

namespace {
// Empty until Home::instance() sets it, so a failure before then removes nothing.
QString homeToRemove; // the run's program folder, removed when a property fails
}

// std::abort runs no destructors, so the folder is removed here, before the abort.
void fail(const char *property, const QString &detail)
{
    if (!homeToRemove.isEmpty())
        QDir(homeToRemove).removeRecursively();
    std::fprintf(stderr, "\n*** property broken: %s\n%s\n", property, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

namespace {
// Drops every message but a fatal one; a fatal one is printed and aborts, so the run still ends as
// a crash with its text.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// Never destroyed: Qt's own statics are gone by the time a static destructor would run.
QCoreApplication *application = nullptr;
} // namespace

void initialize(bool gui)
{
    // A second call does nothing: the process keeps its first application object, GUI or not.
    if (application)
        return;
    qInstallMessageHandler(quiet);
    // A TMPDIR the caller already set is kept; /dev/shm is used only when TMPDIR is empty and
    // /dev/shm is writable.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // Static because Qt requires argc and argv to stay valid for the application object's whole
    // life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (gui) {
        // Set before the QGuiApplication is constructed, since its constructor loads the platform
        // plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QGuiApplication(argc, argv);
    } else {
        application = new QCoreApplication(argc, argv);
    }
    // Both store classes get handlers that discard the error text.
    SchClass::setErrorHandler([](const QString &) {});
    SchRepClass::setErrorHandler([](const QString &) {});
}

} // namespace dw::fuzz

// Most targets need no more than this; one that needs the GUI application defines its own.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *, char ***)
{
    dw::fuzz::initialize();
    return 0;
}

namespace dw::fuzz {

// Splits on lines that are exactly "=====" followed by a line end, where "\r\n", "\r" and "\n"
// each count as one line end. The part before a separator keeps its own last line end:
// "a\r\n=====\r\nb" gives "a\r\n" and "b". A final "=====" with no line end after it is not a
// separator, because next equals end there. An empty input gives one empty part.
QList<QByteArray> splitParts(QByteArrayView data)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    qsizetype lineStart = 0;
    const qsizetype size = data.size();
    while (lineStart <= size) {
        qsizetype end = lineStart;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < size && data[next] == '\r')
            ++next;
        // A '\n' is taken alone, or right after the '\r' just consumed, so "\n\r" counts as two
        // line ends.
        if (next < size && data[next] == '\n' && (next == end || data[end] == '\r'))
            ++next;
        if (data.sliced(lineStart, end - lineStart) == "=====" && next > end) {
            parts.append(data.sliced(start, lineStart - start).toByteArray());
            start = next;
        }
        if (end >= size)
            break;
        lineStart = next;
    }
    parts.append(data.sliced(start).toByteArray());
    return parts;
}

// Built once and never deleted, like the application object. The other user's files and those
// beside the program folder give outsideSnapshot() something to watch.
Home &Home::instance()
{
    static Home *home = [] {
        auto *h = new Home;
        h->state = h->folder.addCompleteUser(h->user);
        h->userFolder = h->folder.path(QStringLiteral("users/") + h->user + u'/');
        // Something of another user's and something beside the program folder, for the snapshot.
        test::writeUserFilesAt(h->folder.path(QStringLiteral("users/lee/")));
        test::writeUserFilesAt(h->folder.outsidePath(QStringLiteral("outside/victim/")));
        homeToRemove = h->folder.outsidePath(QString());
        return h;
    }();
    return *home;
}

// Empty bytes delete the file instead of writing it, and missing parent folders are made. A write
// that fails is a fixture failure, not a broken property.
void Home::putFile(const QString &path, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("fixture", QStringLiteral("cannot write ") + path);
}

// Afterwards the folder exists and is empty, whether or not it existed before.
void Home::clearFolder(const QString &relative) const
{
    QDir(userFile(relative)).removeRecursively();
    QDir().mkpath(userFile(relative));
}

// The schedules bytes are built once; their header count of 2 matches the two records. The order
// is: files put in place, group files and profile written from a copy of the login state with next
// id 100, then the schedules loaded through a store. Any failure there aborts as a fixture
// failure.
LoginState Home::freshLogin() const
{
    static const QByteArray schedules = [] {
        QStringList lines{QStringLiteral("#schedule data#"), QString::number(kDataVersion), QStringLiteral("2")};
        lines += test::sampleRecord(1, QStringLiteral("회의"), QStringLiteral("2009-07-04"));
        lines += test::sampleRecord(2, QStringLiteral("옛 일정"), QStringLiteral("1970-01-01"));
        return linesToBytes(lines);
    }();
    put(QStringLiteral("schedules/schedules.dwsd"), schedules);
    clearFolder(QStringLiteral("schedules/details"));
    clearFolder(QStringLiteral("groups"));
    clearFolder(QStringLiteral("timetables"));
    LoginState fresh = state;
    fresh.Profiles[ProfileNextScheduleId] = QStringLiteral("100");
    QString error;
    if (!WriteGroupFiles(fresh, &error) || !SaveProfile(fresh, &error))
        fail("fixture", error);
    SchClass store(-1, -1, user, {false, fresh.ScheduleKey}, false, fresh.ScheduleLists, fresh.DataVersion);
    if (!store.LoadSchedules())
        fail("fixture", store.errorText());
    return fresh;
}

// Loads into an empty table with the login's key and version. Comparing through tableRecords()
// makes both record order and record bytes count.
void Home::checkSavedTable(const LoginState &loggedIn, const char *property) const
{
    ScheduleTable reloaded;
    SchClass store(-1, -1, user, {false, loggedIn.ScheduleKey}, false, reloaded, loggedIn.DataVersion);
    check(store.LoadSchedules(), property, store.errorText());
    check(tableRecords(reloaded) == tableRecords(loggedIn.ScheduleLists), property);
}

QMap<QString, QByteArray> Home::outsideSnapshot() const
{
    // What lstat says of each entry rather than its bytes: reading every file on every run would cost
    // more than the parsing. A write replaces or changes the file (inode, size, change time).
    QMap<QString, QByteArray> files;
    QDirIterator it(folder.outsidePath(QString()),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Skips the user's folder itself (userFolder without its trailing '/') and everything
        // under it.
        if (path.startsWith(userFolder) || path == userFolder.chopped(1))
            continue;
        // lstat records a symbolic link itself, without following it.
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            fail("fixture", QStringLiteral("cannot stat ") + path);
        files.insert(path, QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                               + QByteArray::number(qint64(st.st_mode)) + ' '
                               + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
                               + QByteArray::number(qint64(st.st_ctim.tv_nsec)));
    }
    return files;
}

// Only builds the list of changed paths when the maps differ.
void checkSameOutside(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                      const QString &detail)
{
    if (before == after)
        return;
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // A path missing from after reads as an empty value, which never equals a recorded stat
        // line, so deletions are listed here.
        if (after.value(it.key()) != it.value())
            changed.append(it.key());
    }
    // Paths that are new in after.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            changed.append(it.key());
    }
    fail("nothing outside the user's folder is touched", changed.join(u'\n') + u'\n' + detail);
}

// The bytes are copied, so the list stays valid after the table is gone.
QList<QByteArray> tableRecords(const ScheduleTable &table)
{
    QList<QByteArray> records;
    const auto add = [&records](const MonthList &list) {
        for (int i = 0; i < list.count(); ++i)
            records.append(list.recordBytes(i).toByteArray());
    };
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month)
            add(table.month(year, month));
    }
    add(table.outOfRange);
    return records;
}

// Walks the same months as tableRecords() plus outOfRange, counting without copying.
int recordCount(const ScheduleTable &table)
{
    int n = table.outOfRange.count();
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month)
            n += table.month(year, month).count();
    }
    return n;
}

} // namespace dw::fuzz
