#include "callbook/CallbookText.h"

namespace CallbookText {

namespace {
constexpr char16_t kCWCodeFirst = 0xE0C8;
constexpr char16_t kCWCodeLast = 0xE0CF;
}  // namespace

QString Clean(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || (u >= kCWCodeFirst && u <= kCWCodeLast))
            continue;
        out += c;
    }
    return out.trimmed();
}

}  // namespace CallbookText
