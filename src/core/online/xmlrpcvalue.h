#pragma once

// XML-RPC values and their XML text: the reader works in place on one NUL-terminated buffer with a
// moving cursor, the writer appends to one byte buffer. Requests are written in UTF-8 and say so;
// answers are read in the encoding their XML declaration names (UTF-8 unless it names the Korean
// code page). Every failure throws XmlRpcException; only the client catches it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace dw {

class XmlRpcException final : public std::exception
{
public:
    explicit XmlRpcException(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// How the bytes of texts in an answer are turned into characters.
enum class XmlTextEncoding { Utf8, Cp949 };

class XmlRpcValue final
{
public:
    enum Type : quint8 {
        TypeInvalid = 0,
        TypeBoolean = 1,
        TypeInt = 2,
        TypeDouble = 3,
        TypeString = 4,
        TypeDateTime = 5,
        TypeBase64 = 6,
        TypeArray = 7,
        TypeStruct = 8,
        TypeNil = 9,
    };

    // A broken-down time as the wire carries it: month 0-11, the full year, no weekday.
    struct DateTime
    {
        int second = 0;
        int minute = 0;
        int hour = 0;
        int day = 0;
        int month = 0;
        int year = 0;
        int daylight = -1;
        friend bool operator==(const DateTime &, const DateTime &) = default;
    };

    class ValueArray;
    // Members ordered by the bytes of their UTF-8 names, as unsigned bytes.
    using ValueStruct = std::map<QByteArray, XmlRpcValue>;

    XmlRpcValue() = default;
    XmlRpcValue(const QString &text);
    XmlRpcValue(int value);
    XmlRpcValue(const XmlRpcValue &other);
    XmlRpcValue(XmlRpcValue &&other) noexcept;
    XmlRpcValue &operator=(const XmlRpcValue &other);
    XmlRpcValue &operator=(XmlRpcValue &&other) noexcept;
    XmlRpcValue &operator=(const QString &text);
    XmlRpcValue &operator=(int value);
    ~XmlRpcValue();

    static XmlRpcValue fromBool(bool value);
    static XmlRpcValue fromDouble(double value);
    static XmlRpcValue fromDateTime(const DateTime &value);
    static XmlRpcValue fromBytes(const QByteArray &bytes);
    static XmlRpcValue nil();

    Type type() const { return m_type; }
    bool isValid() const { return m_type != TypeInvalid; }
    void Invalidate();

    void EnsureType(Type type);
    void CheckArraySize(int n) const;
    void EnsureArraySize(int n);
    void EnsureStruct();
    int Size() const;

    XmlRpcValue &operator[](int index);
    const XmlRpcValue &operator[](int index) const;
    XmlRpcValue &operator[](const char *name);
    XmlRpcValue &operator[](const QString &name);

    // Each makes an invalid value that type first; another type throws "type error".
    QString AsString();
    int AsInt();
    QByteArray AsBinary();
    const ValueStruct &AsStruct();

    // Reads one value element; the cursor ends behind it. Texts are decoded by `encoding`.
    void ReadXml(const char *&cursor, XmlTextEncoding encoding = XmlTextEncoding::Utf8);
    // Appends the value element in UTF-8.
    void WriteXml(QByteArray &out) const;

private:
    void readXml(const char *&cursor, XmlTextEncoding encoding, int depth);
    void ReadBoolean(const char *&cursor);
    void ReadInt(const char *&cursor);
    void ReadDouble(const char *&cursor);
    void ReadString(const char *&cursor, XmlTextEncoding encoding);
    void ReadDateTime(const char *&cursor);
    void ReadBase64(const char *&cursor);
    void ReadArray(const char *&cursor, XmlTextEncoding encoding, int depth);
    void ReadStruct(const char *&cursor, XmlTextEncoding encoding, int depth);
    void copyPayload(const XmlRpcValue &other);
    void swapWith(XmlRpcValue &other) noexcept;

    Type m_type = TypeInvalid;
    bool m_bool = false;
    qint32 m_int = 0;
    double m_double = 0;
    QString m_string;
    DateTime m_time;
    QByteArray m_bytes;
    std::unique_ptr<ValueArray> m_array;
    std::unique_ptr<ValueStruct> m_struct;
};

class XmlRpcValue::ValueArray final
{
public:
    ValueArray() = default;
    explicit ValueArray(int n) { Resize(n); }

    // Grows to n elements; the storage grows to the next power of two, so n single steps
    // reallocate about log2(n) times. New elements are invalid.
    void Resize(int n);
    XmlRpcValue &At(int n) { return m_items[size_t(n)]; }
    const XmlRpcValue &At(int n) const { return m_items[size_t(n)]; }
    int Size() const { return int(m_items.size()); }

private:
    std::vector<XmlRpcValue> m_items;
};

void SkipWhitespace(const char *&cursor);
// The next tag from "<" through ">" (at most 127 characters), or empty when none starts here.
QByteArray ReadTag(const char *&cursor);
void ExpectTag(const char *&cursor, const char *tag);
bool EqualNoCase(QByteArrayView a, QByteArrayView b);
bool HasPrefix(const char *text, const char *prefix, bool ignoreCase = false);

QString XmlEncode(const QString &text);
QString XmlDecode(QByteArrayView span, XmlTextEncoding encoding = XmlTextEncoding::Utf8);

// Base64 with a line feed after every 72 characters of complete groups.
QByteArray Base64Encode(QByteArrayView bytes);
// Skips characters outside the alphabet; stops at the first group holding "=".
QByteArray Base64Decode(QByteArrayView text);

// The request text of a call; an array of params gives one param per element.
void BuildCall(const XmlRpcValue &params, const QString &method, QByteArray &out);
// True for a normal answer, false for a fault; the value (or fault value) goes into result.
bool ParseResponse(XmlRpcValue &result, const QByteArray &response);

} // namespace dw
