/*
 * Maps system errors to fixed Korean texts through one table searched in order, either by error
 * number or by comparing a Qt error text with the system's text for each listed number.
 * failureText joins the parts of a message for the user.
 */
#include "core/text/systemerror.h"

#include <array>
#include <cerrno>

namespace dw {

namespace {

struct KnownError
{
    int number;
    const char16_t *text;
};

// Some numbers share a text: EMFILE and ENFILE, EBUSY and ETXTBSY.
constexpr auto kKnownErrors = std::to_array<KnownError>({
    {ENOSPC, u"디스크에 남은 공간이 없습니다."},
    {EDQUOT, u"디스크 사용 한도를 넘었습니다."},
    {EROFS, u"읽기 전용 디스크라 쓸 수 없습니다."},
    {EACCES, u"접근 권한이 없습니다."},
    {EPERM, u"허용되지 않는 작업입니다."},
    {ENOENT, u"파일이나 폴더가 없습니다."},
    {EFBIG, u"파일이 너무 큽니다."},
    {EISDIR, u"파일 자리에 같은 이름의 폴더가 있습니다."},
    {ENOTDIR, u"경로 중간에 폴더가 아닌 파일이 있습니다."},
    {EEXIST, u"같은 이름의 파일이 이미 있습니다."},
    {ENAMETOOLONG, u"파일 이름이 너무 깁니다."},
    {EMFILE, u"열려 있는 파일이 너무 많습니다."},
    {ENFILE, u"열려 있는 파일이 너무 많습니다."},
    {EIO, u"디스크를 읽거나 쓰는 중에 입출력 오류가 났습니다."},
    {ELOOP, u"링크가 너무 많이 이어집니다."},
    {EBUSY, u"다른 곳에서 사용 중입니다."},
    {ETXTBSY, u"다른 곳에서 사용 중입니다."},
    {EXDEV, u"다른 디스크로는 옮길 수 없습니다."},
    {ENOMEM, u"메모리가 부족합니다."},
});

} // namespace

QString systemErrorText(int errorNumber)
{
    for (const KnownError &known : kKnownErrors) {
        if (known.number == errorNumber)
            return QString::fromUtf16(known.text);
    }
    // An unlisted number is named with the system's own text for it, in the running locale.
    return QStringLiteral("시스템 오류가 났습니다 (오류 번호 %1: %2).")
        .arg(errorNumber)
        .arg(qt_error_string(errorNumber));
}

QString systemErrorText(const QString &systemText)
{
    if (systemText.isEmpty())
        return systemText;
    // Qt's own text where it refuses to open a folder as a file, before the system is asked.
    if (systemText == u"file to open is a directory")
        return systemErrorText(EISDIR);
    for (const KnownError &known : kKnownErrors) {
        // This matches only a text made in the locale the program runs in, since each listed
        // number's text is asked for now.
        if (systemText == qt_error_string(known.number))
            return QString::fromUtf16(known.text);
    }
    return systemText;
}

} // namespace dw

namespace dw {

QString failureText(const QString &what, const QString &place, const QString &reason)
{
    // An empty place or reason adds no line, so ("w", "", "r") gives "w\nr".
    QString text = what;
    if (!place.isEmpty())
        text += u'\n' + place;
    if (!reason.isEmpty())
        text += u'\n' + reason;
    return text;
}

} // namespace dw
