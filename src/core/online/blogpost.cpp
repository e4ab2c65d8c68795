/*
 * Gathers the schedules of the coming days and turns them into a blog post. comingSchedules walks
 * the month spans from comingScheduleMonths, collects the undone rows of each span and sorts them
 * by date. blogPostTitle and blogScheduleTable build the title and the HTML body, and
 * newPostParams packs these with the account into the XML-RPC parameters.
 */
#include "core/online/blogpost.h"

#include "core/store/loginstate.h"
#include "core/store/scheduletable.h"

#include <algorithm>

namespace dw {

QList<ComingMonth> comingScheduleMonths(QDate today)
{
    return views::monthSpans(today, kComingDays);
}

QList<ScheduleListRow> comingSchedules(LoginState &state, QDate today)
{
    QList<ScheduleListRow> rows;
    for (const ComingMonth &m : comingScheduleMonths(today)) {
        // One store per month, each reading that month from the shared table in state.
        SchClass store(m.year, m.month, state.CurrentUser, state.cipher(), state.EncryptionRunning, state.ScheduleLists,
                       state.DataVersion);
        views::AddSchedulesToListView(rows, store, m.firstDay, m.lastDay, views::ListFilter{.showDone = false});
    }
    // Compares the rows' date text case-insensitively; stable_sort keeps rows of the same date in
    // the order they were added.
    std::stable_sort(rows.begin(), rows.end(), [](const ScheduleListRow &a, const ScheduleListRow &b) {
        return a.date.compare(b.date, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString blogPostTitle(QDate today)
{
    return QStringLiteral("Dayweave 일정 :: ") + today.toString(u"yyyy-MM-dd");
}

QString blogScheduleTable(const QList<ScheduleListRow> &rows)
{
    // The header captions are fixed text and written unescaped; only the row cells, which come
    // from user data, are escaped.
    QString html = QStringLiteral("<string><table width=\"100%\" border=1><tr>");
    for (QStringView caption : {u"O", u"그룹", u"세부", u"날짜", u"시간", u"일정 이름"})
        html += QStringLiteral("<td>") + caption.toString() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
    for (const ScheduleListRow &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString *cell : {&row.done, &row.group, &row.detailGroup, &row.date, &row.time, &row.name})
            html += QStringLiteral("<td>") + cell->toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></string>");
    return html;
}

XmlRpcValue newPostParams(const QString &blogId, const QString &user, const QString &password, const QString &title,
                          const QString &description)
{
    XmlRpcValue params;
    params[0] = blogId;
    params[1] = user;
    params[2] = password;
    params[3]["title"] = title;
    params[3]["description"] = description;
    params[4] = 1;
    return params;
}

} // namespace dw
