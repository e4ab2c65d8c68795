#include "core/text/installation.h"

#include "core/text/programfolder.h"

#include <QSettings>

namespace dw {

QString installationSettingsPath()
{
    return programPath(QStringLiteral("data/dayweave.ini"));
}

QString installationSetting(QStringView key, const QString &fallback)
{
    // Read afresh each time: tests and tools move the program folder, and the file is tiny.
    const QSettings settings(installationSettingsPath(), QSettings::IniFormat);
    return settings.value(key.toString(), fallback).toString();
}

} // namespace dw
