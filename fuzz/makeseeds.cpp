// Writes the seed corpus of every fuzz target through the program's own writers:
//   makeseeds <fuzz/corpus folder>
// Inputs that once broke something are kept in the corpus by hand, beside what this writes
// (their names begin with "regress-").

#include "fuzzsupport.h"

#include "core/online/xmlrpcvalue.h"
#include "core/richtext/rtfwriter.h"
#include "core/store/Schedules.h"
#include "core/store/groupmodel.h"
#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cstdio>

using namespace dw;

namespace {

// Set from the command line in main() before any seed is written; each seed goes to
// corpus/target/name.
QString corpus;

// One folder per target, made when missing; a file already there is overwritten, and a write that
// fails aborts the tool through fuzz::fail.
void seed(const char *target, const char *name, const QByteArray &bytes)
{
    const QString folder = corpus + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz::fail("makeseeds", QStringLiteral("cannot write ") + file.fileName());
}

// Joins files with "=====\r\n", the form splitParts() reads back. The separator follows the
// previous part directly, so each part must end in a line end or the separator would join its last
// line: parts({"a\r\n", "b"}) gives "a\r\n=====\r\nb".
QByteArray parts(const QList<QByteArray> &files)
{
    QByteArray out;
    for (qsizetype i = 0; i < files.size(); ++i)
        out += (i ? "=====\r\n" : "") + files[i];
    return out;
}

// A template that cannot be read gives empty bytes, so its seed part is empty instead of the tool
// failing.
QByteArray templateFile(const char *name)
{
    return readFileBytes(QStringLiteral(DAYWEAVE_SOURCE_DATA "/userscommon/") + QLatin1String(name))
        .value_or(QByteArray());
}

// The marker line, the version and the record count; each caller appends exactly as many records
// as the count says.
QStringList header(int count, int version = kDataVersion)
{
    return {QStringLiteral("#schedule data#"), QString::number(version), QString::number(count)};
}

// A sample record made with "2" as its last argument, with fields 13 to 19 overwritten by fixed
// values.
QStringList weekly(int id)
{
    QStringList r =
        test::sampleRecord(id, QStringLiteral("주간 회의"), QStringLiteral("2009-07-06"), QStringLiteral("2"));
    r[13] = QStringLiteral("0");
    r[14] = QStringLiteral("0");
    r[15] = QStringLiteral("0");
    r[16] = QStringLiteral("0100100");
    r[17] = QStringLiteral("0001");
    r[18] = QStringLiteral("0");
    r[19] = QStringLiteral("1");
    return r;
}

// The empty, three-record and line-end variants share one header layout, so the target sees the
// same records with different framing.
void schedules()
{
    seed("schedules", "empty", linesToBytes(header(0)));
    QStringList lines = header(3);
    lines += test::sampleRecord(1, QStringLiteral("회의"), QStringLiteral("2009-07-04"));
    lines += test::sampleRecord(2, QStringLiteral("똠 뷁 갂"), QStringLiteral("2029-12-31"));
    lines += test::sampleRecord(3, QStringLiteral("옛 일정"), QStringLiteral("1970-01-01"));
    seed("schedules", "three", linesToBytes(lines));
    // Line ends of another system, and a last line without one.
    seed("schedules", "lf", linesToBytes(lines).replace("\r\n", "\n").chopped(1));
}

void repeat()
{
    seed("repeat", "template", templateFile("repeat.dwsd"));
    QStringList lines = header(2);
    lines += test::sampleRecord(1, QStringLiteral("생일"), QStringLiteral("2009-07-04"), QStringLiteral("2"));
    lines += weekly(2);
    seed("repeat", "yearly-weekly", linesToBytes(lines));
}

// Both seeds carry three parts; the second replaces the user's template with its own list, whose
// count of 2 matches its two '@'-separated records.
void anniversaries()
{
    seed("anniversaries", "templates",
         parts({templateFile("anniversary_holiday.dwd"), templateFile("anniversary_celebrate.dwd"),
                templateFile("anniversary_user.dwd")}));
    const QByteArray own =
        linesToBytes({QStringLiteral("#anniversary data#"), QStringLiteral("10300"), QStringLiteral("2"),
                      QStringLiteral("결혼기념일@0@5@27@0@0@0@1@"), QStringLiteral("할머니 생신@1@3@1@0@0@0@1@")});
    seed("anniversaries", "own",
         parts({templateFile("anniversary_holiday.dwd"), templateFile("anniversary_celebrate.dwd"), own}));
}

// Reads what the program's own writers left in the user's folder; a missing file gives empty
// bytes.
QByteArray userFile(const fuzz::Home &home, const QString &relative)
{
    return readFileBytes(home.userFile(relative)).value_or(QByteArray());
}

// Works on a copy of the shared login state, so Home's state stays as the wizard left it. The
// groups and timetables folders are cleared before writing, so the files read back are only the
// ones this model wrote.
void groups(fuzz::Home &home)
{
    LoginState state = home.state;
    GroupModel model = GroupModel::fromState(state);
    model.add(QStringLiteral("수업"), true);
    model.addDetail(1, QStringLiteral("수학"));
    model.toggleCell(1, 0, 1, 0);
    model.toState(state);
    home.clearFolder(QStringLiteral("groups"));
    home.clearFolder(QStringLiteral("timetables"));
    QString error;
    if (!WriteGroupFiles(state, &error))
        fuzz::fail("makeseeds", error);
    seed("groups", "default", parts({linesToBytes(GroupDefault()), linesToBytes(GroupdetDefault())}));
    // Five parts, the third of them empty.
    seed("groups", "timetable",
         parts({userFile(home, QStringLiteral("group.dwd")), userFile(home, QStringLiteral("groups/0.dwd")),
                QByteArray(), userFile(home, QStringLiteral("groups/1.dwd")),
                userFile(home, QStringLiteral("timetables/1.dwd"))}));
}

// The three seeds share the default profile and differ only in the second part.
void profile()
{
    QStringList settings = ValueListEditor2().lines();
    seed("profile", "default", parts({linesToBytes(ProfileDefault()), linesToBytes(settings)}));
    seed("profile", "backup-default", parts({linesToBytes(ProfileDefault()), "ComBackup_src=(default)\r\n"}));
    seed("profile", "backup-relative",
         parts({linesToBytes(ProfileDefault()), "ComBackup_src=\\users\\kim\\backup\\\r\n"}));
}

void userlist()
{
    seed("userlist", "two",
         parts({linesToBytes({QStringLiteral("2"), QStringLiteral("kim"), QStringLiteral("김철수")}),
                linesToBytes(defaultProgramSettings().lines())}));
    // A single part holding a count line and two names, one of them containing ".." and a
    // backslash.
    seed("userlist", "damaged-name", parts({"2\r\nkim\r\n..\\lee\r\n"}));
}

// The first document has a bold run, a bulleted list, and the braces and backslash that RTF treats
// as control characters, so the writer must escape them. A missing license file gives an empty
// seed.
void rtf()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("회의 준비 "));
    cursor.insertText(QStringLiteral("중요"), bold);
    cursor.insertBlock();
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("자료"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("발표 {중괄호} \\ 역슬래시"));
    seed("rtf", "list", writeRichText(doc));
    QTextDocument plain;
    plain.setPlainText(QStringLiteral("한 줄"));
    seed("rtf", "plain", writeRichText(plain));
    seed("rtf", "license", readFileBytes(QStringLiteral(DAYWEAVE_SOURCE_DATA "/license.rtf")).value_or(QByteArray()));
}

// Builds the same envelope as the xmlrpc target's writer, so a seed has the form that target
// writes back.
QByteArray answer(const XmlRpcValue &value, bool fault)
{
    QByteArray out = "<?xml version=\"1.0\"?>\r\n<methodResponse>";
    out += fault ? "<fault>" : "<params><param>";
    value.WriteXml(out);
    out += fault ? "</fault>" : "</param></params>";
    return out + "</methodResponse>\r\n";
}

// A string holding '<', which the writer has to escape. Then an array of two structs covering
// string, boolean, date-time, binary, double and nil values, and a fault struct with a code and a
// message.
void xmlrpc()
{
    seed("xmlrpc", "string", answer(XmlRpcValue(QStringLiteral("1234 <글>")), false));
    XmlRpcValue blogs;
    blogs[0]["blogid"] = QStringLiteral("7");
    blogs[0]["url"] = QStringLiteral("http://127.0.0.1/blog");
    blogs[0]["isAdmin"] = XmlRpcValue::fromBool(true);
    blogs[1]["when"] = XmlRpcValue::fromDateTime({5, 4, 3, 2, 1, 2010, -1});
    blogs[1]["data"] = XmlRpcValue::fromBytes("\x00\x01\xff");
    blogs[1]["ratio"] = XmlRpcValue::fromDouble(0.5);
    blogs[1]["none"] = XmlRpcValue::nil();
    seed("xmlrpc", "blogs", answer(blogs, false));
    XmlRpcValue fault;
    fault["faultCode"] = 4;
    fault["faultString"] = QStringLiteral("로그인 실패");
    seed("xmlrpc", "fault", answer(fault, true));
}

// One feed written in two encodings, each declared in its XML header. The second place has an
// empty icon attribute.
void weather()
{
    const QString feed = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\n<current><weather year=\"2010\" month=\"04\" day=\"23\" hour=\"9\">\n"
        "<local stn_id=\"108\" icon=\"8\" desc=\"비\" ta=\"11.2\">서울</local><local icon=\"\" ta=\"-3\">부산</local>\n"
        "</weather></current>\n");
    seed("weather", "utf8", feed.arg(QStringLiteral("utf-8")).toUtf8());
    seed("weather", "cp949", toCp949(feed.arg(QStringLiteral("euc-kr"))));
}

void versionfile()
{
    seed("versionfile", "current", "2.1.0\r\n");
    seed("versionfile", "newer",
         linesToBytes({QStringLiteral("2.2.0"), QStringLiteral("새 기능"), QStringLiteral("고친 것")}));
}

// A title line and the record count, then each record's fields as consecutive lines.
QByteArray tallyset(const QList<QStringList> &records)
{
    QStringList lines{QStringLiteral("Tallyset schedule list"), QString::number(records.size())};
    for (const QStringList &r : records)
        lines += r;
    return linesToBytes(lines);
}

// The second record leaves two fields empty; the "empty" seed has a count of 0 and no records.
void listimport()
{
    seed("listimport", "two",
         tallyset({{QStringLiteral("0"), QStringLiteral("일반"), QStringLiteral("세부"), QStringLiteral("2009-07-04"),
                    QStringLiteral("지정안함"), QStringLiteral("회의"), QStringLiteral("메모 한 줄")},
                   {QStringLiteral("1"), QStringLiteral("새 그룹"), QString(), QStringLiteral("2029-12-31"),
                    QStringLiteral("PM 03:30"), QStringLiteral("송년회"), QString()}}));
    seed("listimport", "empty", tallyset({}));
}

void exchangeimport()
{
    QStringList lines = header(2);
    lines += test::sampleRecord(1, QStringLiteral("회의"), QStringLiteral("2009-07-04"));
    lines += test::sampleRecord(2, QStringLiteral("완료"), QStringLiteral("1980-01-01"), QStringLiteral("1"));
    seed("exchangeimport", "two", linesToBytes(lines));
    seed("exchangeimport", "empty", linesToBytes(header(0)));
}

// Twelve parts, one per month, all empty except the seventh. The "lf" seed is that one month alone
// with bare "\n" line ends.
void monthfile()
{
    QStringList july = header(2, 10200);
    july += test::sampleRecord(1, QStringLiteral("회의"), QStringLiteral("2009-07-04"));
    july += test::sampleRecord(2, QStringLiteral("점심"), QStringLiteral("2009-07-05"));
    QList<QByteArray> months(12, linesToBytes(header(0, 10200)));
    months[6] = linesToBytes(july);
    seed("monthfile", "year", parts(months));
    seed("monthfile", "lf", parts({linesToBytes(july).replace("\r\n", "\n")}));
}

// One seed per state word, both with the same fixed verifier and the same three paths, matching
// the count line "3".
void journal()
{
    const QString verifier = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    for (const char *state : {"prepared", "commit"}) {
        seed("journal", state,
             linesToBytes({QStringLiteral("#encryption run#"), QLatin1String(state), QStringLiteral("1"), verifier,
                           QStringLiteral("3"), QStringLiteral("schedules/schedules.dwsd"),
                           QStringLiteral("schedules/repeat.dwsd"), QStringLiteral("schedules/details/7.dwsd")}));
    }
}

} // namespace

// Without exactly one argument it prints usage and returns 2.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeseeds <corpus folder>\n");
        return 2;
    }
    // A GUI application, because the rtf seeds use QTextDocument and fonts, which need a
    // QGuiApplication.
    fuzz::initialize(true);
    corpus = QString::fromLocal8Bit(argv[1]);
    // Made before groups(), which writes through the user's folder and reads the files back from
    // it.
    fuzz::Home &home = fuzz::Home::instance();
    schedules();
    repeat();
    anniversaries();
    groups(home);
    profile();
    userlist();
    rtf();
    xmlrpc();
    weather();
    versionfile();
    listimport();
    exchangeimport();
    monthfile();
    journal();
    return 0;
}
