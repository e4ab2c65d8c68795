#pragma once

// What a secondary window needs of the main window, without including the main window's header
// (which includes theirs to create them). The main window registers itself for its life.

#include "core/views/schedulelist.h"

#include <QString>

class QDate;

namespace dw::ui {

// What an add entry chooses in the dialog before it shows: the group (by its index in GroupNames
// when known, else by name), the detail group, and the optimised tab of timetable-bound schedules.
struct AddPresets
{
    int groupIndex = -1;
    QString group;
    QString detailGroup;
    bool optimisedTab = false;
};

class MainWindowLink
{
public:
    virtual bool isMainWindowVisible() const = 0;
    // Redraws whichever page is showing from the stores.
    virtual void RefreshVisiblePanel() = 0;
    // The date on which the next added schedule starts.
    virtual void setLastSavedDate(const QDate &date) = 0;

    // What the main window's pages ask of it.
    // The edit entry: the day sources read the selected date, the details tab or the timeline pick;
    // the list sources pass their selected row.
    virtual void BitBtn1Click(dw::views::EditSource source, const dw::ScheduleListRow &row = {}) = 0;
    // Every add entry: takes the next schedule id and opens the dialog on the date.
    virtual void openAddDialog(const QDate &date) = 0;
    virtual void openAddDialog(const QDate &date, const AddPresets &presets) = 0;
    // The user settings dialog on the page of that index (-1: the page it shows).
    virtual void openSettingsDialog(int page) = 0;
    // An anniversary store's error, reported once the page is filled (never while painting).
    virtual void reportAnniversaryError(int code) = 0;
    // The views page shows its day page next time it is shown.
    virtual void showDayPage() = 0;
    // The list page on that one day, shown.
    virtual void showDayInList(const QDate &date) = 0;
    // The page buttons: views, list, clean-up.
    virtual void FlatButton2Click() = 0;
    virtual void FlatButton3Click() = 0;
    virtual void FlatButton27Click() = 0;

    // -- The strip, the settings windows, the phone, blog and welcome windows and the import wizard.
    // The main window's own entries: brought up, add, user settings (the edit entry is above).
    virtual void M1Click() = 0;
    virtual void FlatButton8Click() = 0;
    virtual void FlatButton6Click() = 0;
    // Set while the window of that kind is open, so that it exists only once; its closing clears it.
    virtual bool &groupsFormCreated() = 0;
    virtual bool &dataSettingsFormCreated() = 0;
    virtual bool &dataImportFormCreated() = 0;
    // The working counter of schedule ids; whoever takes ids also saves the next one to the profile.
    virtual int nextScheduleId() const = 0;
    virtual void setNextScheduleId(int id) = 0;
    // The bottom bar: the phone box's picture (0 to 4), the phone's busy sign, the blog status label.
    virtual void setPhonePicture(int index) = 0;
    virtual void setPhoneBusy(bool busy) = 0;
    virtual void setBlogStatus(const QString &text) = 0;

    // -- The user settings dialog: its open flag, and what "확인" shows on the main window at once.
    virtual bool &settingsFormCreated() = 0;
    virtual void setNickname(const QString &text) = 0;
    virtual void setMotto(const QString &text) = 0;
    virtual void setBackgroundColor(int windowsColor) = 0;
    virtual void setBackgroundPicture(const QString &file) = 0;
    virtual void setProfilePicture(const QString &file) = 0;
    virtual void setProfilePictureBoxVisible(bool visible) = 0;
    // The calendar views read the anniversary files again, reporting one that cannot be read.
    virtual void reloadViewAnniversaries() = 0;

protected:
    ~MainWindowLink() = default;
};

// The registered main window, or nullptr while there is none (before the login, in tests).
MainWindowLink *mainWindowLink();
void registerMainWindow(MainWindowLink *window);
void unregisterMainWindow(const MainWindowLink *window);

} // namespace dw::ui
