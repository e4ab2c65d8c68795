/*
 * Builds the Home page's widgets at fixed positions on the given panel and fills them from today's
 * summary. The constructor lays out a gradient title ribbon, a calendar picture with the day's
 * label over it, four text labels beside it, and a row of four tool buttons made from a table.
 * refresh asks the views layer for a HomeSummary of today, copies its fields into the labels, and
 * passes the anniversary lookup's first error to the main window link. The button handlers set the
 * shared selected date where they need it and leave navigation to the link.
 */
#include "mainwindow/homepage.h"

#include "core/text/clock.h"
#include "core/views/summary.h"
#include "mainwindow/mainwindowart.h"
#include "mainwindow/mainwindowstate.h"
#include "ui/elidedlabel.h"
#include "ui/mainwindowlink.h"
#include "ui/screenfont.h"
#include "ui/session.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {

// Every label here shows a text of the day: names too long for it end in "…".
QLabel *makeLabel(QWidget *parent, const char *name, int pointSize, bool bold, const char *color)
{
    // The label is returned as a plain QLabel, and the parent widget owns it through Qt's
    // parent-child ownership.
    auto *label = new dw::ui::ElidedLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont f = label->font();
    // A point size of 0 keeps the inherited size; Label46 and Label44 pass 0.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    // A null color keeps the palette's text color; "#ff0000" becomes the style sheet "color:
    // #ff0000;".
    if (color)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return label;
}

} // namespace

HomePage::HomePage(dw::ui::MainWindowLink &link, MainWindowState &state, QFrame *panel)
    : MainPage(panel), m_link(link), m_state(state)
{
    using dw::ui::Glyph;
    // A ribbon under the profile box with the title of today's summary.
    Image3 = new QLabel(panel);
    Image3->setObjectName(QStringLiteral("Image3"));
    dw::ui::setScreenFontRole(Image3, dw::ui::ScreenFontRole::Keeps);
    Image3->setGeometry(16, 100, 520, 30);
    Image3->setText(QStringLiteral("  오늘의 일정"));
    QFont titleFont = Image3->font();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    Image3->setFont(titleFont);
    // The selector matches the object name Image3, so the name set above is what applies the
    // gradient and the rounded corners.
    Image3->setStyleSheet(QStringLiteral(
        "QLabel#Image3 { color: white; border-radius: 3px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
        " stop:0 #3c78b4, stop:1 #cfe3f5); }"));

    Image29 = new QLabel(panel);
    Image29->setObjectName(QStringLiteral("Image29"));
    dw::ui::setScreenFontRole(Image29, dw::ui::ScreenFontRole::Keeps);
    Image29->setPixmap(dw::mainwindow::calendarPagePixmap(QSize(56, 56)));
    Image29->setGeometry(20, 142, 56, 56);
    // Label42 is a child of the picture, so its geometry is relative to the 56x56 pixmap: it
    // covers the lower 36 pixels, centred, and refresh writes the day there.
    Label42 = makeLabel(Image29, "Label42", 16, true, nullptr);
    Label42->setAlignment(Qt::AlignCenter);
    Label42->setGeometry(0, 16, 56, 36);

    Label46 = makeLabel(panel, "Label46", 0, true, "#ff0000");
    Label46->setGeometry(90, 140, 440, 20);
    Label43 = makeLabel(panel, "Label43", 11, true, "#0000ff");
    Label43->setGeometry(90, 162, 300, 22);
    Label44 = makeLabel(panel, "Label44", 0, false, nullptr);
    Label44->setGeometry(90, 186, 300, 20);
    // The names go on in the column of the counts, beside the calendar picture rather than under it.
    Label45 = makeLabel(panel, "Label45", 0, false, nullptr);
    Label45->setGeometry(90, 210, 446, 92);
    Label45->setWordWrap(true);
    Label45->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QColor glyphColor(52, 89, 140);
    // Each row gives a button's object name, its hint (used for both the tooltip and the caption),
    // its glyph, the member that receives it and the slot its click runs.
    const struct
    {
        const char *name;
        const char *hint;
        Glyph glyph;
        QToolButton **slot;
        void (HomePage::*click)();
    } buttons[] = {
        {"SpeedButton24", "사용자 설정", Glyph::Settings, &SpeedButton24, &HomePage::SpeedButton24Click},
        {"SpeedButton10", "일별 일정 보기", Glyph::Views, &SpeedButton10, &HomePage::SpeedButton10Click},
        {"SpeedButton11", "해당 날짜 일정편집", Glyph::Edit, &SpeedButton11, &HomePage::SpeedButton11Click},
        {"SpeedButton28", "일정 정리", Glyph::Cleanup, &SpeedButton28, &HomePage::SpeedButton28Click},
    };
    int left = 20;
    for (const auto &b : buttons) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setText(QString::fromUtf8(b.hint));
        button->setIcon(QIcon(dw::ui::glyphPixmap(b.glyph, 24, glyphColor)));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // Each button is 120 wide and left moves by 128, which leaves 8-pixel gaps: x is 20, 148,
        // 276 and 404, and the last button ends at 524.
        button->setGeometry(left, 312, 120, 56);
        connect(button, &QToolButton::clicked, this, b.click);
        *b.slot = button;
        left += 128;
    }
}

void HomePage::refresh()
{
    const QDate today = dw::Clock::today();
    // The source is built from the session's state and from the shared flag for showing done
    // schedules in views.
    const dw::views::ViewSource source = dw::views::ViewSource::of(dw::ui::session().state(), m_state.ShowDoneInViews);
    // The lookup is kept outside the summary call so that any error it collects while the summary
    // is built can be reported after the labels are set.
    dw::views::AnniversaryLookup anniversaries(source.user);
    const dw::views::HomeSummary s = dw::views::buildHomeSummary(source, anniversaries, today);
    Label46->setText(s.anniversaries);
    Label42->setText(s.day);
    Label43->setText(s.count);
    Label44->setText(s.done);
    Label45->setText(s.names);
    m_link.reportAnniversaryError(anniversaries.firstError());
}

void HomePage::SpeedButton24Click()
{
    // The user's own page ("사용자 정보") of the settings dialog.
    m_link.openSettingsDialog(2);
}

void HomePage::SpeedButton10Click()
{
    // Today becomes the shared selected date before the day page is shown and the link's
    // FlatButton2Click runs.
    m_state.SelectedDate = dw::Clock::today();
    m_link.showDayPage();
    m_link.FlatButton2Click();
}

void HomePage::SpeedButton11Click()
{
    m_state.SelectedDate = dw::Clock::today();
    // The date just stored in the shared state is the one handed to the list.
    m_link.showDayInList(m_state.SelectedDate);
}

void HomePage::SpeedButton28Click()
{
    m_link.FlatButton27Click();
}
