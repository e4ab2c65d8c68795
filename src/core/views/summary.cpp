/*
 * Builds the display texts of the Home page's today summary and of the calendar's selected-date
 * panel from the month stores a ViewSource hands out and from an AnniversaryLookup. Each builder
 * asks only for stores of the date's own month, then reads day counts, names and done flags and
 * joins the lists with separators. A month that has no store leaves its parts at their zero or
 * empty defaults. relativeDay gives the panel its signed distance from today.
 */
#include "core/views/summary.h"

#include "core/store/Solnlun.h"
#include "core/store/dates.h"
#include "core/text/clock.h"

namespace dw::views {

QString doneRatioText(const QStringList &doneFlags)
{
    const qsizetype total = doneFlags.size();
    // With no flags there is nothing to divide by, so the zero text is returned before any
    // percentage is worked out.
    if (total == 0)
        return QStringLiteral("완료된 일정 : 0개 (0%)");
    const qsizetype done = doneFlags.count(QStringLiteral("1"));
    // Integer division truncates: 2 done of 3 gives 66%, not 67%.
    return QStringLiteral("완료된 일정 : %1개 (%2%)").arg(done).arg(done * 100 / total);
}

RelativeDay relativeDay(const QDate &date)
{
    RelativeDay r;
    const QString text = DateText(date.year(), date.month(), date.day());
    const QString word = RelativeDayText(text);
    // RelativeDayText answers "-1" when the date has no word; the text then starts directly with
    // the bracketed count.
    if (word != u"-1")
        r.text = word + u' ';
    const qint64 n = Clock::today().daysTo(date);
    r.past = n < 0;
    // A date 3 days ahead gives "(+3)", today gives "(+0)" and 2 days back gives "(-2)"; the minus
    // sign comes from the number itself.
    r.text += r.past ? QStringLiteral("(%1)").arg(n) : QStringLiteral("(+%1)").arg(n);
    return r;
}

HomeSummary buildHomeSummary(const ViewSource &source, AnniversaryLookup &anniversaries, const QDate &today)
{
    HomeSummary s;
    QStringList names;
    QStringList doneFlags;
    // A month outside the table has no store, so names and flags stay empty and the texts read 0
    // schedules and 0%.
    if (auto store = source.normalStore(today.year(), today.month())) {
        store->GetDayScheduleNames(today.day(), names, true);
        store->GetDayDoneFlags(today.day(), doneFlags);
    }
    s.anniversaries =
        anniversaryNames(anniversaries.findWithNewStore(AnnClass::All, today)).join(QStringLiteral(" / "));
    s.day = QString::number(today.day());
    s.count = QStringLiteral("총 %1개의 일정").arg(names.size());
    s.done = doneRatioText(doneFlags);
    s.names = names.join(QStringLiteral(" / "));
    return s;
}

DatePanel buildDatePanel(const ViewSource &source, AnniversaryLookup &anniversaries, const QDate &date)
{
    DatePanel p;
    const int y = date.year();
    const int m = date.month();
    const int d = date.day();
    p.date = QStringLiteral("%1년 %2월 %3일 [%4]").arg(y).arg(m).arg(d).arg(WeekdayName(y, m, d));

    TSolLun calendar;
    if (SolarToLunar(y, m, d, calendar)) {
        p.lunar = QStringLiteral("(음. %1년 %2월 %3일)")
                      .arg(calendar.lunYear())
                      .arg(calendar.lunMonth())
                      .arg(calendar.lunDay());
    }

    const QStringList annNames = anniversaryNames(anniversaries.findWithNewStore(AnnClass::All, date));
    QString names;
    if (!annNames.isEmpty())
        names = u'[' + annNames.join(QStringLiteral(", ")) + QStringLiteral("] ");

    QString normalCount = QStringLiteral("0");
    QString repeatCount = QStringLiteral("0");
    QStringList normalNames;
    QStringList repeatNames;
    if (auto store = source.normalStore(y, m)) {
        QStringList counts;
        if (store->GetMonthDayCounts(counts, true))
            normalCount = counts.value(d, normalCount);
        store->GetDayScheduleNames(d, normalNames, true);
    }
    if (auto store = source.repeatStore(y, m)) {
        QStringList counts;
        if (store->GetMonthDayCounts(counts, true))
            repeatCount = counts.value(d, repeatCount);
        store->GetDayScheduleNames(d, repeatNames, true);
    }
    p.count = normalCount + u'개';
    // The repeat part is added only for a non-zero count: "3개, 반복 1개" instead of just "3개".
    if (repeatCount != u"0")
        p.count += QStringLiteral(", 반복 ") + repeatCount + u'개';
    // The names text keeps this order: bracketed anniversaries, then repeating names in
    // parentheses, then the normal names.
    if (!repeatNames.isEmpty())
        names += u'(' + repeatNames.join(QStringLiteral(" / ")) + QStringLiteral(") ");
    names += normalNames.join(QStringLiteral(" / "));
    p.names = names;
    p.relative = relativeDay(date);
    return p;
}

} // namespace dw::views
