/*
 * Names a window's reachable controls for screen readers and exposes the items of self-drawn
 * controls as accessible children. nameControls first activates every layout so that geometry is
 * final, then passes each child widget to nameControl. nameControl tries, in order, a button's
 * hint, a label or option button beside the field, the hint, the placeholder, the group title,
 * fixed calendar and list names, and finally a tab page title. For controls that implement
 * DrawnItems, a factory installed once gives Qt a DrawnItemsInterface, which registers one
 * DrawnItemInterface per item index on demand and deletes them all when it is destroyed. Every
 * query goes back to the control's DrawnItems methods, so items follow the control's current
 * contents.
 */
#include "ui/accessibility.h"

#include "ui/schedulereportlist.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace dw::ui {

namespace {

// Labels longer than this are notes under a field, not its name.
constexpr int kLongestLabelName = 40;
// How far a label may stand from its field: on the left, or above it.
constexpr int kLabelGapLeft = 120;
constexpr int kLabelGapAbove = 30;

// Turns a caption into spoken text: HTML is reduced to plain text, every ampersand (mnemonic
// marker) is dropped and whitespace is collapsed, so "&Save  file" gives "Save file".
QString plainText(const QString &text)
{
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    plain.remove(u'&');
    return plain.simplified();
}

// The pieces of Qt's compound controls (the edit of a spin or combo box) go by their control's name.
bool isPartOfCompound(const QWidget *widget)
{
    // The pieces of a spin box or combo box are skipped by nameControl, so only the compound
    // control itself is named.
    const QWidget *parent = widget->parentWidget();
    return parent && (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent));
}

bool hasHangul(const QString &text)
{
    // True if any character lies in the precomposed Hangul syllable block, U+AC00 to U+D7A3.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// A caption of signs ("<", "...", "+1") says nothing to a listener: the hint names such a button.
bool hasName(const QWidget *widget)
{
    if (!widget->accessibleName().trimmed().isEmpty())
        return true;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const QString caption = plainText(button->text());
        // A caption with Hangul syllables always counts as a name. Any other non-empty caption
        // counts only when the button has no tooltip, so a sign caption on a hinted button is
        // renamed from its hint.
        return hasHangul(caption) || (!caption.isEmpty() && widget->toolTip().isEmpty());
    }
    // Other widgets without an accessible name count as unnamed; their label is looked up later by
    // nameControl.
    return false;
}

// Qt's own parts of a calendar, which it leaves without a name.
QString calendarPartName(const QWidget *widget)
{
    static const struct
    {
        const char *objectName;
        const char *name;
    } parts[] = {{"qt_calendar_calendarview", "날짜 선택"},
                 {"qt_calendar_yearedit", "연도"},
                 {"qt_calendar_monthbutton", "월 선택"},
                 {"qt_calendar_yearbutton", "연도 선택"}};
    // Matched by the object names Qt gives the internal widgets of its calendar.
    for (const auto &part : parts) {
        if (widget->objectName() == QLatin1String(part.objectName))
            return QString::fromUtf8(part.name);
    }
    return {};
}

// A control alone on a tab page goes by the page's title.
QString pageTitle(const QWidget *widget)
{
    // Walks up to the window. A widget whose grandparent is a QTabWidget is a page (its parent is
    // the tab widget's internal stack), and that page's tab text is returned. The innermost page
    // found wins.
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *stack = w->parentWidget();
        const auto *tabs = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs) {
            const int index = tabs->indexOf(const_cast<QWidget *>(w));
            if (index >= 0)
                return plainText(tabs->tabText(index));
        }
    }
    return {};
}

// The label standing on the widget's left on its line, else the one just above it: the nearest, in
// the widget's own parent, that names no other control yet.
QWidget *labelBeside(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    // A widget without a parent has no siblings to search.
    if (!parent)
        return nullptr;
    const QRect field = widget->geometry();
    QWidget *best = nullptr;
    int bestScore = std::numeric_limits<int>::max();
    // Scores each visible sibling that is a buddy-less label, a radio button or a check button
    // with 1 to 40 characters of text; the lowest score wins.
    for (QObject *o : parent->children()) {
        // An option or check button over a list names it as a label would.
        auto *option = qobject_cast<QAbstractButton *>(o);
        if (option && !qobject_cast<QRadioButton *>(o) && !qobject_cast<QCheckBox *>(o))
            option = nullptr;
        auto *label = qobject_cast<QLabel *>(o);
        // Labels that already have a buddy are skipped, so one label never names two fields.
        if ((!label && !option) || o == widget || static_cast<QWidget *>(o)->isHidden() || (label && label->buddy()))
            continue;
        const QString text = plainText(label ? label->text() : option->text());
        if (text.isEmpty() || text.size() > kLongestLabelName)
            continue;
        const QRect r = static_cast<QWidget *>(o)->geometry();
        int score = std::numeric_limits<int>::max();
        // On the same line, the centres lie within half the taller height and the gap runs from -4
        // to 120 pixels; the score is the gap. A label with right edge 95 and a field with left
        // edge 100 scores 5.
        const int gapLeft = field.left() - r.right();
        const bool sameLine = std::abs(r.center().y() - field.center().y()) <= std::max(r.height(), field.height()) / 2;
        if (sameLine && gapLeft >= -4 && gapLeft <= kLabelGapLeft)
            score = gapLeft;
        const int gapAbove = field.top() - r.bottom();
        const bool overField = r.left() >= field.left() - 40 && r.left() <= field.right();
        // Above the field, the label's left edge lies from 40 px left of the field to its right
        // edge, and its bottom is at most 30 px above the field (2 px of overlap allowed). The
        // score is 120 plus the gap, so 6 px above scores 126 and loses to any same-line label
        // closer than 118.
        if (overField && gapAbove >= -2 && gapAbove <= kLabelGapAbove)
            score = std::min(score, kLabelGapLeft + gapAbove); // a label on the line comes first
        // The comparison is strict, so on a tie the earlier child in parent order keeps its place.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<QWidget *>(o);
        }
    }
    return best;
}

void nameControl(QWidget *widget)
{
    // A button the mouse alone reaches (the background button) is still met by a reader's review.
    const bool reachable = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget);
    // Windows, compound pieces and controls that already have a name are left alone.
    if (!reachable || widget->isWindow() || isPartOfCompound(widget) || hasName(widget))
        return;
    // Qt reads a list's, a table's and a box's name from the control alone: the name is set on it,
    // and a label beside it becomes its buddy as well, which a reader tells as its label.
    const auto nameIt = [widget](const QString &name) {
        setControlName(widget, name);
        return true;
    };
    const QString hint = nameFromHint(widget->toolTip());
    // A button takes its hint before any label beside it.
    if (qobject_cast<QAbstractButton *>(widget) && !hint.isEmpty() && nameIt(hint))
        return;
    if (QWidget *beside = labelBeside(widget)) {
        if (auto *label = qobject_cast<QLabel *>(beside)) {
            // The real label becomes the buddy and the name is set directly, so no hidden reader
            // label is added for it.
            label->setBuddy(widget);
            widget->setAccessibleName(plainText(label->text()));
        } else {
            // An option or check button beside the field names it through setControlName, since it
            // cannot be a buddy.
            nameIt(plainText(static_cast<QAbstractButton *>(beside)->text()));
        }
        return;
    }
    // From here on, each source is tried only when no label stands beside the widget.
    if (!hint.isEmpty() && nameIt(hint))
        return;
    if (const auto *edit = qobject_cast<QLineEdit *>(widget);
        edit && !edit->placeholderText().isEmpty() && nameIt(edit->placeholderText()))
        return;
    if (const auto *group = qobject_cast<QGroupBox *>(widget->parentWidget());
        group && !plainText(group->title()).isEmpty() && nameIt(plainText(group->title())))
        return;
    if (const QString part = calendarPartName(widget); !part.isEmpty() && nameIt(part))
        return;
    if (qobject_cast<QDateEdit *>(widget) && nameIt(QStringLiteral("날짜")))
        return;
    if (qobject_cast<ScheduleReportList *>(widget) && nameIt(QStringLiteral("일정 목록")))
        return;
    // Last resort: the title of the tab page that holds the control.
    if (const QString title = pageTitle(widget); !title.isEmpty())
        nameIt(title);
}

// The interface of one drawn item: it lives as long as its control's interface, which registered it.
class DrawnItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Keeps the control in a QPointer, so an item outliving its control reports itself invalid
    // instead of touching a deleted widget.
    DrawnItemInterface(QWidget *control, DrawnItems *items, int index)
        : m_control(control), m_items(items), m_index(index)
    {
    }

    // Valid while the control lives and the index is below the current count, so items dropped
    // when the count shrinks report invalid.
    bool isValid() const override { return m_control && m_index < m_items->accessibleItemCount(); }
    // Items have no QObject of their own; Qt reaches them through the id their parent registered.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_items->accessibleItemName(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_items->accessibleItemRect(m_index);
        // The item's rectangle is kept in control coordinates and mapped to the screen here; an
        // empty rectangle means the item is not shown.
        return r.isEmpty() ? QRect() : QRect(m_control->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return m_items->accessibleItemRole(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = m_items->accessibleItemSelected(m_index);
        s.focusable = m_control->focusPolicy() != Qt::NoFocus;
        // Focused only when the control has the keyboard focus and its keyboard item is this one.
        s.focused = m_control->hasFocus() && m_items->accessibleFocusItem() == m_index;
        s.invisible = !m_control->isVisible() || m_items->accessibleItemRect(m_index).isEmpty();
        s.offscreen = s.invisible;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered, so a reader can press an item.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Pressing runs the control's activateAccessibleItem, which does what a click on the item
        // would.
        if (action == pressAction() && isValid())
            m_items->activateAccessibleItem(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QWidget> m_control;
    DrawnItems *m_items;
    int m_index;
};

class DrawnItemsInterface final : public QAccessibleWidget
{
public:
    DrawnItemsInterface(QWidget *control, DrawnItems *items)
        : QAccessibleWidget(control, items->accessibleRole()), m_items(items)
    {
    }
    // Deletes every child interface this interface registered, which is why the items live exactly
    // as long as it does.
    ~DrawnItemsInterface() override
    {
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // Without an accessible name of its own, the control uses the name its DrawnItems gives.
        return t == QAccessible::Name && own.isEmpty() ? m_items->accessibleControlName() : own;
    }
    int childCount() const override { return m_items->accessibleItemCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Child interfaces are made on demand: asking for child 5 first registers children 0 to 5.
        // The ids are kept so the same interface comes back each time, and m_ids is mutable
        // because child() is const.
        while (m_ids.size() <= index) {
            auto *item = new DrawnItemInterface(widget(), m_items, int(m_ids.size()));
            m_ids.append(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_ids[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Bounded by the current count too, so ids past a shrunken count are not reported as
        // children.
        for (int i = 0; i < m_ids.size() && i < childCount(); ++i) {
            if (QAccessible::accessibleInterface(m_ids[i]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The screen point is mapped to control coordinates, and the first item whose rectangle
        // contains it is returned.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (m_items->accessibleItemRect(i).contains(at))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!widget()->hasFocus())
            return nullptr;
        const int item = m_items->accessibleFocusItem();
        // An accessibleFocusItem of -1 means no item has the keyboard, so there is no focus child.
        return item >= 0 ? child(item) : nullptr;
    }

private:
    DrawnItems *m_items;
    mutable QList<QAccessible::Id> m_ids;
};

QAccessibleInterface *drawnItemsFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // DrawnItems is not a QObject, so dynamic_cast is needed. Returning null for any other widget
    // lets Qt build its usual interface.
    if (auto *items = dynamic_cast<DrawnItems *>(widget))
        return new DrawnItemsInterface(widget, items);
    return nullptr;
}

} // namespace

void activateLayouts(QWidget *window)
{
    // Before the first show the controls of a laid-out panel still stand where they were made.
    if (window->layout())
        window->layout()->activate();
    // Every nested layout is activated too, except those of child windows, which lay themselves
    // out.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->layout() && !w->isWindow())
            w->layout()->activate();
    }
}

void setControlName(QWidget *control, const QString &name)
{
    control->setAccessibleName(name);
    // A combo box also gets a hidden label made its buddy, which the reader tells as its label.
    if (qobject_cast<QComboBox *>(control) && control->parentWidget()) {
        auto *label = new QLabel(name, control->parentWidget());
        label->setObjectName(QStringLiteral("readerLabel"));
        label->hide();
        label->setBuddy(control);
    }
}

QString nameFromHint(const QString &hint)
{
    // "[Open]\nOpens a file" gives "Open", "\n  Next" gives "Next", and an empty hint gives an
    // empty name.
    const QStringList lines = hint.split(u'\n');
    for (const QString &line : lines) {
        QString name = line.trimmed();
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

void nameControls(QWidget *window)
{
    // Layouts come first so that labelBeside compares the positions the controls will be shown at.
    activateLayouts(window);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls)
        nameControl(control);
}

void DrawnItems::exposeDrawnItems()
{
    // A function-local static is initialised once, so the factory is installed only on the first
    // call of any such control.
    static const bool installed = [] {
        QAccessible::installFactory(drawnItemsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void DrawnItems::accessibleItemFocusMoved(QWidget *control, int item)
{
    // Nothing is sent while no reader is active or when the keyboard is on no item (-1).
    if (!QAccessible::isActive() || item < 0)
        return;
    QAccessibleEvent event(control, QAccessible::Focus);
    // The event names the item as a child index of the control.
    event.setChild(item);
    QAccessible::updateAccessibility(&event);
}

} // namespace dw::ui
