#pragma once

#include <QDateEdit>

#include <optional>

class QCalendarWidget;

namespace dw::ui {

// The planner's one calendar convention, as the views: Korean names, weeks from Sunday, Sundays in
// red and the other days (Saturdays too) in black.
void setUpCalendar(QCalendarWidget *calendar);

// The planner's date box: Korean names, only the days of the schedule table (1980 to 2029), and a
// date typed as in any date field: a click selects the part under it (year, month or day), digits
// replace that part and move on to the next one, and the date is taken on Enter, on leaving the box
// or by the arrows. Typing over the whole text, or pasting, takes a whole date in the usual ways of
// writing one ("2024-02-29", "2024.2.29", "20240229", "2024년 2월 29일"), when it is taken as typed
// digits are; a year outside the table gives its nearest day. Its calendar popup starts on Sunday and
// shows Sundays in red, as the views do.
//
// What the box shows is what counts: shownDate() is the date its text names now, typed part by part
// or written whole, before Enter or leaving the box takes it as date(); shownDateChanged follows every
// keystroke and every change of date(), for labels that describe the date. A button beside the box or a save
// that reads the date calls takeShownDate() first (a click on a button that takes no focus leaves the
// box as it was), so that a typed year counts without leaving the box.
class DateBox final : public QDateEdit
{
    Q_OBJECT
public:
    DateBox(QWidget *parent, const char *name, const QString &format, bool calendarPopup = true);

    QValidator::State validate(QString &input, int &pos) const override;

    // The date the text names now; date() while the text names none (a part half typed).
    QDate shownDate() const;
    // Takes the shown date as the box's date, as Enter does: dateChanged when it changed, and the
    // text shows the date taken.
    void takeShownDate();

Q_SIGNALS:
    void shownDateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::optional<QDate> dateWritten(const QString &text) const;
    bool startWriting(const QString &text);
    // Takes the written date; signalled: dateChanged tells a change now, else the caller's step does.
    void takeWrittenDate(bool signalled);
    void setWriting(bool on) const;
    // Tells shownDateChanged.
    void noteShown();

    // The box holds a whole date being written (typed over the whole text, or pasted), not the
    // display format's parts. A paste from the line edit's menu starts it while validating.
    mutable bool m_writing = false;
    bool m_inMenu = false;
};

} // namespace dw::ui
