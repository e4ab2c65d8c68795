#pragma once

#include "ui/glyphs.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// The main window's pictures beside the glyphs, drawn by the program.
namespace dw::mainwindow {

QPixmap clockDialPixmap(int size);
// A hand pointing to twelve, its pivot at the bottom middle; rotation gives the other positions.
QImage clockHandImage(int length, const QColor &color);
// A small tear-off calendar page; the day number is a label put on top of it.
QPixmap calendarPagePixmap(QSize size);

// The tray's pictures: 0 is the program icon, 1 to 35 the numbers 1 to 35.
constexpr int kTrayPictureCount = 36;
QPixmap trayPicture(int index);
QIcon programIcon();

// The phone box's pictures (16 x 16): 0 a grey, 1 an orange, 2 a blue, 3 a purple square, 4 an orange
// no-entry disc.
constexpr int kPhonePictureCount = 5;
QPixmap phoneStatePicture(int index);

} // namespace dw::mainwindow
