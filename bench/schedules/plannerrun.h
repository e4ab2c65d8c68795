#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dw::bench {

// Milliseconds on CLOCK_MONOTONIC, the one clock of every process of the machine, which the
// planner's start-up probe prints its milestones by.
double monotonicMs();
double median(QList<double> values);

// Milestone name -> milliseconds, as the probe (src/app/probe.h) printed them.
using Milestones = QHash<QString, double>;

struct ProbeRun
{
    QString program;
    QStringList arguments;
    QString home;  // DAYWEAVE_HOME
    QString probe; // DAYWEAVE_STARTUP_PROBE
    int timeoutMs = 120'000;
    bool fromStart = true; // milestones as milliseconds after the process was started; else as printed
    bool notes = false;    // the probe's notes ("probe-note ...") passed on to stderr
};
// Runs the program offscreen with the probe's steps and reads the milestones it printed on stderr;
// nullopt (and what it printed, on stderr) when it failed or printed none.
std::optional<Milestones> runWithProbe(const ProbeRun &run);

} // namespace dw::bench
