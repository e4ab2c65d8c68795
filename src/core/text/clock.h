#pragma once

#include <QDate>
#include <QDateTime>

namespace dw {

// The one source of "today" and "now". Tests pin it to a fixed moment; the program leaves it alone.
class Clock final
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    static void setFixed(const QDateTime &moment);
    static void reset();
};

} // namespace dw
