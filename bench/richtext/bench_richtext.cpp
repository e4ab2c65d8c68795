// Reads and writes synthetic rich text of the rich-edit control's form: formatted runs of Korean and
// Latin text, bullet paragraphs and pictures. Each figure is printed beside a floor measured in the
// same run over the same bytes (decoding them as CP949; writing them to a file).
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTextDocument>

#include <cstdio>

#include "richtext/rtfreader.h"
#include "richtext/rtfwriter.h"
#include "text/codec.h"

namespace {

QByteArray noisePng(int side, quint32 seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// runs formatted runs, a picture after every runs/pictures runs.
QByteArray makeRtf(int runs, int pictures)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042{\\fonttbl{\\f0\\fnil\\fcharset129 "
                     "\\'b5\\'b8\\'bf\\'f2;}{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\r\n"
                     "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    const QByteArray png = noisePng(48, 1).toHex(); // about 14 KB of hex
    const QByteArray korean = "\\'c7\\'d1\\'b1\\'db \\'8cc\\'94\\'ee ";
    for (int i = 0; i < runs; ++i) {
        out += "\\f" + QByteArray::number(i % 2) + "\\fs" + QByteArray::number(18 + 2 * (i % 4)) + "\\cf"
               + QByteArray::number(i % 4) + (i % 3 == 0 ? "\\b " : "\\b0 ") + korean + "run "
               + QByteArray::number(i) + ' ';
        if (i % 40 == 39)
            out += i % 80 == 79 ? "\\par\r\n\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}"
                                  "\\fi-720\\li720 "
                                : "\\par\r\n\\pard ";
        if (pictures > 0 && i % (runs / pictures) == 0)
            out += "{\\pict\\pngblip\\picw48\\pich48\\picwgoal720\\pichgoal720\r\n" + png + "}";
    }
    out += "\\par\r\n}\r\n";
    return out;
}

template <typename F>
double bestMs(F &&f, int rounds = 3)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void measure(const char *name, int runs, int pictures)
{
    const QByteArray rtf = makeRtf(runs, pictures);
    QTextDocument doc;
    const double read = bestMs([&] { dw::readRichText(rtf, &doc); });
    const double readFloor = bestMs([&] { volatile qsizetype n = dw::fromCp949(rtf).size(); (void)n; });
    QByteArray written;
    const double write = bestMs([&] { written = dw::writeRichText(doc); });
    const double writeFloor = bestMs([&] {
        QTemporaryFile file;
        file.open();
        file.write(written);
        file.flush();
    });
    std::printf("%-6s input %6.2f MB, %6d runs, %3d pictures, %7d blocks\n", name, rtf.size() / 1048576.0, runs,
                pictures, doc.blockCount());
    std::printf("       read  %8.1f ms (%6.1f MB/s)  floor (CP949 decode of the same bytes) %6.1f ms  ratio %5.1f\n",
                read, rtf.size() / 1048576.0 / (read / 1000), readFloor, read / readFloor);
    std::printf("       write %8.1f ms (%6.2f MB out)  floor (writing the same bytes to a file) %6.1f ms  ratio %5.1f\n",
                write, written.size() / 1048576.0, writeFloor, write / writeFloor);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    measure("1 MB", 10000, 40);
    measure("10 MB", 100000, 400);
    return 0;
}
