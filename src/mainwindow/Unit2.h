#pragma once

#include "mainwindow/mainwindowstate.h"
#include "ui/mainwindowlink.h"

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/views/schedulelist.h"

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TForm10;
class TForm3;
class TForm7;
class CleanupPage;
class ListPage;
class MainPage;
class MemoPage;
class RoutinePage;
class ViewsPage;

namespace dw {
class AnnClass;
class HttpTransport;
} // namespace dw
namespace dw::mainwindow {
class RotatedImage;
}

// The planner's main window. The login window creates it once after the login; it lives until the
// program ends and closing it only hides it to the tray.
class TForm2 : public QWidget, public dw::ui::MainWindowLink, public MainWindowState
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // State that other windows read and write (and, in MainWindowState, the pages).
    bool SettingsFormCreated = false;
    bool GroupsFormCreated = false;
    bool DataSettingsFormCreated = false;
    bool DataImportFormCreated = false;
    bool AutoHideMenus = false;

    // The controls that the login run and the settings dialog change.
    void setNickname(const QString &text) override;
    void setMotto(const QString &text) override;
    void setBackgroundColor(int windowsColor) override;
    // Loads the picture over the client area; a missing or unreadable file leaves it empty.
    void setBackgroundPicture(const QString &file) override;
    void setProfilePicture(const QString &file) override;
    void setProfilePictureBoxVisible(bool visible) override;
    void setBlogStatus(const QString &text) override;
    // The phone box: picture 0 to 4 of the phone window's states.
    void setPhonePicture(int index) override;

    // Where a system tray exists, closing hides the window to the tray; elsewhere closing it is the
    // program's own close (question, automatic backup), so the program is never out of reach. The
    // close asks the desktop again (ui/systemtray.h).
    void setTrayAvailable(bool available);
    bool trayAvailable() const { return m_trayAvailable; }
    int trayPictureIndex() const { return m_trayPictureIndex; }
    QMenu *trayMenu() const { return PopupMenu1; }

    void HideAllPanels();
    void RefreshVisiblePanel() override;

    // Before the program ends, what the user typed is stored: each schedule dialog left open with
    // something unsaved is brought forward and asked about (when mayAsk; saved on Yes, closed on No,
    // the end stopped on Cancel), and the memo is saved. False when the end must stop: a save failed
    // (the window or dialog stays with the text and the message says so) or the user chose to stay.
    bool saveTypedWorkBeforeEnd(bool mayAsk);

    // The edit entry: opens the schedule dialog in edit mode on the schedule the source stands for.
    // The day sources read the selected date, the details tab or the timeline pick; the list sources
    // (list page, routine page, strip) pass their selected row.
    void BitBtn1Click(dw::views::EditSource source, const dw::ScheduleListRow &row = {}) override;

    using AddPresets = dw::ui::AddPresets;
    // Every add entry: takes the next schedule id (saved at once) and opens the dialog on the date.
    void openAddDialog(const QDate &date) override;
    void openAddDialog(const QDate &date, const AddPresets &presets) override;

    // Where the schedule dialog is opened: the add entries hand over the new id and the date (and the
    // presets of the routine page's adds), the edit entry the record read and the year and month of
    // the store it came from. Installed by whoever provides the dialog (and by tests). Without a
    // presets opener, adds with presets open the plain add dialog.
    using AddDialogOpener = std::function<void(int scheduleId, const QDate &date)>;
    using AddPresetsOpener = std::function<void(int scheduleId, const QDate &date, const AddPresets &presets)>;
    using EditDialogOpener = std::function<void(const QStringList &record, int originalYear, int originalMonth)>;
    void setAddDialogOpener(AddDialogOpener opener) { m_addDialogOpener = std::move(opener); }
    void setAddPresetsOpener(AddPresetsOpener opener) { m_addPresetsOpener = std::move(opener); }
    void setEditDialogOpener(EditDialogOpener opener) { m_editDialogOpener = std::move(opener); }
    // Where the settings entries open the user settings dialog, on the page of that index (-1: the
    // page it shows); installed by whoever provides it.
    using SettingsDialogOpener = std::function<void(int page)>;
    void setSettingsDialogOpener(SettingsDialogOpener opener) { m_settingsDialogOpener = std::move(opener); }
    void openSettingsDialog(int page) override;

    // An anniversary store's error, reported once the page is filled (never while painting).
    void reportAnniversaryError(int code) override;
    // The views page shows its day page next time it is shown.
    void showDayPage() override;
    void showDayInList(const QDate &date) override;
    // The pages, each built when first asked for (or shown).
    ViewsPage *viewsPage();
    ListPage *listPage();
    CleanupPage *cleanupPage();
    RoutinePage *routinePage();
    MemoPage *memoPage();

    // What the secondary windows reach through the main-window link.
    bool isMainWindowVisible() const override { return isVisible(); }
    void setLastSavedDate(const QDate &date) override { LastSavedDate = date; }
    // -- The strip, the settings windows, the phone, blog and welcome windows and the import wizard.
    bool &groupsFormCreated() override { return GroupsFormCreated; }
    bool &dataSettingsFormCreated() override { return DataSettingsFormCreated; }
    bool &dataImportFormCreated() override { return DataImportFormCreated; }
    int nextScheduleId() const override { return NextScheduleId; }
    void setNextScheduleId(int id) override { NextScheduleId = id; }
    void setPhoneBusy(bool busy) override;
    // -- The settings dialog.
    bool &settingsFormCreated() override { return SettingsFormCreated; }
    void reloadViewAnniversaries() override;

    // Page buttons.
    // Shows the home page.
    void FlatButton1Click();
    // Shows the schedule views page.
    void FlatButton2Click() override;
    // Shows the schedule list page (editing).
    void FlatButton3Click() override;
    // Shows the cleanup page.
    void FlatButton27Click() override;
    // Shows the routine page.
    void FlatButton37Click();
    // Shows the memo page.
    void FlatButton4Click();

    // Opens the schedule dialog to add a schedule on the last saved date.
    void FlatButton8Click() override;
    // Opens the settings dialog on its first page.
    void FlatButton6Click() override;
    // Shows the about box.
    void FlatButton7Click();
    // Shows the phone window.
    void SpeedButton25Click();
    // Hides every pop-up panel of the window.
    void SpeedButton12Click();
    // The blog box, hidden: show the blog window, or its upload page.
    void SpeedButton15Click();
    void SpeedButton16Click();
    // Brings the main window back from the tray or from minimized.
    void M1Click() override;
    // A click on the tray icon: brings the main window back.
    void TrayIcon1Click();
    // The tray menu's quit: closes the login window, which ends the program.
    void Dayweave1Click();

    // Each tick: updates the tray picture, the date and the clock hands.
    void Timer1Timer();
    // Saves the memo automatically; started again when the save has ended.
    void Timer2Timer();
    // Drops the usage counter's request once it has had its time.
    void Timer3Timer();
    // Runs the about box's check for another version, once after the login.
    void Timer4Timer();
    // Folds the left menu bar away when the mouse has left it (menus hidden automatically).
    void Timer5Timer();
    // Folds the bottom bar away when the mouse has left it (menus hidden automatically).
    void Timer6Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A store's error with its cause (the file and the system's reason), when it has one.
    void showAnniversaryError(const dw::AnnClass &store);
    // A row of the page table (Unit2.cpp): a page's left-bar button, its panel and how it is made.
    struct PageRow;
    static const PageRow kPageRows[];
    // A page with the panel it is built into, in the page table's order.
    struct MainPanel
    {
        QFrame *panel = nullptr;
        MainPage *page = nullptr;
    };

    void buildLeftBar();
    void buildBottomBar();
    void buildClientArea();
    void buildTray();
    void buildTimers();
    // The page of the page table's row, built into its panel when first asked for.
    enum PageIndex : size_t { kHomePage, kViewsPage, kListPage, kCleanupPage, kRoutinePage, kMemoPage };
    MainPage *page(size_t index);
    void showPage(QFrame *panel);
    void keepButtonsInReach();
    void layoutClientArea();
    void placeHand(dw::mainwindow::RotatedImage *hand, int angle);
    void FormCreate();
    void FormShow();
    void sendUsageCounter();
    void showWelcome();

    // Left bar.
    QFrame *Panel2 = nullptr;
    QWidget *Image5 = nullptr;
    dw::mainwindow::RotatedImage *RotateImage1 = nullptr;
    dw::mainwindow::RotatedImage *RotateImage2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QToolButton *FlatButton1 = nullptr;
    QToolButton *FlatButton2 = nullptr;
    QToolButton *FlatButton3 = nullptr;
    QToolButton *FlatButton27 = nullptr;
    QToolButton *FlatButton37 = nullptr;
    QToolButton *FlatButton4 = nullptr;
    QToolButton *FlatButton8 = nullptr;

    // Bottom bar.
    QFrame *Panel3 = nullptr;
    QToolButton *FlatButton6 = nullptr;
    QToolButton *FlatButton7 = nullptr;
    QToolButton *SpeedButton25 = nullptr;
    QLabel *Image43 = nullptr;
    QWidget *RxGIFAnimator1 = nullptr;
    QLabel *m_versionLabel = nullptr;
    QFrame *Panel51 = nullptr;
    QLabel *Label68 = nullptr;

    // Client area.
    QWidget *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QToolButton *SpeedButton12 = nullptr;
    QFrame *FlatPanel1 = nullptr;
    QFrame *FlatPanel2 = nullptr;
    QFrame *FlatPanel3 = nullptr;
    QFrame *FlatPanel6 = nullptr;
    QFrame *FlatPanel7 = nullptr;
    QFrame *FlatPanel5 = nullptr;
    std::vector<MainPanel> m_mainPanels;
    // What the creation gave the pages there, for those built later: the user's screen font, and
    // whether the view colours were read.
    std::optional<QString> m_screenFont;
    bool m_viewColorsRead = false;
    QFrame *Panel5 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QImage m_backgroundPicture;

    QSystemTrayIcon *TrayIcon1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    bool m_trayAvailable = false;
    int m_trayPictureIndex = 0;

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
    QTimer *Timer5 = nullptr;
    QTimer *Timer6 = nullptr;

    ViewsPage *m_views = nullptr;
    ListPage *m_list = nullptr;
    CleanupPage *m_cleanup = nullptr;
    RoutinePage *m_routine = nullptr;
    MemoPage *m_memo = nullptr;
    AddDialogOpener m_addDialogOpener;
    AddPresetsOpener m_addPresetsOpener;
    EditDialogOpener m_editDialogOpener;
    SettingsDialogOpener m_settingsDialogOpener;

    QString m_siteBaseUrl;
    // The welcome window, until it is shown over this window.
    QPointer<TForm10> m_welcome;
    // The strip and the phone window this window created. Form3 and Form7 name the newest ones; a
    // second main window (a test makes one) must not leave the first one's windows running.
    QPointer<TForm3> m_strip;
    QScrollArea *m_pageScroll = nullptr;
    QPointer<TForm7> m_phone;
    bool m_applicationQuitting = false;

    // Stands in for the hidden browser that sent the usage counter; released by Timer3.
    QPointer<dw::HttpTransport> CounterBrowser;
};

extern TForm2 *Form2;

// The web address that the usage counter requests for the given version parts, below the site's
// base URL; empty when the installation names no site.
QString usageCounterUrl(const QString &siteBaseUrl, const QString &major, const QString &minor, const QString &release);
