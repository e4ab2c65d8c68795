#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dw {

struct LunarDate
{
    int year = 0;
    int month = 0; // 1..12; a leap month carries the number of the month before it
    int day = 0;
    bool leap = false;
};

// Solar year, month, day to the lunar date; nullopt outside the converter's table.
using LunarConverter = std::function<std::optional<LunarDate>(int year, int month, int day)>;

class TSolLun;
// The converter over a calendar component (SolarToLunar); the component must outlive the converter.
LunarConverter lunarConverterOf(TSolLun &calendar);

// The anniversaries of one user: public holidays, commemoration days and the user's own, read from
// users/<user>/anniversary/. The core shows no boxes: each operation leaves its error code in
// lastError() for the window to show (AnniversaryErrorText).
class AnnClass final
{
public:
    // Which files: All (-1) every file, Provided (0) holidays and commemoration days, Own (1) the user's.
    enum Which { All = -1, Provided = 0, Own = 1 };
    enum Error { NoError = 0, Damaged = 1, CannotOpen = 2 };

    AnnClass(const QString &userName, int which);
    ~AnnClass();

    // Replaces the entries only when every chosen file was read whole and is sound.
    bool LoadAnniversaries(int which);
    static bool HasAnniversaryHeader(const QStringList &lines);
    // The code, and the cause when there is one to tell (the file and why it was not read or written).
    void ShowAnniversaryError(int code, const QString &cause = QString())
    {
        m_error = code;
        m_cause = cause;
    }

    // out: the entry lines that fall on the solar date, then the number of holidays among them.
    // False (out untouched) before a successful load or for a date the date helpers refuse.
    bool FindAnniversaries(int year, int month, int day, QStringList &out, const LunarConverter &toLunar);

    // Rebuilds the user's holiday and commemoration-day files from the installation's templates,
    // keeping the user's show switch of each entry. The user's own file is never touched.
    bool RefreshFromCommon();

    bool isLoaded() const { return m_loaded; }
    QStringList entryLines() const;
    int lastError() const { return m_error; }
    // The code's text, followed by the cause when there is one.
    QString lastErrorText() const;

    static QString AnniversaryErrorText(int code);

    // Field b of a variable-date entry that means the month's last such weekday.
    static constexpr int kLastWeekOfMonth = 6;

    static constexpr const char *kHolidayFile = "anniversary_holiday.dwd";
    static constexpr const char *kCelebrateFile = "anniversary_celebrate.dwd";
    static constexpr const char *kUserFile = "anniversary_user.dwd";

    // One entry: name@kind@a@b@c@d@holiday@show@
    struct Entry
    {
        QString line;
        QString name;
        bool fixedDay = true; // kind "0"
        int a = 0, b = 0, c = 0, d = 0;
        bool holiday = false;
        QString show;
        bool shown() const { return show != u"0"; }
    };

    static std::optional<Entry> parseEntry(const QString &line);
    // The entries of a whole file; nullopt when the marker, the count or an entry is damaged.
    static std::optional<QList<Entry>> parseFile(const QStringList &lines);

private:
    std::optional<QString> userFile(const char *name) const; // nullopt for an invalid user name
    // The entries of a file; `bytes`, when given, receives the file as it was read.
    std::optional<QList<Entry>> readFile(const std::optional<QString> &path, QByteArray *bytes = nullptr);
    bool refreshFile(const char *name);

    QList<Entry> m_entries;
    QString m_user;
    bool m_loaded = false;
    int m_error = NoError;
    QString m_cause;
};

} // namespace dw
