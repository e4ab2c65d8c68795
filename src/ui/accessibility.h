#pragma once

// What a screen reader hears: a name for every control a user can reach, and the items of the
// controls the program draws itself (calendar days, tabs, hour entries) as children of their control.

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace dw::ui {

// Gives every control of the window that takes the focus and has no name yet the name it shows
// beside it: a picture button its hint (the first line, without the brackets of a "[title]" hint),
// a box or list the label on its left or just above it (made the label's buddy, so that the reader
// also tells which label belongs to it). Called once a window's controls are built; a control that
// has its caption, an accessible name or a buddy label keeps it.
void nameControls(QWidget *window);

// Names one control. Qt on Linux reads a drop-down box's current item as its name and its label
// through a relation: a box gets a label that only a reader meets.
void setControlName(QWidget *control, const QString &name);

// Lays out every panel of the window that has a layout, so that its controls stand where they will
// be shown: what naming and the tab order read.
void activateLayouts(QWidget *window);

// A hint as a name: its first non-empty line, without the brackets around a "[title]" line.
QString nameFromHint(const QString &hint);

// A control that draws its own items tells a screen reader about them through this; the control
// calls exposeDrawnItems() in its constructor and accessibleItemFocusMoved() when its keyboard
// item changes.
class DrawnItems
{
public:
    virtual ~DrawnItems() = default;
    virtual QAccessible::Role accessibleRole() const = 0;
    virtual QAccessible::Role accessibleItemRole() const = 0;
    // The control's name when it has none of its own.
    virtual QString accessibleControlName() const = 0;
    virtual int accessibleItemCount() const = 0;
    virtual QString accessibleItemName(int item) const = 0;
    // In the control's own coordinates.
    virtual QRect accessibleItemRect(int item) const = 0;
    virtual bool accessibleItemSelected(int item) const = 0;
    // The item the keyboard is on, -1 for none.
    virtual int accessibleFocusItem() const { return -1; }
    // What a click on the item does.
    virtual void activateAccessibleItem(int item) = 0;

protected:
    // Installs, once per run, the factory that gives such controls their interface.
    static void exposeDrawnItems();
    // Tells a reader that the keyboard moved to another item of the control.
    static void accessibleItemFocusMoved(QWidget *control, int item);
};

} // namespace dw::ui
