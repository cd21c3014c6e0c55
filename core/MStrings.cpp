/*
 * Stateless helpers for searching, trimming and cleaning texts. Positions taken and returned by
 * the search helpers count from 1, while QString indexes count from 0, hence their "p - 1". The
 * helpers that remove or replace characters scan for the first one needing work before they build
 * a result, so a text with nothing to change costs no allocation. EmptyKeep alone changes its
 * argument in place.
 */
#include "core/MStrings.h"

#include <QStringView>

namespace MStrings {

// With pattern "a", the text "aab" and start 1 give 3, the first place that is not an "a". A start
// below 1 counts as 1, and 0 comes back when the repeats reach the end.
int SkipRepeatsForward(int start, const QString& text, const QString& pattern)
{
    const qsizetype n = pattern.size();
    const qsizetype last = text.size() - n + 1;
    for (qsizetype p = start < 1 ? 1 : start; p <= last; ++p)
        if (QStringView(text).mid(p - 1, n) != pattern)
            return int(p);
    return 0;
}

int SkipRepeatsBackward(int start, const QString& text, const QString& pattern)
{
    // Only positions where a whole pattern-long stretch exists are tried, so a start beyond the
    // end of the text finds the last such position rather than the empty stretch past the end.
    const qsizetype n = pattern.size();
    qsizetype p = qMin<qsizetype>(start, text.size() - n + 1);
    for (; p >= n && p >= 1; --p)
        if (QStringView(text).mid(p - 1, n) != pattern)
            return int(p);
    return 0;
}

QString TrimControlChars(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Code 32 is the blank itself, so blanks go together with tabs and line ends. A text of
    // nothing else ends with first equal to last and gives an empty text.
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString CharsRemove(const QString& text, const QString& chars)
{
    qsizetype first = 0;
    while (first < text.size() && !chars.contains(text[first]))
        ++first;
    if (first == text.size())
        return text;  // nothing to remove: the text itself, shared
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c))
            result.append(c);
    return result;
}

namespace {
bool IsControl(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029;
}
}  // namespace

QString ControlsAsBlanks(const QString& text, bool keepLineBreaks)
{
    const auto kept = [keepLineBreaks](char16_t u) {
        // The subtraction wraps in 16 bits: a line feed (10) becomes 65514, so this single
        // comparison tests both ends of the range 0x20 to 0x7E.
        if (char16_t(u - 0x20) < 0x5F)
            return true;  // printable ASCII, nearly every character: one comparison
        return !IsControl(u) || (keepLineBreaks && (u == '\r' || u == '\n'));
    };
    qsizetype first = 0;
    while (first < text.size() && kept(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text;  // nothing to change: the text itself, shared
    QString result = text.left(first);
    result.reserve(text.size());
    for (qsizetype i = first; i < text.size(); ++i) {
        // A CR directly before an LF writes nothing, because the LF then writes the one blank of
        // the pair: "a", CR, LF, "b" gives "a b". A lone CR becomes a blank of its own.
        const char16_t u = text[i].unicode();
        if (kept(u))
            result.append(QChar(u));
        else if (!(u == '\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')))
            result.append(QLatin1Char(' '));
    }
    return result;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString CutToSize(const QString& text, qsizetype size)
{
    // Blanks at the end go only when a cut is made; a text that already fits keeps them.
    if (text.size() <= size)
        return text;
    // A negative size counts as 0. "ab  cd" cut to 4 is first "ab  ", then "ab".
    qsizetype end = qMax(size, qsizetype(0));
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

void EmptyKeep(QString& text)
{
    // Truncating keeps the buffer for the next value. A shared buffer belongs to other texts too,
    // so it is let go instead.
    if (text.isDetached())
        text.truncate(0);
    else
        text.clear();
}

}  // namespace MStrings
