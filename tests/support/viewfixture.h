/*
 * Builds schedule records as lists of text lines and writes them, each file behind a header, into
 * the files of a test user "kim" inside a ProgramFolderFixture, so view tests can read them
 * through the logged-in state. The constructor creates the user and its anniversary files first,
 * because every later write takes the user and schedule key from the LoginState it keeps.
 * setScheduleBytes writes the schedules file and loads it at once through SchClass, ending the run
 * with qFatal if loading fails. setRepeats and setOwnAnniversaries only write their files.
 * source() wraps the state in a views::ViewSource.
 */
#pragma once

// A user "kim" with schedules, repeating schedules and anniversaries written as files, and the
// logged-in state loaded from them, for the views' tests.

#include "fixture.h"

#include "core/store/Schedules.h"
#include "core/store/loginstate.h"
#include "core/text/linefile.h"
#include "core/views/viewsource.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace dw::test {

// One record; `time` is "HH:MM" on the 24-hour clock, or empty for no time of day.
inline QStringList normalRecord(int id, const QDate &date, const QString &name, const QString &time = QString(),
                                bool done = false, int period = -1)
{
    ScheduleRecord r;
    r[ScheduleRecord::Id] = QString::number(id);
    r[ScheduleRecord::Done] = done ? QStringLiteral("1") : QStringLiteral("0");
    r[ScheduleRecord::Name] = name;
    r[ScheduleRecord::Group] = QStringLiteral("일반");
    r[ScheduleRecord::DetailGroup] = QStringLiteral("일반");
    // Kind is 1 for a record given a period and 0 for a plain one; onceRepeat overwrites it with
    // 2.
    r[ScheduleRecord::Kind] = period >= 0 ? QStringLiteral("1") : QStringLiteral("0");
    r[ScheduleRecord::Alarm] = QStringLiteral("0");
    r[ScheduleRecord::Date] = date.toString(QStringLiteral("yyyy-MM-dd"));
    // An empty time still parses as 09:00, so the half-of-day, hour and minute fields always hold
    // a real clock time; only TimeSet tells that no time was given. For example "13:05" gives pm,
    // 1, 5 and "00:30" gives am, 12, 30, with minutes written without a leading zero.
    const QTime t = QTime::fromString(time.isEmpty() ? QStringLiteral("09:00") : time, QStringLiteral("HH:mm"));
    // A period, when given, takes the place of the time flag; otherwise 0 means no time of day and
    // 1 a set time.
    r[ScheduleRecord::TimeSet] = period >= 0      ? QString::number(period)
                                 : time.isEmpty() ? QStringLiteral("0")
                                                  : QStringLiteral("1");
    r[ScheduleRecord::HalfOfDay] = t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
    // Twelve-hour clock: hours 0 and 12 both come out as 12, the half-of-day field telling them
    // apart.
    r[ScheduleRecord::Hour] = QString::number(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
    r[ScheduleRecord::Minute] = QString::number(t.minute());
    if (period >= 0)
        r[ScheduleRecord::Rule13] = QStringLiteral("1");
    QStringList lines;
    // onceRepeat indexes the returned lines with the same ScheduleRecord field names, so each
    // field has to land at its own index in the list.
    r.appendTo(lines);
    return lines;
}

// A repeating schedule that falls once, on `date` only (switches 0000, day-of-month mode).
inline QStringList onceRepeat(int id, const QDate &date, const QString &name, const QString &time = QString(),
                              bool done = false)
{
    // Starts from a plain record with no period, then overwrites fields in place: Kind becomes 2
    // and the date is split over three rule fields as year, month and day.
    QStringList lines = normalRecord(id, date, name, time, done);
    lines[ScheduleRecord::Kind] = QStringLiteral("2");
    lines[ScheduleRecord::Rule13] = QString::number(date.year());
    lines[ScheduleRecord::Rule14] = QString::number(date.month());
    lines[ScheduleRecord::Rule15] = QString::number(date.day());
    lines[ScheduleRecord::Rule16] = QStringLiteral("0000000");
    lines[ScheduleRecord::Rule17] = QStringLiteral("0000");
    lines[ScheduleRecord::Rule18] = QStringLiteral("1");
    lines[ScheduleRecord::Rule19] = QStringLiteral("0");
    return lines;
}

class ViewsFixture final
{
public:
    ViewsFixture()
    {
        // Must run before anything else: CurrentUser and ScheduleKey, used by every later file
        // write and by the loader, come from the returned state.
        state = folder.addCompleteUser(QStringLiteral("kim"));
        folder.addAnniversaryFiles(state.CurrentUser);
        // Empty files are written so every fixture starts with both schedule files present and the
        // schedules already loaded.
        setSchedules({});
        setRepeats({});
    }

    // Records become header plus lines through file(), then bytes through linesToBytes, so typed
    // records and raw bytes go through the same write-and-load path.
    void setSchedules(const QList<QStringList> &records) { setScheduleBytes(linesToBytes(file(records))); }
    // The schedules file as bytes no writer gives (names CP949 cannot decode, say).
    void setScheduleBytes(const QByteArray &bytes)
    {
        folder.writeBytes(QStringLiteral("users/kim/schedules/schedules.dwsd"), bytes);
        // Loading right after the write makes the file just written the one the state holds; a
        // failed load stops the whole test run instead of going on.
        SchClass loader(-1, -1, state.CurrentUser, {false, state.ScheduleKey}, false, state.ScheduleLists,
                        state.DataVersion);
        if (!loader.LoadSchedules())
            qFatal("could not load the fixture's schedules");
    }
    void setRepeats(const QList<QStringList> &records)
    {
        folder.writeLines(QStringLiteral("users/kim/schedules/repeat.dwsd"), file(records));
    }
    // The user's own anniversaries, lines of the form name@kind@a@b@c@d@holiday@show@.
    void setOwnAnniversaries(const QStringList &entries)
    {
        // Same three-line header shape as the schedule files, with the count taken from the number
        // of entries.
        QStringList lines{QStringLiteral("#anniversary data#"), QStringLiteral("10300"),
                          QString::number(entries.size())};
        folder.writeLines(QStringLiteral("users/kim/anniversary/anniversary_user.dwd"), lines + entries);
    }

    // Done schedules are shown unless a test passes false.
    views::ViewSource source(bool showDone = true) { return views::ViewSource::of(state, showDone); }

    ProgramFolderFixture folder;
    LoginState state;

    static QStringList file(const QList<QStringList> &records)
    {
        // Header is a marker line, 10300 and the record count; the lines of each record then
        // follow one another with no separator.
        QStringList lines{QStringLiteral("#schedule data#"), QStringLiteral("10300"), QString::number(records.size())};
        for (const QStringList &r : records)
            lines += r;
        return lines;
    }
};

} // namespace dw::test
