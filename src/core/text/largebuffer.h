#pragma once

// Large buffers filled right after they are made (a file read whole, the records of an import). Fresh
// memory costs a page fault per 4 KiB page the first time it is written, which for a file of tens of
// megabytes can cost more than reading it; backed by 2 MiB pages it costs one fault per 2 MiB.

#include <QByteArray>

namespace dw {

// Below this a buffer is left as the allocator made it: it is mostly memory freed before and
// touched already, and a 2 MiB page would be larger than the buffer itself.
inline constexpr qsizetype kLargeBufferBytes = qsizetype(4) << 20;

// Asks the system to back the memory of [data, data + size) with huge pages when it is at least
// kLargeBufferBytes. Advice only: the contents and the allocator's ownership are unchanged, and where
// huge pages are off or unknown (not Linux) nothing happens.
void adviseHugePages(void *data, qsizetype size);

// An uninitialised QByteArray of `size` bytes, advised as above.
QByteArray largeByteArray(qsizetype size);

} // namespace dw
