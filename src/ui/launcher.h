#pragma once

#include <QString>

#include <functional>

namespace dw::ui {

// Starts another program of the installation beside the planner: no shell, no arguments, nothing
// waits for it. Tests install a launcher that records the call instead.
using ProgramLauncher = std::function<bool(const QString &programFile)>;

bool startProgram(const QString &programFile);
void setProgramLauncher(ProgramLauncher launcher);

// A program file that sits beside the running planner (the build and the installation keep the
// programs together; the data folder may lie elsewhere).
QString siblingProgramFile(const QString &name);

} // namespace dw::ui
