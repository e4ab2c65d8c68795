#pragma once

#include <QString>

#include <functional>

#include <sys/resource.h>

namespace dw::test {

struct ChildSave
{
    int answer = -1; // 1 when the save said true, 0 when it said false, -1 when the child died
    QString why;     // the reason the save gave
};

// Runs save in a child process that may not make any file longer than limit bytes, as on a disk
// with that much room left. The reason comes back through a pipe, which the limit does not cover.
// What the child changes in memory stays in the child: checks of memory belong inside save.
ChildSave saveUnderFileSizeLimit(const std::function<bool(QString &why)> &save, rlim_t limit);

// While it lives, this process may make no file longer than limit bytes, as on a disk with that much
// room left: a write past it fails (EFBIG) instead of ending the process. For windows, whose saves
// cannot run in a child process; the limit before it comes back when it goes.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_handlerBefore)(int) = nullptr;
};

} // namespace dw::test
