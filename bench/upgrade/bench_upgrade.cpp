// Times the upgrade of a user at data version 10000 with 100k schedules in 600 month files to 10300:
// every state of the run as the window's timer drives it, without the window. Beside it, the floor:
// reading every month file once and writing the same bytes once, into the same 600 files through the
// same atomic writes (and, for scale, into one file), and deleting the 600 files. Each round times
// them all in turn, and each ratio is the median of the rounds' own.
//
//   bench_upgrade [schedules]     (default 100000)

#include "generator.h"

#include "core/store/Schedules.h"
#include "core/store/cipher.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "core/upgrade/monthfile.h"
#include "core/upgrade/upgraderun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <functional>

using namespace dw;

namespace {

constexpr int kRuns = 5;
const QString kUser = QStringLiteral("bench");

bool fail(const QString &what)
{
    QTextStream(stderr) << what << '\n';
    return false;
}

QString fmt(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QString benchPath(const QString &relative)
{
    return *userPath(kUser, relative);
}

bool writeLines(const QString &relative, const QStringList &lines)
{
    return writeFileAtomic(benchPath(relative), linesToBytes(lines));
}

// A user as version 10000 left one: the generator's schedules split into one file per month, the
// profile, one group. Kept in `pristine` and copied afresh for every run.
bool makeOldUser(const QString &pristine, int schedules, bool encrypted)
{
    setProgramFolder(pristine);
    QDir().mkpath(pristine + QStringLiteral("/users"));
    if (!bench::generateUser(pristine, {kUser, schedules, 0, encrypted, 7}))
        return fail(QStringLiteral("generator failed"));
    const QString schedulesPath = benchPath(QStringLiteral("schedules/schedules.dwsd"));
    QByteArray plain = readFileBytes(schedulesPath).value_or(QByteArray());
    if (encrypted)
        plain = decipherBytes(plain, bench::kBenchKey, CipherRule::Schedules);
    ScheduleTable table;
    if (!parseSchedulesFile(plain, table))
        return fail(QStringLiteral("generated file does not parse"));
    QFile::remove(schedulesPath);
    QFile::remove(benchPath(QStringLiteral("schedules/repeat.dwsd")));
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const MonthList &list = table.month(year, month);
            QByteArray bytes = "#schedule data#\r\n10000\r\n" + QByteArray::number(list.count()) + "\r\n";
            bytes.append(list.bytes());
            if (encrypted)
                bytes = encipherBytes(bytes, bench::kBenchKey, CipherRule::Schedules);
            if (!writeFileAtomic(benchPath(QStringLiteral("schedules/") + monthFileName(year, month)), bytes))
                return fail(QStringLiteral("month file not written"));
        }
    }
    QStringList general{QStringLiteral("#groupdet data#"),
                        QStringLiteral("10000"),
                        QStringLiteral("0"),
                        QStringLiteral("일반"),
                        QStringLiteral("1"),
                        QStringLiteral("일반")};
    for (int i = 0; i < 9; ++i)
        general.append(QStringLiteral("0"));
    const bool written = writeLines(QStringLiteral("profile.dwd"),
                                    {QStringLiteral("#profile data#"), QStringLiteral("10000"), QStringLiteral("0"),
                                     kUser, kUser, QString(), QStringLiteral("1"), QStringLiteral("13948116"),
                                     QString(40, u'0'), encrypted ? QStringLiteral("1") : QStringLiteral("0")})
                         && writeLines(QStringLiteral("group.dwd"),
                                       {QStringLiteral("#group data#"), QStringLiteral("10000"), QStringLiteral("1")})
                         && QDir().mkpath(benchPath(QStringLiteral("groups")))
                         && writeLines(QStringLiteral("groups/0.dwd"), general);
    if (!written)
        return fail(QStringLiteral("profile or groups not written"));
    return copyTree(QStringLiteral(DAYWEAVE_SOURCE_DATA), pristine + QStringLiteral("/data"));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timedMs(const std::function<bool()> &run)
{
    // The copies made before a run would otherwise be flushed by the run's first file sync.
    ::sync();
    QElapsedTimer timer;
    timer.start();
    if (!run())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

bool measure(int schedules, bool encrypted)
{
    QTemporaryDir root;
    const QString pristine = root.path() + QStringLiteral("/pristine");
    if (!makeOldUser(pristine, schedules, encrypted))
        return false;
    QList<QString> monthPaths;
    qint64 bytes = 0;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            monthPaths.append(benchPath(QStringLiteral("schedules/") + monthFileName(year, month)));
            bytes += QFileInfo(monthPaths.last()).size();
        }
    }

    // Each round times the upgrade, the floors and the deletion in turn, so that every figure of a
    // round meets the same disk: the ratios are the medians of the rounds' own.
    QList<double> upgrade, versionSteps, merge, floorFiles, floorOne, removal, againstOne, againstDeletion,
        againstFiles;
    for (int run = 0; run < kRuns; ++run) {
        const QString folder = root.path() + QStringLiteral("/run%1").arg(run);
        if (!copyTree(pristine, folder))
            return fail(QStringLiteral("copy failed"));
        setProgramFolder(folder);
        // The pump runs after each of the three schedule conversions of one tick: it splits the merge
        // from the two version steps before it.
        QList<double> marks;
        QElapsedTimer clock;
        const double ms = timedMs([&] {
            clock.start();
            UpgradeRun upgradeRun({kUser, {encrypted, encrypted ? bench::kBenchKey : QByteArray()}},
                                  [](const QString &) {});
            upgradeRun.pump = [&] { marks.append(double(clock.nsecsElapsed()) / 1e6); };
            QString error;
            UpgradeRun::Tick tick = UpgradeRun::Tick::Again;
            while (tick == UpgradeRun::Tick::Again)
                tick = upgradeRun.Timer1Tick(&error);
            return tick == UpgradeRun::Tick::Done || fail(error);
        });
        if (ms < 0 || marks.size() < 3)
            return false;
        upgrade.append(ms);
        versionSteps.append(marks[1]);
        merge.append(marks[2] - marks[1]);
        QDir(folder).removeRecursively();

        // What deleting the 600 month files alone costs, which the merge must do after writing.
        const QString doomed = root.path() + QStringLiteral("/doomed");
        if (!copyTree(pristine + QStringLiteral("/users/bench/schedules"), doomed))
            return fail(QStringLiteral("copy failed"));
        removal.append(timedMs([&] {
            for (int year = kFirstYear; year <= kLastYear; ++year) {
                for (int month = 1; month <= 12; ++month) {
                    if (!QFile::remove(doomed + u'/' + monthFileName(year, month)))
                        return false;
                }
            }
            return true;
        }));
        QDir(doomed).removeRecursively();

        // The floors, over the pristine month files.
        setProgramFolder(pristine);
        const QString one = root.path() + QStringLiteral("/one.dwsd");
        floorOne.append(timedMs([&] {
            QByteArray all;
            all.reserve(bytes);
            for (const QString &path : std::as_const(monthPaths))
                all.append(readFileBytes(path).value_or(QByteArray()));
            return writeFileAtomic(one, all);
        }));
        floorFiles.append(timedMs([&] {
            for (const QString &path : std::as_const(monthPaths)) {
                const auto read = readFileBytes(path);
                if (!read || !writeFileAtomic(path, *read))
                    return false;
            }
            return true;
        }));
        if (removal.last() < 0 || floorOne.last() < 0 || floorFiles.last() < 0)
            return fail(QStringLiteral("a floor failed"));
        againstOne.append(ms / floorOne.last());
        againstDeletion.append(ms / (floorOne.last() + removal.last()));
        againstFiles.append(ms / floorFiles.last());
    }
    const double m = median(upgrade);
    const double steps = median(versionSteps);
    const double merged = median(merge);
    QTextStream(stdout) << QStringLiteral(
                               "%1 %2 schedules, %3 MiB in 600 month files\n"
                               "  upgrade %4 ms (version steps 10100 and 10200 %5 ms, merge %6 ms, the rest %7 ms)\n"
                               "  floor: read the 600 files and write their bytes as one file %8 ms -> x%9\n"
                               "  deleting the 600 month files alone %10 ms; upgrade against floor + deletion x%11\n"
                               "  read and write back each of the 600 files once %12 ms -> x%13\n")
                               .arg(encrypted ? QStringLiteral("enciphered") : QStringLiteral("plain"))
                               .arg(schedules)
                               .arg(fmt(double(bytes) / (1024.0 * 1024.0), 1), fmt(m), fmt(steps), fmt(merged),
                                    fmt(m - steps - merged), fmt(median(floorOne)), fmt(median(againstOne), 2))
                               .arg(fmt(median(removal)), fmt(median(againstDeletion), 2), fmt(median(floorFiles)),
                                    fmt(median(againstFiles), 2));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int schedules = args.size() > 1 ? args[1].toInt() : 100000;
    QTextStream(stdout)
        << QStringLiteral("Upgrade of a 10000-version user to 10300 (medians of %1 rounds, each timing the upgrade, "
                          "the deletion and the floors in turn)\n")
               .arg(kRuns);
    const bool ok = measure(schedules, false) && measure(schedules, true);
    return ok ? 0 : 1;
}
