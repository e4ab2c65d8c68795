#pragma once

#include "core/store/loginstate.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace dw::test {

// A temporary program folder laid out through the program's own writers: users/ with a user list,
// and data/ with the installation's templates copied from the source tree. The program folder
// points at it for the fixture's lifetime.
// The 20 lines of a schedule record in group and detail group "일반" at 3:30 pm, not done. Kind "2"
// gets a yearly rule on 4 July (weekdays Monday to Friday, week 1, by day of the month).
QStringList sampleRecord(int id, const QString &name, const QString &date, const QString &kind = QStringLiteral("0"));

class ProgramFolderFixture final
{
public:
    explicit ProgramFolderFixture(bool withTemplates = true);
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;

    QString root() const; // ends in '/'
    QString path(const QString &relative) const { return root() + relative; }
    // The program folder lies one level down in the temporary folder; this is a place beside it,
    // for tests that show that nothing leaves the program folder ("" is its parent).
    QString outsidePath(const QString &relative) const;

    // Makes users/<name>/ with its sub-folders and adds the name to the user list.
    QString addUserFolder(const QString &name);

    // A user as the new-user wizard leaves one, written through the program's own writers: the
    // folders (without backup/), profile.dwd from the template with the user's name (and the given
    // verifier, when not empty), an empty settings.dwd, group.dwd and groups/0.dwd for the one group
    // "일반". Returns the state that wrote them, with CurrentUser set.
    LoginState addCompleteUser(const QString &name, const QString &verifier = QString());

    // The anniversary files the stores read, copied from the installation's templates.
    void addAnniversaryFiles(const QString &name) const;

    void writeLines(const QString &relative, const QStringList &lines) const;
    void writeBytes(const QString &relative, const QByteArray &bytes) const;
    QStringList readLines(const QString &relative) const;
    QByteArray readBytes(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// Every file and folder under root with its bytes (a folder as "<dir>"): two equal snapshots show
// that nothing under root was written, made or removed.
QMap<QString, QByteArray> treeSnapshot(const QString &root);

// A whole user's files (profile, settings, groups, schedules, a details file, anniversaries) written
// straight into folder, wherever it lies: what a path that escaped the program folder would find.
void writeUserFilesAt(const QString &folder);

// Data rows for names a damaged user list could hold that lead out of a user's own folder: columns
// "name" (QString) and "reaches" (where users/<name>/ would lead, relative to outsidePath("")).
void addEscapingUserNameRows();

} // namespace dw::test
