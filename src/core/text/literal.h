#pragma once

#include <QString>

namespace dw {

// A literal of this source (UTF-8, often a Korean message) as a QString. QT_NO_CAST_FROM_ASCII rules
// out the implicit conversion; this is the one spelled-out way, shared by every file.
inline QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace dw
