/*
 * Gives the phone's files a home in a folder of the computer and copies whole files to and from
 * any PhoneDevice. FolderDevice turns each device path into a path under its folder, refuses parts
 * that would leave it, and keeps each open file under an integer handle in m_files until close.
 * Files created anew go through QSaveFile, so they appear under their name only when close commits
 * them. The free functions build on open, read, write, close, remove and rename: reads and writes
 * go in kPhoneChunkSize pieces, and replaceDeviceFile writes beside the target and renames over
 * it.
 */
#include "core/online/phonedevice.h"

#include "core/text/atomicfile.h"
#include "core/text/linefile.h"
#include "core/text/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <cstdio>

namespace dw {

namespace {

// A ResourceError (the device is out of room or other resources) maps to kErrorDiskFull; every
// other file error is reported as kErrorAccessDenied.
int errorOf(const QFileDevice &file)
{
    return file.error() == QFileDevice::ResourceError ? PhoneDevice::kErrorDiskFull : PhoneDevice::kErrorAccessDenied;
}

} // namespace

// open sets exactly one of reader and saver. failed is set by a refused write and makes close
// discard the saver's temporary file.
struct FolderDevice::OpenFile
{
    std::unique_ptr<QFile> reader;    // files opened to read (or to change in place)
    std::unique_ptr<QSaveFile> saver; // files created anew: written under a temporary name
    bool failed = false;
};

FolderDevice::FolderDevice(QString folder) : m_folder(std::move(folder)) {}

FolderDevice::~FolderDevice() = default;

// Backslashes become slashes and empty parts are dropped, so with m_folder "/mnt/phone" the path
// "\Program Files\Dayweave Mobile\group.dwd" gives "/mnt/phone/Program Files/Dayweave
// Mobile/group.dwd". A path of only separators has no parts and gives nullopt.
std::optional<QString> FolderDevice::localPath(const QString &devicePath) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    const QStringList parts = QString(devicePath).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &part : parts) {
        if (part == u"." || part == u".." || part.contains(u':'))
            return std::nullopt;
        for (const QChar c : part) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
        }
    }
    // cleanPath strips a trailing slash except on a bare "/", which already ends in one; the check
    // keeps that case from becoming "//".
    QString root = QDir::cleanPath(m_folder);
    if (!root.endsWith(u'/'))
        root += u'/';
    return root + parts.join(u'/');
}

bool FolderDevice::staysInside(const QString &path) const
{
    // The folder's own links must not lead out of it either: compare where things really are.
    return liesInside(path, m_folder);
}

// Returns -1 so error paths in open, read and write can hand back the error and the failure value
// in one statement.
int FolderDevice::fail(int error)
{
    m_lastError = error;
    return -1;
}

bool FolderDevice::init()
{
    // No remote call: connected means only that the folder is set and is a directory. open, remove
    // and rename refuse with kErrorInvalidHandle until this has succeeded.
    m_connected = !m_folder.isEmpty() && QFileInfo(m_folder).isDir();
    return m_connected;
}

void FolderDevice::uninit()
{
    m_connected = false;
}

int FolderDevice::open(const QString &devicePath, int access, bool createNew)
{
    if (!m_connected)
        return fail(kErrorInvalidHandle);
    const std::optional<QString> path = localPath(devicePath);
    // An access without the Read or Write bit, such as 0, is refused.
    if (!path || (access & ReadWrite) == 0)
        return fail(kErrorInvalidParameter);
    const QFileInfo info(*path);
    if (!info.dir().exists())
        return fail(kErrorPathNotFound);
    if (!staysInside(*path))
        return fail(kErrorAccessDenied);
    auto file = std::make_shared<OpenFile>();
    if (createNew) {
        // A link is refused even when it leads nowhere (exists() is then false), so a new file is
        // never created through one.
        if (info.exists() || info.isSymLink())
            return fail(kErrorFileExists);
        file->saver = std::make_unique<QSaveFile>(*path);
        // Without this fallback, a temporary file that cannot be made beside the target makes open
        // fail instead of writing the target in place.
        file->saver->setDirectWriteFallback(false);
        if (!file->saver->open(QIODevice::WriteOnly))
            return fail(errorOf(*file->saver));
    } else {
        if (!info.isFile())
            return fail(kErrorFileNotFound);
        file->reader = std::make_unique<QFile>(*path);
        const QIODevice::OpenMode mode = (access & Write) ? QIODevice::ReadWrite : QIODevice::ReadOnly;
        if (!file->reader->open(mode))
            return fail(errorOf(*file->reader));
    }
    // Handles start at 1 and only grow, so a closed handle is never given out again and no handle
    // is confused with the -1 of failure.
    const int handle = m_nextHandle++;
    m_files.emplace(handle, std::move(file));
    return handle;
}

qint64 FolderDevice::read(int handle, char *data, qint64 maxSize)
{
    // value() gives an empty pointer for an unknown handle, which is refused with
    // kErrorInvalidHandle like a file opened only for writing.
    const auto file = m_files.value(handle);
    if (!file || !file->reader || maxSize < 0)
        return fail(kErrorInvalidHandle);
    const qint64 n = file->reader->read(data, maxSize);
    if (n < 0)
        return fail(errorOf(*file->reader));
    return n;
}

qint64 FolderDevice::write(int handle, const char *data, qint64 size)
{
    const auto file = m_files.value(handle);
    if (!file || size < 0)
        return fail(kErrorInvalidHandle);
    QFileDevice *device = file->saver ? static_cast<QFileDevice *>(file->saver.get()) : file->reader.get();
    const qint64 n = device->write(data, size);
    if (n < 0) {
        file->failed = true;
        return fail(errorOf(*device));
    }
    return n;
}

bool FolderDevice::close(int handle)
{
    // take() removes the handle first, so it is gone whatever close returns.
    const auto file = m_files.take(handle);
    if (!file) {
        fail(kErrorInvalidHandle);
        return false;
    }
    if (file->reader) {
        file->reader->close();
        return true;
    }
    if (file->failed) {
        // After cancelWriting, commit discards the temporary file and leaves any file under the
        // target name untouched.
        file->saver->cancelWriting();
        file->saver->commit();
        return false;
    }
    // The file appears under its name only when commit renames the temporary file over it.
    if (!file->saver->flush() || !file->saver->commit()) {
        fail(errorOf(*file->saver));
        return false;
    }
    return true;
}

bool FolderDevice::remove(const QString &devicePath)
{
    if (!m_connected) {
        fail(kErrorInvalidHandle);
        return false;
    }
    const std::optional<QString> path = localPath(devicePath);
    if (!path) {
        fail(kErrorInvalidParameter);
        return false;
    }
    const QFileInfo info(*path);
    if (!info.isFile()) {
        fail(kErrorFileNotFound);
        return false;
    }
    // The check is made on the folder that holds the file, not on the file's own path.
    if (!staysInside(info.absolutePath())) {
        fail(kErrorAccessDenied);
        return false;
    }
    if (!QFile::remove(*path)) {
        fail(kErrorAccessDenied);
        return false;
    }
    return true;
}

bool FolderDevice::rename(const QString &from, const QString &to)
{
    if (!m_connected) {
        fail(kErrorInvalidHandle);
        return false;
    }
    const std::optional<QString> source = localPath(from);
    const std::optional<QString> target = localPath(to);
    if (!source || !target) {
        fail(kErrorInvalidParameter);
        return false;
    }
    if (!QFileInfo(*source).isFile()) {
        fail(kErrorFileNotFound);
        return false;
    }
    if (!staysInside(*source) || !staysInside(*target)) {
        fail(kErrorAccessDenied);
        return false;
    }
    // The system's rename replaces the old file in one step (QFile::rename would not replace it).
    if (::rename(QFile::encodeName(*source).constData(), QFile::encodeName(*target).constData()) != 0) {
        fail(kErrorAccessDenied);
        return false;
    }
    return true;
}

QString phoneGroupFilePath()
{
    // Backslash-separated, as the phone names them; FolderDevice::localPath turns them into paths
    // under its folder.
    return QStringLiteral("\\Program Files\\Dayweave Mobile\\group.dwd");
}

QString phoneSchedulesFilePath()
{
    return QStringLiteral("\\Program Files\\Dayweave Mobile\\schedules.dwsd");
}

QString phoneProfileFilePath()
{
    return QStringLiteral("\\Program Files\\Dayweave Mobile\\profile.dwd");
}

int OpenDeviceFile(PhoneDevice &device, const QString &devicePath, int access, bool createNew)
{
    return device.open(devicePath, access, createNew);
}

std::optional<QByteArray> readDeviceFile(PhoneDevice &device, const QString &devicePath)
{
    const int handle = OpenDeviceFile(device, devicePath, PhoneDevice::Read, false);
    if (handle < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[kPhoneChunkSize];
    for (;;) {
        // Each chunk starts from a zeroed buffer.
        std::fill(std::begin(buffer), std::end(buffer), '\0');
        const qint64 n = device.read(handle, buffer, kPhoneChunkSize);
        // A failed read ends the copy: a phone that stops answering would otherwise be asked forever.
        if (n < 0 || n > kPhoneChunkSize) {
            device.close(handle);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    device.close(handle);
    return bytes;
}

DeviceCopyResult writeDeviceFile(PhoneDevice &device, const QByteArray &bytes, const QString &devicePath)
{
    const int handle = OpenDeviceFile(device, devicePath, PhoneDevice::Write, true);
    if (handle < 0) {
        switch (device.lastError()) {
        case PhoneDevice::kErrorFileExists:
            return DeviceCopyResult::Exists;
        case PhoneDevice::kErrorInvalidParameter:
            return DeviceCopyResult::InvalidParameter;
        case PhoneDevice::kErrorDiskFull:
            return DeviceCopyResult::DeviceFull;
        default:
            return DeviceCopyResult::OtherError;
        }
    }
    // Example: 5000 bytes go as chunks of 2048, 2048 and 904. If the device takes only 1000 of a
    // 2048 chunk, the inner loop writes the remaining 1048 before moving on. Empty bytes skip the
    // loop and leave an empty file.
    qint64 offset = 0;
    bool failed = false;
    while (!failed && offset < bytes.size()) {
        const qint64 chunk = std::min(kPhoneChunkSize, bytes.size() - offset);
        // A chunk the device took only in part is completed; a write that takes nothing would
        // otherwise repeat forever.
        qint64 written = 0;
        while (written < chunk) {
            const qint64 n = device.write(handle, bytes.constData() + offset + written, chunk - written);
            // A count above what was asked is treated like a refused write.
            if (n <= 0 || n > chunk - written) {
                failed = true;
                break;
            }
            written += n;
        }
        offset += written;
    }
    // close is called even after a failed write, so the handle is always released.
    const bool closed = device.close(handle);
    if (failed || !closed) {
        device.remove(devicePath); // no cut file is left for the phone's program to read
        return DeviceCopyResult::OtherError;
    }
    return DeviceCopyResult::Done;
}

QString newDeviceFilePath(const QString &devicePath)
{
    return devicePath + QStringLiteral(".new");
}

DeviceCopyResult replaceDeviceFile(PhoneDevice &device, const QByteArray &bytes, const QString &devicePath)
{
    // For "\a\b.dwd" this is "\a\b.dwd.new".
    const QString written = newDeviceFilePath(devicePath);
    device.remove(written); // what a copy cut short left; usually nothing is there
    // Errors of creating the new file (Exists, DeviceFull and so on) are passed on unchanged; the
    // file under devicePath has not been touched yet.
    if (const DeviceCopyResult result = writeDeviceFile(device, bytes, written); result != DeviceCopyResult::Done)
        return result;
    if (!device.rename(written, devicePath)) {
        // The old file under devicePath stays; only the new one is removed.
        device.remove(written);
        return DeviceCopyResult::OtherError;
    }
    return DeviceCopyResult::Done;
}

bool CopyFileFromDevice(PhoneDevice &device, const QString &devicePath, const QString &localPath)
{
    const std::optional<QByteArray> bytes = readDeviceFile(device, devicePath);
    // Nothing is written to the computer when the device read fails.
    return bytes && writeFileAtomic(localPath, *bytes);
}

DeviceCopyResult CopyFileToDevice(PhoneDevice &device, const QString &localPath, const QString &devicePath)
{
    // A computer file that cannot be read gives OtherError before the device is touched.
    const std::optional<QByteArray> bytes = readFileBytes(localPath);
    if (!bytes)
        return DeviceCopyResult::OtherError;
    return writeDeviceFile(device, *bytes, devicePath);
}

} // namespace dw
