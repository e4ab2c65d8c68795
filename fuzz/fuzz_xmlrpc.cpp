// XML-RPC answers (the blog server's): an answer either fails with the parser's exception or gives
// a value (or a fault) that, written again and read back, is the same value; written, it holds no
// CR that another XML reader would read as a line feed.

#include "fuzzsupport.h"

#include "core/online/xmlrpcvalue.h"

using namespace dw;

namespace {
QByteArray answerHolding(const XmlRpcValue &value, bool fault)
{
    QByteArray out = "<?xml version=\"1.0\"?>\r\n<methodResponse>";
    out += fault ? "<fault>" : "<params><param>";
    value.WriteXml(out);
    out += fault ? "</fault>" : "</param></params>";
    out += "</methodResponse>\r\n";
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char *>(data), qsizetype(size));
    XmlRpcValue value;
    bool ok = false;
    try {
        ok = ParseResponse(value, answer);
    } catch (const XmlRpcException &) {
        return 0;
    }
    const bool fault = !ok;
    QByteArray again;
    try {
        again = answerHolding(value, fault);
    } catch (const XmlRpcException &) {
        // An empty <value></value> reads as a value of no type, which the client's As...() calls
        // turn into the type they ask for; only writing refuses it.
        return 0;
    }
    // An XML reader (the server's) reads a CR in a text as a line feed.
    fuzz::check(!again.sliced(again.indexOf("<methodResponse>")).chopped(2).contains('\r'),
                "a written value holds no raw CR", QString::fromUtf8(again));
    XmlRpcValue reread;
    try {
        fuzz::check(ParseResponse(reread, again) == ok, "a written answer reads as the same kind (value or fault)");
    } catch (const XmlRpcException &e) {
        fuzz::fail("a written answer reads again", e.message() + u'\n' + QString::fromUtf8(again));
    }
    fuzz::check(answerHolding(reread, fault) == again, "a written answer reads to the same value",
                QString::fromUtf8(again));
    return 0;
}
