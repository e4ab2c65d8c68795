#include "programfolder.h"

#include "codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace dw {

namespace {
QString g_folder;

// Longest folder name the file systems we run on accept, in bytes.
constexpr qsizetype kMaxFolderNameBytes = 255;

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
} // namespace

QString programFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    const QString home = qEnvironmentVariable("DAYWEAVE_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString &folder)
{
    g_folder = folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath());
}

QString programPath(const QString &storedRelative)
{
    QString rel = storedRelative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return programFolder() + rel;
}

UserNameCheck checkUserName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {UserNameProblem::Blank, {}};
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            return {UserNameProblem::Separator, QString(c)};
        if (c.category() == QChar::Other_Control)
            return {UserNameProblem::ControlCharacter, QString(c)};
    }
    if (const auto at = firstCharacterNotInCp949(name))
        return {UserNameProblem::NotCp949, characterAt(name, *at)};
    if (name.startsWith(u'.'))
        return {UserNameProblem::LeadingDot, {}};
    // users/ also holds the user list, written through a temporary "userlist.vtd.XXXXXX" beside it.
    if (name.startsWith(u"userlist.vtd", Qt::CaseInsensitive))
        return {UserNameProblem::Reserved, {}};
    if (QFile::encodeName(name).size() > kMaxFolderNameBytes)
        return {UserNameProblem::TooLong, {}};
    return {};
}

std::optional<QString> userPath(const QString &user, const QString &relative)
{
    if (!isValidUserName(user))
        return std::nullopt;
    return programPath(QStringLiteral("users/") + user + u'/' + relative);
}

QString invalidUserNameText(const QString &user)
{
    return QStringLiteral("사용자 이름이 올바르지 않아 사용자 폴더로 쓸 수 없습니다: \"%1\"").arg(user);
}

std::optional<QString> resolveStoredFolder(const QString &stored, bool relativeToProgramFolder)
{
    const QString text = QString(stored).replace(u'\\', u'/');
    if (!relativeToProgramFolder) {
        if (!QDir::isAbsolutePath(text))
            return std::nullopt;
        return withSlash(QDir::cleanPath(text));
    }
    const QString root = QDir::cleanPath(programFolder());
    const QString folder = QDir::cleanPath(root + u'/' + text);
    // Compared after "." and ".." are resolved: "\users\..\..\x" is outside although it starts inside.
    if (folder != root && !folder.startsWith(root == u"/" ? root : root + u'/'))
        return std::nullopt;
    return withSlash(folder);
}

} // namespace dw
