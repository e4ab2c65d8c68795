#pragma once

#include <QByteArray>
#include <QString>

namespace dw {

// Data files hold Korean text as CP949 bytes. Qt's ICU names "CP949" and "EUC-KR" map to tables
// without the extended Hangul syllables, so everything goes through "windows-949".
QString fromCp949(QByteArrayView bytes);

// Characters CP949 cannot hold become '?'; ok (when given) tells whether that happened.
QByteArray toCp949(QStringView text, bool *ok = nullptr);

// True when every character of text survives a round trip through CP949.
bool isCp949Representable(QStringView text);

} // namespace dw
