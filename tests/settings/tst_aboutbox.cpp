#include "core/online/versioncheck.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"
#include "fixture.h"
#include "pythonserver.h"
#include "settings/Unit6.h"
#include "ui/messages.h"
#include "ui/session.h"
#include "ui/urlopener.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>

using namespace dw;

namespace {

// The Python server of this folder on 127.0.0.1 and the paths it was asked for.
class VersionServer final
{
public:
    bool start() { return m_server.start(u"" TEST_DATA_DIR "/version_test_server.py"_qs); }
    QString base(const QString &kind) const { return u"http://127.0.0.1:%1/%2"_qs.arg(m_server.port()).arg(kind); }
    QStringList takePaths()
    {
        QStringList paths;
        for (const QByteArray &line : m_server.takeLines())
            paths.append(QString::fromUtf8(line));
        return paths;
    }

private:
    test::PythonServer m_server;
};

// Stands in for the login window: counts the closes that would end the program.
class LoginStandIn final : public QWidget
{
public:
    int closes = 0;
    Session *session = nullptr;
    bool askedAtClose = false; // the close question would come

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Close) {
            ++closes;
            askedAtClose = session->state().ConfirmClose;
            e->ignore();
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void updateCheck_data();
    void updateCheck();
    void versionFile_data();
    void versionFile();
    void failureKinds_data();
    void failureKinds();
    void licenceAndHistoryThroughTheReader();
    void webPages();

private:
    void setSite(const QString &base);
    VersionServer m_server;
    std::unique_ptr<test::ProgramFolderFixture> m_fx;
    Session m_session;
    LoginStandIn m_login;
    QStringList m_shown;
    QMessageBox::StandardButton m_answer = QMessageBox::No;
    QList<QUrl> m_opened;
};

void AboutBoxTest::initTestCase()
{
    QVERIFY(m_server.start());
}

void AboutBoxTest::init()
{
    m_fx = std::make_unique<test::ProgramFolderFixture>(false);
    ui::installSession(&m_session, &m_login);
    m_login.closes = 0;
    m_login.session = &m_session;
    m_session.state().ConfirmClose = true; // CloseConfirm=1
    m_shown.clear();
    m_opened.clear();
    ui::setMessageHandler([this](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        m_shown << text;
        return m_answer;
    });
    ui::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void AboutBoxTest::cleanup()
{
    ui::setMessageHandler({});
    ui::setUrlOpener({});
    ui::removeSession(&m_session);
    m_fx.reset();
    m_server.takePaths();
}

void AboutBoxTest::setSite(const QString &base)
{
    m_fx->writeLines(u"data/dayweave.ini"_qs, {u"[General]"_qs, u"WebSiteBaseUrl="_qs + base});
}

void AboutBoxTest::updateCheck_data()
{
    QTest::addColumn<QString>("kind"); // the server's answer; "-" for no site at all
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("yes");
    const QString failed = u"버전확인 실패!"_qs;
    const QString tail = u"\n업데이트 페이지로 이동하시겠습니까?\n(주의 : 프로그램이 종료됩니다)"_qs;
    QTest::newRow("same version") << u"same"_qs << u"현재 버전이 최신입니다!"_qs << QString() << false;
    QTest::newRow("newer version, no") << u"newer"_qs << u"새 버전 출시!"_qs
                                       << u"새 버전이 나왔습니다!\n\n일정 인쇄 기능 추가\n달력 표시 오류 수정\n"_qs
                                              + tail
                                       << false;
    QTest::newRow("newer version, yes") << u"newer"_qs << u"새 버전 출시!"_qs
                                        << u"새 버전이 나왔습니다!\n\n일정 인쇄 기능 추가\n달력 표시 오류 수정\n"_qs
                                               + tail
                                        << true;
    QTest::newRow("same version and a space")
        << u"spaced"_qs << u"새 버전 출시!"_qs << u"새 버전이 나왔습니다!\n\n"_qs + tail << false;
    QTest::newRow("older version") << u"older"_qs << u"새 버전 출시!"_qs
                                   << u"새 버전이 나왔습니다!\n\n옛 버전\n"_qs + tail << false;
    QTest::newRow("one line without its end")
        << u"oneline"_qs << u"새 버전 출시!"_qs << u"새 버전이 나왔습니다!\n\n"_qs + tail << false;
    QTest::newRow("404") << u"missing"_qs << failed << QString() << false;
    QTest::newRow("empty answer") << u"empty"_qs << failed << QString() << false;
    QTest::newRow("no version on line 0") << u"blankline"_qs << failed << QString() << false;
    QTest::newRow("oversized") << u"oversized"_qs << failed << QString() << false;
    QTest::newRow("oversized, size not declared") << u"unbounded"_qs << failed << QString() << false;
    QTest::newRow("slow") << u"slow"_qs << failed << QString() << false;
    QTest::newRow("no site: nothing sent") << u"-"_qs << failed << QString() << false;
}

// The check as the button and the main window's timer run it: only an answer "200 OK" of bounded
// size with a version on its first line is read; any failure shows only in the label; a different
// version is offered, and Yes opens the update page and closes the program the ordinary way.
void AboutBoxTest::updateCheck()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    setSite(kind == u"-" ? QString() : m_server.base(kind));
    m_answer = yes ? QMessageBox::Yes : QMessageBox::No;
    TForm6 box;
    box.setCheckTimeout(800);
    auto *button = box.findChild<QPushButton *>(u"Button1"_qs);
    auto *status = box.findChild<QLabel *>(u"Label2"_qs);
    QCOMPARE(status->text(), u"업데이트 확인이 필요합니다."_qs);

    box.Button1Click();
    QVERIFY(!button->isEnabled());
    QCOMPARE(status->text(), u"서버에 접속하는중..."_qs);
    box.Button1Click(); // a second press while it runs starts nothing
    QTRY_VERIFY_WITH_TIMEOUT(!box.checkRunning(), 5000);
    QCOMPARE(status->text(), label);
    QVERIFY(button->isEnabled());
    QCOMPARE(m_shown, question.isEmpty() ? QStringList() : QStringList{question});

    QStringList paths = m_server.takePaths();
    // A server that closes the connection in the middle of an answer may see the same request twice: Qt's
    // HTTP channel sends it once more on its own when the close comes before it has read the answer (seen
    // on a loaded machine). That is one check all the same.
    if (kind == u"unbounded" && paths.size() == 2 && paths.at(0) == paths.at(1))
        paths.removeLast();
    QCOMPARE(paths, kind == u"-" ? QStringList() : QStringList{u"/"_qs + kind + u"/dayweave/version.vtd"_qs});
    if (yes) {
        QCOMPARE(m_opened, QList<QUrl>{QUrl(m_server.base(kind) + u"/dayweave/update.php?ver=2.1.0"_qs)});
        QCOMPARE(m_login.closes, 1);
        QVERIFY(!m_login.askedAtClose); // the end was agreed to already
    } else {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_login.closes, 0);
    }
    // A whole answer "200 OK" is kept as the version file; a failed request leaves none.
    const bool answered = !question.isEmpty() || kind == u"same" || kind == u"blankline";
    QCOMPARE(QFile::exists(programPath(u"version.vtd"_qs)), answered);
}

void AboutBoxTest::failureKinds_data()
{
    using Outcome = VersionCheck::Outcome;
    QTest::addColumn<QString>("kind"); // the server's answer; "-" no site, "refused" a closed port
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("answer") << u"same"_qs << Outcome::Success;
    QTest::newRow("404") << u"missing"_qs << Outcome::Failure;
    QTest::newRow("oversized") << u"oversized"_qs << Outcome::Failure;
    QTest::newRow("no site") << u"-"_qs << Outcome::InvalidHost;
    QTest::newRow("connection refused") << u"refused"_qs << Outcome::ConnectionFailed;
    QTest::newRow("no answer in time") << u"slow"_qs << Outcome::ConnectionFailed;
}

// Each way a check can end reaches its own handler of the about box.
void AboutBoxTest::failureKinds()
{
    QFETCH(QString, kind);
    QFETCH(VersionCheck::Outcome, outcome);
    QString base;
    if (kind == u"refused") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        base = u"http://127.0.0.1:%1/x"_qs.arg(closed.serverPort());
    } else if (kind != u"-") {
        base = m_server.base(kind);
    }
    setSite(base);
    VersionCheck check;
    check.setTimeout(std::chrono::milliseconds(800));
    QSignalSpy finished(&check, &VersionCheck::finished);
    QVERIFY(check.start());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QCOMPARE(finished.first().first().toBool(), outcome == VersionCheck::Outcome::Success);
    QCOMPARE(check.outcome(), outcome);
}

void AboutBoxTest::versionFile_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("news");
    using K = VersionAnswer::Kind;
    QTest::newRow("same") << QByteArray("2.1.0\r\n") << int(K::Current) << QStringList();
    QTest::newRow("same, LF only") << QByteArray("2.1.0\n") << int(K::Current) << QStringList();
    QTest::newRow("upper-case letters differ") << QByteArray("2.1.0A") << int(K::Different) << QStringList();
    QTest::newRow("news in CP949") << QByteArray("2.2\r\n\xb0\xa1\r\n\r\nb\r\n") << int(K::Different)
                                   << QStringList{u"가"_qs, QString(), u"b"_qs};
    QTest::newRow("empty") << QByteArray() << int(K::Failure) << QStringList();
    QTest::newRow("line 0 empty") << QByteArray("\r\n2.2.0") << int(K::Failure) << QStringList();
}

void AboutBoxTest::versionFile()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QStringList, news);
    const VersionAnswer answer = readVersionFile(body, u"2.1.0"_qs);
    QCOMPARE(int(answer.kind), kind);
    QCOMPARE(answer.news, news);
}

void AboutBoxTest::licenceAndHistoryThroughTheReader()
{
    TForm6 bare; // neither file in the program folder: the pages stay empty, the box works
    QVERIFY(bare.findChild<QTextEdit *>(u"RichEdit1"_qs)->toPlainText().isEmpty());

    m_fx->writeBytes(u"license.rtf"_qs, "{\\rtf1\\ansi\\ansicpg949 \\'bb\\'e7\\'bf\\'eb\\'b1\\'c7 terms\\par}");
    m_fx->writeBytes(u"updates.rtf"_qs, "{\\rtf1 v 2.1.0\\par}");
    TForm6 box;
    QCOMPARE(box.findChild<QTabWidget *>(u"PageControl1"_qs)->currentIndex(), 0);
    auto *licence = box.findChild<QTextEdit *>(u"RichEdit1"_qs);
    QVERIFY(licence->isReadOnly());
    QCOMPARE(licence->toPlainText().trimmed(), u"사용권 terms"_qs);
    QCOMPARE(box.findChild<QTextEdit *>(u"RichEdit2"_qs)->toPlainText().trimmed(), u"v 2.1.0"_qs);

    // The files the installation ships read as rich text too.
    for (const char *file : {"license.rtf", "updates.rtf"}) {
        const auto bytes = readFileBytes(u"" DAYWEAVE_SOURCE_DATA "/"_qs + QString::fromLatin1(file));
        QVERIFY(bytes);
        m_fx->writeBytes(QString::fromLatin1(file), *bytes);
    }
    TForm6 shipped;
    QVERIFY(shipped.findChild<QTextEdit *>(u"RichEdit1"_qs)->toPlainText().contains(u"Dayweave"_qs));
    QVERIFY(shipped.findChild<QTextEdit *>(u"RichEdit2"_qs)->toPlainText().contains(u"2.1.0"_qs));
}

void AboutBoxTest::webPages()
{
    setSite(u"https://vantrel.example/"_qs);
    TForm6 box;
    box.show();
    box.findChild<QPushButton *>(u"Button2"_qs)->click();
    box.findChild<QPushButton *>(u"Button3"_qs)->click();
    QCOMPARE(m_opened,
             (QList<QUrl>{QUrl(u"https://vantrel.example/"_qs), QUrl(u"https://vantrel.example/dayweave"_qs)}));
    box.findChild<QPushButton *>(u"SpeedButton1"_qs)->click();
    QVERIFY(box.isHidden());

    setSite(QString());
    m_opened.clear();
    box.findChild<QPushButton *>(u"Button2"_qs)->click();
    QVERIFY(m_opened.isEmpty());
}

QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
