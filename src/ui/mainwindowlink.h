#pragma once

// What a secondary window needs of the main window, without including the main window's header
// (which includes theirs to create them). The main window registers itself for its life.

class QDate;

namespace dw::ui {

class MainWindowLink
{
public:
    virtual bool isMainWindowVisible() const = 0;
    // Redraws whichever page is showing from the stores.
    virtual void refreshVisiblePanel() = 0;
    // The date on which the next added schedule starts.
    virtual void setLastSavedDate(const QDate &date) = 0;

protected:
    ~MainWindowLink() = default;
};

// The registered main window, or nullptr while there is none (before the login, in tests).
MainWindowLink *mainWindowLink();
void registerMainWindow(MainWindowLink *window);
void unregisterMainWindow(const MainWindowLink *window);

} // namespace dw::ui
