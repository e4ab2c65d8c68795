// The day page's time-flow chart: on a crowded day only the label boxes that show are drawn. Its
// strip of days: what a screen reader finds in it.

#include "mainwindow/dayviewwidgets.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace dw;
using namespace Qt::StringLiterals;

namespace {

views::ChartPoint point(double hours, bool period, const QString &label)
{
    views::ChartPoint p;
    p.x = hours;
    p.period = period;
    p.y = period ? 2 : 1;
    p.label = label;
    return p;
}

} // namespace

class DayViewWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chartDrawsTheBoxesThatShow_data()
    {
        QTest::addColumn<QList<views::ChartPoint>>("points");
        QTest::addColumn<int>("hidden"); // boxes wholly under later ones

        QTest::newRow("one") << QList<views::ChartPoint>{point(9.5, false, u"회의(9:30)"_s)} << 0;
        // A longer label at the same minute drawn first shows at both ends; a shorter one does not.
        QTest::newRow("same minute, longer first")
            << QList<views::ChartPoint>{point(12, false, u"아주 긴 이름의 점심 약속(12:00)"_s),
                                        point(12, false, u"점심(12:00)"_s)}
            << 0;
        QTest::newRow("same minute, shorter first")
            << QList<views::ChartPoint>{point(12, false, u"점심(12:00)"_s),
                                        point(12, false, u"아주 긴 이름의 점심 약속(12:00)"_s)}
            << 1;
        // Boxes of the two rows never hide each other.
        QTest::newRow("two rows") << QList<views::ChartPoint>{point(8, true, u"수학(8:00, 1교시)"_s),
                                                              point(8, false, u"수학(8:00)"_s)}
                                  << 0;
        // Pushed inside the chart at its edges, where boxes of different points meet.
        QTest::newRow("edges") << QList<views::ChartPoint>{point(0, false, u"자정 일(0:00)"_s),
                                                           point(0.1, false, u"일(0:06)"_s),
                                                           point(23.9, false, u"늦은 일 하나(23:54)"_s),
                                                           point(24, false, u"끝(24:00)"_s)}
                               << 0;
        QList<views::ChartPoint> crowded;
        QRandomGenerator random(7);
        for (int i = 0; i < 2000; ++i) {
            const int minute = int(random.bounded(24 * 60));
            crowded.append(point(minute / 60.0, random.bounded(10) == 0,
                                 u"일정 %1(%2:%3)"_s.arg(random.bounded(100000)).arg(minute / 60).arg(minute % 60)));
        }
        std::stable_sort(crowded.begin(), crowded.end(),
                         [](const views::ChartPoint &a, const views::ChartPoint &b) { return a.x < b.x; });
        QTest::newRow("2000 on one day") << crowded << -1;
    }
    void chartDrawsTheBoxesThatShow()
    {
        QFETCH(QList<views::ChartPoint>, points);
        QFETCH(int, hidden);
        mainwindow::TimeFlowChart chart;
        chart.resize(700, 300);
        chart.setPoints(points);
        const QList<mainwindow::TimeFlowChart::LabelBox> boxes = chart.labelBoxes();
        QCOMPARE(boxes.size(), points.size());
        // Pixel by pixel: a box shows where no later box of its row paints over it (an outlined
        // rectangle paints one column past its right edge).
        int notShown = 0;
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const QRect &box = boxes[i].rect;
            QVERIFY(box.left() >= 0 && box.right() + 1 < chart.width());
            std::vector<bool> covered(size_t(box.width() + 1), false);
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const QRect &later = boxes[j].rect;
                if (later.top() != box.top())
                    continue;
                for (int c = later.left(); c <= later.left() + later.width(); ++c) {
                    if (c >= box.left() && c <= box.left() + box.width())
                        covered[size_t(c - box.left())] = true;
                }
            }
            const bool shows = std::find(covered.begin(), covered.end(), false) != covered.end();
            QCOMPARE(boxes[i].shown, shows);
            notShown += shows ? 0 : 1;
        }
        if (hidden >= 0)
            QCOMPARE(notShown, hidden);
        else
            QVERIFY2(notShown > boxes.size() / 2, qPrintable(QString::number(notShown)));
    }

    // The days in sight are the strip's items, each where it is drawn; a reader's press picks a
    // day as a click does.
    void dayStripShowsItsDays()
    {
        mainwindow::DayStrip strip;
        strip.resize(400, 40);
        strip.setRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        strip.setFirstDate(QDate(2026, 3, 1));
        strip.setSelectedDate(QDate(2026, 3, 3));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&strip);
        QCOMPARE(face->role(), QAccessible::List);
        QCOMPARE(face->text(QAccessible::Name), u"날짜 선택"_s);
        const int days = face->childCount();
        QVERIFY(days > 5);
        QVERIFY(strip.dayRect(QDate(2026, 3, 1).addDays(days - 1)).isValid());
        QVERIFY(strip.dayRect(QDate(2026, 3, 1).addDays(days)).isEmpty());
        QCOMPARE(face->child(0)->text(QAccessible::Name), u"2026년 3월 1일 일요일"_s);
        QVERIFY(face->child(2)->state().selected);
        QSignalSpy clicked(&strip, &mainwindow::DayStrip::dateClicked);
        face->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].toDate(), QDate(2026, 3, 5));
        QVERIFY(face->child(4)->state().selected);
    }
};

QTEST_MAIN(DayViewWidgetsTest)
#include "tst_dayviewwidgets.moc"
