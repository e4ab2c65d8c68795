#include "ui/windowkeys.h"

#include "ui/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace dw::ui {

namespace {

// Controls whose tops lie closer than this stand on one line.
constexpr int kLineTolerance = 8;

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// Qt's own compound controls hold their parts; a tab widget and a plain scroll area only hold
// panels of controls (a tab widget's focus goes to its tab bar, which stands among them).
bool isCompound(const QWidget *widget)
{
    if (qobject_cast<const QTabWidget *>(widget))
        return false;
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTabBar *>(widget)
           || widget->inherits("QCalendarWidget");
}

QList<QWidget *> inReadingOrder(QList<QWidget *> widgets)
{
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget *a, const QWidget *b) { return a->geometry().top() < b->geometry().top(); });
    // Lines: a control joins the line of the first control whose top lies within the tolerance.
    QList<QWidget *> ordered;
    for (qsizetype start = 0; start < widgets.size();) {
        qsizetype end = start + 1;
        const int top = widgets[start]->geometry().top();
        while (end < widgets.size() && widgets[end]->geometry().top() - top < kLineTolerance)
            ++end;
        QList<QWidget *> line = widgets.mid(start, end - start);
        std::stable_sort(line.begin(), line.end(), [](const QWidget *a, const QWidget *b) {
            return a->geometry().left() < b->geometry().left();
        });
        ordered += line;
        start = end;
    }
    return ordered;
}

void collectControls(QWidget *container, QList<QWidget *> &controls)
{
    QList<QWidget *> children;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow())
            children.append(w);
    }
    for (QWidget *child : inReadingOrder(children)) {
        if (takesTab(child) && !child->focusProxy())
            controls.append(child);
        if (!isCompound(child))
            collectControls(child, controls);
    }
}

bool isButton(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget);
}

bool canTakeFocus(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && takesTab(widget);
}

QPushButton *defaultButton(const QWidget *window)
{
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && button->isVisible() && button->isEnabled() && button->window() == window)
            return button;
    }
    return nullptr;
}

// Fields from which Enter means "done": they have no Enter of their own.
bool entersDefault(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !qobject_cast<const QAbstractSpinBox *>(edit->parentWidget())
               && !qobject_cast<const QComboBox *>(edit->parentWidget());
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget)
           || qobject_cast<const QSlider *>(widget);
}

class WindowKeys final : public QObject
{
public:
    WindowKeys(QWidget *window, QWidget *firstField) : QObject(window), m_window(window), m_firstField(firstField)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show || (event->type() == QEvent::WindowActivate && m_justShown)) {
            // After the show and the activation that follows it have run their course: the
            // window's own show handler chooses its page first, and the activation puts the focus
            // on the first control of the chain, which is often a title bar's button.
            m_justShown = event->type() == QEvent::Show;
            QTimer::singleShot(0, this, [this] { focusFirstField(); });
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                return pressForEnter();
        }
        return false;
    }

private:
    // The window's first field, else the first control that is no push or tool button (the title
    // bars' help and close buttons come first in a line but are not where work starts; a window's
    // tabs are), else the first.
    void focusFirstField()
    {
        if (canTakeFocus(m_firstField)) {
            m_firstField->setFocus(Qt::TabFocusReason);
            return;
        }
        // A field the window put the focus in keeps it.
        QWidget *focus = m_window->focusWidget();
        if (focus && focus->isVisible() && m_window->isAncestorOf(focus) && !isButton(focus))
            return;
        QList<QWidget *> controls;
        collectControls(m_window, controls);
        QWidget *first = nullptr;
        for (QWidget *control : std::as_const(controls)) {
            if (!canTakeFocus(control))
                continue;
            if (!first)
                first = control;
            if (!isButton(control)) {
                first = control;
                break;
            }
        }
        if (first)
            first->setFocus(Qt::TabFocusReason);
    }

    // Enter reached the window: no control below used it.
    bool pressForEnter()
    {
        QWidget *focus = m_window->focusWidget();
        if (!focus)
            return false;
        if (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) {
            auto *button = static_cast<QAbstractButton *>(focus);
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (!entersDefault(focus))
            return false;
        if (QPushButton *button = defaultButton(m_window)) {
            button->click();
            return true;
        }
        return false;
    }

    QWidget *m_window;
    QPointer<QWidget> m_firstField;
    bool m_justShown = false;
};

} // namespace

bool focusFirstControl(QWidget *panel)
{
    if (!panel)
        return false;
    QList<QWidget *> controls;
    collectControls(panel, controls);
    for (QWidget *control : std::as_const(controls)) {
        if (canTakeFocus(control)) {
            control->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void setUpAddedControls(QWidget *panel)
{
    nameControls(panel);
    // Tab leaves a table as it leaves any control, as the grids the program was first built with
    // did; the arrows go from cell to cell.
    const QList<QAbstractItemView *> views = panel->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        view->setTabKeyNavigation(false);
}

void setUpWindowKeys(QWidget *window, QWidget *firstField)
{
    setUpAddedControls(window);
    new WindowKeys(window, firstField);
}

} // namespace dw::ui
