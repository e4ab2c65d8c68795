#pragma once

// What a secondary window needs of the main window, without including the main window's header
// (which includes theirs to create them). The main window registers itself for its life.

class QDate;
class QString;

namespace dw::ui {

class MainWindowLink
{
public:
    virtual bool isMainWindowVisible() const = 0;
    // Redraws whichever page is showing from the stores.
    virtual void refreshVisiblePanel() = 0;
    // The date on which the next added schedule starts.
    virtual void setLastSavedDate(const QDate &date) = 0;

    // The user settings dialog: its open flag, and what "확인" shows on the main window at once.
    virtual bool &settingsFormFlag() = 0;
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
