/*
 * Tests applyUserSettings, which writes a user's settings-dialog changes (settings, profile,
 * background and profile pictures with a thumbnail, and anniversary files) and updates the
 * LoginState. Each slot calls setUp itself for a fresh fixture with a complete user, then builds a
 * change with everything. One test checks the files and the state after a full apply. The others
 * check that an unreadable picture, a write cut short by a file-size limit, or an unreadable
 * target leaves the whole tree, compared through treeSnapshot, and the state as they were.
 */
#include "filesizelimit.h"
#include "fixture.h"

#include "core/store/applysettings.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

const QString kUserDir = u"users/kim/"_s;
const QString kBackgrounds = u"data/images/background_common/"_s;
const QString kProfiles = u"data/images/profile_common/"_s;

} // namespace

class ApplySettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> fx;
    // Login state of the test user; applyUserSettings updates it in place, so tests copy it before
    // applying.
    LoginState state;

    // A user with pictures of its own, the anniversary files and completed settings.
    void setUp()
    {
        // One fixture at a time: each points the program folder at its own.
        fx.reset();
        fx = std::make_unique<test::ProgramFolderFixture>();
        state = fx->addCompleteUser(u"kim"_s);
        fx->addAnniversaryFiles(u"kim"_s);
        // Settings are loaded into state before everything copies them into the change.
        QVERIFY(loadUserSettings(state).ok());
        // The user starts with pictures from the shared folders so that an apply has files to
        // replace.
        QVERIFY(QFile::copy(fx->path(kBackgrounds + u"하늘.jpg"_s), fx->path(kUserDir + u"background.jpg"_s)));
        QVERIFY(QFile::copy(fx->path(kProfiles + u"고양이.jpg"_s), fx->path(kUserDir + u"myimage.jpg"_s)));
    }

    // Everything the dialog can change at once: a setting, the nickname and background, both pictures
    // and a new anniversary of the user's own.
    UserSettingsChange everything() const
    {
        UserSettingsChange c;
        c.settings = state.ValueListEditor1;
        c.settings.setValue(u"AutoMaximize", u"1"_s);
        c.profile = state.Profiles;
        c.profile[ProfileNickname] = u"새 별명"_s;
        c.profile[ProfileBackgroundMode] = u"1"_s;
        c.backgroundSource = fx->path(kBackgrounds + u"노을.jpg"_s);
        c.profileSource = fx->path(kProfiles + u"꽃.jpg"_s);
        // Read in this order, so index 2 of anniversaries is the user's own file.
        for (const char *name : {"anniversary_holiday.dwd", "anniversary_celebrate.dwd", "anniversary_user.dwd"}) {
            const QString file = QString::fromLatin1(name);
            c.anniversaries.append({file, fx->readLines(kUserDir + u"anniversary/"_s + file)});
        }
        QStringList &own = c.anniversaries[2].second;
        own.append(u"여름 축제@1@7@6@6@0@1@1@"_s);
        // Index 2 holds the entry count; the three header lines are not entries, e.g. one entry
        // added to an empty file gives 4 lines and a count of 1.
        own[2] = QString::number(own.size() - 3);
        return c;
    }

private Q_SLOTS:
    void appliesEveryFile()
    {
        setUp();
        const UserSettingsChange change = everything();
        const UserSettingsResult result = applyUserSettings(state, change);
        QCOMPARE(result.outcome, UserSettingsResult::Applied);
        QCOMPARE(fx->readBytes(kUserDir + u"background.jpg"_s), fx->readBytes(kBackgrounds + u"노을.jpg"_s));
        QCOMPARE(fx->readBytes(kUserDir + u"myimage.jpg"_s), fx->readBytes(kProfiles + u"꽃.jpg"_s));
        // Applying the profile picture also writes an 80 by 60 thumbnail.
        QCOMPARE(QImage(fx->path(kUserDir + u"myimage_thumb.bmp"_s)).size(), QSize(80, 60));
        QCOMPARE(fx->readLines(kUserDir + u"anniversary/anniversary_user.dwd"_s), change.anniversaries[2].second);
        QCOMPARE(fx->readLines(kUserDir + u"profile.dwd"_s), change.profile);
        QCOMPARE(fx->readLines(kUserDir + u"settings.dwd"_s), change.settings.lines());
        QCOMPARE(state.Profiles, change.profile);
        QCOMPARE(state.ValueListEditor1, change.settings);
    }

    void unreadablePictureWritesNothing_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("profile");
        // An empty name leaves that source empty, so each row has exactly one bad picture.
        QTest::newRow("background not a picture") << "not-a-picture.jpg"
                                                  << "";
        QTest::newRow("profile picture missing") << ""
                                                 << "missing.jpg";
    }
    void unreadablePictureWritesNothing()
    {
        QFETCH(QString, background);
        QFETCH(QString, profile);
        setUp();
        // A file that exists but does not decode as an image.
        fx->writeBytes(u"not-a-picture.jpg"_s, "plain text, not a picture");
        UserSettingsChange change = everything();
        change.backgroundSource = background.isEmpty() ? QString() : fx->path(background);
        change.profileSource = profile.isEmpty() ? QString() : fx->path(profile);
        const LoginState before = state;
        // The snapshot is taken after the bad file is written, so only the apply's effect is
        // compared.
        const auto files = test::treeSnapshot(fx->root());
        const UserSettingsResult result = applyUserSettings(state, change);
        QCOMPARE(result.outcome, UserSettingsResult::UnreadablePicture);
        // The result names the source picture that could not be read.
        QCOMPARE(result.file, fx->path(background.isEmpty() ? profile : background));
        QCOMPARE(test::treeSnapshot(fx->root()), files);
        QCOMPARE(state.Profiles, before.Profiles);
        QCOMPARE(state.ValueListEditor1, before.ValueListEditor1);
    }

    // A write that fails, at the start, in the middle or at the end, leaves every file as it was and
    // the logged-in state too. The limit is the room left on the disk.
    void failedWriteLeavesEveryFile_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("largeSettings");
        // The pictures: 바다 10717 bytes, 노을 8412, 꽃 1867; the thumbnail 14454.
        QTest::newRow("the first file") << "바다.jpg" << 9000 << "background.jpg" << false;
        // 노을 and 꽃 fit under 12000 but the thumbnail does not.
        QTest::newRow("the thumbnail, after both pictures") << "노을.jpg" << 12000 << "myimage_thumb.bmp" << false;
        // At 16000 all pictures and the thumbnail fit; only the padded settings file does not.
        QTest::newRow("the settings, last of all") << "노을.jpg" << 16000 << "settings.dwd" << true;
    }
    void failedWriteLeavesEveryFile()
    {
        QFETCH(QString, background);
        QFETCH(int, limit);
        QFETCH(QString, failing);
        QFETCH(bool, largeSettings);
        setUp();
        UserSettingsChange change = everything();
        change.backgroundSource = fx->path(kBackgrounds + background);
        if (largeSettings)
            change.settings.setValue(u"Taskbar_weather_location", QString(20000, u'x'));
        const LoginState before = state;
        const auto files = test::treeSnapshot(fx->root());
        const test::ChildSave child = test::saveUnderFileSizeLimit(
            [&](QString &why) {
                const UserSettingsResult result = applyUserSettings(state, change);
                // why collects the failing file plus any sign that the state changed or a file was
                // not put back, so the single comparison below catches all three.
                why = result.file;
                if (state.Profiles != before.Profiles || !(state.ValueListEditor1 == before.ValueListEditor1))
                    why += u" (the state changed)"_s;
                if (result.error.contains(u"not put back"_s))
                    why += u" ("_s + result.error + u')';
                return result.outcome == UserSettingsResult::Applied;
            },
            rlim_t(limit));
        QCOMPARE(child.answer, 0);
        // The failing file must be the one named in the row, with nothing appended.
        QCOMPARE(child.why, fx->path(kUserDir + failing));
        QCOMPARE(test::treeSnapshot(fx->root()), files);
    }

    // A file that cannot be read could not be put back: nothing is written.
    void unreadableTargetWritesNothing()
    {
        setUp();
        const QString settings = fx->path(kUserDir + u"settings.dwd"_s);
        QVERIFY(QFile::remove(settings));
        // settings.dwd becomes a directory with content, so it cannot be read as a file.
        QVERIFY(QDir().mkpath(settings + u"/inside"_s));
        const auto files = test::treeSnapshot(fx->root());
        const UserSettingsResult result = applyUserSettings(state, everything());
        QCOMPARE(result.outcome, UserSettingsResult::NotWritten);
        // The result names that path, and the tree is left unchanged.
        QCOMPARE(result.file, settings);
        QCOMPARE(test::treeSnapshot(fx->root()), files);
    }
};

QTEST_GUILESS_MAIN(ApplySettingsTest)
#include "tst_applysettings.moc"
