/*
 * Checks the anniversary store AnnClass against files written into a temporary program folder. The
 * tests cover loading a user's holiday, commemoration and own files, finding the entries that fall
 * on a date, and reporting damaged or missing files. They also cover refreshing the user's copies
 * from the common templates. Each test builds a ProgramFolderFixture, writes entry lines through
 * annFile and annRel, and constructs an AnnClass for the user kim, which is expected to be loaded
 * right after construction. Date matching goes through a LunarConverter, either the small fixed
 * table from tableConverter or one made from a real TSolLun calendar.
 */
#include "core/store/Solnlun.h"
#include "core/store/annclass.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "filesizelimit.h"
#include "fixture.h"

#include <QDir>

#include <QMap>
#include <QTest>

using namespace dw;

// Each slot is a QtTest case; every _data slot supplies rows that the slot of the same name reads
// with QFETCH.
class AnnClassTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refreshSaysWhyItCouldNotWrite();
    void find_data();
    void find();
    void whichFiles();
    void damagedFile_data();
    void damagedFile();
    void failedReloadKeepsEntries();
    void refreshKeepsShowSwitches();
    void refreshStopsAtDamagedFile();
    void shippedTemplates_data();
    void shippedTemplates();
    void shippedTemplatesSurviveRefresh();
    void realCalendarYear_data();
    void realCalendarYear();
    void lunarDayThirty();
};

namespace {
// Every test works in the folder of this one user.
const QString kUser = u"kim"_qs;
const QString kHeader = u"#anniversary data#"_qs;

QStringList annFile(const QStringList &entries)
{
    // Builds a whole file: the marker line, the 10300 line and an entry count that always equals
    // the number of entries given, so only tests that write lines themselves can break the count.
    return QStringList{kHeader, u"10300"_qs, QString::number(entries.size())} + entries;
}

QString annRel(const char *file)
{
    // Path of one of the user's anniversary files relative to the program folder, e.g.
    // users/kim/anniversary/ followed by the file name.
    return u"users/"_qs + kUser + u"/anniversary/"_qs + QLatin1String(file);
}

// A user whose three anniversary files hold the given entries.
void writeUserFiles(test::ProgramFolderFixture &fx, const QStringList &holidays, const QStringList &celebrations,
                    const QStringList &own)
{
    // The user folder comes first so the three files have somewhere to go.
    fx.addUserFolder(kUser);
    fx.writeLines(annRel(AnnClass::kHolidayFile), annFile(holidays));
    fx.writeLines(annRel(AnnClass::kCelebrateFile), annFile(celebrations));
    fx.writeLines(annRel(AnnClass::kUserFile), annFile(own));
}

// Lunar dates of the few solar days these tests use, as the Korean calendar gives them.
LunarConverter tableConverter()
{
    // Static so the returned lambda, which captures nothing, can still reach the table after this
    // function returns.
    static const QMap<QDate, LunarDate> table{
        {QDate(2010, 2, 14), {2010, 1, 1, false}},
        {QDate(2020, 4, 30), {2020, 4, 8, false}},
        {QDate(2020, 5, 30), {2020, 4, 8, true}},
    };
    // Any date not in the table gives nullopt, which the rows use to show that lunar entries
    // cannot match when conversion fails while solar ones still do.
    return [](int y, int m, int d) -> std::optional<LunarDate> {
        const auto it = table.constFind(QDate(y, m, d));
        if (it == table.constEnd())
            return std::nullopt;
        return *it;
    };
}

// Entry lines are a name followed by seven @-ended fields; in the rows below a first field of 1
// marks a weekday-of-week entry, a second field of 1 a lunar date, and a last field of 0 an entry
// that never matches.
const QString kSeollal = u"설날@0@1@1@1@0@1@1@"_qs;
const QString kBuddha = u"부처님오신날@0@1@4@8@0@1@1@"_qs;
const QString kMaySunday = u"둘째 일요일@1@5@2@1@0@0@1@"_qs;
const QString kValentine = u"발렌타인데이@0@0@2@14@0@0@1@"_qs;
// "마지막주": the last Friday of July, the last Friday and the last Sunday of May.
const QString kLastFridayJuly = u"마지막 금요일@1@7@6@6@0@0@1@"_qs;
const QString kLastFridayMay = u"오월 마지막 금요일@1@5@6@6@0@0@1@"_qs;
const QString kLastSundayMay = u"오월 마지막 일요일@1@5@6@1@0@0@1@"_qs;
// Same month and day as kValentine but with the sixth field 1 and the last 0, so the rows can show
// that a hidden entry neither matches nor sets the trailing flag.
const QString kHiddenValentine = u"숨김@0@0@2@14@0@1@0@"_qs;
} // namespace

void AnnClassTest::find_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("expected");
    // The expected list is the matched lines in entry order followed by a flag; in these rows the
    // flag is 1 exactly when a matched line has 1 in its sixth field.
    QTest::newRow("lunar new year") << QStringList{kSeollal} << QDate(2010, 2, 14) << QStringList{kSeollal, u"1"_qs};
    // 2010-02-15 is not in the table, so the lunar entry gets no lunar date and the output is the
    // flag alone.
    QTest::newRow("lunar day on another solar day")
        << QStringList{kSeollal} << QDate(2010, 2, 15) << QStringList{u"0"_qs};
    // 2010-05-01 is a Saturday, so the 2nd is the Sunday of the second week.
    QTest::newRow("weekday of a week") << QStringList{kMaySunday} << QDate(2010, 5, 2)
                                       << QStringList{kMaySunday, u"0"_qs};
    // The 9th is the Sunday of the third week row, so the week value 2 no longer matches.
    QTest::newRow("same weekday, next week") << QStringList{kMaySunday} << QDate(2010, 5, 9) << QStringList{u"0"_qs};
    QTest::newRow("hidden never matches")
        << QStringList{kHiddenValentine} << QDate(2010, 2, 14) << QStringList{u"0"_qs};
    // The output follows entry order; the hidden line between the two matches is dropped.
    QTest::newRow("holiday and not") << QStringList{kSeollal, kHiddenValentine, kValentine} << QDate(2010, 2, 14)
                                     << QStringList{kSeollal, kValentine, u"1"_qs};
    QTest::newRow("regular 4th month") << QStringList{kBuddha} << QDate(2020, 4, 30) << QStringList{kBuddha, u"1"_qs};
    // The table gives 2020-05-30 as day 8 of a leap 4th month; the entry for the regular month
    // must not match it.
    QTest::newRow("leap 4th month does not match")
        << QStringList{kBuddha} << QDate(2020, 5, 30) << QStringList{u"0"_qs};
    // 2026-07-31 is a Friday in the fifth week row: the sixth row does not exist that month.
    QTest::newRow("last weekday in a five-row month")
        << QStringList{kLastFridayJuly} << QDate(2026, 7, 31) << QStringList{kLastFridayJuly, u"0"_qs};
    // The 24th lies in row 4, not the last row of July 2026, so the week value 6 does not match
    // it.
    QTest::newRow("the Friday before the last")
        << QStringList{kLastFridayJuly} << QDate(2026, 7, 24) << QStringList{u"0"_qs};
    // May 2026 has six rows; its last Friday (29th) lies in row 5, its last Sunday (31st) in row 6.
    QTest::newRow("last weekday before a sixth row")
        << QStringList{kLastFridayMay} << QDate(2026, 5, 29) << QStringList{kLastFridayMay, u"0"_qs};
    QTest::newRow("last weekday in the sixth row")
        << QStringList{kLastSundayMay} << QDate(2026, 5, 31) << QStringList{kLastSundayMay, u"0"_qs};
    // 2011-02-14 is outside the table: the lunar kBuddha line is skipped without failing the
    // search, while the solar kValentine still matches.
    QTest::newRow("outside the converter's table")
        << QStringList{kBuddha, kValentine} << QDate(2011, 2, 14) << QStringList{kValentine, u"0"_qs};
}

void AnnClassTest::find()
{
    QFETCH(QStringList, entries);
    QFETCH(QDate, date);
    QFETCH(QStringList, expected);
    test::ProgramFolderFixture fx(false);
    writeUserFiles(fx, entries, {}, {});

    AnnClass store(kUser, AnnClass::All);
    QVERIFY(store.isLoaded());
    // Seeded with a line to show that a successful search replaces the list rather than appending
    // to it.
    QStringList out{u"stale"_qs};
    // The search succeeds even when nothing matches; what matched is carried only in out.
    QVERIFY(store.FindAnniversaries(date.year(), date.month(), date.day(), out, tableConverter()));
    QCOMPARE(out, expected);
}

void AnnClassTest::whichFiles()
{
    test::ProgramFolderFixture fx(false);
    writeUserFiles(fx, {kSeollal}, {kValentine}, {kMaySunday});

    // All joins the holiday, commemoration and own files in that order; Provided is the first two,
    // Own the last.
    QCOMPARE(AnnClass(kUser, AnnClass::All).entryLines(), (QStringList{kSeollal, kValentine, kMaySunday}));
    QCOMPARE(AnnClass(kUser, AnnClass::Provided).entryLines(), (QStringList{kSeollal, kValentine}));
    QCOMPARE(AnnClass(kUser, AnnClass::Own).entryLines(), QStringList{kMaySunday});
}

void AnnClassTest::damagedFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("error");
    // A correct marker and 10300 line, so each row below damages only the count line or the entry.
    const QByteArray head("#anniversary data#\r\n10300\r\n");
    // An empty QByteArray marks the row where the user file is not written at all.
    QTest::newRow("missing") << QByteArray() << int(AnnClass::CannotOpen);
    // An existing file with no bytes is Damaged, not CannotOpen.
    QTest::newRow("empty") << QByteArray("") << int(AnnClass::Damaged);
    QTest::newRow("wrong marker") << QByteArray("#schedule data#\r\n10300\r\n0\r\n") << int(AnnClass::Damaged);
    QTest::newRow("no count line") << head << int(AnnClass::Damaged);
    QTest::newRow("count not a number") << head + "2x\r\n" << int(AnnClass::Damaged);
    QTest::newRow("negative count") << head + "-1\r\n" << int(AnnClass::Damaged);
    // The count says 3 but only two entries follow.
    QTest::newRow("count beyond the lines") << head + "3\r\na@0@0@1@1@0@0@1@\r\nb@0@0@1@1@0@0@1@\r\n"
                                            << int(AnnClass::Damaged);
    // An entry needs exactly eight @-terminated parts: seven fields, a missing final @ and a ninth
    // field are all rejected.
    QTest::newRow("seven fields") << head + "1\r\na@0@0@1@1@0@0@\r\n" << int(AnnClass::Damaged);
    QTest::newRow("no closing @") << head + "1\r\na@0@0@1@1@0@0@1\r\n" << int(AnnClass::Damaged);
    QTest::newRow("nine fields") << head + "1\r\na@0@0@1@1@0@0@1@x@\r\n" << int(AnnClass::Damaged);
    // Numeric fields must parse whole: a suffix as in 1st, or an empty field, fails.
    QTest::newRow("day not a number") << head + "1\r\na@0@0@1@1st@0@0@1@\r\n" << int(AnnClass::Damaged);
    QTest::newRow("d not a number") << head + "1\r\na@0@0@1@1@@0@1@\r\n" << int(AnnClass::Damaged);
}

void AnnClassTest::damagedFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, error);
    test::ProgramFolderFixture fx(false);
    fx.addUserFolder(kUser);
    fx.writeLines(annRel(AnnClass::kHolidayFile), annFile({kSeollal}));
    fx.writeLines(annRel(AnnClass::kCelebrateFile), annFile({}));
    // Only the user's own file is bad; the two provided files stay sound, which the Provided load
    // at the end relies on.
    if (error != AnnClass::CannotOpen)
        fx.writeBytes(annRel(AnnClass::kUserFile), file);

    AnnClass store(kUser, AnnClass::All);
    // One bad file out of three fails the whole load.
    QVERIFY(!store.isLoaded());
    QCOMPARE(store.lastError(), error);
    // Every error comes with text for the user.
    QVERIFY(!store.lastErrorText().isEmpty());

    // Searching without a load: the other error, and no lines at all.
    store.ShowAnniversaryError(AnnClass::NoError);
    QStringList out{u"untouched"_qs};
    // The failed search leaves out untouched, unlike the successful search in find, which replaces
    // it.
    QVERIFY(!store.FindAnniversaries(2010, 2, 14, out, tableConverter()));
    QCOMPARE(out, QStringList{u"untouched"_qs});
    QCOMPARE(store.lastError(), int(AnnClass::CannotOpen));
    QCOMPARE(store.lastErrorText(), u"기념일 파일을 열 수 없습니다."_qs);

    // The provided files alone are sound.
    AnnClass provided(kUser, AnnClass::Provided);
    QVERIFY(provided.isLoaded());
    QCOMPARE(provided.entryLines(), QStringList{kSeollal});
}

void AnnClassTest::failedReloadKeepsEntries()
{
    test::ProgramFolderFixture fx(false);
    writeUserFiles(fx, {kSeollal}, {kValentine}, {kMaySunday});
    AnnClass store(kUser, AnnClass::All);
    QVERIFY(store.isLoaded());

    // A count of 5 over one entry line makes the own file Damaged on reload.
    fx.writeLines(annRel(AnnClass::kUserFile), {kHeader, u"10300"_qs, u"5"_qs, kMaySunday});
    QVERIFY(!store.LoadAnniversaries(AnnClass::All));
    QCOMPARE(store.lastError(), int(AnnClass::Damaged));
    QCOMPARE(store.lastErrorText(),
             u"기념일 파일이 손상되었습니다.\n프로그램을 재실행 하거나 홈페이지에 문의해 주세요."_qs);
    // The entries of the first load survive the failed reload, so isLoaded stays true and the
    // lines are unchanged.
    QVERIFY(store.isLoaded());
    QCOMPARE(store.entryLines(), (QStringList{kSeollal, kValentine, kMaySunday}));

    // The next good load clears the error.
    fx.writeLines(annRel(AnnClass::kUserFile), annFile({}));
    QVERIFY(store.LoadAnniversaries(AnnClass::All));
    QCOMPARE(store.lastError(), int(AnnClass::NoError));
    // Entries come only from the new load: the emptied own file drops kMaySunday.
    QCOMPARE(store.entryLines(), (QStringList{kSeollal, kValentine}));
}

void AnnClassTest::refreshKeepsShowSwitches()
{
    test::ProgramFolderFixture fx(false);
    fx.addUserFolder(kUser);
    const QString x = u"엑스@0@0@1@1@0@1@1@"_qs;
    const QString y = u"와이@0@0@2@2@0@1@1@"_qs;
    const QString yHidden = u"와이@0@0@2@9@0@0@0@"_qs; // older dates in the user's copy
    const QString z = u"제트@0@0@3@3@0@0@1@"_qs;
    // Template holidays hold x and y; the user's copy holds y with other dates and last field 0, z
    // which the template lacks, and x with undecodable bytes at its end.
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kHolidayFile), annFile({x, y}));
    // The user's show value of x holds bytes CP949 cannot decode: a lead byte, whose undecodable pair
    // takes the '@' after it, and digits. Written from its text, it would come back as '?'.
    const QByteArray xOddShow("\xb3@12@");
    // The x line is appended as raw bytes so its end never passes through text encoding on the way
    // to disk.
    fx.writeBytes(annRel(AnnClass::kHolidayFile), linesToBytes({kHeader, u"10300"_qs, u"3"_qs, yHidden, z})
                                                      + toCp949(u"엑스@0@0@1@9@0@1@") + xOddShow + "\r\n");
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kCelebrateFile), annFile({kValentine}));
    fx.writeLines(annRel(AnnClass::kCelebrateFile), annFile({kHiddenValentine}));
    const QStringList own = annFile({u"엑스@0@0@5@5@0@0@0@"_qs});
    fx.writeLines(annRel(AnnClass::kUserFile), own);

    AnnClass store(kUser, AnnClass::All);
    // Refresh rewrites each provided user file from its template, taking the template's lines but
    // keeping the trailing part of the user's line of the same name.
    QVERIFY(store.RefreshFromCommon());
    // Expected: count 2, x with the template's fields but the user's end bytes verbatim, y with
    // template dates and the user's last field 0, and z dropped because the template has no line
    // of that name.
    QCOMPARE(fx.readBytes(annRel(AnnClass::kHolidayFile)), linesToBytes({kHeader, u"10300"_qs, u"2"_qs})
                                                               + toCp949(x.chopped(2)) + xOddShow + "\r\n"
                                                               + linesToBytes({u"와이@0@0@2@2@0@1@0@"_qs}));
    // A different name is a different entry: the template's show stays.
    QCOMPARE(fx.readLines(annRel(AnnClass::kCelebrateFile)), annFile({kValentine}));
    // The own file is not a template copy, so refresh leaves it as written.
    QCOMPARE(fx.readLines(annRel(AnnClass::kUserFile)), own);
    // The rebuilt file keeps the CRLF after its last line.
    QVERIFY(fx.readBytes(annRel(AnnClass::kHolidayFile)).endsWith("\r\n"));
}

// A rebuilt file that cannot be written (a full disk, here a file-size limit) is reported with the
// file and the system's reason, as the other writers report theirs; the file stays as it was.
void AnnClassTest::refreshSaysWhyItCouldNotWrite()
{
    test::ProgramFolderFixture fx(false);
    fx.addUserFolder(kUser);
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kHolidayFile), annFile({kSeollal, kValentine}));
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kCelebrateFile), annFile({kValentine}));
    fx.writeLines(annRel(AnnClass::kHolidayFile), annFile({}));
    fx.writeLines(annRel(AnnClass::kCelebrateFile), annFile({}));
    // The size of the emptied holiday file becomes the file-size limit, so a rebuilt file with
    // entries cannot be written in full.
    const QByteArray before = fx.readBytes(annRel(AnnClass::kHolidayFile));

    // The lambda returns the refresh result and copies the store's error text into why for the
    // checks below.
    const test::ChildSave refresh = test::saveUnderFileSizeLimit(
        [](QString &why) {
            // A Provided store refreshes only the holiday and commemoration files.
            AnnClass store(kUser, AnnClass::Provided);
            const bool ok = store.RefreshFromCommon();
            why = store.lastErrorText();
            return ok;
        },
        rlim_t(before.size()));
    QCOMPARE(refresh.answer, 0);
    const QString expected = u"기념일 파일을 열 수 없습니다.\n"_qs
                             + QDir::toNativeSeparators(fx.path(annRel(AnnClass::kHolidayFile))) + u'\n';
    // The text must start with the open error and the native path of the holiday file and go on
    // past it, where the system's reason follows.
    QVERIFY2(refresh.why.startsWith(expected) && refresh.why.size() > expected.size(), qPrintable(refresh.why));
    // The failed write leaves the user's file exactly as it was before the refresh.
    QCOMPARE(fx.readBytes(annRel(AnnClass::kHolidayFile)), before);
}

void AnnClassTest::refreshStopsAtDamagedFile()
{
    test::ProgramFolderFixture fx(false);
    fx.addUserFolder(kUser);
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kHolidayFile), annFile({kSeollal}));
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kCelebrateFile), annFile({kValentine}));
    // A count of 4 with no entries makes the user's holiday copy Damaged.
    const QByteArray damaged("#anniversary data#\r\n10300\r\n4\r\n");
    fx.writeBytes(annRel(AnnClass::kHolidayFile), damaged);
    fx.writeLines(annRel(AnnClass::kCelebrateFile), annFile({}));

    AnnClass store(kUser, AnnClass::Provided);
    // The damaged copy makes the refresh fail with Damaged and leave that file as it was; the
    // commemoration file after it is not rebuilt from its template.
    QVERIFY(!store.RefreshFromCommon());
    QCOMPARE(store.lastError(), int(AnnClass::Damaged));
    QCOMPARE(fx.readBytes(annRel(AnnClass::kHolidayFile)), damaged);
    QCOMPARE(fx.readLines(annRel(AnnClass::kCelebrateFile)), annFile({})); // not reached

    // A damaged template is not copied either.
    fx.writeLines(annRel(AnnClass::kHolidayFile), annFile({}));
    // Now the user's copy is sound but the template's only entry has too few fields.
    fx.writeLines(u"data/userscommon/"_qs + QLatin1String(AnnClass::kHolidayFile),
                  {kHeader, u"10300"_qs, u"1"_qs, u"broken@0@"_qs});
    QVERIFY(!store.RefreshFromCommon());
    QCOMPARE(store.lastError(), int(AnnClass::Damaged));
    // The user's copy keeps its empty contents rather than taking the broken template.
    QCOMPARE(fx.readLines(annRel(AnnClass::kHolidayFile)), annFile({}));
}

void AnnClassTest::shippedTemplates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sample");
    // Each row gives the entry count a shipped template must declare and one line that must appear
    // verbatim; the user's own file ships with no entries.
    QTest::newRow("holidays") << QString::fromLatin1(AnnClass::kHolidayFile) << 14 << u"부처님오신날@0@1@4@8@0@1@1@"_qs;
    QTest::newRow("commemoration days") << QString::fromLatin1(AnnClass::kCelebrateFile) << 29
                                        << u"4\u00b719 혁명 기념일@0@0@4@19@0@0@1@"_qs;
    QTest::newRow("user's own") << QString::fromLatin1(AnnClass::kUserFile) << 0 << QString();
    QTest::newRow("solar terms") << u"anniversary_24term.dwd"_qs << 24 << u"동지@0@0@12@22@0@0@1@"_qs;
}

void AnnClassTest::shippedTemplates()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QString, sample);
    test::ProgramFolderFixture fx(true);
    const QByteArray bytes = fx.readBytes(u"data/userscommon/"_qs + file);
    // Line ends must be CRLF only: the file ends with one, and equal counts of CRLF, LF and CR
    // rule out any bare LF or CR.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    const QStringList lines = fx.readLines(u"data/userscommon/"_qs + file);
    // The first three lines are the header, and the count line matches the number of entry lines
    // after it.
    QCOMPARE(lines.mid(0, 3), (QStringList{kHeader, u"10300"_qs, QString::number(count)}));
    QCOMPARE(lines.size(), count + 3);
    // parseFile is called on the lines directly, without an AnnClass instance.
    QVERIFY(AnnClass::parseFile(lines));
    if (!sample.isEmpty())
        QVERIFY(lines.contains(sample));
}

void AnnClassTest::shippedTemplatesSurviveRefresh()
{
    test::ProgramFolderFixture fx(true);
    fx.addUserFolder(kUser);
    for (const char *name : {AnnClass::kHolidayFile, AnnClass::kCelebrateFile, AnnClass::kUserFile})
        fx.writeBytes(annRel(name), fx.readBytes(u"data/userscommon/"_qs + QLatin1String(name)));
    AnnClass store(kUser, AnnClass::All);
    QVERIFY(store.RefreshFromCommon());
    // Refreshing copies equal to their templates must give back the same bytes, so no last field
    // or line ending is altered.
    for (const char *name : {AnnClass::kHolidayFile, AnnClass::kCelebrateFile})
        QCOMPARE(fx.readBytes(annRel(name)), fx.readBytes(u"data/userscommon/"_qs + QLatin1String(name)));

    QStringList out;
    // With the table, 2020-04-30 is lunar 4-8, and of all shipped entries only this line matches.
    QVERIFY(store.FindAnniversaries(2020, 4, 30, out, tableConverter()));
    QCOMPARE(out, (QStringList{u"부처님오신날@0@1@4@8@0@1@1@"_qs, u"1"_qs}));
}

namespace {
// Every day of the year on which an entry of that name falls, as "MM-dd".
QStringList daysOf(AnnClass &store, int year, const QString &name, const LunarConverter &toLunar)
{
    QStringList days;
    // Walks every day from 1 January until the year changes, so a leap year gives 366 searches.
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        QStringList out;
        if (!store.FindAnniversaries(d.year(), d.month(), d.day(), out, toLunar))
            return {u"search failed"_qs};
        for (const QString &line : out) {
            // Matching the name plus @ compares the whole name field, so a longer name that starts
            // with the same text is not counted.
            if (line.startsWith(name + u'@'))
                days.append(d.toString(u"MM-dd"_qs));
        }
    }
    return days;
}
} // namespace

void AnnClassTest::realCalendarYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("days");
    QTest::newRow("seollal 2010") << 2010 << u"설날"_qs << QStringList{u"02-14"_qs, u"02-15"_qs};
    QTest::newRow("seollal 2020") << 2020 << u"설날"_qs << QStringList{u"01-25"_qs, u"01-26"_qs};
    // 2020 has a leap 4th month: the 8th of it (05-30) is not Buddha's Birthday again.
    QTest::newRow("buddha 2020") << 2020 << u"부처님오신날"_qs << QStringList{u"04-30"_qs};
    // Chuseok is expected on three consecutive solar days.
    QTest::newRow("chuseok 2020") << 2020 << u"추석"_qs << QStringList{u"09-30"_qs, u"10-01"_qs, u"10-02"_qs};
    QTest::newRow("national foundation day") << 2020 << u"개천절"_qs << QStringList{u"10-03"_qs};
    // 2023 has a leap 2nd month starting 03-22.
    QTest::newRow("own lunar 2-1 in 2023") << 2023 << u"음력 2월 초하루"_qs << QStringList{u"02-20"_qs};
}

void AnnClassTest::realCalendarYear()
{
    QFETCH(int, year);
    QFETCH(QString, name);
    QFETCH(QStringList, days);
    test::ProgramFolderFixture fx(true);
    fx.addUserFolder(kUser);
    for (const char *file : {AnnClass::kHolidayFile, AnnClass::kCelebrateFile})
        fx.writeBytes(annRel(file), fx.readBytes(u"data/userscommon/"_qs + QLatin1String(file)));
    // The own file holds one lunar entry for day 1 of month 2, which the 2023 row looks up.
    fx.writeLines(annRel(AnnClass::kUserFile), annFile({u"음력 2월 초하루@0@1@2@1@0@0@1@"_qs}));

    // A real lunar calendar rather than the table, since daysOf searches every day of the year.
    TSolLun calendar;
    AnnClass store(kUser, AnnClass::All);
    QCOMPARE(daysOf(store, year, name, lunarConverterOf(calendar)), days);
}

void AnnClassTest::lunarDayThirty()
{
    test::ProgramFolderFixture fx(false);
    // The entry is day 30 of lunar month 1, a day that only some years have.
    writeUserFiles(fx, {}, {}, {u"그믐@0@1@1@30@0@0@1@"_qs});
    AnnClass store(kUser, AnnClass::Own);
    TSolLun calendar;
    const LunarConverter toLunar = lunarConverterOf(calendar);
    int longYears = 0;
    int shortYears = 0;
    for (int year = 2011; year <= 2029; ++year) {
        // A separate TSolLun converts lunar 1/30 of this year; the result of Lunar2Solar is taken
        // as whether that day exists.
        TSolLun check;
        check.SetlunYear(year);
        check.SetlunMonth(1);
        check.SetlunDay(30);
        check.SetLeap(false);
        const bool monthHas30Days = check.Lunar2Solar();
        (monthHas30Days ? longYears : shortYears) += 1;
        const QStringList days = daysOf(store, year, u"그믐"_qs, toLunar);
        // A long year gives exactly one matching day, the solar date of lunar 1/30; a short year
        // gives none.
        QCOMPARE(days.size(), monthHas30Days ? 1 : 0);
        if (monthHas30Days)
            QCOMPARE(days.first(), QDate(check.solYear(), check.solMonth(), check.solDay()).toString(u"MM-dd"_qs));
    }
    // Both kinds of year must occur between 2011 and 2029, so both branches of the loop are
    // exercised.
    QVERIFY(longYears > 0);
    QVERIFY(shortYears > 0);
}

QTEST_GUILESS_MAIN(AnnClassTest)
#include "tst_annclass.moc"
