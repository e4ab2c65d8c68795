// The month files of data versions before 10300 (schedules/<yyyymm>.dwsd), merged by the upgrade:
// one input holds the files of January, February, ... 2009, parted by lines "=====". When every
// file reads, the merge writes a schedules file that loads with all their records and removes the
// month files; when one does not, the merge stops with nothing changed.

#include "fuzzsupport.h"

#include "core/store/Schedules.h"
#include "core/text/linefile.h"
#include "core/upgrade/conversions.h"
#include "core/upgrade/monthfile.h"

#include <QDir>
#include <QFile>

using namespace dw;

namespace {
// Lines as the program's readers split them, as bytes.
QList<QByteArray> byteLines(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    LineCursor cursor(bytes);
    QByteArrayView line;
    bool crlf = false;
    while (cursor.next(line, crlf))
        lines.append(line.toByteArray());
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitParts(QByteArrayView(data, qsizetype(size))).mid(0, 12);
    fuzz::Home &home = fuzz::Home::instance();
    home.clearFolder(QStringLiteral("schedules"));
    bool allRead = true;
    int records = 0;
    for (int i = 0; i < parts.size(); ++i) {
        home.put(QStringLiteral("schedules/") + monthFileName(2009, i + 1), parts[i]);
        if (parts[i].isEmpty())
            continue;
        const auto month = parseMonthFile(parts[i]);
        allRead = allRead && month.has_value();
        records += month ? month->count : 0;
        if (const auto renewed = withVersionLine(parts[i], "10300")) {
            QList<QByteArray> expected = byteLines(parts[i]);
            expected[1] = "10300";
            fuzz::check(byteLines(*renewed) == expected && renewed->endsWith("\r\n"),
                        "a new version line changes line 1 only, and every line ends in CR LF");
        }
    }
    const auto before = test::treeSnapshot(home.userFile(QStringLiteral("schedules")));

    QString error;
    const bool merged = mergeSchedulesTo10300(
        UpgradeUser{home.user, {}}, [](const QString &) {}, &error);
    if (!merged) {
        fuzz::check(test::treeSnapshot(home.userFile(QStringLiteral("schedules"))) == before,
                    "a merge that stops changes nothing", error);
        return 0;
    }
    fuzz::check(allRead, "the merge succeeds only when every month file reads");
    ScheduleTable table;
    const auto bytes = readFileBytes(home.userFile(QStringLiteral("schedules/schedules.dwsd")));
    fuzz::check(bytes && parseSchedulesFile(*bytes, table, &error), "the merged schedules file loads", error);
    fuzz::check(fuzz::recordCount(table) == records, "the merged file holds every record of the month files");
    for (int i = 0; i < parts.size(); ++i) {
        fuzz::check(!QFile::exists(home.userFile(QStringLiteral("schedules/") + monthFileName(2009, i + 1))),
                    "the merge removes the month files");
    }
    return 0;
}
