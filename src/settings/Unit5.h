#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
namespace dw::ui {
class DateBox;
}
class QFontComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace dw {
class SettingsList;
}

// The user settings dialog. It works on copies of the logged-in user's settings, profile lines and
// anniversary files; nothing is written before "확인".
class TForm5 final : public QWidget
{
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
    ~TForm5() override;

    // Shows the one dialog, made first when there is none (the main window's SettingsFormCreated),
    // on the page of PageControl1 with that index (-1: the page it shows).
    static void showDialog(int page = -1);

    // Tests answer the colour dialog; the default asks the user. An invalid colour means cancelled.
    using ColourChooser = std::function<QColor(const QColor &initial, QWidget *parent)>;
    static void setColourChooser(ColourChooser chooser);

    const QString ProgramFolder;
    const QString BackgroundPicturesFolder;
    const QString ProfilePicturesFolder;

    std::array<QStringList, 2> ProvidedAnniversaryLists;
    QStringList UserAnniversaryLines;

    void FormCreate();
    void FormClose();
    // Frees the dialog a moment after it closed.
    void Timer2Timer();
    // Checks and saves every page's settings and the profile, then applies them to the main window.
    void SpeedButton1Click();
    // Refreshes the main window's page and closes the dialog.
    void SpeedButton2Click();
    // Goes to the second page.
    void SpeedButton4Click();
    // Opens the group and timetable editor.
    void SpeedButton5Click();
    // Opens the data settings.
    void SpeedButton6Click();
    // Opens the help page on the settings.
    void SpeedButton7Click();
    // Picks the background colour and chooses the plain-colour background.
    void Button1Click();
    // Plain-colour background: hides the picture preview.
    void RadioButton1Click();
    // Provided background picture: previews the chosen one.
    void RadioButton5Click();
    // Own background picture: previews its file.
    void RadioButton6Click();
    // Provided profile picture: previews the chosen one.
    void RadioButton7Click();
    // Own profile picture: previews its file.
    void RadioButton8Click();
    // A provided background picture was chosen: previews it.
    void ListBox1Click();
    // A provided profile picture was chosen: previews it.
    void ListBox2Click();
    // Picks an own background picture file and previews it.
    void SpeedButton8Click();
    // Picks an own profile picture file and previews it.
    void SpeedButton3Click();
    // Picks the colour of one view colour panel.
    void SpeedButton10Click(int panel);
    // Puts the default view colours back.
    void SpeedButton17Click();
    // Lists the anniversaries of the chosen provided set with their check marks.
    void ComboBox5Change();
    // Keeps the provided anniversaries' check marks.
    void CheckListBox1Click();
    // Ticks every provided anniversary of the set.
    void Button10Click();
    // Unticks every provided anniversary of the set.
    void Button11Click();
    // An own anniversary on a fixed date: enables the date, disables the month-week-weekday boxes.
    void RadioButton3Click();
    // An own anniversary on a moving day: enables the month-week-weekday boxes, disables the date.
    void RadioButton4Click();
    // Checks the own anniversary's name and date and adds it to the list.
    void Button12Click();
    // Deletes the selected own anniversary.
    void Button13Click();
    // Fills the own anniversary list again.
    void ListView1DblClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QWidget *buildStartPage();
    QWidget *buildRunPage();
    QWidget *buildProfilePage();
    QWidget *buildScreenPage();
    QWidget *buildAnniversaryPage();
    QWidget *buildStripPage();
    QWidget *buildSyncPage();
    // The settings keys with their controls, in the order they are read and written.
    QList<std::pair<QString, QWidget *>> keyControls() const;
    void showSettings();
    // The keys of the table whose lines `settings` already holds take the controls' values.
    void writeSettings(dw::SettingsList &settings) const;
    void loadAnniversaryFiles();
    void fillListView();
    void writeCheckMarks();
    void setPanelColour(QFrame *panel, const QColor &colour);
    QColor panelColour(QFrame *panel) const;
    // Shows a chosen picture in the preview; an unreadable one is reported and not taken.
    bool previewPicture(QLabel *image, const QString &file);
    bool choosePictureFile(QLineEdit *edit, QRadioButton *radio);
    QString chosenBackgroundSource() const;
    QString chosenProfileSource() const;
    QString userFile(const QString &name) const;

    // Which anniversary files were read whole at opening: only those are written back.
    std::array<bool, 3> m_annRead{};

    QLabel *Label1 = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QTimer *Timer2 = nullptr;

    // Start page.
    QLabel *Label40 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QPushButton *SpeedButton9 = nullptr;

    // Run page.
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox8 = nullptr;
    QCheckBox *CheckBox14 = nullptr;
    QCheckBox *CheckBox11 = nullptr;

    // User page.
    QLineEdit *LabeledEdit1 = nullptr;
    QLineEdit *LabeledEdit2 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QRadioButton *RadioButton6 = nullptr;
    QLineEdit *LabeledEdit3 = nullptr;
    QToolButton *SpeedButton8 = nullptr;
    QRadioButton *RadioButton7 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QRadioButton *RadioButton8 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Image6 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image2 = nullptr;
    QFrame *Panel4 = nullptr;
    QLabel *Image5 = nullptr;

    // Screen page.
    QCheckBox *CheckBox16 = nullptr;
    QFontComboBox *FontComboBox3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    std::array<QFrame *, 7> m_colourPanels{};
    QToolButton *SpeedButton17 = nullptr;

    // Anniversary page.
    QComboBox *ComboBox5 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *Button10 = nullptr;
    QPushButton *Button11 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QCheckBox *CheckBox10 = nullptr;
    dw::ui::DateBox *DateTimePicker4 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QComboBox *ComboBox6 = nullptr;
    QComboBox *ComboBox7 = nullptr;
    QComboBox *ComboBox8 = nullptr;
    QCheckBox *CheckBox7 = nullptr;
    QPushButton *Button12 = nullptr;
    QPushButton *Button13 = nullptr;

    // Strip page.
    QCheckBox *CheckBox4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *CheckBox12 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QCheckBox *CheckBox9 = nullptr;
    QCheckBox *CheckBox15 = nullptr;
    QComboBox *ComboBox3 = nullptr;

    // Sync page.
    QCheckBox *CheckBox13 = nullptr;
};

extern TForm5 *Form5;
