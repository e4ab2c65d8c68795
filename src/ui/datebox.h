#pragma once

#include <QDateEdit>

class QCalendarWidget;

namespace dw::ui {

// The planner's one calendar convention, as the views: Korean names, weeks from Sunday, Sundays in
// red and the other days (Saturdays too) in black.
void setUpCalendar(QCalendarWidget *calendar);

// The planner's date box: Korean names, only the days of the schedule table (1980 to 2029), and a
// date typed as in any date field: a click selects the part under it (year, month or day), digits
// replace that part and move on to the next one, and the date is taken on Enter, on leaving the box
// or by the arrows. Its calendar popup starts on Sunday and shows Sundays in red, as the views do.
class DateBox final : public QDateEdit
{
    Q_OBJECT
public:
    DateBox(QWidget *parent, const char *name, const QString &format, bool calendarPopup = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace dw::ui
