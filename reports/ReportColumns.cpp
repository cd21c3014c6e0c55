/*
 * Cuts the column part of a report line into positioned words and computes where each is drawn.
 * Split fixes a word's position, span and alignment, from which WordLeft later derives its left
 * edge.
 */
#include "reports/ReportColumns.h"

#include "core/MVal.h"
#include "core/MVerify.h"

namespace ReportColumns {

namespace {

bool RightAligned(QString& word, bool dayFirst)
{
    if (word.isEmpty())
        return false;
    if (MVal::IsNumericText(word))
        return true;
    QString date = word;
    QString message;
    if (word.contains(QLatin1Char('/')) && MVerify::DateVerify(QString(), date, dayFirst, message)) {
        word = date;
        return true;
    }
    return false;
}

}  // namespace

Line Split(const QString& text, int split, bool dayFirst)
{
    // With "AB  12 rest" and split 7, the words are "AB" at 1, "12" at 5 and an empty one at 8,
    // where the tail "rest" begins.
    Line line;
    const QString part = text.left(std::max(split, 0));
    line.sTail = text.size() > split ? text.mid(std::max(split, 0)) : QString();
    int p = 1;
    for (;;) {
        while (p <= part.size() && part[p - 1] == QLatin1Char(' '))
            ++p;
        const int blank = p <= part.size() ? int(part.indexOf(QLatin1Char(' '), p - 1)) : -1;
        Word word;
        word.iPosition = p;
        word.sText = p > part.size() ? QString() : part.mid(p - 1, blank < 0 ? -1 : blank - (p - 1));
        // Measured before RightAligned can rewrite a date, so the normalised text still ends at
        // the original column.
        word.iSpan = int(word.sText.size());
        word.bRight = RightAligned(word.sText, dayFirst);
        line.words.append(word);
        if (blank < 0)
            return line;
        p = blank + 2;
    }
}

double WordLeft(const Word& word, double columnWidth, double textWidth)
{
    if (word.bRight)
        return (word.iPosition - 1 + word.iSpan) * columnWidth - textWidth;
    return (word.iPosition - 1) * columnWidth;
}

}  // namespace ReportColumns
