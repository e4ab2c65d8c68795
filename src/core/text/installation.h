#pragma once

#include <QString>
#include <QStringView>

namespace dw {

// Settings of the installation, not of a user: one file, data/dayweave.ini under the program
// folder, read with QSettings in INI format (UTF-8, keys in [General]). It ships from the source
// tree's data/ folder. Every value the installation decides lives here and nowhere else; add a key
// below, with its meaning, when a window needs one.
//
//   ReplacementVerifier  the password verifier that replaces the old-format verifier at login
//   DefaultPassword      the password of a user created without one
//   WebSiteBaseUrl       the maker's web site ("http://host"): usage counter, help pages; empty: none
//   PhoneDeviceFolder    the folder that stands for the connected phone (a full path, or one inside
//                        the program folder); empty: phone synchronisation is unavailable
//   WeatherBaseUrl       the weather service ("http://host"), below which the strip reads its feed;
//                        empty: the weather gadget shows its failure and sends nothing
//
// A missing file or key gives the fallback; callers treat an empty value as "not configured".
QString installationSetting(QStringView key, const QString &fallback = QString());

QString installationSettingsPath();

} // namespace dw
