/*
 * Makes several file writes one change: each entry pairs its new bytes with a FileSnapshot taken
 * when it is added, not when committed. commit first checks that every snapshot was taken, then
 * writes the entries in order through writeFileAtomic. After a failed write, it restores the
 * entries already written from their snapshots.
 */
#include "core/text/filebatch.h"

#include "core/text/atomicfile.h"
#include "core/text/linefile.h"

#include <QFile>
#include <QFileInfo>

namespace dw {

FileSnapshot::FileSnapshot(std::optional<QString> path) : m_path(std::move(path))
{
    // A missing file leaves m_bytes empty but m_taken true, so restore() removes what the batch
    // created.
    if (!m_path || !QFileInfo::exists(*m_path))
        return;
    m_bytes = readFileBytes(*m_path);
    m_taken = m_bytes.has_value();
}

bool FileSnapshot::restore(QString *error) const
{
    if (!m_path || !m_taken)
        return true;
    if (m_bytes)
        return writeFileAtomic(*m_path, *m_bytes, error);
    // A file already gone counts as put back.
    if (QFile::remove(*m_path) || !QFileInfo::exists(*m_path))
        return true;
    if (error)
        *error = QStringLiteral("could not remove ") + *m_path;
    return false;
}

void FileBatch::add(const QString &path, QByteArray bytes)
{
    m_entries.append({path, std::move(bytes), FileSnapshot(path)});
}

void FileBatch::addLines(const QString &path, const QStringList &lines)
{
    FileSnapshot before(path);
    // The snapshot's own bytes serve as the previous file, so no second read is needed; a missing
    // file gives no previous bytes.
    QByteArray bytes = linesToBytesKeeping(lines, before.bytes().value_or(QByteArray()));
    m_entries.append({path, std::move(bytes), std::move(before)});
}

bool FileBatch::commit(QString *error, QString *failedPath)
{
    const auto failAt = [&](const Entry &entry, const QString &why) {
        if (failedPath)
            *failedPath = entry.path;
        if (error)
            *error = why;
        return false;
    };
    // Checked for every entry before any write, so an unreadable file stops the batch with nothing
    // changed.
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!entry.before.taken())
            return failAt(entry, QStringLiteral("could not read the file as it is, so nothing was changed"));
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QString why;
        if (writeFileAtomic(m_entries[i].path, m_entries[i].bytes, &why))
            continue;
        // Newest first, so that the files go back in the reverse order of the change.
        for (qsizetype done = i - 1; done >= 0; --done) {
            QString restoreError;
            if (!m_entries[done].before.restore(&restoreError))
                why += QStringLiteral("\nnot put back: ") + m_entries[done].path + QStringLiteral(" (") + restoreError
                       + u')';
        }
        return failAt(m_entries[i], why);
    }
    return true;
}

} // namespace dw
