/*
 * Checks that an exception thrown from an event handler reaches the application object, which
 * shows its text once as a critical message and records that one escaped. The test replaces the
 * message box with a recorder, delivers an event that throws, and then a second one that throws
 * again.
 */
#include "app/startup.h"
#include "ui/messages.h"

#include <QTest>

#include <stdexcept>

using namespace dw;

namespace {
// An event handler that fails, as a handler whose file operation throws would.
class FailingHandler final : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("파일을 쓸 수 없습니다.");
        return QObject::event(e);
    }
};
} // namespace

class ExceptionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escapedExceptionIsShownOnceAndMarksTheExit();
};

void ExceptionTest::escapedExceptionIsShownOnceAndMarksTheExit()
{
    // The cast relies on main below having built a PlannerApplication before the test runs.
    auto *app = static_cast<app::PlannerApplication *>(QCoreApplication::instance());
    QStringList shown;
    ui::setMessageHandler([&shown](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        // The prefix makes the comparison check the icon as well as the text.
        shown << (icon == QMessageBox::Critical ? u"error: "_qs : u"other: "_qs) + text;
        return QMessageBox::Ok;
    });
    QVERIFY(!app->exceptionSeen());
    FailingHandler handler;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&handler);
    QCOMPARE(shown, QStringList{u"error: 파일을 쓸 수 없습니다."_qs});
    QVERIFY(app->exceptionSeen());
    // The program goes on: the next event is handled as usual.
    QEvent other(QEvent::User);
    // The second throw is caught the same way, so sendEvent reports false and a second message is
    // recorded.
    QVERIFY(!QCoreApplication::sendEvent(&handler, &other));
    QCOMPARE(shown.size(), 2);
    // The lambda holds the local list by reference, so it must be removed before the list goes out
    // of scope.
    ui::setMessageHandler({});
}

int main(int argc, char **argv)
{
    app::PlannerApplication app(argc, argv);
    ExceptionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exceptions.moc"
