#include "ui/datebox.h"

#include "core/views/viewsource.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCharFormat>

#include <algorithm>

namespace dw::ui {

namespace {

const QLocale &korean()
{
    static const QLocale locale(QLocale::Korean, QLocale::SouthKorea);
    return locale;
}

// What a whole date written in the box may hold on its way: digits, the separators and the
// weekday of the usual ways of writing a date.
bool mayBecomeADate(const QString &text)
{
    static const QRegularExpression characters(QStringLiteral("^[0-9\\s\\-./년월일화수목금토요()\\[\\]]{0,40}$"));
    return characters.match(text).hasMatch();
}

// The date a whole written date names: "2024-02-29", "2024.2.29.", "2024/02/29", "20240229" or
// "2024년 2월 29일", a weekday after it allowed ("목", "(목)", "목요일") and not checked. A box without
// a year also takes a month and a day ("02-29", "0229", "2월 29일") in the year it holds. A year
// outside the box's range gives its nearest day; nullopt for a text that names no date.
std::optional<QDate> writtenDate(const QString &text, const QDate &held, const QDate &first, const QDate &last,
                                 bool yearShown)
{
    static const QRegularExpression fullDigits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression full(
        QStringLiteral("^(\\d{4})\\s*(?:[-./]|년)\\s*(\\d{1,2})\\s*(?:[-./]|월)\\s*(\\d{1,2})\\s*(?:일|\\.)?"
                       "(?:\\s*[\\[(]?\\s*[월화수목금토일](?:요일)?\\s*[\\])]?)?$"));
    static const QRegularExpression dayDigits(QStringLiteral("^(\\d{2})(\\d{2})$"));
    static const QRegularExpression day(QStringLiteral("^(\\d{1,2})\\s*(?:[-./]|월)\\s*(\\d{1,2})\\s*(?:일|\\.)?$"));

    const QString trimmed = text.trimmed();
    int year = held.year();
    int month = 0;
    int dayOfMonth = 0;
    QRegularExpressionMatch match = fullDigits.match(trimmed);
    if (!match.hasMatch())
        match = full.match(trimmed);
    if (match.hasMatch()) {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        dayOfMonth = match.captured(3).toInt();
    } else {
        if (yearShown)
            return std::nullopt;
        match = dayDigits.match(trimmed);
        if (!match.hasMatch())
            match = day.match(trimmed);
        if (!match.hasMatch())
            return std::nullopt;
        month = match.captured(1).toInt();
        dayOfMonth = match.captured(2).toInt();
    }
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
        return std::nullopt;
    if (year < first.year())
        return first;
    if (year > last.year())
        return last;
    const QDate date(year, month, dayOfMonth);
    if (!date.isValid())
        return std::nullopt;
    return std::clamp(date, first, last);
}

bool isEditingKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Copy)
               || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
               || event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll);
    }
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
    // A date set from outside replaces whatever was being written.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        setWriting(false);
        noteShown();
    });
    // Each keystroke on a part of the date; a whole date being written is followed where it is typed.
    connect(lineEdit(), &QLineEdit::textChanged, this, &DateBox::noteShown);
}

QDate DateBox::shownDate() const
{
    QString text = lineEdit()->text();
    if (m_writing)
        return dateWritten(text).value_or(date());
    int pos = lineEdit()->cursorPosition();
    if (QDateEdit::validate(text, pos) != QValidator::Acceptable)
        return date();
    const QDate shown = dateTimeFromText(text).date();
    return shown.isValid() ? shown : date();
}

void DateBox::noteShown()
{
    // Told at every keystroke, changed or not: a date set while the box's signals were blocked
    // leaves nothing to compare with.
    Q_EMIT shownDateChanged(shownDate());
}

void DateBox::takeShownDate()
{
    // A change is told by dateChanged, and with it shownDateChanged; taking what was shown already
    // tells nothing.
    if (m_writing)
        takeWrittenDate(true);
    else
        interpretText();
}

void DateBox::setWriting(bool on) const
{
    m_writing = on;
    // The date edit follows its text and cursor through the line edit's signals and would put its
    // own text back at once: while a whole date is written, it hears nothing of it.
    lineEdit()->blockSignals(on);
}

std::optional<QDate> DateBox::dateWritten(const QString &text) const
{
    return writtenDate(text, date(), minimumDate(), maximumDate(), displayedSections() & YearSection);
}

bool DateBox::startWriting(const QString &text)
{
    if (!dateWritten(text))
        return false;
    setWriting(true);
    lineEdit()->setText(text.trimmed());
    noteShown();
    return true;
}

void DateBox::takeWrittenDate(bool signalled)
{
    if (!m_writing)
        return;
    setWriting(false);
    // Set as the value, never as a text for the date edit to read again: it reads a text through
    // the parts of its format and the part being edited, and may keep a part of the old date. A
    // text that names no date gives back the date the box held.
    const QDate written = dateWritten(lineEdit()->text()).value_or(date());
    const QSignalBlocker blocker(signalled ? nullptr : this);
    setDate(written);
}

QValidator::State DateBox::validate(QString &input, int &pos) const
{
    if (m_writing && mayBecomeADate(input))
        return QValidator::Intermediate;
    QString formatted = input;
    int formattedPos = pos;
    const QValidator::State state = QDateEdit::validate(formatted, formattedPos);
    // The paste of the line edit's menu: a whole date pasted into the text is written over it.
    if (state != QValidator::Acceptable && m_inMenu) {
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty() && input.contains(pasted) && dateWritten(pasted)) {
            setWriting(true);
            input = pasted;
            pos = int(pasted.size());
            return QValidator::Intermediate;
        }
    }
    input = formatted;
    pos = formattedPos;
    return state;
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    QLineEdit *edit = lineEdit();
    const bool typesText = !event->text().isEmpty() && event->text().at(0).isPrint()
                           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (!m_writing) {
        if (event->matches(QKeySequence::Paste) && startWriting(QGuiApplication::clipboard()->text())) {
            event->accept();
            return;
        }
        // Typing over the whole text writes a whole date, not the part under the cursor.
        if (typesText && edit->hasSelectedText() && edit->selectedText() == edit->text()) {
            setWriting(true);
            edit->insert(event->text());
            noteShown();
            event->accept();
            return;
        }
    } else if (typesText || isEditingKey(event)) {
        // The line edit's own editing, without the parts of the display format. Straight to it, as
        // the spin box passes keys on; an ignored key goes on to this box's parents.
        static_cast<QObject *>(edit)->event(event);
        noteShown();
        return;
    } else if (event->key() == Qt::Key_Escape) {
        setWriting(false);
        setDate(date()); // its own text again
    } else {
        // Enter then takes the date and tells it, once, as for typed digits; the arrows and Tab
        // act on the date just written.
        takeWrittenDate(event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter);
    }
    QDateEdit::keyPressEvent(event);
    // A digit may have moved on to the next part and put the text in its format again.
    noteShown();
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    takeWrittenDate(true);
    QDateEdit::focusOutEvent(event);
}

void DateBox::contextMenuEvent(QContextMenuEvent *event)
{
    m_inMenu = true;
    QDateEdit::contextMenuEvent(event);
    m_inMenu = false;
    noteShown(); // a date pasted from the menu
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The middle button pastes the selection of the desktop.
        if (mouse->button() == Qt::MiddleButton && !m_writing && QGuiApplication::clipboard()->supportsSelection()
            && startWriting(QGuiApplication::clipboard()->text(QClipboard::Selection)))
            return true;
        // The click has placed the cursor: the part under it is selected, so that digits replace it.
        // A selection made by dragging is left as it is.
        if (!m_writing && !lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace dw::ui
