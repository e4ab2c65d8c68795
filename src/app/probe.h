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
//   platform:<name>  fails unless the program runs on Qt's platform <name> (xcb, wayland)
//   strip:<how>  fails unless the desktop strip is there and "docked" or a "window" as <how> says
//   windows      opens each window the main window reaches (schedule dialog, settings, data settings,
//                group editor, import wizard, about box, phone), waits until it is painted, prints
//                "shown-<objectName>" and closes it again
//   stay         keeps the program running at the end; otherwise it ends after the last step
// The steps of bench/actions each time a user's action: "<action>-begin" as it starts,
// "<action>-settled" at the end of the last hold of the thread over 20 ms, once the thread has been
// free for half a second, and "<action>-held", the longest hold meanwhile in milliseconds (not a
// time). Holds and the settled time leave out the time the thread waited for a processor (the
// kernel's schedstat), which on a loaded machine is no hold of the program's;
// "<action>-settled-wall" keeps it. An action taken again is "<action>#2", and so on.
//   login:<name>   as user:<name> (action "login")
//   page:<button>  clicks one of the main window's page buttons (action "page-<button>")
//   range:<from>..<to>  types the ISO dates into the list page's from box, then its to box, then
//                  goes on to the list (action "range")
//   search:<text>  types the list page's search text and presses Enter (action "search", or "clear"
//                  for an empty text)
//   add:<name>     opens the schedule dialog for a new schedule, types the name and clicks 확인
//   edit:<name>    the same on the list page's first row (action "edit")
//   delete         deletes the list page's first row, answering the question with yes
// The "autosave" and "quiet" steps also print the longest time the thread was held meanwhile, as
// "<step>-stall-from" and "<step>-stall-to". On a failure it prints "probe-failed <why>" and ends
// with 3.
void installStartupProbe(TForm1 &login);

} // namespace dw::app
