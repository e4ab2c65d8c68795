#include "core/store/Schedules.h"

#include "core/store/cipher.h"
#include "core/store/cipheredfile.h"
#include "core/store/details.h"
#include "core/store/loginstate.h"
#include "core/text/atomicfile.h"
#include "core/text/codec.h"
#include "core/text/failure.h"
#include "core/text/largebuffer.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace dw {

namespace {

const QString kFileDamagedText =
    QStringLiteral("일정 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.");

SchClass::ErrorHandler &errorHandler()
{
    static SchClass::ErrorHandler handler;
    return handler;
}

SchClass::ErrorHandler &noticeHandler()
{
    static SchClass::ErrorHandler handler;
    return handler;
}

ReadProgress &readProgressHandler()
{
    static ReadProgress handler;
    return handler;
}

void notice(const QString &text)
{
    if (noticeHandler())
        noticeHandler()(text);
    else
        qInfo("%s", qPrintable(text));
}

void report(const QString &text)
{
    if (errorHandler())
        errorHandler()(text);
    else
        qWarning().noquote() << text;
}

// Year from characters 1-4 and month from characters 6-7 of the date line choose the month list;
// -1 when they do not name a month of the table.
[[gnu::always_inline]] inline int slotOf(QByteArrayView date)
{
    if (date.size() < 7)
        return -1;
    // Read once per record by the loader: six fixed digits, without digitsValue's loop.
    const auto digit = [date](qsizetype i) { return unsigned(static_cast<unsigned char>(date[i])) - unsigned('0'); };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m0 = digit(5), m1 = digit(6);
    if (y0 > 9 || y1 > 9 || y2 > 9 || y3 > 9 || m0 > 9 || m1 > 9)
        return -1;
    const int year = int(y0 * 1000 + y1 * 100 + y2 * 10 + y3);
    const int month = int(m0 * 10 + m1);
    if (!ScheduleTable::inRange(year, month))
        return -1;
    return (year - kFirstYear) * 12 + month - 1;
}

MonthList &slotList(ScheduleTable &table, int slot)
{
    return slot < 0 ? table.outOfRange : table.month(kFirstYear + slot / 12, slot % 12 + 1);
}

int minutesOf(const MonthList &list, int index)
{
    const int hour = digitsValue(list.lineBytes(index, ScheduleRecord::Hour));
    const int minute = digitsValue(list.lineBytes(index, ScheduleRecord::Minute));
    if (hour < 0 || minute < 0)
        return -1;
    int total = (hour % 12) * 60 + minute;
    if (list.lineBytes(index, ScheduleRecord::HalfOfDay) != "am")
        total += 720;
    return total;
}

} // namespace

// Built for the baseline processor and again for one with BMI (x86-64-v3), the one that fits picked
// when the program starts: the walk counts and clears line ends in 64-bit masks, a single
// instruction each with BMI and several without, on the one path through every record of a large file.
#ifdef __x86_64__
__attribute__((target_clones("default", "arch=x86-64-v3")))
#endif
bool parseSchedulesFile(const QByteArray &plain, ScheduleTable &into, QString *error)
{
    // The infos of the load before last, whose months are gone: their memory is filled again.
    QList<MonthList::RecordInfo> infos = std::move(into.loadedInfos);
    into.clear();
    LineCursor cursor(plain);
    QByteArrayView line;
    bool crlf = false;
    if (!cursor.next(line, crlf) || line != kScheduleMarker)
        return fail(error, QStringLiteral("the schedules file does not begin with its marker"));
    QByteArrayView countLine;
    if (!cursor.next(line, crlf) || !cursor.next(countLine, crlf))
        return fail(error, QStringLiteral("the schedules file has no count line"));
    const auto count = parseStrictInt(QString::fromLatin1(countLine));
    if (!count || *count < 0)
        return fail(error, QStringLiteral("the record count of the schedules file is not a number"));

    // One pass: each record's month, day and done flag go into one list of all records in file order.
    // A month whose records lie together in the file, as every file this program wrote has them,
    // keeps pointing into the file's bytes and views its part of that list, which the table keeps:
    // no month takes memory of its own until it changes. The records of any other month are gathered
    // and copied after.
    constexpr int kSlots = ScheduleTable::kYears * 12 + 1; // the last one is outOfRange
    constexpr int kOutside = kSlots - 1;
    struct Placed
    {
        qsizetype begin;
        qsizetype end;
        MonthList::RecordInfo info;
        bool clean; // every line ends in CR LF
    };
    struct Slot
    {
        qsizetype firstRecord = -1; // index in `infos` of its first record
        qsizetype filled = 0;       // its records in `infos` from firstRecord on, while together
        qsizetype first = -1;       // offset of its first record in the file
        qsizetype end = -1;         // end of its last record
        bool scattered = false;     // its records are in `placed` instead
        std::vector<Placed> placed;
    };
    std::vector<Slot> slots(kSlots);
    // Every record takes at least its 20 line ends: a count beyond that is refused below.
    const qsizetype most = std::min<qsizetype>(*count, plain.size() / (2 * ScheduleRecord::kLines) + 1);
    if (!infos.isDetached() || infos.capacity() < most) {
        infos = QList<MonthList::RecordInfo>();
        infos.reserve(most);
        // Written right after it is made: backed by huge pages where the system has them.
        adviseHugePages(infos.data(), most * qsizetype(sizeof(MonthList::RecordInfo)));
    }
    infos.resize(most);
    MonthList::RecordInfo *const out = infos.data();
    qsizetype gathered = 0;
    std::array<QByteArrayView, ScheduleRecord::kLines> lines;
    constexpr quint32 kWanted = (1u << ScheduleRecord::Done) | (1u << ScheduleRecord::Date);
    constexpr int kLines = ScheduleRecord::kLines;
    // Records are taken by their line feeds while every line ends in CR LF; from the first that
    // cannot be taken so, by the general line walk, started there.
    CrLfRecordCursor records(plain, cursor.offset());
    const bool deposit = hasFastBitDeposit();
    std::optional<LineCursor> walk;
    qsizetype walkStart = 0; // where `walk` began, in `plain`
    for (int r = 0; r < *count; ++r) {
        qsizetype begin = records.offset();
        bool clean = true;
        if (!walk
            && !(deposit ? records.take<kLines, kWanted, true>(lines.data())
                         : records.take<kLines, kWanted, false>(lines.data()))) {
            walkStart = begin;
            walk.emplace(QByteArrayView(plain).sliced(begin));
        }
        if (walk) {
            begin = walkStart + walk->offset();
            if (walk->takeSome<kLines, kWanted>(lines.data(), clean) != kLines)
                return fail(error, QStringLiteral("the schedules file holds fewer records than its count"));
        }
        const qsizetype end = walk ? walkStart + walk->offset() : records.offset();
        const int slotIndex = slotOf(lines[ScheduleRecord::Date]);
        const int slot = slotIndex < 0 ? kOutside : slotIndex;
        Slot &s = slots[size_t(slot)];
        MonthList::RecordInfo info = MonthList::info(0, lines[ScheduleRecord::Date], lines[ScheduleRecord::Done]);
        if (!s.scattered) {
            if (s.first < 0) {
                s.first = begin;
                s.firstRecord = gathered;
            }
            if (clean && (s.end < 0 || s.end == begin)) {
                // Together with the month's records before it: nothing of another month lies
                // between them in the file, nor in `infos`.
                info.begin = quint32(begin - s.first);
                out[gathered++] = info;
                ++s.filled;
                s.end = end;
                continue;
            }
            // The records found so far lay together, each clean; from here on each is placed.
            s.scattered = true;
            for (qsizetype i = 0; i < s.filled; ++i) {
                const MonthList::RecordInfo &at = out[s.firstRecord + i];
                const qsizetype from = s.first + at.begin;
                const qsizetype to = i + 1 < s.filled ? s.first + out[s.firstRecord + i + 1].begin : s.end;
                s.placed.push_back(Placed{from, to, at, true});
            }
            s.filled = 0;
        }
        s.placed.push_back(Placed{begin, end, info, clean});
    }
    infos.resize(gathered); // before the months share it: a shared list would be copied
    // What follows the counted records is not read; the next save keeps a copy of the file first
    // when it is more than empty lines.
    LineCursor &rest = walk ? *walk : walk.emplace(QByteArrayView(plain).sliced(records.offset()));
    while (rest.next(line, crlf)) {
        if (!line.isEmpty()) {
            into.linesPastCount = true;
            break;
        }
    }

    for (int slot = 0; slot < kSlots; ++slot) {
        Slot &s = slots[size_t(slot)];
        if (s.first < 0)
            continue;
        MonthList &list = slotList(into, slot == kOutside ? -1 : slot);
        if (!s.scattered) {
            list.adopt(plain, s.first, s.end - s.first, infos, s.firstRecord, s.filled);
            continue;
        }
        qsizetype bytes = 0;
        for (const Placed &p : s.placed)
            bytes += p.end - p.begin;
        list.reserve(qsizetype(s.placed.size()), bytes);
        for (const Placed &p : s.placed) {
            const QByteArrayView record = QByteArrayView(plain).sliced(p.begin, p.end - p.begin);
            if (p.clean) {
                list.appendEncoded(record, p.info);
                continue;
            }
            // Line ends other than CR LF: the record is kept with CR LF, as the next save writes it.
            QByteArray normal;
            LineCursor again(record);
            for (int i = 0; i < ScheduleRecord::kLines && again.next(line, crlf); ++i) {
                normal.append(line);
                normal.append("\r\n");
            }
            list.appendEncoded(normal, p.info);
        }
    }
    into.loadedBytes = plain;
    into.loadedInfos = std::move(infos);
    into.changed();
    return true;
}

bool parseSchedulesFile(QByteArrayView plain, ScheduleTable &into, QString *error)
{
    return parseSchedulesFile(plain.toByteArray(), into, error);
}

namespace {

// Hands the file's pieces in order to `write`, which may stop the walk by returning false.
template<typename Write>
bool writeSchedulesFile(const ScheduleTable &table, int dataVersion, Write write)
{
    qsizetype total = table.outOfRange.count();
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month)
            total += table.month(year, month).count();
    }
    if (!write(scheduleFileHeader(dataVersion, total)))
        return false;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QByteArrayView bytes = table.month(year, month).bytes();
            if (!bytes.isEmpty() && !write(bytes))
                return false;
        }
    }
    return table.outOfRange.bytes().isEmpty() || write(table.outOfRange.bytes());
}

} // namespace

QStringList ScheduleDefault()
{
    return {QString::fromLatin1(kScheduleMarker), QString::number(kDataVersion), QStringLiteral("0")};
}

QByteArray scheduleFileHeader(int dataVersion, qsizetype count)
{
    QStringList lines = ScheduleDefault();
    lines[1] = QString::number(dataVersion);
    lines[2] = QString::number(count);
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

QByteArray schedulesFileBytes(const ScheduleTable &table, int dataVersion)
{
    QByteArray bytes;
    writeSchedulesFile(table, dataVersion, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

void SchClass::setErrorHandler(ErrorHandler handler)
{
    errorHandler() = std::move(handler);
}

void SchClass::setNoticeHandler(ErrorHandler handler)
{
    noticeHandler() = std::move(handler);
}

void SchClass::setReadProgressHandler(ReadProgress handler)
{
    readProgressHandler() = std::move(handler);
}

SchClass::SchClass(int year, int month, const QString &user, const ScheduleCipher &cipher, bool busy,
                   ScheduleTable &table, int dataVersion)
    : m_user(user), m_cipher(cipher), m_busy(busy), m_year(year), m_month(month), m_dataVersion(dataVersion),
      m_table(table)
{
}

std::optional<QString> SchClass::filePath() const
{
    return userPath(m_user, QStringLiteral("schedules/schedules.dwsd"));
}

bool SchClass::LoadSchedules()
{
    const auto path = filePath();
    if (!path) {
        m_error = invalidUserNameText(m_user);
        ShowScheduleFileError(kFileDamaged);
        return false;
    }
    // Into the memory of the table the previous load replaced, when nothing else holds it.
    ReloadSpare &spare = m_table.spare();
    QByteArray bytes = std::move(spare.bytes);
    const ReadProgress &progress = readProgressHandler();
    ReadFailure failure = ReadFailure::None;
    if (!readCipheredFile(*path, m_cipher, CipherRule::Schedules, bytes, &m_error, &failure,
                          progress ? &progress : nullptr)) {
        // A file that is no regular file, or one over the bound of its kind, says what stood there.
        if (isDamagedRead(failure))
            report(damagedReadText(kFileDamagedText, *path, m_error));
        else
            ShowScheduleFileError(kFileDamaged);
        return false;
    }
    if (!applyLoaded(std::move(bytes))) {
        ShowScheduleFileError(kFileDamaged);
        return false;
    }
    return true;
}

bool SchClass::applyLoaded(QByteArray plain)
{
    // Parsed into the spare table, which takes the place of the table in use only once the whole
    // file was read; the replaced table, emptied, is the next load's spare.
    ReloadSpare &spare = m_table.spare();
    if (!parseSchedulesFile(plain, spare.table, &m_error)) {
        spare.table.clear();
        spare.bytes = std::move(plain);
        return false;
    }
    spare.table.loaded = true;
    m_table.swapContents(spare.table);
    m_table.changed();
    spare.bytes = std::move(spare.table.loadedBytes);
    spare.table.clear();
    m_work = std::move(plain);
    m_saved.reset();
    m_loaded = true;
    return true;
}

bool SchClass::SaveSchedules()
{
    // The months changed before they are saved, whether or not the write succeeds.
    m_table.changed();
    if (!m_table.loaded) {
        m_error = QStringLiteral("the schedule table was not loaded; the file is left alone");
        return false;
    }
    // Before the copy of the file as found is kept: a save that cannot go on leaves no copy either.
    if (!cipherUsable(m_cipher, CipherRule::Schedules, &m_error))
        return false;
    const auto path = filePath();
    if (!path) {
        m_error = invalidUserNameText(m_user);
        report(QStringLiteral("일정 파일을 저장하지 못했습니다.\n") + m_error);
        return false;
    }
    if (m_table.linesPastCount) {
        if (!keepFileAsFound(*path))
            return false;
        m_table.linesPastCount = false;
    }
    // Each month's bytes go straight into the file (small months gathered, every byte enciphered on
    // the way when the cipher is on): no copy of the whole file is built.
    const auto fill = [this](const auto &write) { return writeSchedulesFile(m_table, m_dataVersion, write); };
    if (!writeCipheredFile(*path, m_cipher, CipherRule::Schedules, fill, &m_error)) {
        report(QStringLiteral("일정 파일을 저장하지 못했습니다.\n") + *path + QStringLiteral("\n") + m_error);
        return false;
    }
    // What was written, should the work list be asked for: the months share their bytes with the
    // table until one of them changes.
    m_work.clear();
    m_saved = std::make_unique<ScheduleTable>(m_table);
    return true;
}

// The file's bytes as they are on disk (enciphered when they are), under the first free name of
// "schedules.dwsd.as-found", "schedules.dwsd.as-found-2", ... beside it; an earlier copy is never
// replaced. Without the copy the save is refused, so nothing is dropped unseen.
bool SchClass::keepFileAsFound(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    const auto bytes = readFileBytes(path, &m_error);
    QString copy = path + QStringLiteral(".as-found");
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = path + QStringLiteral(".as-found-") + QString::number(n);
    if (!bytes || !writeFileAtomic(copy, *bytes, &m_error)) {
        report(QStringLiteral("일정 파일을 저장하지 못했습니다.\n") + path + QStringLiteral("\n") + m_error);
        return false;
    }
    notice(QStringLiteral("일정 파일의 일정 개수 뒤에 읽지 않은 줄이 있어, 저장하기 전에 원래 파일을 다음 "
                          "이름으로 보관했습니다.\n")
           + copy);
    return true;
}

MonthList *SchClass::current() const
{
    if (!ScheduleTable::inRange(m_year, m_month))
        return nullptr;
    return &m_table.month(m_year, m_month);
}

// The month lists are built by the loader with their headers; one is usable once the table was
// loaded whole and the store names a month of the table.
bool SchClass::CheckScheduleHeader() const
{
    return m_table.loaded && current();
}

void SchClass::ShowScheduleFileError(int code) const
{
    if (code == kFileDamaged)
        report(kFileDamagedText);
}

bool SchClass::guard()
{
    if (m_busy) {
        m_error = QStringLiteral("the schedules are being converted");
        return false;
    }
    if (!CheckScheduleHeader()) {
        m_error = QStringLiteral("no usable month list");
        ShowScheduleFileError(kFileDamaged);
        return false;
    }
    return true;
}

const MonthList *SchClass::monthRecords()
{
    return guard() ? current() : nullptr;
}

int SchClass::findForLookup(int day, int number, bool includeDone) const
{
    const MonthList &list = *current();
    const QByteArray id = QByteArray::number(number);
    int position = 0;
    for (int i = 0; i < list.count(); ++i) {
        if (!includeDone && list.isDone(i))
            continue;
        if (day == -1) {
            if (list.lineBytes(i, ScheduleRecord::Id) == id)
                return i;
        } else if (list.day(i) == day) {
            if (position == number)
                return i;
            ++position;
        }
    }
    return -1;
}

int SchClass::findForEdit(int day, int number) const
{
    return findForLookup(day, number, true);
}

template<typename Fill>
bool SchClass::dayQuery(int day, bool includeDone, QStringList &out, Fill fill)
{
    if (!guard())
        return false;
    const MonthList &list = *current();
    QStringList result;
    for (int i = 0; i < list.count(); ++i) {
        if (list.day(i) == day && (includeDone || !list.isDone(i)))
            fill(list, i, result);
    }
    out = std::move(result);
    return true;
}

bool SchClass::GetMonthDayCounts(QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    const MonthList &list = *current();
    std::array<int, 33> counts{};
    for (int i = 0; i < list.count(); ++i) {
        const int day = list.day(i);
        if (day >= 1 && day <= 31 && (includeDone || !list.isDone(i)))
            ++counts[day];
    }
    QStringList result;
    result.reserve(33);
    for (int c : counts)
        result.append(QString::number(c));
    out = std::move(result);
    return true;
}

bool SchClass::GetDayScheduleNames(int day, QStringList &out, bool includeDone)
{
    return dayQuery(day, includeDone, out, [](const MonthList &list, int i, QStringList &result) {
        result.append(list.line(i, ScheduleRecord::Name));
    });
}

bool SchClass::GetDayKinds(int day, QStringList &out, bool includeDone)
{
    return dayQuery(day, includeDone, out, [](const MonthList &list, int i, QStringList &result) {
        result.append(list.line(i, ScheduleRecord::Kind));
    });
}

bool SchClass::GetDayGroups(int day, QStringList &out, bool includeDone)
{
    return dayQuery(day, includeDone, out, [](const MonthList &list, int i, QStringList &result) {
        result.append(list.line(i, ScheduleRecord::Group));
    });
}

bool SchClass::GetDayDoneFlags(int day, QStringList &out)
{
    return dayQuery(day, true, out, [](const MonthList &list, int i, QStringList &result) {
        result.append(list.line(i, ScheduleRecord::Done));
    });
}

bool SchClass::GetDayTimes(int day, QStringList &times, QStringList &periods, bool includeDone)
{
    QStringList periodResult;
    const bool ok =
        dayQuery(day, includeDone, times, [&periodResult](const MonthList &list, int i, QStringList &result) {
            const QByteArrayView kind = list.lineBytes(i, ScheduleRecord::Kind);
            if (kind == "0") {
                const bool timed = list.lineBytes(i, ScheduleRecord::TimeSet) == "1";
                result.append(QString::number(timed ? minutesOf(list, i) : -1));
                periodResult.append(QString());
            } else if (kind == "1") {
                result.append(QString::number(minutesOf(list, i)));
                periodResult.append(list.line(i, ScheduleRecord::TimeSet));
            }
        });
    if (ok)
        periods = std::move(periodResult);
    return ok;
}

bool SchClass::GetScheduleRecord(int day, int number, QStringList &out, bool includeDone)
{
    if (!guard())
        return false;
    out.clear();
    appendFound(day, number, out, includeDone);
    return true;
}

bool SchClass::AppendScheduleRecord(int day, int number, QStringList &list, bool includeDone)
{
    if (!guard())
        return false;
    appendFound(day, number, list, includeDone);
    return true;
}

void SchClass::appendFound(int day, int number, QStringList &list, bool includeDone) const
{
    const int index = findForLookup(day, number, includeDone);
    if (index < 0)
        list.append(QStringLiteral("err"));
    else
        current()->record(index).appendTo(list);
}

bool SchClass::commit(const MonthList &before)
{
    if (SaveSchedules())
        return true;
    *current() = before;
    m_table.changed();
    return false;
}

bool SchClass::AddScheduleWithDetails(int id, int done, const QString &name, const QString &group,
                                      const QString &detailGroup, int kind, int alarm, const QString &link,
                                      const QStringList &timeParams, const QByteArray &details)
{
    if (m_busy) {
        m_error = QStringLiteral("the schedules are being converted");
        return false;
    }
    const auto record = ScheduleRecord::fromFields(id, done, name, group, detailGroup, kind, alarm, link, timeParams);
    if (!record) {
        m_error = QStringLiteral("no usable month list or incomplete time fields");
        return false;
    }
    return storeWithDetails(nullptr, *record, details);
}

bool SchClass::ReplaceScheduleWithDetails(int fromYear, int fromMonth, const ScheduleRecord &record,
                                          const QByteArray &details)
{
    if (m_busy) {
        m_error = QStringLiteral("the schedules are being converted");
        return false;
    }
    MonthList *from = ScheduleTable::inRange(fromYear, fromMonth) ? &m_table.month(fromYear, fromMonth) : nullptr;
    return storeWithDetails(from, record, details);
}

bool SchClass::storeWithDetails(MonthList *from, const ScheduleRecord &record, const QByteArray &details)
{
    if (!CheckScheduleHeader()) {
        m_error = QStringLiteral("no usable month list or incomplete time fields");
        return false;
    }
    const QString &id = record[ScheduleRecord::Id];
    const DetailsFileSnapshot oldDetails(m_user, id);
    if (!writeDetailsFile(m_user, id, details, m_cipher, &m_error))
        return false;
    // Taken before anything changes: when `from` is the current month, both copies are that month.
    const MonthList fromBefore = from ? *from : MonthList();
    const MonthList before = *current();
    if (from) {
        if (const int old = from->indexOfId(id.toLatin1()); old >= 0)
            from->remove(old);
    }
    current()->append(record);
    if (SaveSchedules())
        return true;
    *current() = before;
    if (from)
        *from = fromBefore;
    oldDetails.restore();
    return false;
}

bool SchClass::AddSchedule(const QStringList &lines)
{
    if (m_busy) {
        m_error = QStringLiteral("the schedules are being converted");
        return false;
    }
    const auto record = ScheduleRecord::fromLines(lines, 0);
    if (!CheckScheduleHeader() || !record) {
        m_error = QStringLiteral("no usable month list or incomplete record");
        return false;
    }
    const MonthList before = *current();
    current()->append(*record);
    return commit(before);
}

bool SchClass::DeleteSchedule(int id)
{
    if (!guard())
        return false;
    const int index = findForLookup(-1, id, true);
    if (index < 0)
        return false;
    const MonthList before = *current();
    current()->remove(index);
    return commit(before);
}

int SchClass::setField(int day, int number, int field, const QString &value)
{
    if (!guard())
        return -1;
    const int index = findForEdit(day, number);
    if (index < 0)
        return -1;
    ScheduleRecord record = current()->record(index);
    record[field] = value;
    const MonthList before = *current();
    current()->replace(index, record);
    return commit(before) ? index : -1;
}

bool SchClass::SetScheduleDone(int day, int number, int value)
{
    return setField(day, number, ScheduleRecord::Done, QString::number(value)) >= 0;
}

bool SchClass::SetScheduleGroup(int day, int number, const QString &group)
{
    return setField(day, number, ScheduleRecord::Group, group) >= 0;
}

bool SchClass::ChangeScheduleDate(int day, int number, const QString &date)
{
    // The file keeps the record where it was; only the table follows the new date.
    const int index = setField(day, number, ScheduleRecord::Date, date);
    if (index < 0)
        return false;

    // Where a reload of the file just written would put it: the file lists the months in calendar
    // order and the records outside the table last, so the record comes before the new month's own
    // records when its old month lies earlier, and after them when it lies later.
    const int from = (m_year - kFirstYear) * 12 + m_month - 1;
    const int to = slotOf(current()->lineBytes(index, ScheduleRecord::Date));
    if (to == from)
        return true;
    MonthList &target = slotList(m_table, to);
    const bool earlier = to < 0 || from < to;
    target.insertEncoded(earlier ? 0 : target.count(), current()->recordBytes(index));
    current()->remove(index);
    return true;
}

bool SchClass::RenameGroupEverywhere(const QString &from, const QString &to, int *changed,
                                     const std::function<void(int year, int month)> &month)
{
    if (changed)
        *changed = 0;
    if (m_busy) {
        m_error = QStringLiteral("the schedules are being converted");
        return false;
    }
    if (!m_table.loaded) {
        m_error = QStringLiteral("the schedule table was not loaded");
        return false;
    }
    // Months that change keep their old records until the one save has succeeded.
    QList<std::pair<MonthList *, MonthList>> before;
    int count = 0;
    auto renameIn = [&](MonthList &list) {
        bool saved = false;
        for (int i = 0; i < list.count(); ++i) {
            if (list.line(i, ScheduleRecord::Group) != from)
                continue;
            if (!saved) {
                before.append({&list, list});
                saved = true;
            }
            ScheduleRecord record = list.record(i);
            record[ScheduleRecord::Group] = to;
            list.replace(i, record);
            ++count;
        }
    };
    for (int y = kFirstYear; y <= kLastYear; ++y)
        for (int m = 1; m <= 12; ++m) {
            if (month)
                month(y, m);
            renameIn(m_table.month(y, m));
        }
    renameIn(m_table.outOfRange);
    if (count == 0)
        return true;
    if (!SaveSchedules()) {
        for (auto &[list, old] : before)
            *list = std::move(old);
        return false;
    }
    if (changed)
        *changed = count;
    return true;
}

QStringList SchClass::workList() const
{
    return linesFromBytes(workBytes());
}

QByteArray SchClass::workBytes() const
{
    return m_saved ? schedulesFileBytes(*m_saved, m_dataVersion) : m_work;
}

} // namespace dw
