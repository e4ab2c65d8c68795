/*
 * Holds an XML-RPC value as a type tag with one field per kind, arrays and structs owned through
 * pointers and deep-copied, and converts it to and from XML-RPC text. Reading walks a cursor
 * through NUL-terminated bytes: readXml checks the value tag, picks a Read* helper by the type
 * tag, and recurses for array elements and struct members under a depth limit. The scalar helpers
 * stop before the closing tag, which readXml then expects. Malformed input ends in an
 * XmlRpcException. BuildCall writes a whole method call through WriteXml, and ParseResponse checks
 * the answer's opening tags, takes the text encoding from its XML declaration and reads either the
 * fault or the first parameter.
 */
#include "core/online/xmlrpcvalue.h"

#include "core/text/codec.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace dw {

namespace {

// Deeper answers are refused rather than read by recursion until the stack runs out.
constexpr int kMaxValueDepth = 100;
// ReadTag copies at most this many bytes of a tag, so a longer tag matches no expected name and an
// error text shows only its start.
constexpr qsizetype kMaxTagLength = 127;

// Reading and writing report their errors only by throwing, so a caller of ParseResponse or
// BuildCall must be ready to catch XmlRpcException.
[[noreturn]] void throwError(const QString &message)
{
    throw XmlRpcException(message);
}

[[noreturn]] void throwError(const char *message)
{
    throw XmlRpcException(QString::fromLatin1(message));
}

// The six blanks of the C isspace, used by the number and date readers; SkipWhitespace accepts
// only four of them, so a vertical tab or form feed is skipped before a number but not before a
// tag.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII-only lowering, so comparing tags never depends on the user's locale.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Every text reading ends here, after entity references are resolved, so the declared encoding is
// applied once to the whole text.
QString decodeBytes(QByteArrayView bytes, XmlTextEncoding encoding)
{
    return encoding == XmlTextEncoding::Cp949 ? fromCp949(bytes) : QString::fromUtf8(bytes);
}

// The span from the cursor to the next "<", or nullptr when the text holds none.
const char *nextOpen(const char *cursor)
{
    return std::strchr(cursor, '<');
}

// One integer as a scanf "%<width>d" conversion reads it: blanks first (not counted), then a sign
// and digits within the width.
bool scanInt(const char *&s, int width, int &out)
{
    // With width 4, "12345" yields 1234 and leaves the cursor on the 5; a sign uses up one place,
    // so "-123" with width 2 yields -1. On failure s stays just after the skipped blanks.
    while (isCSpace(*s))
        ++s;
    const char *p = s;
    bool negative = false;
    if (width > 0 && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        --width;
    }
    int value = 0;
    int digits = 0;
    while (width > 0 && isDigit(*p)) {
        value = value * 10 + (*p - '0');
        ++p;
        --width;
        ++digits;
    }
    if (digits == 0)
        return false;
    out = negative ? -value : value;
    s = p;
    return true;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes, read or written as four 6-bit values (the first in the high bits).
struct Base64Group
{
    unsigned bits = 0;

    // Packs the three bytes big-endian into 24 bits, so character(0) takes the top six bits of the
    // first byte.
    static Base64Group ofBytes(unsigned char a, unsigned char b, unsigned char c)
    {
        return {unsigned(a) << 16 | unsigned(b) << 8 | c};
    }
    // Value k (0 to 3) as its character.
    char character(int k) const { return kAlphabet[bits >> (18 - 6 * k) & 63]; }
    // Decoding shifts each new 6-bit value in from the right; after four values the low 24 bits
    // hold three bytes, after two or three they hold a partial group that Base64Decode unpacks.
    void appendValue(int value) { bits = bits << 6 | unsigned(value); }
};

// The 6-bit value of a base64 character; kBase64End for "=", kBase64Skipped for any other character.
constexpr int kBase64End = -1;
constexpr int kBase64Skipped = -2;
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return c == '=' ? kBase64End : kBase64Skipped;
}

} // namespace

// Keeps the message and a UTF-8 copy of it, made once at construction.
XmlRpcException::XmlRpcException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

// --- value ---------------------------------------------------------------------------------------

XmlRpcValue::XmlRpcValue(const QString &text) : m_type(TypeString), m_string(text) {}

XmlRpcValue::XmlRpcValue(int value) : m_type(TypeInt), m_int(value) {}

// Members not set by copyPayload keep their defaults, so the array and struct pointers stay null
// unless the source has one.
XmlRpcValue::XmlRpcValue(const XmlRpcValue &other)
{
    copyPayload(other);
}

XmlRpcValue::XmlRpcValue(XmlRpcValue &&other) noexcept
{
    // This value starts invalid, so the source is left invalid rather than half a value.
    swapWith(other);
}

// Moving into a local first leaves the source invalid, as the move constructor does, and the old
// contents leave with the local; a self-move ends with the value unchanged.
XmlRpcValue &XmlRpcValue::operator=(XmlRpcValue &&other) noexcept
{
    XmlRpcValue taken(std::move(other));
    swapWith(taken);
    return *this;
}

// Exchanges every field, owning pointers included, so no element is copied; copy and move
// assignment both rely on this.
void XmlRpcValue::swapWith(XmlRpcValue &other) noexcept
{
    std::swap(m_type, other.m_type);
    std::swap(m_bool, other.m_bool);
    std::swap(m_int, other.m_int);
    std::swap(m_double, other.m_double);
    m_string.swap(other.m_string);
    std::swap(m_time, other.m_time);
    m_bytes.swap(other.m_bytes);
    m_array.swap(other.m_array);
    m_struct.swap(other.m_struct);
}

XmlRpcValue::~XmlRpcValue() = default;

XmlRpcValue &XmlRpcValue::operator=(const XmlRpcValue &other)
{
    if (this == &other)
        return *this;
    // Copied first: the source may live inside this value (an element or a member).
    XmlRpcValue copy(other);
    swapWith(copy);
    return *this;
}

XmlRpcValue &XmlRpcValue::operator=(const QString &text)
{
    // Assignment replaces any earlier type, unlike AsString and AsInt, which throw on a value of
    // another type.
    return *this = XmlRpcValue(text);
}

XmlRpcValue &XmlRpcValue::operator=(int value)
{
    return *this = XmlRpcValue(value);
}

// A deep copy: an array or struct gets its own elements, so later changes to the copy never reach
// the source.
void XmlRpcValue::copyPayload(const XmlRpcValue &other)
{
    m_type = other.m_type;
    m_bool = other.m_bool;
    m_int = other.m_int;
    m_double = other.m_double;
    m_string = other.m_string;
    m_time = other.m_time;
    m_bytes = other.m_bytes;
    if (other.m_array)
        m_array = std::make_unique<ValueArray>(*other.m_array);
    if (other.m_struct)
        m_struct = std::make_unique<ValueStruct>(*other.m_struct);
}

// Each factory starts from an invalid value and sets only the tag and its own field; the other
// fields keep zero or empty.
XmlRpcValue XmlRpcValue::fromBool(bool value)
{
    XmlRpcValue v;
    v.m_type = TypeBoolean;
    v.m_bool = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromDouble(double value)
{
    XmlRpcValue v;
    v.m_type = TypeDouble;
    v.m_double = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromDateTime(const DateTime &value)
{
    XmlRpcValue v;
    v.m_type = TypeDateTime;
    v.m_time = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromBytes(const QByteArray &bytes)
{
    XmlRpcValue v;
    v.m_type = TypeBase64;
    v.m_bytes = bytes;
    return v;
}

XmlRpcValue XmlRpcValue::nil()
{
    XmlRpcValue v;
    v.m_type = TypeNil;
    return v;
}

// Every field is reset, not only the type, so a value read again keeps nothing of its earlier
// payload.
void XmlRpcValue::Invalidate()
{
    m_type = TypeInvalid;
    m_bool = false;
    m_int = 0;
    m_double = 0;
    m_string.clear();
    m_time = DateTime();
    m_bytes.clear();
    m_array.reset();
    m_struct.reset();
}

// An invalid value takes the requested type with an empty payload, so AsString on a fresh value
// returns an empty text and leaves a string; a value of another type throws and stays as it was.
void XmlRpcValue::EnsureType(Type type)
{
    if (m_type == type)
        return;
    if (m_type != TypeInvalid)
        throwError("type error");
    m_type = type;
    if (type == TypeArray)
        m_array = std::make_unique<ValueArray>();
    else if (type == TypeStruct)
        m_struct = std::make_unique<ValueStruct>();
}

// Backs the const subscript: index 2 needs a size of at least 3, and the array never grows here.
void XmlRpcValue::CheckArraySize(int n) const
{
    if (m_type != TypeArray)
        throwError("type error: expected an array");
    if (m_array->Size() < n)
        throwError("range error: array index too large");
}

// Backs the non-const subscript, which grows instead: on an invalid value v[3] makes an array of
// four invalid elements; a shorter array is resized, keeping its earlier elements.
void XmlRpcValue::EnsureArraySize(int n)
{
    if (m_type == TypeInvalid) {
        m_type = TypeArray;
        m_array = std::make_unique<ValueArray>(n);
        return;
    }
    if (m_type != TypeArray)
        throwError("type error: expected an array");
    if (m_array->Size() < n)
        m_array->Resize(n);
}

void XmlRpcValue::EnsureStruct()
{
    if (m_type == TypeInvalid) {
        m_type = TypeStruct;
        m_struct = std::make_unique<ValueStruct>();
        return;
    }
    if (m_type != TypeStruct)
        throwError("type error: expected a struct");
}

// Characters for a string, bytes for base64, elements or members otherwise; booleans, numbers,
// dates, nil and invalid values throw.
int XmlRpcValue::Size() const
{
    switch (m_type) {
    case TypeString:
        return int(m_string.size());
    case TypeBase64:
        return int(m_bytes.size());
    case TypeArray:
        return m_array->Size();
    case TypeStruct:
        return int(m_struct->size());
    default:
        throwError("type error");
    }
}

XmlRpcValue &XmlRpcValue::operator[](int index)
{
    EnsureArraySize(index + 1);
    return m_array->At(index);
}

const XmlRpcValue &XmlRpcValue::operator[](int index) const
{
    CheckArraySize(index + 1);
    return m_array->At(index);
}

XmlRpcValue &XmlRpcValue::operator[](const char *name)
{
    EnsureStruct();
    return (*m_struct)[QByteArray(name)];
}

// Names are keyed by their UTF-8 bytes, the same form ReadStruct stores, so a name given as
// QString or as bytes reaches one member.
XmlRpcValue &XmlRpcValue::operator[](const QString &name)
{
    EnsureStruct();
    return (*m_struct)[name.toUtf8()];
}

QString XmlRpcValue::AsString()
{
    EnsureType(TypeString);
    return m_string;
}

int XmlRpcValue::AsInt()
{
    EnsureType(TypeInt);
    return m_int;
}

QByteArray XmlRpcValue::AsBinary()
{
    EnsureType(TypeBase64);
    return m_bytes;
}

// On an invalid value this makes the value an empty struct and returns it.
const XmlRpcValue::ValueStruct &XmlRpcValue::AsStruct()
{
    EnsureStruct();
    return *m_struct;
}

// Capacity grows to the next power of two: resizing to 5 reserves 8, so ReadArray, adding one
// element at a time, reallocates only when the count passes 1, 2, 4, 8 and so on.
void XmlRpcValue::ValueArray::Resize(int n)
{
    if (size_t(n) > m_items.capacity())
        m_items.reserve(std::bit_ceil(size_t(n)));
    m_items.resize(size_t(n));
}

// --- reading -------------------------------------------------------------------------------------

void SkipWhitespace(const char *&cursor)
{
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')
        ++cursor;
}

// Reads one tag, brackets included, after blanks; when the next byte is not '<' or no '>' follows,
// it returns empty and leaves the cursor on the first non-blank byte, which readXml takes for an
// untyped string.
QByteArray ReadTag(const char *&cursor)
{
    SkipWhitespace(cursor);
    if (*cursor != '<')
        return {};
    const char *close = std::strchr(cursor, '>');
    if (!close)
        return {};
    QByteArray tag(cursor, std::min<qsizetype>(close - cursor + 1, kMaxTagLength));
    cursor = close + 1;
    return tag;
}

bool EqualNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The case-insensitive loop stops at the text's terminating zero, so a text shorter than the
// prefix never matches.
bool HasPrefix(const char *text, const char *prefix, bool ignoreCase)
{
    const size_t n = std::strlen(prefix);
    if (!ignoreCase)
        return std::strncmp(text, prefix, n) == 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\0' || asciiLower(text[i]) != asciiLower(prefix[i]))
            return false;
    }
    return true;
}

// Letter case does not matter, but an attribute or an inner blank makes the tag differ; the error
// names the tag expected.
void ExpectTag(const char *&cursor, const char *tag)
{
    if (!EqualNoCase(ReadTag(cursor), QByteArrayView(tag)))
        throwError(QStringLiteral("Expecting tag: ") + QString::fromLatin1(tag));
}

void XmlRpcValue::ReadXml(const char *&cursor, XmlTextEncoding encoding)
{
    readXml(cursor, encoding, 0);
}

// The value is reset before anything is read. The top value is depth 0 and each array element or
// struct member one deeper, so a value 101 levels down throws.
void XmlRpcValue::readXml(const char *&cursor, XmlTextEncoding encoding, int depth)
{
    Invalidate();
    if (depth > kMaxValueDepth)
        throwError("Value nested too deeply");
    ExpectTag(cursor, "<value>");
    // Text directly inside value is a string in XML-RPC; the blanks before it were already skipped
    // by ReadTag.
    const QByteArray tag = ReadTag(cursor);
    if (tag.isEmpty()) {
        ReadString(cursor, encoding);
        ExpectTag(cursor, "</value>");
        return;
    }
    const auto is = [&tag](const char *name) { return EqualNoCase(tag, QByteArrayView(name)); };
    const char *closing = nullptr;
    if (is("<boolean>")) {
        ReadBoolean(cursor);
        closing = "</boolean>";
    } else if (is("<i4>")) {
        ReadInt(cursor);
        closing = "</i4>";
    } else if (is("<int>")) {
        ReadInt(cursor);
        closing = "</int>";
    } else if (is("<double>")) {
        ReadDouble(cursor);
        closing = "</double>";
    } else if (is("<string>")) {
        ReadString(cursor, encoding);
        closing = "</string>";
    } else if (is("<dateTime.iso8601>")) {
        ReadDateTime(cursor);
        closing = "</dateTime.iso8601>";
    } else if (is("<base64>")) {
        ReadBase64(cursor);
        closing = "</base64>";
    } else if (is("<array>")) {
        ReadArray(cursor, encoding, depth);
        closing = "</array>";
    } else if (is("<struct>")) {
        ReadStruct(cursor, encoding, depth);
        closing = "</struct>";
    } else if (is("<string/>")) {
        EnsureType(TypeString);
    } else if (is("<nil/>")) {
        EnsureType(TypeNil);
    } else if (is("<struct/>")) {
        EnsureStruct();
    } else if (is("</value>")) {
        return;
    } else {
        throwError(QStringLiteral("Unknown type tag: ") + QString::fromUtf8(tag));
    }
    // Self-closing type tags leave closing null, so only the value's closing tag follows them.
    if (closing)
        ExpectTag(cursor, closing);
    ExpectTag(cursor, "</value>");
}

// No blanks allowed: exactly one 0 or 1 directly followed by the closing tag, so " 1" or "true"
// throw.
void XmlRpcValue::ReadBoolean(const char *&cursor)
{
    if ((cursor[0] != '0' && cursor[0] != '1') || cursor[1] != '<')
        throwError("bad BOOL");
    m_type = TypeBoolean;
    m_bool = cursor[0] == '1';
    ++cursor;
}

void XmlRpcValue::ReadInt(const char *&cursor)
{
    const char *p = cursor;
    while (isCSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    qint64 value = 0;
    const char *digits = p;
    while (isDigit(*p)) {
        value = value * 10 + (*p++ - '0');
        // Past the 32-bit range the number cannot be held; refuse it rather than wrap it.
        if (value > qint64(1) << 31)
            throwError("Bad int");
    }
    if (p == digits)
        throwError("Bad int");
    // The digit loop lets 2147483648 through so that -2147483648 is accepted; the positive
    // 2147483648 is refused just below.
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        throwError("Bad int");
    m_type = TypeInt;
    m_int = qint32(value);
    cursor = p;
}

void XmlRpcValue::ReadDouble(const char *&cursor)
{
    // std::from_chars, not strtod: the reading must not depend on the user's locale.
    const char *p = cursor;
    while (isCSpace(*p))
        ++p;
    // from_chars accepts no leading plus, so one is stepped over; "+-1" keeps its plus and throws.
    // Parsing stops at the first byte that cannot continue the number, left for the closing tag.
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    const char *end = nextOpen(p);
    if (!end)
        end = p + std::strlen(p);
    double value = 0;
    const auto [last, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error != std::errc())
        throwError("Bad double");
    m_type = TypeDouble;
    m_double = value;
    cursor = last;
}

void XmlRpcValue::ReadString(const char *&cursor, XmlTextEncoding encoding)
{
    // The text runs up to the next '<', blanks included; XmlDecode resolves entity references in
    // it.
    const char *close = nextOpen(cursor);
    if (!close)
        throwError("Bad string");
    m_type = TypeString;
    m_string = XmlDecode(QByteArrayView(cursor, close), encoding);
    cursor = close;
}

void XmlRpcValue::ReadDateTime(const char *&cursor)
{
    const char *close = nextOpen(cursor);
    if (!close)
        throwError("Bad time value");
    const char *s = cursor;
    DateTime t;
    // Each field goes through scanInt, so blanks before a field are skipped and a field may have
    // fewer digits than its width; 'T' splits date from time, colons split the time parts.
    const bool ok = scanInt(s, 4, t.year) && scanInt(s, 2, t.month) && scanInt(s, 2, t.day) && *s++ == 'T'
                    && scanInt(s, 2, t.hour) && *s++ == ':' && scanInt(s, 2, t.minute) && *s++ == ':'
                    && scanInt(s, 2, t.second);
    if (!ok)
        throwError("Bad time value");
    // Months are kept counted from zero; WriteXml adds the one back.
    t.month -= 1;
    t.daylight = -1;
    m_type = TypeDateTime;
    m_time = t;
    cursor = close;
}

void XmlRpcValue::ReadBase64(const char *&cursor)
{
    const char *close = nextOpen(cursor);
    if (!close)
        throwError("Bad base64");
    m_type = TypeBase64;
    // Base64Decode skips line breaks and any other byte outside the alphabet, so the wrapped lines
    // Base64Encode writes read back.
    m_bytes = Base64Decode(QByteArrayView(cursor, close));
    cursor = close;
}

void XmlRpcValue::ReadArray(const char *&cursor, XmlTextEncoding encoding, int depth)
{
    // An array with no elements is still an array, also when written as a self-closing data tag.
    EnsureArraySize(0);
    const QByteArray tag = ReadTag(cursor);
    if (EqualNoCase(tag, "<data/>"))
        return;
    if (!EqualNoCase(tag, "<data>"))
        throwError("Expecting tag:  <data>");
    for (;;) {
        SkipWhitespace(cursor);
        if (HasPrefix(cursor, "</data>"))
            break;
        const int n = m_array->Size();
        // Each element is added before it is read, so an element that throws leaves an invalid
        // element at the end.
        m_array->Resize(n + 1);
        m_array->At(n).readXml(cursor, encoding, depth + 1);
    }
    ExpectTag(cursor, "</data>");
}

void XmlRpcValue::ReadStruct(const char *&cursor, XmlTextEncoding encoding, int depth)
{
    EnsureStruct();
    SkipWhitespace(cursor);
    while (HasPrefix(cursor, "<member>")) {
        // Steps over the eight bytes of the member tag HasPrefix just matched.
        cursor += 8;
        ExpectTag(cursor, "<name>");
        const char *close = nextOpen(cursor);
        if (!close)
            throwError("Bad 'name' tag in struct");
        // Names are entity-decoded in the answer's encoding and stored as UTF-8 keys, the same
        // form operator[] uses.
        const QByteArray name = XmlDecode(QByteArrayView(cursor, close), encoding).toUtf8();
        cursor = close;
        ExpectTag(cursor, "</name>");
        XmlRpcValue member;
        member.readXml(cursor, encoding, depth + 1);
        // A member whose value element is empty turns the whole struct invalid and ends the
        // reading of its members.
        if (!member.isValid()) {
            Invalidate();
            return;
        }
        m_struct->emplace(name, std::move(member));
        ExpectTag(cursor, "</member>");
        SkipWhitespace(cursor);
    }
}

// "&#233;" gives code 233, appended as that character's bytes in the answer's encoding; "&#65;"
// appends the single byte 65; the whole buffer is decoded at the end.
QString XmlDecode(QByteArrayView span, XmlTextEncoding encoding)
{
    // Texts are NUL-terminated: nothing after a zero byte belongs to them.
    if (const qsizetype nul = span.indexOf('\0'); nul >= 0)
        span = span.first(nul);
    if (!span.contains('&'))
        return decodeBytes(span, encoding);
    static constexpr struct
    {
        QByteArrayView entity;
        char byte;
    } kNamed[] = {{"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&#039;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    QByteArray out;
    out.reserve(span.size());
    qsizetype i = 0;
    while (i < span.size()) {
        const char c = span[i];
        if (c != '&') {
            out.append(c);
            ++i;
            continue;
        }
        // Named entities are matched case-sensitively at the ampersand and replaced by their
        // single byte.
        const QByteArrayView rest = span.sliced(i);
        bool named = false;
        for (const auto &n : kNamed) {
            if (rest.startsWith(n.entity)) {
                out.append(n.byte);
                i += n.entity.size();
                named = true;
                break;
            }
        }
        if (named)
            continue;
        // An ampersand that starts no known entity is kept as it stands, so "a & b" reads back
        // unchanged.
        if (!rest.startsWith("&#")) {
            out.append('&');
            ++i;
            continue;
        }
        i += 2;
        char32_t code = 0;
        while (i < span.size() && isDigit(span[i])) {
            // Capping stops a long run of digits from overflowing; the capped value is out of
            // range and becomes U+FFFD below.
            code = std::min<char32_t>(code * 10 + char32_t(span[i] - '0'), 0x110000);
            ++i;
        }
        if (i < span.size() && span[i] == ';')
            ++i;
        // A reference without digits gives a zero, which ends the text as it always has.
        if (code == 0)
            break;
        // A reference names a character, which the answer's bytes hold in its own encoding.
        if (code < 0x80) {
            out.append(char(code));
        } else {
            const bool usable = code < 0x110000 && (code < 0xD800 || code > 0xDFFF);
            // Surrogate halves and values past the Unicode range have no character, so they become
            // U+FFFD.
            const QString ch = QString::fromUcs4(usable ? &code : U"\uFFFD", 1);
            out.append(encoding == XmlTextEncoding::Cp949 ? toCp949(ch) : ch.toUtf8());
        }
    }
    return decodeBytes(out, encoding);
}

// --- writing -------------------------------------------------------------------------------------

QString XmlEncode(const QString &text)
{
    // A CR is written as a reference: an XML reader turns a CR in the text into a line feed.
    static constexpr QStringView kSpecial = u"<>&'\"\r";
    bool any = false;
    for (QChar c : text) {
        if (kSpecial.contains(c)) {
            any = true;
            break;
        }
    }
    // Most texts hold none of these characters and come back unchanged.
    if (!any)
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'&':
            out += u"&amp;";
            break;
        case u'\'':
            out += u"&apos;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\r':
            out += u"&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends one complete value element; an invalid value anywhere, nested elements and members
// included, throws with part of the text already appended.
void XmlRpcValue::WriteXml(QByteArray &out) const
{
    switch (m_type) {
    case TypeInvalid:
        throwError("Undefined XmlRpc value");
    case TypeBoolean:
        out += m_bool ? "<value><boolean>1</boolean></value>" : "<value><boolean>0</boolean></value>";
        return;
    case TypeInt:
        out += "<value><i4>";
        out += QByteArray::number(m_int);
        out += "</i4></value>";
        return;
    case TypeDouble:
        // General notation with six significant digits, as a C++ stream writes by default.
        out += "<value><double>";
        // 3.14159265 is written as 3.14159, so a double loses digits past the sixth on its way
        // out.
        out += QByteArray::number(m_double, 'g', 6);
        out += "</double></value>";
        return;
    case TypeString:
        if (m_string.isEmpty()) {
            out += "<value><string/></value>";
        } else {
            // Blanks before a type tag are skipped, so a text that begins with one begins with a reference.
            out += "<value>";
            const char16_t first = m_string.front().unicode();
            if (first == u' ' || first == u'\t' || first == u'\n') {
                // " a" is written as "&#32;a" and a leading tab as "&#9;", so the blank survives
                // the reader's skipping.
                out += "&#" + QByteArray::number(int(first)) + ';';
                out += XmlEncode(m_string.sliced(1)).toUtf8();
            } else {
                out += XmlEncode(m_string).toUtf8();
            }
            out += "</value>";
        }
        return;
    case TypeDateTime: {
        char text[64];
        // The month is stored counted from zero, hence the plus one.
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d:%02d:%02d", m_time.year, m_time.month + 1, m_time.day,
                      m_time.hour, m_time.minute, m_time.second);
        out += "<value><dateTime.iso8601>";
        out += text;
        out += "</dateTime.iso8601></value>";
        return;
    }
    case TypeBase64:
        out += "<value><base64>";
        out += Base64Encode(m_bytes);
        out += "</base64></value>";
        return;
    case TypeArray:
        out += "<value><array><data>";
        for (int i = 0; i < m_array->Size(); ++i)
            m_array->At(i).WriteXml(out);
        out += "</data></array></value>";
        return;
    case TypeStruct:
        out += "<value><struct>";
        for (const auto &[name, value] : *m_struct) {
            out += "<member><name>";
            out += XmlEncode(QString::fromUtf8(name)).toUtf8();
            out += "</name>";
            value.WriteXml(out);
            out += "</member>";
        }
        // Only a struct ends with a line break; the reader skips blanks between tags, so it reads
        // back the same.
        out += "</struct></value>\n";
        return;
    case TypeNil:
        out += "<value><nil/></value>";
        return;
    }
}

// --- base64 --------------------------------------------------------------------------------------

QByteArray Base64Encode(QByteArrayView bytes)
{
    QByteArray out;
    // Four characters per three bytes, one line break per 54 bytes, and room for a final padded
    // group.
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 54 + 4);
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype whole = bytes.size() / 3;
    for (qsizetype g = 0; g < whole; ++g) {
        const Base64Group group = Base64Group::ofBytes(b[3 * g], b[3 * g + 1], b[3 * g + 2]);
        for (int k = 0; k < 4; ++k)
            out += group.character(k);
        // A line break after every 18 groups, that is every 72 characters.
        if ((g + 1) % 18 == 0)
            out += '\n';
    }
    const qsizetype left = bytes.size() - whole * 3;
    if (left > 0) {
        // Four bytes give one whole group and left 1, so two characters then "=="; five bytes give
        // three characters then one "=".
        const Base64Group group = Base64Group::ofBytes(b[3 * whole], left == 2 ? b[3 * whole + 1] : 0, 0);
        out += group.character(0);
        out += group.character(1);
        out += left == 2 ? group.character(2) : '=';
        out += '=';
    }
    return out;
}

QByteArray Base64Decode(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    Base64Group group;
    int filled = 0;
    for (char c : text) {
        const int v = Base64Value(c);
        if (v == kBase64Skipped)
            continue;
        // "=" ends decoding and anything after it is ignored. Two values hold 12 bits, of which
        // the top 8 are one byte: "QQ==" gives the byte 65; three values hold 18 bits, two bytes.
        // A trailing partial group without "=" is dropped.
        if (v == kBase64End) {
            if (filled == 2)
                out += char(group.bits >> 4);
            else if (filled == 3) {
                out += char(group.bits >> 10);
                out += char(group.bits >> 2);
            }
            return out;
        }
        group.appendValue(v);
        if (++filled == 4) {
            out += char(group.bits >> 16);
            out += char(group.bits >> 8);
            out += char(group.bits);
            group = {};
            filled = 0;
        }
    }
    return out;
}

// --- calls ---------------------------------------------------------------------------------------

void BuildCall(const XmlRpcValue &params, const QString &method, QByteArray &out)
{
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<methodCall><methodName>";
    out += method.toUtf8();
    out += "</methodName>\r\n<params>";
    // An array is spread into one param per element, so a single array argument must be wrapped in
    // an outer array; any other value, an invalid one included, is written as the only param.
    if (params.type() == XmlRpcValue::TypeArray) {
        for (int i = 0; i < params.Size(); ++i) {
            out += "<param>";
            params[i].WriteXml(out);
            out += "</param>";
        }
    } else {
        out += "<param>";
        params.WriteXml(out);
        out += "</param>\n";
    }
    out += "</params></methodCall>\r\n";
}

namespace {

// The encoding an XML declaration names. The Korean code page's names go to windows-949, which
// holds the extended syllables; everything else is read as UTF-8, the XML default.
XmlTextEncoding declaredEncoding(const QByteArray &declaration)
{
    // "encoding=" is nine bytes, so at + 9 is the quote and at + 10 the name's first byte;
    // encoding="EUC-KR" lowers to euc-kr and selects Cp949.
    const qsizetype at = declaration.indexOf("encoding=");
    if (at < 0 || at + 10 > declaration.size())
        return XmlTextEncoding::Utf8;
    const char quote = declaration[at + 9];
    const qsizetype end = declaration.indexOf(quote, at + 10);
    if ((quote != '"' && quote != '\'') || end < 0)
        return XmlTextEncoding::Utf8;
    const QByteArray name = declaration.mid(at + 10, end - at - 10).toLower();
    static const QByteArrayView kKorean[] = {"euc-kr",        "cp949", "ks_c_5601-1987", "ks_c_5601", "windows-949",
                                             "x-windows-949", "uhc"};
    for (QByteArrayView k : kKorean) {
        if (name == k)
            return XmlTextEncoding::Cp949;
    }
    return XmlTextEncoding::Utf8;
}

} // namespace

bool ParseResponse(XmlRpcValue &result, const QByteArray &response)
{
    const char *cursor = response.constData();
    XmlTextEncoding encoding = XmlTextEncoding::Utf8;
    // The first tag is either the response tag itself or an XML declaration; anything else makes
    // the answer's text the error, the whole answer when no tag could be read, otherwise what
    // follows that tag.
    const QByteArray first = ReadTag(cursor);
    if (!first.contains("<methodResponse>")) {
        if (!first.contains("<?xml version"))
            throwError(decodeBytes(first.isEmpty() ? response.constData() : cursor, encoding));
        encoding = declaredEncoding(first);
        const QByteArray second = ReadTag(cursor);
        if (!second.contains("<methodResponse>")) {
            // Two known error pages get a clearer message than their raw markup.
            if (std::strstr(cursor, "<title>Bad request!</title>"))
                throwError("Talking HTTP to a HTTPS server?");
            if (std::strstr(cursor, "Object not found"))
                throwError("Wrong URL (\"Object not found\")");
            throwError(decodeBytes(cursor, encoding));
        }
    }
    SkipWhitespace(cursor);
    // A fault tag anywhere in the rest makes this a fault answer: its value becomes the result and
    // the return is false.
    if (std::strstr(cursor, "<fault>")) {
        ExpectTag(cursor, "<fault>");
        result.ReadXml(cursor, encoding);
        ExpectTag(cursor, "</fault>");
        return false;
    }
    ExpectTag(cursor, "<params>");
    ExpectTag(cursor, "<param>");
    // Only the first parameter is read, and nothing after its value is checked; true means a
    // normal answer.
    result.ReadXml(cursor, encoding);
    return true;
}

} // namespace dw
