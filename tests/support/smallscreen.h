#pragma once

// A netbook's screen for tests of windows: 800 x 600 with a docked bar taking its top 25 pixels, as
// the offscreen platform's only screen. Call before the application object is made; the
// configuration lives in `folder`, which must outlive the application.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace test {

inline bool useSmallOffscreenScreen(const QTemporaryDir &folder)
{
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 25, "width": 800,)"
               R"( "height": 575, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    return true;
}

} // namespace test
