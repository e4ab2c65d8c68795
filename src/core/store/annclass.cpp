#include "core/store/annclass.h"

#include "core/store/Solnlun.h"
#include "core/store/dates.h"
#include "core/text/atomicfile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "core/text/numbers.h"
#include "core/text/programfolder.h"

#include <QDir>

#include <algorithm>

namespace dw {

namespace {
const QString kMarker = QStringLiteral("#anniversary data#");
constexpr int kFirstEntryLine = 3;
constexpr int kFieldCount = 8;
} // namespace

LunarConverter lunarConverterOf(TSolLun &calendar)
{
    return [&calendar](int year, int month, int day) -> std::optional<LunarDate> {
        if (!SolarToLunar(year, month, day, calendar))
            return std::nullopt;
        return LunarDate{calendar.lunYear(), calendar.lunMonth(), calendar.lunDay(), calendar.isLeap()};
    };
}

AnnClass::AnnClass(const QString &userName, int which) : m_user(userName)
{
    LoadAnniversaries(which);
}

AnnClass::~AnnClass() = default;

QString AnnClass::AnniversaryErrorText(int code)
{
    switch (code) {
    case Damaged:
        return QStringLiteral("기념일 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요.");
    case CannotOpen:
        return QStringLiteral("기념일 파일을 열 수 없습니다.");
    default:
        return QString();
    }
}

QString AnnClass::lastErrorText() const
{
    return m_cause.isEmpty() ? AnniversaryErrorText(m_error) : AnniversaryErrorText(m_error) + u'\n' + m_cause;
}

bool AnnClass::HasAnniversaryHeader(const QStringList &lines)
{
    return !lines.isEmpty() && lines.first() == kMarker;
}

std::optional<AnnClass::Entry> AnnClass::parseEntry(const QString &line)
{
    // Every field, the last too, is closed by '@': eight fields give nine pieces, the last empty.
    const QStringList f = line.split(u'@');
    if (f.size() != kFieldCount + 1 || !f.last().isEmpty())
        return std::nullopt;
    const auto a = parseStrictInt(f[2]);
    const auto b = parseStrictInt(f[3]);
    const auto c = parseStrictInt(f[4]);
    const auto d = parseStrictInt(f[5]);
    if (!a || !b || !c || !d)
        return std::nullopt;
    Entry e;
    e.line = line;
    e.name = f[0];
    e.fixedDay = f[1] == u"0";
    e.a = *a;
    e.b = *b;
    e.c = *c;
    e.d = *d;
    e.holiday = isSwitchOn(f[6]);
    e.show = f[7];
    return e;
}

std::optional<QList<AnnClass::Entry>> AnnClass::parseFile(const QStringList &lines)
{
    if (!HasAnniversaryHeader(lines) || lines.size() < kFirstEntryLine)
        return std::nullopt;
    const auto count = parseStrictInt(lines[2]);
    if (!count || *count < 0 || *count > lines.size() - kFirstEntryLine)
        return std::nullopt;
    QList<Entry> entries;
    entries.reserve(*count);
    for (int i = 0; i < *count; ++i) {
        auto entry = parseEntry(lines[kFirstEntryLine + i]);
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    return entries;
}

std::optional<QString> AnnClass::userFile(const char *name) const
{
    return userPath(m_user, QStringLiteral("anniversary/") + QLatin1String(name));
}

std::optional<QList<AnnClass::Entry>> AnnClass::readFile(const std::optional<QString> &path, QByteArray *bytes)
{
    // A user name that is no folder name has no files to open.
    QByteArray read;
    QString why;
    ReadFailure failure = ReadFailure::None;
    if (!path || !readFileBytes(*path, read, &why, {FileKind::Lines, &failure})) {
        // A file that is there but no regular file, or over the bound of its kind, is a damaged one.
        if (path && isDamagedRead(failure))
            ShowAnniversaryError(Damaged, QDir::toNativeSeparators(*path) + u'\n' + why);
        else
            ShowAnniversaryError(CannotOpen);
        return std::nullopt;
    }
    auto entries = parseFile(linesFromBytes(read));
    if (!entries)
        ShowAnniversaryError(Damaged);
    else if (bytes)
        *bytes = std::move(read);
    return entries;
}

bool AnnClass::LoadAnniversaries(int which)
{
    ShowAnniversaryError(NoError);
    QList<const char *> files;
    if (which == All || which == Provided)
        files << kHolidayFile << kCelebrateFile;
    if (which == All || which == Own)
        files << kUserFile;

    QList<Entry> loaded;
    for (const char *name : files) {
        auto entries = readFile(userFile(name));
        if (!entries)
            return false;
        loaded += *entries;
    }
    m_entries = std::move(loaded);
    m_loaded = true;
    return true;
}

QStringList AnnClass::entryLines() const
{
    QStringList lines;
    lines.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        lines.append(e.line);
    return lines;
}

bool AnnClass::FindAnniversaries(int year, int month, int day, QStringList &out, const LunarConverter &toLunar)
{
    ShowAnniversaryError(NoError);
    if (!m_loaded) {
        ShowAnniversaryError(CannotOpen);
        return false;
    }
    const std::optional<int> weekdayIndex = DayOfWeekIndex(year, month, day);
    const std::optional<int> week = WeekOfMonth(year, month, day);
    if (!weekdayIndex || !week)
        return false;
    const int weekday = *weekdayIndex + 1; // 1 Sunday .. 7 Saturday, as the entries count
    // Week 6 is what the settings dialog stores for "마지막주": the last such weekday of the month.
    // Every day of a sixth week row is the last of its weekday, so files that count week 6 as the
    // sixth row keep every match they had.
    const bool lastOfWeekday = day + 7 > DaysInMonth(year, month);
    const std::optional<LunarDate> lunar = toLunar ? toLunar(year, month, day) : std::nullopt;

    out.clear();
    int holidays = 0;
    for (const Entry &e : m_entries) {
        if (!e.shown())
            continue;
        bool match;
        if (!e.fixedDay)
            match = e.a == month && e.c == weekday && (e.b == *week || (e.b == kLastWeekOfMonth && lastOfWeekday));
        else if (e.a == 0)
            match = e.b == month && e.c == day;
        else
            // A leap month is a month of its own: a lunar anniversary falls in the regular month only.
            match = lunar && !lunar->leap && e.b == lunar->month && e.c == lunar->day;
        if (!match)
            continue;
        out.append(e.line);
        if (e.holiday)
            ++holidays;
    }
    out.append(QString::number(holidays));
    return true;
}

namespace {

// The show value of `entry` and its closing '@' as the entry's bytes `line` hold them: written from
// its text, a value with bytes CP949 cannot decode would come back as '?'. Empty when they cannot be
// told apart. The field starts where the bytes decode to the text before it, since a '@' may also be
// the second byte of an undecodable pair.
QByteArray userShowBytes(QByteArrayView line, const AnnClass::Entry &entry)
{
    const QStringView text(entry.line);
    const QStringView before = text.first(text.size() - entry.show.size() - 1);
    for (qsizetype at = line.indexOf('@'); at >= 0; at = line.indexOf('@', at + 1)) {
        const QString decoded = fromCp949(line.first(at + 1));
        if (decoded.size() > before.size())
            return {};
        if (decoded != before)
            continue;
        // A lead byte after the last '@' of a file's last line reads as nothing there.
        QByteArray tail = line.sliced(at + 1).toByteArray();
        const QString wanted = text.sliced(before.size()).toString() + QStringLiteral("\r\n");
        for (int cut = 0; cut < 2 && !tail.isEmpty(); ++cut, tail.chop(1)) {
            if (fromCp949(tail + "\r\n") == wanted)
                return tail;
        }
        return {};
    }
    return {};
}

} // namespace

bool AnnClass::refreshFile(const char *name)
{
    const auto path = userFile(name);
    QByteArray userBytes;
    const auto userEntries = readFile(path, &userBytes);
    if (!userEntries)
        return false;
    const auto templateLines = readLineFile(programPath(QStringLiteral("data/userscommon/") + QLatin1String(name)));
    if (!templateLines) {
        ShowAnniversaryError(CannotOpen);
        return false;
    }
    const auto templateEntries = parseFile(*templateLines);
    if (!templateEntries) {
        ShowAnniversaryError(Damaged);
        return false;
    }

    // The user's entry lines as bytes, in the order of userEntries.
    QList<QByteArrayView> userLines;
    LineCursor cursor(userBytes);
    bool crlf = false;
    for (QByteArrayView line; userLines.size() < kFirstEntryLine + userEntries->size() && cursor.next(line, crlf);)
        userLines.append(line);
    userLines.remove(0, kFirstEntryLine);

    QByteArray rebuilt = linesToBytes(templateLines->mid(0, kFirstEntryLine));
    for (const Entry &t : *templateEntries) {
        const auto mine =
            std::find_if(userEntries->begin(), userEntries->end(), [&](const Entry &u) { return u.name == t.name; });
        if (mine == userEntries->end()) {
            rebuilt += linesToBytes({t.line});
            continue;
        }
        // The template's entry without its show value and closing '@', then the user's.
        const QString head = t.line.chopped(t.show.size() + 1);
        const QByteArray show = userShowBytes(userLines.at(mine - userEntries->begin()), *mine);
        rebuilt += show.isEmpty() ? linesToBytes({head + mine->show + u'@'}) : toCp949(head) + show + "\r\n";
    }
    if (QString why; !writeFileAtomic(*path, rebuilt, &why)) {
        ShowAnniversaryError(CannotOpen, QDir::toNativeSeparators(*path) + u'\n' + why);
        return false;
    }
    return true;
}

bool AnnClass::RefreshFromCommon()
{
    ShowAnniversaryError(NoError);
    for (const char *name : {kHolidayFile, kCelebrateFile}) {
        if (!refreshFile(name))
            return false;
    }
    m_loaded = true;
    return true;
}

} // namespace dw
