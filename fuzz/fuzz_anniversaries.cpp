// The anniversary files (holidays, commemoration days, the user's own; one input holds the three,
// parted by lines "====="): the files that load are looked up on days of every kind; a refresh from
// the installation's templates writes files that load again and keep the user's show switches.

#include "fuzzsupport.h"

#include "core/store/Solnlun.h"
#include "core/store/annclass.h"
#include "core/text/linefile.h"

#include <algorithm>

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitParts(QByteArrayView(data, qsizetype(size)));
    fuzz::Home &home = fuzz::Home::instance();
    const char *files[] = {AnnClass::kHolidayFile, AnnClass::kCelebrateFile, AnnClass::kUserFile};
    for (int i = 0; i < 3; ++i)
        home.put(QStringLiteral("anniversary/") + QLatin1String(files[i]), parts.value(i));

    AnnClass store(home.user, AnnClass::All);
    if (!store.LoadAnniversaries(AnnClass::All))
        return 0;
    TSolLun calendar;
    const LunarConverter toLunar = lunarConverterOf(calendar);
    QStringList out;
    for (const auto &[year, month, day] : {std::array{2024, 2, 10}, std::array{2024, 5, 27}, std::array{2029, 12, 31},
                                           std::array{1980, 1, 1}, std::array{2023, 3, 22}}) {
        store.FindAnniversaries(year, month, day, out, toLunar);
    }

    fuzz::check(store.RefreshFromCommon(), "the provided files that loaded are refreshed", store.lastErrorText());
    AnnClass again(home.user, AnnClass::All);
    fuzz::check(again.LoadAnniversaries(AnnClass::All), "the refreshed files load again", again.lastErrorText());
    // Each file keeps its own switches: an entry of the same name in the other file is another entry.
    for (int i = 0; i < 2; ++i) {
        const auto mine = AnnClass::parseFile(linesFromBytes(parts.value(i))).value_or(QList<AnnClass::Entry>());
        const auto lines = readLineFile(home.userFile(QStringLiteral("anniversary/") + QLatin1String(files[i])));
        for (const AnnClass::Entry &now :
             AnnClass::parseFile(lines.value_or(QStringList())).value_or(QList<AnnClass::Entry>())) {
            // The first of the user's entries of that name is the one kept.
            const auto first =
                std::find_if(mine.begin(), mine.end(), [&](const AnnClass::Entry &e) { return e.name == now.name; });
            if (first != mine.end())
                fuzz::check(now.show == first->show, "a refresh keeps the user's show switch", now.name);
        }
    }
    return 0;
}
