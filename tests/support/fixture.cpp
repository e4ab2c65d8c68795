#include "fixture.h"

#include "store/programfiles.h"
#include "text/linefile.h"
#include "text/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace dw::test {

namespace {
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

ProgramFolderFixture::ProgramFolderFixture(bool withTemplates)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("users"));
    if (withTemplates)
        copyTree(QStringLiteral(DAYWEAVE_SOURCE_DATA "/"), root() + QStringLiteral("data/"));
    setProgramFolder(m_dir.path());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    setProgramFolder(QString());
}

QString ProgramFolderFixture::root() const
{
    return m_dir.path() + u'/';
}

QString ProgramFolderFixture::addUserFolder(const QString &name)
{
    const QString folder = root() + QStringLiteral("users/") + name + u'/';
    for (const char *sub : {"groups", "timetables", "schedules/details", "anniversary", "backup"})
        QDir().mkpath(folder + QString::fromLatin1(sub));
    appendUserToList(name);
    return folder;
}

void ProgramFolderFixture::writeLines(const QString &relative, const QStringList &lines) const
{
    writeBytes(relative, linesToBytes(lines));
}

void ProgramFolderFixture::writeBytes(const QString &relative, const QByteArray &bytes) const
{
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).path());
    writeFileAtomic(target, bytes);
}

QStringList ProgramFolderFixture::readLines(const QString &relative) const
{
    return linesFromBytes(readBytes(relative));
}

QByteArray ProgramFolderFixture::readBytes(const QString &relative) const
{
    return readFileBytes(path(relative)).value_or(QByteArray());
}

} // namespace dw::test
