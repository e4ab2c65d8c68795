#pragma once

// The phone's files, reached through a small device interface: open, read, write, close and delete
// files by their path on the phone, as the phone's remote file interface offers them. FolderDevice
// keeps the phone's files in a folder of the computer (a mounted phone, or a folder that a phone
// program synchronises), named by the installation setting PhoneDeviceFolder.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QSaveFile;
class QFile;

namespace dw {

class PhoneDevice
{
public:
    // The error numbers lastError() gives, as the phone's interface numbers them.
    static constexpr int kErrorFileNotFound = 2;
    static constexpr int kErrorPathNotFound = 3;
    static constexpr int kErrorAccessDenied = 5;
    static constexpr int kErrorInvalidHandle = 6;
    static constexpr int kErrorFileExists = 80;
    static constexpr int kErrorInvalidParameter = 87;
    static constexpr int kErrorDiskFull = 112;

    enum Access { Read = 1, Write = 2, ReadWrite = 3 };

    virtual ~PhoneDevice() = default;

    // True when a phone answers.
    virtual bool init() = 0;
    virtual void uninit() = 0;
    // A handle, or -1 (lastError says why). createNew: fails with kErrorFileExists when the file exists;
    // otherwise the file must exist.
    virtual int open(const QString &devicePath, int access, bool createNew) = 0;
    // Bytes read (0 at the end), or -1.
    virtual qint64 read(int handle, char *data, qint64 maxSize) = 0;
    // Bytes the device took (possibly fewer than asked), or -1.
    virtual qint64 write(int handle, const char *data, qint64 size) = 0;
    virtual bool close(int handle) = 0;
    virtual bool remove(const QString &devicePath) = 0;
    // Gives the file `from` the name `to`, in place of a file of that name: the phone then holds one
    // or the other whole, never neither.
    virtual bool rename(const QString &from, const QString &to) = 0;
    virtual int lastError() const = 0;
};

class FolderDevice final : public PhoneDevice
{
public:
    // folder: the phone's root; device paths ("\Program Files\...") are taken relative to it.
    explicit FolderDevice(QString folder);
    ~FolderDevice() override;

    // Where a device path lies under the folder; nullopt for a path that would leave it (a ".."
    // part, a drive or a control character). Files are opened and removed only where they really
    // lie inside the folder, also through links within it.
    std::optional<QString> localPath(const QString &devicePath) const;

    bool init() override;
    void uninit() override;
    int open(const QString &devicePath, int access, bool createNew) override;
    qint64 read(int handle, char *data, qint64 maxSize) override;
    qint64 write(int handle, const char *data, qint64 size) override;
    // A file opened for writing appears under its name only now, whole: it was written under a
    // temporary name beside it. After a failed write it is discarded.
    bool close(int handle) override;
    bool remove(const QString &devicePath) override;
    bool rename(const QString &from, const QString &to) override;
    int lastError() const override { return m_lastError; }

private:
    struct OpenFile;
    int fail(int error);
    bool staysInside(const QString &path) const;

    QString m_folder;
    bool m_connected = false;
    int m_lastError = 0;
    int m_nextHandle = 1;
    QHash<int, std::shared_ptr<OpenFile>> m_files;
};

// The phone's files as the program writes and reads them.
QString phoneGroupFilePath();     // "\Program Files\Dayweave Mobile\group.dwd"
QString phoneSchedulesFilePath(); // "\Program Files\Dayweave Mobile\schedules.dwsd"
QString phoneProfileFilePath();   // "\Program Files\Dayweave Mobile\profile.dwd"

constexpr qint64 kPhoneChunkSize = 2048;

// Opens a device file: a handle, or -1 (the device's lastError says why). createNew: the file is
// created and must not exist; otherwise it must exist.
int OpenDeviceFile(PhoneDevice &device, const QString &devicePath, int access, bool createNew);

// Reads a whole device file in chunks of 2048 bytes; nullopt when it cannot be opened or a read fails.
std::optional<QByteArray> readDeviceFile(PhoneDevice &device, const QString &devicePath);

// Results of writing a file to the phone.
enum class DeviceCopyResult { Done = 0, Exists = 1, InvalidParameter = 2, DeviceFull = 3, OtherError = 4 };

// Creates the device file (it must not exist) and writes bytes in chunks of 2048 bytes, the last
// chunk holding the rest. A chunk the device takes only in part is completed; a write that takes
// nothing or fails ends the copy with OtherError and removes what was written.
DeviceCopyResult writeDeviceFile(PhoneDevice &device, const QByteArray &bytes, const QString &devicePath);

// writeDeviceFile into a new file beside the device file, renamed over it once whole: a copy cut short
// at any point leaves the phone its old file or the new one. A new file an earlier cut copy left there
// is removed first.
DeviceCopyResult replaceDeviceFile(PhoneDevice &device, const QByteArray &bytes, const QString &devicePath);
// The name of that new file while it is written.
QString newDeviceFilePath(const QString &devicePath);

// The same from and to files of the computer; the computer's file is written whole or not at all.
bool CopyFileFromDevice(PhoneDevice &device, const QString &devicePath, const QString &localPath);
DeviceCopyResult CopyFileToDevice(PhoneDevice &device, const QString &localPath, const QString &devicePath);

} // namespace dw
