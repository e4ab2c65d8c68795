#pragma once

// Writes a user folder as the planner's older data versions left one: profile, group and timetable
// files, a month file for every month of 1980 to 2029, and, by version, the anniversary files
// (10100 on) and the repeat file (10200). Plain or enciphered like the old program wrote them.

#include "fixture.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

namespace dw::test {

// The 20 lines of a normal schedule.
QStringList scheduleLines(int id, const QString &name, const QString &date);

struct OldUser
{
    QString name = QStringLiteral("kim");
    QString version = QStringLiteral("10000");
    QString password; // not empty: the schedules are enciphered under its key
    // Records by (year, month); every other month file holds none.
    QMap<std::pair<int, int>, QList<QStringList>> months;
    // Months without a month file at all.
    QList<std::pair<int, int>> missingMonths;

    bool encrypted() const { return !password.isEmpty(); }
    QByteArray key() const;
};

// The repeat file a 10200 user keeps and the contents of the user's own anniversary files.
QByteArray oldRepeatFile(const OldUser &user);
QByteArray oldAnniversaryFile(const QString &fileName, const QString &version);

void writeOldUser(ProgramFolderFixture &fx, const OldUser &user);

// Every file under users/<name>/ by its path relative to that folder.
QMap<QString, QByteArray> userFiles(const ProgramFolderFixture &fx, const QString &name);

// What the folder holds after a complete upgrade to 10300, computed from the old user's description.
QMap<QString, QByteArray> expectedUpgradedFiles(const ProgramFolderFixture &fx, const OldUser &user);

} // namespace dw::test
