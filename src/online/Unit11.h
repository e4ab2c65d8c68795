#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QGroupBox;

namespace dw::ui {
class ScheduleReportList;
}
namespace dw {
struct ScheduleListRow;
class XmlRpcClient;
class XmlRpcValue;
} // namespace dw

// The blog window: posts the not-done schedules of the coming days as a table to a MetaWeblog blog.
// The login creates it once, hidden, after the main window; it lives until the program ends. The
// site settings live only in the edits while the program runs. A post never blocks the window: the
// call runs in the background and the post button stays disabled until it ends.
class TForm11 final : public QWidget
{
    Q_OBJECT
public:
    // The outcome of a post is shown in the main window's blog status label.
    TForm11();
    ~TForm11() override;

    void FormShow();
    // Shows the page of the chosen blog kind.
    void ListBox1Click();
    // Lists the coming schedules, in date order.
    void TabSheet4Show();
    // Orders rows by their date text, letter case ignored.
    static int ListView1Compare(const dw::ScheduleListRow &a, const dw::ScheduleListRow &b);
    // Posts the listed schedules to the chosen blog as a new post.
    void SpeedButton2Click();
    // Asks the Textyle blog for the user's blogs, to try the settings.
    void Button1Click();

    // The main window's blog box picks the page before it shows this window.
    void setPage(int index);
    // A post or the test call is waiting for its answer.
    bool isCalling() const { return !m_client.isNull(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildSettingsPage();
    QWidget *buildUploadPage();
    // Starts one call with a client of its own; onDone runs when the answer (or the failure) is in.
    void startCall(const QString &url, const QString &password, const QString &method, const dw::XmlRpcValue &params,
                   std::function<void(bool)> onDone);

    QPointer<dw::XmlRpcClient> m_client;

    QLabel *Image1 = nullptr;
    QTabWidget *PageControl1 = nullptr;

    // Settings page.
    QWidget *TabSheet1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    // Upload page.
    QWidget *TabSheet4 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label13 = nullptr;
    dw::ui::ScheduleReportList *ListView1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
};

extern TForm11 *Form11;
