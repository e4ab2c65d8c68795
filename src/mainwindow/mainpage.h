#pragma once

#include <QObject>

struct MainWindowState;

namespace dw::ui {
class MainWindowLink;
}

// What the main window asks of each of its pages. A page is built into its panel, which owns it, by a
// constructor of the one shape (dw::ui::MainWindowLink &, MainWindowState &, QFrame *panel), taking of
// the three what it uses; TForm2 makes every page from its page table that way. While its panel is
// the visible one, the main window's refresh (RefreshVisiblePanel) calls the page's refresh().
class MainPage : public QObject
{
public:
    using QObject::QObject;

    // Shows the stores' present state.
    virtual void refresh() = 0;
};
