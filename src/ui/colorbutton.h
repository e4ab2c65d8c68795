#pragma once

#include <QColor>
#include <QToolButton>

namespace dw::ui {

// A button that shows a colour and lets the user pick another one.
class ColorButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Emits colorChanged when the colour differs from the one shown.
    void setColor(const QColor &color);

Q_SIGNALS:
    void colorChanged(const QColor &color);

private:
    void chooseColor();

    QColor m_color = Qt::black;
};

} // namespace dw::ui
