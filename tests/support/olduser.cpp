/*
 * Writes users as older versions of the program left them and builds what an upgrade to 10300
 * should turn them into. writeOldUser lays out, through the fixture, a profile, settings, group
 * and timetable files, a file that is not data, a details file, one schedule file per month from
 * 1980 to 2029, and anniversary and repeat files depending on user.version, enciphering schedule
 * bytes for an encrypted user. expectedUpgradedFiles builds the same set at 10300, with the months
 * merged into one schedules file, and userFiles reads back what is really in the user's folder so
 * the two maps can be compared.
 */
#include "olduser.h"

#include "core/store/cipher.h"
#include "core/store/passwordkey.h"
#include "core/text/linefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace dw::test {

namespace {

using namespace Qt::StringLiterals;

// Four files, one more than the fixture's own anniversary lists, since it includes
// anniversary_24term.dwd.
const QStringList kAnniversaryFiles{u"anniversary_holiday.dwd"_s, u"anniversary_24term.dwd"_s,
                                    u"anniversary_celebrate.dwd"_s, u"anniversary_user.dwd"_s};

// Only schedule bytes (month files, the merged file, the repeat file) pass through here; profile,
// settings, group and details files stay plain for every user.
QByteArray maybeEnciphered(const OldUser &user, const QByteArray &plain)
{
    return user.encrypted() ? encipherBytes(plain, user.key(), CipherRule::Schedules) : plain;
}

// The version is the second line, so the old and upgraded profiles differ there only. The verifier
// is made from the password when the user is encrypted and from "0000" otherwise, and the last
// line is "1" or "0" by the same test.
QStringList profileLines(const OldUser &user, const QString &version)
{
    return {u"#profile data#"_s,
            version,
            u"40"_s,
            user.name,
            u"하늘"_s,
            u"똠방각하 뷁"_s,
            u"1"_s,
            u"13948116"_s,
            PasswordVerifierFor(user.encrypted() ? user.password : u"0000"_s),
            user.encrypted() ? u"1"_s : u"0"_s};
}

// Written as is and expected back unchanged after the upgrade.
const QByteArray kSettings = "AutoStart=0\r\nDefaultFont=\xb5\xb8\xbf\xf2\r\n";
const QByteArray kDetails = "{\\rtf1\\ansi details of 3}\r\n";
const QByteArray kGroupNotes = "not a data file\r\n";

// Keys are paths relative to the user's folder, in the form both writeOldUser and
// expectedUpgradedFiles use.
QMap<QString, QStringList> groupFiles(const QString &version)
{
    QStringList timetable{u"#timetable data#"_s,
                          version,
                          u"0"_s,
                          u"1"_s,
                          u"9"_s,
                          u"0"_s,
                          u"50"_s,
                          u"10"_s,
                          u"0"_s,
                          u"12"_s,
                          u"0"_s,
                          u"50"_s,
                          u"0"_s,
                          u"18"_s,
                          u"0"_s,
                          u"50"_s,
                          u"abcd"_s};
    // Every third cell holds cell % 2 and the rest are empty: cell 0 gives "0", cell 3 gives "1",
    // cell 6 gives "0".
    for (int cell = 0; cell < 119; ++cell)
        timetable.append(cell % 3 == 0 ? QString::number(cell % 2) : QString());
    QStringList general{u"#groupdet data#"_s, version, u"0"_s, u"일반"_s, u"1"_s, u"일반"_s};
    QStringList lessons{u"#groupdet data#"_s, version, u"1"_s, u"수업"_s, u"2"_s, u"국어"_s};
    // general gets nine "0" lines after its one entry; lessons gets nine after "국어" and, below,
    // nine after "수학".
    for (int i = 0; i < 9; ++i) {
        general.append(u"0"_s);
        lessons.append(u"0"_s);
    }
    lessons.append(u"수학"_s);
    for (int i = 0; i < 9; ++i)
        lessons.append(u"0"_s);
    return {{u"group.dwd"_s, {u"#group data#"_s, version, u"2"_s}},
            {u"groups/0.dwd"_s, general},
            {u"groups/1.dwd"_s, lessons},
            {u"timetables/1.dwd"_s, timetable}};
}

// Replaces only the second line, which holds the version in these files; bytes with fewer than two
// lines do not meet its precondition.
QByteArray withLine1(const QByteArray &bytes, const QString &version)
{
    QStringList lines = linesFromBytes(bytes);
    lines[1] = version;
    return linesToBytes(lines);
}

} // namespace

// Twenty fields with the id first and the date at index 8, at 3:30 pm, with empty rule fields.
QStringList scheduleLines(int id, const QString &name, const QString &date)
{
    return {QString::number(id), u"0"_s,    name,      u"일반"_s, u"일반"_s, u"0"_s,   u"0"_s,
            QString(),           date,      u"1"_s,    u"pm"_s,   u"3"_s,    u"30"_s,  QString(),
            QString(),           QString(), QString(), QString(), QString(), QString()};
}

QByteArray OldUser::key() const
{
    // Used only where encrypted() says the user is encrypted, through maybeEnciphered.
    return ScheduleKeyFor(password);
}

QByteArray oldRepeatFile(const OldUser &user)
{
    // The version line is fixed at 10200 because only 10200 users get this file written, and the
    // upgrade is expected to leave it byte for byte as it is.
    QStringList lines{u"#schedule data#"_s,
                      u"10200"_s,
                      u"1"_s,
                      u"30"_s,
                      u"0"_s,
                      u"생일"_s,
                      u"일반"_s,
                      u"일반"_s,
                      u"2"_s,
                      u"0"_s,
                      QString(),
                      u"2009-07-04"_s,
                      u"0"_s,
                      u"am"_s,
                      u"12"_s,
                      u"0"_s,
                      u"2009"_s,
                      u"7"_s,
                      u"4"_s,
                      u"0111110"_s,
                      u"1000"_s,
                      u"1"_s,
                      u"0"_s};
    return maybeEnciphered(user, linesToBytes(lines));
}

QByteArray oldAnniversaryFile(const QString &fileName, const QString &version)
{
    return linesToBytes({u"#anniversary data#"_s, version, u"1"_s, u"own "_s + fileName, u"설날"_s});
}

void writeOldUser(ProgramFolderFixture &fx, const OldUser &user)
{
    // addUserFolder makes anniversary/ and backup/ and adds the user to the list; rmdir removes
    // them only when empty, as they are just after creation.
    fx.addUserFolder(user.name);
    const QString base = u"users/"_s + user.name + u'/';
    // Folders the old versions did not have.
    QDir(fx.path(base)).rmdir(u"anniversary"_s);
    QDir(fx.path(base)).rmdir(u"backup"_s);

    fx.writeLines(base + u"profile.dwd"_s, profileLines(user, user.version));
    fx.writeBytes(base + u"settings.dwd"_s, kSettings);
    const auto groups = groupFiles(user.version);
    for (auto it = groups.begin(); it != groups.end(); ++it)
        fx.writeLines(base + it.key(), it.value());
    fx.writeBytes(base + u"groups/notes.txt"_s, kGroupNotes);
    fx.writeBytes(base + u"schedules/details/3.dwsd"_s, kDetails);

    // Fifty years of twelve months give six hundred files; a month without records still gets a
    // file whose count line is "0", unless missingMonths lists it.
    for (int year = 1980; year <= 2029; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if (user.missingMonths.contains(std::pair{year, month}))
                continue;
            const QList<QStringList> records = user.months.value(std::pair{year, month});
            QStringList lines{u"#schedule data#"_s, user.version, QString::number(records.size())};
            for (const QStringList &record : records)
                lines += record;
            // Six hundred files: written plainly, without the atomic writer's sync per file.
            QFile file(fx.path(base + u"schedules/"_s + QString::asprintf("%.4d%.2d.dwsd", year, month)));
            if (!file.open(QIODevice::WriteOnly) || file.write(maybeEnciphered(user, linesToBytes(lines))) < 0)
                qFatal("month file not written");
        }
    }
    // A 10000 user gets no anniversary files; its expected ones are the installation's templates
    // with the version line set to 10300.
    if (user.version != u"10000") {
        for (const QString &file : kAnniversaryFiles)
            fx.writeBytes(base + u"anniversary/"_s + file, oldAnniversaryFile(file, user.version));
    }
    if (user.version == u"10200")
        fx.writeBytes(base + u"schedules/repeat.dwsd"_s, oldRepeatFile(user));
}

// Keys are relative to the user's folder, so they line up with expectedUpgradedFiles; a file that
// cannot be read is stored as empty bytes.
QMap<QString, QByteArray> userFiles(const ProgramFolderFixture &fx, const QString &name)
{
    QMap<QString, QByteArray> files;
    const QString folder = fx.path(u"users/"_s + name);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFileBytes(path).value_or(QByteArray()));
    }
    return files;
}

QMap<QString, QByteArray> expectedUpgradedFiles(const ProgramFolderFixture &fx, const OldUser &user)
{
    QMap<QString, QByteArray> files;
    files.insert(u"profile.dwd"_s, linesToBytes(profileLines(user, u"10300"_s)));
    files.insert(u"settings.dwd"_s, kSettings);
    const auto groups = groupFiles(u"10300"_s);
    for (auto it = groups.begin(); it != groups.end(); ++it)
        files.insert(it.key(), linesToBytes(it.value()));
    files.insert(u"groups/notes.txt"_s, kGroupNotes);
    files.insert(u"schedules/details/3.dwsd"_s, kDetails);

    // The count goes in at index 2 once all records are added, e.g. two months holding one and two
    // records give "3" as the third line.
    QStringList merged{u"#schedule data#"_s, u"10300"_s};
    int total = 0;
    for (auto it = user.months.begin(); it != user.months.end(); ++it) { // QMap: calendar order
        for (const QStringList &record : it.value()) {
            merged += record;
            ++total;
        }
    }
    merged.insert(2, QString::number(total));
    files.insert(u"schedules/schedules.dwsd"_s, maybeEnciphered(user, linesToBytes(merged)));
    // A user other than 10200 is expected to get the installation's repeat template, enciphered as
    // its schedules are.
    files.insert(u"schedules/repeat.dwsd"_s,
                 user.version == u"10200" ? oldRepeatFile(user)
                                          : maybeEnciphered(user, fx.readBytes(u"data/userscommon/repeat.dwsd"_s)));
    for (const QString &file : kAnniversaryFiles) {
        files.insert(u"anniversary/"_s + file, user.version == u"10000"
                                                   ? withLine1(fx.readBytes(u"data/userscommon/"_s + file), u"10300"_s)
                                                   : oldAnniversaryFile(file, u"10300"_s));
    }
    return files;
}

} // namespace dw::test
