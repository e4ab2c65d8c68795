/*
 * Scans each sub-folder of the power-supply folder in name order, reading small attribute files,
 * and folds them into one PowerStatus. Any mains or USB supply decides the line status. The first
 * battery whose scope is not Device gives the charge and, when no mains supply is seen, the line
 * status.
 */
#include "core/system/powerstatus.h"

#include "core/text/numbers.h"

#include <QDir>
#include <QFile>

namespace dw {

namespace {

// The attribute files are a line or two of text; nothing bigger is read.
QString attribute(const QString &supply, const char *name)
{
    QFile file(supply + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An unopenable file gives an empty string, which equals no type or value checked.
    return QString::fromLatin1(file.read(256)).trimmed();
}

} // namespace

PowerStatus readPowerStatus(const QString &folder)
{
    PowerStatus status;
    bool mainsSeen = false;
    bool mainsOnline = false;
    bool batterySeen = false;
    QString batteryState;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString supply = dir.filePath(name);
        const QString type = attribute(supply, "type");
        if (type == u"Mains" || type.startsWith(u"USB")) {
            mainsSeen = true;
            // One online supply is enough: with two mains supplies reading 0 and 1, the line is 1.
            mainsOnline = mainsOnline || attribute(supply, "online") == u"1";
        } else if (type == u"Battery" && !batterySeen) {
            if (attribute(supply, "scope") == u"Device")
                continue; // a mouse or headset, not the computer
            batterySeen = true;
            batteryState = attribute(supply, "status");
            const std::optional<int> percent = parseStrictInt(attribute(supply, "capacity"));
            // A capacity that is not a plain number in 0..100 leaves the percent at kUnknown,
            // while the battery still counts as seen.
            if (percent && *percent >= 0 && *percent <= 100)
                status.batteryPercent = *percent;
        }
    }
    if (mainsSeen)
        status.acLine = mainsOnline ? 1 : 0;
    else if (batterySeen)
        status.acLine = batteryState == u"Discharging" ? 0 : 1;
    return status;
}

} // namespace dw
