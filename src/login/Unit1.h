#pragma once

#include "store/loginstate.h"

#include <QWidget>

// The login window. It lives, hidden after login, for the whole run and holds the logged-in state
// that every other window reads through the global Form1.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    dw::LoginState &state() { return m_state; }
    const dw::LoginState &state() const { return m_state; }

private:
    dw::LoginState m_state;
};

extern TForm1 *Form1;
