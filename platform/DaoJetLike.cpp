/*
 * Compiles a wildcard pattern into a list of items and matches texts against it without regard to
 * letter case. The constructor folds the pattern's letters once while it parses. Matches then
 * walks text and items side by side, asks MatchOne about single characters and falls back to the
 * last run wildcard when one fails. Matching changes no member, so a compiled pattern can serve
 * many texts.
 */
#include "platform/DaoJetLike.h"

namespace Dao {

namespace {

char32_t Fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

}  // namespace

JetPattern::JetPattern(const QString& pattern)
{
    const std::u32string p = pattern.toStdU32String();
    for (size_t i = 0; i < p.size(); ++i) {
        Item item;
        const char32_t c = p[i];
        if (c == U'*') {
            // Two runs in a row match what one does, so "a**b" is kept as three items.
            if (!items_.empty() && items_.back().kind == Item::AnyRun)
                continue;
            item.kind = Item::AnyRun;
        } else if (c == U'?') {
            item.kind = Item::AnyOne;
        } else if (c == U'#') {
            item.kind = Item::Digit;
        } else if (c == U'[' && p.find(U']', i + 1) != std::u32string::npos) {
            // A "[" without a later "]" does not get here; it is kept as a literal.
            const size_t close = p.find(U']', i + 1);
            size_t j = i + 1;
            item.kind = Item::Set;
            if (j < close && p[j] == U'!') {
                item.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                // A "-" between two characters makes a range; at either end it is itself.
                if (j + 2 < close && p[j + 1] == U'-') {
                    char32_t low = Fold(p[j]);
                    char32_t high = Fold(p[j + 2]);
                    // A range written backwards still works: "[z-a]" is stored as a to z.
                    if (high < low)
                        std::swap(low, high);
                    item.ranges.push_back({low, high});
                    j += 2;
                } else {
                    const char32_t f = Fold(p[j]);
                    item.ranges.push_back({f, f});
                }
            }
            i = close;
            if (!item.negated && item.ranges.empty())
                continue;  // "[]" matches the empty text
        } else {
            item.kind = Item::Literal;
            item.c = Fold(c);
        }
        items_.push_back(std::move(item));
    }
}

bool JetPattern::MatchOne(const Item& item, char32_t c) const
{
    switch (item.kind) {
    case Item::Literal:
        return Fold(c) == item.c;
    case Item::AnyOne:
        return true;
    case Item::Digit:
        return c >= U'0' && c <= U'9';
    case Item::Set: {
        const char32_t f = Fold(c);
        bool in = false;
        for (const Range& r : item.ranges) {
            if (f >= r.low && f <= r.high) {
                in = true;
                break;
            }
        }
        // "[!]" has no ranges, so in stays false and any one character matches.
        return in != item.negated;
    }
    case Item::AnyRun:
        break;
    }
    return false;
}

bool JetPattern::Matches(const QString& text) const
{
    const std::u32string s = text.toStdU32String();
    const size_t n = s.size();
    const size_t m = items_.size();
    size_t i = 0, p = 0;
    size_t starP = SIZE_MAX, starI = 0;
    while (i < n) {
        if (p < m && items_[p].kind == Item::AnyRun) {
            starP = p++;
            starI = i;
            continue;
        }
        if (p < m && MatchOne(items_[p], s[i])) {
            ++p;
            ++i;
            continue;
        }
        // The last run took too little: it takes one character more and the items after it start
        // again. With "*ab" on "aab", b fails on the second a, starI goes from 0 to 1, and a and b
        // then match.
        if (starP != SIZE_MAX) {
            p = starP + 1;
            i = ++starI;
            continue;
        }
        return false;
    }
    // The text is used up, and of the items left only runs can match nothing.
    while (p < m && items_[p].kind == Item::AnyRun)
        ++p;
    return p == m;
}

bool JetLike(const QString& text, const QString& pattern)
{
    return JetPattern(pattern).Matches(text);
}

}  // namespace Dao
