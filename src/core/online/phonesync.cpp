#include "core/online/phonesync.h"

#include "core/store/Schedules.h"
#include "core/text/atomicfile.h"
#include "core/text/installation.h"
#include "core/text/linefile.h"
#include "core/text/literal.h"
#include "core/text/programfolder.h"

#include <QDir>
#include <QFile>

namespace dw {

namespace {

// The byte range of line `index` (without its end), or nullopt when the text has fewer lines.
std::optional<std::pair<qsizetype, qsizetype>> lineRange(QByteArrayView bytes, int index)
{
    LineCursor cursor(bytes);
    QByteArrayView line;
    bool crlf = false;
    for (int i = 0; cursor.next(line, crlf); ++i) {
        if (i == index)
            return std::pair{qsizetype(line.data() - bytes.data()), line.size()};
    }
    return std::nullopt;
}

QByteArray replaceLine(QByteArrayView bytes, int index, const QByteArray &value)
{
    QByteArray out = bytes.toByteArray();
    if (const auto range = lineRange(bytes, index))
        out.replace(range->first, range->second, value);
    return out;
}

} // namespace

PhoneStatusLook phoneStatusLook(int connectionState)
{
    switch (connectionState) {
    case PhoneProgramMissing:
        return {text("연결되지 않았거나 Dayweave 프로그램을 찾을 수 없습니다."), QColor(234, 117, 0), 1};
    case PhoneCompatible:
        return {text("연결되었습니다."), QColor(Qt::blue), 2};
    case PhoneIncompatible:
        return {text("장치의 Dayweave 버전은 호환되지 않습니다."), QColor(128, 0, 128), 3};
    default:
        return {text("연결되지 않았습니다."), QColor(Qt::red), 0};
    }
}

PhoneStatusLook phoneDisabledLook()
{
    return {text("스마트폰 동기화 기능이 비활성화 되어 있습니다."), QColor(Qt::red), 4};
}

std::optional<QString> phoneDeviceFolder()
{
    const QString stored = installationSetting(u"PhoneDeviceFolder").trimmed();
    if (stored.isEmpty())
        return std::nullopt;
    return resolveStoredFolder(stored, !QDir::isAbsolutePath(stored));
}

int PhoneConnection::check(const QString &groupWorkFile)
{
    if (!m_device || !m_device->init()) {
        m_state = PhoneNotConnected;
        return m_state;
    }
    const int handle = OpenDeviceFile(*m_device, phoneSchedulesFilePath(), PhoneDevice::Read, false);
    // A phone whose program lacks only its schedule file (lost to a copy of an earlier version cut
    // short) is examined by its group file, so that a sync can give it the file anew.
    const bool schedulesMissing = handle < 0 && m_device->lastError() == PhoneDevice::kErrorFileNotFound;
    if (handle < 0 && !schedulesMissing) {
        m_state = PhoneProgramMissing;
    } else if (schedulesMissing || m_state == PhoneNotConnected || m_state == PhoneProgramMissing) {
        const std::optional<QByteArray> group = readDeviceFile(*m_device, phoneGroupFilePath());
        if (!group || (!groupWorkFile.isEmpty() && !writeFileAtomic(groupWorkFile, *group))) {
            m_state = PhoneProgramMissing;
        } else {
            const QStringList lines = linesFromBytes(*group);
            m_state = lines.value(1) == QString::number(kPhoneDataVersion) ? PhoneCompatible : PhoneIncompatible;
        }
    }
    if (handle >= 0)
        m_device->close(handle);
    m_device->uninit();
    return m_state;
}

QStringList phoneGroupLines(const LoginState &state)
{
    QStringList lines{QStringLiteral("#group data#"), QString::number(kPhoneDataVersion),
                      QString::number(state.GroupNames.size())};
    for (int n = 0; n < state.GroupNames.size(); ++n) {
        const QStringList details = n < kMaxGroups ? state.DetailGroupLists[size_t(n)] : QStringList();
        lines << state.GroupNames[n] << QString::number(details.size());
        lines += details;
    }
    return lines;
}

QByteArray phoneSchedulesBytes(QByteArrayView plainSchedulesFile)
{
    return replaceLine(plainSchedulesFile, 1, QByteArray::number(kPhoneDataVersion));
}

std::optional<QByteArray> phoneProfileBytes(QByteArrayView phoneProfile, int nextScheduleId)
{
    if (!lineRange(phoneProfile, 2))
        return std::nullopt;
    return replaceLine(phoneProfile, 2, QByteArray::number(nextScheduleId));
}

PhoneSync::PhoneSync(PhoneDevice &device, LoginState &state, QString workFolder, Progress progress)
    : m_device(device), m_state(state), m_workFolder(std::move(workFolder)), m_progress(std::move(progress))
{
}

void PhoneSync::progress(const char *utf8) const
{
    if (m_progress)
        m_progress(text(utf8));
}

QString PhoneSync::workFile(const char *name) const
{
    QString folder = m_workFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QString::fromLatin1(name);
}

// The work files of earlier versions, which a copy cut short (the program killed, the power gone) left
// in the program folder: the copies now keep the phone's files in memory and make none.
void PhoneSync::removeWorkFiles() const
{
    for (const char *name : {"tmp_group._wd", "tmp_write_group._wd", "tmp_schedules._wsd", "tmp_profile._wd",
                             "tmp_write_profile._wd", "tmp_write_schedules._wsd"})
        QFile::remove(workFile(name));
}

PhoneSyncResult PhoneSync::syncGroups()
{
    m_device.init(); // a phone that is gone shows as a failed copy below
    removeWorkFiles();
    const auto finish = [this](PhoneSyncResult result) {
        m_device.uninit();
        return result;
    };
    progress("장치에서 일정 그룹 데이터를 가져오는중...");
    if (!readDeviceFile(m_device, phoneGroupFilePath()))
        return finish(PhoneSyncResult::ReadGroupsFailed);

    progress("장치에 기록할 일정 그룹 데이터 생성중...");
    const QByteArray groups = linesToBytes(phoneGroupLines(m_state));

    // The phone's file is replaced, not deleted first: written beside it and renamed over it, so that
    // a copy cut short leaves the phone the old file or the new one.
    progress("장치에서 현재 일정 그룹 데이터를 삭제하는중...");
    progress("장치에 일정 그룹 데이터를 기록하는중...");
    if (replaceDeviceFile(m_device, groups, phoneGroupFilePath()) != DeviceCopyResult::Done)
        return finish(PhoneSyncResult::WriteGroupsFailed);
    return finish(PhoneSyncResult::Done);
}

PhoneSyncResult PhoneSync::syncSchedules(int nextScheduleId)
{
    m_device.init();
    removeWorkFiles();
    const auto finish = [this](PhoneSyncResult result) {
        m_device.uninit();
        return result;
    };
    progress("장치에서 일정 데이터를 가져오는중...");
    // Read only to prove it can be read, and never kept (it holds the user's schedules in plain text).
    // A phone without it (a copy of an earlier version cut short between deleting and writing) gets
    // it anew.
    if (!readDeviceFile(m_device, phoneSchedulesFilePath()) && m_device.lastError() != PhoneDevice::kErrorFileNotFound)
        return finish(PhoneSyncResult::ReadSchedulesFailed);

    progress("장치에서 사용자 정보를 가져오는중...");
    const std::optional<QByteArray> phoneProfile = readDeviceFile(m_device, phoneProfileFilePath());
    if (!phoneProfile)
        return finish(PhoneSyncResult::ReadProfileFailed);

    progress("장치에 기록할 일정 데이터 및 사용자 정보 생성중...");
    QByteArray schedules;
    {
        SchClass store(1980, 1, m_state.CurrentUser, m_state.cipher(), false, m_state.ScheduleLists,
                       m_state.DataVersion);
        if (!store.LoadSchedules())
            return finish(PhoneSyncResult::LoadFailed);
        schedules = phoneSchedulesBytes(store.workBytes());
    }
    const std::optional<QByteArray> profile = phoneProfileBytes(*phoneProfile, nextScheduleId);
    if (!profile)
        return finish(PhoneSyncResult::ReadProfileFailed);

    // Each file is written beside the phone's and renamed over it (replaceDeviceFile): a copy cut
    // short leaves the phone its old files or the new ones, and a failed write leaves the old one.
    progress("장치에서 삭제해야 할 정보를 삭제하는중...");
    progress("장치에 사용자 정보를 기록하는중...");
    if (replaceDeviceFile(m_device, *profile, phoneProfileFilePath()) != DeviceCopyResult::Done)
        return finish(PhoneSyncResult::WriteProfileFailed);

    progress("장치에 일정 데이터를 기록하는중...");
    if (replaceDeviceFile(m_device, schedules, phoneSchedulesFilePath()) != DeviceCopyResult::Done)
        return finish(PhoneSyncResult::WriteSchedulesFailed);
    return finish(PhoneSyncResult::Done);
}

} // namespace dw
