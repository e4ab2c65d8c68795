#pragma once

#include <QString>
#include <QStringList>

namespace dw::test {

// The 136 lines of a timetable file as the group editor writes them: header, first period, start,
// class and break lengths, lunch and dinner, filler, then the empty week grid.
struct TimetableSpec
{
    int firstPeriod = 1;
    int startHour = 9;
    int startMinute = 0;
    int classLength = 50;
    int breakLength = 10;
    bool lunch = true;
    int lunchHour = 12;
    int lunchMinute = 0;
    int lunchLength = 50;
    bool dinner = false;
    int dinnerHour = 18;
    int dinnerMinute = 0;
    int dinnerLength = 50;

    QStringList lines() const
    {
        const auto n = [](int v) { return QString::number(v); };
        QStringList l{QStringLiteral("#timetable data#"),
                      QStringLiteral("10300"),
                      QStringLiteral("0"),
                      n(firstPeriod),
                      n(startHour),
                      n(startMinute),
                      n(classLength),
                      n(breakLength),
                      lunch ? QStringLiteral("1") : QStringLiteral("0"),
                      n(lunchHour),
                      n(lunchMinute),
                      n(lunchLength),
                      dinner ? QStringLiteral("1") : QStringLiteral("0"),
                      n(dinnerHour),
                      n(dinnerMinute),
                      n(dinnerLength),
                      QStringLiteral("abcd")};
        for (int i = 0; i < 7 * 17; ++i)
            l.append(QString());
        return l;
    }
};

// Puts a subject (detail group index) into the cell of day (0 Monday) and period.
inline void putSubject(QStringList &timetable, int day, int period, int subject)
{
    timetable[17 + 17 * day + period] = QString::number(subject);
}

// A school week of the new timetable (first period 1 at 9:00, 50-minute classes, 10-minute breaks,
// lunch at 12:00) with subjects 국어 0, 수학 1, 영어 2: 수학 on Wednesday periods 2 and 3 and
// Thursday period 1, 영어 on Wednesday period 1, 국어 on Monday period 1.
inline QStringList schoolTimetable()
{
    QStringList t = TimetableSpec{}.lines();
    putSubject(t, 2, 2, 1);
    putSubject(t, 2, 3, 1);
    putSubject(t, 3, 1, 1);
    putSubject(t, 2, 1, 2);
    putSubject(t, 0, 1, 0);
    return t;
}

} // namespace dw::test
