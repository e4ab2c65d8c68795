// What a screen reader gets from the shared controls: the names nameControls gives, and the items of
// the controls the program draws itself.

#include "ui/accessibility.h"
#include "ui/calendargrid.h"
#include "ui/itemspanel.h"
#include "ui/tabstrip.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// What a reader says a control is: the label it is labelled by (Qt's relation; a drop-down box on
// Linux names its current item and is labelled only so), else its name.
QString nameOf(QObject *object)
{
    // An object Qt gives no accessible interface for has no name.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    if (!face)
        return {};
    const auto labels = face->relations(QAccessible::Label);
    // The Label relation wins over the control's own name, so a labelled drop-down box reports its
    // label and not its current item.
    return labels.isEmpty() ? face->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

// March 2026 as the month page lays it out: the 1st a Sunday, today the 2nd, the 3rd selected.
dw::views::CalendarGrid march2026()
{
    // Only the first 31 of the cells get dates; with the 1st a Sunday, cell index is day minus
    // one, and the undated cells after the 31st are what the grid widget leaves out of its
    // children.
    dw::views::CalendarGrid grid;
    grid.kind = dw::views::GridKind::Month;
    grid.year = 2026;
    grid.month = 3;
    grid.rows = 6;
    // Six rows of seven give 42 cells, 11 of them left undated.
    grid.cells.resize(grid.rows * 7);
    for (int day = 1; day <= 31; ++day) {
        dw::views::CalendarCell &cell = grid.cells[day - 1];
        cell.date = QDate(2026, 3, day);
        cell.number = QString::number(day);
    }
    // Cell 0 has an anniversary, cell 1 is today with one repeating and one normal schedule, cell
    // 2 is selected: one dayNames row for each.
    grid.cells[0].anniversaryNames = {u"삼일절"_s};
    grid.cells[1].facts.today = true;
    grid.cells[1].repeatingNames = {u"아침 운동"_s};
    grid.cells[1].normalNames = {u"팀 회의"_s};
    grid.cells[2].color = dw::views::ViewColor::Selected;
    return grid;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A control's name comes from its caption, its hint or the label beside it; labels elsewhere,
    // long notes and labels that name another control are no name.
    void controlNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("labels"); // "text|x,y,w,h", the control at 100,40 100x20
        QTest::addColumn<QString>("name");

        QTest::newRow("picture button: its hint")
            << u"tool"_s << QString() << u"일정 추가"_s << QStringList() << u"일정 추가"_s;
        // Only the bracketed first line of a two-line hint becomes the name, without its brackets.
        QTest::newRow("picture button: the title line of a two-line hint")
            << u"tool"_s << QString() << u"[사용자 환경설정]\n현재 사용자의 데이터, 환경 등을 설정할 수 있습니다."_s
            << QStringList() << u"사용자 환경설정"_s;
        QTest::newRow("captioned button: its caption over its hint")
            << u"push"_s << u"확인"_s << u"저장합니다"_s << QStringList{u"암호|10,40,80,20"_s} << u"확인"_s;
        QTest::newRow("button of signs: its hint")
            << u"push"_s << u"..."_s << u"찾아보기"_s << QStringList() << u"찾아보기"_s;
        QTest::newRow("list: the label above it")
            << u"list"_s << QString() << QString() << QStringList{u"사용자 선택|96,4,80,18"_s} << u"사용자 선택"_s;
        QTest::newRow("drop-down box: the label above it, not its item")
            << u"combo"_s << QString() << QString() << QStringList{u"자동 로그인할 사용자|90,16,140,22"_s}
            << u"자동 로그인할 사용자"_s;
        QTest::newRow("box: the label on its left")
            << u"edit"_s << QString() << QString() << QStringList{u"일정 이름|20,42,70,16"_s} << u"일정 이름"_s;
        QTest::newRow("box: the label just above it")
            << u"edit"_s << QString() << QString() << QStringList{u"관련 링크|100,20,80,16"_s} << u"관련 링크"_s;
        // Of two labels on the control's line, the one ending at x 95 is nearer the control's left
        // edge at 100 than the one ending at 40.
        QTest::newRow("box: the nearer of two labels on its left")
            << u"edit"_s << QString() << QString() << QStringList{u"그룹|0,40,40,20"_s, u"세부 그룹|45,40,50,20"_s}
            << u"세부 그룹"_s;
        // A label on the control's own line wins over one just above it.
        QTest::newRow("box: the label on its line before the one above")
            << u"edit"_s << QString() << QString() << QStringList{u"위|100,18,60,16"_s, u"옆|50,42,40,16"_s} << u"옆"_s;
        QTest::newRow("box: a label of another line is no name")
            << u"edit"_s << QString() << QString() << QStringList{u"아래|20,90,70,16"_s} << QString();
        // This label ends at x -30, 130 to the left of the control, too far to name it.
        QTest::newRow("box: a label too far on the left is no name")
            << u"edit"_s << QString() << QString() << QStringList{u"멀리|-40,40,10,16"_s} << QString();
        // The note sits on the control's line and ends at x 95, yet its length keeps it from being
        // a name.
        QTest::newRow("box: a long note is no name")
            << u"edit"_s << QString() << QString()
            << QStringList{u"※ 사용자 이름은 사용자 선택 화면과, 기본적으로 이름을 나타낼 때 표시됩니다.|0,40,95,16"_s}
            << QString();
        QTest::newRow("box: its hint when no label stands beside it")
            << u"edit"_s << QString() << u"검색어"_s << QStringList() << u"검색어"_s;
        // A label beside the box wins over the box's hint.
        QTest::newRow("box: the label before its hint")
            << u"edit"_s << QString() << u"※ 입력"_s << QStringList{u"닉네임|30,40,60,20"_s} << u"닉네임"_s;
    }
    void controlNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QStringList, labels);
        QFETCH(QString, name);

        QWidget window;
        QWidget *control = nullptr;
        // Any kind not matched here falls to a QLineEdit.
        if (kind == u"tool"_s)
            control = new QToolButton(&window);
        else if (kind == u"push"_s)
            control = new QPushButton(caption, &window);
        else if (kind == u"list"_s)
            control = new QListWidget(&window);
        else if (kind == u"combo"_s) {
            auto *combo = new QComboBox(&window);
            // The item gives the box a current item, which must not become its name.
            combo->addItem(u"kim"_s);
            control = combo;
        } else
            control = new QLineEdit(&window);
        control->setGeometry(100, 40, 100, 20);
        // Rows without a hint set an empty tooltip.
        control->setToolTip(hint);
        QList<QLabel *> made;
        for (const QString &entry : labels) {
            // parts[0] is the text and parts[1] the geometry; each label is a child of the window,
            // like the control, so nameControls can see both.
            const QStringList parts = entry.split(u'|');
            const QStringList g = parts[1].split(u',');
            auto *label = new QLabel(parts[0], &window);
            label->setGeometry(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
            made.append(label);
        }
        // Runs only after every control and label is placed, since which label names a control
        // depends on geometry.
        dw::ui::nameControls(&window);
        QCOMPARE(nameOf(control), name);
        // A label that names a box is its buddy, which a reader reports as its label.
        for (QLabel *label : made)
            QCOMPARE(label->buddy() == control, kind != u"tool"_s && kind != u"push"_s && label->text() == name);
    }

    void aLabelKeepsTheControlItNames()
    {
        QWidget window;
        // The label spans x 40 to 90 on the first box's line only; the second box at y 66 is on
        // another line and gets no name.
        auto *first = new QLineEdit(&window);
        first->setGeometry(100, 40, 100, 20);
        auto *second = new QLineEdit(&window);
        second->setGeometry(100, 66, 100, 20);
        auto *label = new QLabel(u"암호"_s, &window);
        label->setGeometry(40, 40, 50, 20);
        dw::ui::nameControls(&window);
        QCOMPARE(nameOf(first), u"암호"_s);
        QCOMPARE(nameOf(second), QString());
    }

    void dayNames_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("name");
        // A day's name is its full date and weekday, then today, then the anniversaries, or the
        // schedule count followed by the schedule names.
        QTest::newRow("anniversary") << 0 << u"2026년 3월 1일 일요일, 삼일절"_s;
        QTest::newRow("today with schedules") << 1 << u"2026년 3월 2일 월요일, 오늘, 일정 2개: 아침 운동, 팀 회의"_s;
        QTest::newRow("plain day") << 2 << u"2026년 3월 3일 화요일"_s;
    }
    void dayNames()
    {
        QFETCH(int, cell);
        QFETCH(QString, name);
        // march2026 is rebuilt for each row and the row picks the cell.
        QCOMPARE(dw::ui::dayCellName(march2026().cells[cell]), name);
    }

    void aYearCellNamesItsSchedulesWithoutTheirNames()
    {
        dw::views::CalendarCell cell;
        cell.date = QDate(2026, 12, 25);
        // Only the repeating fact is set and there are no name lists, so the name gets a
        // has-schedules note with no count or names.
        cell.facts.repeating = true;
        QCOMPARE(dw::ui::dayCellName(cell), u"2026년 12월 25일 금요일, 일정 있음"_s);
    }

    // The calendar grid is a table of its days: the empty cells around the month are none of them.
    void calendarGridShowsItsDays()
    {
        QWidget window;
        auto *grid = new dw::ui::CalendarGridWidget(&window);
        // Room for the weekday row and six day rows; the cell rectangles below depend on the
        // widget's size.
        grid->setGeometry(0, 0, 490, 420);
        grid->setWeekdayNames({u"일"_s, u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s});
        grid->setGrid(march2026());
        window.show();
        // Waits until the window is exposed so mapToGlobal and the cell rectangles give real
        // screen positions.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(grid);
        QCOMPARE(face->role(), QAccessible::Table);
        QCOMPARE(face->text(QAccessible::Name), u"2026년 3월 달력"_s);
        // Only dated cells are children, so children 0 to 30 are the 1st to the 31st and child 31
        // is null.
        QCOMPARE(face->childCount(), 31);
        QAccessibleInterface *third = face->child(2);
        QVERIFY(third);
        QCOMPARE(third->role(), QAccessible::Cell);
        QCOMPARE(third->text(QAccessible::Name), u"2026년 3월 3일 화요일"_s);
        QVERIFY(third->state().selected);
        QVERIFY(!face->child(1)->state().selected);
        QCOMPARE(face->child(30)->text(QAccessible::Name), u"2026년 3월 31일 화요일"_s);
        QVERIFY(!face->child(31));
        QCOMPARE(third->parent(), face);
        QCOMPARE(face->indexOfChild(third), 2);
        // The cell lies where it is drawn, and a reader's point finds it there.
        const QRect drawn(grid->mapToGlobal(grid->cellRect(1, 2).topLeft()), grid->cellRect(1, 2).size());
        QCOMPARE(third->rect(), drawn);
        QCOMPARE(face->childAt(drawn.center().x(), drawn.center().y()), third);

        // The keyboard's day is the focused cell; a reader's press chooses a day as a click does.
        grid->setFocus();
        // The focused cell starts at the selected 3rd, child 2, and the Right key moves it to
        // child 3.
        QCOMPARE(face->focusChild(), third);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(face->focusChild(), face->child(3));
        QSignalSpy chosen(grid, &dw::ui::CalendarGridWidget::cellChosen);
        // Child 9 is the 10th, a Tuesday in the second day week, so cellChosen carries row 2 and
        // column 2, just as a click there would.
        face->child(9)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0], (QVariantList{2, 2})); // the 10th: day row 2 (after the weekday row), Tuesday
        QCOMPARE(face->focusChild(), face->child(9));

        // A shorter month leaves no stale days behind.
        dw::views::CalendarGrid february = march2026();
        // Clearing the dates of the 29th to 31st leaves a 28-day grid; the 3rd stays, so its
        // interface must still be valid.
        for (int day = 29; day <= 31; ++day)
            february.cells[day - 1].date = QDate();
        grid->setGrid(february);
        QCOMPARE(face->childCount(), 28);
        QVERIFY(!third->state().invalid);
    }

    void tabStripShowsItsTabs()
    {
        dw::ui::TabStrip strip;
        // The strip's name matches the text of tab 0, which is also the selected tab at the start.
        strip.setTabs({u"연별"_s, u"월별"_s, u"주별"_s, u"일별"_s});
        strip.resize(400, 24);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&strip);
        QCOMPARE(face->role(), QAccessible::PageTabList);
        QCOMPARE(face->text(QAccessible::Name), u"연별"_s);
        QCOMPARE(face->childCount(), 4);
        QCOMPARE(face->child(1)->role(), QAccessible::PageTab);
        QCOMPARE(face->child(1)->text(QAccessible::Name), u"월별"_s);
        QVERIFY(face->child(0)->state().selected);
        QSignalSpy changed(&strip, &dw::ui::TabStrip::currentChanged);
        // A reader's press on tab 3 makes it current, emits currentChanged once and marks that tab
        // as selected.
        face->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(strip.currentIndex(), 3);
        QCOMPARE(changed.size(), 1);
        QVERIFY(face->child(3)->state().selected);
    }

    void itemsPanelShowsItsEntries()
    {
        dw::ui::ItemsPanel panel;
        panel.resize(200, 60);
        // The panel is never shown: its entries are children as soon as setItems runs.
        panel.setItems({u"09:00 팀 회의"_s, u"09:30 치과 예약"_s});
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&panel);
        QCOMPARE(face->role(), QAccessible::List);
        QCOMPARE(face->childCount(), 2);
        QCOMPARE(face->child(1)->role(), QAccessible::ListItem);
        QCOMPARE(face->child(1)->text(QAccessible::Name), u"09:30 치과 예약"_s);
        QSignalSpy clicked(&panel, &dw::ui::ItemsPanel::itemClicked);
        face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
        // itemClicked carries the row of the pressed entry, here 1.
        QCOMPARE(clicked[0][0].toInt(), 1);
    }
};

// QTEST_MAIN because the cases create widgets, which need a full application object.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
