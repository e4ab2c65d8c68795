#pragma once

#include "core/store/loginstate.h"

#include <QString>

#include <functional>

namespace dw {

// The logged-in user's state together with the writers that the windows call after changing it in
// place. One session lives for the whole run. Each writer writes its file at once; a failure goes to
// the error handler (the windows show it) and returns false, and memory keeps the new values.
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
    // Profile line 2 becomes id, then the profile is saved.
    bool SaveNextScheduleId(int id);

private:
    bool reported(bool written, const QString &error) const;

    LoginState m_state;
    ErrorHandler m_errorHandler;
};

} // namespace dw
