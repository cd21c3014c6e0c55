// Field verifiers: a good text is normalised in place, a bad one left as it was with a message.

#include "core/MVerify.h"

#include <gtest/gtest.h>

TEST(MVerify, GridVerify)
{
    // The length is judged first, after outer blanks are dropped, and must be 2, 4, 6 or 8. Then
    // the characters are judged from the left and the first bad one is named: "FN4235ab" has a
    // valid length and fails at its fifth character. A blank inside counts as a character.
    const struct {
        const char* grid;
        bool ok;
        // The first letter pair becomes upper case and the second lower case. Trimming is kept
        // only on success, so " sn42" still has its blank.
        const char* result;
        const char* message;
    } cases[] = {
        {"fn42", true, "FN42", ""},
        {"FN42", true, "FN42", ""},
        {"  fn42AB ", true, "FN42ab", ""},
        {"rr99xx", true, "RR99xx", ""},
        {"aa", true, "AA", ""},
        {" fn42AB35 ", true, "FN42ab35", ""},  // the extended square other programs export
        {"rr99xx99", true, "RR99xx99", ""},
        {"FN42ab3", false, "FN42ab3", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
        {"FN42ab35xy", false, "FN42ab35xy", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
        {"FN42ab3x", false, "FN42ab3x", "Bad grid character 'x', must be 0-9"},
        {"FN42abCD", false, "FN42abCD", "Bad grid character 'C', must be 0-9"},
        {"FN4235ab", false, "FN4235ab", "Bad grid character '3', must be a-x"},
        {"FN4", false, "FN4", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
        {"FN42a", false, "FN42a", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
        {"FN42abc", false, "FN42abc", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
        {"", false, "", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},
        {"\tFN42", false, "\tFN42", "Grid format must be XX, XX##, XX##YY, or XX##YY##"},  // only blanks are trimmed
        {"FS42", false, "FS42", "Bad grid character 'S', must be A-R"},
        {" sn42", false, " sn42", "Bad grid character 's', must be A-R"},  // as typed
        {"F142", false, "F142", "Bad grid character '1', must be A-R"},
        {"FNx2", false, "FNx2", "Bad grid character 'x', must be 0-9"},
        {"FN4 ab", false, "FN4 ab", "Bad grid character ' ', must be 0-9"},
        {"FN42AY", false, "FN42AY", "Bad grid character 'Y', must be a-x"},
        {"FN42a1", false, "FN42a1", "Bad grid character '1', must be a-x"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, because the verifier edits it in place.
        QString grid = c.grid;
        QString message = "stale";
        // This call has to come before the two comparisons below, which look at what it left in
        // grid and message.
        EXPECT_EQ(MVerify::GridVerify(grid, message), c.ok) << c.grid;
        EXPECT_EQ(grid, QString(c.result)) << c.grid;
        EXPECT_EQ(message, QString(c.message)) << c.grid;
    }
}
