#pragma once

// The main window over a fixture's logged-in state, offscreen, with a session and a stand-in login
// window installed, for the page tests.

#include "core/store/Schedules.h"
#include "core/store/profile.h"
#include "core/store/session.h"
#include "mainwindow/Unit2.h"
#include "ui/session.h"

#include <QTest>

#include <memory>

namespace dw::test {

class MainWindowHarness final
{
public:
    ~MainWindowHarness() { close(); }

    // Completed schedules are shown in the views as showDone says; no update check.
    TForm2 &open(const LoginState &fixtureState, bool showDone)
    {
        close();
        session = std::make_unique<Session>();
        loginWindow = std::make_unique<QWidget>();
        ui::installSession(session.get(), loginWindow.get());
        LoginState &state = session->state();
        state = fixtureState;
        SchClass(-1, -1, state.CurrentUser, {false, state.ScheduleKey}, false, state.ScheduleLists, state.DataVersion)
            .LoadSchedules();
        state.ScreenFont = QStringLiteral("돋움");
        state.ValueListEditor1 = ValueListEditor2();
        state.ValueListEditor1.setValue(u"Schview_showendsch", showDone ? QStringLiteral("1") : QStringLiteral("0"));
        state.ValueListEditor1.setValue(u"Update_confirm", QStringLiteral("0"));
        form = std::make_unique<TForm2>();
        Form2 = form.get();
        form->resize(1000, 720);
        return *form;
    }
    bool show()
    {
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }
    void close()
    {
        form.reset();
        Form2 = nullptr;
        if (session)
            ui::removeSession(session.get());
        loginWindow.reset();
        session.reset();
    }

    template<typename T>
    T *child(const QString &name) const
    {
        T *found = form->findChild<T *>(name);
        if (!found) {
            // A control of a page not shown yet: each page is built when first asked for.
            form->viewsPage();
            form->listPage();
            form->cleanupPage();
            form->routinePage();
            form->memoPage();
            found = form->findChild<T *>(name);
        }
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<Session> session;
    std::unique_ptr<QWidget> loginWindow;
    std::unique_ptr<TForm2> form;
};

} // namespace dw::test
