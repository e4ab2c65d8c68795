// The encryption run's journal (encryptionrun.dwd), settled at login: whatever it says, nothing
// outside the user's folder is renamed, removed or written; a run undone leaves no converted file
// it names, and a run completed leaves a profile that loads with the journal's verifier and flag.

#include "fuzzsupport.h"

#include "core/store/encryptionrun.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"

#include <QFile>

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Home &home = fuzz::Home::instance();
    // The files a run leaves: each schedule file with its converted copy beside it.
    static const QByteArray profile = linesToBytes(home.state.Profiles);
    home.put(QStringLiteral("profile.dwd"), profile);
    home.clearFolder(QStringLiteral("schedules"));
    for (const char *file : {"schedules/schedules.dwsd", "schedules/repeat.dwsd", "schedules/details/7.dwsd"}) {
        home.put(QLatin1String(file), QByteArray("old ") + file);
        home.put(QLatin1String(file) + QStringLiteral(".converted"), QByteArray("converted ") + file);
    }
    const QByteArray journal(reinterpret_cast<const char *>(data), qsizetype(size));
    home.put(QStringLiteral("encryptionrun.dwd"), journal.isEmpty() ? QByteArray("\r\n") : journal);
    const auto outside = home.outsideSnapshot();

    const InterruptedRunResult result = finishInterruptedEncryptionRun(home.user);
    fuzz::checkSameOutside(outside, home.outsideSnapshot(), result.error);
    using Outcome = InterruptedRunResult::Outcome;
    if (result.outcome == Outcome::RolledBack || result.outcome == Outcome::Completed) {
        fuzz::check(!QFile::exists(home.userFile(QStringLiteral("encryptionrun.dwd"))),
                    "a settled run's journal is removed");
        const QStringList lines = linesFromBytes(journal);
        for (const QString &file : lines.mid(5))
            fuzz::check(!QFile::exists(home.userFile(file + QStringLiteral(".converted"))),
                        "a settled run leaves no converted file it names", file);
    }
    if (result.outcome == Outcome::Completed) {
        LoginState state;
        state.CurrentUser = home.user;
        fuzz::check(loadProfile(state).ok(), "the profile of a completed run loads");
        const QStringList lines = linesFromBytes(journal);
        fuzz::check(state.Profiles[ProfileVerifier] == lines.value(3)
                        && state.Profiles[ProfileEncrypted] == lines.value(2),
                    "a completed run's profile holds the journal's verifier and flag");
    }
    return 0;
}
