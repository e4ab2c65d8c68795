#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace dw {
class VersionCheck;
}

// The about box: the program's name and version, the licence and the release history, the maker's
// web pages, and the check for another version on the maker's site. Created hidden at start, it lives
// for the whole run; the main window shows it and runs its check once after the login.
class TForm6 final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
    ~TForm6() override;

    // Copies of the running version, taken when the box is made.
    QString VersionMajor;
    QString VersionMinor;
    QString VersionRelease;
    QString runningVersion() const { return VersionMajor + u'.' + VersionMinor + u'.' + VersionRelease; }

    void FormCreate();
    // The update check: asks the maker's site and reports in Label2; a different version is offered.
    // Returns at once; the answer arrives later. Nothing happens while a check is under way.
    void Button1Click();
    // Opens the maker's web site.
    void Button2Click();
    // Opens the program's page on the maker's web site.
    void Button3Click();
    // Hides the about box.
    void SpeedButton1Click();

    bool checkRunning() const;
    // Tests shorten the wait for the site.
    void setCheckTimeout(int milliseconds);

private:
    void buildControls();
    // How the check ended: an answer, a failed request, no host to ask, no connection.
    void VersionHttpSuccess();
    void VersionHttpFailure();
    void VersionHttpInvalidHost();
    void VersionHttpConnectionFailed();

    QLabel *Image2 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QTextEdit *RichEdit2 = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    dw::VersionCheck *m_check = nullptr;
};

extern TForm6 *Form6;
