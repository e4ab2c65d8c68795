#pragma once

class TForm1;

namespace dw::app {

// Start-up milestones, for timing the whole program from outside (bench/startup). Nothing happens
// unless the environment variable DAYWEAVE_STARTUP_PROBE is set and not empty. When it is, each
// milestone prints one line on stderr, "<milestone> <ms>", the time read from CLOCK_MONOTONIC (one
// clock for every process of the machine) in milliseconds:
//   login-shown   the login window's first paint
//   login-painted the login window's first paint done, every control drawn
//   user-chosen   the user is about to be chosen (value "user:<name>" only)
//   main-shown    the main window's first paint
// The value "quit" ends the program after login-shown. The value "user:<name>" chooses <name> in the
// list as a double click does, goes on to the loading at once instead of after the one-second pause,
// and ends the program after main-shown. On a failure it prints "probe-failed <why>" and ends with 3.
void installStartupProbe(TForm1 &login);

} // namespace dw::app
