#pragma once

#include <QWidget>

namespace dw::ui {

// A ring of dots that turns while it is shown: the login window's decoration and the main window's
// busy sign of the phone copy.
class TurningRing final : public QWidget
{
public:
    explicit TurningRing(QWidget *parent, qreal dotRadius = 3);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_dotRadius;
    int m_step = 0;
};

} // namespace dw::ui
