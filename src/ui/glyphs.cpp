/*
 * Prepares pixmaps at the screen's device pixel ratio and draws the program's glyphs on them.
 * drawingPixmap and scaledPicture multiply the requested size by the application's ratio and
 * record that ratio on the pixmap, so painters keep working in the logical size. glyphPixmap
 * paints each glyph on a transparent square in fractions of its side, so one drawing serves every
 * size.
 */
#include "ui/glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace dw::ui {

QPixmap drawingPixmap(QSize size, const QColor &fill)
{
    // qGuiApp is null before the application object exists, and the ratio is then 1. With a ratio
    // of 2, a 16×16 request becomes 32×32 device pixels that paint as 16×16.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(fill);
    return pm;
}

QPixmap transparentPixmap(QSize size)
{
    return drawingPixmap(size, Qt::transparent);
}

QPixmap scaledPicture(const QImage &source, QSize size, Qt::AspectRatioMode mode)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // A single smooth scaling goes straight from the source to device pixels, with no intermediate
    // copy at the logical size.
    QPixmap picture = QPixmap::fromImage(source.scaled(size * ratio, mode, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

namespace {

// Each of the eight teeth is a rect above the origin, rotated by i × 45 degrees and then moved to
// the centre. The teeth and rim are simplified into one outline and the hub is cut out, so the
// hole stays transparent.
void drawGear(QPainter &p, double s, const QColor &c)
{
    const QPointF centre(s / 2, s / 2);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // The tooth spans from 0.46 to 0.26 of the side above the centre, so its inner end lies
        // inside the 0.32 rim and merges with it.
        tooth.addRect(QRectF(-s * 0.08, -s * 0.46, s * 0.16, s * 0.2));
        teeth.addPath(QTransform().translate(centre.x(), centre.y()).rotate(i * 45).map(tooth));
    }
    teeth.addEllipse(centre, s * 0.32, s * 0.32);
    QPainterPath hole;
    hole.addEllipse(centre, s * 0.13, s * 0.13);
    p.fillPath(teeth.simplified().subtracted(hole), c);
}

// A head and shoulders, left of the sign that an add or a removal draws beside it.
void drawPerson(QPainter &p, double s, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(s * 0.38, s * 0.3), s * 0.17, s * 0.17);
    QPainterPath body;
    body.moveTo(s * 0.06, s * 0.9);
    // The shoulders curve up from the bottom left and back down; closing the path runs along the
    // bottom at 0.9.
    body.cubicTo(s * 0.06, s * 0.52, s * 0.7, s * 0.52, s * 0.7, s * 0.9);
    body.closeSubpath();
    p.drawPath(body);
}

} // namespace

QPixmap glyphPixmap(Glyph glyph, int size, const QColor &color)
{
    QPixmap pm = transparentPixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // The line width grows with the glyph: a side of 28 gives 2 pixels, and any side under 14
    // keeps the 1-pixel minimum.
    const double w = qMax(1.0, s / 14.0);
    QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Home: {
        QPolygonF roof({QPointF(s * 0.08, s * 0.5), QPointF(s * 0.5, s * 0.12), QPointF(s * 0.92, s * 0.5)});
        p.drawPolyline(roof);
        p.drawRect(QRectF(s * 0.2, s * 0.46, s * 0.6, s * 0.44));
        p.setBrush(color);
        p.drawRect(QRectF(s * 0.42, s * 0.64, s * 0.16, s * 0.26));
        break;
    }
    case Glyph::Views: {
        const QRectF r(s * 0.1, s * 0.16, s * 0.8, s * 0.74);
        p.drawRoundedRect(r, s * 0.06, s * 0.06);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), s * 0.16), color);
        // Cells step by 0.18 and are 0.1 wide, so the fourth column ends at 0.82 and the third row
        // at 0.80, inside the frame's 0.9 edges.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(QRectF(s * (0.18 + col * 0.18), s * (0.44 + row * 0.14), s * 0.1, s * 0.08), color);
        break;
    }
    case Glyph::Edit:
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(s * 0.1, s * (0.2 + i * 0.2)), QPointF(s * 0.55, s * (0.2 + i * 0.2)));
        // The pen is widened only after the ruled lines, so only the pencil stroke is heavy.
        pen.setWidthF(w * 2.2);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.62, s * 0.86), QPointF(s * 0.9, s * 0.34));
        break;
    case Glyph::Cleanup:
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), s * 0.1, s * 0.1);
        pen.setWidthF(w * 1.8);
        p.setPen(pen);
        p.drawPolyline(
            QPolygonF({QPointF(s * 0.28, s * 0.5), QPointF(s * 0.44, s * 0.66), QPointF(s * 0.74, s * 0.32)}));
        break;
    case Glyph::Routine:
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.4, s * 0.4);
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s / 2, s * 0.22));
        p.drawLine(QPointF(s / 2, s / 2), QPointF(s * 0.7, s * 0.6));
        break;
    case Glyph::Memo: {
        QPolygonF page({QPointF(s * 0.18, s * 0.1), QPointF(s * 0.62, s * 0.1), QPointF(s * 0.82, s * 0.3),
                        QPointF(s * 0.82, s * 0.9), QPointF(s * 0.18, s * 0.9)});
        p.drawPolygon(page);
        p.drawPolyline(QPolygonF({QPointF(s * 0.62, s * 0.1), QPointF(s * 0.62, s * 0.3), QPointF(s * 0.82, s * 0.3)}));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(s * 0.3, s * (0.45 + i * 0.14)), QPointF(s * 0.7, s * (0.45 + i * 0.14)));
        break;
    }
    case Glyph::Add:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.44, s * 0.44);
        p.setPen(QPen(Qt::white, w * 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.5, s * 0.74));
        p.drawLine(QPointF(s * 0.26, s * 0.5), QPointF(s * 0.74, s * 0.5));
        break;
    case Glyph::Settings:
        drawGear(p, s, color);
        break;
    case Glyph::About: {
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.42, s * 0.42);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(s / 2, s * 0.3), s * 0.07, s * 0.07);
        p.drawRect(QRectF(s * 0.44, s * 0.42, s * 0.12, s * 0.34));
        break;
    }
    case Glyph::Phone:
        p.drawRoundedRect(QRectF(s * 0.28, s * 0.08, s * 0.44, s * 0.84), s * 0.08, s * 0.08);
        p.drawRect(QRectF(s * 0.34, s * 0.18, s * 0.32, s * 0.52));
        // The brush is set after the two outlines, so the screen stays hollow and only the button
        // is filled.
        p.setBrush(color);
        p.drawEllipse(QPointF(s / 2, s * 0.81), s * 0.04, s * 0.04);
        break;
    case Glyph::Background: {
        p.drawRect(QRectF(s * 0.1, s * 0.18, s * 0.8, s * 0.64));
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(s * 0.16, s * 0.76), QPointF(s * 0.4, s * 0.44), QPointF(s * 0.56, s * 0.62),
                                 QPointF(s * 0.66, s * 0.52), QPointF(s * 0.84, s * 0.76)}));
        p.drawEllipse(QPointF(s * 0.7, s * 0.34), s * 0.06, s * 0.06);
        break;
    }
    case Glyph::Close:
        pen.setWidthF(w * 1.6);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.24, s * 0.24), QPointF(s * 0.76, s * 0.76));
        p.drawLine(QPointF(s * 0.76, s * 0.24), QPointF(s * 0.24, s * 0.76));
        break;
    case Glyph::AddUser:
    case Glyph::RemoveUser:
        drawPerson(p, s, color);
        pen.setWidthF(w * 1.6);
        p.setPen(pen);
        // Both user glyphs share the person and this bar, a minus; AddUser alone adds the upright
        // that makes it a plus.
        p.drawLine(QPointF(s * 0.68, s * 0.3), QPointF(s * 0.96, s * 0.3));
        if (glyph == Glyph::AddUser)
            p.drawLine(QPointF(s * 0.82, s * 0.16), QPointF(s * 0.82, s * 0.44));
        break;
    }
    return pm;
}

} // namespace dw::ui
