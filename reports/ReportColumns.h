#pragma once
// Setting a report line in columns when the font is proportional: the first `split` characters are cut
// into words at blanks, each word keeps the character column it starts at, and a word that is a number
// or a date ends at the column of its last character instead (a date in its normalised form); the rest
// of the line is free text that follows the last word. The screen and the printer lay lines out alike.

#include <QList>
#include <QString>

namespace ReportColumns {

struct Word {
    int iPosition = 1;   // 1-based character position where the word starts
    int iSpan = 0;       // the characters it covers in the line
    QString sText;       // as drawn (dates normalised)
    bool bRight = false; // right-aligned: it ends where column iPosition + iSpan - 1 ends
};

struct Line {
    QList<Word> words;   // the last one may be empty: it marks where the free text starts
    QString sTail;       // the characters after the column part, drawn right after the last word
};

Line Split(const QString& text, int split, bool dayFirst);

// The left edge, in the unit of columnWidth, of a word whose drawn width is textWidth.
double WordLeft(const Word& word, double columnWidth, double textWidth);

}  // namespace ReportColumns
