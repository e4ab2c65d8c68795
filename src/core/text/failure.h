#pragma once

#include <QString>

namespace dw {

// The way out of a function that says why it failed through an optional error text: sets *error
// when given and returns false, so that `return fail(error, reason);` ends the function.
inline bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace dw
