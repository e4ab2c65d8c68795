// Every file the program loads loads again after the program writes it, to the same contents, also
// when its bytes are odd: the kept bytes of an unchanged line must read the same once ended.

#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "fixture.h"
#include "roundtrip.h"

#include <QTest>

using namespace Qt::StringLiterals;
using dw::test::DataFile;

namespace {

// The account every variant is loaded and written for; the fixture makes a complete user of that
// name.
const QString kUser = u"kim"_s;

// A sound file of each kind, as the program writes it.
QByteArray soundFile(DataFile kind, const dw::test::ProgramFolderFixture &folder)
{
    // Each kind gets bytes in the exact form the program's own writer gives, so the odd variants
    // differ from a known-good file only by the change made.
    switch (kind) {
    case DataFile::UserList:
        return "1\r\nkim\r\n";
    case DataFile::ProgramSettings:
        return dw::linesToBytes(dw::defaultProgramSettings().lines());
    case DataFile::Profile: {
        QStringList profile = dw::ProfileDefault();
        // The name fields are filled so the profile carries non-default, Korean text through the
        // round trip.
        profile[dw::ProfileUserName] = kUser;
        profile[dw::ProfileNickname] = u"김철수"_s;
        return dw::linesToBytes(profile);
    }
    case DataFile::UserSettings:
        return dw::linesToBytes(dw::ValueListEditor2().lines());
    case DataFile::GroupIndex:
        return dw::linesToBytes(dw::GroupDefault());
    case DataFile::Group: {
        QStringList group = dw::GroupdetDefault();
        group[3] = u"회사"_s;
        return dw::linesToBytes(group);
    }
    case DataFile::Timetable: {
        QStringList timetable = dw::TimetableDefault();
        // The timetable is padded to its full line count, so the Korean text set next sits on the
        // file's real last line.
        while (timetable.size() < dw::kTimetableLineCount)
            timetable.append(QString());
        timetable.last() = u"국어"_s;
        return dw::linesToBytes(timetable);
    }
    case DataFile::Anniversary:
        // The anniversary file is the shared one the fixture installed, read as bytes.
        return folder.readBytes(u"data/userscommon/anniversary_user.dwd"_s);
    case DataFile::Schedules:
    case DataFile::Repeat: {
        const bool repeat = kind == DataFile::Repeat;
        // The header's count is 2, matching the two sample records; repeat files differ only by
        // the repeat kind passed to each record.
        QStringList lines{u"#schedule data#"_s, u"10300"_s, u"2"_s};
        lines += dw::test::sampleRecord(1, u"회의"_s, u"2009-07-04"_s, repeat ? u"2"_s : u"0"_s);
        lines += dw::test::sampleRecord(2, u"똠얌꿍"_s, u"2009-07-05"_s, repeat ? u"2"_s : u"0"_s);
        return dw::linesToBytes(lines);
    }
    }
    // Reached only for a kind the switch does not list, giving an empty file.
    return {};
}

QByteArray withoutLastEnd(const QByteArray &bytes)
{
    // Removes one trailing CRLF so variants can add odd bytes to the last line itself rather than
    // on a new line.
    return bytes.endsWith("\r\n") ? bytes.chopped(2) : bytes;
}

} // namespace

class ReloadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void repros_data();
    void repros();
    void oddBytesLoadAgain_data();
    void oddBytesLoadAgain();
};

// The two files a save made unreadable: a count with half a character after it at the very end.
void ReloadTest::repros_data()
{
    QTest::addColumn<DataFile>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("groups") << DataFile::GroupIndex << QByteArray("#group data#\r\n10300\r\n1\xb3");
    QTest::newRow("user list") << DataFile::UserList << QByteArray("1\r\nkim\xb3");
    QTest::newRow("user list, count last") << DataFile::UserList << QByteArray("0\xb3");
}

void ReloadTest::repros()
{
    QFETCH(DataFile, kind);
    QFETCH(QByteArray, bytes);
    dw::test::ProgramFolderFixture folder;
    folder.addCompleteUser(kUser);
    // loadWriteLoad gives an empty text when the file loads again to the same contents, otherwise
    // a description of what differed.
    QCOMPARE(dw::test::loadWriteLoad(folder, kUser, kind, bytes), QString());
}

// One row per kind of file, its odd variants tried in turn in one program folder.
void ReloadTest::oddBytesLoadAgain_data()
{
    QTest::addColumn<DataFile>("kind");
    // The row name is the kind's file name, so a failure shows which file broke.
    for (const DataFile kind : dw::test::allDataFiles())
        QTest::newRow(qPrintable(dw::test::dataFileName(kind))) << kind;
}

void ReloadTest::oddBytesLoadAgain()
{
    QFETCH(DataFile, kind);
    dw::test::ProgramFolderFixture folder;
    folder.addCompleteUser(kUser);
    const QByteArray sound = soundFile(kind, folder);
    // The last line without its end, the base for variants that touch that line.
    const QByteArray open = withoutLastEnd(sound);
    const QList<std::pair<const char *, QByteArray>> variants{
        {"as written", sound},
        {"half a character at the end", open + "\xb3"},
        {"half a character before the last line end", open + "\xb3\r\n"},
        {"no end on the last line", open},
        {"LF line ends", QByteArray(sound).replace("\r\n", "\n")},
        {"CR line ends", QByteArray(sound).replace("\r\n", "\r")},
        {"bytes CP949 has no character for", open + "\xc6\xa0\x80\xff\r\n"},
        {"a NUL byte", open + QByteArray("\0x", 2)},
        {"saved as UTF-8", dw::fromCp949(sound).toUtf8()},
        {"half a character on a line after", sound + "\r\n\xb3"},
    };
    for (const auto &[what, bytes] : variants) {
        const QString failure = dw::test::loadWriteLoad(folder, kUser, kind, bytes);
        // The failure message starts with the variant's name, since all variants share one test
        // row.
        QVERIFY2(failure.isEmpty(), qPrintable(QLatin1String(what) + u": "_s + failure));
    }
}

QTEST_GUILESS_MAIN(ReloadTest)
#include "tst_reload.moc"
