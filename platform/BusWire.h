#pragma once
// The few messages of the D-Bus wire format that the programs' own questions to the session bus need
// (method calls with text arguments and their replies), built and taken apart without a bus library:
// the bus library waits for each answer as long as its own time-out, and these questions must not.

#include <QByteArray>
#include <QByteArrayList>
#include <cstdint>

namespace BusWire {

enum Type : uint8_t { MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

struct Message {
    uint8_t type = 0;
    bool bigEndian = false;
    uint32_t serial = 0;
    uint32_t replySerial = 0;  // 0 when the message answers none
    QByteArray path, interface, member, destination, errorName;
    QByteArray signature;      // of the body
    QByteArray bytes;          // the whole message
    int bodyAt = 0;            // where the body starts in bytes
};

// A method call whose arguments are all texts ("s"), as the bus library sends it; an empty destination
// or interface is left out.
QByteArray Call(uint32_t serial, const QByteArray& destination, const QByteArray& path, const QByteArray& interface,
                const QByteArray& member, const QByteArrayList& texts = {});
// A reply to a call: a method return with the body of the signature, or (errorName given) an error.
QByteArray Reply(uint32_t serial, uint32_t replySerial, const QByteArray& signature, const QByteArray& body,
                 const QByteArray& errorName = {});

// Bodies of the forms the questions are answered in, each starting where a message body starts.
QByteArray FlagBody(bool value);               // "b"
QByteArray TextBody(const QByteArray& text);   // "s"
QByteArray TextsBody(const QByteArrayList& texts);  // "as"
QByteArray FlagVariantBody(bool value);        // "v" holding "b"

// Takes the first whole message off the front of bytes: 1 taken, 0 not whole yet, -1 not a message
// (or one longer than any reply to these questions).
int Take(QByteArray& bytes, Message& message);

// The body of a message read as one of the forms above; false when it holds another.
bool ReadFlag(const Message& message, bool& value);  // "b", or "v" holding "b"
bool ReadText(const Message& message, QByteArray& text);      // "s"
bool ReadTexts(const Message& message, QByteArrayList& texts);  // "as"

}  // namespace BusWire
