#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace dw {

// A folder of the program folder that one run reads and writes many files of (the encryption run's
// schedules/ and schedules/details/): checked once, when the run starts, as realLocationRefusal
// checks a path, and then held open, so that every file is reached through the folder that was
// checked rather than by resolving its path again. A link planted in the folder's place later is
// never followed, and moved() tells of it; a file's own name that is a link is judged by
// realLocationRefusal and followed only where it stays inside.
class RunFolder final
{
public:
    explicit RunFolder(const QString &folder);
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    // Why the folder is not used: realLocationRefusal's refusal, or the reason it could not be opened.
    // Empty when it is open.
    const QString &refusal() const { return m_refusal; }
    // The folder's path, with a trailing '/'.
    const QString &path() const { return m_path; }
    // Empty while the folder's path still leads to the folder held open (one stat); otherwise the
    // refusal of realLocationRefusal for the path now (or of refusal()), which each step of a run asks
    // for first, as it would have for every path.
    QString moved() const;

    // Which file a name led to.
    struct FileId
    {
        dev_t device = 0;
        ino_t inode = 0;
    };
    struct File
    {
        QByteArray bytes;
        mode_t mode = 0; // permission bits
        FileId id;
    };
    // The whole file `name` (a name directly inside the folder). nullopt, with the reason in *error,
    // when its name is a link that leads out of the program folder or it cannot be read.
    std::optional<File> read(const QString &name, QString *error) const;
    // Writes `bytes` as a new file `name` with permission bits `mode`, in place of a file of that name
    // left before; nothing is removed or written where the name is a link that leads out.
    bool write(const QString &name, QByteArrayView bytes, mode_t mode, QString *error) const;
    // Renames `from` over `to`; refused where the folder moved() or `to` is a link that leads out.
    // `expected` is the file `to` was when read: while its path still leads to that very file, neither
    // can be so, and one stat tells it.
    bool rename(const QString &from, const QString &to, FileId expected, QString *error) const;

private:
    // Empty when `name` is no link, or a link that stays inside the program folder.
    QString linkRefusal(const QString &name, const QByteArray &local) const;
    QString movedText() const;

    QString m_path;
    QByteArray m_encodedPath;
    QString m_refusal;
    QString m_openError; // why the folder could not be opened
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace dw
