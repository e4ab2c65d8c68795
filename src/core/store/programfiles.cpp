/*
 * Keeps the program-wide files under the program folder: the user list and the program settings.
 * It also fills a new program folder from the installation's templates and manages the desktop
 * autostart entry. The user list is a count line followed by that many names; lines past the count
 * are not users. A missing list or settings file is created with defaults on first read.
 * autostartExecValue builds the Exec value that setAutostartEntry writes, quoting each argument
 * for desktop-entry rules.
 */
#include "core/store/programfiles.h"

#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"
#include "core/text/programlayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace dw {

namespace {
QString userListPath()
{
    return programPath(QStringLiteral("users/userlist.vtd"));
}
QString programSettingsPath()
{
    return programPath(QStringLiteral("settings.vtd"));
}
} // namespace

UserListRead loadUserList()
{
    UserListRead result;
    const QString path = userListPath();
    // A missing list is created holding "0" and read as no users. A failed write leaves
    // result.error set, and the function returns either way.
    if (!QFileInfo::exists(path)) {
        makeUserDataFolder(QFileInfo(path).path());
        if (!writeLineFile(path, {QStringLiteral("0")}, &result.error))
            return result;
        return result;
    }
    QString error;
    ReadFailure failure = ReadFailure::None;
    const auto lines = readLineFile(path, &error, &failure);
    if (!lines) {
        result.error = isDamagedRead(failure)
                           ? damagedReadText(QStringLiteral("사용자 목록이 손상되었습니다."), path, error)
                           : error;
        return result;
    }
    // An empty file or a first line that is not a whole number is refused, just like a negative
    // count.
    const auto count = lines->isEmpty() ? std::nullopt : parseStrictInt(lines->first());
    if (!count || *count < 0) {
        result.error = QStringLiteral("사용자 목록의 사용자 수가 올바르지 않습니다.");
        return result;
    }
    for (int i = 1; i <= *count; ++i) {
        // When fewer names follow than the count says, the error is returned together with the
        // names read before the shortfall.
        if (i >= lines->size()) {
            result.error = QStringLiteral("사용자 목록에 사용자 이름이 모자랍니다.");
            return result;
        }
        result.names.append(lines->at(i));
        // An invalid name is kept in names and only flagged, so indexes stay aligned with the list
        // file.
        result.damaged.append(!isValidUserName(lines->at(i)));
    }
    return result;
}

bool appendUserToList(const QString &name, QString *error)
{
    const QString path = userListPath();
    // A missing list counts as "0", so the first user makes the file "1" followed by the name.
    QStringList lines{QStringLiteral("0")};
    if (QFileInfo::exists(path)) {
        auto read = readLineFile(path, error);
        if (!read)
            return false;
        lines = *read;
    }
    const auto count = lines.isEmpty() ? std::nullopt : parseStrictInt(lines.first());
    if (!count || *count < 0) {
        if (error)
            *error = QStringLiteral("사용자 목록의 사용자 수가 올바르지 않습니다.");
        return false;
    }
    // Names past the count are not users; the new name goes right after the counted ones.
    lines = lines.mid(0, qMin<qsizetype>(lines.size(), *count + 1));
    // Example: lines "2", "a", "b", "stale" are cut to "2", "a", "b", then become "3", "a", "b"
    // and the new name.
    lines[0] = QString::number(*count + 1);
    lines.append(name);
    return rewriteLineFile(path, lines, error);
}

SettingsList defaultProgramSettings()
{
    return SettingsList(
        {QStringLiteral("AutoStart=0"), QStringLiteral("AutoLogin=0"), QStringLiteral("AutoLogin_user=")});
}

bool loadProgramSettings(SettingsList &settings, QString *error)
{
    const QString path = programSettingsPath();
    if (!QFileInfo::exists(path)) {
        // A fresh file is read back through the same path below, so it passes the same checks as
        // an existing one.
        if (!writeLineFile(path, defaultProgramSettings().lines(), error))
            return false;
    }
    ReadFailure failure = ReadFailure::None;
    auto lines = readLineFile(path, error, &failure);
    if (!lines) {
        // Only a damaged read gets the wrapped message; other failures keep readLineFile's own
        // text.
        if (error && isDamagedRead(failure))
            *error = damagedReadText(QStringLiteral("프로그램 설정 파일이 손상되었습니다."), path, *error);
        return false;
    }
    settings.setLines(*lines);
    return true;
}

bool saveProgramSettings(const SettingsList &settings, QString *error)
{
    return rewriteLineFile(programSettingsPath(), settings.lines(), error);
}

bool fillProgramFolder(const QString &templatesFolder, const QString &folder, QString *error)
{
    const auto setError = [error](const QString &text) {
        if (error)
            *error = text;
    };
    const QDir target(folder);
    // Permissions are set only on a folder made here; an existing folder keeps its own.
    if (!target.exists()) {
        // Owner-only from the start: users' schedules will be kept here.
        if (!QDir().mkpath(target.absolutePath())
            || !QFile::setPermissions(target.absolutePath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            setError(QStringLiteral("프로그램 폴더를 만들 수 없습니다: ") + target.absolutePath());
            return false;
        }
    }
    const QDir templates(templatesFolder);
    // Hidden files are included and subfolders are walked, and each file keeps its relative place
    // under the target.
    QDirIterator files(templatesFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString relative = templates.relativeFilePath(from);
        const QString to = target.filePath(relative);
        const QFileInfo there(to);
        // Existing files are never overwritten. A link is skipped even when its target is missing
        // (isSymLink true, exists false), so filling again keeps what is there.
        if (there.exists() || there.isSymLink())
            continue;
        QString why;
        const auto bytes = readFileBytes(from, &why);
        // The copy stops at the first failure, and files copied before it stay.
        if (!bytes || !QDir().mkpath(there.absolutePath()) || !writeFileAtomic(to, *bytes, &why)) {
            setError(QStringLiteral("프로그램 폴더에 %1 파일을 만들 수 없습니다.\n%2").arg(relative, why));
            return false;
        }
    }
    return true;
}

bool prepareProgramFolder(QString *error)
{
    const ProgramLayout layout = programLayout();
    // When the layout is not installed, nothing is copied and the result is true.
    return !layout.installed() || fillProgramFolder(layout.templatesFolder, programFolder(), error);
}

QString autostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/dayweave-plandesk.desktop");
}

bool setAutostartEntry(bool enabled, const QString &programFile, QString *error)
{
    const QString path = autostartEntryPath();
    if (!enabled) {
        // Disabling an entry that does not exist succeeds.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("자동 실행 항목을 지울 수 없습니다: ") + path;
            return false;
        }
        return true;
    }
    const QString home = qEnvironmentVariable("DAYWEAVE_HOME");
    // The home is made absolute because the autostart run starts from another working folder.
    const QString exec = autostartExecValue(programFile, home.isEmpty() ? QString() : QDir(home).absolutePath());
    if (exec.isEmpty()) {
        if (error)
            *error = QStringLiteral("자동 실행 항목을 만들 수 없습니다: 프로그램이나 프로그램 폴더의 경로에 "
                                    "자동 실행 항목에 쓸 수 없는 문자가 있습니다.\n")
                     + programFile;
        return false;
    }
    // The result is not checked; writeFileAtomic reports the failure if the folder is still
    // missing.
    QDir().mkpath(QFileInfo(path).path());
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vantrel Dayweave\n"
                                         "Exec=%1\nX-GNOME-Autostart-enabled=true\n")
                              .arg(exec);
    return writeFileAtomic(path, entry.toUtf8(), error);
}

namespace {
// One argument of an Exec value: in double quotes, with the characters that quoting reserves escaped
// by a backslash; then '%' doubled (field codes) and every backslash doubled again, because the
// value as a whole is a string whose own escapes are read first.
QString execArgument(const QString &argument)
{
    QString quoted;
    // Example: a"b%c becomes a\"b%c, then a\"b%%c, then a\\"b%%c, and is returned in quotes. A
    // backslash in the argument ends as four.
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'%', QStringLiteral("%%")).replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

bool hasControlCharacter(const QString &text)
{
    // A newline or other control character would break the entry's lines, so it is refused with an
    // empty value.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}
} // namespace

QString autostartExecValue(const QString &programFile, const QString &programHome)
{
    if (programFile.isEmpty() || hasControlCharacter(programFile) || hasControlCharacter(programHome))
        return {};
    // GLib looks for the first argument as written, before "%%" becomes '%': a program whose path
    // holds a '%' is run through env as well.
    if (programHome.isEmpty() && !programFile.contains(u'%'))
        return execArgument(programFile);
    // env would read an argument holding '=' as a variable assignment and not as the program, so
    // such a path is refused on this route.
    if (programFile.contains(u'='))
        return {};
    QString exec = QStringLiteral("env ");
    if (!programHome.isEmpty())
        exec += execArgument(QStringLiteral("DAYWEAVE_HOME=") + programHome) + u' ';
    return exec + execArgument(programFile);
}

} // namespace dw
