// Reads and writes synthetic rich text of the rich-edit control's form: formatted runs of Korean and
// Latin text, bullet paragraphs and pictures. Each figure is printed beside a floor measured in the
// same run over the same bytes (decoding them as CP949; writing them to a file).
//
// Then reads 1k, 10k and 100k bulleted and numbered paragraphs beside the same paragraphs without a list
// (the ratio stays flat when list building is linear), and, in a process of its own so that its peak
// memory is its own, a file of 24 pictures of 5000 x 5000 pixels beside the same file with the
// placeholders the reader shows for them. Last, a file of 16 photo-sized PNGs (2048 x 2048, within
// the bounds, so all of them are decoded) beside decoding the same PNGs alone, each in fresh processes
// taken in turn, with the peak memory beside the pictures' decoded size.
//
//   bench_richtext                       everything
//   bench_richtext lists N...            the list table for the given paragraph counts only
//   bench_richtext picture-table         the picture file beside its placeholders only
//   bench_richtext photo-table           the photo file beside decoding its pictures alone only
//   bench_richtext make-pictures FILE    writes the picture file
//   bench_richtext make-photos FILE      writes the photo file
//   bench_richtext pictures FILE         opens a picture file, in this process
//   bench_richtext decode-pictures kept|fromdata|dropped FILE
//                                        decodes the pictures of a picture file alone, in this process
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/richtext/richimage.h"
#include "core/richtext/rtfreader.h"
#include "core/richtext/rtfwriter.h"
#include "core/text/codec.h"
#include "core/text/largebuffer.h"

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
               + QByteArray::number(i % 4) + (i % 3 == 0 ? "\\b " : "\\b0 ") + korean + "run " + QByteArray::number(i)
               + ' ';
        if (i % 40 == 39)
            out += i % 80 == 79
                       ? "\\par\r\n\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}"
                         "\\fi-720\\li720 "
                       : "\\par\r\n\\pard ";
        if (pictures > 0 && i % (runs / pictures) == 0)
            out += "{\\pict\\pngblip\\picw48\\pich48\\picwgoal720\\pichgoal720\r\n" + png + "}";
    }
    out += "\\par\r\n}\r\n";
    return out;
}

template<typename F>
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
    const double readFloor = bestMs([&] {
        volatile qsizetype n = dw::fromCp949(rtf).size();
        (void)n;
    });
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
    std::printf(
        "       write %8.1f ms (%6.2f MB out)  floor (writing the same bytes to a file) %6.1f ms  ratio %5.1f\n", write,
        written.size() / 1048576.0, writeFloor, write / writeFloor);
}

enum class Paragraphs { Plain, Bullets, Numbers };

// count paragraphs of Korean and Latin text, as the rich-edit control writes them: the first list
// paragraph carries the list definition, the next ones only their \\pntext.
QByteArray makeParagraphs(int count, Paragraphs kind)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 \\'b5\\'b8\\'bf\\'f2;}"
                     "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (int i = 0; i < count; ++i) {
        if (kind == Paragraphs::Bullets)
            out += i == 0
                       ? "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720 "
                       : "{\\pntext\\f1\\'b7\\tab}";
        else if (kind == Paragraphs::Numbers)
            out +=
                "{\\pntext\\f0 " + QByteArray::number(i + 1) + ".\\tab}"
                + (i == 0 ? "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-720\\li720 " : "");
        out += "\\'c7\\'d7\\'b8\\'f1 item " + QByteArray::number(i) + "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct ReadTimes
{
    double wall = 1e300;
    double cpu = 1e300; // this thread's processor time, which other work on a busy machine does not lengthen
};

ReadTimes readMs(const QByteArray &rtf, int rounds)
{
    QTextDocument doc;
    ReadTimes best;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        dw::readRichText(rtf, &doc);
        best.cpu = std::min(best.cpu, threadCpuMs() - cpu);
        best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void measureLists(const QList<int> &counts)
{
    std::printf("\nparagraphs   plain ms   bullets ms  ratio (cpu)   numbered ms  ratio (cpu)\n");
    for (const int count : counts) {
        const int rounds = count >= 100000 ? 2 : 5;
        const ReadTimes plain = readMs(makeParagraphs(count, Paragraphs::Plain), rounds);
        const ReadTimes bullets = readMs(makeParagraphs(count, Paragraphs::Bullets), rounds);
        const ReadTimes numbers = readMs(makeParagraphs(count, Paragraphs::Numbers), rounds);
        std::printf("%10d %10.1f %12.1f %6.2f (%4.2f) %13.1f %6.2f (%4.2f)\n", count, plain.wall, bullets.wall,
                    bullets.wall / plain.wall, bullets.cpu / plain.cpu, numbers.wall, numbers.wall / plain.wall,
                    numbers.cpu / plain.cpu);
        std::fflush(stdout);
    }
}

// 24 PNG pictures of 5000 x 5000 pixels of one colour, about 73 KB each, as binary picture data; or,
// with placeholders, the same file with each picture replaced by the placeholder the reader shows.
QByteArray makePictureFile(bool placeholders)
{
    QImage image = placeholders ? dw::placeholderPicture() : QImage(5000, 5000, QImage::Format_RGB32);
    if (!placeholders)
        image.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg949\\deff0\\pard ";
    for (int i = 0; i < 24; ++i)
        rtf += "{\\pict\\pngblip\\picw5000\\pich5000\\bin" + QByteArray::number(png.size()) + ' ' + png + "}\\par\r\n";
    rtf += "}\r\n";
    return rtf;
}

constexpr int kPhotos = 16;
constexpr int kPhotoSide = 2048;

// A picture as a photo is to the PNG encoder: smooth shades with a little grain, about 1.6 MB.
QByteArray photoPng(quint32 seed)
{
    QImage image(kPhotoSide, kPhotoSide, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    const int cx = int(random.bounded(kPhotoSide));
    const int cy = int(random.bounded(kPhotoSide));
    for (int y = 0; y < kPhotoSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kPhotoSide; ++x) {
            const int d = (std::abs(x - cx) + std::abs(y - cy)) / 16;
            const quint32 grain = random.generate();
            line[x] = qRgb((d + (x >> 4) + int((grain & 7) == 0)) & 0xFF, (d * 2 + (y >> 5)) & 0xFF,
                           (160 - d / 2 + int(((grain >> 3) & 15) == 0)) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The photo file: each picture as binary data, shown at its own size, as a details file holds pasted
// photos.
QByteArray makePhotoFile()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg949\\deff0\\pard ";
    const QByteArray size = QByteArray::number(kPhotoSide);
    const QByteArray goal = QByteArray::number(kPhotoSide * 15);
    for (int i = 0; i < kPhotos; ++i) {
        const QByteArray png = photoPng(quint32(i + 1));
        rtf += "{\\pict\\pngblip\\picw" + size + "\\pich" + size + "\\picwgoal" + goal + "\\pichgoal" + goal + "\\bin"
               + QByteArray::number(png.size()) + ' ' + png + "}\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

// The PNGs of a picture file written by this program: the bytes after each "\\bin<n> ".
QList<QByteArrayView> picturesOf(QByteArrayView rtf)
{
    QList<QByteArrayView> pictures;
    for (qsizetype at = rtf.indexOf("\\bin"); at >= 0; at = rtf.indexOf("\\bin", at)) {
        const qsizetype space = rtf.indexOf(' ', at);
        const qsizetype n = rtf.sliced(at + 4, space - at - 4).toLongLong();
        pictures.append(rtf.sliced(space + 1, n));
        at = space + 1 + n;
    }
    return pictures;
}

// This process's peak resident memory in MB. Unlike getrusage's, it starts again at exec.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Opens the file as the details editor does (read, then lay out) and prints "wall-ms cpu-ms peak-MB".
int readPictureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray rtf = file.readAll();
    QTextDocument doc;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    dw::readRichText(rtf, &doc);
    doc.setTextWidth(800);
    volatile double height = doc.documentLayout()->documentSize().height();
    (void)height;
    std::printf("%.1f %.1f %.0f\n", timer.nsecsElapsed() / 1e6, cpuMs() - cpuStart, peakMb());
    return 0;
}

// The floors of opening a picture file: its pictures decoded alone, "kept" as the document keeps them
// and in memory the system may back with huge pages (the least any reader that keeps them pays on a
// machine that charges for each new page), "fromdata" kept as QImage::fromData makes them, or
// "dropped" as soon as each is made (the allocator hands the next the same memory: what decoding costs
// when nothing is kept). Prints "wall-ms cpu-ms peak-MB decoded-MB".
int decodePictureFile(const QString &path, const QString &how)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray rtf = file.readAll();
    QList<QImage> images;
    qint64 decoded = 0;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    for (const QByteArrayView png : picturesOf(rtf)) {
        QImage image;
        if (how == QLatin1String("kept")) {
            QByteArray bytes = png.toByteArray();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "png");
            image = QImage(reader.size(), reader.imageFormat());
            dw::adviseHugePages(image.bits(), image.sizeInBytes());
            reader.read(&image);
        } else {
            image = QImage::fromData(png);
        }
        decoded += image.sizeInBytes();
        if (how != QLatin1String("dropped"))
            images.append(image);
    }
    const double wall = timer.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpuStart;
    std::printf("%.1f %.1f %.0f %.0f\n", wall, cpu, peakMb(), decoded / 1048576.0);
    return 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The photo file opened and its pictures decoded alone, each by a fresh process, in turn five times:
// the ratios are the medians of the rounds' own.
void measurePhotos(const QString &program)
{
    QTemporaryFile file;
    const QByteArray rtf = makePhotoFile();
    if (!file.open() || file.write(rtf) != rtf.size() || !file.flush())
        return;
    const auto run = [&](const QStringList &arguments) {
        QProcess child;
        child.start(program, arguments + QStringList{file.fileName()});
        child.waitForFinished(-1);
        QList<double> figures;
        for (const QByteArray &figure : child.readAllStandardOutput().trimmed().split(' '))
            figures.append(figure.toDouble());
        figures.resize(4);
        return figures;
    };
    const QString decode = QStringLiteral("decode-pictures");
    QList<double> open, openCpu, openPeak, kept, keptCpu, fromData, dropped, ratio, cpuRatio, peakRatio, fromDataRatio,
        droppedRatio;
    double decodedMb = 0;
    for (int round = 0; round < 5; ++round) {
        const QList<double> o = run({QStringLiteral("pictures")});
        const QList<double> k = run({decode, QStringLiteral("kept")});
        const QList<double> f = run({decode, QStringLiteral("fromdata")});
        const QList<double> d = run({decode, QStringLiteral("dropped")});
        decodedMb = k[3];
        open.append(o[0]);
        openCpu.append(o[1]);
        openPeak.append(o[2]);
        kept.append(k[0]);
        keptCpu.append(k[1]);
        fromData.append(f[0]);
        dropped.append(d[0]);
        ratio.append(o[0] / k[0]);
        cpuRatio.append(o[1] / k[1]);
        peakRatio.append(o[2] / decodedMb);
        fromDataRatio.append(o[0] / f[0]);
        droppedRatio.append(o[0] / d[0]);
    }
    const auto verdict = [](double value) { return value <= 1.5 ? "met" : "missed"; };
    std::printf("%d pictures of %dx%d (%.2f MB file, %.0f MB decoded), medians of 5 rounds:\n"
                "  open %.0f ms (cpu %.0f ms), peak %.0f MB: x%.2f of the decoded size (goal 1.5, %s)\n"
                "  floor: the same PNGs decoded alone and kept, in memory advised for huge pages as the reader's"
                " %.0f ms (cpu %.0f ms)\n"
                "  ratio %.2f (cpu %.2f; goal 1.5, %s)\n"
                "  for scale: QImage::fromData, kept %.0f ms (x%.2f), each dropped as soon as made %.0f ms (x%.2f)\n",
                kPhotos, kPhotoSide, kPhotoSide, rtf.size() / 1048576.0, decodedMb, median(open), median(openCpu),
                median(openPeak), median(peakRatio), verdict(median(peakRatio)), median(kept), median(keptCpu),
                median(ratio), median(cpuRatio), verdict(median(ratio)), median(fromData), median(fromDataRatio),
                median(dropped), median(droppedRatio));
}

// Each file is opened by fresh processes, so that memory and caches are the reader's alone; the best
// of three.
void measurePictures(const QString &program)
{
    double figures[2][3] = {{1e300, 1e300, 0}, {1e300, 1e300, 0}};
    qint64 sizes[2] = {0, 0};
    for (const bool placeholders : {false, true}) {
        QTemporaryFile file;
        const QByteArray rtf = makePictureFile(placeholders);
        sizes[placeholders] = rtf.size();
        if (!file.open() || file.write(rtf) != rtf.size() || !file.flush())
            return;
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            child.start(program, {QStringLiteral("pictures"), file.fileName()});
            child.waitForFinished(-1);
            const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
            double *f = figures[placeholders];
            f[0] = std::min(f[0], out.value(0).toDouble());
            f[1] = std::min(f[1], out.value(1).toDouble());
            f[2] = std::max(f[2], out.value(2).toDouble());
        }
    }
    std::printf("24 pictures of 5000x5000 (%.2f MB file): open %.0f ms (cpu %.0f ms), peak %.0f MB\n"
                "  floor: the same file with placeholders (%.2f MB): open %.0f ms (cpu %.0f ms), peak %.0f MB\n"
                "  ratio %.2f (cpu %.2f)\n",
                sizes[0] / 1048576.0, figures[0][0], figures[0][1], figures[0][2], sizes[1] / 1048576.0, figures[1][0],
                figures[1][1], figures[1][2], figures[0][0] / figures[1][0], figures[0][1] / figures[1][1]);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("make-pictures")) {
        QFile file(args[1]);
        return file.open(QIODevice::WriteOnly) && file.write(makePictureFile(false)) > 0 ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == QLatin1String("make-photos")) {
        QFile file(args[1]);
        return file.open(QIODevice::WriteOnly) && file.write(makePhotoFile()) > 0 ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == QLatin1String("pictures"))
        return readPictureFile(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("decode-pictures"))
        return decodePictureFile(args[2], args[1]);
    if (args.value(0) == QLatin1String("picture-table")) {
        measurePictures(app.applicationFilePath());
        return 0;
    }
    if (args.value(0) == QLatin1String("photo-table")) {
        measurePhotos(app.applicationFilePath());
        return 0;
    }
    if (args.value(0) == QLatin1String("lists")) {
        QList<int> counts;
        for (const QString &arg : args.mid(1))
            counts.append(arg.toInt());
        measureLists(counts);
        return 0;
    }
    measure("1 MB", 10000, 40);
    measure("10 MB", 100000, 400);
    measureLists({1000, 10000, 100000});
    std::printf("\n");
    measurePictures(app.applicationFilePath());
    std::printf("\n");
    measurePhotos(app.applicationFilePath());
    return 0;
}
