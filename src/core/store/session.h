#pragma once

#include "core/store/loginstate.h"

#include <QString>

#include <functional>
#include <optional>

namespace dw {

// The logged-in user's state together with the writers that the windows call after changing it in
// place. One session lives for the whole run. Each writer writes its file at once; a failure goes to
// the error handler (the windows show it: what was not saved, the file, and why) and returns false,
// and memory keeps the new values.
class Session final
{
public:
    LoginState &state() { return m_state; }
    const LoginState &state() const { return m_state; }

    using ErrorHandler = std::function<void(const QString &text)>;
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    bool SaveProfile();
    bool SaveUserSettings();
    bool WriteGroupFiles();
    // Profile line 2 becomes id, then the profile is saved. consequence, when given, follows the
    // message's first line: what the caller did not do because of the failure.
    bool SaveNextScheduleId(int id, const QString &consequence = QString());

private:
    bool reported(bool written, const QString &what, const std::optional<QString> &path, const QString &error) const;

    LoginState m_state;
    ErrorHandler m_errorHandler;
};

} // namespace dw
