#pragma once

#include "core/online/phonedevice.h"

#include <QList>

namespace dw::test {

// A folder device that can be told to fail: no phone answering, a create refused with a given
// error, writes that take only part of what they are given or nothing at all, reads that fail. It
// counts every call and keeps the size of every write it was asked for.
class FaultyDevice final : public PhoneDevice
{
public:
    explicit FaultyDevice(const QString &folder) : m_inner(folder) {}

    bool initFails = false;
    int createError = 0;        // when set, every create fails with this error
    qint64 writeLimit = -1;     // when set, a write takes at most this many bytes
    int writesBeforeStall = -1; // when set, writes after this many take nothing
    int writesBeforeError = -1; // when set, writes after this many fail
    int failingWrites = -1;     // with writesBeforeError: how many fail before writes work again (-1: all)
    int readsBeforeError = -1;  // when set, reads after this many fail
    int callsBeforeCut = -1;    // when set, every call after this many fails and changes nothing: the
                                // copy cut short there (the program killed, the power gone)

    int calls = 0;
    QList<qint64> writeSizes;

    bool init() override
    {
        if (cut())
            return false;
        return !initFails && m_inner.init();
    }
    void uninit() override
    {
        if (cut())
            return;
        m_inner.uninit();
    }
    int open(const QString &devicePath, int access, bool createNew) override
    {
        if (cut())
            return -1;
        if (createNew && createError) {
            m_error = createError;
            return -1;
        }
        const int handle = m_inner.open(devicePath, access, createNew);
        m_error = m_inner.lastError();
        return handle;
    }
    qint64 read(int handle, char *data, qint64 maxSize) override
    {
        if (cut())
            return -1;
        if (readsBeforeError >= 0 && m_reads++ >= readsBeforeError) {
            m_error = kErrorAccessDenied;
            return -1;
        }
        return m_inner.read(handle, data, maxSize);
    }
    qint64 write(int handle, const char *data, qint64 size) override
    {
        if (cut())
            return -1;
        writeSizes.append(size);
        const int done = m_writes++;
        if (writesBeforeStall >= 0 && done >= writesBeforeStall)
            return 0;
        if (writesBeforeError >= 0 && done >= writesBeforeError
            && (failingWrites < 0 || done < writesBeforeError + failingWrites)) {
            m_error = kErrorDiskFull;
            return -1;
        }
        return m_inner.write(handle, data, writeLimit >= 0 ? std::min(size, writeLimit) : size);
    }
    bool close(int handle) override
    {
        // Cut short, a file being written stays unnamed: the device discards it with the handle.
        if (cut())
            return false;
        return m_inner.close(handle);
    }
    bool remove(const QString &devicePath) override
    {
        if (cut())
            return false;
        return m_inner.remove(devicePath);
    }
    bool rename(const QString &from, const QString &to) override
    {
        if (cut())
            return false;
        return m_inner.rename(from, to);
    }
    int lastError() const override { return m_error; }

private:
    // Counts the call; true once the copy was cut short before it.
    bool cut()
    {
        ++calls;
        if (callsBeforeCut < 0 || calls <= callsBeforeCut)
            return false;
        m_error = kErrorInvalidHandle;
        return true;
    }

    FolderDevice m_inner;
    int m_error = 0;
    int m_reads = 0;
    int m_writes = 0;
};

} // namespace dw::test
