#pragma once

#include "ui/accessibility.h"

#include <QFrame>
#include <QPainter> // complete for the draw signal: connecting it registers QPainter *
#include <QStringList>
#include <QWidget>

class QStackedWidget;

namespace dw::ui {

// A row of tabs drawn by the program: the active tab filled with one colour and its caption bold, the
// others with another colour. Only the tabs that fit are measured and drawn, so a day with thousands
// of schedules costs no more than one with ten; arrows at the right end scroll the row.
class TabStrip final : public QWidget, public DrawnItems
{
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);

    // Keeps the current index when it is still valid; otherwise the first tab (none without tabs).
    void setTabs(const QStringList &captions);
    const QStringList &tabs() const { return m_tabs; }
    int count() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    // Emits currentChanged when the index changes.
    void setCurrentIndex(int index);
    // The area of tab i, or an empty rectangle when it is scrolled out of sight.
    QRect tabRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QColor activeColor();
    static QColor inactiveColor();

    // The strip's own drawing of a tab: what its owner's draw handler calls.
    void paintTab(QPainter &painter, int index, const QRect &rect, bool active);

    // A screen reader's items: the tabs.
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::PageTab; }
    QString accessibleControlName() const override
    {
        return m_current >= 0 ? m_tabs.value(m_current) : QStringLiteral("탭 목록");
    }
    int accessibleItemCount() const override { return count(); }
    QString accessibleItemName(int item) const override { return m_tabs.value(item); }
    QRect accessibleItemRect(int item) const override { return tabRect(item); }
    bool accessibleItemSelected(int item) const override { return item == m_current; }
    int accessibleFocusItem() const override { return m_current; }
    void activateAccessibleItem(int item) override { setCurrentIndex(item); }

Q_SIGNALS:
    void currentChanged(int index);
    // Each tab is drawn by the page that owns the strip (TabControl3DrawTab, PageControl4DrawTab); a
    // strip nobody draws for draws itself.
    void drawTab(QPainter *painter, int index, const QRect &rect, bool active);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed
    {
        int index;
        QRect rect;
    };
    QList<Placed> layoutVisible() const;
    bool overflows() const;
    QRect leftArrow() const;
    QRect rightArrow() const;
    void ensureVisible(int index);
    int tabWidth(int index) const;

    QStringList m_tabs;
    int m_current = -1;
    int m_first = 0;
};

// Pages under a tab strip (PageControl1, PageControl2).
class PageControl final : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    void addPage(QWidget *page, const QString &title);
    int currentIndex() const;
    // Shows the page; emits currentChanged when the page changes.
    void setCurrentIndex(int index);
    QWidget *page(int index) const;
    QWidget *currentPage() const;
    TabStrip *tabStrip() const { return m_strip; }

Q_SIGNALS:
    void currentChanged(int index);

private:
    TabStrip *m_strip;
    QStackedWidget *m_stack;
};

// Tabs over one client area whose controls show the chosen tab's item (TabControl1).
class TabControl final : public QFrame
{
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    TabStrip *tabStrip() const { return m_strip; }
    QWidget *clientArea() const { return m_client; }

private:
    TabStrip *m_strip;
    QWidget *m_client;
};

} // namespace dw::ui
