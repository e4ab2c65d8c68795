#pragma once

// A folder made read-only, or put on a disk that is full, for as long as the object lives. Only a
// process that may mount (root, as in CI's container) can do it; elsewhere active() is false and the
// test skips what needs it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace dw::test {

class ScopedMount final
{
public:
    enum class Kind {
        ReadOnly, // the folder bound over itself read-only: what is in it stays readable
        FullDisk, // an empty tmpfs of a few blocks and inodes over the folder, filled to the last one
    };

    ScopedMount(const QString &folder, Kind kind) : m_target(QFile::encodeName(folder))
    {
        if (kind == Kind::ReadOnly) {
            if (::mount(m_target.constData(), m_target.constData(), nullptr, MS_BIND, nullptr) != 0)
                return;
            m_active = true;
            if (::mount(nullptr, m_target.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                release();
            return;
        }
        if (::mount("tmpfs", m_target.constData(), "tmpfs", 0, "size=16k,nr_inodes=8,mode=0755") != 0)
            return;
        m_active = true;
        fill();
    }
    ~ScopedMount() { release(); }
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;

    bool active() const { return m_active; }

private:
    void release()
    {
        if (m_active)
            ::umount2(m_target.constData(), MNT_DETACH);
        m_active = false;
    }
    // Every block and then every inode taken.
    void fill()
    {
        const QByteArray big = m_target + "/.filler";
        const int fd = ::open(big.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const QByteArray block(4096, 'f');
            while (::write(fd, block.constData(), size_t(block.size())) > 0) {
            }
            ::close(fd);
        }
        for (int i = 0; i < 64; ++i) {
            const QByteArray name = m_target + "/.inode-" + QByteArray::number(i);
            const int more = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (more < 0)
                break;
            ::close(more);
        }
    }

    QByteArray m_target;
    bool m_active = false;
};

} // namespace dw::test
