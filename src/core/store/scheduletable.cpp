#include "scheduletable.h"

#include "text/numbers.h"

namespace dw {

std::optional<ScheduleRecord> ScheduleRecord::fromLines(const QStringList &list, qsizetype first)
{
    if (first < 0 || first + kLines > list.size())
        return std::nullopt;
    ScheduleRecord record;
    for (int i = 0; i < kLines; ++i)
        record.lines[i] = list[first + i];
    return record;
}

void ScheduleRecord::appendTo(QStringList &list) const
{
    for (const QString &line : lines)
        list.append(line);
}

std::optional<std::array<int, 3>> ScheduleRecord::dateParts() const
{
    const QString &date = lines[Date];
    if (date.size() != 10 || date[4] != u'-' || date[7] != u'-')
        return std::nullopt;
    const auto y = parseStrictInt(QStringView(date).mid(0, 4));
    const auto m = parseStrictInt(QStringView(date).mid(5, 2));
    const auto d = parseStrictInt(QStringView(date).mid(8, 2));
    if (!y || !m || !d || *y < 0 || *m < 0 || *d < 0)
        return std::nullopt;
    return std::array<int, 3>{*y, *m, *d};
}

std::optional<int> ScheduleRecord::minutes() const
{
    const auto hour = parseStrictInt(lines[Hour]);
    const auto minute = parseStrictInt(lines[Minute]);
    if (!hour || !minute)
        return std::nullopt;
    int total = (*hour % 12) * 60 + *minute;
    if (lines[HalfOfDay] != u"am")
        total += 720;
    return total;
}

} // namespace dw
