/*
 * Builders that create a Qt control under its parent, name it, place it and return it, with the
 * parent owning each one. Helpers beside them change controls already made: a star mask for
 * password edits, a filter that trims a list to whole rows, and fillers for picture lists and
 * logs. Two private classes hold what those helpers need later: a drawing function waiting for the
 * first show, and a list's first height.
 */
#include "ui/formparts.h"

#include "ui/glyphs.h"
#include "ui/screenfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace dw::ui {

void setUpFixedWhiteWindow(QWidget *window, const char *name, const QString &title, const QSize &size)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(title);
    window->setFixedSize(size);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    // A pixel size, not a point size, keeps the text 12 pixels high whatever the screen's DPI
    // setting.
    QFont font(QStringLiteral("돋움"));
    font.setPixelSize(12);
    window->setFont(font);
    // Centres the window on the primary screen's available area. For example, a 400×300 window in
    // a 1920×1040 area has its centre (199, 149) subtracted from (959, 519), so its top left lands
    // at (760, 370).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    // Escape closes the window as its close box does: a dialog's cancel.
    new QShortcut(QKeySequence(Qt::Key_Escape), window, window, [window] { window->close(); });
    fitToScreen(window);
}

QPixmap titleBand(const QSize &size, const QColor &left, const QColor &right, const QString &title,
                  const QString &subtitle)
{
    QPixmap art = drawingPixmap(size, Qt::white);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, left);
    band.setColorAt(1, right);
    p.fillRect(art.rect(), band);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    // The title row is 34 high from y 8 and inset 22 on each side, so it is 356 wide on a 400-wide
    // band; the subtitle's row below it starts at y 40, inset 24.
    p.drawText(QRect(22, 8, size.width() - 44, 34), Qt::AlignLeft | Qt::AlignVCenter, title);
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(24, 40, size.width() - 48, 18), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return art;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

namespace {
// Keeps the drawing function until the first show, then calls it once at the size the label has at
// that moment.
class PictureLabel final : public QLabel
{
public:
    PictureLabel(QWidget *parent, std::function<QPixmap(const QSize &)> draw) : QLabel(parent), m_draw(std::move(draw))
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // std::exchange empties m_draw before the call, so later shows keep the pixmap already set
        // and never draw again.
        if (m_draw)
            setPixmap(std::exchange(m_draw, nullptr)(size()));
        QLabel::showEvent(event);
    }

private:
    std::function<QPixmap(const QSize &)> m_draw;
};
} // namespace

QLabel *makePictureLabel(QWidget *parent, const char *name, const QRect &geometry,
                         std::function<QPixmap(const QSize &)> draw)
{
    auto *label = new PictureLabel(parent, std::move(draw));
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    return edit;
}

namespace {

// Changes only the password character; every other hint comes from the style it wraps.
class StarPasswordStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void maskWithStars(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    auto *stars = new StarPasswordStyle;
    // Parented to the edit so that it is deleted with it, since setStyle takes no ownership of the
    // style.
    stars->setParent(edit);
    edit->setStyle(stars);
}

QTimer *makeTimer(QObject *parent, const char *name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

QGroupBox *makeGroupBox(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QRadioButton *makeRadioButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QListWidget *makeListBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(geometry);
    return list;
}

namespace {

class WholeRows final : public QObject
{
public:
    // The height is read once, so each refit works from the first height; a refit after a font
    // change can grow the list again as well as shrink it.
    WholeRows(QListWidget *list) : QObject(list), m_list(list), m_height(list->height())
    {
        list->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && (event->type() == QEvent::FontChange || event->type() == QEvent::Show))
            fit();
        return false;
    }

private:
    void fit()
    {
        const int frame = 2 * m_list->frameWidth();
        // The first row's size hint stands for every row; an empty list uses the font's line
        // height.
        const int row = m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height();
        if (row <= 0)
            return;
        // For example, with a height of 100, a 1-pixel frame and rows of 17: (100 - 2) / 17 = 5
        // rows, so the list becomes 2 + 85 = 87 high. One row is kept even when none fits.
        const int rows = qMax(1, (m_height - frame) / row);
        m_list->resize(m_list->width(), frame + rows * row);
    }

    QListWidget *m_list;
    int m_height;
};

} // namespace

void showWholeRows(QListWidget *list)
{
    new WholeRows(list);
}

QComboBox *makeComboBox(QWidget *parent, const char *name, const QStringList &items, const QRect &geometry)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setGeometry(geometry);
    return box;
}

void listPictures(QListWidget *list, const QString &folder)
{
    const QDir dir(folder);
    const QString extension = QStringLiteral(".jpg");
    for (const QString &file : dir.entryList({u'*' + extension}, QDir::Files | QDir::Readable, QDir::Name)) {
        // indexOf ignores case, so "Beach.JPG" shows as "Beach"; it cuts at the first match, so
        // "a.jpg.jpg" shows as "a".
        auto *item = new QListWidgetItem(file.left(file.indexOf(extension, 0, Qt::CaseInsensitive)), list);
        item->setData(Qt::UserRole, dir.filePath(file));
    }
}

void appendToLastLine(QPlainTextEdit *log, const QString &suffix)
{
    // A copy of the edit's cursor is moved to the end, so the text goes after the last character
    // wherever the caret was; setting it back leaves the caret after the suffix.
    QTextCursor cursor = log->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(suffix);
    log->setTextCursor(cursor);
}

} // namespace dw::ui
