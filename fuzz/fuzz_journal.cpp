// The encryption run's journal (encryptionrun.dwd), settled at login: whatever it says, nothing
// outside the user's folder is renamed, removed or written; a run undone leaves no converted file
// it names, and a run completed leaves a profile that loads with the journal's verifier and flag.

#include "fuzzsupport.h"

#include "store/encryptionrun.h"
#include "store/profile.h"
#include "text/linefile.h"

#include <QFile>

using namespace dw;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Home &home = fuzz::Home::instance();
    const LoginState fresh = home.freshLogin();
    for (const char *file : {"schedules/schedules.dwsd.converted", "schedules/repeat.dwsd.converted",
                             "schedules/details/7.dwsd", "schedules/details/7.dwsd.converted"})
        home.put(QLatin1String(file), QByteArray("converted ") + file);
    const QByteArray journal(reinterpret_cast<const char *>(data), qsizetype(size));
    home.put(QStringLiteral("encryptionrun.dwd"), journal.isEmpty() ? QByteArray("\r\n") : journal);
    const auto outside = home.outsideSnapshot();

    const InterruptedRunResult result = finishInterruptedEncryptionRun(home.user);
    fuzz::checkSameOutside(outside, home.outsideSnapshot(), result.error);
    using Outcome = InterruptedRunResult::Outcome;
    if (result.outcome == Outcome::RolledBack || result.outcome == Outcome::Completed) {
        fuzz::check(!QFile::exists(home.userFile(QStringLiteral("encryptionrun.dwd"))), "a settled run's journal is removed");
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
        fuzz::check(state.Profiles[ProfileVerifier] == lines.value(3) && state.Profiles[ProfileEncrypted] == lines.value(2),
                    "a completed run's profile holds the journal's verifier and flag");
    }
    (void)fresh;
    return 0;
}
