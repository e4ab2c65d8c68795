/*
 * Tests that the program's saves never leave a half-written or stray file. Each fullDisk row
 * prepares a World, which is a program folder holding one complete user, and takes a snapshot of
 * every file. It then runs the row's save through saveUnderFileSizeLimit and expects a false
 * answer with no file changed. Finally it runs the same save without the limit to show that the
 * row really writes. streamedWrites, droppedWithoutCommit and the killed-save test drive
 * AtomicFile directly, once in each temporary-file mode; the mode set by
 * setNamedTemporaryFilesOnly is global and is set back to false straight after use. The leftovers
 * rows check which names removeSaveLeftovers deletes from the user's folder before login.
 */
#include "filesizelimit.h"
#include "fixture.h"

#include "core/store/Schedules.h"
#include "core/store/Schedules_repeat.h"
#include "core/store/annclass.h"
#include "core/store/cipher.h"
#include "core/store/details.h"
#include "core/store/groups.h"
#include "core/store/leftovers.h"
#include "core/store/newuser.h"
#include "core/store/profile.h"
#include "core/store/programfiles.h"
#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/systemerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <functional>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dw;

namespace {

// Name of the one user the World creates; every path built by World::user and every store call in
// the rows uses it.
const QString kUser = u"kim"_qs;
// Key handed to every enciphering and deciphering call, so the files written by a row's prepare
// step and the files read by its save step agree.
const QByteArray kKey = "0123456789abcdef0123456789abcdef01234567";

// A program folder with one user as the wizard leaves one (profile, settings, groups); each row adds
// the files its writer replaces.
struct World
{
    // Declared before state so the folder exists when state's initialiser calls addCompleteUser on
    // it.
    test::ProgramFolderFixture folder;
    LoginState state = folder.addCompleteUser(kUser);

    // Path of a file relative to the program folder, e.g. user("profile.dwd") gives
    // "users/kim/profile.dwd"; folder.path turns it into a full path.
    QString user(const QString &relative) const { return u"users/"_qs + kUser + u'/' + relative; }
};

// One schedule record of 20 lines: 13 filled fields, then empty ones. For example, id 3 gives the
// title "회의 3" and the given date as the ninth line.
QStringList scheduleRecord(int id, const QString &date)
{
    QStringList lines{QString::number(id),
                      u"0"_qs,
                      u"회의 "_qs + QString::number(id),
                      u"일반"_qs,
                      u"일반"_qs,
                      u"0"_qs,
                      u"0"_qs,
                      QString(),
                      date,
                      u"1"_qs,
                      u"pm"_qs,
                      u"3"_qs,
                      u"30"_qs};
    // Pads to the 20 lines a record takes, so the records placed one after another in scheduleFile
    // stay aligned.
    while (lines.size() < 20)
        lines.append(QString());
    return lines;
}

// A repeating record written out in full, with all 20 fields.
QStringList repeatRecord(int id)
{
    return {QString::number(id), u"0"_qs,    u"매주 회의"_qs, u"일반"_qs, u"일반"_qs, u"2"_qs, u"0"_qs, QString(),
            u"2009-07-04"_qs,    u"1"_qs,    u"pm"_qs,        u"3"_qs,    u"30"_qs,   u"0"_qs, u"0"_qs, u"0"_qs,
            u"0100000"_qs,       u"0011"_qs, u"0"_qs,         u"1"_qs};
}

// Three header lines (marker, a fixed second line, the record count) followed by the records. The
// day is i % 28 + 1 padded to two digits: i=1 gives 2009-07-02, i=27 gives 2009-07-28 and i=28
// wraps to 2009-07-01, so any count keeps valid July dates.
QByteArray scheduleFile(int records)
{
    QStringList lines{u"#schedule data#"_qs, u"10300"_qs, QString::number(records)};
    for (int i = 1; i <= records; ++i)
        lines += scheduleRecord(i, u"2009-07-%1"_qs.arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
    return linesToBytes(lines);
}

// Lets a prepare step store the same plain content either as is or enciphered with kKey under the
// given rule.
QByteArray stored(const QByteArray &plain, bool encrypted, CipherRule rule)
{
    return encrypted ? encipherBytes(plain, kKey, rule) : plain;
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // Keyed by the path with the root cut off; a file that cannot be read is recorded as
    // "(unreadable)", so it still takes part in the comparison.
    QMap<QString, QByteArray> files;
    // Hidden files are included because temporary save files start with a dot.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(root.size()), readFileBytes(path).value_or("(unreadable)"));
    }
    return files;
}

// Describes every difference between two snapshots as one line per file, such as "x (12 bytes, was
// 9)", "x (gone)" or "x (new)"; an empty list means the two are identical.
QStringList differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key() + u" (gone)"_qs;
        else if (after.value(it.key()) != it.value())
            changed << it.key() + u" (%1 bytes, was %2)"_qs.arg(after.value(it.key()).size()).arg(it.value().size());
    }
    // A second pass is needed because the first loop only visits names that were there before.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            changed << it.key() + u" (new)"_qs;
    }
    return changed;
}

// One row's writer. prepare builds the starting files before the snapshot; save is the operation
// under test and runs twice, first under the size limit and then without it.
struct Writer
{
    std::function<void(World &)> prepare;
    std::function<bool(World &)> save;
};

// A fixed new user "lee"; an empty background or profile path means that picture is not used.
NewUserRequest newUser(const QString &background, const QString &profile)
{
    return {u"lee"_qs, u"별명"_qs, u"좌우명"_qs, u"암호"_qs, background, profile};
}

// Runs the builder's steps in order and stops at the first one that fails; the error text is
// dropped because the rows only look at the answer and the files.
bool buildNewUser(const NewUserRequest &request)
{
    NewUserBuilder builder(request);
    QString error;
    for (int step = 0; step < NewUserBuilder::kStepCount; ++step) {
        if (!builder.runStep(step, &error))
            return false;
    }
    return true;
}

// Full path of a picture shipped under data/images in the program folder, used as the source for
// the new user's pictures.
QString dataPicture(World &w, const char *relative)
{
    return w.folder.path(u"data/images/"_qs + QString::fromUtf8(relative));
}

} // namespace

// Registers Writer so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Writer)

class SavesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fullDisk_data();
    void fullDisk();
    void streamedWrites_data();
    void streamedWrites();
    void droppedWithoutCommit();
    void leftovers_data();
    void leftovers();
    void killedSaveLeavesOnlyWhatTheLoginRemoves_data();
    void killedSaveLeavesOnlyWhatTheLoginRemoves();
};

// Replaces the schedule classes' error handlers with ones that ignore the message, because many
// rows make these classes fail on purpose.
void SavesTest::init()
{
    SchClass::setErrorHandler([](const QString &) {});
    SchRepClass::setErrorHandler([](const QString &) {});
}

// Restores empty handlers and removes XDG_CONFIG_HOME, which the autostart row sets, so that no
// later test inherits either.
void SavesTest::cleanup()
{
    SchClass::setErrorHandler({});
    SchRepClass::setErrorHandler({});
    qunsetenv("XDG_CONFIG_HOME");
}

// Each writer of the program, on a disk that has room for `limit` more bytes in a file: the save
// says false and every file keeps its bytes, no temporary file left over. The same save without the
// limit then succeeds and changes the files, so the row really writes.
void SavesTest::fullDisk_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<int>("limit");
    // Prepare step for writers whose files already exist in the World as built.
    const auto nothing = [](World &) {};
    // Makes a prepare step that stores a schedules file with the given number of records, plain or
    // enciphered.
    const auto schedules = [](int records, bool encrypted) {
        return [=](World &w) {
            w.folder.writeBytes(w.user(u"schedules/schedules.dwsd"_qs),
                                stored(scheduleFile(records), encrypted, CipherRule::Schedules));
        };
    };
    // Makes a save that loads July 2009 and adds record 900; the load has to succeed first so that
    // the add rewrites a file that exists.
    const auto addSchedule = [](bool encrypted) {
        return [=](World &w) {
            SchClass store(2009, 7, kUser, {encrypted, kKey}, false, w.state.ScheduleLists, kDataVersion);
            return store.LoadSchedules() && store.AddSchedule(scheduleRecord(900, u"2009-07-09"_qs));
        };
    };
    // Makes a prepare step that stores a repeat file holding records 41 and 42, so the repeat rows
    // below have record 41 to delete.
    const auto repeat = [](bool encrypted) {
        return [=](World &w) {
            QStringList lines{u"#schedule data#"_qs, u"10300"_qs, u"2"_qs};
            lines += repeatRecord(41);
            lines += repeatRecord(42);
            w.folder.writeBytes(w.user(u"schedules/repeat.dwsd"_qs),
                                stored(linesToBytes(lines), encrypted, CipherRule::Schedules));
        };
    };
    // Makes a prepare step that stores old details for schedule 7, so the details rows replace an
    // existing file rather than create one.
    const auto details = [](bool encrypted) {
        return [=](World &w) {
            w.folder.writeBytes(w.user(u"schedules/details/7.dwsd"_qs),
                                stored("{\\rtf1 old details\\par}", encrypted, CipherRule::Details));
        };
    };

    // A limit of 2 leaves room for almost nothing in any one file, so the first real write fails.
    QTest::newRow("profile") << Writer{
        nothing, [](World &w) {
            w.state.Profiles[ProfileNickname] = u"새 별명"_qs;
            return SaveProfile(w.state);
        }} << 2;
    QTest::newRow("profile, next schedule id")
        << Writer{nothing, [](World &w) { return SaveNextScheduleId(w.state, 77); }} << 2;
    QTest::newRow("user settings") << Writer{
        nothing, [](World &w) {
            w.state.ValueListEditor1 = ValueListEditor2();
            return SaveUserSettings(w.state);
        }} << 2;
    // Loading the settings writes the completed file back, so a load is a writer here.
    QTest::newRow("user settings completed at login")
        << Writer{nothing, [](World &w) { return loadUserSettings(w.state).ok(); }} << 2;
    QTest::newRow("groups and a timetable") << Writer{
        nothing, [](World &w) {
            w.state.GroupNames << u"학교"_qs;
            w.state.GroupTimetableFlags << u"1"_qs;
            w.state.DetailGroupLists[1] = {u"수학"_qs};
            w.state.TimetableLists[1] = TimetableDefault();
            while (w.state.TimetableLists[1].size() < kTimetableLineCount)
                w.state.TimetableLists[1].append(u"국어"_qs);
            return WriteGroupFiles(w.state);
        }} << 2;
    QTest::newRow("user list") << Writer{nothing, [](World &) { return appendUserToList(u"새로운 사용자"_qs); }} << 2;
    // Removing the list first makes the load create it, which is the write under test.
    QTest::newRow("user list made when missing")
        << Writer{[](World &w) { QFile::remove(w.folder.path(u"users/userlist.vtd"_qs)); },
                  [](World &) { return loadUserList().ok(); }}
        << 2;
    // Saving the defaults first gives the later save an existing file to replace.
    QTest::newRow("program settings") << Writer{[](World &) { saveProgramSettings(defaultProgramSettings()); },
                                                [](World &) {
                                                    SettingsList settings = defaultProgramSettings();
                                                    settings.setValue(u"AutoLogin_user", u"kim"_qs);
                                                    return saveProgramSettings(settings);
                                                }}
                                      << 2;
    QTest::newRow("program settings made when missing") << Writer{
        nothing, [](World &) {
            SettingsList settings;
            return loadProgramSettings(settings);
        }} << 2;
    QTest::newRow("autostart entry") << Writer{
        [](World &w) { qputenv("XDG_CONFIG_HOME", w.folder.path(u"config"_qs).toUtf8()); },
        [](World &) { return setAutostartEntry(true, u"/opt/dayweave/plandesk"_qs); }}
                                     << 2;
    QTest::newRow("details, plain") << Writer{
        details(false), [](World &) {
            return writeDetailsFile(kUser, u"7"_qs, "{\\rtf1 new details\\par}", {false, kKey});
        }} << 2;
    QTest::newRow("details, enciphered") << Writer{
        details(true), [](World &) {
            return writeDetailsFile(kUser, u"7"_qs, "{\\rtf1 new details\\par}", {true, kKey});
        }} << 2;
    QTest::newRow("details enciphered in place") << Writer{
        details(false), [](World &w) {
            return EncryptFileInPlace(w.folder.path(w.user(u"schedules/details/7.dwsd"_qs)), kKey);
        }} << 2;
    QTest::newRow("details deciphered in place") << Writer{
        details(true), [](World &w) {
            return DecryptFileInPlace(w.folder.path(w.user(u"schedules/details/7.dwsd"_qs)), kKey);
        }} << 2;
    QTest::newRow("anniversaries refreshed")
        << Writer{[](World &w) {
                      w.folder.addAnniversaryFiles(kUser);
                      QStringList lines = w.folder.readLines(w.user(u"anniversary/anniversary_holiday.dwd"_qs));
                      // Changing the second line gives the refresh a difference to write over.
                      lines[1] = u"10200"_qs;
                      w.folder.writeLines(w.user(u"anniversary/anniversary_holiday.dwd"_qs), lines);
                  },
                  [](World &) { return AnnClass(kUser, AnnClass::Provided).RefreshFromCommon(); }}
        << 2;
    QTest::newRow("schedules, small, plain") << Writer{schedules(3, false), addSchedule(false)} << 2;
    QTest::newRow("schedules, small, enciphered") << Writer{schedules(60, true), addSchedule(true)} << 2;
    QTest::newRow("schedules, past Qt's buffer") << Writer{schedules(300, false), addSchedule(false)} << 2;
    // With 4000 bytes of room, part of the 60 enciphered records fits before a write fails, so the
    // failure happens partway through the file.
    QTest::newRow("schedules, room for part of it") << Writer{schedules(60, true), addSchedule(true)} << 4000;
    QTest::newRow("schedule with details") << Writer{
        schedules(3, false), [](World &w) {
            SchClass store(2009, 7, kUser, {false, kKey}, false, w.state.ScheduleLists, kDataVersion);
            return store.LoadSchedules()
                   && store.AddScheduleWithDetails(900, 0, u"새 일정"_qs, u"일반"_qs, u"일반"_qs, 0, 0, QString(),
                                                   scheduleRecord(900, u"2009-07-09"_qs).mid(8, 12),
                                                   "{\\rtf1 details\\par}");
        }} << 2;
    // One row for each form, each deleting record 41 so the repeat file is rewritten.
    for (const bool encrypted : {false, true}) {
        QTest::newRow(encrypted ? "repeat file, enciphered" : "repeat file, plain") << Writer{
            repeat(encrypted), [=](World &) {
                SchRepClass store(-1, -1, kUser, {encrypted, kKey}, false);
                return store.LoadRepeatSchedules() && store.DeleteRepeatSchedule(41);
            }} << 2;
    }
    QTest::newRow("new user: profile") << Writer{nothing,
                                                 [](World &) { return buildNewUser(newUser(QString(), QString())); }}
                                       << 2;
    // A limit of 500 lets files under that size be written whole, so the save gets further before
    // a write fails.
    QTest::newRow("new user: anniversary copies")
        << Writer{nothing, [](World &) { return buildNewUser(newUser(QString(), QString())); }} << 500;
    // Pictures are larger, so 4000 bytes of room still stops the copy partway.
    QTest::newRow("new user: background picture")
        << Writer{nothing,
                  [](World &w) { return buildNewUser(newUser(dataPicture(w, "background_common/숲.jpg"), QString())); }}
        << 4000;
    QTest::newRow("new user: thumbnail") << Writer{
        nothing, [](World &w) {
            return buildNewUser(newUser(QString(), dataPicture(w, "profile_common/고양이.jpg")));
        }} << 4000;
}

void SavesTest::fullDisk()
{
    QFETCH(Writer, writer);
    QFETCH(int, limit);
    World w;
    // Prepare runs before the snapshot, so the prepared files are the baseline that must survive
    // the failed save.
    writer.prepare(w);
    const QString root = w.folder.root();
    const auto before = snapshot(root);

    // An answer of 0 means the save under the limit reported failure; the next line demands that
    // not a single file, hidden ones included, differs afterwards.
    QCOMPARE(test::saveUnderFileSizeLimit([&](QString &) { return writer.save(w); }, rlim_t(limit)).answer, 0);
    QCOMPARE(differences(before, snapshot(root)), QStringList());

    // The same save without the limit must succeed and change something; otherwise the first check
    // would pass for a writer that never writes.
    QVERIFY(writer.save(w));
    QVERIFY(!differences(before, snapshot(root)).isEmpty());
}

// The file written in pieces, as a long save streams it; the limit is the room left on the disk.
void SavesTest::streamedWrites_data()
{
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("named"); // the temporary file has a name from the start
    // 35037 bytes in all against 40000 of room, so every piece fits.
    QTest::newRow("room for all") << QList<int>{10, 20, 5000, 30000, 7} << 40000 << true << false;
    // 200 bytes against 120 of room: the third piece crosses the limit.
    QTest::newRow("small pieces, room for some") << QList<int>{50, 50, 50, 50} << 120 << false << false;
    // 200 bytes against 199 of room: only the very last byte fails.
    QTest::newRow("room for all but the last byte") << QList<int>{100, 100} << 199 << false << false;
    QTest::newRow("a piece past Qt's buffer, room for part") << QList<int>{10, 40000, 10} << 1000 << false << false;
    // No room at all, so even a one-byte piece fails.
    QTest::newRow("no room at all") << QList<int>{1} << 0 << false << false;
    // As on file systems without unnamed files.
    QTest::newRow("room for all, named") << QList<int>{10, 20, 5000, 30000, 7} << 40000 << true << true;
    QTest::newRow("room for part, named") << QList<int>{10, 40000, 10} << 1000 << false << true;
}

void SavesTest::streamedWrites()
{
    QFETCH(QList<int>, pieces);
    QFETCH(int, limit);
    QFETCH(bool, saved);
    QFETCH(bool, named);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"schedules.dwsd"_qs);
    QVERIFY(writeFileAtomic(path, "old bytes"));
    QByteArray whole;
    // Piece i is filled with the letter 'a'+i, e.g. {10, 20} gives 10 'a' then 20 'b', so pieces
    // written out of order or in the wrong place change the bytes.
    for (int i = 0; i < pieces.size(); ++i)
        whole += QByteArray(pieces[i], char('a' + i));

    // The mode is global and must be set back right after the child save, before any QCOMPARE that
    // might return early.
    AtomicFile::setNamedTemporaryFilesOnly(named);
    const test::ChildSave child = test::saveUnderFileSizeLimit(
        [&](QString &why) {
            AtomicFile file(path);
            qsizetype at = 0;
            bool written = true;
            for (const int n : pieces) {
                // Each piece is sliced from whole at offset at, so the bytes written match whole
                // exactly.
                const bool ok = file.write(QByteArrayView(whole).sliced(at, n));
                // Once a write has failed, the later ones are refused too.
                if (!written && ok)
                    return true;
                // Keeps track of whether any write has failed so far, which the early return above
                // relies on.
                written = written && ok;
                at += n;
            }
            // The commit's failure reason is returned through why and compared with the system's
            // EFBIG text below.
            return file.commit(&why);
        },
        rlim_t(limit));
    AtomicFile::setNamedTemporaryFilesOnly(false);

    // A true save answers 1, a false one 0.
    QCOMPARE(child.answer, saved ? 1 : 0);
    // The target holds either every piece or its old bytes, never a mix of the two.
    QCOMPARE(readFileBytes(path).value(), saved ? whole : QByteArray("old bytes"));
    // Only the target is left in the folder, so no temporary file survives in either mode.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"schedules.dwsd"_qs});
    // The reason is the system's, not Qt's "Unknown error" after a short write.
    QCOMPARE(child.why, saved ? QString() : systemErrorText(EFBIG));
}

void SavesTest::droppedWithoutCommit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"repeat.dwsd"_qs);
    QVERIFY(writeFileAtomic(path, "old bytes"));
    // Each mode writes 100000 bytes and lets the file go out of scope without a commit.
    for (const bool named : {false, true}) {
        AtomicFile::setNamedTemporaryFilesOnly(named);
        {
            AtomicFile file(path);
            QVERIFY(file.write(QByteArray(100000, 'n')));
        }
        // Set back before the comparisons, which return early on failure.
        AtomicFile::setNamedTemporaryFilesOnly(false);
        // The old content survives a dropped file, and no temporary file remains.
        QCOMPARE(readFileBytes(path).value(), QByteArray("old bytes"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"repeat.dwsd"_qs});
    }

    // A file that cannot be made says why and leaves nothing.
    AtomicFile nowhere(dir.filePath(u"missing/profile.dwd"_qs));
    QVERIFY(!nowhere.write("x"));
    QString why;
    QVERIFY(!nowhere.commit(&why));
    QVERIFY(!why.isEmpty());
}

// Files in the user's folder before login; removed says whether the login's clean-up takes it away.
void SavesTest::leftovers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("kind"); // file, folder, link, or file in a linked folder
    // The rows expect removal only for a hidden regular file named as a dot, the file's own name,
    // ".dwsave-" and exactly six ASCII letters, inside a folder the program writes.
    QTest::newRow("repeat file's") << u"schedules/.repeat.dwsd.dwsave-NNlFEM"_qs << true << u"file"_qs;
    QTest::newRow("schedules file's") << u"schedules/.schedules.dwsd.dwsave-qWERTY"_qs << true << u"file"_qs;
    QTest::newRow("profile's") << u".profile.dwd.dwsave-AbCdEf"_qs << true << u"file"_qs;
    QTest::newRow("settings'") << u".settings.dwd.dwsave-ZZZZZZ"_qs << true << u"file"_qs;
    QTest::newRow("group index's, small letters") << u".group.dwd.dwsave-xyzabc"_qs << true << u"file"_qs;
    QTest::newRow("thumbnail's") << u".myimage_thumb.bmp.dwsave-PqRsTu"_qs << true << u"file"_qs;
    QTest::newRow("encryption journal's") << u".encryptionrun.dwd.dwsave-JkLmNo"_qs << true << u"file"_qs;
    // What an interrupted encryption run left is the next login's to settle, not a leftover; the
    // temporary file of its killed save is.
    QTest::newRow("converted schedules file") << u"schedules/schedules.dwsd.converted"_qs << false << u"file"_qs;
    QTest::newRow("converted schedules file's")
        << u"schedules/.schedules.dwsd.converted.dwsave-AbCdEf"_qs << true << u"file"_qs;
    QTest::newRow("details file's") << u"schedules/details/.1024.dwsd.dwsave-MnOpQr"_qs << true << u"file"_qs;
    QTest::newRow("group file's") << u"groups/.3.dwd.dwsave-GhIjKl"_qs << true << u"file"_qs;
    QTest::newRow("timetable's") << u"timetables/.0.dwd.dwsave-StUvWx"_qs << true << u"file"_qs;
    QTest::newRow("anniversaries'") << u"anniversary/.anniversary_user.dwd.dwsave-BcDeFg"_qs << true << u"file"_qs;
    QTest::newRow("month file's, of the upgrade") << u"schedules/.200103.dwsd.dwsave-AbCdEf"_qs << true << u"file"_qs;
    QTest::newRow("automatic backup's") << u"backup/.autobackup-2024-05-01.vdsb.dwsave-AbCdEf"_qs << true << u"file"_qs;

    QTest::newRow("a word a person chose") << u"schedules/schedules.dwsd.backup"_qs << false << u"file"_qs;
    QTest::newRow("a capitalised word a person chose") << u"schedules/schedules.dwsd.Backup"_qs << false << u"file"_qs;
    QTest::newRow("six letters without the mark") << u"schedules/repeat.dwsd.NNlFEM"_qs << false << u"file"_qs;
    QTest::newRow("not hidden") << u"schedules/repeat.dwsd.dwsave-NNlFEM"_qs << false << u"file"_qs;
    QTest::newRow("five letters") << u"schedules/.repeat.dwsd.dwsave-NNlFE"_qs << false << u"file"_qs;
    QTest::newRow("seven letters") << u"schedules/.repeat.dwsd.dwsave-NNlFEMx"_qs << false << u"file"_qs;
    QTest::newRow("a digit") << u"schedules/.repeat.dwsd.dwsave-NN1FEM"_qs << false << u"file"_qs;
    QTest::newRow("a letter beyond ASCII") << u".profile.dwd.dwsave-AbCdE\u00e9"_qs << false << u"file"_qs;
    QTest::newRow("no file name before the mark") << u"..dwsave-AbCdEf"_qs << false << u"file"_qs;
    QTest::newRow("another mark") << u".profile.dwd.dwsavx-AbCdEf"_qs << false << u"file"_qs;
    // A matching name outside the folders the program writes is kept.
    QTest::newRow("a folder the program does not write") << u"photos/.a.jpg.dwsave-AbCdEf"_qs << false << u"file"_qs;
    QTest::newRow("the wizard's old group copy") << u"groups/0.dwd.old"_qs << false << u"file"_qs;
    // Rows with the right name but the wrong kind of entry, which must be kept.
    QTest::newRow("a folder of that name") << u"schedules/.repeat.dwsd.dwsave-NNlFEM"_qs << false << u"folder"_qs;
    QTest::newRow("a link of that name") << u".profile.dwd.dwsave-AbCdEf"_qs << false << u"link"_qs;
    QTest::newRow("in a folder that is a link")
        << u"schedules/.repeat.dwsd.dwsave-NNlFEM"_qs << false << u"file in a linked folder"_qs;
    QTest::newRow("the real file") << u"schedules/repeat.dwsd"_qs << false << u"file"_qs;
}

void SavesTest::leftovers()
{
    QFETCH(QString, file);
    QFETCH(bool, removed);
    QFETCH(QString, kind);
    World w;
    if (kind == u"folder") {
        // The name belongs to a folder with a file inside it, and both must stay.
        w.folder.writeBytes(w.user(file) + u"/inside"_qs, "kept");
    } else if (kind == u"link") {
        // The link points to a file at the program folder's root, which must not be touched.
        w.folder.writeBytes(u"outside.dwd"_qs, "kept");
        QVERIFY(QFile::link(w.folder.path(u"outside.dwd"_qs), w.folder.path(w.user(file))));
    } else if (kind == u"file in a linked folder") {
        // The folder leads to another place inside the program folder; it is not the user's own.
        const QString folder = QFileInfo(w.user(file)).path();
        QVERIFY(QDir(w.folder.path(folder)).removeRecursively());
        w.folder.writeBytes(u"store/"_qs + QFileInfo(file).fileName(), "kept");
        QVERIFY(QFile::link(w.folder.path(u"store"_qs), w.folder.path(folder)));
    } else {
        w.folder.writeBytes(w.user(file), "left here");
    }
    const auto before = snapshot(w.folder.root());

    // The returned names are relative to the user's folder, as the file column is.
    QCOMPARE(removeSaveLeftovers(kUser), removed ? QStringList{file} : QStringList());
    // Expected is the earlier snapshot minus only the removed file, so any other change makes the
    // comparison fail.
    auto expected = before;
    if (removed)
        expected.remove(w.user(file));
    QCOMPARE(differences(expected, snapshot(w.folder.root())), QStringList());
}

void SavesTest::killedSaveLeavesOnlyWhatTheLoginRemoves_data()
{
    // Both modes are run, because only the named one can leave a visible trace.
    QTest::addColumn<bool>("named"); // the temporary file has a name from the start
    QTest::newRow("unnamed until the rename") << false;
    QTest::newRow("named from the start") << true;
}

// A save killed while it writes: the old file stays whole, and the only trace, if any, is the one
// the login's clean-up removes.
void SavesTest::killedSaveLeavesOnlyWhatTheLoginRemoves()
{
    QFETCH(bool, named);
    World w;
    const QString path = w.folder.path(w.user(u"schedules/repeat.dwsd"_qs));
    // Writing the old content first gives the killed save a file to replace, and puts it among the
    // baseline names.
    QVERIFY(writeFileAtomic(path, "old bytes"));
    const QString folder = QFileInfo(path).path();
    // Names present before the save, so that only new ones count as traces.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    // Set before fork so the child inherits the mode; the parent then sets it back.
    AtomicFile::setNamedTemporaryFilesOnly(named);
    const pid_t child = fork();
    // The child writes without committing and kills itself with SIGKILL, so no destructor or
    // commit ever runs.
    if (child == 0) {
        AtomicFile file(path);
        file.write(QByteArray(100000, 'n'));
        ::kill(::getpid(), SIGKILL);
    }
    AtomicFile::setNamedTemporaryFilesOnly(false);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Confirms the child died from the signal and did not return normally.
    QVERIFY(WIFSIGNALED(status));

    // Only names that were not there before the save are kept.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeIf([&files](const QString &name) { return files.contains(name); });
    // An unnamed temporary file leaves no name behind; a named one leaves exactly one.
    QCOMPARE(left.size(), named ? 1 : 0);
    if (named) {
        QVERIFY2(left[0].startsWith(u".repeat.dwsd.dwsave-"_qs), qPrintable(left[0]));
        QVERIFY(isSaveLeftoverName(left[0]));
    }
    // The login's clean-up removes exactly that trace, and afterwards the folder matches the
    // baseline while the target keeps its old bytes.
    QCOMPARE(removeSaveLeftovers(kUser), named ? QStringList{u"schedules/"_qs + left[0]} : QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(readFileBytes(path).value(), QByteArray("old bytes"));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(SavesTest)
#include "tst_saves.moc"
