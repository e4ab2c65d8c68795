#include "core/text/largebuffer.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace dw {

void adviseHugePages(void *data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    if (data == nullptr || size < kLargeBufferBytes)
        return;
    // The whole pages the buffer lies on. The first and the last may hold a little of the allocator's
    // own memory; the advice does not change what any of it holds.
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr before = quintptr(data) & (page - 1);
    const quintptr length = (before + quintptr(size) + page - 1) & ~(page - 1);
    // Refused (huge pages switched off, an old system) the memory is simply used as it is.
    (void)madvise(static_cast<char *>(data) - before, size_t(length), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

QByteArray largeByteArray(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    adviseHugePages(bytes.data(), bytes.capacity());
    return bytes;
}

} // namespace dw
