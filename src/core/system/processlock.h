#pragma once

#include <QString>

namespace dw {

// A lock that the kernel keeps for this process while it holds the file open (flock): when the
// process ends, however it ends, the lock is free. The file's contents mean nothing, so whatever a
// killed program or anybody else leaves under the name never stands for a running program. A lock
// is only taken once the name still leads to the file locked, so the holder may remove the file when
// it lets go. Nothing ever waits for the lock.
class ProcessLock final
{
public:
    enum class State {
        Held,        // this object holds the lock
        HeldByOther, // another open of the file holds it: a running program
        Unavailable, // the lock could not be made (a read-only or full disk, a folder in its way...)
    };

    explicit ProcessLock(QString fileName);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes the lock if it is free, without waiting. What lies under the name and is not a plain file
    // of this user's own (a link, a file of another user, an empty folder) is removed first, never
    // obeyed; where it cannot be removed the lock is Unavailable.
    State tryLock();
    // Lets go, removing the file (the destructor does the same). A process that ends without it
    // leaves the file, which holds nothing.
    void unlock();
    bool isHeld() const { return m_fd >= 0; }
    const QString &fileName() const { return m_fileName; }
    // Why the last tryLock() gave Unavailable.
    const QString &errorString() const { return m_error; }

private:
    QString m_fileName;
    QString m_error;
    int m_fd = -1;
};

} // namespace dw
