/*
 * Decides which bytes of a text file are its text and turns Windows-1252 bytes into UTF-8, with
 * the standard library alone. TextBytes asks TextEnd for the limit and then copies the stretches
 * between the end-of-file bytes before it. IsUtf8 and Cp1252ToUtf8 serve a caller as a pair: test
 * first, convert only when the test says no. Nothing is kept between calls.
 */
#include "platform/plain/PlainText.h"

namespace PlainText {

const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

namespace {

const std::string_view kLineEnd = "\r\n";

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Three bytes are the longest form written, which is enough up to U+FFFF; the highest value passed
// in is U+2122. Example: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

size_t TextEnd(std::string_view bytes)
{
    size_t end = bytes.size();
    // Walks back from the end, so the last value set is the earliest ^Z of the closing run. "AB^Z
    // ^Z" sets 4, then 2, and stops at "B". With no ^Z, closing blanks still count as text.
    for (size_t i = bytes.size(); i-- > 0;) {
        const char c = bytes[i];
        if (c == kEndOfFile)
            end = i;
        else if (c != ' ' && c != '\t' && !IsLineEnd(c))
            break;
    }
    return end;
}

std::string TextBytes(std::string_view bytes)
{
    const size_t end = TextEnd(bytes);
    std::string text;
    text.reserve(end + kLineEnd.size());
    size_t from = 0;
    for (size_t z = bytes.find(kEndOfFile); z != std::string_view::npos && z < end;
         z = bytes.find(kEndOfFile, from)) {
        text.append(bytes.substr(from, z - from));
        from = z;
        while (from < end && bytes[from] == kEndOfFile)  // a run of them is one
            ++from;
        // Judged by the text already copied, not by the input, so that bytes dropped earlier
        // cannot hide a line start. "A^ZB" becomes two lines, "^ZB" just "B".
        const bool lineStart = text.empty() || IsLineEnd(text.back());
        const bool lineEndNext = from < end && IsLineEnd(bytes[from]);
        if (lineStart && lineEndNext)  // alone on its line: the line goes
            from += bytes[from] == '\r' && from + 1 < end && bytes[from + 1] == '\n' ? 2 : 1;
        else if (!lineStart && !lineEndNext)  // between two texts of a line: the second one's line begins
            text.append(kLineEnd);
    }
    text.append(bytes.substr(from, end - from));
    // The end byte ends the last line as a line end does: the writer closed the file there.
    if (end < bytes.size() && !text.empty() && !IsLineEnd(text.back()))
        text.append(kLineEnd);
    return text;
}

bool IsUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;  // the smallest code point a sequence of this length may carry
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap.
        if (bytes.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // The bound catches overlong forms: E0 80 80 decodes to 0, below 0x800.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const unsigned char b = static_cast<unsigned char>(byte);
        // Outside 0x80-0x9F a Windows-1252 byte equals its code point.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

}  // namespace PlainText
