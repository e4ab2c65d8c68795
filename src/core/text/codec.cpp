#include "core/text/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace dw {

namespace {
constexpr const char *kCodecName = "windows-949";
}

QString fromCp949(QByteArrayView bytes)
{
    // ASCII text needs no converter; the rest share one per thread, since opening a converter costs
    // more than decoding a short field.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            thread_local QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
            return decoder.decode(bytes);
        }
    }
    return QString::fromLatin1(bytes);
}

std::optional<QString> fromCp949Strict(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // A converter of its own: an error stays flagged in a converter even after resetState().
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray toCp949(QStringView text, bool *ok)
{
    // ASCII is itself in CP949 and needs no converter: most names, keys and fields are ASCII.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        if (ok)
            *ok = true;
        return text.toLatin1();
    }
    // One converter per thread, as for reading. A converter that met a character CP949 lacks keeps
    // its error flag, so a fresh one takes its place after such a text.
    thread_local QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    const bool failed = encoder.hasError();
    if (failed)
        encoder = QStringEncoder(kCodecName, QStringConverter::Flag::Stateless);
    if (ok)
        *ok = !failed && fromCp949(bytes) == text;
    return bytes;
}

bool isCp949Representable(QStringView text)
{
    bool ok = false;
    toCp949(text, &ok);
    return ok;
}

std::optional<qsizetype> firstCharacterNotInCp949(QStringView text)
{
    // The common case, a whole text CP949 holds, costs one conversion.
    if (isCp949Representable(text))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size();) {
        const QString c = characterAt(text, i);
        if (!isCp949Representable(c))
            return i;
        i += c.size();
    }
    return std::nullopt;
}

QString characterAt(QStringView text, qsizetype at)
{
    if (at < 0 || at >= text.size())
        return QString();
    const qsizetype length =
        text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return text.mid(at, length).toString();
}

QString characterForMessage(QStringView character)
{
    char32_t code = character.isEmpty() ? 0 : character.front().unicode();
    if (character.size() == 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        code = QChar::surrogateToUcs4(character[0], character[1]);
    return u'\'' + character.toString() + QStringLiteral("'(U+%1)").arg(uint(code), 4, 16, QChar(u'0')).toUpper();
}

} // namespace dw
