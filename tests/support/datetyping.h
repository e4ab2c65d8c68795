#pragma once

// Typing into a date box as a user does: a click on its first part (the year, or the month of a box
// without one) selects that part, digits replace it. The box keeps the focus: nothing is taken yet.

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace dw::test {

inline void typeIntoFirstPart(QDateEdit *box, const QString &digits)
{
    QWidget *window = box->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QLineEdit *edit = box->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
    QTest::keyClicks(box, digits);
}

} // namespace dw::test
