/*
 * Drives the new-user wizard page by page against a temporary program folder and checks what it
 * shows and what its run writes. Each test builds a ProgramFolderFixture, seeds it with
 * writeTemplates and sometimes a wide picture, then opens the wizard through Driver. Driver
 * replaces the message box, URL opener and file dialog with recorders, so every prompt the wizard
 * would show is captured instead. The run's Timer1 ticks are called by hand so a test never waits
 * on the real timer. Later tests cover the login window that opens the wizard, the first-user
 * welcome window, and the windows each main window owns.
 */
#include "controls.h"
#include "fixture.h"
#include "mainwindowstandin.h"

#include "core/store/groups.h"
#include "core/store/loginstate.h"
#include "core/store/newuser.h"
#include "core/store/passwordkey.h"
#include "core/store/profile.h"
#include "core/text/linefile.h"
#include "login/Unit1.h"
#include "mainwindow/Unit2.h"
#include "online/Unit7.h"
#include "settings/Unit10.h"
#include "settings/Unit9.h"
#include "strip/Unit3.h"
#include "ui/filedialogs.h"
#include "ui/messages.h"
#include "ui/urlopener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace dw;
using dw::test::ProgramFolderFixture;

namespace {

using Message = dw::test::ShownMessage;

// The four anniversary templates. writeTemplates seeds them and fullRun compares each copied file
// against them, so adding a name here covers both sides.
const QStringList kAnniversaryFiles{u"anniversary_holiday.dwd"_qs, u"anniversary_24term.dwd"_qs,
                                    u"anniversary_celebrate.dwd"_qs, u"anniversary_user.dwd"_qs};

// The installation's templates with contents of the test's own, so every copy can be told apart.
void writeTemplates(const ProgramFolderFixture &fx, const QString &siteBase = QString())
{
    fx.writeBytes(u"data/userscommon/schedules.dwsd"_qs, "#schedule data#\r\n10300\r\n0\r\n");
    fx.writeBytes(u"data/userscommon/repeat.dwsd"_qs, "#schedule data#\r\n10300\r\n0\r\nrepeat\r\n");
    for (const QString &file : kAnniversaryFiles)
        fx.writeBytes(u"data/userscommon/"_qs + file, "#anniversary data#\r\n10300\r\n" + file.toLatin1() + "\r\n");
    // The default password written here is what an empty password entry is expected to become,
    // which fullRun checks through the verifier. The site base becomes the help link's base.
    QByteArray ini = "[General]\nDefaultPassword=maplewood\n";
    if (!siteBase.isEmpty())
        ini += "WebSiteBaseUrl=" + siteBase.toUtf8() + "\n";
    fx.writeBytes(u"data/dayweave.ini"_qs, ini);
}

// A picture whose left half is red and right half blue: stretched into 80 x 60 it keeps the halves
// at columns 0-39 and 40-79 and fills every row; kept in proportion it would leave white bands.
QString writeWidePicture(const ProgramFolderFixture &fx)
{
    // Columns 0-99 are red and 100-199 blue. Scaling 200 to 80 maps column 100 to 40, and scaling
    // 50 to 60 fills every row.
    QImage wide(200, 50, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 50; ++y)
        for (int x = 100; x < 200; ++x)
            wide.setPixel(x, y, qRgb(0, 0, 255));
    const QString path = fx.path(u"own/wide.jpg"_qs);
    QDir().mkpath(QFileInfo(path).path());
    // Quality 100 keeps JPEG loss small enough for the colour thresholds used on the thumbnail.
    wide.save(path, "JPG", 100);
    return path;
}

// Owns one wizard for the length of a test and records what it would have shown: messages, opened
// URLs, and the file chosen for the next open dialog.
class Driver
{
public:
    Driver()
    {
        // Every message is answered with Ok and appended to messages. Tests count them and compare
        // icon and text.
        ui::setMessageHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
            messages.append({icon, text});
            return QMessageBox::Ok;
        });
        ui::setUrlOpener([this](const QUrl &url) {
            opened.append(url.toString());
            return true;
        });
        // Only an open dialog with the JPEG filter gets chosenFile. Any other dialog, or an empty
        // chosenFile, behaves as a cancelled chooser.
        ui::setFileDialogHandler([this](bool save, const QString &filter) {
            return !save && filter == u"JPEG 이미지 파일(*.jpg)"_qs ? chosenFile : QString();
        });
        // A bare widget stands in for the login window. The wizard is opened from it and is
        // expected to show it again when it closes.
        login = new QWidget;
        login->setObjectName(u"login"_qs);
        TForm9::openFrom(login);
        // Form9 is the wizard's global pointer. Keeping it in a QPointer lets tests see when the
        // wizard has freed itself.
        wizard = Form9;
    }
    ~Driver()
    {
        // The QPointer is null if the wizard has already deleted itself, and deleting null does
        // nothing.
        delete wizard.data();
        delete login;
        ui::setMessageHandler({});
        ui::setUrlOpener({});
        ui::setFileDialogHandler({});
        // Resets any failure injected by failureLeavesNothing, so the next test's run is
        // unaffected.
        NewUserBuilder::setFailingStepForTest(-1);
    }

    template<typename T>
    T *get(const char *name) const
    {
        // qFatal stops the test at once with the control's name instead of crashing later on a
        // null pointer.
        T *found = wizard->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void click(const char *name) const { get<QPushButton>(name)->click(); }
    void type(const char *name, const QString &value) const { get<QLineEdit>(name)->setText(value); }
    int page() const { return wizard->currentPage(); }

    void fillBasics(const QString &name, const QString &nickname = u"별명"_qs, const QString &motto = u"좌우명"_qs)
    {
        type("Edit1", name);
        type("Edit2", nickname);
        type("Edit3", motto);
    }
    // From the welcome page to the start page with everything entered.
    void walkToStart(const QString &name, const QString &password = QString())
    {
        // SpeedButton1 advances one page: welcome, basics, pictures, password, summary, and
        // finally the start page.
        click("SpeedButton1");
        fillBasics(name);
        click("SpeedButton1");
        click("SpeedButton1");
        type("Edit6", password);
        type("Edit7", password);
        click("SpeedButton1");
        click("SpeedButton1");
    }
    // Starts the run and drives Timer1's ticks until the run ends.
    void run()
    {
        click("SpeedButton6");
        // Twenty ticks is a bound well above the number of steps. The loop stops as soon as the
        // run reports it has ended.
        for (int tick = 0; tick < 20 && wizard->isRunning(); ++tick)
            wizard->Timer1Timer();
    }
    // The run log, one entry per line. A finished step's line ends with the completion word.
    QStringList log() const { return get<QPlainTextEdit>("Memo7")->toPlainText().split(u'\n'); }

    QList<Message> messages;
    QStringList opened;
    QString chosenFile;
    QWidget *login = nullptr;
    QPointer<TForm9> wizard;
};

QStringList usersFolderEntries(const ProgramFolderFixture &fx)
{
    // Hidden entries are included so a leftover dot-folder from a failed run would also show. The
    // list is sorted by name.
    return QDir(fx.path(u"users"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void flushDeletes()
{
    // Delivers pending deleteLater requests without spinning a full event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class WizardTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullRun_data();
    void fullRun();
    void pageChecks_data();
    void pageChecks();
    void ownPictureWithoutFileFallsBackToProvided();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void closeBeforeStartCreatesNothing();
    void loginWindowOpensWizardAndListsTheNewUser();
    void shippedDefaultPassword();
    void helpPage_data();
    void helpPage();
    void twoUsersThenLoginGreetOnce();
    void welcomeButtons_data();
    void welcomeButtons();
};

void WizardTest::fullRun_data()
{
    // An empty password is expected to be stored as the verifier of the ini's default password.
    // The second row also exercises choosing one's own pictures.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("verifiedPassword");
    QTest::addColumn<bool>("ownPictures");
    QTest::newRow("entered password, provided pictures") << u"비밀번호7"_qs << u"비밀번호7"_qs << false;
    QTest::newRow("empty password, own pictures") << QString() << u"maplewood"_qs << true;
}

void WizardTest::fullRun()
{
    QFETCH(QString, password);
    QFETCH(QString, verifiedPassword);
    QFETCH(bool, ownPictures);
    ProgramFolderFixture fx;
    writeTemplates(fx);
    fx.addCompleteUser(u"kim"_qs);
    const QString own = writeWidePicture(fx);
    const QString user = u"홍길동"_qs;

    Driver d;
    QCOMPARE(d.wizard->windowTitle(), u"Vantrel Dayweave - 사용자 생성하기"_qs);
    // The wizard is expected to open at a fixed size on its first page, index 0.
    QCOMPARE(d.wizard->size(), QSize(770, 462));
    QCOMPARE(d.page(), 0);
    d.click("SpeedButton1");
    // Blanks around the name are not part of it.
    d.fillBasics(u" "_qs + user + u"\u3000 "_qs, u"길동이"_qs, u"똠방각하 뷁"_qs);
    d.click("SpeedButton1");
    QCOMPARE(d.page(), 2);
    QString background;
    QString profile;
    if (ownPictures) {
        // RadioButton2 selects the user's own background and RadioButton4 the user's own profile
        // picture. SpeedButton3 and SpeedButton4 open their choosers, which return chosenFile.
        d.get<QRadioButton>("RadioButton2")->click();
        d.chosenFile = own;
        d.click("SpeedButton3");
        d.get<QRadioButton>("RadioButton4")->click();
        d.click("SpeedButton4");
        QCOMPARE(d.get<QLineEdit>("Edit4")->text(), own);
        background = profile = own;
    } else {
        // The provided pictures are listed by base name. The expected source path is rebuilt from
        // the folder, the item text and ".jpg".
        d.get<QListWidget>("ListBox1")->setCurrentRow(0);
        d.get<QListWidget>("ListBox2")->setCurrentRow(1);
        background = fx.path(u"data/images/background_common/"_qs) + d.get<QListWidget>("ListBox1")->item(0)->text()
                     + u".jpg"_qs;
        profile =
            fx.path(u"data/images/profile_common/"_qs) + d.get<QListWidget>("ListBox2")->item(1)->text() + u".jpg"_qs;
    }
    // Both previews must show a picture whichever source was chosen.
    QVERIFY(!d.get<QLabel>("Image6")->pixmap().isNull());
    QVERIFY(!d.get<QLabel>("Image8")->pixmap().isNull());
    d.click("SpeedButton1");
    d.type("Edit6", password);
    d.type("Edit7", password);
    d.click("SpeedButton1");
    d.click("SpeedButton1");
    QCOMPARE(d.page(), 5);
    // No message on any page means every page's checks passed.
    QVERIFY(d.messages.isEmpty());

    d.click("SpeedButton6");
    auto *timer = d.get<QTimer>("Timer1");
    QVERIFY(timer->isActive());
    // The run ticks every 600 ms and locks the navigation button while it runs.
    QCOMPARE(timer->interval(), 600);
    QVERIFY(!d.get<QPushButton>("SpeedButton1")->isEnabled());
    // One tick is made first, so the run is underway when the close box is tried.
    d.wizard->Timer1Timer();
    // The close box waits for the run.
    QVERIFY(!d.wizard->close());
    QVERIFY(d.wizard->isRunning());
    for (int tick = 0; tick < 20 && d.wizard->isRunning(); ++tick)
        d.wizard->Timer1Timer();
    QVERIFY(!d.wizard->isRunning());
    QVERIFY(!timer->isActive());

    // Nine lines: a header, a start line, and one completed line per step, in the order the steps
    // run.
    QCOMPARE(d.log(), QStringList({u"## Vantrel Dayweave 사용자 생성 ##"_qs, u"사용자 생성을 시작합니다."_qs,
                                   u"사용자 계정 폴더 생성중...완료"_qs,
                                   u"사용자 프로파일 및 일정 데이터 생성중...완료"_qs, u"설정 파일 생성중...완료"_qs,
                                   u"그룹 파일 생성중...완료"_qs, u"이미지 파일 복사 및 생성중...완료"_qs,
                                   u"기념일 파일 생성중...완료"_qs, u"유저 목록에 등록중...완료"_qs}));
    QCOMPARE(d.get<QProgressBar>("ProgressBar2")->value(), 70);
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages.first().icon, QMessageBox::Information);
    QCOMPARE(d.messages.first().text, u"사용자 계정 생성이 완료되었습니다!"_qs);

    // Files.
    const QString dir = u"users/"_qs + user + u'/';
    // Built from the default profile with only the entered fields and the password verifier
    // replaced. Any other changed field would break the byte comparison.
    QStringList expectedProfile = ProfileDefault();
    expectedProfile[ProfileUserName] = user;
    expectedProfile[ProfileNickname] = u"길동이"_qs;
    expectedProfile[ProfileMotto] = u"똠방각하 뷁"_qs;
    expectedProfile[ProfileVerifier] = PasswordVerifierFor(verifiedPassword);
    QCOMPARE(fx.readBytes(dir + u"profile.dwd"_qs), linesToBytes(expectedProfile));
    QCOMPARE(fx.readBytes(dir + u"schedules/schedules.dwsd"_qs), fx.readBytes(u"data/userscommon/schedules.dwsd"_qs));
    QCOMPARE(fx.readBytes(dir + u"schedules/repeat.dwsd"_qs), fx.readBytes(u"data/userscommon/repeat.dwsd"_qs));
    QVERIFY(QFileInfo(fx.path(dir + u"schedules/details"_qs)).isDir());
    QVERIFY(QFileInfo(fx.path(dir + u"timetables"_qs)).isDir());
    QVERIFY(QFileInfo::exists(fx.path(dir + u"settings.dwd"_qs)));
    // The settings file is expected to exist but be empty.
    QCOMPARE(fx.readBytes(dir + u"settings.dwd"_qs), QByteArray());
    // The group index names a count of one. Exactly one group detail file, 0.dwd, holds the
    // default group.
    QCOMPARE(fx.readBytes(dir + u"group.dwd"_qs), QByteArray("#group data#\r\n10300\r\n1\r\n"));
    QCOMPARE(fx.readBytes(dir + u"groups/0.dwd"_qs), linesToBytes(GroupdetDefault()));
    QCOMPARE(QDir(fx.path(dir + u"groups"_qs)).entryList(QDir::Files), QStringList{u"0.dwd"_qs});
    for (const QString &file : kAnniversaryFiles)
        QCOMPARE(fx.readBytes(dir + u"anniversary/"_qs + file), fx.readBytes(u"data/userscommon/"_qs + file));
    QCOMPARE(fx.readBytes(dir + u"background.jpg"_qs), *readFileBytes(background));
    QCOMPARE(fx.readBytes(dir + u"myimage.jpg"_qs), *readFileBytes(profile));
    const QByteArray thumbBytes = fx.readBytes(dir + u"myimage_thumb.bmp"_qs);
    // "BM" is the BMP file signature, so the thumbnail must be a real bitmap whatever its name.
    QVERIFY(thumbBytes.startsWith("BM"));
    const QImage thumb = QImage::fromData(thumbBytes, "BMP");
    QCOMPARE(thumb.size(), QSize(80, 60));
    if (ownPictures) {
        // Rows 0 and 59 show the picture was stretched over the full height. Columns 5 and 30 must
        // be red and 50 and 75 blue, which holds only when the width was scaled without keeping
        // proportion. The loose thresholds absorb JPEG and smoothing error.
        for (const QPoint at : {QPoint(5, 0), QPoint(30, 59), QPoint(50, 0), QPoint(75, 59)}) {
            const QColor c = thumb.pixelColor(at);
            const bool left = at.x() < 40;
            QVERIFY2(left ? (c.red() > 200 && c.blue() < 60) : (c.blue() > 200 && c.red() < 60),
                     qPrintable(u"pixel %1,%2 is %3"_qs.arg(at.x()).arg(at.y()).arg(c.name())));
        }
    } else {
        // For a provided picture the expected centre pixel comes from scaling the copied picture
        // the same way. A summed channel difference under 60 allows for different scaling and BMP
        // conversion.
        const QImage expected =
            QImage(fx.path(dir + u"myimage.jpg"_qs)).scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QColor a = thumb.pixelColor(40, 30);
        const QColor b = expected.pixelColor(40, 30);
        QVERIFY(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 60);
    }
    // The first line is the user count, and the new user is appended after the existing one.
    QCOMPARE(fx.readLines(u"users/userlist.vtd"_qs), QStringList({u"2"_qs, u"kim"_qs, user}));
    // An empty firstuser.dwd marker is left for the main window, which twoUsersThenLoginGreetOnce
    // shows it consumes.
    QVERIFY(QFileInfo::exists(fx.path(u"firstuser.dwd"_qs)));
    QCOMPARE(fx.readBytes(u"firstuser.dwd"_qs), QByteArray());
    // Sorted by name, so the Hangul folder sorts after the ASCII entries.
    QCOMPARE(usersFolderEntries(fx), QStringList({u"kim"_qs, u"userlist.vtd"_qs, user}));

    // Closed: the login window is back and the wizard frees itself 700 ms later.
    QVERIFY(!d.wizard->isVisible());
    QVERIFY(d.login->isVisible());
    auto *timer2 = d.get<QTimer>("Timer2");
    QVERIFY(timer2->isActive());
    QCOMPARE(timer2->interval(), 700);
    // Calling Timer2's slot directly stands in for the 700 ms wait. The free is expected to arrive
    // as a deferred delete, which flushDeletes delivers.
    d.wizard->Timer2Timer();
    flushDeletes();
    QVERIFY(d.wizard.isNull());
    QCOMPARE(Form9, nullptr);
}

void WizardTest::pageChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("motto");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("stopsAt");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Shared tails of the expected messages. Rows add the character and its code point in front.
    const QString separator = u"\n'/', '\\'와 제어 문자는 사용자 이름에 쓸 수 없습니다."_qs;
    const QString notCp949 = u"에 한글 코드(CP949)로 나타낼 수 없는 글자가 들어 있습니다: "_qs;
    const QString leadingDot = u"'.'으로 시작하는 이름은 사용자 이름으로 쓸 수 없습니다."_qs;
    const QString taken = u"같은 이름의 사용자가 이미 있습니다. 다른 사용자 이름을 입력해 주세요."_qs;
    const QString differ = u"입력하신 암호와 암호 확인이 서로 다릅니다."_qs;
    const QString noName = u"사용자 이름을 입력해 주세요."_qs;
    const QString n = u"별명"_qs;
    // Columns: name, nickname, motto, password, confirmation, the page index the wizard should
    // stop on, the expected message, and the field expected to get focus. Rows that stop on page 1
    // never reach the password fields.
    QTest::newRow("empty name") << QString() << n << QString() << QString() << QString() << 1 << noName << u"Edit1"_qs;
    QTest::newRow("blanks only") << u" \u3000 "_qs << n << QString() << QString() << QString() << 1 << noName
                                 << u"Edit1"_qs;
    QTest::newRow("empty nickname") << u"lee"_qs << QString() << QString() << QString() << QString() << 1
                                    << u"닉네임(별명)을 입력해 주세요."_qs << u"Edit2"_qs;
    QTest::newRow("slash in name") << u"a/b"_qs << n << QString() << QString() << QString() << 1
                                   << u"사용자 이름에 쓸 수 없는 글자가 들어 있습니다: '/'(U+002F)"_qs + separator
                                   << u"Edit1"_qs;
    QTest::newRow("backslash in name") << u"..\\x"_qs << n << QString() << QString() << QString() << 1
                                       << u"사용자 이름에 쓸 수 없는 글자가 들어 있습니다: '\\'(U+005C)"_qs + separator
                                       << u"Edit1"_qs;
    QTest::newRow("control character") << u"a\tb"_qs << n << QString() << QString() << QString() << 1
                                       << u"사용자 이름에 쓸 수 없는 글자가 들어 있습니다: '\t'(U+0009)"_qs + separator
                                       << u"Edit1"_qs;
    // A name with a leading dot is refused whatever follows it, including names shaped like hidden
    // or temporary folders.
    for (const QString &dots : {u".."_qs, u"..."_qs, u".new-aB3xYz"_qs, u".hidden"_qs})
        QTest::addRow("leading dot: %s", qPrintable(dots))
            << dots << n << QString() << QString() << QString() << 1 << leadingDot << u"Edit1"_qs;
    // The name matches the user list's file name in another case, so the comparison against
    // program file names ignores case.
    QTest::newRow("the user list's name")
        << u"UserList.vtd"_qs << n << QString() << QString() << QString() << 1
        << u"프로그램의 파일 이름과 겹치는 이름은 사용자 이름으로 쓸 수 없습니다."_qs << u"Edit1"_qs;
    QTest::newRow("name not in CP949") << u"smile😀"_qs << n << QString() << QString() << QString() << 1
                                       << u"사용자 이름"_qs + notCp949 + u"'😀'(U+1F600)"_qs << u"Edit1"_qs;
    // A folder name holds 255 bytes: 85 Hangul syllables of three bytes each.
    QTest::newRow("name longer than a folder name")
        << QString(86, QChar(0xD558)) << n << QString() << QString() << QString() << 1
        << u"사용자 이름이 너무 깁니다. 한글은 85자, 영문과 숫자는 255자까지 입력해 주세요."_qs << u"Edit1"_qs;
    QTest::newRow("name as long as a folder name")
        << QString(85, QChar(0xD558)) << n << QString() << QString() << QString() << 4 << QString() << QString();
    QTest::newRow("listed name with a blank after it")
        << u"kim "_qs << n << QString() << QString() << QString() << 1 << taken << u"Edit1"_qs;
    QTest::newRow("listed name, other case")
        << u"KIM"_qs << n << QString() << QString() << QString() << 1 << taken << u"Edit1"_qs;
    QTest::newRow("existing folder not listed")
        << u"Orphan"_qs << n << QString() << QString() << QString() << 1 << taken << u"Edit1"_qs;
    QTest::newRow("nickname not in CP949") << u"lee"_qs << u"별😀"_qs << QString() << QString() << QString() << 1
                                           << u"닉네임(별명)"_qs + notCp949 + u"'😀'(U+1F600)"_qs << u"Edit2"_qs;
    // The heart passes, and only the variation selector U+FE0F after it is named, so each
    // character is checked on its own.
    QTest::newRow("motto not in CP949") << u"lee"_qs << n << u"♥️"_qs << QString() << QString() << 1
                                        << u"한마디(좌우명)"_qs + notCp949 + u"'\uFE0F'(U+FE0F)"_qs << u"Edit3"_qs;
    QTest::newRow("passwords differ") << u"lee"_qs << n << QString() << u"abc"_qs << u"abd"_qs << 3 << differ
                                      << u"Edit7"_qs;
    QTest::newRow("confirmation only") << u"lee"_qs << n << QString() << QString() << u"abc"_qs << 3 << differ
                                       << u"Edit7"_qs;
    // The emoji is the fifth character. The password message gives its position rather than the
    // character itself.
    QTest::newRow("password not in CP949")
        << u"lee"_qs << n << QString() << u"pass😀"_qs << u"pass😀"_qs << 3
        << u"암호에 한글 코드(CP949)로 나타낼 수 없는 글자가 들어 있습니다: 5번째 글자"_qs << u"Edit6"_qs;
    const QString sixteenHangul = QString(16, QChar(0xAC00));
    // Sixteen Hangul syllables take two CP949 bytes each, 32 bytes, over the 30-byte limit.
    // Fifteen take exactly 30 bytes and pass to page 4.
    QTest::newRow("password of 32 CP949 bytes")
        << u"lee"_qs << n << QString() << sixteenHangul << sixteenHangul << 3
        << u"암호가 너무 깁니다. 영문과 숫자는 30자, 한글은 15자까지 입력해 주세요."_qs << u"Edit6"_qs;
    const QString fifteenHangul = QString(15, QChar(0xAC00));
    QTest::newRow("password of 30 CP949 bytes")
        << u"lee"_qs << n << QString() << fifteenHangul << fifteenHangul << 4 << QString() << QString();
    QTest::newRow("accepted, empty passwords")
        << u"lee"_qs << n << QString() << QString() << QString() << 4 << QString() << QString();
}

void WizardTest::pageChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, nickname);
    QFETCH(QString, motto);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(int, stopsAt);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFolderFixture fx;
    writeTemplates(fx);
    fx.addCompleteUser(u"kim"_qs);
    // A folder that is not in the user list. The row "Orphan" is refused, so the existing-folder
    // check ignores case.
    QDir().mkpath(fx.path(u"users/orphan"_qs));
    const QByteArray listBefore = fx.readBytes(u"users/userlist.vtd"_qs);

    Driver d;
    // The window must be active for focusWidget to report the field the wizard focused after a
    // message.
    d.wizard->show();
    QVERIFY(QTest::qWaitForWindowActive(d.wizard));
    d.click("SpeedButton1");
    d.fillBasics(name, nickname, motto);
    d.click("SpeedButton1");
    // Only a name page that passed reaches page 2. Otherwise the test checks the refusal on page
    // 1.
    if (d.page() == 2) {
        d.click("SpeedButton1");
        d.type("Edit6", password);
        d.type("Edit7", confirmation);
        d.click("SpeedButton1");
    }
    QCOMPARE(d.page(), stopsAt);
    if (message.isEmpty()) {
        QVERIFY(d.messages.isEmpty());
    } else {
        QCOMPARE(d.messages.size(), 1);
        QCOMPARE(d.messages.first().icon, QMessageBox::Information);
        QCOMPARE(d.messages.first().text, message);
        QCOMPARE(QApplication::focusWidget(), d.get<QLineEdit>(focus.toLatin1().constData()));
    }
    // After a mismatch the confirmation field is focused with its whole text selected.
    if (focus == u"Edit7")
        QCOMPARE(d.get<QLineEdit>("Edit7")->selectedText(), confirmation);
    // Nothing is written before the run.
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), listBefore);
    // Validation alone must not create a folder or touch the user list.
    QCOMPARE(usersFolderEntries(fx), QStringList({u"kim"_qs, u"orphan"_qs, u"userlist.vtd"_qs}));
}

void WizardTest::ownPictureWithoutFileFallsBackToProvided()
{
    ProgramFolderFixture fx;
    writeTemplates(fx);
    Driver d;
    auto *provided = d.get<QListWidget>("ListBox1");
    // The provided list must offer at least two pictures with one already selected. Its first item
    // is the alphabetically first JPEG's base name.
    QVERIFY(provided->count() >= 2);
    QVERIFY(provided->currentRow() >= 0);
    QCOMPARE(provided->item(0)->text(), QFileInfo(QDir(fx.path(u"data/images/background_common"_qs))
                                                      .entryList({u"*.jpg"_qs}, QDir::Files, QDir::Name)
                                                      .first())
                                            .completeBaseName());
    provided->setCurrentRow(1);
    d.click("SpeedButton1");
    d.fillBasics(u"lee"_qs);
    d.click("SpeedButton1");
    d.get<QRadioButton>("RadioButton2")->click();
    d.get<QRadioButton>("RadioButton4")->click();
    d.chosenFile.clear();
    // chosenFile is empty, so the chooser returns nothing and the path field stays empty.
    d.click("SpeedButton3"); // the chooser is cancelled
    QCOMPARE(d.get<QLineEdit>("Edit4")->text(), QString());
    d.click("SpeedButton1");
    QCOMPARE(d.page(), 3);
    // With no file chosen, leaving the page turns both choices back to the provided pictures. The
    // run then copies the provided background selected earlier.
    QVERIFY(d.get<QRadioButton>("RadioButton1")->isChecked());
    QVERIFY(d.get<QRadioButton>("RadioButton3")->isChecked());
    d.click("SpeedButton1");
    d.click("SpeedButton1");
    d.run();
    QCOMPARE(fx.readBytes(u"users/lee/background.jpg"_qs),
             *readFileBytes(fx.path(u"data/images/background_common/"_qs) + provided->item(1)->text() + u".jpg"_qs));
    QVERIFY(QFileInfo::exists(fx.path(u"users/lee/myimage_thumb.bmp"_qs)));
}

void WizardTest::failureLeavesNothing_data()
{
    // failingStep is passed to NewUserBuilder to make that step fail, and -1 injects nothing.
    // trouble selects a change to the folder instead, and logLines is the expected log length when
    // the run stops.
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("logLines");
    // Failing at step 2 leaves the header, the start line, two completed lines and the unfinished
    // settings line: five in all.
    QTest::newRow("settings file") << 2 << QString() << u"사용자 설정파일을 생성하는데 실패하였습니다."_qs << 5;
    QTest::newRow("group file") << 3 << QString() << u"사용자 그룹파일을 생성하는데 실패하였습니다."_qs << 6;
    QTest::newRow("profile picture gone")
        << -1 << u"picture"_qs << u"프로필 썸네일 이미지를 생성하는데 실패하였습니다.\n없는 파일: %1own/wide.jpg"_qs
        << 7;
    QTest::newRow("same name made meanwhile")
        << -1 << u"taken"_qs << u"같은 이름의 사용자가 이미 있습니다. 다른 사용자 이름을 입력해 주세요."_qs << 9;
    QTest::newRow("user list unreadable") << -1 << u"list"_qs << u"유저 목록에 등록하는데 실패하였습니다."_qs << 9;
    // A step that copies nothing has failed, and says which file is missing.
    QTest::newRow("no data/ in the program folder")
        << -1 << u"no data"_qs
        << u"일정 파일을 생성하는데 실패하였습니다.\n없는 파일: %1data/userscommon/schedules.dwsd"_qs << 4;
    QTest::newRow("repeat template missing")
        << -1 << u"data/userscommon/repeat.dwsd"_qs
        << u"일정 파일을 생성하는데 실패하였습니다.\n없는 파일: %1data/userscommon/repeat.dwsd"_qs << 4;
    QTest::newRow("an anniversary template missing")
        << -1 << u"data/userscommon/anniversary_24term.dwd"_qs
        << u"기념일 파일을 생성하는데 실패하였습니다.\n없는 파일: %1data/userscommon/anniversary_24term.dwd"_qs << 8;
    QTest::newRow("chosen background gone")
        << -1 << u"background"_qs << u"사용자 그림을 복사하는데 실패하였습니다.\n없는 파일: %1own/wide.jpg"_qs << 7;
}

void WizardTest::failureLeavesNothing()
{
    QFETCH(int, failingStep);
    QFETCH(QString, trouble);
    QFETCH(QString, message);
    QFETCH(int, logLines);
    ProgramFolderFixture fx;
    writeTemplates(fx);
    fx.addCompleteUser(u"kim"_qs);
    const QString own = writeWidePicture(fx);
    // Messages that name a missing file show its full path, so the fixture root is inserted.
    if (message.contains(u"%1"))
        message = message.arg(fx.root());
    if (trouble == u"no data")
        QVERIFY(QDir(fx.path(u"data"_qs)).removeRecursively());
    else if (trouble.startsWith(u"data/"))
        QVERIFY(QFile::remove(fx.path(trouble)));

    Driver d;
    NewUserBuilder::setFailingStepForTest(failingStep);
    d.click("SpeedButton1");
    d.fillBasics(u"park"_qs);
    d.click("SpeedButton1");
    // The file is chosen while it exists and removed afterwards, so the page check passes and only
    // the run meets the missing file.
    if (trouble == u"picture" || trouble == u"background") {
        d.chosenFile = own;
        d.get<QRadioButton>(trouble == u"picture" ? "RadioButton4" : "RadioButton2")->click();
        d.click(trouble == u"picture" ? "SpeedButton4" : "SpeedButton3");
        QFile::remove(own);
    }
    d.click("SpeedButton1");
    d.click("SpeedButton1");
    d.click("SpeedButton1");
    QCOMPARE(d.page(), 5);
    // The colliding folder appears only after every page check has passed, so only the run's own
    // check can catch it. Its profile must survive untouched.
    if (trouble == u"taken")
        fx.writeBytes(u"users/Park/profile.dwd"_qs, "someone else's");
    if (trouble == u"list")
        fx.writeBytes(u"users/userlist.vtd"_qs, "many\r\nkim\r\n");
    const QStringList before = usersFolderEntries(fx);
    const QByteArray listBefore = fx.readBytes(u"users/userlist.vtd"_qs);

    // The folder listing and user list are taken just before the run, so any leftover from the
    // failed run shows as a difference.
    d.run();
    QVERIFY(!d.wizard->isRunning());
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(d.messages.first().text, message);
    QCOMPARE(d.log().size(), logLines);
    // The last log line is the step that failed and so lacks the completion word.
    QVERIFY(!d.log().constLast().endsWith(u"완료"_qs));
    QCOMPARE(usersFolderEntries(fx), before);
    QCOMPARE(fx.readBytes(u"users/userlist.vtd"_qs), listBefore);
    // A failed run must not leave the first-user marker.
    QVERIFY(!QFileInfo::exists(fx.path(u"firstuser.dwd"_qs)));
    if (trouble == u"taken")
        QCOMPARE(fx.readBytes(u"users/Park/profile.dwd"_qs), QByteArray("someone else's"));

    // The planner goes on: the wizard stays open for another try and may be closed.
    QVERIFY(d.get<QPushButton>("SpeedButton6")->isEnabled());
    QVERIFY(d.get<QPushButton>("SpeedButton2")->isEnabled());
    QVERIFY(d.wizard->close());
    QVERIFY(d.login->isVisible());
}

void WizardTest::closeBeforeStartCreatesNothing()
{
    ProgramFolderFixture fx;
    writeTemplates(fx);
    Driver d;
    d.wizard->show();
    d.click("SpeedButton1");
    d.fillBasics(u"choi"_qs);
    d.click("SpeedButton1");
    // Closing before the run is allowed. Timer2 still starts, which schedules the wizard's own
    // release.
    QVERIFY(d.wizard->close());
    QVERIFY(d.login->isVisible());
    QVERIFY(d.get<QTimer>("Timer2")->isActive());
    // Only the user list is in the users folder, so nothing was created.
    QCOMPARE(usersFolderEntries(fx), QStringList{u"userlist.vtd"_qs});
    QVERIFY(!QFileInfo::exists(fx.path(u"firstuser.dwd"_qs)));
}

void WizardTest::shippedDefaultPassword()
{
    // No writeTemplates here, so there is no ini. The label shows the default password built into
    // the program, and the help button has no site to open.
    ProgramFolderFixture fx;
    Driver d;
    const auto labels = d.wizard->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text().endsWith(u"설정하지 않고 빈칸으로 놔둘 경우, 기본 암호인 \"pinecroft\"로 설정됩니다."_qs);
    }));
    d.click("SpeedButton7");
    QVERIFY(d.opened.isEmpty());
}

void WizardTest::loginWindowOpensWizardAndListsTheNewUser()
{
    ProgramFolderFixture fx;
    writeTemplates(fx);
    fx.addCompleteUser(u"kim"_qs);
    QList<Message> messages;
    ui::setMessageHandler([&messages](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        messages.append({icon, text});
        return QMessageBox::Ok;
    });
    // The login window opens the wizard through this hook. It is cleared at the end so later tests
    // get the default.
    TForm1::setNewUserWizardOpener([](TForm1 &login) { TForm9::openFrom(&login); });
    {
        TForm1 login;
        login.show();
        QTest::qWait(50);
        login.findChild<QAbstractButton *>(u"SpeedButton1"_qs)->click();
        QPointer<TForm9> wizard = Form9;
        QVERIFY(wizard);
        QVERIFY(wizard->isVisible());
        QVERIFY(!login.isVisible());
        const auto button = [&wizard](const char *name) {
            return wizard->findChild<QPushButton *>(QString::fromLatin1(name));
        };
        button("SpeedButton1")->click();
        wizard->findChild<QLineEdit *>(u"Edit1"_qs)->setText(u"lee"_qs);
        wizard->findChild<QLineEdit *>(u"Edit2"_qs)->setText(u"lee"_qs);
        // Advances through the remaining pages to the start page with only a name and a nickname
        // entered.
        for (int page = 1; page < TForm9::kPageCount; ++page)
            button("SpeedButton1")->click();
        button("SpeedButton6")->click();
        // The real 600 ms timer drives this run, hence the long wait.
        QTRY_VERIFY_WITH_TIMEOUT(!wizard->isRunning(), 10000);
        QVERIFY(login.isVisible());
        auto *users = login.findChild<QListWidget *>(u"ListView1"_qs);
        // The login list is expected to refresh and show the new user after the existing one.
        QTRY_COMPARE(users->count(), 2);
        QCOMPARE(users->item(1)->text(), u"lee"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), 3000);
    }
    TForm1::setNewUserWizardOpener({});
    ui::setMessageHandler({});
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, u"사용자 계정 생성이 완료되었습니다!"_qs);
}

void WizardTest::helpPage_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("opened");
    // A configured site base gets the wizard's help path appended. An empty base, or one that is
    // not a web address, opens nothing and shows no message.
    QTest::newRow("site configured") << u"http://127.0.0.1:8080/"_qs
                                     << QStringList{u"http://127.0.0.1:8080/dayweave/help/index.php?name=makeuser"_qs};
    QTest::newRow("no site") << QString() << QStringList();
    QTest::newRow("not a web address") << u"file:///etc"_qs << QStringList();
}

void WizardTest::helpPage()
{
    QFETCH(QString, base);
    QFETCH(QStringList, opened);
    ProgramFolderFixture fx;
    writeTemplates(fx, base);
    Driver d;
    d.click("SpeedButton7");
    QCOMPARE(d.opened, opened);
    QVERIFY(d.messages.isEmpty());
    // Page 3 names the configured default password.
    const auto labels = d.wizard->findChildren<QLabel *>();
    const bool named = std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text().contains(u"설정하지 않고 빈칸으로 놔둘 경우, 기본 암호인 \"maplewood\"로 설정됩니다."_qs);
    });
    QVERIFY(named);
}

// Visible welcome windows only, so a hidden one waiting to free itself is not counted.
QList<TForm10 *> welcomeWindows()
{
    QList<TForm10 *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *welcome = qobject_cast<TForm10 *>(w); welcome && welcome->isVisible())
            found.append(welcome);
    }
    return found;
}

void WizardTest::twoUsersThenLoginGreetOnce()
{
    ProgramFolderFixture fx;
    writeTemplates(fx);
    for (const QString &name : {u"first"_qs, u"second"_qs}) {
        // Each Driver lives for one loop pass. Its destructor frees the wizard and resets the
        // handlers before the next user is made.
        Driver d;
        d.walkToStart(name, u"pw"_qs);
        d.run();
        QCOMPARE(d.messages.size(), 1);
    }
    // Creating the first user leaves the marker, and creating the second does not remove it.
    QVERIFY(QFileInfo::exists(fx.path(u"firstuser.dwd"_qs)));

    // The login of the second user reads everything the wizard wrote through the login's own loaders.
    ui::setMessageHandler([](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        qWarning("unexpected message: %s", qPrintable(text));
        return QMessageBox::Ok;
    });
    auto login = std::make_unique<TForm1>();
    LoginState &state = login->state();
    state.CurrentUser = u"second"_qs;
    // Each loader reads files the wizard wrote, so this checks the wizard's output against what
    // the login actually accepts.
    QVERIFY(loadProfile(state).ok());
    QCOMPARE(checkProfileVersion(state.Profiles), ProfileVersion::Current);
    QCOMPARE(state.Profiles.value(ProfileVerifier), PasswordVerifierFor(u"pw"_qs));
    QVERIFY(loadUserSettings(state).ok());
    QVERIFY(loadGroupFiles(state).ok());
    QCOMPARE(state.GroupNames, QStringList{u"일반"_qs});
    QCOMPARE(state.DetailGroupLists[0], QStringList{u"일반"_qs});
    state.ScreenFont = u"돋움"_qs;

    QVERIFY(welcomeWindows().isEmpty());
    auto main = std::make_unique<TForm2>();
    // The welcome window is expected to appear after the main window is created, not during
    // construction, hence the retrying compare.
    QTRY_COMPARE(welcomeWindows().size(), 1);
    QCOMPARE(welcomeWindows().first(), Form10);
    // The main window consumes the marker, so the welcome is shown once per program folder.
    QVERIFY(!QFileInfo::exists(fx.path(u"firstuser.dwd"_qs)));
    // A later creation of the main window finds no marker.
    auto again = std::make_unique<TForm2>();
    QTest::qWait(50);
    QCOMPARE(welcomeWindows().size(), 1);

    QPointer<TForm10> welcome = Form10;
    welcome->findChild<QPushButton *>(u"SpeedButton3"_qs)->click();
    QTRY_VERIFY_WITH_TIMEOUT(welcome.isNull(), 3000);
    QCOMPARE(Form10, nullptr);
    // Each main window takes its own strip and phone window with it: none is left running without a
    // session once the login window is gone.
    const auto leftOver = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.begin(), windows.end(), [](const QWidget *w) {
            return qobject_cast<const TForm3 *>(w) || qobject_cast<const TForm7 *>(w);
        });
    };
    // Two main windows, each with one strip window and one phone window, give four.
    QCOMPARE(leftOver(), 4);
    again.reset();
    QCOMPARE(leftOver(), 2);
    main.reset();
    // Releasing each main window removes its own pair, leaving none.
    QCOMPARE(leftOver(), 0);
    login.reset();
    ui::setMessageHandler({});
}

void WizardTest::welcomeButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("settingsOpened");
    QTest::addColumn<QStringList>("opened");
    // The guide button opens the quick guide page and also opens settings once through the
    // registered main window. The other two ways out do neither.
    QTest::newRow("quick guide and settings")
        << u"SpeedButton2"_qs << 1 << QStringList{u"http://127.0.0.1:8080/dayweave/help/index.php?name=quickguide"_qs};
    QTest::newRow("start without settings") << u"SpeedButton3"_qs << 0 << QStringList();
    QTest::newRow("close box") << QString() << 0 << QStringList();
}

void WizardTest::welcomeButtons()
{
    QFETCH(QString, button);
    QFETCH(int, settingsOpened);
    QFETCH(QStringList, opened);
    ProgramFolderFixture fx;
    writeTemplates(fx, u"http://127.0.0.1:8080"_qs);
    QStringList urls;
    ui::setUrlOpener([&urls](const QUrl &url) {
        urls.append(url.toString());
        return true;
    });
    dw::test::MainWindowStandIn main;
    ui::registerMainWindow(&main);
    const auto unregister = qScopeGuard([&main] { ui::unregisterMainWindow(&main); });
    QPointer<TForm10> welcome = new TForm10;
    welcome->show();
    QCOMPARE(welcome->windowTitle(), u"Vantrel Dayweave - 환영합니다!"_qs);
    QCOMPARE(welcome->size(), QSize(500, 381));
    if (button.isEmpty())
        QVERIFY(welcome->close());
    else
        welcome->findChild<QPushButton *>(button)->click();
    QCOMPARE(main.entries, QStringList(settingsOpened, u"FlatButton6Click"_qs));
    QCOMPARE(urls, opened);
    QVERIFY(!welcome->isVisible());
    // Every way out hides the welcome window and starts the 700 ms timer that frees it.
    auto *timer = welcome->findChild<QTimer *>(u"Timer2"_qs);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 700);
    QTRY_VERIFY_WITH_TIMEOUT(welcome.isNull(), 3000);
    ui::setUrlOpener({});
}

QTEST_MAIN(WizardTest)
#include "tst_wizard.moc"
