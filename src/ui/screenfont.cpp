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
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>

namespace dw::ui {

namespace {

constexpr const char *kRoleProperty = "dwScreenFontRole";

// The role a control of no stated role has, by its widget type.
ScreenFontRole roleByType(const QWidget *w)
{
    if (qobject_cast<const QFontComboBox *>(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QLabel *>(w)
        || qobject_cast<const QCheckBox *>(w) || qobject_cast<const QToolButton *>(w)
        || qobject_cast<const QDateTimeEdit *>(w) || qobject_cast<const QTreeView *>(w)
        || qobject_cast<const QTableView *>(w) || qobject_cast<const CalendarGridWidget *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const ItemsPanel *>(w))
        return ScreenFontRole::Wears;
    if (qobject_cast<const QRadioButton *>(w) || qobject_cast<const QPushButton *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QListView *>(w))
        return ScreenFontRole::Keeps;
    if (qobject_cast<const QTabWidget *>(w) || qobject_cast<const QStackedWidget *>(w)
        || qobject_cast<const PageControl *>(w) || qobject_cast<const TabControl *>(w)
        || qobject_cast<const TabStrip *>(w))
        return ScreenFontRole::WearsWithContents;
    if (qobject_cast<const QGroupBox *>(w))
        return ScreenFontRole::HoldsContents;
    const QMetaObject *meta = w->metaObject();
    if (meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject)
        return ScreenFontRole::WearsWithContents;
    return ScreenFontRole::Keeps;
}

// The role stated where the control was made, else its widget type's; a page of a page control
// wears the font with its contents.
ScreenFontRole roleOf(const QWidget *w, bool page)
{
    if (const QVariant stated = w->property(kRoleProperty); stated.isValid())
        return ScreenFontRole(stated.toInt());
    return page ? ScreenFontRole::WearsWithContents : roleByType(w);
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
            // A scroll area of no stated role (one that lets the main window's pages or a dialog
            // scroll on a small screen) stands for what it shows.
            if (auto *scroll = qobject_cast<QScrollArea *>(child);
                scroll && scroll->widget() && !scroll->property(kRoleProperty).isValid())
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
        const ScreenFontRole role = roleOf(child, page);
        const bool wears = role == ScreenFontRole::Wears || role == ScreenFontRole::WearsWithContents;
        if (role == ScreenFontRole::WearsWithContents || role == ScreenFontRole::HoldsContents)
            applyFont(fontName, child, wears);
        if (wears) {
            setFamily(child, fontName);
        } else {
            if (containerTakesFont)
                setFamily(child, child->font().family());
            if (role == ScreenFontRole::ShowsFont) {
                if (auto *chooser = qobject_cast<QFontComboBox *>(child))
                    chooser->setCurrentFont(QFont(fontName));
            }
        }
    }
}

} // namespace

void setScreenFontRole(QWidget *control, ScreenFontRole role)
{
    control->setProperty(kRoleProperty, int(role));
}

void ApplyFontToControls(const QString &fontName, QWidget *parent)
{
    if (parent)
        applyFont(fontName, parent, false);
}

void ApplyFontToAddedControls(const QString &fontName, QWidget *container)
{
    if (container) {
        const ScreenFontRole role = roleOf(container, false);
        applyFont(fontName, container, role == ScreenFontRole::Wears || role == ScreenFontRole::WearsWithContents);
    }
}

} // namespace dw::ui
