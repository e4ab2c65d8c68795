// The report list as a user drives it: keys move between rows, Tab leaves the list, a click
// selects a whole row, a header click names its column, and rows are one line high.

#include "ui/schedulereportlist.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace dw;

class ScheduleReportListTest final : public QObject
{
    Q_OBJECT

    static QList<ScheduleListRow> fiveRows()
    {
        QList<ScheduleListRow> rows;
        for (int i = 0; i < 5; ++i)
            rows.append({QString::number(i), QString(), QStringLiteral("일반"), QStringLiteral("일반"),
                         QStringLiteral("2025-03-1%1").arg(i), QStringLiteral("오전 9:00"),
                         QStringLiteral("일정 %1").arg(i)});
        return rows;
    }

private Q_SLOTS:
    // Keys act on rows as in a list: Home and End reach the first and last row, left and right
    // leave the row alone.
    void keysMoveBetweenRows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("up") << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("end") << 1 << int(Qt::Key_End) << 4;
        QTest::newRow("home") << 3 << int(Qt::Key_Home) << 0;
        QTest::newRow("left") << 2 << int(Qt::Key_Left) << 2;
        QTest::newRow("right") << 2 << int(Qt::Key_Right) << 2;
    }
    void keysMoveBetweenRows()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, expected);
        ui::ScheduleReportList list;
        list.resize(500, 200);
        list.setRows(fiveRows());
        list.show();
        list.setCurrentRow(from);
        QSignalSpy selected(&list, &ui::ScheduleReportList::rowSelected);
        QTest::keyClick(&list, Qt::Key(key));
        QCOMPARE(list.currentRow(), expected);
        QCOMPARE(list.selectedRow()->id, QString::number(expected));
        QCOMPARE(selected.isEmpty(), expected == from);
    }

    // Tab moves the focus to the next control instead of to the next cell.
    void tabLeavesTheList()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *list = new ui::ScheduleReportList(&window);
        auto *edit = new QLineEdit(&window);
        layout->addWidget(list);
        layout->addWidget(edit);
        list->setRows(fiveRows());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(list->currentRow(), 1);
    }

    // A click on any cell selects its whole row; a click on a header names its column.
    void clicks()
    {
        ui::ScheduleReportList list;
        list.resize(600, 200);
        list.setRows(fiveRows());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy selected(&list, &ui::ScheduleReportList::rowSelected);
        const QRect cell = list.visualRect(list.model()->index(3, 6));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(list.currentRow(), 3);
        QCOMPARE(list.selectedRow()->name, QStringLiteral("일정 3"));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0][0].toInt(), 3);
        for (int column = 1; column < 7; ++column)
            QVERIFY(list.selectionModel()->isSelected(list.model()->index(3, column)));

        QSignalSpy header(&list, &ui::ScheduleReportList::headerClicked);
        QHeaderView *top = list.horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(4) + top->sectionSize(4) / 2, top->height() / 2));
        QCOMPARE(header.size(), 1);
        QCOMPARE(header[0][0].toInt(), 4);
    }

    // Rows are one line of the list's font high, also after the font grows; the hidden id column
    // stays hidden.
    void rowsFitTheFont()
    {
        ui::ScheduleReportList list;
        list.resize(500, 200);
        list.setRows(fiveRows());
        list.show();
        QVERIFY(list.isColumnHidden(0));
        const auto oneLine = [&list] {
            const int line = QFontMetrics(list.font()).height();
            return list.rowHeight(2) >= line && list.rowHeight(2) < 2 * line;
        };
        QVERIFY(oneLine());
        QFont bigger = list.font();
        bigger.setPointSize(bigger.pointSize() * 3);
        list.setFont(bigger);
        QVERIFY(oneLine());
    }
};

QTEST_MAIN(ScheduleReportListTest)
#include "tst_schedulereportlist.moc"
