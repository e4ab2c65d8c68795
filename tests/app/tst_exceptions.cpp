#include "app/startup.h"
#include "ui/messages.h"

#include <QTest>
#include <QTimer>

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
    void escapedExceptionIsShownOnceAndEndsTheProgram();
};

// The box first, then the event loop ends with 0; a handler that fails again on the way out shows
// no second box, and nothing after the failure is handled.
void ExceptionTest::escapedExceptionIsShownOnceAndEndsTheProgram()
{
    auto *app = static_cast<app::PlannerApplication *>(QCoreApplication::instance());
    QStringList shown;
    ui::setMessageHandler([&shown](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        shown << (icon == QMessageBox::Critical ? u"error: "_qs : u"other: "_qs) + text;
        return QMessageBox::Ok;
    });
    QVERIFY(!app->exceptionSeen());
    FailingHandler handler;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    bool laterRan = false;
    QTimer::singleShot(200, app, [&laterRan] { laterRan = true; });
    QTimer::singleShot(5000, app, [] { QCoreApplication::exit(7); }); // the program went on
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(shown, QStringList{u"error: 파일을 쓸 수 없습니다."_qs});
    QVERIFY(app->exceptionSeen());
    QVERIFY(!laterRan);
    ui::setMessageHandler({});
}

int main(int argc, char **argv)
{
    app::PlannerApplication app(argc, argv);
    ExceptionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_exceptions.moc"
