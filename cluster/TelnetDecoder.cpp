/*
 * Separates telnet commands from data in one pass over each block. Feed puts the carried tail
 * before the new bytes and acts on a command only when all the bytes it needs are there; otherwise
 * it stops at the IAC and carries the rest over. A sub-negotiation lives in inSub_ and sub_
 * between calls, so a new connection needs Reset first. Escape serves the sending side and uses no
 * state.
 */
#include "cluster/TelnetDecoder.h"

namespace {
bool Agreed(unsigned char option)
{
    return option == TelnetDecoder::kBinary || option == TelnetDecoder::kEcho ||
           option == TelnetDecoder::kTerminalType;
}

void Answer(QByteArray& replies, unsigned char verb, unsigned char option)
{
    const char reply[3] = {char(TelnetDecoder::IAC), char(verb), char(option)};
    replies.append(reply, 3);
}
}  // namespace

void TelnetDecoder::Reset()
{
    carry_.clear();
    inSub_ = false;
    sub_.clear();
}

// The bytes 1 255 2 become 1 255 255 2.
QByteArray TelnetDecoder::Escape(const QByteArray& data)
{
    if (!data.contains(char(IAC)))
        return data;
    QByteArray out;
    out.reserve(data.size() + 8);
    for (const char c : data) {
        out.append(c);
        if (static_cast<unsigned char>(c) == IAC)
            out.append(c);
    }
    return out;
}

// With "a" 255 in one block and 253 1 in the next, the first call returns "a" and carries 255; the
// second returns nothing and appends 255 251 1 to replies.
QByteArray TelnetDecoder::Feed(const QByteArray& block, QByteArray& replies)
{
    QByteArray bytes = carry_.isEmpty() ? block : carry_ + block;
    carry_.clear();
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = at(i);
        if (inSub_) {
            if (b == IAC) {
                if (i + 1 >= n)
                    break;
                if (at(i + 1) == SE) {
                    inSub_ = false;
                    sub_.clear();
                    i += 2;
                    continue;
                }
                // Both bytes are kept, so that a replay meets the same command or doubled 255
                // again.
                sub_.append(bytes.sliced(i, 2));
                i += 2;
            } else {
                sub_.append(char(b));
                ++i;
            }
            if (sub_.size() > kSubnegotiationMost) {
                // No end in sight: what followed its first byte is the node's data, read again as such.
                bytes = sub_.sliced(1) + bytes.sliced(i);
                // Every replay is shorter than what it replaces, so the loop ends even if the
                // replayed bytes open another sub-negotiation.
                n = bytes.size();
                i = 0;
                inSub_ = false;
                sub_.clear();
            }
            continue;
        }
        if (b != IAC) {
            out.append(char(b));
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break;
        const unsigned char c = at(i + 1);
        if (c == IAC) {
            out.append(char(IAC));
            i += 2;
        } else if (c == SB) {
            // Tested before replying: the command is read again from its IAC with the next block,
            // and must not be answered twice.
            if (i + 2 >= n)
                break;
            if (at(i + 2) == kTerminalType)
                replies.append(QByteArray::fromHex("fffa1800") + QByteArrayLiteral("DEC-VT100") +
                               QByteArray::fromHex("fff0"));
            inSub_ = true;
            // WILL, WONT, DO and DONT are the consecutive values 251 to 254.
            i += 3;
        } else if (c >= WILL && c <= DONT) {
            if (i + 2 >= n)
                break;
            const unsigned char option = at(i + 2);
            if (c == DO)
                Answer(replies, Agreed(option) ? WILL : WONT, option);
            else if (c == WILL)
                Answer(replies, Agreed(option) ? DO : DONT, option);
            i += 3;
        } else {
            i += 2;
        }
    }
    if (i < n)
        carry_ = bytes.mid(i);
    return out;
}
