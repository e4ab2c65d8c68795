#include "linefile.h"

#include "codec.h"

#include <QFile>
#include <QSaveFile>

namespace dw {

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QStringList linesFromBytes(QByteArrayView bytes)
{
    return splitLines(fromCp949(bytes));
}

QByteArray linesToBytes(const QStringList &lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString &line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n')) {
            QString clean = line;
            clean.remove(u'\r');
            clean.remove(u'\n');
            text += clean;
        } else {
            text += line;
        }
        text += u"\r\n";
    }
    return toCp949(text);
}

std::optional<QByteArray> readFileBytes(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

std::optional<QStringList> readLineFile(const QString &path, QString *error)
{
    auto bytes = readFileBytes(path, error);
    if (!bytes)
        return std::nullopt;
    return linesFromBytes(*bytes);
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool writeLineFile(const QString &path, const QStringList &lines, QString *error)
{
    return writeFileAtomic(path, linesToBytes(lines), error);
}

} // namespace dw
