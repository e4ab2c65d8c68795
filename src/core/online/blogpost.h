#pragma once

// What the blog posting window lists and posts: the schedules of the coming days as a table in
// the post's HTML, sent with "metaWeblog.newPost".

#include "core/online/xmlrpcvalue.h"
#include "core/views/schedulelist.h"
#include "core/views/ticker.h"

#include <QDate>
#include <QList>
#include <QString>

namespace dw {

struct LoginState;

constexpr int kComingDays = 100;

using ComingMonth = views::MonthSpan;

// Today to today + kComingDays, ending on the last day the schedule table holds.
QList<ComingMonth> comingScheduleMonths(QDate today);

// The schedules of those days that are not done, of every group, ordered by date.
QList<ScheduleListRow> comingSchedules(LoginState &state, QDate today);

// "Dayweave 일정 :: yyyy-mm-dd".
QString blogPostTitle(QDate today);

// The post's body: a header row and one row per schedule, every cell's text HTML-escaped.
QString blogScheduleTable(const QList<ScheduleListRow> &rows);

// The five parameters of "metaWeblog.newPost": blog id, user, password, the post (title and
// description) and the publish flag 1.
XmlRpcValue newPostParams(const QString &blogId, const QString &user, const QString &password, const QString &title,
                          const QString &description);

} // namespace dw
