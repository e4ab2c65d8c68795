/*
 * Each writer runs the matching store function on m_state and collects its error text. It then
 * passes the outcome to reported, which returns the result unchanged. On failure, and only when a
 * handler is set, reported first sends the handler a message built by failureText from what was
 * not saved, the file and the reason.
 */
#include "core/store/session.h"

#include "core/store/groups.h"
#include "core/store/profile.h"
#include "core/text/programfolder.h"
#include "core/text/systemerror.h"

#include <QDir>

namespace dw {

namespace {

// An absent path gives an empty string. A present one is shown with the platform's own separators.
QString shownPath(const std::optional<QString> &path)
{
    return path ? QDir::toNativeSeparators(*path) : QString();
}

} // namespace

bool Session::reported(bool written, const QString &what, const std::optional<QString> &path,
                       const QString &error) const
{
    // Success or a missing handler reports nothing. The boolean passes through either way, so each
    // writer returns it directly.
    if (!written && m_errorHandler)
        m_errorHandler(failureText(what, shownPath(path), error));
    return written;
}

bool Session::SaveProfile()
{
    QString error;
    return reported(dw::SaveProfile(m_state, &error), QStringLiteral("사용자 프로파일을 저장하지 못했습니다."),
                    profileFilePath(m_state.CurrentUser), error);
}

bool Session::SaveUserSettings()
{
    QString error;
    return reported(dw::SaveUserSettings(m_state, &error), QStringLiteral("사용자 설정을 저장하지 못했습니다."),
                    settingsFilePath(m_state.CurrentUser), error);
}

bool Session::WriteGroupFiles()
{
    QString error;
    return reported(dw::WriteGroupFiles(m_state, &error), QStringLiteral("그룹 파일을 저장하지 못했습니다."),
                    userPath(m_state.CurrentUser), error);
}

bool Session::SaveNextScheduleId(int id, const QString &consequence)
{
    QString error;
    QString what = QStringLiteral("새 일정 번호를 저장하지 못했습니다.");
    // The consequence follows the fixed message after one space, so a caller's note reads as the
    // message's continuation.
    if (!consequence.isEmpty())
        what += u' ' + consequence;
    return reported(dw::SaveNextScheduleId(m_state, id, &error), what, profileFilePath(m_state.CurrentUser), error);
}

} // namespace dw
