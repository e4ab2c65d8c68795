#include "ui/datebox.h"

#include "core/views/viewsource.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTextCharFormat>

namespace dw::ui {

namespace {

const QLocale &korean()
{
    static const QLocale locale(QLocale::Korean, QLocale::SouthKorea);
    return locale;
}

} // namespace

void setUpCalendar(QCalendarWidget *calendar)
{
    calendar->setLocale(korean());
    calendar->setFirstDayOfWeek(Qt::Sunday);
    QTextCharFormat plain;
    plain.setForeground(QColor(Qt::black));
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    for (int day = Qt::Monday; day <= Qt::Saturday; ++day)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(day), plain);
    calendar->setWeekdayTextFormat(Qt::Sunday, red);
}

DateBox::DateBox(QWidget *parent, const char *name, const QString &format, bool calendarPopup) : QDateEdit(parent)
{
    setObjectName(QLatin1String(name));
    setLocale(korean());
    setDisplayFormat(format);
    setDateRange(dw::views::firstTableDay(), dw::views::lastTableDay());
    // Half-typed dates are not taken: a page refilled (or focused) at every digit would end the typing.
    setKeyboardTracking(false);
    setCalendarPopup(calendarPopup);
    // The popup is a window of its own and does not take this box's locale; the popup takes over
    // the calendar.
    if (calendarPopup) {
        auto *calendar = new QCalendarWidget;
        calendar->setObjectName(QStringLiteral("calendar"));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        setUpCalendar(calendar);
        setCalendarWidget(calendar);
    }
    lineEdit()->installEventFilter(this);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // The click has placed the cursor: the part under it is selected, so that digits replace it. A
    // selection made by dragging is left as it is.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(watched, event);
}

} // namespace dw::ui
