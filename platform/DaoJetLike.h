#pragma once
// The LIKE of the desktop engine's SQL, which the layer installs as the engine's like(): "*" any run of
// characters, "?" one character, "#" one digit, "[abc]" and "[a-z]" one character of a set, "[!...]"
// one character outside it; letter case is ignored. "%" and "_" are ordinary characters.

#include <QString>
#include <vector>

namespace Dao {

class JetPattern {
public:
    explicit JetPattern(const QString& pattern);
    bool Matches(const QString& text) const;

private:
    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Item {
        enum Kind { Literal, AnyOne, AnyRun, Digit, Set } kind = Literal;
        char32_t c = 0;  // Literal, case-folded
        bool negated = false;
        std::vector<Range> ranges;  // Set, case-folded
    };
    bool MatchOne(const Item& item, char32_t c) const;
    std::vector<Item> items_;
};

// One-off match of a text against a pattern.
bool JetLike(const QString& text, const QString& pattern);

}  // namespace Dao
