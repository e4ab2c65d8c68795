#pragma once

class TForm1;

namespace dw::app {

// Start-up milestones, for timing the whole program from outside (bench/startup). Nothing happens
// unless the environment variable DAYWEAVE_STARTUP_PROBE is set and not empty. When it is, each
// milestone prints one line on stderr, "<milestone> <ms>", the time read from CLOCK_MONOTONIC (one
// clock for every process of the machine) in milliseconds:
//   login-shown      the login window's first paint
//   login-painted    the login window's first paint done, every control drawn
//   login-settled    the work put off until after that paint done too (button pictures, about box)
//   user-chosen      the user is about to be chosen
//   main-shown       the main window's first paint
//   memo-asked       the memo page is about to be asked for ("memo" step)
//   memo-shown       the memo is in its editor and painted
//   memo-typed       text was typed at the end of the memo ("type:" step)
//   autosave-begin   the auto-save's tick is about to run ("autosave" step)
//   autosave-returned  the tick gave the thread back
//   autosave-written the time of the last save on the memo page changed: the file is written
//   quiet            the thread has been free since then ("quiet" step)
//   message-shown    a message box was painted; the line after it is "message-text <its text>", line
//                    breaks as spaces
// The value "quit" ends the program once the login window has settled. Otherwise the value is a
// list of steps separated by ",", run in turn:
//   user:<name>  chooses <name> in the list as a double click does and goes on to the loading at once
//                instead of after the one-second pause
//   memo         asks for the memo page and waits until the memo is shown
//   ask          asks for the memo page and goes on at once
//   type:<text>  types text at the end of the memo
//   autosave     runs the memo's auto-save tick and waits until the file is written
//   quiet        waits until the thread has been free for half a second (no hold over 20 ms)
//   stay         keeps the program running at the end; otherwise it ends after the last step
// The "autosave" and "quiet" steps also print the longest time the thread was held meanwhile, as
// "<step>-stall-from" and "<step>-stall-to". On a failure it prints "probe-failed <why>" and ends
// with 3.
void installStartupProbe(TForm1 &login);

} // namespace dw::app
