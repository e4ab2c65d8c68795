#include "core/store/session.h"

#include "core/store/groups.h"
#include "core/store/profile.h"

namespace dw {

bool Session::reported(bool written, const QString &error) const
{
    if (!written && m_errorHandler)
        m_errorHandler(error);
    return written;
}

bool Session::SaveProfile()
{
    QString error;
    return reported(dw::SaveProfile(m_state, &error), error);
}

bool Session::SaveUserSettings()
{
    QString error;
    return reported(dw::SaveUserSettings(m_state, &error), error);
}

bool Session::WriteGroupFiles()
{
    QString error;
    return reported(dw::WriteGroupFiles(m_state, &error), error);
}

bool Session::SaveNextScheduleId(int id)
{
    QString error;
    return reported(dw::SaveNextScheduleId(m_state, id, &error), error);
}

} // namespace dw
