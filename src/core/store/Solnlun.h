#pragma once

// Solar (Gregorian) and Korean lunar dates for lunar years 1881 to 2043.

#include <QObject>

namespace dw {

class TSolLun final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint16 solYear READ solYear WRITE SetsolYear)
    Q_PROPERTY(quint16 solMonth READ solMonth WRITE SetsolMonth)
    Q_PROPERTY(quint16 solDay READ solDay WRITE SetsolDay)
    Q_PROPERTY(quint16 lunYear READ lunYear WRITE SetlunYear)
    Q_PROPERTY(quint16 lunMonth READ lunMonth WRITE SetlunMonth)
    Q_PROPERTY(quint16 lunDay READ lunDay WRITE SetlunDay)
    Q_PROPERTY(bool isLeap READ isLeap WRITE SetLeap)

public:
    static constexpr int kFirstLunarYear = 1881;
    static constexpr int kLastLunarYear = 2043;

    // Holds today's solar date (dw::Clock) and its lunar date.
    explicit TSolLun(QObject *owner = nullptr);

    quint16 solYear() const { return m_solYear; }
    quint16 solMonth() const { return m_solMonth; }
    quint16 solDay() const { return m_solDay; }
    quint16 lunYear() const { return m_lunYear; }
    // A leap month has the number of the month before it.
    quint16 lunMonth() const { return m_lunMonth; }
    quint16 lunDay() const { return m_lunDay; }
    bool isLeap() const { return m_isLeap; }

    // Setters only store; nothing converts until Solar2Lunar or Lunar2Solar runs.
    void SetsolYear(quint16 value) { m_solYear = value; }
    void SetsolMonth(quint16 value) { m_solMonth = value; }
    void SetsolDay(quint16 value) { m_solDay = value; }
    void SetlunYear(quint16 value) { m_lunYear = value; }
    void SetlunMonth(quint16 value) { m_lunMonth = value; }
    void SetlunDay(quint16 value) { m_lunDay = value; }
    void SetLeap(bool value) { m_isLeap = value; }

    // Sets the lunar properties from the solar ones. Returns false and changes nothing when the solar
    // date is not a real date from 1881-01-30 to 2044-01-29.
    bool Solar2Lunar();
    // Sets the solar properties from the lunar ones. Returns false and changes nothing when the lunar
    // year is outside 1881..2043, the month is not 1..12, the day is beyond the month's length, or
    // isLeap is set for a month that no leap month follows.
    bool Lunar2Solar();

private:
    quint16 m_solYear = 0;
    quint16 m_solMonth = 0;
    quint16 m_solDay = 0;
    quint16 m_lunYear = 0;
    quint16 m_lunMonth = 0;
    quint16 m_lunDay = 0;
    bool m_isLeap = false;
};

} // namespace dw
