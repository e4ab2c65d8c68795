/*
 * Helpers the pages share: reaching the logged-in user's stores, finding the window a page's
 * dialogs stand over, the asked delete of a listed row, the date picker and button the pages build
 * alike, and SchedulePanel, a frame showing one selected schedule. The free functions keep no
 * state and read the session when called. A SchedulePanel is built once with the object names its
 * page passes, then filled by showRecord or emptied by clear.
 */
#include "mainwindow/pageparts.h"

#include "core/richtext/detailsdocument.h"
#include "core/text/clock.h"
#include "core/views/schedulelist.h"
#include "mainwindow/mainwindowart.h"
#include "mainwindow/mainwindowstate.h"
#include "ui/RichEditClass.h"
#include "ui/datebox.h"
#include "ui/elidedlabel.h"
#include "ui/messages.h"
#include "ui/screenfont.h"
#include "ui/session.h"
#include "ui/urlopener.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

dw::views::ViewSource pageSource(const MainWindowState &state)
{
    // Pairs the session's login state with the main window's show-completed setting, so every page
    // reads the stores the same way.
    return dw::views::ViewSource::of(dw::ui::session().state(), state.ShowDoneInViews);
}

QWidget *pageWindow(const QObject *page)
{
    // A page's parent is its panel; when there is no parent or it is not a widget, the result is
    // null.
    const auto *panel = qobject_cast<const QWidget *>(page->parent());
    return panel ? panel->window() : nullptr;
}

void openScheduleLink(const QObject *page, const QString &link)
{
    if (!link.isEmpty())
        dw::ui::openScheduleLinkAfterQuestion(pageWindow(page), link);
}

bool askAndDeleteRow(QWidget *parent, const dw::views::ViewSource &source, const dw::ScheduleListRow &row)
{
    // No returns false at once. Yes returns true even when the delete fails (the error is shown),
    // so true means the user agreed, not that the row is gone.
    if (!dw::ui::askYesNo(parent, QStringLiteral("정말로 삭제하시겠습니까?")))
        return false;
    if (!dw::views::deleteRowSchedule(source, row))
        dw::ui::showError(parent, QStringLiteral("해당 일정을 삭제하는데 실패하였습니다!"));
    return true;
}

dw::ui::DateBox *makeTableDatePicker(QWidget *parent, const char *name, const QString &format)
{
    auto *picker = new dw::ui::DateBox(parent, name, format);
    // Starts on today clamped into the tables' range. The width is a long sample date measured in
    // the picker's own font, plus 36 pixels of room.
    picker->setDate(dw::views::clampToTable(dw::Clock::today()));
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("2000년 00월 00일 수요일")) + 36);
    return picker;
}

QToolButton *makePageButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(false);
    // A page button takes no focus, so clicking it leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

SchedulePanel::SchedulePanel(QWidget *parent, const Names &names) : QFrame(parent)
{
    setObjectName(QLatin1String(names.panel));
    dw::ui::setScreenFontRole(this, dw::ui::ScreenFontRole::WearsWithContents);
    setFrameShape(QFrame::StyledPanel);
    // Each text field is an eliding label whose text the user can select with the mouse.
    auto label = [this](const char *name) {
        auto *l = new dw::ui::ElidedLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_name = label(names.name);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_group = label(names.group);
    m_detailGroup = label(names.detailGroup);
    m_time = label(names.time);
    m_link = new dw::ui::LinkLabel(this);
    m_link->setObjectName(QLatin1String(names.link));
    m_alarm = new QLabel(this);
    m_alarm->setObjectName(QLatin1String(names.alarm));
    dw::ui::setScreenFontRole(m_alarm, dw::ui::ScreenFontRole::Keeps);
    m_alarm->setPixmap(dw::ui::glyphPixmap(dw::ui::Glyph::About, 16, QColor(200, 60, 40)));
    m_alarm->setToolTip(QStringLiteral("알람"));
    // Hidden until showRecord meets a record with an alarm.
    m_alarm->hide();
    m_details = new QTextEdit(this);
    m_details->setObjectName(QLatin1String(names.details));
    m_details->setReadOnly(true);
    m_detailsLinks = RichEditClass::attachLinks(this, m_details);
    m_details->setAccessibleName(QStringLiteral("세부 내용"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto *title = new QHBoxLayout;
    title->addWidget(m_name, 1);
    title->addWidget(m_alarm);
    column->addLayout(title);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("그룹"), m_group);
    form->addRow(QStringLiteral("세부"), m_detailGroup);
    form->addRow(QStringLiteral("시간"), m_time);
    form->addRow(QStringLiteral("링크"), m_link);
    column->addLayout(form);
    column->addWidget(m_details, 1);
}

SchedulePanel::~SchedulePanel() = default;

void SchedulePanel::showRecord(const dw::views::RecordView &view)
{
    m_alarm->setVisible(view.alarm);
    m_name->setText(view.name);
    m_group->setText(view.group);
    m_detailGroup->setText(view.detailGroup);
    m_time->setText(view.time);
    m_link->setText(view.link);
    // Cleared first so the previous record's details do not stay if nothing is loaded for this
    // one.
    m_details->clear();
    const dw::LoginState &state = dw::ui::session().state();
    // The details file is looked up by current user and record id, and read with the session's
    // cipher.
    dw::LoadDetailsFile(state.CurrentUser, view.id, m_details->document(), state.cipher());
}

void SchedulePanel::clear()
{
    // The link label is a QLabel too, so one loop empties all five text fields.
    for (QLabel *l : std::initializer_list<QLabel *>{m_name, m_group, m_detailGroup, m_time, m_link})
        l->clear();
    m_alarm->hide();
    m_details->clear();
}
