#pragma once

// Small builders the windows share: every control gets its objectName and geometry at once.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QGroupBox;
class QListWidget;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPixmap;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace dw::ui {

// A fixed-size white window in the planner's screen font, centred on the screen, closed by Escape,
// fitted to a smaller screen (ui/screenfit.h) when shown.
void setUpFixedWhiteWindow(QWidget *window, const char *name, const QString &title, const QSize &size);

// A window's title picture: a band from `left` to `right` colour with a large bold title and a line
// beneath it, both white.
QPixmap titleBand(const QSize &size, const QColor &left, const QColor &right, const QString &title,
                  const QString &subtitle);

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
// A label whose picture draw makes, at the label's size, when the label is first shown: a window
// built long before it shows (the about box, at start) spends nothing on its pictures until then.
QLabel *makePictureLabel(QWidget *parent, const char *name, const QRect &geometry,
                         std::function<QPixmap(const QSize &)> draw);
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
QLineEdit *makeEdit(QWidget *parent, const char *name, const QRect &geometry);
// A password box that masks with '*', whatever character the platform style would draw.
void maskWithStars(QLineEdit *edit);
QGroupBox *makeGroupBox(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
QCheckBox *makeCheckBox(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
QRadioButton *makeRadioButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
QListWidget *makeListBox(QWidget *parent, const char *name, const QRect &geometry);
// A short list that scrolls shows whole rows: its height is taken down from the one it has now to
// the rows that fit, again whenever it is shown or its font changes.
void showWholeRows(QListWidget *list);
QComboBox *makeComboBox(QWidget *parent, const char *name, const QStringList &items, const QRect &geometry);
// The ".jpg" pictures of a folder (the extension in any case) as items of the list, in name order:
// each shows its file's name up to the first ".jpg" and keeps the file's path (Qt::UserRole).
void listPictures(QListWidget *list, const QString &folder);
// A run's log: the suffix ("완료") goes on the end of the last line.
void appendToLastLine(QPlainTextEdit *log, const QString &suffix);
// Off until started.
QTimer *makeTimer(QObject *parent, const char *name, int interval);

} // namespace dw::ui
