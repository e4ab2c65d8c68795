#pragma once

#include <QByteArray>
#include <QString>

namespace dw::bench {

// The key every synthetic user's files are enciphered with.
extern const QByteArray kBenchKey;

struct SyntheticUser
{
    QString name;
    int normalSchedules = 0;
    int repeatingSchedules = 0;
    bool encrypted = false;
    quint32 seed = 1;
    int onOneDay = 0; // further normal schedules, all on busyDay (a day that fills a page)
    int busyYear = 2015, busyMonth = 6, busyDay = 17;
};

// Writes users/<name>/schedules/ (schedules.dwsd, repeat.dwsd, an empty details folder) under the
// program folder: normal schedules spread over 1990..2029 (and onOneDay more on one day), plain or
// enciphered. Returns false on a
// write error.
bool generateUser(const QString &programFolder, const SyntheticUser &user);

// A memo as the planner writes it (memo.dwd, rich text) of about `bytes` bytes: short paragraphs of
// Korean and Latin words in runs of changing font size, colour and weight, lists of bullets among
// them, and a small picture every 500 KB or so.
QByteArray syntheticMemo(qsizetype bytes, quint32 seed = 1);

} // namespace dw::bench
