#pragma once

#include <QColor>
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

QPixmap transparentPixmap(QSize size);

} // namespace dw::ui
