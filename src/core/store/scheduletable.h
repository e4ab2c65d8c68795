#pragma once

// The in-memory schedule table: one list of records per month, January 1980 to December 2029.
// (Filled out by the schedules store.)

#include <QList>
#include <QString>

#include <array>

namespace dw {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2029;

struct ScheduleRecord
{
    static constexpr int kLines = 20;
    std::array<QString, kLines> lines;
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
