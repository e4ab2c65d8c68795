#pragma once

#include <QWidget>

class QTimer;

namespace dw::ui {

// A ring of dots that turns while it is shown: the login window's decoration and the main window's
// busy sign of the phone copy. It turns only while it is on screen.
class TurningRing final : public QWidget
{
public:
    explicit TurningRing(QWidget *parent, qreal dotRadius = 3);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    qreal m_dotRadius;
    int m_step = 0;
};

} // namespace dw::ui
