// The version file of the update check: the first line is the newest version (Current only when it
// is the running version, character for character), the rest the news; an empty first line fails.

#include "fuzzsupport.h"

#include "core/online/versioncheck.h"
#include "core/text/linefile.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView body(data, qsizetype(size));
    const QString running = QStringLiteral("2.1.0");
    const VersionAnswer answer = readVersionFile(body, running);
    const QStringList lines = linesFromBytes(body);
    if (lines.isEmpty() || lines.first().isEmpty()) {
        fuzz::check(answer.kind == VersionAnswer::Kind::Failure, "no first line is a failure");
        return 0;
    }
    fuzz::check(answer.newest == lines.first() && answer.news == lines.mid(1), "the newest version and the news");
    fuzz::check((answer.kind == VersionAnswer::Kind::Current) == (answer.newest == running),
                "Current only for the running version");
    fuzz::check(!answer.newest.contains(u'\r') && !answer.newest.contains(u'\n'), "a version is one line");
    updatePageUrl(answer.newest);
    return 0;
}
