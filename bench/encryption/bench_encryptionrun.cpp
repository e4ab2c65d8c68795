// Times the encryption run of the data settings on a large user (100k normal schedules, 1,000
// repeating ones, 5,000 details files) beside its floor: reading every file the run converts and
// writing the same bytes once beside it. Floors and runs are timed in turn, round after round, and
// each run is set against the floors of its own round.
//
//   bench_encryptionrun [normal schedules] [details files]

#include "generator.h"

#include "core/store/encryptionrun.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/atomicfile.h"
#include "core/text/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

using namespace dw;

namespace {

constexpr int kRuns = 5;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("benchpass");
const QString kOtherPassword = QStringLiteral("다른암호");

double timedMs(const std::function<bool()> &run)
{
    QElapsedTimer timer;
    timer.start();
    if (!run())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString fmt(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

// Rich text of a few hundred bytes to a few KiB, as a schedule's notes are.
QByteArray detailsText(int i)
{
    QByteArray text("{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil \\'b5\\'b8\\'bf\\'f2;}}\r\n\\f0\\fs18 ");
    const int words = 20 + (i * 37) % 400;
    for (int w = 0; w < words; ++w)
        text += "\\'c0\\'cf\\'c1\\'a4 note " + QByteArray::number(w) + ' ';
    text += "\\par\r\n}\r\n";
    return text;
}

QStringList runFiles()
{
    QStringList files{QStringLiteral("schedules/schedules.dwsd"), QStringLiteral("schedules/repeat.dwsd")};
    const QDir details(*userPath(kUser, QStringLiteral("schedules/details")));
    for (const QString &name : details.entryList({QStringLiteral("*.dwsd")}, QDir::Files, QDir::Name))
        files.append(QStringLiteral("schedules/details/") + name);
    return files;
}

// Read every file the run converts and write the same bytes once beside it; with `sync`, one sync of
// the file system at the end, as the run does before it commits; with `replace`, each copy then
// renamed over its original, as any change that must not leave a file half written does.
// The rename floor: the time of the last loop of floorPass with `replace`, plain rename(2) calls
// alone, set against the run's rename steps (whose folder syncs come later, in its finish).
double g_renameFloor = 0;

void syncFolderOf(const QString &relative)
{
    const int fd = ::open(QFile::encodeName(*userPath(kUser, relative)).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(fd);
    ::close(fd);
}

bool floorPass(bool sync, bool replace = false)
{
    const QStringList files = runFiles();
    for (const QString &file : files) {
        // Read as plainly as the system allows: the run's own checks of where a path leads are its
        // cost, not the floor's.
        QFile in(*userPath(kUser, file));
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray bytes = in.readAll();
        QFile out(*userPath(kUser, file) + QStringLiteral(".floor"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return false;
    }
    if (sync) {
        const int fd = ::open(QFile::encodeName(*userPath(kUser, QStringLiteral("schedules"))).constData(),
                              O_RDONLY | O_DIRECTORY);
        ::syncfs(fd);
        ::close(fd);
    }
    QList<QByteArray> from, to;
    for (const QString &file : files) {
        from.append(QFile::encodeName(*userPath(kUser, file) + QStringLiteral(".floor")));
        to.append(QFile::encodeName(*userPath(kUser, file)));
    }
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (replace)
            ::rename(from.at(i).constData(), to.at(i).constData());
        else
            ::unlink(from.at(i).constData());
    }
    if (replace) {
        g_renameFloor = double(timer.nsecsElapsed()) / 1e6;
        syncFolderOf(QStringLiteral("schedules"));
        syncFolderOf(QStringLiteral("schedules/details"));
    }
    return true;
}

// Milliseconds spent in each part of the last run: converting the files, the sync and commit, the
// renames, the finish (profile, journal).
struct Parts
{
    double convert = 0, commit = 0, rename = 0, finish = 0;
};
Parts g_parts;

bool runOnce(LoginState &state, EncryptionRun::Kind kind, const QString &password, const QString &newPassword = {})
{
    EncryptionRun run(state);
    if (run.start(kind, password, newPassword) != EncryptionRun::Refusal::None)
        return false;
    Parts parts;
    QElapsedTimer timer;
    timer.start();
    EncryptionRun::Stage last = run.stage();
    const auto account = [&](EncryptionRun::Stage stage) {
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        switch (stage) {
        case EncryptionRun::Stage::Commit:
            parts.commit += ms;
            break;
        case EncryptionRun::Stage::Rename:
            parts.rename += ms;
            break;
        case EncryptionRun::Stage::Finish:
            parts.finish += ms;
            break;
        default:
            parts.convert += ms;
        }
    };
    const bool ok = run.run([&](const EncryptionRun &r) {
        account(last);
        last = r.stage();
        return true;
    });
    account(last);
    g_parts = parts;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int normal = args.size() > 1 ? args[1].toInt() : 100'000;
    const int detailsFiles = args.size() > 2 ? args[2].toInt() : 5'000;
    QTextStream out(stdout);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    setProgramFolder(dir.path());
    bench::SyntheticUser user;
    user.name = kUser;
    user.normalSchedules = normal;
    user.repeatingSchedules = 1000;
    if (!bench::generateUser(dir.path(), user))
        return 1;
    qint64 detailsBytes = 0;
    for (int i = 0; i < detailsFiles; ++i) {
        const QByteArray text = detailsText(i);
        detailsBytes += text.size();
        if (!writeFileAtomic(*userPath(kUser, QStringLiteral("schedules/details/%1.dwsd").arg(i)), text))
            return 1;
    }
    LoginState state;
    state.CurrentUser = kUser;
    state.Profiles = ProfileDefault();
    state.Profiles[ProfileUserName] = kUser;
    state.Profiles[ProfileVerifier] = PasswordVerifierFor(kPassword);
    if (!SaveProfile(state))
        return 1;

    const qint64 schedulesBytes = QFile(*userPath(kUser, QStringLiteral("schedules/schedules.dwsd"))).size();
    out << "Encryption run: " << normal << " normal schedules (" << fmt(schedulesBytes / 1048576.0)
        << " MiB), 1000 repeating, " << detailsFiles << " details files (" << fmt(detailsBytes / 1048576.0)
        << " MiB); medians of " << kRuns
        << " rounds, each timing the floors and then the three runs, ratios the medians of a round's pairs\n";

    // Every figure of a round, and the ratios of the round's runs to its floors.
    QList<double> floor, floorSynced, floorReplaced, on, change, off, convert, convertRatio, renames, renameFloor,
        renameRatio;
    QList<double> ratios[3][3]; // run (on, change, off) x floor (plain, synced, replaced)
    QString password = kPassword;
    for (int i = 0; i < kRuns; ++i) {
        floor.append(timedMs([] { return floorPass(false); }));
        floorSynced.append(timedMs([] { return floorPass(true); }));
        floorReplaced.append(timedMs([] { return floorPass(true, true); }));
        renameFloor.append(g_renameFloor);
        const QString next = password == kPassword ? kOtherPassword : kPassword;
        const std::function<bool()> runs[3] = {
            [&] { return runOnce(state, EncryptionRun::Kind::SwitchOn, password); },
            [&] { return runOnce(state, EncryptionRun::Kind::ChangePassword, password, next); },
            [&] { return runOnce(state, EncryptionRun::Kind::SwitchOff, next); }};
        QList<double> *times[3] = {&on, &change, &off};
        for (int r = 0; r < 3; ++r) {
            const double ms = timedMs(runs[r]);
            if (ms < 0 || floor.last() < 0 || floorSynced.last() < 0 || floorReplaced.last() < 0) {
                out << "a run failed\n";
                return 1;
            }
            times[r]->append(ms);
            ratios[r][0].append(ms / floor.last());
            ratios[r][1].append(ms / floorSynced.last());
            ratios[r][2].append(ms / floorReplaced.last());
            // Each run converts the same files: its conversion is set against the plain floor, its
            // renames against the rename(2) calls of the same round.
            convert.append(g_parts.convert);
            convertRatio.append(g_parts.convert / floor.last());
            renames.append(g_parts.rename);
            renameRatio.append(g_parts.rename / renameFloor.last());
        }
        password = next;
    }
    out << "  floor: read and write the same bytes once            " << fmt(median(floor)) << " ms\n";
    out << "  floor with one sync of the file system              " << fmt(median(floorSynced)) << " ms\n";
    out << "  ... and each copy renamed over its original         " << fmt(median(floorReplaced)) << " ms\n";
    const auto row = [&](const char *what, const QList<double> &ms, const QList<double> *r) {
        out << "  " << what << fmt(median(ms)) << " ms  (x" << fmt(median(r[0]), 2) << " floor, x"
            << fmt(median(r[1]), 2) << " synced, x" << fmt(median(r[2]), 2) << " replaced)\n";
    };
    row("switching encryption on                             ", on, ratios[0]);
    row("password change, encryption on                      ", change, ratios[1]);
    row("switching encryption off                            ", off, ratios[2]);
    out << "  the runs' parts: converting " << fmt(median(convert)) << " ms, sync and commit " << fmt(g_parts.commit)
        << " ms (last run), renames " << fmt(median(renames)) << " ms, profile and journal " << fmt(g_parts.finish)
        << " ms (last run)\n";
    out << "  converting " << fmt(median(convert)) << " ms against reading and writing the same bytes once "
        << fmt(median(floor)) << " ms: x" << fmt(median(convertRatio), 2) << "\n";
    const double renameGoal = median(renameRatio);
    out << "  renames " << fmt(median(renames)) << " ms against as many rename(2) calls " << fmt(median(renameFloor))
        << " ms: x" << fmt(renameGoal, 2) << " (goal x1.5, " << (renameGoal <= 1.5 ? "met" : "missed") << ")\n";
    return 0;
}
