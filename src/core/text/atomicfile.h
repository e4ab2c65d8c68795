#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace dw {

// A file written whole into a temporary file beside it and renamed over the old one by commit().
// Every write, the flush of Qt's buffer and the sync to disk are checked before the rename: Qt keeps a
// small file in its buffer until commit and does not report a failed flush there, so a full disk
// would otherwise put an empty or cut file in place of the old one. After any failure commit()
// removes the temporary file, leaves the old file whole and says why. Destroyed without commit(),
// the object discards what it wrote.
// The temporary file has no name while it is written, where the file system allows (Linux's unnamed
// files), and gets one only for the rename; elsewhere it is named from the start. Its name is the
// file's own behind a dot, then ".dwsave-" and six random letters (".profile.dwd.dwsave-AbCdEf"): a
// name no person gives a file, so that what a killed save leaves behind can be told from the user's
// own files (isSaveLeftoverName). Like Qt's QSaveFile, it keeps an old file's permissions (except in
// the program folder's users/, where every file is made owner-only: isUserDataPath), refuses an old
// file it may not write, and writes through a link to the file the link names.
class AtomicFile final
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Makes the file readable and writable by its owner only (mode 0600), whatever an old file or the
    // umask would give it. Call before the first write, so that no byte is ever readable by others.
    bool setOwnerOnly();
    // False once anything failed; later writes do nothing.
    bool write(QByteArrayView bytes);
    // Call once. True only when every byte is on disk under the file's name.
    bool commit(QString *error = nullptr);

    // For tests: name every temporary file from the start, as on file systems without unnamed files.
    static void setNamedTemporaryFilesOnly(bool namedOnly);

private:
    bool fail(int savedErrno);
    void discard();

    QFile m_file;           // the temporary file
    QString m_target;       // the file's own name, links followed
    QByteArray m_temporary; // the temporary file's name while it has one
    qint64 m_written = 0;
    QString m_error; // empty while everything succeeded
};

// Whether a file name (without its folder) is one AtomicFile gives its temporary files: what a save
// killed part way may leave beside the file it was writing.
bool isSaveLeftoverName(QStringView fileName);

// Whole-file writes go through AtomicFile: a failed write leaves the old file whole.
bool writeFileAtomic(const QString &path, QByteArrayView bytes, QString *error = nullptr);

} // namespace dw
