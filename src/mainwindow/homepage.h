#pragma once

#include "mainwindow/mainpage.h"

class QFrame;
class QLabel;
class QToolButton;
struct MainWindowState;

namespace dw::ui {
class MainWindowLink;
}

// The Home page: today's anniversaries, schedule count, done ratio and names under the profile box,
// and buttons that lead to the other pages. Built into the main window's FlatPanel1.
class HomePage final : public MainPage
{
    Q_OBJECT
public:
    HomePage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel);

    // The Home part of the main window's refresh.
    void refresh() override;

    // Opens the settings dialog on the user's own page.
    void SpeedButton24Click();
    // Shows today on the day view page.
    void SpeedButton10Click();
    // Shows today in the schedule list.
    void SpeedButton11Click();
    // Shows the cleanup page.
    void SpeedButton28Click();

private:
    dw::ui::MainWindowLink &m_link;
    MainWindowState &m_state;
    QLabel *Image3 = nullptr;
    QLabel *Label46 = nullptr;
    QLabel *Image29 = nullptr;
    QLabel *Label42 = nullptr;
    QLabel *Label43 = nullptr;
    QLabel *Label44 = nullptr;
    QLabel *Label45 = nullptr;
    QToolButton *SpeedButton24 = nullptr;
    QToolButton *SpeedButton10 = nullptr;
    QToolButton *SpeedButton11 = nullptr;
    QToolButton *SpeedButton28 = nullptr;
};
