// The weather feed (and its cached copy): every place the reader finds is found again by the strip's
// match, with a picture the strip has.

#include "fuzzsupport.h"

#include "core/online/weather.h"

using namespace dw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList lines;
    ObservationTime time{};
    readWeatherFeed(QByteArrayView(data, qsizetype(size)), lines, time);
    observationTimeText(time);
    for (const QString &line : std::as_const(lines)) {
        const qsizetype cut = line.indexOf(u';');
        fuzz::check(cut >= 0, "every line of the feed begins with a place and ';'", line);
        const WeatherShown shown = matchWeather(lines, line.first(cut));
        fuzz::check(shown.found, "every place read is found", line);
        fuzz::check(shown.failed || (shown.picture >= 0 && shown.picture <= 8), "the picture is one of the strip's",
                    line);
    }
    return 0;
}
