/*
 * Answers lookups on "name=value" lines by splitting each line at its first '=' on every call,
 * with no index kept. indexOf scans from the top, so value, contains and setValue all act on the
 * first line that has a name.
 */
#include "core/text/settingslist.h"

namespace dw {

namespace {
// The text before the first '=', or the whole line when it has none. It is a view into the stored
// line, so no copy is made.
QStringView namePart(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView(line) : QStringView(line).left(eq);
}
} // namespace

QString SettingsList::nameAt(int row) const
{
    return namePart(m_lines.at(row)).toString();
}

QString SettingsList::valueAt(int row) const
{
    const QString &line = m_lines.at(row);
    const qsizetype eq = line.indexOf(u'=');
    // Example: "a=b=c" gives "b=c", and "a" gives an empty value.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int SettingsList::indexOf(QStringView name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (namePart(m_lines[i]) == name)
            return i;
    }
    return -1;
}

std::optional<QString> SettingsList::value(QStringView name) const
{
    const int row = indexOf(name);
    if (row < 0)
        return std::nullopt;
    return valueAt(row);
}

QString SettingsList::valueOr(QStringView name, const QString &fallback) const
{
    return value(name).value_or(fallback);
}

bool SettingsList::setValue(QStringView name, const QString &value)
{
    const int row = indexOf(name);
    if (row < 0)
        return false;
    // The whole line is rebuilt, so a line "x" without '=' becomes "x=value".
    m_lines[row] = name.toString() + u'=' + value;
    return true;
}

void SettingsList::insertAt(int row, const QString &name, const QString &value)
{
    m_lines.insert(row, name + u'=' + value);
}

} // namespace dw
