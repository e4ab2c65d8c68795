#include "ui/screenfont.h"

#include "ui/calendargrid.h"
#include "ui/itemspanel.h"
#include "ui/tabstrip.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <initializer_list>

namespace dw::ui {

namespace {

// Classes whose contents take the font.
constexpr std::initializer_list<QStringView> kContainers{u"TPanel",       u"TForm2",    u"TFlatPanel", u"TTabControl",
                                                         u"TPageControl", u"TTabSheet", u"TGroupBox"};
// Classes that take the font themselves.
constexpr std::initializer_list<QStringView> kWearers{
    u"TLabel",      u"TFlatButton",   u"TPageControl", u"TSpeedButton",    u"TTabSheet", u"TComboBox",
    u"TTabControl", u"TFontComboBox", u"TFlatEdit",    u"TDateTimePicker", u"TCheckBox", u"TListView",
    u"TRichEdit",   u"TJvRichEdit",   u"TPanel",       u"TStringGrid",     u"TBitBtn",   u"TJvItemsPanel"};

// The other classes of the designer names, which keep their fonts.
constexpr std::initializer_list<QStringView> kOtherClasses{
    u"TEdit",        u"TButton",        u"TRadioButton", u"TImage",         u"TListBox",       u"TCheckListBox",
    u"TLabeledEdit", u"TMemo",          u"TTrackBar",    u"TProgressBar",   u"TRxSpinEdit",    u"TJvSpinEdit",
    u"TSpinEdit",    u"TRxGIFAnimator", u"TRotateImage", u"TJvColorButton", u"TMonthCalendar", u"TJvTMTimeline",
    u"TChart",       u"TCGauge",        u"TScrollBox",   u"TShape",         u"TBevel",         u"TUpDown",
    u"TMaskEdit",    u"TRadioGroup",    u"TStatusBar",   u"TSplitter",      u"TTreeView",      u"TJvFontComboBox"};

bool isOneOf(QStringView name, std::initializer_list<QStringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The class a control of no designer name stands for, by its widget type.
QString classByType(const QWidget *w)
{
    if (qobject_cast<const QFontComboBox *>(w))
        return QStringLiteral("TFontComboBox");
    if (qobject_cast<const QComboBox *>(w))
        return QStringLiteral("TComboBox");
    if (qobject_cast<const QLabel *>(w))
        return QStringLiteral("TLabel");
    if (qobject_cast<const QCheckBox *>(w))
        return QStringLiteral("TCheckBox");
    if (qobject_cast<const QRadioButton *>(w))
        return QStringLiteral("TRadioButton");
    if (qobject_cast<const QToolButton *>(w))
        return QStringLiteral("TSpeedButton");
    if (qobject_cast<const QPushButton *>(w))
        return QStringLiteral("TButton");
    if (qobject_cast<const QLineEdit *>(w))
        return QStringLiteral("TEdit");
    if (qobject_cast<const QDateTimeEdit *>(w))
        return QStringLiteral("TDateTimePicker");
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return QStringLiteral("TSpinEdit");
    if (qobject_cast<const QTreeView *>(w))
        return QStringLiteral("TListView");
    if (qobject_cast<const QListView *>(w))
        return QStringLiteral("TListBox");
    if (qobject_cast<const QTableView *>(w) || qobject_cast<const CalendarGridWidget *>(w))
        return QStringLiteral("TStringGrid");
    if (qobject_cast<const QTextEdit *>(w))
        return QStringLiteral("TRichEdit");
    if (qobject_cast<const QTabWidget *>(w) || qobject_cast<const PageControl *>(w))
        return QStringLiteral("TPageControl");
    if (qobject_cast<const TabControl *>(w) || qobject_cast<const TabStrip *>(w))
        return QStringLiteral("TTabControl");
    if (qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("TGroupBox");
    if (qobject_cast<const ItemsPanel *>(w))
        return QStringLiteral("TJvItemsPanel");
    const QMetaObject *meta = w->metaObject();
    if (meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject)
        return QStringLiteral("TPanel");
    return QString();
}

// Controls keep their designer names ("Panel3", "FlatButton8"), whose stem is their class; names of
// our own ("MonthGrid", "HourItems9") say nothing, and the widget type decides.
QString controlClass(const QWidget *w, bool page)
{
    static const QRegularExpression designerName(QStringLiteral("^([A-Z][A-Za-z]*[A-Za-z])[0-9]+$"));
    const QString name = w->objectName();
    if (name == u"Form2")
        return QStringLiteral("TForm2");
    if (const QRegularExpressionMatch match = designerName.match(name); match.hasMatch()) {
        QString kind = u'T' + match.captured(1);
        if (isOneOf(kind, kContainers) || isOneOf(kind, kWearers) || isOneOf(kind, kOtherClasses))
            return kind;
    }
    return page ? QStringLiteral("TTabSheet") : classByType(w);
}

// The controls inside a container, with whether each is a page of a page control.
QList<std::pair<QWidget *, bool>> contents(QWidget *container)
{
    QList<std::pair<QWidget *, bool>> result;
    const auto addPages = [&result](auto *pages) {
        for (int i = 0; i < pages->count(); ++i)
            result.append({pages->widget(i), true});
    };
    if (auto *tabs = qobject_cast<QTabWidget *>(container)) {
        addPages(tabs);
    } else if (auto *stack = qobject_cast<QStackedWidget *>(container)) {
        addPages(stack);
    } else if (auto *pages = qobject_cast<PageControl *>(container)) {
        for (int i = 0; QWidget *page = pages->page(i); ++i)
            result.append({page, true});
    } else {
        // A tab control's controls lie on its client area; its tabs take the font with it.
        QWidget *parent = container;
        if (auto *tabControl = qobject_cast<TabControl *>(container))
            parent = tabControl->clientArea();
        for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // A scroll area that is no control of the design (one that lets the main window's pages
            // scroll on a small screen) stands for what it shows.
            if (auto *scroll = qobject_cast<QScrollArea *>(child);
                scroll && scroll->widget() && controlClass(scroll, false).isEmpty())
                child = scroll->widget();
            result.append({child, false});
        }
    }
    return result;
}

void setFamily(QWidget *w, const QString &family)
{
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

// containerTakesFont: the container's own font will change, and a child that is to keep its font
// must hold its family itself, or it would follow the container's.
void applyFont(const QString &fontName, QWidget *parent, bool containerTakesFont)
{
    for (const auto &[child, page] : contents(parent)) {
        const QString kind = controlClass(child, page);
        const bool wears = isOneOf(kind, kWearers);
        if (isOneOf(kind, kContainers))
            applyFont(fontName, child, wears);
        if (wears) {
            setFamily(child, fontName);
        } else {
            if (containerTakesFont)
                setFamily(child, child->font().family());
            if (kind == u"TJvFontComboBox") {
                if (auto *chooser = qobject_cast<QFontComboBox *>(child))
                    chooser->setCurrentFont(QFont(fontName));
            }
        }
    }
}

} // namespace

void ApplyFontToControls(const QString &fontName, QWidget *parent)
{
    if (parent)
        applyFont(fontName, parent, false);
}

void ApplyFontToAddedControls(const QString &fontName, QWidget *container)
{
    if (container)
        applyFont(fontName, container, isOneOf(controlClass(container, false), kWearers));
}

} // namespace dw::ui
