#pragma once

// Storing what the schedule dialog gives: a new schedule, or an edited one in place of its old record.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dw {

struct LoginState;

// One schedule as the dialog gives it: record lines 0 to 7, the twelve texts of lines 8 to 19 (line
// 8 the date) and the details as rich text.
struct ScheduleInput
{
    int id = 0;
    bool done = false;
    QString name;
    QString group;
    QString detailGroup;
    int kind = 0; // 0 normal, 1 bound to a class period, 2 repeating
    bool alarm = false;
    QString link;
    QStringList timeParams;
    QByteArray details;
};

// A new schedule: kind 2 goes to the repeat store, any other kind to the month of its date.
bool storeNewSchedule(LoginState &state, const ScheduleInput &input, QString *error = nullptr);

// An edited schedule takes the place of its old record, which was read from the month store of
// originalYear and originalMonth or from the repeat store: afterwards exactly one record has the id,
// whatever the kinds and months before and after. All or nothing: when anything is refused (the
// encryption run, a date outside the table, a store that cannot be read) or a write fails, the
// schedule files, the details file and the table are as they were, and error says why.
bool storeEditedSchedule(LoginState &state, const ScheduleInput &input, int originalYear, int originalMonth,
                         QString *error = nullptr);

} // namespace dw
