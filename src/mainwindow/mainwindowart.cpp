/*
 * Draws the main window's pictures with QPainter at run time, so no image files are needed. Each
 * picture starts on a fresh transparent pixmap from transparentPixmap, except the clock hand,
 * which is a transparent QImage. The functions keep no state and do not depend on one another,
 * except that programIcon reuses tray picture 0 at its own 16 pixels and scaled to 48. Callers ask
 * for a picture by size or by index.
 */
#include "mainwindow/mainwindowart.h"
#include "ui/glyphs.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace dw::mainwindow {

QPixmap clockDialPixmap(int size)
{
    QPixmap pm = dw::ui::transparentPixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    // The radius stays 1.5 pixels inside the square so the 2-pixel rim pen, centred on the circle,
    // is not clipped; for size 100 the rim lies at radius 48.5.
    const double r = size / 2.0 - 1.5;
    // Scaling c by 0.85 moves the gradient's centre toward the top-left (from the pixmap's
    // origin), which lights the face from that side; for size 100 it centres at (42.5, 42.5).
    QRadialGradient face(c * 0.85, r * 1.2);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(214, 226, 242));
    p.setPen(QPen(QColor(70, 96, 140), 2));
    p.setBrush(face);
    p.drawEllipse(c, r, r);
    // Sixty ticks, 6 degrees apart, clockwise from twelve; sin gives x and minus cos gives y
    // because screen y grows downward. Every fifth tick (i = 0, 5, 10, ...) is an hour mark
    // starting at r - 7 with a 2-pixel pen; the rest start at r - 3.5. All end 2 pixels inside the
    // rim.
    for (int i = 0; i < 60; ++i) {
        const double a = qDegreesToRadians(i * 6.0);
        const bool hourMark = i % 5 == 0;
        const double inner = r - (hourMark ? 7 : 3.5);
        p.setPen(QPen(hourMark ? QColor(40, 60, 100) : QColor(140, 155, 180), hourMark ? 2 : 1));
        p.drawLine(QPointF(c.x() + std::sin(a) * inner, c.y() - std::cos(a) * inner),
                   QPointF(c.x() + std::sin(a) * (r - 2), c.y() - std::cos(a) * (r - 2)));
    }
    QFont f;
    // The numeral size grows with the dial but never drops below 8 pixels; size 90 gives 10.
    f.setPixelSize(qMax(8, size / 9));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 60, 100));
    // Numerals sit on a circle size/6 inside the rim. Only 12, 3, 6 and 9 are drawn, each centred
    // in a 24 by 16 box on its point; h * 30 degrees puts 3 at the right.
    const double tr = r - size / 6.0;
    for (int h : {12, 3, 6, 9}) {
        const double a = qDegreesToRadians(h * 30.0);
        const QPointF at(c.x() + std::sin(a) * tr, c.y() - std::cos(a) * tr);
        p.drawText(QRectF(at.x() - 12, at.y() - 8, 24, 16), Qt::AlignCenter, QString::number(h));
    }
    return pm;
}

QImage clockHandImage(int length, const QColor &color)
{
    // A 5-pixel-wide needle: pointed tip at (2.5, 0), widest 3 pixels above the bottom, ending at
    // the bottom centre.
    QImage img(5, length, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(
        QPolygonF({QPointF(2.5, 0), QPointF(4.6, length - 3.0), QPointF(2.5, length), QPointF(0.4, length - 3.0)}));
    return img;
}

QPixmap calendarPagePixmap(QSize size)
{
    QPixmap pm = dw::ui::transparentPixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The page starts 2.5 pixels down so the two binding strokes, drawn from y 0.5 to 5.5, stick
    // out above its top edge.
    const QRectF r(0.5, 2.5, size.width() - 1.5, size.height() - 3.5);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3, 3);
    QPainterPath top;
    // The red header band covers the top 28 percent of the height and is rounded like the page so
    // their corners match.
    top.addRoundedRect(QRectF(r.left(), r.top(), r.width(), size.height() * 0.28), 3, 3);
    p.fillPath(top, QColor(206, 52, 52));
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    for (double x : {r.left() + r.width() * 0.28, r.left() + r.width() * 0.72})
        p.drawLine(QPointF(x, 0.5), QPointF(x, 5.5));
    return pm;
}

QPixmap trayPicture(int index)
{
    QPixmap pm = dw::ui::transparentPixmap(QSize(16, 16));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    p.fillRect(QRectF(1, 1, 14, 3), QColor(206, 52, 52));
    QFont f;
    f.setBold(true);
    // Any index outside 1 to 35 (0, negatives, 36 and up) gets the program icon rather than a
    // number.
    if (index <= 0 || index >= kTrayPictureCount) {
        // The program icon: a little calendar with a check mark.
        p.setPen(QPen(QColor(30, 110, 60), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 9.5), QPointF(7, 12.5), QPointF(12, 7)}));
        return pm;
    }
    // Two-digit numbers use a font one pixel smaller so they fit the 16-pixel width; the text box
    // starts below the red band.
    f.setPixelSize(index < 10 ? 11 : 10);
    f.setFamily(QStringLiteral("NanumGothic"));
    p.setFont(f);
    p.setPen(QColor(20, 20, 20));
    p.drawText(QRectF(0, 3.5, 16, 12.5), Qt::AlignCenter, QString::number(index));
    return pm;
}

QIcon programIcon()
{
    QIcon icon;
    // The icon carries both the 16-pixel picture and a 48-pixel copy scaled with smooth transform.
    icon.addPixmap(trayPicture(0));
    QPixmap big = dw::ui::transparentPixmap(QSize(48, 48));
    QPainter p(&big);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(big.rect(), trayPicture(0));
    // The painter is ended before big is added to the icon, so the painting on big is finished
    // when the icon takes it.
    p.end();
    icon.addPixmap(big);
    return icon;
}

QPixmap phoneStatePicture(int index)
{
    QPixmap picture = dw::ui::transparentPixmap(QSize(16, 16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Index 4 is drawn on its own as a disc with a white bar. Any other index is clamped to 0..3,
    // so negatives show grey and 5 or more show purple.
    if (index == 4) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(234, 117, 0));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 7, 8, 2));
        return picture;
    }
    static const QColor colours[] = {QColor(150, 150, 150), QColor(234, 117, 0), QColor(40, 90, 220),
                                     QColor(128, 40, 160)};
    const QColor colour = colours[qBound(0, index, 3)];
    // The outline is the fill colour 30 percent darker; a translucent white line near the top
    // gives a highlight.
    p.setPen(colour.darker(130));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    p.setPen(QColor(255, 255, 255, 150));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 4.5));
    return picture;
}

} // namespace dw::mainwindow
