#pragma once

// What a secondary window needs of the main window, without including the main window's header
// (which includes theirs to create them). The main window registers itself for its life.

class QDate;
class QString;

namespace dw {
struct ScheduleListRow;
}
namespace dw::views {
enum class EditSource;
}

namespace dw::ui {

class MainWindowLink
{
public:
    virtual bool isMainWindowVisible() const = 0;
    // Redraws whichever page is showing from the stores.
    virtual void refreshVisiblePanel() = 0;
    // The date on which the next added schedule starts.
    virtual void setLastSavedDate(const QDate &date) = 0;

    // -- The strip, the settings windows, the phone, blog and welcome windows and the import wizard.
    // The main window's own entries: brought up, add, user settings, edit of a list row.
    virtual void M1Click() = 0;
    virtual void FlatButton8Click() = 0;
    virtual void FlatButton6Click() = 0;
    virtual void BitBtn1Click(dw::views::EditSource source, const dw::ScheduleListRow &row) = 0;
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

protected:
    ~MainWindowLink() = default;
};

// The registered main window, or nullptr while there is none (before the login, in tests).
MainWindowLink *mainWindowLink();
void registerMainWindow(MainWindowLink *window);
void unregisterMainWindow(const MainWindowLink *window);

} // namespace dw::ui
