#pragma once

// Small builders the windows share: every control gets its objectName and geometry at once.

#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTimer;
class QWidget;

namespace dw::ui {

// A fixed-size white window in the planner's screen font, centred on the screen.
void setUpFixedWhiteWindow(QWidget *window, const char *name, const QString &title, const QSize &size);

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
QLineEdit *makeEdit(QWidget *parent, const char *name, const QRect &geometry);
// Off until started.
QTimer *makeTimer(QObject *parent, const char *name, int interval);

} // namespace dw::ui
