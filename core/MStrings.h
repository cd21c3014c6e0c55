#pragma once
// Small text helpers: finding where a run of repeated characters ends (moving between words of a
// text box), trimming control characters from received values, removing a set of characters, reading
// a text as one line. Positions count from 1; 0 means none.

#include <QString>

namespace MStrings {

// The first position at or after start whose pattern-long stretch differs from the pattern.
int SkipRepeatsForward(int start, const QString& text, const QString& pattern);
// The nearest position at or before start whose pattern-long stretch differs from the pattern.
int SkipRepeatsBackward(int start, const QString& text, const QString& pattern);
// The text without the characters of code 32 or less at either end.
QString TrimControlChars(const QString& text);
// The text without any character that occurs in chars.
QString CharsRemove(const QString& text, const QString& chars);
// Empties a text but keeps its buffer when it owns one alone, so that a record refilled value by
// value (an import) does not allocate again for each value.
void EmptyKeep(QString& text);
// The text without blanks (" " only, not tabs) at either end, as typed texts are trimmed throughout.
QString TrimBlanks(const QString& text);
// The text with its line ends, tabs and other control characters (codes below 32, 127, 128 to 159, the
// Unicode line and paragraph separators) as blanks, a CR LF pair as one blank: what a one-line field
// holds of a typed, pasted or read text, and what a writer puts in a file. With keepLineBreaks, CR and LF
// stay, for the one value that is kept as lines (an ADIF address). Not trimmed: each field trims by its own
// rule. The text itself, shared, when it holds none of them.
QString ControlsAsBlanks(const QString& text, bool keepLineBreaks = false);
// The text cut to its first size characters (the text itself when it is not longer). What the cut
// leaves of blanks at the end goes too: a stored value keeps no trailing blank that reading it back
// would lose.
QString CutToSize(const QString& text, qsizetype size);

}  // namespace MStrings
