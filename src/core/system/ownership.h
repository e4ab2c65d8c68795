#pragma once

// Who may change a file or folder, for the few places where another user of the computer could
// plant something the program would obey (the single-instance lock, the network module).

#include <sys/stat.h>

namespace dw {

enum class Owners {
    User,       // this process's user only
    UserOrRoot, // also root, which owns what the system installed
};

// Whether nobody but its owner can change what st describes, and that owner is one of owners:
// neither its group nor others may write it.
bool onlyOwnerWrites(const struct stat &st, Owners owners);

} // namespace dw
