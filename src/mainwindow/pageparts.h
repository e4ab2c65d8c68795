#pragma once

// Controls that the list, clean-up and routine pages build alike.

#include "core/views/dayview.h"
#include "core/views/schedulelist.h"

#include <QFrame>
#include <QString>

#include <memory>

class QDateEdit;
namespace dw::ui {
class DateBox;
}
class QLabel;
class QTextEdit;
class QToolButton;
class RichEditClass;
struct MainWindowState;

namespace dw::ui {
class LinkLabel;
}

// The logged-in user's stores as the pages read them.
dw::views::ViewSource pageSource(const MainWindowState &state);

// The window a page's questions and file dialogs stand over: the one its panel is placed in (a page is
// a child of its panel).
QWidget *pageWindow(const QObject *page);

// The delete of a listed schedule: asks "정말로 삭제하시겠습니까?"; on Yes deletes it and reports a
// refusal. False when the answer was No (nothing else happens then).
bool askAndDeleteRow(QWidget *parent, const dw::views::ViewSource &source, const dw::ScheduleListRow &row);

// A date-only picker of the table's days, in Korean, showing the given format.
dw::ui::DateBox *makeTableDatePicker(QWidget *parent, const char *name, const QString &format);
QToolButton *makePageButton(QWidget *parent, const char *name, const QString &caption);

// A click on a schedule's link label (the day view's, the list's, the clean-up page's): asks, then
// opens it as a schedule's link may be opened; an empty link does nothing.
void openScheduleLink(const QObject *page, const QString &link);

// The selected schedule of a report list: name, group, detail group, time text, link (its label's
// click is the page's), alarm mark and the details file. Its controls carry the names the page gives.
class SchedulePanel final : public QFrame
{
    Q_OBJECT
public:
    struct Names
    {
        const char *panel, *name, *group, *detailGroup, *time, *link, *alarm, *details;
    };
    SchedulePanel(QWidget *parent, const Names &names);
    ~SchedulePanel() override;

    // Shows the record; an unknown kind shows no time text rather than what the last one showed.
    void showRecord(const dw::views::RecordView &view);
    void clear();
    dw::ui::LinkLabel *linkLabel() const { return m_link; }

private:
    QLabel *m_name;
    QLabel *m_group;
    QLabel *m_detailGroup;
    QLabel *m_time;
    dw::ui::LinkLabel *m_link;
    QLabel *m_alarm;
    QTextEdit *m_details;
    std::unique_ptr<RichEditClass> m_detailsLinks;
};
