/*
 * Tests the phone sync code: a PhoneDevice reaches the phone's folder, either as a FolderDevice
 * over a local folder or as the test FaultyDevice, which can fail, stall, short-write or be cut
 * off at a chosen call. PhoneConnection checks the phone and returns the state number. PhoneSync
 * then writes the group, schedule and profile files to the mobile edition's folder. Beneath them,
 * device paths are mapped to local paths, files are copied in chunks, and copy errors become
 * DeviceCopyResult values. The later tests check that a failed or cut copy leaves each phone file
 * whole, old or new, and leaves no work file in the program folder.
 */
#include "core/online/phonedevice.h"
#include "core/online/phonesync.h"
#include "core/store/cipher.h"
#include "core/store/scheduletable.h"
#include "core/text/atomicfile.h"
#include "core/text/codec.h"
#include "core/text/linefile.h"
#include "faultydevice.h"
#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The mobile edition's folder relative to the phone's root. The trailing slash lets file names be
// appended directly.
const QString kMobile = u"Program Files/Dayweave Mobile/"_s;

// Builds one schedule record on a pm 3:30 time and flattens it with appendTo into the lines a
// schedule file holds.
QStringList recordLines(int id, const QString &name, const QString &date)
{
    dw::ScheduleRecord r;
    r[dw::ScheduleRecord::Id] = QString::number(id);
    r[dw::ScheduleRecord::Done] = u"0"_s;
    r[dw::ScheduleRecord::Name] = name;
    r[dw::ScheduleRecord::Group] = u"일반"_s;
    r[dw::ScheduleRecord::DetailGroup] = u"일반"_s;
    r[dw::ScheduleRecord::Kind] = u"0"_s;
    r[dw::ScheduleRecord::Alarm] = u"0"_s;
    r[dw::ScheduleRecord::Date] = date;
    r[dw::ScheduleRecord::TimeSet] = u"1"_s;
    r[dw::ScheduleRecord::HalfOfDay] = u"pm"_s;
    r[dw::ScheduleRecord::Hour] = u"3"_s;
    r[dw::ScheduleRecord::Minute] = u"30"_s;
    QStringList lines;
    r.appendTo(lines);
    return lines;
}

// What a phone with the mobile edition holds: its folder with a group file of the given version
// (none when empty), a schedule file (when wanted) and a profile.
void layOutPhone(const QString &root, const QString &groupVersion, bool schedules)
{
    // mkpath creates both folder levels under root at once.
    QDir(root).mkpath(kMobile);
    // An empty version leaves out the group file, as the "schedule file but no group file" row
    // needs.
    if (!groupVersion.isEmpty())
        QVERIFY(dw::writeLineFile(root + kMobile + u"group.dwd"_s, {u"#group data#"_s, groupVersion, u"0"_s}));
    if (schedules)
        QVERIFY(dw::writeLineFile(root + kMobile + u"schedules.dwsd"_s, {u"#schedule data#"_s, u"10200"_s, u"0"_s}));
    // The profile's third line, "1" here, is the one syncSchedules replaces with the number it is
    // given.
    QVERIFY(dw::writeLineFile(root + kMobile + u"profile.dwd"_s,
                              {u"#profile data#"_s, u"10200"_s, u"1"_s, u"폰 사용자"_s, u"끝줄"_s}));
}

} // namespace

class PhoneSyncTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectionCheck_data();
    void connectionCheck();
    void devicePaths_data();
    void devicePaths();
    void linksLeadingOutAreRefused();
    void chunks_data();
    void chunks();
    void failedWrites_data();
    void failedWrites();
    void failedReadEndsTheCopy();
    void groupFileBytes();
    void schedulesAndProfile_data();
    void schedulesAndProfile();
    void failedCopyGivesThePhoneItsFilesBack_data();
    void failedCopyGivesThePhoneItsFilesBack();
    void copyCutShortLeavesOldOrNew_data();
    void copyCutShortLeavesOldOrNew();
    void lostScheduleFileIsWrittenAnew();
};

void PhoneSyncTest::connectionCheck_data()
{
    QTest::addColumn<bool>("faulty");   // the fault-injecting device instead of the folder device
    QTest::addColumn<QString>("phone"); // "none": no phone folder at all; "empty": no mobile edition
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expected");

    // In these rows the states are 0 for no phone, 1 for no usable mobile edition, 2 for
    // compatible and 3 for an older edition.
    QTest::newRow("no phone") << false << u"none"_s << 0 << QString() << 0;
    // A phone that has gone drops to 0 even from 2.
    QTest::newRow("phone gone after it was compatible") << false << u"none"_s << 2 << QString() << 0;
    QTest::newRow("phone without the mobile edition") << false << u"empty"_s << 0 << QString() << 1;
    QTest::newRow("compatible") << false << u"10200"_s << 0 << QString() << 2;
    QTest::newRow("compatible after missing") << false << u"10200"_s << 1 << QString() << 2;
    QTest::newRow("older mobile edition") << false << u"10100"_s << 0 << QString() << 3;
    QTest::newRow("schedule file but no group file") << false << u"nogroup"_s << 0 << QString() << 1;
    // A copy cut short by an earlier version left the phone without its schedule file: the sync is
    // offered, and gives it the file anew.
    QTest::newRow("schedule file lost") << false << u"noschedules"_s << 0 << QString() << 2;
    QTest::newRow("schedule file lost after it was compatible") << false << u"noschedules"_s << 2 << QString() << 2;
    // With state 2 already set and the schedule file present, a group version that a fresh check
    // rates 3 still leaves the state at 2. The next row keeps 3 the same way.
    QTest::newRow("compatible stays while the schedule file opens") << false << u"10100"_s << 2 << QString() << 2;
    QTest::newRow("incompatible stays while the schedule file opens") << false << u"10200"_s << 3 << QString() << 3;
    // Without the schedule file the state falls from 2 to 1.
    QTest::newRow("compatible falls back without the schedule file") << false << u"empty"_s << 2 << QString() << 1;
    // A device that does not answer gives 0 whatever the earlier state.
    QTest::newRow("phone does not answer") << true << u"10200"_s << 2 << u"init"_s << 0;
    // readsBeforeError 0 fails the first read, so the group file cannot be read and the result is
    // 1.
    QTest::newRow("group file read fails") << true << u"10200"_s << 0 << u"read"_s << 1;
    QTest::newRow("faulty device, nothing wrong") << true << u"10200"_s << 0 << QString() << 2;
}

void PhoneSyncTest::connectionCheck()
{
    QFETCH(bool, faulty);
    QFETCH(QString, phone);
    QFETCH(int, before);
    QFETCH(QString, fault);
    QFETCH(int, expected);

    QTemporaryDir dir;
    const QString root = dir.path() + u"/phone/"_s;
    // For "none" root is never created, so the device's folder is missing.
    if (phone != u"none") {
        QDir().mkpath(root);
        if (phone == u"empty")
            QDir(root).mkpath(kMobile);
        else if (phone == u"noschedules")
            layOutPhone(root, u"10200"_s, false);
        else
            layOutPhone(root, phone == u"nogroup" ? QString() : phone, true);
    }
    // The connection keeps only the raw pointer. device is declared first, so the connection is
    // destroyed before the device it uses.
    std::unique_ptr<dw::PhoneDevice> device;
    if (faulty) {
        auto f = std::make_unique<dw::test::FaultyDevice>(root);
        f->initFails = fault == u"init";
        if (fault == u"read")
            f->readsBeforeError = 0;
        device = std::move(f);
    } else {
        device = std::make_unique<dw::FolderDevice>(root);
    }
    dw::PhoneConnection connection(device.get());
    // Sets the earlier state, since the result depends on it as the rows show.
    connection.setState(before);
    const QString work = dir.path() + u"/tmp_group._wd"_s;
    QCOMPARE(connection.check(work), expected);
    QCOMPARE(connection.state(), expected);
    // Only on a change into state 2 from below is the phone's group file expected in the work
    // path, its second line holding the version.
    if (expected == 2 && before < 2)
        QCOMPARE(dw::readLineFile(work).value_or(QStringList()).value(1), u"10200"_s);

    // The look of each state.
    const dw::PhoneStatusLook look = dw::phoneStatusLook(expected);
    // The picture index equals the state number in every row.
    QCOMPARE(look.picture, expected);
    if (expected == 1)
        QCOMPARE(look.colour, QColor(234, 117, 0));
}

void PhoneSyncTest::devicePaths_data()
{
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<QString>("local"); // relative to the phone's folder; empty: refused

    // Device paths start with a backslash and use backslashes between parts. Each part lands under
    // the device's folder.
    QTest::newRow("group file") << dw::phoneGroupFilePath() << u"Program Files/Dayweave Mobile/group.dwd"_s;
    QTest::newRow("forward slashes") << u"/a/b.txt"_s << u"a/b.txt"_s;
    // Any ".." part is refused, as are ".", a drive letter, a control character and the bare root.
    QTest::newRow("parent") << u"\\..\\outside.txt"_s << QString();
    QTest::newRow("parent inside") << u"\\Program Files\\..\\..\\x"_s << QString();
    QTest::newRow("dot") << u"\\.\\x"_s << QString();
    QTest::newRow("drive") << u"C:\\Windows\\x"_s << QString();
    QTest::newRow("control character") << u"\\a\u0001b"_s << QString();
    QTest::newRow("nothing") << u"\\"_s << QString();
}

void PhoneSyncTest::devicePaths()
{
    QFETCH(QString, devicePath);
    QFETCH(QString, local);
    const dw::FolderDevice device(u"/srv/phone"_s);
    const std::optional<QString> path = device.localPath(devicePath);
    if (local.isEmpty())
        QVERIFY(!path);
    else
        QCOMPARE(path.value_or(QString()), u"/srv/phone/"_s + local);
}

void PhoneSyncTest::linksLeadingOutAreRefused()
{
    QTemporaryDir dir;
    const QString root = dir.path() + u"/phone/"_s;
    const QString outside = dir.path() + u"/outside/"_s;
    QDir().mkpath(root);
    QDir().mkpath(outside + u"Dayweave Mobile"_s);
    QVERIFY(dw::writeFileAtomic(outside + u"secret.txt"_s, "secret"));
    // "Program Files" on the phone is a link to a folder outside, so the group file's path would
    // resolve outside the phone's folder. Its "Dayweave Mobile" subfolder exists so that only the
    // link can cause the refusal.
    QVERIFY(QFile::link(outside, root + u"Program Files"_s));
    QVERIFY(QFile::link(outside + u"secret.txt"_s, root + u"secret.txt"_s));
    const auto before = dw::test::treeSnapshot(outside);

    dw::FolderDevice device(root);
    QVERIFY(device.init());
    // The write is refused as OtherError, not carried through the link.
    QCOMPARE(dw::writeDeviceFile(device, "x", dw::phoneGroupFilePath()), dw::DeviceCopyResult::OtherError);
    QVERIFY(!dw::readDeviceFile(device, u"\\secret.txt"_s));
    QVERIFY(!device.remove(u"\\Program Files\\..\\secret.txt"_s));
    // The outside tree is compared byte for byte, so nothing there was written or deleted.
    QCOMPARE(dw::test::treeSnapshot(outside), before);
}

void PhoneSyncTest::chunks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("limit"); // bytes the device takes per write; -1 all
    QTest::addColumn<QList<qint64>>("asked");

    // An empty file makes no write call at all.
    QTest::newRow("empty file") << 0 << qint64(-1) << QList<qint64>{};
    QTest::newRow("one final chunk of 2048") << 2048 << qint64(-1) << QList<qint64>{2048};
    QTest::newRow("2049 bytes") << 2049 << qint64(-1) << QList<qint64>{2048, 1};
    // With 1000 bytes taken per write, 2049 bytes go as: ask 2048, 1000 taken; ask the remaining
    // 1048, 1000 taken; ask 48; then the final 1-byte chunk. writeSizes records what was asked,
    // not what was taken.
    QTest::newRow("short writes completed") << 2049 << qint64(1000) << QList<qint64>{2048, 1048, 48, 1};
}

void PhoneSyncTest::chunks()
{
    QFETCH(int, size);
    QFETCH(qint64, limit);
    QFETCH(QList<qint64>, asked);

    QTemporaryDir dir;
    dw::test::FaultyDevice device(dir.path());
    device.writeLimit = limit;
    QVERIFY(device.init());
    QByteArray bytes(size, '\0');
    // Each byte is i*7 mod 251, so a chunk written twice, skipped or shifted changes the content
    // compared below.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 251);
    const QString local = dir.path() + u"/local.bin"_s;
    QVERIFY(dw::writeFileAtomic(local, bytes));

    QCOMPARE(dw::CopyFileToDevice(device, local, u"\\copy.bin"_s), dw::DeviceCopyResult::Done);
    QCOMPARE(device.writeSizes, asked);
    QFile written(dir.path() + u"/copy.bin"_s);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);
    written.close();

    // And back again.
    const QString back = dir.path() + u"/back.bin"_s;
    // The copy back must give the same bytes, including for the empty file.
    QVERIFY(dw::CopyFileFromDevice(device, u"\\copy.bin"_s, back));
    QCOMPARE(dw::readFileBytes(back).value_or("missing"), bytes);
}

void PhoneSyncTest::failedWrites_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");

    QTest::newRow("file exists") << u"exists"_s << int(dw::DeviceCopyResult::Exists);
    QTest::newRow("invalid parameter") << u"87"_s << int(dw::DeviceCopyResult::InvalidParameter);
    QTest::newRow("device full at create") << u"112"_s << int(dw::DeviceCopyResult::DeviceFull);
    QTest::newRow("other create error") << u"5"_s << int(dw::DeviceCopyResult::OtherError);
    QTest::newRow("no folder for the file") << u"nofolder"_s << int(dw::DeviceCopyResult::OtherError);
    QTest::newRow("device stops taking bytes") << u"stall"_s << int(dw::DeviceCopyResult::OtherError);
    QTest::newRow("write fails half way") << u"error"_s << int(dw::DeviceCopyResult::OtherError);
}

void PhoneSyncTest::failedWrites()
{
    QFETCH(QString, fault);
    QFETCH(int, result);

    QTemporaryDir dir;
    dw::test::FaultyDevice device(dir.path());
    QVERIFY(device.init());
    QString target = u"\\target.bin"_s;
    // A target that already exists makes the write return Exists.
    if (fault == u"exists")
        QVERIFY(dw::writeFileAtomic(dir.path() + u"/target.bin"_s, "old"));
    else if (fault == u"nofolder")
        target = u"\\missing\\target.bin"_s;
    else if (fault == u"stall")
        device.writesBeforeStall = 1;
    else if (fault == u"error")
        device.writesBeforeError = 1;
    else
        device.createError = fault.toInt();

    // 5000 bytes need more than one 2048-byte chunk, so the stall and error faults strike after
    // the first write.
    const QByteArray bytes(5000, 'x');
    QCOMPARE(int(dw::writeDeviceFile(device, bytes, target)), result);
    // Never looping: a stalled device is asked once more at most.
    QVERIFY2(device.writeSizes.size() <= 2, qPrintable(QString::number(device.writeSizes.size())));
    // No cut file is left, and an existing file is not touched.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    if (fault == u"exists") {
        QCOMPARE(left, QStringList{u"target.bin"_s});
        QCOMPARE(dw::readFileBytes(dir.path() + u"/target.bin"_s).value_or(QByteArray()), QByteArray("old"));
    } else {
        QCOMPARE(left, QStringList());
    }
}

void PhoneSyncTest::failedReadEndsTheCopy()
{
    QTemporaryDir dir;
    QVERIFY(dw::writeFileAtomic(dir.path() + u"/big.bin"_s, QByteArray(10000, 'y')));
    QVERIFY(dw::writeFileAtomic(dir.path() + u"/local.bin"_s, "keep"));
    dw::test::FaultyDevice device(dir.path());
    // The third read fails, so reading the 10000-byte file stops part way.
    device.readsBeforeError = 2;
    QVERIFY(device.init());
    QVERIFY(!dw::readDeviceFile(device, u"\\big.bin"_s));
    QVERIFY(!dw::CopyFileFromDevice(device, u"\\big.bin"_s, dir.path() + u"/local.bin"_s));
    // A failed copy from the device leaves the existing local file's content unchanged.
    QCOMPARE(dw::readFileBytes(dir.path() + u"/local.bin"_s).value_or(QByteArray()), QByteArray("keep"));
    // A source missing on the phone also fails the copy.
    QVERIFY(!dw::CopyFileFromDevice(device, u"\\missing.bin"_s, dir.path() + u"/local.bin"_s));
}

void PhoneSyncTest::groupFileBytes()
{
    dw::test::ProgramFolderFixture home;
    QTemporaryDir phoneDir;
    const QString phone = phoneDir.path() + u'/';
    layOutPhone(phone, u"10200"_s, true);

    dw::LoginState state = home.addCompleteUser(u"kim"_s);
    // Three groups: the second is a timetable group and the third has no detail groups.
    state.GroupNames = {u"일반"_s, u"학교 똠"_s, u"빈 그룹"_s};
    state.GroupTimetableFlags = {u"0"_s, u"1"_s, u"0"_s};
    state.DetailGroupLists[0] = {u"일반"_s};
    state.DetailGroupLists[1] = {u"수학"_s, u"국어"_s};
    // The timetable data is filled in, but the expected bytes below hold none of it.
    state.TimetableLists[1] = QStringList(136, u"9"_s);

    dw::FolderDevice device(phone);
    QStringList progress;
    dw::PhoneSync sync(device, state, home.root(), [&progress](const QString &t) { progress << t; });
    QCOMPARE(sync.syncGroups(), dw::PhoneSyncResult::Done);

    // CP949 text with CRLF lines: marker, version 10200, the group count 3, then each group's
    // name, its detail-group count and those names. "빈 그룹" ends with a count of 0. The timetable
    // flags are not written.
    const QByteArray expected = dw::toCp949(
        u"#group data#\r\n10200\r\n3\r\n일반\r\n1\r\n일반\r\n학교 똠\r\n2\r\n수학\r\n국어\r\n빈 그룹\r\n0\r\n"_s);
    QCOMPARE(dw::readFileBytes(phone + kMobile + u"group.dwd"_s).value_or(QByteArray()), expected);
    // The sync reports four progress texts; the last is the one shown while writing to the device.
    QCOMPARE(progress.size(), 4);
    QCOMPARE(progress.last(), u"장치에 일정 그룹 데이터를 기록하는중..."_s);

    // A phone whose group file cannot be read gets nothing.
    QFile::remove(phone + kMobile + u"group.dwd"_s);
    // Without its group file the phone is refused before anything is written, so no group file
    // appears.
    QCOMPARE(sync.syncGroups(), dw::PhoneSyncResult::ReadGroupsFailed);
    QVERIFY(!QFile::exists(phone + kMobile + u"group.dwd"_s));
}

void PhoneSyncTest::schedulesAndProfile_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain user") << false;
    QTest::newRow("enciphered user") << true;
}

void PhoneSyncTest::schedulesAndProfile()
{
    QFETCH(bool, encrypted);
    dw::test::ProgramFolderFixture home;
    QTemporaryDir phoneDir;
    const QString phone = phoneDir.path() + u'/';
    layOutPhone(phone, u"10200"_s, true);

    dw::LoginState state = home.addCompleteUser(u"kim"_s);
    QStringList file{u"#schedule data#"_s, u"10300"_s, u"2"_s};
    file += recordLines(1, u"치과 뷁"_s, u"2009-07-04"_s);
    file += recordLines(2, u"회의"_s, u"2010-01-02"_s);
    const QByteArray plain = dw::linesToBytes(file);
    state.ScheduleKey = QByteArray("0123456789abcdef0123456789abcdef01234567");
    state.SchedulesEncrypted = encrypted;
    // The enciphered user's file holds the same lines, enciphered with the schedule key.
    home.writeBytes(u"users/kim/schedules/schedules.dwsd"_s,
                    encrypted ? dw::encipherBytes(plain, state.ScheduleKey, dw::CipherRule::Schedules) : plain);

    dw::FolderDevice device(phone);
    dw::PhoneSync sync(device, state, home.root());
    // 57 becomes the third line of the phone's profile, as the check below shows.
    QCOMPARE(sync.syncSchedules(57), dw::PhoneSyncResult::Done);

    QStringList expected = file;
    // The phone gets the computer's lines with only the version line changed to 10200.
    expected[1] = u"10200"_s;
    QCOMPARE(dw::readFileBytes(phone + kMobile + u"schedules.dwsd"_s).value_or(QByteArray()),
             dw::linesToBytes(expected));
    QCOMPARE(dw::readLineFile(phone + kMobile + u"profile.dwd"_s).value_or(QStringList()),
             (QStringList{u"#profile data#"_s, u"10200"_s, u"57"_s, u"폰 사용자"_s, u"끝줄"_s}));
    // The table was loaded afresh from the file.
    QCOMPARE(state.ScheduleLists.month(2009, 7).count(), 1);

    // The computer keeps no plain copy of the schedules anywhere in the program folder (for the
    // enciphered user its own file is enciphered).
    const QByteArray name = dw::toCp949(u"치과 뷁"_s);
    const auto tree = dw::test::treeSnapshot(home.root());
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        // For the plain user only their own schedule file may hold the name. For the enciphered
        // user no file may.
        if (encrypted || !it.key().endsWith(u"users/kim/schedules/schedules.dwsd"))
            QVERIFY2(!it.value().contains(name), qPrintable(it.key()));
    }

    // A phone whose profile has no line 2 is refused before anything on it is deleted.
    QVERIFY(dw::writeLineFile(phone + kMobile + u"profile.dwd"_s, {u"#profile data#"_s}));
    // A profile without its second line gives ReadProfileFailed, and the phone's schedule file is
    // still there.
    QCOMPARE(sync.syncSchedules(58), dw::PhoneSyncResult::ReadProfileFailed);
    QVERIFY(QFile::exists(phone + kMobile + u"schedules.dwsd"_s));
}

void PhoneSyncTest::failedCopyGivesThePhoneItsFilesBack_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<int>("failingWrite");
    QTest::addColumn<int>("result");
    QTest::newRow("groups") << u"groups"_s << 0 << int(dw::PhoneSyncResult::WriteGroupsFailed);
    // With the first write failing, the schedules copy fails on the profile, so the profile is
    // written before the schedule file. Failing the second write fails the schedules.
    QTest::newRow("profile") << u"schedules"_s << 0 << int(dw::PhoneSyncResult::WriteProfileFailed);
    QTest::newRow("schedules") << u"schedules"_s << 1 << int(dw::PhoneSyncResult::WriteSchedulesFailed);
}

// The copy deletes the phone's files before writing new ones. When a write then fails (the phone is
// full, or it was pulled out for a moment), the phone gets back the files it had, or its program
// would not start at all.
void PhoneSyncTest::failedCopyGivesThePhoneItsFilesBack()
{
    QFETCH(QString, copy);
    QFETCH(int, failingWrite);
    QFETCH(int, result);
    dw::test::ProgramFolderFixture home;
    QTemporaryDir phoneDir;
    const QString phone = phoneDir.path() + u'/';
    layOutPhone(phone, u"10200"_s, true);
    const auto before = dw::test::treeSnapshot(phone);

    dw::LoginState state = home.addCompleteUser(u"kim"_s);
    QStringList file{u"#schedule data#"_s, u"10300"_s, u"1"_s};
    file += recordLines(1, u"치과"_s, u"2009-07-04"_s);
    home.writeBytes(u"users/kim/schedules/schedules.dwsd"_s, dw::linesToBytes(file));

    dw::test::FaultyDevice device(phone);
    device.writesBeforeError = failingWrite;
    // Only one write fails, so the writes that give the phone its old files back go through.
    device.failingWrites = 1;
    dw::PhoneSync sync(device, state, home.root());
    const dw::PhoneSyncResult got = copy == u"groups" ? sync.syncGroups() : sync.syncSchedules(57);
    QCOMPARE(int(got), result);
    auto after = dw::test::treeSnapshot(phone);
    if (failingWrite == 1) {
        // The new profile went over; the schedules are the phone's own again.
        const QString profile = phone + kMobile + u"profile.dwd"_s;
        // The new profile, with 57 on its third line, stays on the phone. The rest of the tree
        // must match the phone's old files.
        QCOMPARE(dw::readLineFile(profile).value_or(QStringList()).value(2), u"57"_s);
        // Takes the tree by value and returns it without the profile entry, so before and after
        // can be compared on the other files.
        const auto dropProfile = [](QMap<QString, QByteArray> tree) {
            for (const QString &key : tree.keys())
                if (key.endsWith(u"profile.dwd"))
                    tree.remove(key);
            return tree;
        };
        after = dropProfile(after);
        const auto expected = dropProfile(before);
        QCOMPARE(after, expected);
    } else {
        QCOMPARE(after, before);
    }
}

void PhoneSyncTest::copyCutShortLeavesOldOrNew_data()
{
    QTest::addColumn<QString>("copy");
    QTest::newRow("groups") << u"groups"_s;
    QTest::newRow("schedules") << u"schedules"_s;
}

// A copy cut short at any call to the phone (the program killed, the power gone, the cable pulled)
// leaves every file of the phone whole, old or new, and leaves no work file in the program folder;
// the next copy goes through.
void PhoneSyncTest::copyCutShortLeavesOldOrNew()
{
    QFETCH(QString, copy);
    dw::test::ProgramFolderFixture home;
    dw::LoginState state = home.addCompleteUser(u"kim"_s);
    QStringList file{u"#schedule data#"_s, u"10300"_s, u"1"_s};
    file += recordLines(1, u"치과"_s, u"2009-07-04"_s);
    home.writeBytes(u"users/kim/schedules/schedules.dwsd"_s, dw::linesToBytes(file));
    const auto run = [&](dw::PhoneDevice &device) {
        dw::PhoneSync sync(device, state, home.root());
        return copy == u"groups" ? sync.syncGroups() : sync.syncSchedules(57);
    };

    // The phone's files before and after a whole copy, and how many calls the copy makes.
    QTemporaryDir phoneDir;
    const QString phone = phoneDir.path() + u'/';
    layOutPhone(phone, u"10200"_s, true);
    const auto before = dw::test::treeSnapshot(phone);
    int calls = 0;
    QMap<QString, QByteArray> after;
    {
        dw::test::FaultyDevice device(phone);
        QCOMPARE(run(device), dw::PhoneSyncResult::Done);
        // Counts every call to the phone in a whole copy, so the loop below can cut at each one.
        calls = device.calls;
        after = dw::test::treeSnapshot(phone);
        // The whole copy must change something, or old-or-new could not tell the cases apart.
        QVERIFY(after != before);
    }
    for (int cut = 0; cut < calls; ++cut) {
        // Each cut starts again from the same fresh phone.
        QVERIFY(QDir(phone).removeRecursively());
        layOutPhone(phone, u"10200"_s, true);
        {
            dw::test::FaultyDevice device(phone);
            // After cut calls the device stops answering, the way a killed program or a pulled
            // cable would.
            device.callsBeforeCut = cut;
            run(device);
        }
        // Besides the phone's files, at most the whole new file that was not renamed yet, which the
        // next copy removes.
        auto left = dw::test::treeSnapshot(phone);
        // Drops any leftover ".new" file, which the next copy removes.
        left.removeIf([](const auto &entry) { return entry.key().endsWith(u".new"); });
        // The phone keeps exactly its file names: nothing lost, nothing extra.
        QCOMPARE(left.keys(), before.keys());
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            // Each file equals either its old or its new version, never a mix.
            QVERIFY2(it.value() == before.value(it.key()) || it.value() == after.value(it.key()),
                     qPrintable(u"cut after %1 calls: %2"_s.arg(cut).arg(it.key())));
        }
        dw::FolderDevice device(phone);
        // A plain copy after the cut must reach the same files as an uncut one.
        QCOMPARE(run(device), dw::PhoneSyncResult::Done);
        QCOMPARE(dw::test::treeSnapshot(phone), after);
    }
    // No "tmp_" work file remains in the program folder after any cut.
    const QStringList work = QDir(home.root()).entryList({u"tmp_*"_s}, QDir::Files);
    QVERIFY2(work.isEmpty(), qPrintable(work.join(u", "_s)));
}

// A phone left without its schedule file gets it anew; the work files a cut copy of an earlier
// version left in the program folder are removed.
void PhoneSyncTest::lostScheduleFileIsWrittenAnew()
{
    dw::test::ProgramFolderFixture home;
    dw::LoginState state = home.addCompleteUser(u"kim"_s);
    QStringList file{u"#schedule data#"_s, u"10300"_s, u"1"_s};
    file += recordLines(1, u"치과"_s, u"2009-07-04"_s);
    home.writeBytes(u"users/kim/schedules/schedules.dwsd"_s, dw::linesToBytes(file));
    // Work files in the program folder that an earlier cut copy left behind.
    home.writeBytes(u"tmp_profile._wd"_s, "#profile data#\r\n");
    home.writeBytes(u"tmp_write_profile._wd"_s, "#profile data#\r\n");
    QTemporaryDir phoneDir;
    const QString phone = phoneDir.path() + u'/';
    // The phone has its group file and profile, but no schedule file.
    layOutPhone(phone, u"10200"_s, false);

    dw::FolderDevice device(phone);
    dw::PhoneConnection connection(&device);
    // The phone counts as compatible even without its schedule file.
    QCOMPARE(connection.check(), int(dw::PhoneCompatible));
    dw::PhoneSync sync(device, state, home.root());
    QCOMPARE(sync.syncSchedules(57), dw::PhoneSyncResult::Done);
    file[1] = u"10200"_s;
    QCOMPARE(dw::readFileBytes(phone + kMobile + u"schedules.dwsd"_s).value_or(QByteArray()), dw::linesToBytes(file));
    QCOMPARE(dw::readLineFile(phone + kMobile + u"profile.dwd"_s).value_or(QStringList()).value(2), u"57"_s);
    // syncSchedules removed both earlier work files.
    QVERIFY(!QFileInfo::exists(home.path(u"tmp_profile._wd"_s)));
    QVERIFY(!QFileInfo::exists(home.path(u"tmp_write_profile._wd"_s)));
}

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(PhoneSyncTest)
#include "tst_phonesync.moc"
