#pragma once

// What a password becomes: the profile's verifier and the schedule key, both iterated SHA-1.

#include <QByteArray>
#include <QString>

namespace dw {

// SHA-1 run count times, each run over the previous run's 40 lower-case hex digits; the first run
// hashes text. The result is always 40 lower-case hex characters.
QByteArray IteratedSha1Hex(QByteArrayView text, int count);

// The profile's password verifier (5 runs) and the schedule key (4 runs), over the password's CP949
// bytes. The verifier of a password is one run over its key. A character CP949 cannot hold would
// hash as '?': callers refuse such passwords where they are typed.
QString PasswordVerifierFor(const QString &password);
QByteArray ScheduleKeyFor(const QString &password);

} // namespace dw
