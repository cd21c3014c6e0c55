#include "callbook/CallbookText.h"

namespace CallbookText {

namespace {
constexpr char16_t kCWCodeFirst = 0xE0C8;
constexpr char16_t kCWCodeLast = 0xE0CF;

// Characters that end a line: a value broken over lines reads as words with a blank between them.
bool IsLineBreak(char16_t u)
{
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}
}  // namespace

QString Clean(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (IsLineBreak(u)) {
            if (!(u == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')))
                out += QLatin1Char(' ');
            continue;
        }
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || (u >= kCWCodeFirst && u <= kCWCodeLast))
            continue;
        out += QChar(u);
    }
    return out.trimmed();
}

}  // namespace CallbookText
