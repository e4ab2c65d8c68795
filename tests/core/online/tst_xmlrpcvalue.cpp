/*
 * Tests XmlRpcValue reading, writing, access errors and copying, along with Base64Encode,
 * Base64Decode, ParseResponse and BuildCall, using Qt Test. Each foo_data table pairs with a foo
 * body that runs once per row. Reading rows pass a cursor to ReadXml and compare the WriteXml
 * output with the expected bytes. They then read that output again to show it round-trips. Errors
 * are compared by the message of the XmlRpcException caught in errorOf, with "(none)" standing for
 * success, so one column can hold either outcome.
 */
#include "core/online/xmlrpcvalue.h"
#include "core/text/codec.h"

#include <QTest>

#include <functional>

using namespace dw;

namespace {

// Builds a QString from a UTF-8 literal, so rows holding Hangul or Ä compare as the same Unicode
// text the code under test produces.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The message of the exception f throws, or "(none)".
QString errorOf(const std::function<void()> &f)
{
    // Only XmlRpcException is caught; any other exception escapes and fails the running test
    // instead of being reported as a message.
    try {
        f();
    } catch (const XmlRpcException &e) {
        return e.message();
    }
    // The sentinel lets success be compared with QCOMPARE like an error, and it is what
    // accessErrors rows expect when nothing is thrown.
    return QStringLiteral("(none)");
}

// Gives the XML of v alone, since out starts empty for each call; an invalid value makes WriteXml
// throw, which errorOf can then catch.
QByteArray written(const XmlRpcValue &v)
{
    QByteArray out;
    v.WriteXml(out);
    return out;
}

} // namespace

using Action = std::function<void()>;
// Registering both types lets QTest columns and QFETCH carry lambdas and whole values.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(dw::XmlRpcValue)

class XmlRpcValueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each slot ending in _data first, then its partner once per row, under the row's
    // name.
    void read_data();
    void read();
    void emptyValueElement();
    void nestingLimit();
    void write_data();
    void write();
    void accessErrors_data();
    void accessErrors();
    void copiesAreDeep();
    void base64Encode_data();
    void base64Encode();
    void base64Decode_data();
    void base64Decode();
    void parseResponse_data();
    void parseResponse();
    void buildCall();
};

// Each row reads one value element and writes it back, or names the error the reader throws.
void XmlRpcValueTest::read_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("writtenBack");
    // An empty error means the read must succeed; otherwise writtenBack is left empty and only the
    // message is compared.
    QTest::addColumn<QString>("error");

    const QByteArray none;
    const QString ok;
    QTest::newRow("i4") << QByteArray("<value><i4>42</i4></value>") << QByteArray("<value><i4>42</i4></value>") << ok;
    // Type tags match without regard to case and the number is trimmed, while the written form
    // uses lower-case i4.
    QTest::newRow("upper-case tag, blanks around the number")
        << QByteArray("<value><I4> -7 </I4></value>") << QByteArray("<value><i4>-7</i4></value>") << ok;
    // An int tag is read as i4 and the plus sign is dropped.
    QTest::newRow("int") << QByteArray("<value><int>+5</int></value>") << QByteArray("<value><i4>5</i4></value>") << ok;
    QTest::newRow("int without digits") << QByteArray("<value><i4>x</i4></value>") << none << S("Bad int");
    // 2147483648 is one past the largest 32-bit int, while the next row shows the smallest,
    // -2147483648, still fits.
    QTest::newRow("int past 32 bits") << QByteArray("<value><i4>2147483648</i4></value>") << none << S("Bad int");
    QTest::newRow("smallest int") << QByteArray("<value><i4>-2147483648</i4></value>")
                                  << QByteArray("<value><i4>-2147483648</i4></value>") << ok;
    QTest::newRow("boolean") << QByteArray("<value><boolean>1</boolean></value>")
                             << QByteArray("<value><boolean>1</boolean></value>") << ok;
    // A boolean must start with its digit: a word or a leading blank is refused with the
    // lower-case message "bad BOOL".
    QTest::newRow("boolean word") << QByteArray("<value><boolean>true</boolean></value>") << none << S("bad BOOL");
    QTest::newRow("boolean after a blank")
        << QByteArray("<value><boolean> 0</boolean></value>") << none << S("bad BOOL");
    QTest::newRow("double") << QByteArray("<value><double> -0.5</double></value>")
                            << QByteArray("<value><double>-0.5</double></value>") << ok;
    // Exponent input is written back in plain form, 1.5e3 becoming 1500.
    QTest::newRow("double exponent") << QByteArray("<value><double>1.5e3</double></value>")
                                     << QByteArray("<value><double>1500</double></value>") << ok;
    QTest::newRow("bad double") << QByteArray("<value><double>abc</double></value>") << none << S("Bad double");
    // Text directly inside value, without a string tag, loses its leading blanks but keeps the
    // trailing one.
    QTest::newRow("bare text loses leading blanks")
        << QByteArray("<value>  hello world </value>") << QByteArray("<value>hello world </value>") << ok;
    // Inside a string tag the blanks survive; on writing, the first blank becomes &#32; so a later
    // reader of the bare text does not drop it as in the previous row.
    QTest::newRow("string keeps blanks") << QByteArray("<value><string>  hi </string></value>")
                                         << QByteArray("<value>&#32; hi </value>") << ok;
    QTest::newRow("bare text beginning with a reference")
        << QByteArray("<value>&#10;x</value>") << QByteArray("<value>&#10;x</value>") << ok;
    // An XML reader turns a CR in the text into a line feed: it is written as a reference.
    QTest::newRow("string with CRs") << QByteArray("<value><string>\ra\r\nb</string></value>")
                                     << QByteArray("<value>&#13;a&#13;\nb</value>") << ok;
    // An empty string is written as an empty string tag, since an empty bare value reads as an
    // invalid value, as emptyValueElement shows.
    QTest::newRow("empty string") << QByteArray("<value><string/></value>") << QByteArray("<value><string/></value>")
                                  << ok;
    QTest::newRow("string in two tags, empty")
        << QByteArray("<value><string></string></value>") << QByteArray("<value><string/></value>") << ok;
    // Traced: &#039; becomes an apostrophe written as &apos;, &#65; and &#66 without its semicolon
    // become A and B, and the unknown &foo; stays as text whose ampersand is escaped.
    QTest::newRow("entities") << QByteArray(
        "<value><string>a&lt;b&amp;&quot;&apos;&#039;&gt;&#65;&#66&foo;</string></value>")
                              << QByteArray("<value>a&lt;b&amp;&quot;&apos;&apos;&gt;AB&amp;foo;</value>") << ok;
    // The hex form &#x41; is not decoded; the text stops before it, yet the read still has to
    // consume the whole input for the cursor check in read.
    QTest::newRow("reference without decimal digits ends the text")
        << QByteArray("<value><string>ab&#x41;cd</string></value>") << QByteArray("<value>ab</value>") << ok;
    // Decimal references above 255 give the full Unicode character, written back as UTF-8 rather
    // than as a reference.
    QTest::newRow("reference to a Hangul syllable")
        << QByteArray("<value><string>&#46624;&#48577;</string></value>") << S("<value>똠뷁</value>").toUtf8() << ok;
    QTest::newRow("UTF-8 Hangul") << S("<value>똠 뷁</value>").toUtf8() << S("<value>똠 뷁</value>").toUtf8() << ok;
    QTest::newRow("text without end") << QByteArray("<value>abc") << none << S("Bad string");
    // A dateTime must be eight date digits, T and hh:mm:ss; hyphens or a missing seconds field are
    // refused.
    QTest::newRow("dateTime") << QByteArray("<value><dateTime.iso8601>20240131T08:05:09</dateTime.iso8601></value>")
                              << QByteArray("<value><dateTime.iso8601>20240131T08:05:09</dateTime.iso8601></value>")
                              << ok;
    QTest::newRow("dateTime with hyphens")
        << QByteArray("<value><dateTime.iso8601>2024-01-31T08:05:09</dateTime.iso8601></value>") << none
        << S("Bad time value");
    // Year 210 keeps its leading zero, so the date stays four digits wide when written.
    QTest::newRow("dateTime of a year before 1000")
        << QByteArray("<value><dateTime.iso8601>02100202T03:04:05</dateTime.iso8601></value>")
        << QByteArray("<value><dateTime.iso8601>02100202T03:04:05</dateTime.iso8601></value>") << ok;
    QTest::newRow("dateTime cut short") << QByteArray(
        "<value><dateTime.iso8601>20240131T08:05</dateTime.iso8601></value>")
                                        << none << S("Bad time value");
    // Line feeds inside base64 text are dropped, and this short value is written back as one
    // unbroken line.
    QTest::newRow("base64") << QByteArray("<value><base64>aGVs\nbG8=</base64></value>")
                            << QByteArray("<value><base64>aGVsbG8=</base64></value>") << ok;
    QTest::newRow("base64 without end") << QByteArray("<value><base64>aGVs") << none << S("Bad base64");
    // Blanks and line feeds between array elements are skipped, and the written array has none.
    QTest::newRow("array")
        << QByteArray("<value><array><data>\n <value><i4>1</i4></value>\n <value>x</value>\n</data></array></value>")
        << QByteArray("<value><array><data><value><i4>1</i4></value><value>x</value></data></array></value>") << ok;
    // An empty data tag reads as an empty array, which is written with separate open and close
    // tags.
    QTest::newRow("empty array") << QByteArray("<value><array><data/></array></value>")
                                 << QByteArray("<value><array><data></data></array></value>") << ok;
    // The data close tag is matched only in lower case, so the reader takes </DATA> as the place
    // where the next element should start.
    QTest::newRow("array closing tag only in lower case")
        << QByteArray("<value><array><data></DATA></array></value>") << none << S("Expecting tag: <value>");
    QTest::newRow("array without data") << QByteArray("<value><array><list/></array></value>") << none
                                        << S("Expecting tag:  <data>");
    // Members are written sorted by name, description before title, whatever their input order,
    // and a written struct is followed by a line feed.
    QTest::newRow("struct written in name order")
        << QByteArray("<value><struct><member><name>title</name><value>t</value></member>\n"
                      "<member><name>description</name><value>d</value></member></struct></value>")
        << QByteArray("<value><struct><member><name>description</name><value>d</value></member>"
                      "<member><name>title</name><value>t</value></member></struct></value>\n")
        << ok;
    // A repeated name keeps its first value; the second member is still consumed.
    QTest::newRow("struct keeps the first of a repeated name")
        << QByteArray("<value><struct><member><name>a</name><value>1</value></member>"
                      "<member><name>a</name><value>2</value></member></struct></value>")
        << QByteArray("<value><struct><member><name>a</name><value>1</value></member></struct></value>\n") << ok;
    // An empty value element inside a member is refused, unlike inside an array in
    // emptyValueElement.
    QTest::newRow("struct member with an empty value")
        << QByteArray("<value><struct><member><name>a</name><value></value></member></struct></value>") << none
        << S("Expecting tag: </struct>");
    // The member tag must be lower case; an unrecognised tag ends the member list, so the reader
    // wants the struct close tag.
    QTest::newRow("member tag only in lower case")
        << QByteArray("<value><struct><MEMBER><name>a</name><value>1</value></MEMBER></struct></value>") << none
        << S("Expecting tag: </struct>");
    QTest::newRow("struct name without end")
        << QByteArray("<value><struct><member><name>abc") << none << S("Bad 'name' tag in struct");
    QTest::newRow("empty struct") << QByteArray("<value><struct/></value>")
                                  << QByteArray("<value><struct></struct></value>\n") << ok;
    // nil round-trips as the self-closing tag.
    QTest::newRow("nil") << QByteArray("<value><nil/></value>") << QByteArray("<value><nil/></value>") << ok;
    QTest::newRow("unknown type") << QByteArray("<value><foo>1</foo></value>") << none << S("Unknown type tag: <foo>");
    // A type tag is matched on its whole text, so a blank before > makes it unknown.
    QTest::newRow("tag with a blank") << QByteArray("<value><i4 >1</i4></value>") << none
                                      << S("Unknown type tag: <i4 >");
    QTest::newRow("no value element") << QByteArray("<val>1</val>") << none << S("Expecting tag: <value>");
    QTest::newRow("wrong closing tag") << QByteArray("<value><i4>1</int></value>") << none << S("Expecting tag: </i4>");
}

void XmlRpcValueTest::read()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, writtenBack);
    QFETCH(QString, error);
    XmlRpcValue v;
    const char *cursor = xml.constData();
    // The cursor is captured by reference, so after the call it shows how far ReadXml advanced.
    const QString thrown = errorOf([&] { v.ReadXml(cursor); });
    if (!error.isEmpty()) {
        QCOMPARE(thrown, error);
        return;
    }
    QCOMPARE(thrown, QStringLiteral("(none)"));
    // A successful read must consume exactly the whole input, trailing close tags included, and
    // stop there.
    QCOMPARE(cursor, xml.constData() + xml.size());
    QCOMPARE(written(v), writtenBack);
    // What is written reads back as the same value.
    XmlRpcValue again;
    // Reading the written form and writing it again must give identical bytes, so the writer's
    // references and tags stay readable.
    cursor = writtenBack.constData();
    again.ReadXml(cursor);
    QCOMPARE(written(again), writtenBack);
}

void XmlRpcValueTest::emptyValueElement()
{
    // Both values come from one buffer; the second read starts where the first stopped, which
    // checks that an empty element is consumed only up to its close tag.
    const QByteArray xml =
        "<value></value><value><array><data><value></value><value><i4>3</i4></value></data></array></value>";
    const char *cursor = xml.constData();
    XmlRpcValue empty;
    empty.ReadXml(cursor);
    // An empty value element gives an invalid value rather than an empty string.
    QCOMPARE(empty.type(), XmlRpcValue::TypeInvalid);
    // An invalid value cannot be written; WriteXml throws.
    QCOMPARE(errorOf([&] { written(empty); }), QStringLiteral("Undefined XmlRpc value"));

    XmlRpcValue array;
    array.ReadXml(cursor);
    // Inside an array the empty element still counts, so the array has two items and the first is
    // invalid.
    QCOMPARE(array.Size(), 2);
    QCOMPARE(array[0].type(), XmlRpcValue::TypeInvalid);
    QCOMPARE(array[1].AsInt(), 3);
}

// A hostile answer nested without end is refused, not read until the stack runs out.
void XmlRpcValueTest::nestingLimit()
{
    // 100000 open levels, none of them closed, must hit the nesting check before the reader runs
    // past the input.
    QByteArray xml;
    for (int i = 0; i < 100000; ++i)
        xml += "<value><array><data>";
    XmlRpcValue v;
    const char *cursor = xml.constData();
    QCOMPARE(errorOf([&] { v.ReadXml(cursor); }), QStringLiteral("Value nested too deeply"));

    // 50 array levels around one int are accepted and must round-trip byte for byte, since the
    // writer adds no blanks inside arrays.
    QByteArray fine;
    for (int i = 0; i < 50; ++i)
        fine += "<value><array><data>";
    fine += "<value><i4>1</i4></value>";
    for (int i = 0; i < 50; ++i)
        fine += "</data></array></value>";
    cursor = fine.constData();
    v.ReadXml(cursor);
    QCOMPARE(written(v), fine);
}

void XmlRpcValueTest::write_data()
{
    QTest::addColumn<XmlRpcValue>("value");
    QTest::addColumn<QByteArray>("xml");

    // The expected texts keep six significant digits: 0.1 and 100 stay short, 1234567 turns to
    // 1.23457e+06 and 0.0001234567 to 0.000123457.
    QTest::newRow("double 0.1") << XmlRpcValue::fromDouble(0.1) << QByteArray("<value><double>0.1</double></value>");
    QTest::newRow("double 100") << XmlRpcValue::fromDouble(100) << QByteArray("<value><double>100</double></value>");
    QTest::newRow("double six digits") << XmlRpcValue::fromDouble(1234567)
                                       << QByteArray("<value><double>1.23457e+06</double></value>");
    QTest::newRow("double small") << XmlRpcValue::fromDouble(0.0001234567)
                                  << QByteArray("<value><double>0.000123457</double></value>");
    QTest::newRow("false") << XmlRpcValue::fromBool(false) << QByteArray("<value><boolean>0</boolean></value>");
    // All five characters with predefined XML entities are escaped, quote and apostrophe included,
    // even in element content.
    QTest::newRow("text with markup") << XmlRpcValue(S("<a href=\"x\">it's & </a>"))
                                      << QByteArray(
                                             "<value>&lt;a href=&quot;x&quot;&gt;it&apos;s &amp; &lt;/a&gt;</value>");
    // Each special character alone in a text, so that none is left to a text that holds another.
    QTest::newRow("ampersand alone") << XmlRpcValue(S("R&D")) << QByteArray("<value>R&amp;D</value>");
    QTest::newRow("less-than alone") << XmlRpcValue(S("a<b")) << QByteArray("<value>a&lt;b</value>");
    QTest::newRow("greater-than alone") << XmlRpcValue(S("a>b")) << QByteArray("<value>a&gt;b</value>");
    QTest::newRow("apostrophe alone") << XmlRpcValue(S("it's")) << QByteArray("<value>it&apos;s</value>");
    QTest::newRow("quote alone") << XmlRpcValue(S("\"x\"")) << QByteArray("<value>&quot;x&quot;</value>");
    QTest::newRow("carriage return alone") << XmlRpcValue(S("a\rb")) << QByteArray("<value>a&#13;b</value>");
    // A null QString is written as an empty string tag, matching the empty-string reading rows.
    QTest::newRow("empty text") << XmlRpcValue(QString()) << QByteArray("<value><string/></value>");
    // A reader drops blanks before a type tag and turns CR LF into LF: they travel as references.
    QTest::newRow("leading blank and a CR") << XmlRpcValue(S(" a\r\nb")) << QByteArray("<value>&#32;a&#13;\nb</value>");
    // A leading line feed is also written as a reference, &#10;, which the read rows show reads
    // back unchanged.
    QTest::newRow("leading line feed") << XmlRpcValue(S("\nx")) << QByteArray("<value>&#10;x</value>");
    // month counts from zero here: month 0 with day 2 gives 0102 in the written date.
    XmlRpcValue::DateTime t;
    t.year = 2009;
    t.month = 0;
    t.day = 2;
    t.hour = 3;
    t.minute = 4;
    t.second = 5;
    QTest::newRow("dateTime") << XmlRpcValue::fromDateTime(t)
                              << QByteArray("<value><dateTime.iso8601>20090102T03:04:05</dateTime.iso8601></value>");
    // The bytes 0x00 and 0xFF form a partial group, so they encode to AP8= with one fill.
    QTest::newRow("bytes") << XmlRpcValue::fromBytes(QByteArray("\0\xff", 2))
                           << QByteArray("<value><base64>AP8=</base64></value>");
    // By bytes, Z (0x5A) sorts before lower-case d and t, and the UTF-8 lead byte of Ä (0xC3)
    // sorts after all of them.
    XmlRpcValue post;
    post["title"] = S("t");
    post["description"] = S("d");
    post[S("Ärger")] = 2; // non-ASCII names sort after ASCII ones, by their UTF-8 bytes
    post["Zeta"] = 1;
    QTest::newRow("struct members by name bytes")
        << post
        << S("<value><struct><member><name>Zeta</name><value><i4>1</i4></value></member>"
             "<member><name>description</name><value>d</value></member>"
             "<member><name>title</name><value>t</value></member>"
             "<member><name>Ärger</name><value><i4>2</i4></value></member></struct></value>\n")
               .toUtf8();
    // Assigning index 1 of an invalid value makes it an array of two; index 0 stays invalid until
    // set, and writing works only because it is set next.
    XmlRpcValue list;
    list[1] = XmlRpcValue::nil();
    list[0] = S("a");
    QTest::newRow("array grown by index")
        << list << QByteArray("<value><array><data><value>a</value><value><nil/></value></data></array></value>");
}

void XmlRpcValueTest::write()
{
    QFETCH(XmlRpcValue, value);
    QFETCH(QByteArray, xml);
    QCOMPARE(written(value), xml);
}

void XmlRpcValueTest::accessErrors_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("error");

    // Size is refused for non-container values, including an invalid one.
    QTest::newRow("size of an int") << Action([] { XmlRpcValue(1).Size(); }) << S("type error");
    QTest::newRow("size of an invalid value") << Action([] { XmlRpcValue().Size(); }) << S("type error");
    QTest::newRow("int read as text") << Action([] { XmlRpcValue(1).AsString(); }) << S("type error");
    // Numeric indexing is refused on a text value, whereas on an invalid value it creates an
    // array, as list in write_data shows.
    QTest::newRow("text indexed as array")
        << Action([] { XmlRpcValue(S("a"))[0]; }) << S("type error: expected an array");
    // Through a non-const reference a[1] grows the array to two items; a const reference cannot
    // grow it, so c[2] is out of range.
    QTest::newRow("reading past the end") << Action([] {
        XmlRpcValue a;
        a[1] = 1;
        const XmlRpcValue &c = a;
        c[2];
    }) << S("range error: array index too large");
    // The const index fails on an int with the same type message as the non-const one.
    QTest::newRow("reading an int as array") << Action([] {
        const XmlRpcValue c(1);
        c[0];
    }) << S("type error: expected an array");
    // Once a value is an array, name access is refused; only assigning a whole value changes its
    // type, as the last row shows.
    QTest::newRow("array used as struct") << Action([] {
        XmlRpcValue a;
        a[0] = 1;
        a["x"];
    }) << S("type error: expected a struct");
    // Setting index 1 leaves index 0 invalid, so BuildCall throws the same message as writing an
    // invalid value.
    QTest::newRow("call with an invalid parameter") << Action([] {
        XmlRpcValue params;
        params[1] = 1;
        QByteArray out;
        BuildCall(params, S("m"), out);
    }) << S("Undefined XmlRpc value");
    // Assigning a text replaces the struct outright; "(none)" here means no exception at all.
    QTest::newRow("text assigned over a struct is fine") << Action([] {
        XmlRpcValue v;
        v["a"] = 1;
        v = S("x");
        v.AsString();
    }) << S("(none)");
}

void XmlRpcValueTest::accessErrors()
{
    QFETCH(Action, action);
    QFETCH(QString, error);
    QCOMPARE(errorOf(action), error);
}

void XmlRpcValueTest::copiesAreDeep()
{
    // original[0]["name"] turns original into an array whose element 0 becomes a struct; element 1
    // holds binary data.
    XmlRpcValue original;
    original[0]["name"] = S("kim");
    original[1] = XmlRpcValue::fromBytes("abc");
    // The copy must own its members: changing its struct member and replacing its binary element
    // must leave original untouched.
    XmlRpcValue copy = original;
    copy[0]["name"] = S("lee");
    copy[1] = 5;
    QCOMPARE(original[0]["name"].AsString(), S("kim"));
    QCOMPARE(original[1].AsBinary(), QByteArray("abc"));

    // Assigning an element of a value to the value itself.
    original = original[0];
    // original[0] was part of the target, so it had to stay valid while the target was replaced;
    // original is now the one-member struct.
    QCOMPARE(original["name"].AsString(), S("kim"));
    // Self-assignment keeps the struct whole; Size of a struct counts its members, here one.
    original = original;
    QCOMPARE(original.Size(), 1);
}

// Encoding breaks lines after every 18 whole groups (72 characters); a padded group ends the text.
void XmlRpcValueTest::base64Encode_data()
{
    // size bytes go in; lineFeeds lists the position of each line feed in the encoded text, and
    // tail is what that text must end with.
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lineFeeds");
    QTest::addColumn<QByteArray>("tail");

    QTest::newRow("0") << 0 << QList<int>{} << QByteArray();
    // One byte gives one group with two fills, two bytes one fill, three bytes a whole group with
    // none.
    QTest::newRow("1") << 1 << QList<int>{} << QByteArray("==");
    QTest::newRow("2") << 2 << QList<int>{} << QByteArray("=");
    QTest::newRow("3") << 3 << QList<int>{} << QByteArray();
    // 54 bytes are exactly 18 groups, 72 characters, so the break at index 72 is also the last
    // character.
    QTest::newRow("54") << 54 << QList<int>{72} << QByteArray("\n");
    // 55 bytes give 18 whole groups, a break at 72, then a padded group ending in == with no
    // further line feed.
    QTest::newRow("55") << 55 << QList<int>{72} << QByteArray("==");
    // 57 bytes are 19 whole groups; the 19th follows the break and the text ends without one.
    QTest::newRow("57") << 57 << QList<int>{72} << QByteArray();
    // 108 bytes are 36 groups: breaks after the first 72 characters, at 72, and after the next 72
    // plus that break, at 145.
    QTest::newRow("108") << 108 << QList<int>{72, 145} << QByteArray("\n");
}

void XmlRpcValueTest::base64Encode()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lineFeeds);
    QFETCH(QByteArray, tail);
    QByteArray data;
    // i*37+11 wraps within a char, giving varied byte values rather than a repeating one.
    for (int i = 0; i < size; ++i)
        data += char(i * 37 + 11);
    const QByteArray encoded = Base64Encode(data);
    QList<int> feeds;
    for (int i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\n')
            feeds.append(i);
    }
    QCOMPARE(feeds, lineFeeds);
    QVERIFY(encoded.endsWith(tail));
    // Apart from the line feeds the output must equal Qt's own encoding, and decoding with the
    // breaks left in must restore the data.
    QCOMPARE(QByteArray(encoded).replace('\n', QByteArray()), data.toBase64());
    QCOMPARE(Base64Decode(encoded), data);
}

void XmlRpcValueTest::base64Decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one fill") << QByteArray("aGk=") << QByteArray("hi");
    QTest::newRow("two fills") << QByteArray("aA==") << QByteArray("h");
    // A fill in the second place leaves no whole byte, so nothing is produced.
    QTest::newRow("fill in second place") << QByteArray("a===") << QByteArray();
    // Blanks, CR, LF and * are outside the alphabet, so they are skipped and do not count toward a
    // group.
    QTest::newRow("blanks and foreign characters skipped") << QByteArray(" a G\r\nk*=") << QByteArray("hi");
    // Decoding stops at the first padded group.
    QTest::newRow("text after a padded group ignored") << QByteArray("aGk=aGk=") << QByteArray("hi");
    // A final group of three characters with no fill is dropped, so "aGVsbG8" yields only the
    // first whole group, "hel".
    QTest::newRow("final group cut short") << QByteArray("aGVsbG8") << QByteArray("hel");
}

void XmlRpcValueTest::base64Decode()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Base64Decode(text), bytes);
}

void XmlRpcValueTest::parseResponse_data()
{
    QTest::addColumn<QByteArray>("response");
    // normal is what ParseResponse returns: true for a params answer, false for a fault, whose
    // struct still lands in value.
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("error");

    const QString ok;
    QTest::newRow("python's answer") << QByteArray(
        "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n<value><string>42</string></value>\n"
        "</param>\n</params>\n</methodResponse>\n")
                                     << true << QByteArray("<value>42</value>") << ok;
    QTest::newRow("no declaration") << QByteArray(
        "<methodResponse><params><param><value><i4>1</i4></value></param></params></methodResponse>")
                                    << true << QByteArray("<value><i4>1</i4></value>") << ok;
    // The fault struct is parsed like any value, with its int tag read as i4.
    QTest::newRow("fault") << QByteArray(
        "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name>"
        "<value><int>4</int></value></member><member><name>faultString</name><value><string>no"
        "</string></value></member></struct></value></fault></methodResponse>")
                           << false
                           << QByteArray(
                                  "<value><struct><member><name>faultCode</name><value><i4>4</i4></value></member>"
                                  "<member><name>faultString</name><value>no</value></member></struct></value>\n")
                           << ok;
    // The text is encoded by toCp949 under a declared EUC-KR encoding, decoded into Unicode, and
    // so written back as UTF-8.
    QTest::newRow("answer in the Korean code page")
        << (QByteArray("<?xml version=\"1.0\" encoding=\"EUC-KR\"?><methodResponse><params><param><value>")
            + toCp949(S("똠 뷁")) + "</value></param></params></methodResponse>")
        << true << S("<value>똠 뷁</value>").toUtf8() << ok;
    // For a response that is not a methodResponse, the message is the text after its first tag and
    // any declaration; plain text without a tag is given whole.
    QTest::newRow("HTML page") << QByteArray("<html><body>Oops</body></html>") << false << QByteArray()
                               << S("<body>Oops</body></html>");
    QTest::newRow("plain text") << QByteArray(" Service Unavailable") << false << QByteArray()
                                << S(" Service Unavailable");
    // Two known server pages are matched on their wording and reported with readable messages
    // instead of the raw text.
    QTest::newRow("HTTP to an HTTPS server")
        << QByteArray("<?xml version=\"1.0\"?>\n<html><head><title>Bad request!</title></head></html>") << false
        << QByteArray() << S("Talking HTTP to a HTTPS server?");
    QTest::newRow("object not found") << QByteArray("<?xml version=\"1.0\"?><html><h1>Object not found!</h1></html>")
                                      << false << QByteArray() << S("Wrong URL (\"Object not found\")");
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><rss>x</rss>") << false << QByteArray()
                               << S("x</rss>");
    // A methodResponse without params or fault is refused with the reader's own tag message.
    QTest::newRow("no params") << QByteArray("<methodResponse><value>1</value></methodResponse>") << false
                               << QByteArray() << S("Expecting tag: <params>");
}

void XmlRpcValueTest::parseResponse()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, normal);
    QFETCH(QByteArray, result);
    QFETCH(QString, error);
    XmlRpcValue value;
    bool answer = false;
    // answer is set only when no exception is thrown, so it is compared only on the success path.
    const QString thrown = errorOf([&] { answer = ParseResponse(value, response); });
    if (!error.isEmpty()) {
        QCOMPARE(thrown, error);
        return;
    }
    QCOMPARE(thrown, QStringLiteral("(none)"));
    QCOMPARE(answer, normal);
    QCOMPARE(written(value), result);
}

void XmlRpcValueTest::buildCall()
{
    QByteArray out;
    // A single non-array value is sent as one param; the layout has CR LF after the declaration,
    // the method name and the call, but a bare LF before </params>.
    BuildCall(XmlRpcValue(S("똠")), S("blogger.getUsersBlogs"), out);
    QCOMPARE(out, S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<methodCall><methodName>blogger.getUsersBlogs"
                    "</methodName>\r\n<params><param><value>똠</value></param>\n</params></methodCall>\r\n")
                      .toUtf8());
}

// QTEST_GUILESS_MAIN runs each private slot without a GUI application; the moc include supplies
// the Q_OBJECT code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(XmlRpcValueTest)
#include "tst_xmlrpcvalue.moc"
