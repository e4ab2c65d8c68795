/*
 * Builds and inspects temporary program folders for tests. ProgramFolderFixture makes a temporary
 * folder whose home/ subfolder is the program folder until the fixture is destroyed; users are
 * added through the program's own writers, files are written atomically and read back raw. Free
 * functions give sample schedule records, byte snapshots of a whole tree, a set of user files
 * placed anywhere, and data rows of user names that climb out of the users folder.
 */
#include "fixture.h"

#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace dw::test {

namespace {
// Copies every file under from into to, keeping relative paths and making folders as needed; to
// must end in '/' because the relative path is appended directly. QFile::copy leaves an existing
// target as it is.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}
} // namespace

// Only the kind "2" record gets rule fields 13 to 19; its year is the first four characters of
// date, e.g. "2009-07-04" gives "2009". Other fields keep what ScheduleRecord starts with, and
// appendTo lays the record out as lines.
QStringList sampleRecord(int id, const QString &name, const QString &date, const QString &kind)
{
    ScheduleRecord r;
    r[ScheduleRecord::Id] = QString::number(id);
    r[ScheduleRecord::Done] = QStringLiteral("0");
    r[ScheduleRecord::Name] = name;
    r[ScheduleRecord::Group] = QStringLiteral("일반");
    r[ScheduleRecord::DetailGroup] = QStringLiteral("일반");
    r[ScheduleRecord::Kind] = kind;
    r[ScheduleRecord::Alarm] = QStringLiteral("0");
    r[ScheduleRecord::Date] = date;
    r[ScheduleRecord::TimeSet] = QStringLiteral("1");
    r[ScheduleRecord::HalfOfDay] = QStringLiteral("pm");
    r[ScheduleRecord::Hour] = QStringLiteral("3");
    r[ScheduleRecord::Minute] = QStringLiteral("30");
    if (kind == u"2") {
        r[ScheduleRecord::Rule13] = date.left(4);
        r[ScheduleRecord::Rule14] = QStringLiteral("7");
        r[ScheduleRecord::Rule15] = QStringLiteral("4");
        r[ScheduleRecord::Rule16] = QStringLiteral("0111110");
        r[ScheduleRecord::Rule17] = QStringLiteral("1000");
        r[ScheduleRecord::Rule18] = QStringLiteral("1");
        r[ScheduleRecord::Rule19] = QStringLiteral("0");
    }
    QStringList lines;
    r.appendTo(lines);
    return lines;
}

ProgramFolderFixture::ProgramFolderFixture(bool withTemplates)
{
    // mkpath also makes home/ itself, so the program folder exists even without templates.
    QDir(root()).mkpath(QStringLiteral("users"));
    if (withTemplates)
        copyTree(QStringLiteral(DAYWEAVE_SOURCE_DATA "/"), root() + QStringLiteral("data/"));
    setProgramFolder(root());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // Clears the program folder before m_dir, destroyed after this body, removes the temporary
    // folder.
    setProgramFolder(QString());
}

QString ProgramFolderFixture::root() const
{
    // m_dir.path() has no trailing slash; adding "/home/" puts the program folder one level down
    // and gives the trailing '/' that path() relies on.
    return m_dir.path() + QStringLiteral("/home/");
}

QString ProgramFolderFixture::outsidePath(const QString &relative) const
{
    return m_dir.path() + u'/' + relative;
}

namespace {
// mkpath makes missing parents, so "schedules/details" also makes schedules/. The name goes to the
// user list only after its folders exist.
QString makeUserFolders(const QString &root, const QString &name, bool withBackup)
{
    const QString folder = root + QStringLiteral("users/") + name + u'/';
    for (const char *sub : {"groups", "timetables", "schedules/details", "anniversary"})
        QDir().mkpath(folder + QString::fromLatin1(sub));
    if (withBackup)
        QDir().mkpath(folder + QStringLiteral("backup"));
    appendUserToList(name);
    return folder;
}
} // namespace

QString ProgramFolderFixture::addUserFolder(const QString &name)
{
    return makeUserFolders(root(), name, true);
}

// The three writers run in order and && stops at the first failure, whose error text ends the
// test.
LoginState ProgramFolderFixture::addCompleteUser(const QString &name, const QString &verifier)
{
    makeUserFolders(root(), name, false);
    LoginState state;
    state.CurrentUser = name;
    state.Profiles = ProfileDefault();
    state.Profiles[ProfileUserName] = name;
    if (!verifier.isEmpty())
        state.Profiles[ProfileVerifier] = verifier;
    state.GroupNames = {QStringLiteral("일반")};
    state.GroupTimetableFlags = {QStringLiteral("0")};
    state.DetailGroupLists[0] = {QStringLiteral("일반")};
    QString error;
    const bool written =
        SaveProfile(state, &error) && SaveUserSettings(state, &error) && WriteGroupFiles(state, &error);
    if (!written)
        qFatal("addCompleteUser: %s", qPrintable(error));
    return state;
}

void ProgramFolderFixture::addAnniversaryFiles(const QString &name) const
{
    // Each template is read through readBytes, so a template that cannot be opened is written as
    // an empty file rather than stopping the copy.
    for (const char *file : {"anniversary_holiday.dwd", "anniversary_celebrate.dwd", "anniversary_user.dwd"}) {
        const QString fileName = QString::fromLatin1(file);
        writeBytes(QStringLiteral("users/") + name + QStringLiteral("/anniversary/") + fileName,
                   readBytes(QStringLiteral("data/userscommon/") + fileName));
    }
}

void ProgramFolderFixture::writeLines(const QString &relative, const QStringList &lines) const
{
    writeBytes(relative, linesToBytes(lines));
}

void ProgramFolderFixture::writeBytes(const QString &relative, const QByteArray &bytes) const
{
    // Relative paths are taken under root(), so a leading "users/" or "data/" names folders inside
    // the program folder.
    const QString target = path(relative);
    // Parent folders are made first so a nested relative path can be written in one call.
    QDir().mkpath(QFileInfo(target).path());
    writeFileAtomic(target, bytes);
}

QStringList ProgramFolderFixture::readLines(const QString &relative) const
{
    return linesFromBytes(readBytes(relative));
}

QByteArray ProgramFolderFixture::readBytes(const QString &relative) const
{
    // What is really there, also through a link the program itself would refuse to follow.
    QFile file(path(relative));
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keys are full paths, so snapshots compare equal only when taken of the same root. Hidden and
// system entries are included, and a file that cannot be opened still appears, as "<unreadable>".
QMap<QString, QByteArray> treeSnapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, it.fileInfo().isDir()            ? QByteArray("<dir>")
                           : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                            : QByteArray("<unreadable>"));
    }
    return files;
}

void writeUserFilesAt(const QString &folder)
{
    // One trailing '/' is ensured, so "x" and "x/" give the same file paths.
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const auto write = [&base](const QString &file, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(base + file).path());
        // A file that cannot be written stops the test at once, with its path.
        if (!writeFileAtomic(base + file, bytes))
            qFatal("writeUserFilesAt: cannot write %s", qPrintable(base + file));
    };
    QStringList profile = ProfileDefault();
    profile[ProfileNickname] = QStringLiteral("decoy");
    write(QStringLiteral("profile.dwd"), linesToBytes(profile));
    write(QStringLiteral("settings.dwd"), "ComBackup_src=(default)\r\n");
    write(QStringLiteral("group.dwd"), linesToBytes(GroupDefault()));
    write(QStringLiteral("groups/0.dwd"), linesToBytes(GroupdetDefault()));
    write(QStringLiteral("schedules/schedules.dwsd"), "#schedule data#\r\n10300\r\n0\r\n");
    write(QStringLiteral("schedules/repeat.dwsd"), "#schedule data#\r\n10300\r\n0\r\n");
    write(QStringLiteral("schedules/details/1.dwsd"), "{\\rtf1 decoy}");
    for (const char *file : {"anniversary_holiday.dwd", "anniversary_celebrate.dwd", "anniversary_user.dwd"})
        write(QStringLiteral("anniversary/") + QLatin1String(file), "#anniversary data#\r\n10300\r\n0\r\n");
}

// "reaches" is relative to outsidePath(""), the temporary folder: users/../../outside/victim/ from
// home/ lands in outside/victim/, and "a/../../.." climbs home/users/a up three levels to the
// temporary folder itself, hence the empty string. ".." gives home/, the program folder, and "."
// gives home/users/.
void addEscapingUserNameRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reaches");
    QTest::newRow("dot-dot with slashes")
        << QStringLiteral("../../outside/victim") << QStringLiteral("outside/victim/");
    // Same place as the row before, spelled with backslashes for code that treats them as
    // separators.
    QTest::newRow("dot-dot with backslashes")
        << QStringLiteral("..\\..\\outside\\victim") << QStringLiteral("outside/victim/");
    QTest::newRow("down, then up three") << QStringLiteral("a/../../..") << QString();
    QTest::newRow("the program folder") << QStringLiteral("..") << QStringLiteral("home/");
    QTest::newRow("the users folder") << QStringLiteral(".") << QStringLiteral("home/users/");
}

} // namespace dw::test
