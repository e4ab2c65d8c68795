// A page built on a bare panel, with no main window: what its buttons ask of the main window through
// the link, and the shared state they leave behind for the page they lead to.

#include "core/text/clock.h"
#include "mainwindow/homepage.h"
#include "mainwindow/mainwindowstate.h"
#include "ui/mainwindowlink.h"

#include <QFrame>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2025, 3, 12);

// Logs each request with the selected date it found, so that the order of state and call shows.
class RecordingLink final : public dw::ui::MainWindowLink
{
public:
    explicit RecordingLink(const MainWindowState &state) : m_state(state) {}
    QStringList calls;

    bool isMainWindowVisible() const override { return true; }
    void RefreshVisiblePanel() override { log(u"RefreshVisiblePanel"_s); }
    void setLastSavedDate(const QDate &date) override { log(u"setLastSavedDate "_s + date.toString(Qt::ISODate)); }
    void BitBtn1Click(dw::views::EditSource, const dw::ScheduleListRow &) override { log(u"BitBtn1Click"_s); }
    void openAddDialog(const QDate &date) override { log(u"openAddDialog "_s + date.toString(Qt::ISODate)); }
    void openAddDialog(const QDate &date, const dw::ui::AddPresets &) override
    {
        log(u"openAddDialog presets "_s + date.toString(Qt::ISODate));
    }
    void openSettingsDialog(int page) override { log(u"openSettingsDialog "_s + QString::number(page)); }
    void reportAnniversaryError(int code) override { log(u"reportAnniversaryError "_s + QString::number(code)); }
    void showDayPage() override { log(u"showDayPage"_s); }
    void showDayInList(const QDate &date) override { log(u"showDayInList "_s + date.toString(Qt::ISODate)); }
    void FlatButton2Click() override { log(u"FlatButton2Click"_s); }
    void FlatButton3Click() override { log(u"FlatButton3Click"_s); }
    void FlatButton27Click() override { log(u"FlatButton27Click"_s); }
    // What only the other windows ask for.
    void M1Click() override { log(u"M1Click"_s); }
    void FlatButton8Click() override { log(u"FlatButton8Click"_s); }
    void FlatButton6Click() override { log(u"FlatButton6Click"_s); }
    bool &groupsFormCreated() override { return m_flag; }
    bool &dataSettingsFormCreated() override { return m_flag; }
    bool &dataImportFormCreated() override { return m_flag; }
    int nextScheduleId() const override { return 0; }
    void setNextScheduleId(int) override {}
    void setPhonePicture(int) override {}
    void setPhoneBusy(bool) override {}
    void setBlogStatus(const QString &) override {}
    bool &settingsFormCreated() override { return m_flag; }
    void setNickname(const QString &) override {}
    void setMotto(const QString &) override {}
    void setBackgroundColor(int) override {}
    void setBackgroundPicture(const QString &) override {}
    void setProfilePicture(const QString &) override {}
    void setProfilePictureBoxVisible(bool) override {}
    void reloadViewAnniversaries() override {}

private:
    void log(const QString &call) { calls.append(call + u" @"_s + m_state.SelectedDate.toString(Qt::ISODate)); }
    const MainWindowState &m_state;
    bool m_flag = false;
};

} // namespace

class PageLinkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { dw::Clock::setFixed(QDateTime(kToday, QTime(9, 0))); }
    void cleanup() { dw::Clock::reset(); }

    void homeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QDate>("selected");

        const QDate before(2024, 7, 1);
        // The day and edit entries move the selection to today before the page they lead to shows.
        QTest::newRow("day view") << u"SpeedButton10"_s
                                  << QStringList{u"showDayPage @2025-03-12"_s, u"FlatButton2Click @2025-03-12"_s}
                                  << kToday;
        QTest::newRow("edit today") << u"SpeedButton11"_s << QStringList{u"showDayInList 2025-03-12 @2025-03-12"_s}
                                    << kToday;
        // The user's own settings page; the selection is left alone.
        QTest::newRow("settings") << u"SpeedButton24"_s << QStringList{u"openSettingsDialog 2 @2024-07-01"_s} << before;
        QTest::newRow("clean-up") << u"SpeedButton28"_s << QStringList{u"FlatButton27Click @2024-07-01"_s} << before;
    }

    void homeButtons()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        QFETCH(QDate, selected);

        MainWindowState state;
        state.SelectedDate = QDate(2024, 7, 1);
        RecordingLink link(state);
        QFrame panel;
        new HomePage(link, state, &panel);

        auto *control = panel.findChild<QToolButton *>(button);
        QVERIFY(control);
        control->click();
        QCOMPARE(link.calls, calls);
        QCOMPARE(state.SelectedDate, selected);
    }
};

QTEST_MAIN(PageLinkTest)
#include "tst_pagelink.moc"
