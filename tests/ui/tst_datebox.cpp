#include "datetyping.h"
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
    void typedDateIsShown_data();
    void typedDateIsShown();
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

// Every date box of the program, in its own format: what the box shows while digits are typed over a
// part, before Enter or leaving the box, is its shown date, told at each keystroke; taking it makes
// it the date. A part half typed names no date: the date held stays.
void DateBoxTest::typedDateIsShown_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("whole"); // typed over the whole text rather than its first part
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("shown");

    const QString day = u"yyyy년 MM월 dd일 dddd"_s; // the day page and the list page
    const QString dialog = u"yyyy-MM-dd ddd"_s;
    const QString cleanup = u"yyyy년 MM월 dd일 [ddd]"_s;
    const QString anniversary = u"MM월 dd일"_s;
    QTest::newRow("day and list, the year") << day << false << u"2024"_s << QDate(2024, 12, 15);
    QTest::newRow("dialog, the year") << dialog << false << u"2027"_s << QDate(2027, 12, 15);
    QTest::newRow("dialog, year and month") << dialog << false << u"202703"_s << QDate(2027, 3, 15);
    QTest::newRow("dialog, half a year") << dialog << false << u"202"_s << QDate(2026, 12, 15);
    QTest::newRow("dialog, a whole date") << dialog << true << u"2024.2.29"_s << QDate(2024, 2, 29);
    QTest::newRow("clean-up, the year") << cleanup << false << u"2024"_s << QDate(2024, 12, 15);
    QTest::newRow("anniversary, the month") << anniversary << false << u"07"_s << QDate(2026, 7, 15);
    QTest::newRow("anniversary, month and day") << anniversary << false << u"0704"_s << QDate(2026, 7, 4);
}

void DateBoxTest::typedDateIsShown()
{
    QFETCH(QString, format);
    QFETCH(bool, whole);
    QFETCH(QString, typed);
    QFETCH(QDate, shown);
    const QDate held(2026, 12, 15);
    QDialog window;
    auto *box = new dw::ui::DateBox(&window, "box", format, false);
    box->setGeometry(0, 0, 240, 28);
    box->setDate(held);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy told(box, &dw::ui::DateBox::shownDateChanged);
    QSignalSpy changed(box, &QDateEdit::dateChanged);
    if (whole) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
    } else {
        dw::test::typeIntoFirstPart(box, typed);
    }
    QCOMPARE(box->shownDate(), shown);
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last().at(0).toDate(), shown);
    QCOMPARE(changed.count(), 0); // not taken yet: the box has the focus still
    QVERIFY(box->hasFocus());

    box->takeShownDate();
    QCOMPARE(box->date(), shown);
    QCOMPARE(changed.count(), shown != held ? 1 : 0);
    QCOMPARE(box->findChild<QLineEdit *>()->text(), box->locale().toString(shown, format));
}

QTEST_MAIN(DateBoxTest)
#include "tst_datebox.moc"
