#include "programfiles.h"

#include "text/linefile.h"
#include "text/numbers.h"
#include "text/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace dw {

namespace {
QString userListPath() { return programPath(QStringLiteral("users/userlist.vtd")); }
QString programSettingsPath() { return programPath(QStringLiteral("settings.vtd")); }
} // namespace

UserListRead loadUserList()
{
    UserListRead result;
    const QString path = userListPath();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        if (!writeLineFile(path, {QStringLiteral("0")}, &result.error))
            return result;
        return result;
    }
    QString error;
    const auto lines = readLineFile(path, &error);
    if (!lines) {
        result.error = error;
        return result;
    }
    const auto count = lines->isEmpty() ? std::nullopt : parseStrictInt(lines->first());
    if (!count || *count < 0) {
        result.error = QStringLiteral("사용자 목록의 사용자 수가 올바르지 않습니다.");
        return result;
    }
    for (int i = 1; i <= *count; ++i) {
        if (i >= lines->size()) {
            result.error = QStringLiteral("사용자 목록에 사용자 이름이 모자랍니다.");
            return result;
        }
        result.names.append(lines->at(i));
    }
    return result;
}

bool appendUserToList(const QString &name, QString *error)
{
    const QString path = userListPath();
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
    lines[0] = QString::number(*count + 1);
    lines.append(name);
    return writeLineFile(path, lines, error);
}

SettingsList defaultProgramSettings()
{
    return SettingsList({QStringLiteral("AutoStart=0"), QStringLiteral("AutoLogin=0"),
                         QStringLiteral("AutoLogin_user=")});
}

bool loadProgramSettings(SettingsList &settings, QString *error)
{
    const QString path = programSettingsPath();
    if (!QFileInfo::exists(path)) {
        if (!writeLineFile(path, defaultProgramSettings().lines(), error))
            return false;
    }
    auto lines = readLineFile(path, error);
    if (!lines)
        return false;
    settings.setLines(*lines);
    return true;
}

bool saveProgramSettings(const SettingsList &settings, QString *error)
{
    return writeLineFile(programSettingsPath(), settings.lines(), error);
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
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("자동 실행 항목을 지울 수 없습니다: ") + path;
            return false;
        }
        return true;
    }
    QDir().mkpath(QFileInfo(path).path());
    // Exec quotes the path so spaces and special characters stay one argument.
    QString quoted = programFile;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""))
        .replace(u'`', QStringLiteral("\\`")).replace(u'$', QStringLiteral("\\$"));
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vantrel Dayweave\n"
                                         "Exec=\"%1\"\nX-GNOME-Autostart-enabled=true\n").arg(quoted);
    return writeFileAtomic(path, entry.toUtf8(), error);
}

} // namespace dw
