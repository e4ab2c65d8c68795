#pragma once

// The in-memory schedule table: one list of records per month, January 1980 to December 2029.
// (Filled out by the schedules store.)

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <array>

namespace dw {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2029;

// One schedule: 20 text lines (id, done, name, group, detail group, kind, alarm, link, date,
// time set or period, am/pm, hour, minute, then seven lines of the repeat rule).
struct ScheduleRecord
{
    static constexpr int kLines = 20;
    enum Field {
        Id, Done, Name, Group, DetailGroup, Kind, Alarm, Link, Date, TimeSet, HalfOfDay, Hour, Minute,
        Rule13, Rule14, Rule15, Rule16, Rule17, Rule18, Rule19
    };
    std::array<QString, kLines> lines;

    QString &operator[](int field) { return lines[field]; }
    const QString &operator[](int field) const { return lines[field]; }

    // The 20 lines starting at `first`; nullopt when the list holds fewer.
    static std::optional<ScheduleRecord> fromLines(const QStringList &list, qsizetype first);
    void appendTo(QStringList &list) const;

    // Year, month and day of the date line, read strictly ("yyyy-mm-dd"); nullopt when it is not a date text.
    std::optional<std::array<int, 3>> dateParts() const;
    // Minutes after midnight on the 12-hour clock: (hour mod 12) * 60 + minute, + 720 unless "am".
    // nullopt when hour or minute is not a number.
    std::optional<int> minutes() const;

    friend bool operator==(const ScheduleRecord &, const ScheduleRecord &) = default;
};

class ScheduleTable final
{
public:
    static constexpr int kYears = kLastYear - kFirstYear + 1;

    static bool inRange(int year, int month)
    {
        return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12;
    }
    // Callers check inRange first.
    QList<ScheduleRecord> &month(int year, int month) { return m_months[index(year, month)]; }
    const QList<ScheduleRecord> &month(int year, int month) const { return m_months[index(year, month)]; }

    void clear()
    {
        for (auto &m : m_months)
            m.clear();
        outOfRange.clear();
    }

    // Records whose date lies outside the table: kept aside and written back unchanged.
    QList<ScheduleRecord> outOfRange;

private:
    static int index(int year, int month) { return (year - kFirstYear) * 12 + (month - 1); }
    std::array<QList<ScheduleRecord>, kYears * 12> m_months;
};

} // namespace dw
