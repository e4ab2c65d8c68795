/*
 * Builds a synthetic planner user and a synthetic memo from a seeded QRandomGenerator, so the same
 * seed always yields the same bytes. generateUser draws each record's shared fields through
 * baseRecord and adds the rule fields itself. It sorts normal records into month buckets and joins
 * them behind a header, then writes repeating records in the order they are drawn. Both files go
 * out through writeBytes, plain or enciphered. syntheticMemo fills a QTextDocument with randomly
 * formatted runs until a size estimate reaches the request, then serialises it with writeRichText.
 */
#include "generator.h"

#include "core/richtext/richimage.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/cipher.h"
#include "core/store/dates.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <vector>

namespace dw::bench {

// Defined here and declared extern in the header, so the generator and the programs that read its
// files share one value.
const QByteArray kBenchKey = "3f786850e387550fdab836ed7e6dc881de23001b";

namespace {

// The id is appended to the picked name, so every Name differs, e.g. "운동 42" for id 42.
const QStringList kNames{QStringLiteral("회의"),        QStringLiteral("병원 예약"), QStringLiteral("친구 생일 모임"),
                         QStringLiteral("보고서 마감"), QStringLiteral("운동"),      QStringLiteral("장보기")};
const QStringList kGroups{QStringLiteral("일반"), QStringLiteral("회사"), QStringLiteral("학교")};
// Picked at random for Rule17 of each repeating schedule; "1101" also forces Rule19 to "1".
const QStringList kRuleSwitches{QStringLiteral("1000"), QStringLiteral("1010"), QStringLiteral("1100"),
                                QStringLiteral("1110"), QStringLiteral("1101"), QStringLiteral("0100")};

// Everything but the rule lines, which the callers fill.
ScheduleRecord baseRecord(QRandomGenerator &rng, int id, int kind, int year, int month, int day)
{
    ScheduleRecord r;
    r[ScheduleRecord::Id] = QString::number(id);
    // About one record in five is marked done (bounded(5) is 0 to 4).
    r[ScheduleRecord::Done] = rng.bounded(5) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    r[ScheduleRecord::Name] = kNames[rng.bounded(int(kNames.size()))] + u' ' + QString::number(id);
    r[ScheduleRecord::Group] = kGroups[rng.bounded(int(kGroups.size()))];
    r[ScheduleRecord::DetailGroup] = QStringLiteral("일반");
    r[ScheduleRecord::Kind] = QString::number(kind);
    r[ScheduleRecord::Alarm] = QString::number(rng.bounded(2));
    // Only about one record in ten gets a Link; the others leave that field unset.
    if (rng.bounded(10) == 0)
        r[ScheduleRecord::Link] = QStringLiteral("https://example.org/") + QString::number(id);
    r[ScheduleRecord::Date] = DateText(year, month, day);
    // Kind 1 gets 1..8, since the upper bound is exclusive; other kinds get 1 about seven times in
    // ten, else 0.
    r[ScheduleRecord::TimeSet] =
        kind == 1 ? QString::number(rng.bounded(1, 9)) : QString::number(rng.bounded(10) < 7 ? 1 : 0);
    r[ScheduleRecord::HalfOfDay] = rng.bounded(2) ? QStringLiteral("am") : QStringLiteral("pm");
    // A 12-hour clock: hour 1..12 together with HalfOfDay, and minute 0..59.
    r[ScheduleRecord::Hour] = QString::number(rng.bounded(1, 13));
    r[ScheduleRecord::Minute] = QString::number(rng.bounded(60));
    return r;
}

QByteArray header(int count)
{
    // The count line must equal the number of records that follow; generateUser passes both loops'
    // totals for the normal file.
    return linesToBytes({QStringLiteral("#schedule data#"), QStringLiteral("10300"), QString::number(count)});
}

bool writeBytes(const QString &path, const QByteArray &plain, bool encrypted)
{
    // The whole buffer is enciphered at once, and writeFileAtomic's result becomes generateUser's
    // result.
    return writeFileAtomic(path, encrypted ? encipherBytes(plain, kBenchKey, CipherRule::Schedules) : plain);
}

} // namespace

bool generateUser(const QString &programFolder, const SyntheticUser &user)
{
    const QString folder = programFolder + QStringLiteral("/users/") + user.name + QStringLiteral("/schedules/");
    // mkpath also creates schedules/ above details and succeeds when the folders already exist.
    if (!QDir().mkpath(folder + QStringLiteral("details")))
        return false;
    QRandomGenerator rng(user.seed);

    // Records go to bytes one by one (a million schedules as lines of text would need gigabytes),
    // gathered by month: the planner writes its file in month order, so that is what a user has.
    constexpr int kFirst = 1990;
    // 40 years of 12 months gives 480 buckets, because bounded(1990, 2030) draws 1990..2029.
    std::vector<QByteArray> months(size_t(2030 - kFirst) * 12);
    for (int i = 0; i < user.normalSchedules; ++i) {
        const int year = rng.bounded(1990, 2030);
        const int month = rng.bounded(1, 13);
        // The upper bound is one past DaysInMonth, so a 30-day month gives days 1..30.
        const int day = rng.bounded(1, DaysInMonth(year, month) + 1);
        // About one normal schedule in ten is kind 1, and only those get Rule13 "0".
        const int kind = rng.bounded(10) == 0 ? 1 : 0;
        ScheduleRecord r = baseRecord(rng, i + 1, kind, year, month, day);
        if (kind == 1)
            r[ScheduleRecord::Rule13] = QStringLiteral("0");
        // For example, June 2015 lands in bucket (2015-1990)*12 + 6-1 = 305.
        months[size_t((year - kFirst) * 12 + month - 1)].append(MonthList::encode(r));
    }
    // Ids continue after the normal ones. These records land after that month's normal records,
    // and busyYear must lie in 1990..2029 or the index falls outside the vector.
    for (int i = 0; i < user.onOneDay; ++i) {
        const int kind = rng.bounded(10) == 0 ? 1 : 0;
        ScheduleRecord r =
            baseRecord(rng, user.normalSchedules + i + 1, kind, user.busyYear, user.busyMonth, user.busyDay);
        if (kind == 1)
            r[ScheduleRecord::Rule13] = QStringLiteral("0");
        months[size_t((user.busyYear - kFirst) * 12 + user.busyMonth - 1)].append(MonthList::encode(r));
    }
    QByteArray bytes = header(user.normalSchedules + user.onOneDay);
    // Allows about 96 bytes per normal record; busy-day records are not counted, and the buffer
    // simply grows for them.
    bytes.reserve(bytes.size() + qsizetype(user.normalSchedules) * 96);
    for (QByteArray &month : months) {
        bytes.append(month);
        // Freeing each bucket once it is copied keeps only about one copy of the data in memory.
        month = QByteArray();
    }
    // If this write fails, repeat.dwsd is never written.
    if (!writeBytes(folder + QStringLiteral("schedules.dwsd"), bytes, user.encrypted))
        return false;

    // Repeating records are not bucketed; their ids continue after every normal one.
    bytes = header(user.repeatingSchedules);
    for (int i = 0; i < user.repeatingSchedules; ++i) {
        const int year = rng.bounded(1990, 2030);
        const int month = rng.bounded(1, 13);
        const int day = rng.bounded(1, DaysInMonth(year, month) + 1);
        ScheduleRecord r = baseRecord(rng, user.normalSchedules + user.onOneDay + i + 1, 2, year, month, day);
        const QString switches = kRuleSwitches[rng.bounded(int(kRuleSwitches.size()))];
        // Rule13..15 repeat the start date; Rule18 is drawn from 1..5.
        r[ScheduleRecord::Rule13] = QString::number(year);
        r[ScheduleRecord::Rule14] = QString::number(month);
        r[ScheduleRecord::Rule15] = QString::number(day);
        r[ScheduleRecord::Rule16] = QStringLiteral("0111110");
        r[ScheduleRecord::Rule17] = switches;
        r[ScheduleRecord::Rule18] = QString::number(rng.bounded(1, 6));
        // || binds tighter than ?:, so the result is "1" for switches "1101", else one time in
        // four.
        r[ScheduleRecord::Rule19] =
            switches == u"1101" || rng.bounded(4) == 0 ? QStringLiteral("1") : QStringLiteral("0");
        bytes.append(MonthList::encode(r));
    }
    return writeBytes(folder + QStringLiteral("repeat.dwsd"), bytes, user.encrypted);
}

QByteArray syntheticMemo(qsizetype bytes, quint32 seed)
{
    static const QStringList kWords{QStringLiteral("오늘은"),  QStringLiteral("회의가"), QStringLiteral("있었다"),
                                    QStringLiteral("다음"),    QStringLiteral("주에는"), QStringLiteral("보고서를"),
                                    QStringLiteral("마감"),    QStringLiteral("해야"),   QStringLiteral("한다"),
                                    QStringLiteral("meeting"), QStringLiteral("notes"),  QStringLiteral("TODO"),
                                    QStringLiteral("2024"),    QStringLiteral("장보기"), QStringLiteral("목록")};
    // Text uses bounded(4); pictures use ++picture % 4, so the first picture takes the second
    // colour.
    static const QColor kColours[] = {Qt::black, QColor(192, 0, 0), QColor(0, 96, 0), QColor(0, 0, 160)};
    QRandomGenerator rng(seed);
    QTextDocument doc;
    QFont font(QStringLiteral("돋움"));
    font.setPointSize(10);
    doc.setDefaultFont(font);
    // Undo is off so a document of many megabytes keeps no edit history.
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    // Written, a Korean character is 8 bytes (two \'hh), a Latin one 1: the estimate stops the
    // text near the size asked for.
    qsizetype estimate = 0;
    // The first picture comes once the estimate passes 500,000, then after every further 500,000.
    qsizetype nextPicture = 500'000;
    int picture = 0;
    QTextList *list = nullptr;
    int listLeft = 0;
    // The loop stops only after a paragraph pushes the estimate past bytes, so the output
    // overshoots a little; bytes <= 0 gives an empty document.
    for (int paragraph = 0; estimate < bytes; ++paragraph) {
        // The first paragraph reuses the block the document starts with.
        if (paragraph > 0)
            cursor.insertBlock(QTextBlockFormat());
        if (listLeft > 0) {
            list->add(cursor.block());
            --listLeft;
        } else if (rng.bounded(10) < 3) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            list = cursor.createList(bullets);
            listLeft = rng.bounded(2, 8);
        }
        // Each paragraph gets 1..3 runs of 2..6 words, in size 9, 11 or 13 and bold one time in
        // four.
        for (int r = rng.bounded(1, 4); r > 0; --r) {
            QTextCharFormat format;
            format.setFontPointSize(9 + 2 * rng.bounded(3));
            format.setForeground(kColours[rng.bounded(4)]);
            format.setFontWeight(rng.bounded(4) == 0 ? QFont::Bold : QFont::Normal);
            QString run;
            for (int w = rng.bounded(2, 7); w > 0; --w)
                run += kWords[rng.bounded(int(kWords.size()))] + u' ';
            for (const QChar c : std::as_const(run))
                estimate += c.unicode() < 0x80 ? 1 : 8;
            estimate += 24;
            cursor.insertText(run, format);
        }
        estimate += 8;
        if (estimate >= nextPicture) {
            nextPicture += 500'000;
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(kColours[++picture % 4]);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            cursor.insertImage(addPicture(&doc, image, 64, 48, png, PictureKind::Png));
            // The picture counts at twice its PNG size in the estimate.
            estimate += png.size() * 2;
        }
    }
    cursor.endEditBlock();
    return writeRichText(doc);
}

} // namespace dw::bench
