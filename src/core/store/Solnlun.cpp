/*
 * Converts between Gregorian dates and Korean lunar dates by counting days from a fixed epoch
 * through a compile-time table of lunar month lengths. Each table row encodes one lunar year.
 * kYearStarts, built at compile time from those rows, gives the days before each year, so
 * Solar2Lunar finds the year by binary search and then walks its months. Lunar2Solar goes the
 * other way, summing the months before the wanted one and adding the day. Each conversion reads
 * one set of fields and writes the other set only when it succeeds.
 */
#include "core/store/Solnlun.h"

#include "core/text/clock.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <string_view>

namespace dw {

namespace {

// The number of rows the table must hold: 2043 - 1881 + 1 = 163.
constexpr int kLunarYears = TSolLun::kLastLunarYear - TSolLun::kFirstLunarYear + 1;

// One row per lunar year, one character per month in calendar order: '1' 29 days, '2' 30 days,
// '3' a 29-day leap month, '4' a 30-day leap month; a 13th character '0' means no leap month.
// Rows 1965, 1966, 1990, 2004, 2005, 2006, 2015, 2016, 2017, 2033, 2036 and 2042 follow the Korean
// standard calendar (the widely copied table put Seollal 2006 and 2016 a day late); the total
// length of the table is the same.
constexpr std::array<std::string_view, kLunarYears> kMonthTable = {
    /* 1881 */ "1212122322121", "1212121221220", "1121121222120", "2112132122122", "2112112121220",
    /* 1886 */ "2121211212120", "2212321121212", "2122121121210", "2122121212120", "1232122121212",
    /* 1891 */ "1212121221220", "1121123221222", "1121121212220", "1212112121220", "2121231212121",
    /* 1896 */ "2221211212120", "1221212121210", "2123221212121", "2121212212120", "1211212232212",
    /* 1901 */ "1211212122210", "2121121212220", "1212132112212", "2212112112210", "2212211212120",
    /* 1906 */ "1221412121212", "1212122121210", "2112212122120", "1231212122212", "1211212122210",
    /* 1911 */ "2121123122122", "2121121122120", "2212112112120", "2212231212112", "2122121212120",
    /* 1916 */ "1212122121210", "2132122122121", "2112121222120", "1211212322122", "1211211221220",
    /* 1921 */ "2121121121220", "2122132112122", "1221212121120", "2121221212110", "2122321221212",
    /* 1926 */ "1121212212210", "2112121221220", "1231211221222", "1211211212220", "1221123121221",
    /* 1931 */ "2221121121210", "2221212112120", "1221241212112", "1212212212120", "1121212212210",
    /* 1936 */ "2114121212221", "2112112122210", "2211211412212", "2211211212120", "2212121121210",
    /* 1941 */ "2212214112121", "2122122121120", "1212122122120", "1121412122122", "1121121222120",
    /* 1946 */ "2112112122120", "2231211212122", "2121211212120", "2212121321212", "2122121121210",
    /* 1951 */ "2122121212120", "1212142121212", "1211221221220", "1121121221220", "2114112121222",
    /* 1956 */ "1212112121220", "2121211232122", "1221211212120", "1221212121210", "2121223212121",
    /* 1961 */ "2121212212120", "1211212212210", "2121321212221", "2121121212220", "1212112112220",
    /* 1966 */ "1223211211221", "2212211212120", "1221212321212", "1212122121210", "2112212122120",
    /* 1971 */ "1211232122212", "1211212122210", "2121121122210", "2212312112212", "2212112112120",
    /* 1976 */ "2212121232112", "2122121212110", "2212122121210", "2112124122121", "2112121221220",
    /* 1981 */ "1211211221220", "2121321122122", "2121121121220", "2122112112322", "1221212112120",
    /* 1986 */ "1221221212110", "2122123221212", "1121212212210", "2112121221220", "1211231221222",
    /* 1991 */ "1211211212220", "1221121121220", "1223212112121", "2221212112120", "1221221232112",
    /* 1996 */ "1212212122120", "1121212212210", "2112132212221", "2112112122210", "2211211212210",
    /* 2001 */ "2221321121212", "2212121121210", "2212212112120", "1232212121212", "1212122122110",
    /* 2006 */ "2121212322122", "1121121222120", "2112112122120", "2211231212122", "2121211212120",
    /* 2011 */ "2122121121210", "2124212112121", "2122121212120", "1212121223212", "1211212221210",
    /* 2016 */ "2121121221220", "1212132121222", "1212112121220", "2121211212120", "2122321121212",
    /* 2021 */ "1221212121210", "2121221212120", "1232121221212", "1211212212210", "2121123212221",
    /* 2026 */ "2121121212220", "1212112112220", "1221231211221", "2212211211220", "1212212121210",
    /* 2031 */ "2123212212121", "2112122122120", "1211212122232", "1211212122210", "2121121122120",
    /* 2036 */ "2212114112212", "2212112112120", "2212121211210", "2212232121211", "2122122121210",
    /* 2041 */ "2112122122120", "1231212122122", "1211211221220",
};

constexpr bool isLeapCode(char c)
{
    return c == '3' || c == '4';
}

constexpr int monthLength(char c)
{
    // A leap code is two above its regular code, so subtracting 26 instead of 28 gives the same
    // lengths: '1' and '3' give 29, while '2' and '4' give 30.
    return isLeapCode(c) ? 26 + (c - '0') : 28 + (c - '0');
}

constexpr int monthsIn(std::string_view row)
{
    // Any character other than '0' in the last slot is a thirteenth real month.
    return row[12] == '0' ? 12 : 13;
}

// Twelve regular months of 29 or 30 days, at most one leap month and never in first place.
constexpr bool wellFormed(std::string_view row)
{
    // A leap month in first place would have no regular month before it to take its number from.
    if (row.size() != 13 || isLeapCode(row[0]))
        return false;
    int regular = 0;
    int leap = 0;
    for (int k = 0; k < 13; ++k) {
        const char c = row[k];
        if (c == '1' || c == '2')
            ++regular;
        else if (isLeapCode(c))
            ++leap;
        else if (!(c == '0' && k == 12))
            return false;
    }
    // The row needs exactly one leap code when the last slot is used, and none when it is not.
    return regular == 12 && leap == (row[12] == '0' ? 0 : 1);
}

// A malformed row stops the build instead of shifting every later date.
static_assert(std::all_of(kMonthTable.begin(), kMonthTable.end(), wellFormed));

// Days before each lunar year, counted from the epoch; the last entry is the table's length.
constexpr std::array<int, kLunarYears + 1> kYearStarts = [] {
    std::array<int, kLunarYears + 1> starts{};
    // Each year's start plus its length is the next year's start, so starts[0] is 0 and the array
    // never decreases, as the binary search in Solar2Lunar needs.
    for (int i = 0; i < kLunarYears; ++i) {
        int length = 0;
        for (int k = 0; k < monthsIn(kMonthTable[i]); ++k)
            length += monthLength(kMonthTable[i][k]);
        starts[i + 1] = starts[i] + length;
    }
    return starts;
}();

static_assert(kYearStarts[1] == 384, "lunar 1881 has 384 days");
static_assert(kYearStarts[kLunarYears] == 59534, "the table runs from 1881-01-30 to 2044-01-29");

// Solar day of lunar 1881-01-01.
QDate epoch()
{
    // Offset 0 for both conversions.
    return QDate(1881, 1, 30);
}

} // namespace

TSolLun::TSolLun(QObject *owner) : QObject(owner)
{
    // The result of Solar2Lunar is not checked here, so a today outside the table's range leaves
    // the lunar fields at 0.
    const QDate today = Clock::today();
    m_solYear = quint16(today.year());
    m_solMonth = quint16(today.month());
    m_solDay = quint16(today.day());
    Solar2Lunar();
}

bool TSolLun::Solar2Lunar()
{
    const QDate date(m_solYear, m_solMonth, m_solDay);
    // QDate marks impossible dates such as February 30 as invalid.
    if (!date.isValid())
        return false;
    // Days from the epoch, 0 on lunar 1881-01-01.
    const qint64 offset = epoch().daysTo(date);
    // The last start is the table's total length, so the accepted offsets run from 0 to 59533.
    if (offset < 0 || offset >= kYearStarts[kLunarYears])
        return false;
    // upper_bound finds the first start above the offset, and the year is the one before it. For
    // example, offset 384 (the first day of lunar 1882) finds kYearStarts[2], giving year index 1.
    const auto next = std::upper_bound(kYearStarts.begin(), kYearStarts.end(), int(offset));
    const int yearIndex = int(next - kYearStarts.begin()) - 1;
    const std::string_view row = kMonthTable[yearIndex];

    int dayOfYear = int(offset) - kYearStarts[yearIndex];
    int month = 0;
    for (int k = 0; k < monthsIn(row); ++k) {
        // A leap month does not advance the count, so it carries the number of the month before
        // it.
        if (!isLeapCode(row[k]))
            ++month;
        const int length = monthLength(row[k]);
        // dayOfYear is zero-based and counts from the current month's start; once it is below that
        // month's length, this month holds the date.
        if (dayOfYear < length) {
            m_lunYear = quint16(kFirstLunarYear + yearIndex);
            m_lunMonth = quint16(month);
            m_lunDay = quint16(dayOfYear + 1);
            m_isLeap = isLeapCode(row[k]);
            return true;
        }
        dayOfYear -= length;
    }
    return false; // unreachable: the year's months cover its days
}

bool TSolLun::Lunar2Solar()
{
    // isLeap is not checked here; it is tested against the row below.
    if (m_lunYear < kFirstLunarYear || m_lunYear > kLastLunarYear || m_lunMonth < 1 || m_lunMonth > 12)
        return false;
    const int yearIndex = m_lunYear - kFirstLunarYear;
    const std::string_view row = kMonthTable[yearIndex];
    const int months = monthsIn(row);

    int offset = kYearStarts[yearIndex];
    int month = 0;
    int k = 0;
    for (; k < months; ++k) {
        // The loop stops at the slot of regular month m_lunMonth. At that point offset covers
        // every month before it, leap months included.
        if (!isLeapCode(row[k]) && ++month == m_lunMonth)
            break;
        offset += monthLength(row[k]);
    }
    if (k == months)
        return false; // unreachable: every row holds twelve regular months
    if (m_isLeap) {
        // The leap month for month m sits directly after regular month m, so it is accepted only
        // when the next slot holds a leap code.
        if (k + 1 >= months || !isLeapCode(row[k + 1]))
            return false;
        offset += monthLength(row[k]);
        ++k;
    }
    // The bound uses the chosen month's length, so day 30 of a 29-day month is refused.
    if (m_lunDay < 1 || m_lunDay > monthLength(row[k]))
        return false;
    // offset counts the days before day 1 of the month, hence the minus one. For example, lunar
    // 1881-01-01 gives 0 + 1 - 1 = 0, which is 1881-01-30.
    const QDate date = epoch().addDays(offset + m_lunDay - 1);
    m_solYear = quint16(date.year());
    m_solMonth = quint16(date.month());
    m_solDay = quint16(date.day());
    return true;
}

} // namespace dw
