#pragma once

// What the window tests share: finding a control by its objectName, and a message box as the
// message-box seam reported it.

#include <QMessageBox>
#include <QObject>
#include <QString>

namespace dw::test {

struct ShownMessage
{
    QMessageBox::Icon icon;
    QString text;
};

// A missing control is a broken test, not a failed check: stop at once with its name.
template<typename T>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent ? parent->findChild<T *>(name) : nullptr;
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace dw::test
