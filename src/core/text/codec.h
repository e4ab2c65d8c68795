#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace dw {

// Data files hold Korean text as CP949 bytes. Qt's ICU names "CP949" and "EUC-KR" map to tables
// without the extended Hangul syllables, so everything goes through "windows-949".
QString fromCp949(QByteArrayView bytes);

// The text of bytes that are CP949 throughout; nullopt when some bytes have no character there or
// the bytes end in half a character. For files from elsewhere that must not be read as garbage.
std::optional<QString> fromCp949Strict(QByteArrayView bytes);

// How many bytes the character at `at` of CP949 bytes takes as fromCp949 reads them: two for a lead
// byte (81-FE) and a second byte it pairs with (40-7E, 80-FE), also where the pair has no character
// (U+FFFD); one for any other byte, a lead byte without such a second byte too (U+FFFD, or nothing
// at the very end).
inline qsizetype cp949CharacterSize(QByteArrayView bytes, qsizetype at)
{
    if (at + 1 >= bytes.size())
        return 1;
    // Without branches: in a text of Hangul and letters, which way one goes is not foreseeable.
    const unsigned lead = static_cast<unsigned char>(bytes[at]);
    const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
    return 1 + qsizetype((lead - 0x81 < 0x7e) & (second - 0x40 < 0xbf) & (second != 0x7f));
}

// Characters CP949 cannot hold become '?'; ok (when given) tells whether that happened.
QByteArray toCp949(QStringView text, bool *ok = nullptr);

// True when every character of text survives a round trip through CP949.
bool isCp949Representable(QStringView text);

// Where the first character CP949 cannot hold begins (a character beyond the BMP takes two
// positions); nullopt when there is none. A message that refuses such a text names this character.
std::optional<qsizetype> firstCharacterNotInCp949(QStringView text);

// The whole character beginning at position `at` (both halves of a surrogate pair).
QString characterAt(QStringView text, qsizetype at);

// A character as a message shows it: itself in quotes and its code, since it may be invisible or
// look like another ("'😀'(U+1F600)").
QString characterForMessage(QStringView character);

} // namespace dw
