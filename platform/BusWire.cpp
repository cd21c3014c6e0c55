/*
 * Builds and parses D-Bus messages as plain byte arrays, keeping no state between calls. On the
 * way out, Call and Reply collect the header fields in an Out buffer of their own, and Build joins
 * them and the body behind the fixed header, in little-endian order. On the way in, Take cuts one
 * message off a receive buffer and notes where its body starts; the Read functions then check the
 * signature and walk the body in the sender's byte order.
 */
#include "platform/BusWire.h"

#include <QtEndian>

namespace BusWire {

namespace {

// Header field codes.
enum Field : uint8_t { Path = 1, Interface = 2, Member = 3, ErrorName = 4, ReplySerial = 5, Destination = 6,
                       Signature = 8 };

// The longest message taken: replies to these questions are a few kilobytes at most.
constexpr uint32_t kMostBytes = 1u << 20;

// Little-endian output, aligned from the start of a message (a body starts on an 8-byte boundary, so
// a body built on its own aligns as it will in the message).
struct Out {
    QByteArray b;

    void Pad(int n)
    {
        while (b.size() % n)
            b.append('\0');
    }
    void Byte(uint8_t v) { b.append(char(v)); }
    void U32(uint32_t v)
    {
        Pad(4);
        char x[4];
        qToLittleEndian(v, x);
        b.append(x, 4);
    }
    // The length leaves out the closing zero: "abc" becomes 3, 0, 0, 0, a, b, c, 0.
    void Text(const QByteArray& t)
    {
        U32(uint32_t(t.size()));
        b += t;
        b.append('\0');
    }
    void Sig(const QByteArray& t)
    {
        Byte(uint8_t(t.size()));
        b += t;
        b.append('\0');
    }
    void TextField(uint8_t code, char type, const QByteArray& value)
    {
        // Each header field starts on an 8-byte boundary and names the type of its value before
        // the value itself.
        Pad(8);
        Byte(code);
        Sig(QByteArray(1, type));
        if (type == 'g')
            Sig(value);
        else
            Text(value);
    }
};

// Input in the message's own byte order; any read past the end leaves ok false.
struct In {
    const QByteArray& b;
    int pos;
    int end;
    bool big;
    bool ok = true;

    void Align(int n)
    {
        // Rounds up to a multiple of n: 13 with n = 4 becomes 16. Landing exactly on end is no
        // failure yet; a read from there is.
        pos = (pos + n - 1) / n * n;
        ok = ok && pos <= end;
    }
    uint8_t Byte()
    {
        if (!ok || pos >= end) {
            ok = false;
            return 0;
        }
        return uint8_t(b[pos++]);
    }
    uint32_t U32()
    {
        Align(4);
        if (!ok || pos + 4 > end) {
            ok = false;
            return 0;
        }
        const char* at = b.constData() + pos;
        pos += 4;
        return big ? qFromBigEndian<uint32_t>(at) : qFromLittleEndian<uint32_t>(at);
    }
    QByteArray Rest(uint32_t n)
    {
        // n comes from the message, so the sum is made in 64 bits, where it cannot overflow. The 1
        // is the closing zero, which must lie before end too.
        if (!ok || qint64(pos) + n + 1 > end) {
            ok = false;
            return {};
        }
        QByteArray t = b.mid(pos, int(n));
        pos += int(n) + 1;  // and the closing zero
        return t;
    }
    QByteArray Text() { return Rest(U32()); }
    QByteArray Sig() { return Rest(Byte()); }
};

QByteArray Build(uint8_t type, uint32_t serial, const Out& fields, const QByteArray& body)
{
    Out m;
    m.b = "l";
    m.Byte(type);
    m.Byte(0);  // flags
    m.Byte(1);  // protocol version
    m.U32(uint32_t(body.size()));
    m.U32(serial);
    // Written before the padding, so the length leaves it out: 45 bytes of fields end at 61 and
    // the body starts at 64, which Take works out again by rounding up.
    m.U32(uint32_t(fields.b.size()));
    m.b += fields.b;  // fields start at 16, an 8-byte boundary: built on their own, they align the same
    m.Pad(8);
    return m.b + body;
}

In BodyOf(const Message& message)
{
    // The cursor refers to the message's bytes without copying them, so the message must outlive
    // it. Positions count from the message's start, which keeps alignment right.
    return In{message.bytes, message.bodyAt, int(message.bytes.size()), message.bigEndian};
}

}  // namespace

QByteArray Call(uint32_t serial, const QByteArray& destination, const QByteArray& path, const QByteArray& interface,
                const QByteArray& member, const QByteArrayList& texts)
{
    Out body;
    for (const QByteArray& text : texts)
        body.Text(text);
    Out fields;
    fields.TextField(Path, 'o', path);
    if (!interface.isEmpty())
        fields.TextField(Interface, 's', interface);
    fields.TextField(Member, 's', member);
    if (!destination.isEmpty())
        fields.TextField(Destination, 's', destination);
    // One 's' for each argument: two texts give "ss", and a call without arguments carries no
    // signature.
    if (!texts.isEmpty())
        fields.TextField(Signature, 'g', QByteArray(texts.size(), 's'));
    return Build(MethodCall, serial, fields, body.b);
}

QByteArray Reply(uint32_t serial, uint32_t replySerial, const QByteArray& signature, const QByteArray& body,
                 const QByteArray& errorName)
{
    Out fields;
    // Written by hand because TextField takes only text values, and this one is a number.
    fields.Pad(8);
    fields.Byte(ReplySerial);
    fields.Sig("u");
    fields.U32(replySerial);
    if (!errorName.isEmpty())
        fields.TextField(ErrorName, 's', errorName);
    if (!signature.isEmpty())
        fields.TextField(Signature, 'g', signature);
    return Build(errorName.isEmpty() ? MethodReturn : Error, serial, fields, body);
}

QByteArray FlagBody(bool value)
{
    Out o;
    o.U32(value ? 1 : 0);
    return o.b;
}

QByteArray TextBody(const QByteArray& text)
{
    Out o;
    o.Text(text);
    return o.b;
}

QByteArray TextsBody(const QByteArrayList& texts)
{
    Out o;
    o.U32(0);
    for (const QByteArray& text : texts)
        o.Text(text);
    // The array's length is known only now. It leaves out its own four bytes but counts the
    // padding between texts: "a" and "bc" end at 10 and 19, so it is 15.
    qToLittleEndian(uint32_t(o.b.size() - 4), o.b.data());
    return o.b;
}

QByteArray FlagVariantBody(bool value)
{
    Out o;
    o.Sig("b");
    o.U32(value ? 1 : 0);
    return o.b;
}

// Both arguments change only when 1 is returned. After 0 the caller can append more bytes and ask
// again; after a 1, bytes may still hold further messages.
int Take(QByteArray& bytes, Message& message)
{
    if (bytes.size() < 16)
        return 0;
    if ((bytes[0] != 'l' && bytes[0] != 'B') || bytes[3] != 1)
        return -1;
    const bool big = bytes[0] == 'B';
    In start{bytes, 4, 16, big};
    const uint32_t bodyLength = start.U32();
    const uint32_t serial = start.U32();
    const uint32_t fieldsLength = start.U32();
    // Checked before the lengths are turned into int, so the sums below cannot overflow.
    if (bodyLength > kMostBytes || fieldsLength > kMostBytes)
        return -1;
    const int fieldsEnd = 16 + int(fieldsLength);
    const int bodyAt = (fieldsEnd + 7) / 8 * 8;
    const qint64 total = qint64(bodyAt) + bodyLength;
    if (bytes.size() < total)
        return 0;

    Message m;
    m.type = uint8_t(bytes[1]);
    m.bigEndian = big;
    m.serial = serial;
    m.bytes = bytes.left(int(total));
    m.bodyAt = bodyAt;
    // The cursor ends at fieldsEnd, not bodyAt, so the padding before the body is never read as a
    // field.
    In fields{m.bytes, 16, fieldsEnd, big};
    while (fields.ok && fields.pos < fieldsEnd) {
        fields.Align(8);
        const uint8_t code = fields.Byte();
        const QByteArray type = fields.Sig();
        if (type == "u") {
            const uint32_t value = fields.U32();
            if (code == ReplySerial)
                m.replySerial = value;
        } else if (type == "s" || type == "o") {
            // The value is read even for a code that is not kept, to move the cursor on to the
            // next field.
            const QByteArray value = fields.Text();
            switch (code) {
            case Path: m.path = value; break;
            case Interface: m.interface = value; break;
            case Member: m.member = value; break;
            case ErrorName: m.errorName = value; break;
            case Destination: m.destination = value; break;
            default: break;
            }
        } else if (type == "g") {
            const QByteArray value = fields.Sig();
            if (code == Signature)
                m.signature = value;
        } else {
            return -1;  // no field of the bus has another type
        }
    }
    if (!fields.ok)
        return -1;
    bytes.remove(0, int(total));
    message = std::move(m);
    return 1;
}

bool ReadFlag(const Message& message, bool& value)
{
    In in = BodyOf(message);
    // Reading the inner signature also moves the cursor past it, so that U32 then aligns to the
    // flag.
    if (message.signature == "v" && in.Sig() != "b")
        return false;
    if (message.signature != "b" && message.signature != "v")
        return false;
    value = in.U32() != 0;
    return in.ok;
}

bool ReadText(const Message& message, QByteArray& text)
{
    if (message.signature != "s")
        return false;
    In in = BodyOf(message);
    text = in.Text();
    return in.ok;
}

bool ReadTexts(const Message& message, QByteArrayList& texts)
{
    if (message.signature != "as")
        return false;
    In in = BodyOf(message);
    const uint32_t length = in.U32();
    if (!in.ok || qint64(in.pos) + length > in.end)
        return false;
    const int end = in.pos + int(length);
    texts.clear();
    while (in.ok && in.pos < end)
        texts << in.Text();
    // A text that runs beyond the array's stated length leaves pos past end and is refused. On
    // failure texts may hold the part already read.
    return in.ok && in.pos == end;
}

}  // namespace BusWire
