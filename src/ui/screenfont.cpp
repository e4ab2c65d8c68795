#include "screenfont.h"

#include "ui/calendargrid.h"
#include "ui/itemspanel.h"
#include "ui/tabstrip.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace dw::ui {

void ApplyFontToControls(const QString &fontName, QWidget *parent)
{
    if (!parent)
        return;
    const auto setFamily = [&fontName](QWidget *w) {
        QFont f = w->font();
        f.setFamily(fontName);
        w->setFont(f);
    };
    const auto children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (auto *chooser = qobject_cast<QFontComboBox *>(child)) {
            chooser->setCurrentFont(QFont(fontName));
            continue;
        }
        // Containers: panels, group boxes, pages and page stacks pass the font on and keep theirs.
        const QMetaObject *meta = child->metaObject();
        const bool plainContainer = meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject
                                    || qobject_cast<QGroupBox *>(child)
                                    || qobject_cast<QStackedWidget *>(child);
        if (plainContainer) {
            ApplyFontToControls(fontName, child);
            continue;
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
            ApplyFontToControls(fontName, tabs);
            continue;
        }
        // Page and tab controls pass the font on and wear it too.
        if (qobject_cast<PageControl *>(child) || qobject_cast<TabControl *>(child)) {
            ApplyFontToControls(fontName, child);
            setFamily(child);
            continue;
        }
        if (qobject_cast<QRadioButton *>(child))
            continue;
        if (qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child)
            || qobject_cast<QComboBox *>(child) || qobject_cast<QLineEdit *>(child)
            || qobject_cast<QDateTimeEdit *>(child) || qobject_cast<QAbstractItemView *>(child)
            || qobject_cast<QTextEdit *>(child) || qobject_cast<QTabBar *>(child) || qobject_cast<TabStrip *>(child)
            || qobject_cast<CalendarGridWidget *>(child) || qobject_cast<ItemsPanel *>(child))
            setFamily(child);
    }
}

} // namespace dw::ui
