/*
 * A tool button that shows its colour as a 16-pixel swatch icon; a click opens the colour dialog,
 * and a valid choice goes through setColor, which repaints the swatch and emits colorChanged.
 */
#include "ui/colorbutton.h"

#include <QColorDialog>
#include <QPixmap>

namespace dw::ui {

ColorButton::ColorButton(QWidget *parent) : QToolButton(parent)
{
    QPixmap swatch(16, 16);
    swatch.fill(m_color);
    setIcon(swatch);
    connect(this, &QToolButton::clicked, this, &ColorButton::chooseColor);
}

void ColorButton::setColor(const QColor &color)
{
    // An invalid colour or the one already shown changes nothing and emits nothing.
    if (color == m_color || !color.isValid())
        return;
    m_color = color;
    QPixmap swatch(16, 16);
    swatch.fill(m_color);
    setIcon(swatch);
    Q_EMIT colorChanged(m_color);
}

void ColorButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    if (chosen.isValid())
        setColor(chosen);
}

} // namespace dw::ui
