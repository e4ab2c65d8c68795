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
    // A provided background picture was chosen: previews it.
    void ListBox1Click();
    // Provided background picture: previews the chosen one.
    void RadioButton1Click();
    // Own background picture: previews its file.
    void RadioButton2Click();
    // A provided profile picture was chosen: previews it.
    void ListBox2Click();
    // Provided profile picture: previews the chosen one.
    void RadioButton3Click();
    // Own profile picture: previews its file.
    void RadioButton4Click();
    // Picks an own background picture file and previews it.
    void SpeedButton3Click();
    // Picks an own profile picture file and previews it.
    void SpeedButton4Click();
    // "다음": checks the page's answers and goes to the next page.
    void SpeedButton1Click();
    // "이전": goes back one page.
    void SpeedButton2Click();
    // Starts making the user: disables the buttons and starts the run's steps.
    void SpeedButton6Click();
    // Runs the next step of making the user; at the end says so and closes the wizard.
    void Timer1Timer();
    // Opens the help page on making a user.
    void SpeedButton7Click();
    void FormClose();
    // Frees the wizard a moment after it closed.
    void Timer2Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A row of the field tables (Unit9.cpp): a caption on the left, its edit and an optional grey hint below.
    struct FieldRow;
    static const FieldRow kInfoRows[];
    static const FieldRow kPasswordRows[];
    // A picture group of the pictures page: provided pictures or an own file, each with its browse button.
    struct PictureGroupRow;
    static const PictureGroupRow kPictureGroups[];
    // The wizard's push buttons with what each click does.
    struct ButtonRow;
    static const ButtonRow kButtonRows[];

    void buildControls();
    void buildFieldRows(QWidget *page, const FieldRow *begin, const FieldRow *end);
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
