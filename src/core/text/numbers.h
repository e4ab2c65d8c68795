#pragma once

#include <QString>

#include <optional>

namespace dw {

// Numbers in files: the whole text in base 10 with an optional leading '-' ("09" is 9; "3a", " 3"
// and "" are not numbers).
std::optional<int> parseStrictInt(QStringView text);

// Switches are on only for the exact text "1".
inline bool isSwitchOn(QStringView text)
{
    return text == u"1";
}

} // namespace dw
