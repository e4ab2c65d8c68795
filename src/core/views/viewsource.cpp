/*
 * Gives the view pages their access to schedule data. It supplies the table's day range and a
 * ViewSource that copies the login state's user, cipher, busy flag, table pointer and data version
 * and builds per-month stores on demand. It also has helpers that read anniversary lookups and
 * per-day count lists. AnniversaryLookup keeps one lunar converter and the first store error
 * across many lookups. Stores are built fresh on each call and only for months that
 * ScheduleTable::inRange accepts.
 */
#include "core/views/viewsource.h"

#include "core/store/Solnlun.h"
#include "core/store/dates.h"
#include "core/text/numbers.h"

namespace dw::views {

QDate firstTableDay()
{
    return QDate(kFirstYear, 1, 1);
}

QDate lastTableDay()
{
    return QDate(kLastYear, 12, 31);
}

bool inTable(const QDate &date)
{
    return date.isValid() && date >= firstTableDay() && date <= lastTableDay();
}

QDate clampToTable(const QDate &date)
{
    // An invalid date moves to the first day, not the last.
    if (!date.isValid() || date < firstTableDay())
        return firstTableDay();
    if (date > lastTableDay())
        return lastTableDay();
    return date;
}

ViewSource ViewSource::of(LoginState &state, bool showDone)
{
    ViewSource s;
    s.user = state.CurrentUser;
    s.cipher = state.cipher();
    s.busy = state.EncryptionRunning;
    // Keeps a pointer into the state, so the state must outlive the source.
    s.table = &state.ScheduleLists;
    s.dataVersion = state.DataVersion;
    s.showDone = showDone;
    return s;
}

std::optional<SchClass> ViewSource::normalStore(int year, int month) const
{
    // The normal store also needs the table pointer; a source not made by of() has none and gives
    // no store.
    if (!table || !ScheduleTable::inRange(year, month))
        return std::nullopt;
    std::optional<SchClass> store;
    store.emplace(year, month, user, cipher, busy, *table, dataVersion);
    return store;
}

std::unique_ptr<SchRepClass> ViewSource::repeatStore(int year, int month) const
{
    if (!ScheduleTable::inRange(year, month))
        return nullptr;
    // Unlike normalStore, no table pointer is needed here.
    return std::make_unique<SchRepClass>(year, month, user, cipher, busy);
}

QStringList anniversaryNames(const QStringList &lookup)
{
    QStringList names;
    if (lookup.isEmpty())
        return names;
    // The last line is the count line; every line before it is an entry.
    names.reserve(lookup.size() - 1);
    // A lookup of only the count line gives no names. Each entry keeps its text up to the first
    // '@', or all of it when there is no '@'.
    for (qsizetype i = 0; i + 1 < lookup.size(); ++i)
        names.append(lookup[i].section(u'@', 0, 0));
    return names;
}

int holidayCount(const QStringList &lookup)
{
    if (lookup.isEmpty())
        return 0;
    // The count line is parsed strictly, so anything that is not a whole number gives 0.
    return parseStrictInt(lookup.last()).value_or(0);
}

QStringList listRowRecord(const ViewSource &source, const QString &id, const QString &dateText)
{
    const std::optional<int> number = parseStrictInt(id);
    std::optional<SchClass> store = source.normalStore(DatePartOfText(dateText, 0), DatePartOfText(dateText, 1));
    QStringList record;
    // Any one failure gives the single "err" line: an id that is no number, no store for the date
    // text's month, or a record the store cannot return.
    if (!number || !store || !store->GetScheduleRecord(-1, *number, record, true))
        return {QStringLiteral("err")};
    return record;
}

QList<int> countsOf(const QStringList &lines)
{
    QList<int> counts;
    counts.reserve(lines.size());
    for (const QString &line : lines)
        counts.append(parseStrictInt(line).value_or(0));
    return counts;
}

AnniversaryLookup::AnniversaryLookup(const QString &user)
    : m_user(user), m_calendar(std::make_unique<TSolLun>()), m_toLunar(lunarConverterOf(*m_calendar))
{
}

AnniversaryLookup::~AnniversaryLookup() = default;

void AnniversaryLookup::noteError(const AnnClass &store)
{
    // Only the first error is kept; later ones are dropped.
    if (m_error == AnnClass::NoError)
        m_error = store.lastError();
}

QStringList AnniversaryLookup::find(AnnClass &store, const QDate &date)
{
    QStringList out;
    if (!store.FindAnniversaries(date.year(), date.month(), date.day(), out, m_toLunar)) {
        noteError(store);
        return {};
    }
    return out;
}

QStringList AnniversaryLookup::findWithNewStore(int which, const QDate &date)
{
    AnnClass store(m_user, which);
    // Notes any error the store reports after being built, then find notes any from the lookup
    // itself.
    noteError(store);
    return find(store, date);
}

bool AnniversaryLookup::hasOwnAnniversary(const QDate &date)
{
    // The own-anniversary store is built on the first call and reused afterwards; an error from
    // building it is noted once.
    if (!m_own) {
        m_own = std::make_unique<AnnClass>(m_user, AnnClass::Own);
        noteError(*m_own);
    }
    return !anniversaryNames(find(*m_own, date)).isEmpty();
}

} // namespace dw::views
