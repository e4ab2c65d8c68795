#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dw {

// A list of "name=value" lines, as the settings files hold them. The name is the text before the
// first '=', the value everything after it; names compare exactly (case-sensitive) and the first
// line with a name counts. A line without '=' is a name with an empty value. Lines keep their order.
class SettingsList final
{
public:
    SettingsList() = default;
    explicit SettingsList(QStringList lines) : m_lines(std::move(lines)) {}

    const QStringList &lines() const { return m_lines; }
    void setLines(QStringList lines) { m_lines = std::move(lines); }

    int count() const { return int(m_lines.size()); }
    QString nameAt(int row) const;
    QString valueAt(int row) const;

    int indexOf(QStringView name) const;
    bool contains(QStringView name) const { return indexOf(name) >= 0; }
    std::optional<QString> value(QStringView name) const;
    QString valueOr(QStringView name, const QString &fallback) const;

    // Changes the value of an existing line; a missing name is not added (returns false).
    bool setValue(QStringView name, const QString &value);
    void insertAt(int row, const QString &name, const QString &value);
    void append(const QString &name, const QString &value) { insertAt(count(), name, value); }

    friend bool operator==(const SettingsList &, const SettingsList &) = default;

private:
    QStringList m_lines;
};

} // namespace dw
