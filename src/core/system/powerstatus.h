#pragma once

// The computer's power status as the strip's battery gadget reads it, from the kernel's
// power-supply folder (one sub-folder per supply, each with a "type" file).

#include <QString>

namespace dw {

struct PowerStatus
{
    static constexpr int kUnknown = 255;
    // 0 on battery, 1 on mains, kUnknown without a reading.
    int acLine = kUnknown;
    // 0..100, kUnknown without a reading.
    int batteryPercent = kUnknown;
    friend bool operator==(const PowerStatus &, const PowerStatus &) = default;
};

// Reads the supplies under folder (the system's own folder by default). Mains and USB supplies give
// the line status; the first system battery gives the charge, and the line status when no mains
// supply is listed (discharging means on battery). Batteries of attached devices are ignored.
PowerStatus readPowerStatus(const QString &folder = QStringLiteral("/sys/class/power_supply"));

} // namespace dw
