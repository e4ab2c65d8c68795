#pragma once

#include "core/online/weather.h"
#include "core/views/schedulelist.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class QCalendarWidget;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace dw {
class SettingsList;
}
namespace dw::ui {
class ElidedToolButton;
class ScheduleReportList;
} // namespace dw::ui

// The desktop strip: a thin window docked at the top or bottom edge of the screen with the user
// button, the ticker of coming schedules, an add button and the battery, weather, date and clock
// gadgets; four panels drop out of it. The main window creates it after login and it lives until
// the program ends.
class TForm3 final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    int TickerCount = 5;
    int TickerIndex = -1;
    bool TickerShowsDone = false;
    int BarPosition = 0;
    QString WeatherLocation = QStringLiteral("서울");
    QStringList WeatherLines;
    dw::ObservationTime ObservationTime{};

    // The strip keys of the user's settings, as the main window applies them at its creation: the
    // position, docking and showing, then the gadgets. Returns the value that is no number when
    // Taskbar_pos or Taskbar_tasknum holds one (what follows it is then not applied).
    std::optional<QString> applyUserSettings(const dw::SettingsList &settings);

    void DockAppBar();
    // Docked at its edge (X11), not an ordinary window.
    bool isDocked() const { return m_docked; }
    void PlaceBar();
    void ToggleDropPanel(QWidget *panel);
    void CloseDropPanels();
    void FormCreate();
    void FormDestroy();

    // Each tick: keeps the bar in place and shows the date and the clock.
    void Timer1Timer();
    // Shows the ticker's next schedule of today (not while the encryption runs).
    void Timer2Timer();
    // Slides the ticker's cover away, then starts the ticker again.
    void Timer3Timer();
    // Shows the power state: on the mains, or the battery's charge.
    void Timer4Timer();
    // Downloads the weather now and then every 500 s.
    void Timer5Timer();
    // Opens or closes the menu panel.
    void FlatButton1Click();
    // Brings the main window up.
    void FlatButton2Click();
    // Quits the program by closing the login window.
    void FlatButton3Click();
    // Opens the schedule dialog to add a schedule.
    void SpeedButton1Click();
    // Opens or closes the week's schedule list, filled afresh.
    void Label1Click();
    void TaskBar_EditClick();
    // The week list is in date order whatever the main window's lists are sorted by.
    static dw::views::ListSort ListView1Compare();
    // Opens or closes the month calendar, on today.
    void Panel5Click();
    // Opens or closes the weather panel and downloads the weather.
    void Panel14Click();

    // The ends of a weather download (Timer5Timer starts one).
    void WeatherHttpSuccess(const QByteArray &body);
    void WeatherHttpFailure();
    void WeatherHttpInvalidHost();
    void WeatherHttpConnectionFailed();
    // Reads the feed into WeatherLines and ObservationTime; false where it stops at a fault.
    bool ReadWeatherNode(QByteArrayView feed);

    // The id caption and date text of the week list's selected row, for the main window's edit entry.
    std::optional<std::pair<QString, QString>> selectedScheduleRow() const;

    // The battery gadget's folder of power supplies and the weather address; tests point them
    // elsewhere.
    void setPowerSupplyFolder(const QString &folder) { m_powerFolder = folder; }
    void setWeatherBaseUrl(const QString &url);

    // Enables the gadget timers as the settings do (Timer4 also ticks once at once).
    void startBattery();
    void startWeather();
    void hideGadget(QWidget *panel);

    QWidget *openDropPanel() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildStrip();
    void buildDropPanels();
    void layoutStrip();
    void placeTickerLabels();
    void layoutTicker();
    void fillWeekList();
    void weatherFetched(dw::WeatherFetch::Outcome outcome, const QByteArray &body);
    void showWeatherPanel();
    void showWeatherFailure();
    void setWeatherPicture(int index);
    QRect workArea();

    // The strip.
    QFrame *Panel13 = nullptr;
    QFrame *Panel1 = nullptr;
    dw::ui::ElidedToolButton *FlatButton1 = nullptr;
    QFrame *Panel8 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *Panel9 = nullptr;
    QFrame *Panel7 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel11 = nullptr;
    QProgressBar *CGauge1 = nullptr;
    QLabel *Image4 = nullptr;
    QFrame *FlatPanel1 = nullptr;
    QLabel *Label9 = nullptr;
    QFrame *Panel14 = nullptr;
    QLabel *Image5 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Panel5 = nullptr;
    QLabel *Panel6 = nullptr;

    // The drop area and its panels.
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QToolButton *FlatButton2 = nullptr;
    QToolButton *FlatButton3 = nullptr;
    QFrame *Panel10 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label8 = nullptr;
    dw::ui::ScheduleReportList *ListView1 = nullptr;
    QPushButton *TaskBar_Edit = nullptr;
    QFrame *Panel12 = nullptr;
    QCalendarWidget *MonthCalendar1 = nullptr;
    QFrame *Panel15 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
    QTimer *Timer5 = nullptr;

    dw::WeatherFetch *m_weather = nullptr;
    QString m_powerFolder = QStringLiteral("/sys/class/power_supply");
    QRect m_knownWorkArea;
    int m_dropHeight = 0;
    bool m_docked = false;
    std::array<quint32, 12> m_strut{};
};

extern TForm3 *Form3;
