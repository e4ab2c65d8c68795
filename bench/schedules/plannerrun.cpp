#include "plannerrun.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace dw::bench {

namespace {

// A desktop session keeps its runtime folder (XDG_RUNTIME_DIR, where the planner's single-instance lock
// lies) in memory; a shell without a session leaves Qt a folder on disk, whose lock file's sync is
// no part of a start on a desktop. Empty when there is no memory file system to use.
QString runtimeFolder()
{
    static QTemporaryDir dir(QStringLiteral("/dev/shm/dayweave-bench-XXXXXX"));
    if (!dir.isValid())
        return QString();
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

} // namespace

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<Milestones> runWithProbe(const ProbeRun &run)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")) && !runtimeFolder().isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    env.insert(QStringLiteral("DAYWEAVE_HOME"), run.home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DAYWEAVE_STARTUP_PROBE"), run.probe);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    const double started = monotonicMs();
    process.start(run.program, run.arguments);
    if (!process.waitForFinished(run.timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    Milestones found;
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts)) {
        if (run.notes && line.startsWith(u"probe-note"))
            QTextStream(stderr) << line << '\n';
        const QStringList parts = line.split(u' ');
        bool ok = false;
        const double at = parts.size() == 2 ? parts[1].toDouble(&ok) : 0;
        if (ok)
            found.insert(parts[0], run.fromStart ? at - started : at);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || found.isEmpty()) {
        QTextStream(stderr) << run.program << " failed (exit " << process.exitCode() << "):\n" << err << '\n';
        return std::nullopt;
    }
    return found;
}

} // namespace dw::bench
