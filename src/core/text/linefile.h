#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <bit>
#include <functional>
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

// Byte i: how many bits bytes 0 to i of `w` have set; the top byte is the count of the whole word.
[[gnu::always_inline]] inline quint64 runningBitCounts(quint64 w)
{
    quint64 x = w - ((w >> 1) & 0x5555555555555555);
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0f;
    return x * 0x0101010101010101;
}

// kBitInByte[b][n]: the position of set bit n (from 0) of the byte b; 8 where it has fewer.
inline constexpr auto kBitInByte = [] {
    std::array<std::array<quint8, 8>, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int n = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if ((b >> bit) & 1)
                table[size_t(b)][size_t(n++)] = quint8(bit);
        }
        for (; n < 8; ++n)
            table[size_t(b)][size_t(n)] = 8;
    }
    return table;
}();

// Whether this processor deposits bits (BMI2's PDEP) in a few cycles: Intel's since it has the
// instruction, AMD's from Zen 3 on (before, it is microcode, far slower than nthSetBit's table).
bool hasFastBitDeposit();

// The position of set bit number n (from 0) of `w`, which has more than n, without a branch; `sums`
// is runningBitCounts(w). With Deposit (only where hasFastBitDeposit()), one PDEP; otherwise the byte
// that holds it is the first whose running count exceeds n, and a table finds it within the byte.
template<bool Deposit>
[[gnu::always_inline]] inline int nthSetBit(quint64 w, quint64 sums, int n)
{
#if defined(__x86_64__)
    if constexpr (Deposit) {
        // Written out: the intrinsic cannot be used in code also built for processors without it.
        quint64 bit;
        asm("pdep %2, %1, %0" : "=r"(bit) : "r"(quint64(1) << n), "r"(w));
        return std::countr_zero(bit);
    }
#endif
    const quint64 over = ((sums | 0x8080808080808080) - 0x0101010101010101 * quint64(n + 1)) & 0x8080808080808080;
    const int byte = std::countr_zero(over) >> 3;
    const int before = int(((sums << 8) >> (8 * byte)) & 0xff);
    return 8 * byte + kBitInByte[size_t((w >> (8 * byte)) & 0xff)][size_t(n - before)];
}

// Lines end at CR LF, a lone LF or a lone CR, as everywhere else; a last line without an end is
// still a line. The line ends of 64 bytes at a time are found at once as a bit mask (with SSE2,
// sixteen bytes per comparison): schedule lines are a few bytes long, and a byte-by-byte search
// spent most of a large load here.
class LineCursor final
{
public:
    explicit LineCursor(QByteArrayView bytes) : m_begin(bytes.data()), m_size(bytes.size())
    {
        fillRing(0);
        load(0);
    }

    bool next(QByteArrayView &line, bool &endsInCrLf) { return step(&line, 1, endsInCrLf) == 1; }
    // The next `n` lines at once (a schedule record's 20): how many there were, and whether every
    // one of them ended in CR LF. Out of line, so that its loop keeps its state in registers.
    int take(QByteArrayView *lines, int n, bool &allEndInCrLf);
    // As take(), but only the lines whose bit is set in `Wanted` are sure to be handed out: the others
    // are only counted past, which spares a loader that reads two lines of each record most of the walk.
    // Always inline, so that a loader built for a newer processor walks with its instructions too.
    template<int N, quint32 Wanted>
    [[gnu::always_inline]] int takeSome(QByteArrayView *lines, bool &allEndInCrLf)
    {
        static_assert(N > 0 && N <= 32);
        // Where a line ends is needed for the lines handed out and for where the next one starts.
        constexpr quint32 kNeeded = Wanted | (Wanted >> 1) | (quint32(1) << (N - 1));
        const qsizetype firstBlock = m_block;
        const quint64 firstEnds = m_ends;
        qsizetype block = m_block;
        quint64 ends = m_ends;
        quint64 pairs = m_pairs;
        quint64 entered = ends; // the block's ends from where this call entered it
        quint64 lone = 0;       // ends passed in earlier blocks that are not the CR of a CR LF
        qsizetype start = m_pos;
#pragma GCC unroll 32
        for (int i = 0; i < N; ++i) {
            while (ends == 0) {
                // The text ends before the N lines do (or its last line has no end): the general walk.
                if (block + kBlock >= m_size)
                    return restart(m_pos, firstBlock, firstEnds, lines, N, allEndInCrLf);
                lone |= entered & ~pairs;
                load(block + kBlock);
                block = m_block;
                ends = entered = m_ends;
                pairs = m_pairs;
            }
            if ((kNeeded >> i) & 1) {
                const int bit = std::countr_zero(ends);
                if ((Wanted >> i) & 1)
                    lines[i] = QByteArrayView(m_begin + start, block + bit - start);
                start = block + bit + 1 + qsizetype((pairs >> bit) & 1);
            }
            ends &= ends - 1;
        }
        lone |= (entered ^ ends) & ~pairs;
        m_pos = start;
        m_block = block;
        m_ends = ends;
        m_pairs = pairs;
        allEndInCrLf = lone == 0;
        return N;
    }
    qsizetype offset() const
    {
        return m_pos;
    }

private:
    static constexpr qsizetype kBlock = 64;
    // Goes back to `pos` in `block`, whose line ends from there on are `ends`, and takes n lines there.
    int restart(qsizetype pos, qsizetype block, quint64 ends, QByteArrayView *lines, int n, bool &allEndInCrLf);
    // Makes the block starting at `block` the current one: the first byte of every line end within it,
    // and which of them are the CR of a CR LF (whose LF may lie in the next block). The blocks are
    // classified kRing at a time, ahead of the walk: one tight loop over the bytes costs far less
    // than a call per block between the steps of the walk.
    void load(qsizetype block)
    {
        m_block = block;
        const qsizetype index = (block - m_ringFirst) / kBlock;
        if (block < m_ringFirst || index >= kRing) {
            fillRing(block);
            m_ends = m_ringEnds[0];
            m_pairs = m_ringPairs[0];
            return;
        }
        m_ends = m_ringEnds[index];
        m_pairs = m_ringPairs[index];
    }
    void fillRing(qsizetype first);
    int step(QByteArrayView *lines, int n, bool &allEndInCrLf)
    {
        // Kept in locals through the loop, where the compiler can hold them in registers.
        qsizetype pos = m_pos;
        qsizetype block = m_block;
        quint64 ends = m_ends;
        quint64 pairs = m_pairs;
        quint64 clean = 1;
        int taken = 0;
        while (taken < n && pos < m_size) {
            while (ends == 0 && block + kBlock < m_size) {
                load(block + kBlock);
                block = m_block;
                ends = m_ends;
                pairs = m_pairs;
            }
            if (ends == 0) {
                // The last line, without an end.
                lines[taken++] = QByteArrayView(m_begin + pos, m_size - pos);
                clean = 0;
                pos = m_size;
                break;
            }
            const int bit = std::countr_zero(ends);
            const qsizetype end = block + bit;
            lines[taken++] = QByteArrayView(m_begin + pos, end - pos);
            const quint64 crlf = (pairs >> bit) & 1;
            clean &= crlf;
            pos = end + 1 + qsizetype(crlf);
            ends &= ends - 1;
        }
        m_pos = pos;
        m_ends = ends;
        m_pairs = pairs;
        allEndInCrLf = clean != 0;
        return taken;
    }

    const char *m_begin;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_block = 0;
    quint64 m_ends = 0;
    quint64 m_pairs = 0;
    static constexpr qsizetype kRing = 32;
    qsizetype m_ringFirst = 0;
    std::array<quint64, kRing> m_ringEnds;
    std::array<quint64, kRing> m_ringPairs;
};

// Records of N lines in bytes whose every line ends in CR LF, as every file this program writes has
// them. A record is then its next N line feeds: the lines a loader reads are picked out by their
// number among the line feeds, with no step per line, and where one record's lines are does not wait
// for where the previous one ended. Where any other line end (a lone CR or LF) or the end of the
// bytes lies ahead, take() refuses and leaves offset() at the record it could not take: the general
// LineCursor, started there, goes on as it would have from the beginning.
class CrLfRecordCursor final
{
public:
    CrLfRecordCursor(QByteArrayView bytes, qsizetype start)
        : m_begin(bytes.data()), m_size(bytes.size()), m_start(start), m_pos(start), m_block(start >> 6)
    {
        m_usable = fill(m_block);
        if (m_usable)
            enter(0);
    }

    // The next record: the lines whose bit is set in `Wanted` (without their CR LF). False when the
    // record could not be taken this way; nothing is taken then. Deposit: see nthSetBit.
    template<int N, quint32 Wanted, bool Deposit>
    [[gnu::always_inline]] bool take(QByteArrayView *lines)
    {
        static_assert(N > 0 && N <= 32);
        constexpr quint32 kNeeded = Wanted | (Wanted >> 1) | (quint32(1) << (N - 1));
        std::array<qsizetype, N> feeds;
#pragma GCC unroll 32
        for (int n = 0; n < N; ++n) {
            if ((kNeeded >> n) & 1) {
                const qsizetype k = m_taken + n;
                while (k >= m_before + m_here) {
                    if (!next())
                        return false;
                }
                feeds[size_t(n)] = (m_block << 6) + nthSetBit<Deposit>(m_ends, m_sums, int(k - m_before));
            }
        }
#pragma GCC unroll 32
        for (int n = 0; n < N; ++n) {
            if ((Wanted >> n) & 1) {
                const qsizetype from = n == 0 ? m_pos : feeds[size_t(n - 1)] + 1;
                lines[n] = QByteArrayView(m_begin + from, feeds[size_t(n)] - 1 - from);
            }
        }
        m_taken += N;
        m_pos = feeds[N - 1] + 1;
        return true;
    }
    qsizetype offset() const
    {
        return m_pos;
    }

private:
    static constexpr qsizetype kRing = 64;

    // Moves to the next block; false at the end of the bytes or before a line end other than CR LF.
    [[gnu::always_inline]] bool next()
    {
        if (!m_usable || ((m_block + 1) << 6) >= m_size)
            return false;
        m_before += m_here;
        ++m_block;
        if (m_block - m_first >= kRing && !(m_usable = fill(m_block)))
            return false;
        enter(m_block - m_first);
        return true;
    }
    [[gnu::always_inline]] void enter(qsizetype index)
    {
        m_ends = m_lf[size_t(index)];
        m_sums = runningBitCounts(m_ends);
        m_here = qsizetype(m_sums >> 56);
    }
    // Finds the line feeds of kRing blocks from `first` on; false where a line end other than CR LF
    // lies among them.
    bool fill(qsizetype first);

    const char *m_begin;
    qsizetype m_size;
    qsizetype m_start; // bytes before it are not looked at
    qsizetype m_pos;
    qsizetype m_taken = 0;  // line feeds of the records taken
    qsizetype m_block;      // the block being read
    qsizetype m_before = 0; // line feeds before it, from m_start
    qsizetype m_here = 0;   // line feeds in it
    quint64 m_ends = 0;
    quint64 m_sums = 0; // runningBitCounts(m_ends)
    bool m_usable = false;
    qsizetype m_first = 0; // the ring's first block
    std::array<quint64, kRing> m_lf;
};

// The files the program reads whole, by the bound on their size. A file over its bound is refused
// before a byte of it is read: read whole into memory, a file of gigabytes would hold the window for
// minutes, however little of it is data.
enum class FileKind {
    // Line files (profile, settings, the user list, groups, timetables, anniversaries): a few
    // kilobytes; 16 MiB.
    Lines,
    // Schedule files (schedules, repeat, backups, exports and imports, old month files, the
    // encryption run's journal): 87 bytes a schedule, so a million schedules are 87 MB, ten times
    // the largest user the program is measured with; 512 MiB.
    Schedules,
    // Rich text (the memo, details files, the about box's texts): RTF holds its pictures as hex,
    // twice their bytes, and a picture may have 32 MiB; 256 MiB.
    RichText,
    // Pictures of a user's folder (background, profile picture, thumbnail): a picture the decoder
    // takes (kMaxPicturePixels) is well within 64 MiB.
    Picture,
};
qint64 fileSizeBound(FileKind kind);

// Why a whole-file read failed. NotAFile and TooLarge are the file's own fault (a FIFO, a device, a
// folder or a socket in place of a data file; a file over its bound): callers report them with the
// file's damaged-file message.
enum class ReadFailure { None, Unreadable, NotAFile, TooLarge };
inline bool isDamagedRead(ReadFailure failure)
{
    return failure == ReadFailure::NotAFile || failure == ReadFailure::TooLarge;
}

// A file's damaged-file message for a read refused as isDamagedRead: the message, the file, the reason.
QString damagedReadText(const QString &damaged, const QString &path, const QString &reason);

// Bytes read so far and the file's size, after each piece of a large read.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

struct ReadOptions
{
    FileKind kind = FileKind::Schedules;
    ReadFailure *failure = nullptr; // set on every call when given
    const ReadProgress *progress = nullptr;
};

// Whole-file read. On failure returns nullopt and sets error to a readable reason. Reads and writes
// of the program folder's files are refused where a link leads them out of it (realLocationRefusal).
// The file is opened without blocking and without following a link in its last step (a link that
// stays inside is followed by its real path), and only a regular file is read: a FIFO would hold the
// open until some writer came, a device would read without end.
std::optional<QByteArray> readFileBytes(const QString &path, QString *error = nullptr, ReadOptions options = {});
// The same into `bytes`, whose memory is used again when it is its own and large enough: a reload
// of a large file then touches no new memory. On failure `bytes` holds nothing of the file.
bool readFileBytes(const QString &path, QByteArray &bytes, QString *error = nullptr, ReadOptions options = {});
// A line file (FileKind::Lines) read whole and split into lines.
std::optional<QStringList> readLineFile(const QString &path, QString *error = nullptr, ReadFailure *failure = nullptr);

// linesToBytes written whole through writeFileAtomic (atomicfile.h).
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
