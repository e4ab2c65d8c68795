#include "core/text/linefile.h"

#include "core/text/atomicfile.h"
#include "core/text/codec.h"
#include "core/text/largebuffer.h"
#include "core/text/programfolder.h"
#include "core/text/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <algorithm>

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

namespace {

// The CRs and the LFs among the first n (at most 64) bytes from p, as bit masks.
inline void crLfMasks(const char *p, qsizetype n, quint64 &cr, quint64 &lf)
{
    cr = 0;
    lf = 0;
#ifdef __SSE2__
    if (n == 64) {
        const __m128i crs = _mm_set1_epi8('\r');
        const __m128i lfs = _mm_set1_epi8('\n');
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
            cr |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, crs)))) << (16 * k);
            lf |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfs)))) << (16 * k);
        }
        return;
    }
#endif
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\r')
            cr |= quint64(1) << i;
        else if (p[i] == '\n')
            lf |= quint64(1) << i;
    }
}

} // namespace

void LineCursor::fillRing(qsizetype first)
{
    m_ringFirst = first;
    const qsizetype blocks = qMin(kRing, (m_size - first + kBlock - 1) / kBlock);
    std::array<quint64, kRing + 1> cr;
    std::array<quint64, kRing + 1> lf;
    for (qsizetype b = 0; b < blocks; ++b) {
        crLfMasks(m_begin + first + b * kBlock, qMin(kBlock, m_size - first - b * kBlock), cr[size_t(b)],
                  lf[size_t(b)]);
    }
    // The byte after the last block classified: an LF there pairs with a CR at its end.
    const qsizetype after = first + blocks * kBlock;
    lf[size_t(blocks)] = after < m_size && m_begin[after] == '\n' ? 1 : 0;
    bool crBefore = first > 0 && m_begin[first - 1] == '\r';
    for (qsizetype b = 0; b < blocks; ++b) {
        const quint64 c = cr[size_t(b)];
        const quint64 l = lf[size_t(b)];
        const quint64 lfAfterCr = l & ((c << 1) | (crBefore ? 1 : 0));
        m_ringPairs[size_t(b)] = c & ((l >> 1) | (lf[size_t(b) + 1] << 63));
        m_ringEnds[size_t(b)] = c | (l & ~lfAfterCr);
        crBefore = (c >> 63) != 0;
    }
    for (qsizetype b = blocks; b < kRing; ++b) {
        m_ringPairs[size_t(b)] = 0;
        m_ringEnds[size_t(b)] = 0;
    }
}

int LineCursor::take(QByteArrayView *lines, int n, bool &allEndInCrLf)
{
    return step(lines, n, allEndInCrLf);
}

int LineCursor::restart(qsizetype pos, qsizetype block, quint64 ends, QByteArrayView *lines, int n, bool &allEndInCrLf)
{
    if (m_block != block)
        load(block);
    m_pos = pos;
    m_ends = ends;
    return step(lines, n, allEndInCrLf);
}

bool hasFastBitDeposit()
{
#if defined(__x86_64__)
    static const bool fast = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & bit_BMI2))
            return false;
        __get_cpuid(0, &a, &b, &c, &d);
        const bool intel = b == signature_INTEL_ebx && c == signature_INTEL_ecx && d == signature_INTEL_edx;
        const bool amd = b == signature_AMD_ebx && c == signature_AMD_ecx && d == signature_AMD_edx;
        if (!amd)
            return intel;
        __get_cpuid(1, &a, &b, &c, &d);
        const unsigned family = ((a >> 8) & 0xf) == 0xf ? 0xf + ((a >> 20) & 0xff) : (a >> 8) & 0xf;
        return family >= 0x19;
    }();
    return fast;
#else
    return false;
#endif
}

bool CrLfRecordCursor::fill(qsizetype first)
{
    m_first = first;
    const qsizetype from = first << 6;
    // A CR just before the first block wants its LF at the block's first byte.
    quint64 crBefore = from > m_start && m_begin[from - 1] == '\r' ? 1 : 0;
    quint64 wrong = 0; // bits where an LF lacks its CR or a CR its LF
    for (qsizetype b = 0; b < kRing; ++b) {
        const qsizetype at = from + b * 64;
        quint64 cr = 0;
        quint64 lf = 0;
        if (at < m_size)
            crLfMasks(m_begin + at, qMin<qsizetype>(64, m_size - at), cr, lf);
        if (at < m_start) {
            const quint64 ours = ~quint64(0) << (m_start - at);
            cr &= ours;
            lf &= ours;
        }
        wrong |= lf ^ ((cr << 1) | crBefore);
        crBefore = cr >> 63;
        m_lf[size_t(b)] = lf;
    }
    const qsizetype after = from + kRing * 64;
    if (crBefore && !(after < m_size && m_begin[after] == '\n'))
        wrong = 1;
    return wrong == 0;
}

qint64 fileSizeBound(FileKind kind)
{
    switch (kind) {
    case FileKind::Lines:
        return qint64(16) << 20;
    case FileKind::Schedules:
        return qint64(512) << 20;
    case FileKind::RichText:
        return qint64(256) << 20;
    case FileKind::Picture:
        return qint64(64) << 20;
    }
    return 0;
}

namespace {

QString notAFileText(mode_t mode)
{
    QString what = QStringLiteral("특수 파일");
    if (S_ISFIFO(mode))
        what = QStringLiteral("이름 있는 파이프(FIFO)");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        what = QStringLiteral("장치 파일");
    else if (S_ISDIR(mode))
        what = QStringLiteral("폴더");
    else if (S_ISSOCK(mode))
        what = QStringLiteral("소켓");
    return QStringLiteral("일반 파일이 아니라 %1이어서 읽지 않았습니다.").arg(what);
}

QString tooLargeText(qint64 size, qint64 bound)
{
    return QStringLiteral("파일이 너무 큽니다: %1바이트 (이 파일은 %2 MB까지 읽습니다).").arg(size).arg(bound >> 20);
}

// Pieces of a large read, between which the progress is told.
constexpr qint64 kReadPiece = qint64(8) << 20;

} // namespace

QString damagedReadText(const QString &damaged, const QString &path, const QString &reason)
{
    return damaged + u'\n' + QDir::toNativeSeparators(path) + u'\n' + reason;
}

std::optional<QByteArray> readFileBytes(const QString &path, QString *error, ReadOptions options)
{
    QByteArray bytes;
    if (!readFileBytes(path, bytes, error, options))
        return std::nullopt;
    return bytes;
}

bool readFileBytes(const QString &path, QByteArray &bytes, QString *error, ReadOptions options)
{
    ReadFailure unused = ReadFailure::None;
    ReadFailure &failure = options.failure ? *options.failure : unused;
    failure = ReadFailure::None;
    auto fail = [&](ReadFailure why, QString text) {
        bytes.clear();
        failure = why;
        if (error)
            *error = std::move(text);
        return false;
    };
    if (QString refusal = realLocationRefusal(path); !refusal.isEmpty())
        return fail(ReadFailure::Unreadable, std::move(refusal));
    // A link (one that stays inside, as checked above) is opened by the real path it names.
    QString real = path;
    if (const QFileInfo info(path); info.isSymLink() && !info.canonicalFilePath().isEmpty())
        real = info.canonicalFilePath();
    const QByteArray name = QFile::encodeName(real);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int openErrno = errno;
        // A socket cannot be opened at all; it is as wrong a thing to find as a FIFO.
        struct stat st;
        if (::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return fail(ReadFailure::NotAFile, notAFileText(st.st_mode));
        return fail(ReadFailure::Unreadable, systemErrorText(openErrno));
    }
    QFile file;
    // Unbuffered: the bytes go from the system straight into `bytes`. The file owns the descriptor.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(ReadFailure::Unreadable, systemErrorText(file.errorString()));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return fail(ReadFailure::Unreadable, systemErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return fail(ReadFailure::NotAFile, notAFileText(st.st_mode));
    const qint64 bound = fileSizeBound(options.kind);
    const qint64 size = st.st_size;
    if (size > bound)
        return fail(ReadFailure::TooLarge, tooLargeText(size, bound));
    if (bytes.isDetached() && bytes.capacity() >= size)
        bytes.resize(size);
    else
        bytes = largeByteArray(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, options.progress ? qMin(kReadPiece, size - done) : size - done);
        if (n < 0)
            return fail(ReadFailure::Unreadable, systemErrorText(file.errorString()));
        if (n == 0)
            break;
        done += n;
        if (options.progress)
            (*options.progress)(done, size);
    }
    bytes.truncate(done);
    // A file that grew since its size was taken is read to its end, as far as its bound.
    for (char more[65536];;) {
        const qint64 n = file.read(more, sizeof more);
        if (n < 0)
            return fail(ReadFailure::Unreadable, systemErrorText(file.errorString()));
        if (n == 0)
            return true;
        if (bytes.size() + n > bound)
            return fail(ReadFailure::TooLarge, tooLargeText(bytes.size() + n, bound));
        bytes.append(more, n);
    }
}

std::optional<QStringList> readLineFile(const QString &path, QString *error, ReadFailure *failure)
{
    auto bytes = readFileBytes(path, error, {FileKind::Lines, failure});
    if (!bytes)
        return std::nullopt;
    return linesFromBytes(*bytes);
}

bool writeLineFile(const QString &path, const QStringList &lines, QString *error)
{
    return writeFileAtomic(path, linesToBytes(lines), error);
}

namespace {

// For each new line, the index of the old line it is (equal text, order kept), or -1: the longest
// common subsequence after the common beginning and end are taken off. A middle too large for the
// table is matched line by line in place instead. Where several matches are as long, the one that
// keeps more lines whose bytes their text would not give back wins: any other line is written the
// same either way, but such a line kept is a line not lost.
QList<qsizetype> matchUnchanged(const QStringList &oldTexts, const QList<QByteArrayView> &oldBytes,
                                const QStringList &lines)
{
    const qsizetype m = oldTexts.size();
    const qsizetype n = lines.size();
    QList<qsizetype> kept(n, -1);
    qsizetype head = 0;
    while (head < m && head < n && oldTexts.at(head) == lines.at(head)) {
        kept[head] = head;
        ++head;
    }
    qsizetype oldEnd = m;
    qsizetype newEnd = n;
    while (oldEnd > head && newEnd > head && oldTexts.at(oldEnd - 1) == lines.at(newEnd - 1)) {
        kept[newEnd - 1] = oldEnd - 1;
        --oldEnd;
        --newEnd;
    }
    const qsizetype rows = oldEnd - head;
    const qsizetype cols = newEnd - head;
    if (rows == 0 || cols == 0)
        return kept;
    constexpr qsizetype kMaxCells = 1 << 20;
    if ((rows + 1) * (cols + 1) > kMaxCells) {
        for (qsizetype i = head; i < newEnd && i < oldEnd; ++i) {
            if (oldTexts.at(i) == lines.at(i))
                kept[i] = i;
        }
        return kept;
    }
    // What keeping old line head + r is worth: one, or more than every other line of the middle together
    // when encoding its text would not give its bytes back. At most 2^10 lines are matched (the table
    // is at most 2^20 cells), each worth at most 2^20 + 1, so a sum fits 32 bits.
    QList<quint32> worth(rows, 1);
    for (qsizetype r = 0; r < rows; ++r) {
        if (toCp949(oldTexts.at(head + r)) != oldBytes.at(head + r))
            worth[r] = quint32(cols + 1);
    }
    // length[r][c]: the most a common subsequence of the old lines from head + r and the new lines
    // from head + c onwards is worth.
    QList<quint32> length((rows + 1) * (cols + 1), 0);
    const auto at = [cols](qsizetype r, qsizetype c) { return r * (cols + 1) + c; };
    const auto matched = [&](qsizetype r, qsizetype c) {
        return oldTexts.at(head + r) == lines.at(head + c) ? worth.at(r) + length.at(at(r + 1, c + 1)) : 0;
    };
    for (qsizetype r = rows - 1; r >= 0; --r) {
        for (qsizetype c = cols - 1; c >= 0; --c)
            length[at(r, c)] = qMax(matched(r, c), qMax(length.at(at(r + 1, c)), length.at(at(r, c + 1))));
    }
    for (qsizetype r = 0, c = 0; r < rows && c < cols;) {
        if (const quint32 worthHere = matched(r, c); worthHere != 0 && worthHere == length.at(at(r, c))) {
            kept[head + c] = head + r;
            ++r;
            ++c;
        } else if (length.at(at(r + 1, c)) >= length.at(at(r, c + 1))) {
            ++r;
        } else {
            ++c;
        }
    }
    return kept;
}

} // namespace

QByteArray linesToBytesKeeping(const QStringList &lines, QByteArrayView previous)
{
    QList<QByteArrayView> oldBytes;
    LineCursor cursor(previous);
    bool crlf = false;
    for (QByteArrayView line; cursor.next(line, crlf);)
        oldBytes.append(line);
    // What each old line reads as once it is written again with its line end: a byte CP949 cannot
    // pair decodes differently before a line break than at the end of a piece. A line that does not
    // read as one line then (its line end taken into a character) is never kept.
    const auto readAgain = [](QByteArrayView line) -> std::optional<QString> {
        QString text = fromCp949(line.toByteArray() + "\r\n");
        if (!text.endsWith(u"\r\n"))
            return std::nullopt;
        text.chop(2);
        if (text.contains(u'\r') || text.contains(u'\n'))
            return std::nullopt;
        return text;
    };
    QStringList oldTexts;
    QList<qsizetype> unkeepable;
    for (qsizetype i = 0; i < oldBytes.size(); ++i) {
        std::optional<QString> text = readAgain(oldBytes.at(i));
        if (!text)
            unkeepable.append(i);
        oldTexts.append(text ? std::move(*text) : QStringLiteral("\r"));
    }
    // The last line may lack its end. A half character there (a lead byte at the file's end) decodes
    // to nothing, but to a replacement character once the line is ended: such a line keeps only its
    // whole characters, or is written from its text when that does not give the same text.
    if (!oldBytes.isEmpty() && !previous.endsWith('\n') && !previous.endsWith('\r')) {
        QByteArrayView &last = oldBytes.last();
        const QString text = fromCp949(last);
        const qsizetype index = oldBytes.size() - 1;
        if (oldTexts.last() != text) {
            oldTexts.last() = QStringLiteral("\r");
            if (!unkeepable.contains(index))
                unkeepable.append(index);
            if (!last.isEmpty() && readAgain(last.chopped(1)) == text) {
                last = last.chopped(1);
                oldTexts.last() = text;
                unkeepable.removeAll(index);
            }
        }
    }
    QList<qsizetype> kept = matchUnchanged(oldTexts, oldBytes, lines);
    for (const qsizetype line : unkeepable)
        std::replace(kept.begin(), kept.end(), line, qsizetype(-1));

    QByteArray bytes;
    QStringList fresh; // lines to encode, gathered so that one conversion serves a run of them
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (kept.at(i) < 0) {
            fresh.append(lines.at(i));
            continue;
        }
        if (!fresh.isEmpty()) {
            bytes.append(linesToBytes(fresh));
            fresh.clear();
        }
        bytes.append(oldBytes.at(kept.at(i)));
        bytes.append("\r\n");
    }
    if (!fresh.isEmpty())
        bytes.append(linesToBytes(fresh));
    return bytes;
}

bool rewriteLineFile(const QString &path, const QStringList &lines, QString *error)
{
    const QByteArray previous = readFileBytes(path).value_or(QByteArray());
    return writeFileAtomic(path, linesToBytesKeeping(lines, previous), error);
}

} // namespace dw
