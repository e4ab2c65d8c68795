// The program's drawn pictures on a HiDPI screen (Qt's scale factor 2, set before the application
// starts): each is drawn at the screen's ratio, twice the pixels of its size, not drawn at its size and
// blown up by the window system; a photo is scaled from its source straight to the device pixels.

#include "ui/formparts.h"
#include "ui/glyphs.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using dw::ui::Glyph;

class HiDpiTest : public QObject
{
    Q_OBJECT

    // Drawn at the ratio: twice the pixels of the size it is shown at.
    static void checkSharp(const QPixmap &picture, QSize size)
    {
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.deviceIndependentSize().toSize(), size);
        QCOMPARE(picture.size(), size * 2);
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void glyphs_data()
    {
        QTest::addColumn<int>("glyph");
        for (int g = int(Glyph::Home); g <= int(Glyph::RemoveUser); ++g)
            QTest::addRow("glyph %d", g) << g;
    }
    void glyphs()
    {
        QFETCH(int, glyph);
        checkSharp(dw::ui::glyphPixmap(Glyph(glyph), 24, Qt::black), QSize(24, 24));
    }

    void drawnArt()
    {
        checkSharp(
            dw::ui::titleBand(QSize(300, 64), Qt::darkBlue, Qt::white, QStringLiteral("제목"), QStringLiteral("설명")),
            QSize(300, 64));
        checkSharp(dw::ui::drawingPixmap(QSize(16, 16), Qt::white), QSize(16, 16));
    }

    // A 400 x 300 photo in a 100 x 75 frame keeps 200 x 150 of its pixels: a one-pixel checkerboard of
    // the source is still there at the device's scale as fine stripes, not a flat grey.
    void photoFromItsSource()
    {
        QImage source(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x)
                source.setPixel(x, y, (x / 2) % 2 ? 0xffffffu : 0xff000000u);
        }
        const QPixmap shown = dw::ui::scaledPicture(source, QSize(100, 75), Qt::KeepAspectRatio);
        checkSharp(shown, QSize(100, 75));
        const QImage pixels = shown.toImage();
        QVERIFY(qAbs(qGray(pixels.pixel(10, 10)) - qGray(pixels.pixel(11, 10))) > 200);
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
