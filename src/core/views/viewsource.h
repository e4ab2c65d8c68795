#pragma once

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/annclass.h"
#include "core/store/loginstate.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace dw::views {

// The first and last day the views can show with schedules: the schedule table's years.
QDate firstTableDay();
QDate lastTableDay();
bool inTable(const QDate &date);
// The date moved into the table's days.
QDate clampToTable(const QDate &date);

// What the pages read the schedules with: the logged-in user's stores and the views' switch for
// completed schedules. Stores are built for months of the table only; a month outside it has no
// schedules, so asking for one gives no store at all.
struct ViewSource
{
    QString user;
    ScheduleCipher cipher;
    bool busy = false;
    ScheduleTable *table = nullptr;
    int dataVersion = kDataVersion;
    bool showDone = false;

    static ViewSource of(LoginState &state, bool showDone);

    std::optional<SchClass> normalStore(int year, int month) const;
    std::unique_ptr<SchRepClass> repeatStore(int year, int month) const;
};

// The parts of an anniversary line before its first "@": the names of a lookup's result, without
// its count line. An empty result (a store that failed) has no names.
QStringList anniversaryNames(const QStringList &lookup);
// The count line of a lookup as a number; 0 when the lookup gave no lines.
int holidayCount(const QStringList &lookup);

// Anniversaries of single days with one lunar converter; remembers the first error of its stores so
// that the window can report it after the fill instead of while painting.
class AnniversaryLookup final
{
public:
    explicit AnniversaryLookup(const QString &user);
    ~AnniversaryLookup();

    // The entry lines of the date followed by the count line; empty when the store failed.
    QStringList find(AnnClass &store, const QDate &date);
    // A fresh store of the given files for one lookup, as the pages build them.
    QStringList findWithNewStore(int which, const QDate &date);
    // True when the user's own anniversaries hold one on the date. The user's store is built once per
    // lookup object, on the first question.
    bool hasOwnAnniversary(const QDate &date);

    void noteError(const AnnClass &store);
    int firstError() const { return m_error; }
    const QString &user() const { return m_user; }

private:
    QString m_user;
    std::unique_ptr<TSolLun> m_calendar;
    LunarConverter m_toLunar;
    std::unique_ptr<AnnClass> m_own;
    int m_error = AnnClass::NoError;
};

// The record of a report-list row: the id caption looked up in the month store of the row's date
// text, done schedules included. The single line "err" when either is no good.
QStringList listRowRecord(const ViewSource &source, const QString &id, const QString &dateText);

// Integers of a per-day count list; a line that is no number counts as 0.
QList<int> countsOf(const QStringList &lines);

} // namespace dw::views
