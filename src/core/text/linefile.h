#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <optional>

namespace dw {

// Splits decoded text into lines at CR LF, a lone LF or a lone CR. A terminator at the very end
// does not start another line: "a\r\nb\r\n" and "a\r\nb" both give two lines, "" gives none.
QStringList splitLines(QStringView text);

// CP949 bytes to lines (decode, then split).
QStringList linesFromBytes(QByteArrayView bytes);

// Lines to CP949 bytes, every line (the last too) followed by CR LF. A field never holds a line
// break: CR and LF inside a line are dropped.
QByteArray linesToBytes(const QStringList &lines);

// Lines end at CR LF, a lone LF or a lone CR, as everywhere else; a last line without an end is
// still a line.
class LineCursor final
{
public:
    explicit LineCursor(QByteArrayView bytes) : m_begin(bytes.data()), m_p(m_begin), m_end(m_p + bytes.size()) {}

    bool next(QByteArrayView &line, bool &endsInCrLf)
    {
        if (m_p == m_end)
            return false;
        const char *start = m_p;
        while (m_p < m_end && *m_p != '\r' && *m_p != '\n')
            ++m_p;
        line = QByteArrayView(start, m_p - start);
        endsInCrLf = false;
        if (m_p < m_end) {
            if (*m_p == '\r' && m_p + 1 < m_end && m_p[1] == '\n') {
                endsInCrLf = true;
                ++m_p;
            }
            ++m_p;
        }
        return true;
    }
    qsizetype offset() const { return m_p - m_begin; }

private:
    const char *m_begin;
    const char *m_p;
    const char *m_end;
};

// Whole-file read. On failure returns nullopt and sets error to a readable reason.
std::optional<QByteArray> readFileBytes(const QString &path, QString *error = nullptr);
std::optional<QStringList> readLineFile(const QString &path, QString *error = nullptr);

// A file written whole into a temporary file beside it and renamed over the old one by commit().
// Every write, the flush of Qt's buffer and the sync to disk are checked before the rename: Qt keeps a
// small file in its buffer until commit and does not report a failed flush there, so a full disk
// would otherwise put an empty or cut file in place of the old one. After any failure commit()
// removes the temporary file, leaves the old file whole and says why. Destroyed without commit(),
// the object discards what it wrote.
class AtomicFile final
{
public:
    explicit AtomicFile(const QString &path);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // False once anything failed; later writes do nothing.
    bool write(QByteArrayView bytes);
    // Call once. True only when every byte is on disk under the file's name.
    bool commit(QString *error = nullptr);

private:
    bool fail(int savedErrno);

    QSaveFile m_file;
    qint64 m_written = 0;
    QString m_error; // empty while everything succeeded
};

// Whole-file writes go through AtomicFile: a failed write leaves the old file whole.
bool writeFileAtomic(const QString &path, QByteArrayView bytes, QString *error = nullptr);
bool writeLineFile(const QString &path, const QStringList &lines, QString *error = nullptr);

// Lines to bytes as linesToBytes, except that a line the program did not change keeps the bytes
// `previous` (the file as it was read) holds for it. Decoding is not always reversible (bytes CP949
// has no character for come back as '?' or not at all), so re-encoding every line would change
// lines nobody touched. Unchanged lines are the old lines whose decoded text the new list still holds
// in the same order (lines inserted or removed around them do not count as changes).
QByteArray linesToBytesKeeping(const QStringList &lines, QByteArrayView previous);

// writeLineFile over the file's present bytes: unchanged lines keep them (linesToBytesKeeping).
// A file that is missing or cannot be read is written as writeLineFile would.
bool rewriteLineFile(const QString &path, const QStringList &lines, QString *error = nullptr);

} // namespace dw
