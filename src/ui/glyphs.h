#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace dw::ui {

// The windows' small pictures, drawn by the program: no icon theme is looked up for them.
enum class Glyph {
    Home,
    Views,
    Edit,
    Cleanup,
    Routine,
    Memo,
    Add,
    Settings,
    About,
    Phone,
    Background,
    Close,
    AddUser,
    RemoveUser
};

QPixmap glyphPixmap(Glyph glyph, int size, const QColor &color);

// A pixmap to draw a picture of `size` on, in the screen's device pixels: on a HiDPI screen the picture
// is drawn at the screen's ratio, not scaled up afterwards. Paint on it in `size`'s coordinates.
QPixmap drawingPixmap(QSize size, const QColor &fill);
QPixmap transparentPixmap(QSize size);
// A photo shown at `size`: scaled smoothly from the source to the screen's device pixels, so that a
// larger source stays sharp on a HiDPI screen.
QPixmap scaledPicture(const QImage &source, QSize size, Qt::AspectRatioMode mode);

} // namespace dw::ui
