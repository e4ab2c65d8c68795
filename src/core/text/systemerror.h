#pragma once

#include <QString>

namespace dw {

// The planner's own Korean text for a system error: the whole interface is Korean, and the system's
// texts follow the locale the program was started in ("No space left on device" under C or English).
// The errors a user can act on (no space, a read-only disk, no permission, nothing there, a file too
// large, a folder in a file's place) have texts of their own; any other names its number with the
// system's text.
QString systemErrorText(int errorNumber);

// The same for a text Qt made from a system error (QFileDevice::errorString(), qt_error_string()):
// a text that is no system error's is returned as it stands.
QString systemErrorText(const QString &systemText);

} // namespace dw

namespace dw {

// A failure as the user is told it: what could not be done, then the file or folder (when known),
// then why, each on a line of its own.
QString failureText(const QString &what, const QString &place, const QString &reason);

} // namespace dw
