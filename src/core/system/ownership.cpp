/*
 * True only when the file's owner is the effective user, or root under UserOrRoot, and neither
 * group nor others can write it.
 */
#include "core/system/ownership.h"

#include <unistd.h>

namespace dw {

bool onlyOwnerWrites(const struct stat &st, Owners owners)
{
    const bool ownerFits = st.st_uid == ::geteuid() || (owners == Owners::UserOrRoot && st.st_uid == 0);
    return ownerFits && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace dw
