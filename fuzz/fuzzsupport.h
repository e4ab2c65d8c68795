#pragma once
// What the fuzz targets share: the application object, a program folder with one user, inputs that
// hold several files, and the checks that stop a run with the property that failed.

#include "core/store/loginstate.h"
#include "core/store/scheduletable.h"
#include "fixture.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace dw::fuzz {

// A property that does not hold: libFuzzer keeps the input as a crash. The message says which
// property, so that the input is read together with it.
[[noreturn]] void fail(const char *property, const QString &detail = QString());
inline void check(bool holds, const char *property, const QString &detail = QString())
{
    if (!holds)
        fail(property, detail);
}

// The application object (a QGuiApplication on the offscreen platform when `gui`), Qt's messages
// silenced (damaged inputs make the parsers complain on every run), the stores' error handlers
// quiet. Temporary folders go to /dev/shm when there is one: the writers sync every file. The
// library's LLVMFuzzerInitialize calls it without the GUI.
void initialize(bool gui = false);

// An input that stands for several files: the parts between lines "=====" (any line end).
QList<QByteArray> splitParts(QByteArrayView data);

// One program folder for the whole run, with the complete user "kim" (profile, settings, the group
// "일반") as the new-user wizard leaves one.
struct Home
{
    test::ProgramFolderFixture folder; // with the installation's templates
    LoginState state;
    QString user = QStringLiteral("kim");
    QString userFolder; // ends in '/'

    static Home &instance();
    QString userFile(const QString &relative) const { return userFolder + relative; }
    // Puts bytes in place as they came (not through the program's writers); an empty text, missing.
    void put(const QString &relative, const QByteArray &bytes) const { putFile(userFile(relative), bytes); }
    static void putFile(const QString &path, const QByteArray &bytes);
    // Empties a folder of the user's and makes it again.
    void clearFolder(const QString &relative) const;
    // The user logged in afresh: a schedules file of two records (one of them outside the table's
    // years) loaded, the one group "일반", next schedule id 100, no details files.
    LoginState freshLogin() const;
    // The schedules file on disk loads to the table in memory.
    void checkSavedTable(const LoginState &state, const char *property) const;
    // Every file outside the user's folder (the rest of the program folder and the place beside it)
    // with its bytes: equal snapshots before and after show that nothing there was touched.
    QMap<QString, QByteArray> outsideSnapshot() const;
};

// Fails naming what changed between two outsideSnapshot()s.
void checkSameOutside(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                      const QString &detail = QString());

// Every record of the table in order (months in calendar order, then the records outside it).
QList<QByteArray> tableRecords(const ScheduleTable &table);
int recordCount(const ScheduleTable &table);

} // namespace dw::fuzz
