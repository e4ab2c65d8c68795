#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dw {

// A file as it stands before a change replaces it, so that a later step of the same change that
// fails can put it back.
class FileSnapshot final
{
public:
    // nullopt (no such path) takes nothing and puts nothing back.
    explicit FileSnapshot(std::optional<QString> path);

    // False when the file exists but could not be read: it could not be put back.
    bool taken() const { return m_taken; }
    // The bytes it held, or nullopt when there was no file (or it could not be read).
    const std::optional<QByteArray> &bytes() const { return m_bytes; }
    // Writes the old bytes back, or removes the file when there was none. Does nothing for a
    // snapshot that was not taken.
    bool restore(QString *error = nullptr) const;

private:
    std::optional<QString> m_path;
    std::optional<QByteArray> m_bytes;
    bool m_taken = true;
};

// Several files written as one change, each whole through an AtomicFile, in the order they were
// added. When one cannot be written, those already written get their old bytes back (or are removed
// when they did not exist before), so the change lands whole or not at all. A file that exists but
// cannot be read refuses the change before anything is written: it could not be put back.
class FileBatch final
{
public:
    void add(const QString &path, QByteArray bytes);
    // As rewriteLineFile writes them: the lines that did not change keep the file's present bytes.
    void addLines(const QString &path, const QStringList &lines);

    // True when every file was written. Otherwise failedPath names the file that stopped it and
    // error says why (and which file, if any, could not be put back).
    bool commit(QString *error = nullptr, QString *failedPath = nullptr);

private:
    struct Entry
    {
        QString path;
        QByteArray bytes;
        FileSnapshot before;
    };
    QList<Entry> m_entries;
};

} // namespace dw
