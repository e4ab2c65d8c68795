// The report list as a user drives it: keys move between rows, Tab leaves the list, a click
// selects a whole row, a header click names its column, rows are one line high, and a cell's text
// lands where the style's own drawing puts it.

#include "ui/schedulereportlist.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

using namespace dw;
using namespace Qt::StringLiterals;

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

    static QImage painted(ui::ScheduleReportList &list)
    {
        QImage image(list.viewport()->size(), QImage::Format_RGB32);
        list.viewport()->render(&image);
        return image;
    }

    // Where a cell's text is inked (its grid lines left out) and the colour of its strongest stroke.
    struct Ink
    {
        QRect box;
        QColor colour;
    };
    static Ink inkOf(const QImage &image, const QRect &cell)
    {
        const QColor background = image.pixelColor(cell.left() + 1, cell.top() + 1);
        const auto distance = [&background](const QColor &c) {
            return qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                   + qAbs(c.blue() - background.blue());
        };
        Ink ink;
        int strongest = 0;
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int d = distance(c);
                if (d < 120)
                    continue;
                ink.box |= QRect(x, y, 1, 1);
                if (d > strongest) {
                    strongest = d;
                    ink.colour = c;
                }
            }
        return ink;
    }

private Q_SLOTS:
    // The list paints a cell's text itself, once, instead of through the style's three layouts; the
    // text must still land where the style puts it (alignment, elision, the selection's colour).
    void cellsDrawnAsTheStyleDraws_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("selected");
        QTest::newRow("name, left") << 6 << 190 << false;
        QTest::newRow("group, centred") << 2 << 64 << false;
        QTest::newRow("date, centred, selected") << 4 << 90 << true;
        QTest::newRow("date, narrow, elided") << 4 << 44 << false;
        QTest::newRow("time, narrow, elided, selected") << 5 << 40 << true;
    }
    void cellsDrawnAsTheStyleDraws()
    {
        QFETCH(int, column);
        QFETCH(int, width);
        QFETCH(bool, selected);
        ui::ScheduleReportList list;
        list.resize(600, 200);
        list.setRows(fiveRows());
        list.setColumnWidth(column, width);
        list.setCurrentRow(selected ? 2 : -1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect cell = list.visualRect(list.model()->index(2, column));
        const Ink ours = inkOf(painted(list), cell);
        list.setItemDelegate(new QStyledItemDelegate(&list));
        const Ink style = inkOf(painted(list), cell);

        QVERIFY(!style.box.isEmpty());
        QVERIFY2(qAbs(ours.box.left() - style.box.left()) <= 1 && qAbs(ours.box.right() - style.box.right()) <= 1
                     && qAbs(ours.box.top() - style.box.top()) <= 1
                     && qAbs(ours.box.bottom() - style.box.bottom()) <= 1,
                 qPrintable(QStringLiteral("ours %1,%2 %3x%4, the style's %5,%6 %7x%8")
                                .arg(ours.box.x())
                                .arg(ours.box.y())
                                .arg(ours.box.width())
                                .arg(ours.box.height())
                                .arg(style.box.x())
                                .arg(style.box.y())
                                .arg(style.box.width())
                                .arg(style.box.height())));
        QVERIFY2(qAbs(ours.colour.red() - style.colour.red()) + qAbs(ours.colour.green() - style.colour.green())
                         + qAbs(ours.colour.blue() - style.colour.blue())
                     < 60,
                 qPrintable(ours.colour.name() + QStringLiteral(" against ") + style.colour.name()));
    }

    // Around the texts, the list draws a cell's panel only (its grid lines, the selection): pixel for
    // pixel what the style draws for an item without text, selected or not, enabled or not.
    void panelsDrawnAsTheStyleDraws_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled") << false;
    }
    void panelsDrawnAsTheStyleDraws()
    {
        QFETCH(bool, enabled);
        ui::ScheduleReportList list;
        list.resize(600, 200);
        list.setRows(QList<ScheduleListRow>(5, ScheduleListRow{QStringLiteral("1")}));
        // No focus frame: the list never draws one.
        list.setFocusPolicy(Qt::NoFocus);
        list.setCurrentRow(2);
        list.setEnabled(enabled);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QImage ours = painted(list);
        list.setItemDelegate(new QStyledItemDelegate(&list));
        QCOMPARE(ours, painted(list));
    }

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

    // Every column shows the caption, width, alignment and row text its entry in the columns table
    // gives; the id column is hidden.
    void columnsFollowTheTable()
    {
        ui::ScheduleReportList list;
        list.resize(600, 200);
        const ScheduleListRow row{u"7"_s, u"O"_s, u"학교"_s, u"수학"_s, u"2025-03-10"_s, u"오전 9:00"_s, u"숙제"_s};
        list.setRows({row});
        QAbstractItemModel *model = list.model();
        QCOMPARE(model->columnCount(), views::kListColumnCount);
        QStringList captions;
        for (int c = 0; c < views::kListColumnCount; ++c) {
            const views::ListColumn &column = views::kListColumns[size_t(c)];
            captions.append(model->headerData(c, Qt::Horizontal).toString());
            const int alignment = column.centred ? int(Qt::AlignCenter) : 0;
            QCOMPARE(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), alignment);
            QCOMPARE(model->index(0, c).data(Qt::TextAlignmentRole).toInt(), alignment);
            QCOMPARE(model->index(0, c).data().toString(), row.*column.text);
            // No narrower than the header allows; the last column takes the room left over.
            if (c > views::kIdColumn && c < views::kListColumnCount - 1)
                QCOMPARE(list.columnWidth(c), std::max(column.width, list.horizontalHeader()->minimumSectionSize()));
        }
        QCOMPARE(captions,
                 (QStringList{QString(), u"O"_s, u"그룹"_s, u"세부"_s, u"날짜"_s, u"시간"_s, u"일정 이름"_s}));
        QVERIFY(list.isColumnHidden(views::kIdColumn));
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
