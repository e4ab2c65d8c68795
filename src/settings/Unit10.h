#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The welcome window the main window shows once after a new user was created: it offers the user
// settings together with the on-line quick guide. It frees itself 700 ms after it closes.
class TForm10 final : public QWidget
{
    Q_OBJECT
public:
    TForm10();
    ~TForm10() override;

    // Opens the user settings and the on-line quick guide, then closes the window.
    void SpeedButton2Click();
    // Closes the window.
    void SpeedButton3Click();
    void FormClose();
    // Frees the window a moment after it closed.
    void Timer2Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QTimer *Timer2 = nullptr;
};

extern TForm10 *Form10;
