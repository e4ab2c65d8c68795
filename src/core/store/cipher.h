#pragma once

#include <QByteArray>

namespace dw {

// The schedule cipher: each byte plus (or minus) a key character, modulo 256. The key position is
// the byte's position in the file modulo the rule's period: 40 for the schedules and repeat files,
// 32 for details files. Line ends count like any other byte.
enum class CipherRule { Schedules = 40, Details = 32 };

QByteArray encipherBytes(QByteArrayView plain, QByteArrayView key, CipherRule rule);
QByteArray decipherBytes(QByteArrayView stored, QByteArrayView key, CipherRule rule);

} // namespace dw
