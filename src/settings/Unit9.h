#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace dw {
class NewUserBuilder;
}

// The new-user wizard: six pages of questions, then the creation run, one step per tick of Timer1.
// It shows the window it was opened from (the login window) again when it closes and frees itself
// 700 ms later.
class TForm9 final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm9(QWidget *returnTo = nullptr);
    ~TForm9() override;

    // Creates a new wizard into Form9 and shows it; the caller hides itself.
    static void openFrom(QWidget *returnTo);

    static constexpr int kPageCount = 6;

    QString ProgramFolder;
    QString BackgroundPicturesFolder;
    QString ProfilePicturesFolder;

    int currentPage() const;
    bool isRunning() const { return m_running; }

    // Handlers, public so that the flow can be driven step by step.
    void FormCreate();
    void ListBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void ListBox2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton6Click();
    void Timer1Timer();
    void SpeedButton7Click();
    void FormClose();
    void Timer2Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QWidget *makePage(const QString &title, const QStringList &lines);
    void fillPictureList(QListWidget *list, const QString &folder);
    void refreshBackgroundPreview();
    void refreshProfilePreview();
    QString userName() const;
    bool checkBasicInfo();
    bool checkPassword();
    QString chosenPicture(QRadioButton *provided, QListWidget *list, QLineEdit *own) const;
    void appendLog(const QString &line);
    void appendToLastLogLine(const QString &text);
    void endRun();

    QPointer<QWidget> m_returnTo;
    std::unique_ptr<dw::NewUserBuilder> m_builder;
    bool m_running = false;
    int m_step = 0;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *SpeedButton7 = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QLabel *Label3 = nullptr;

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *Image8 = nullptr;

    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;

    QListWidget *ListBox3 = nullptr;

    QPushButton *SpeedButton6 = nullptr;
    QPlainTextEdit *Memo7 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
};

extern TForm9 *Form9;
