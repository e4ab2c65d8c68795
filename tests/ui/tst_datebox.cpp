#include "ui/datebox.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The date boxes of the day view, the schedule dialog and the anniversary entry: a whole date typed
// over the whole text is taken whole, whichever part of the date was being edited, and told once.
class DateBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeDateTyped_data();
    void wholeDateTyped();
};

void DateBoxTest::wholeDateTyped_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("section"); // the part clicked before ctrl+a
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // what ends the typing
    QTest::addColumn<QDate>("expected");

    const QString day = u"yyyy년 MM월 dd일 dddd"_s;
    const QString dialog = u"yyyy-MM-dd ddd"_s;
    const QString anniversary = u"MM월 dd일"_s;
    const int year = QDateTimeEdit::YearSection;
    const int lastDay = QDateTimeEdit::DaySection;
    QTest::newRow("day view, the year edited")
        << day << year << u"2024-02-29"_s << int(Qt::Key_Return) << QDate(2024, 2, 29);
    QTest::newRow("day view, the day edited")
        << day << lastDay << u"2025-07-04"_s << int(Qt::Key_Return) << QDate(2025, 7, 4);
    QTest::newRow("dialog, its separator typed")
        << dialog << lastDay << u"2024-02-29"_s << int(Qt::Key_Return) << QDate(2024, 2, 29);
    QTest::newRow("dialog, left by Tab") << dialog << year << u"2023.5.5"_s << int(Qt::Key_Tab) << QDate(2023, 5, 5);
    QTest::newRow("anniversary, month and day")
        << anniversary << lastDay << u"5/8"_s << int(Qt::Key_Return) << QDate(2026, 5, 8);
    QTest::newRow("anniversary, digits") << anniversary << lastDay << u"0704"_s << int(Qt::Key_Return)
                                         << QDate(2026, 7, 4);
    QTest::newRow("anniversary, a whole date")
        << anniversary << lastDay << u"2024-02-29"_s << int(Qt::Key_Return) << QDate(2024, 2, 29);
    QTest::newRow("anniversary, no such day this year")
        << anniversary << lastDay << u"2/29"_s << int(Qt::Key_Return) << QDate(2026, 12, 15);
    QTest::newRow("Escape gives the date back")
        << day << year << u"2024-02-29"_s << int(Qt::Key_Escape) << QDate(2026, 12, 15);
}

void DateBoxTest::wholeDateTyped()
{
    QFETCH(QString, format);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QDate, expected);
    QDialog window;
    auto *box = new dw::ui::DateBox(&window, "box", format, false);
    box->setDate(QDate(2026, 12, 15));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    box->setCurrentSection(QDateTimeEdit::Section(section));
    QSignalSpy changed(box, &QDateEdit::dateChanged);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(box->date(), expected);
    QCOMPARE(box->findChild<QLineEdit *>()->text(), box->locale().toString(expected, format));
    // Enter tells the date once, changed or not, as for typed digits; Tab and Escape only a change.
    QCOMPARE(changed.count(), key == Qt::Key_Return ? 1 : expected != QDate(2026, 12, 15) ? 1 : 0);
}

QTEST_MAIN(DateBoxTest)
#include "tst_datebox.moc"
