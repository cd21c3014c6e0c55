/*
 * Turns list text into one flat sequence of records. Read loads a file and hands its text to
 * Split, which passes one line after another to SplitLine. They all append to the same list, so
 * the records of successive lines run on in order, with no mark of where a line ended.
 */
#include "refdata/ListRecords.h"

#include "platform/TextFile.h"

namespace ListRecords {

namespace {
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

void SplitLine(const QString& line, QStringList& records)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i >= n)
            return;  // a trailing comma or blanks start no further record
        if (line[i] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the line as its record, commas and trailing
            // blanks included.
            if (close < 0) {
                records << line.mid(i + 1);
                return;
            }
            records << line.mid(i + 1, close - i - 1);
            // Whatever stands between the closing quote and the next comma belongs to no record.
            const qsizetype comma = line.indexOf(QLatin1Char(','), close + 1);
            if (comma < 0)
                return;
            i = comma + 1;
        } else {
            // Two commas in a row leave an empty record between them, which keeps later records at
            // their places: "A,,B" gives three.
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? n : comma;
            QString record = line.mid(i, end - i);
            while (!record.isEmpty() && IsBlank(record.back()))
                record.chop(1);
            records << record;
            if (comma < 0)
                return;
            i = comma + 1;
        }
    }
}
}  // namespace

QStringList Split(const QString& text)
{
    QStringList records;
    for (const QString& line : TextFile::SplitLines(text))
        SplitLine(line, records);
    return records;
}

bool Read(const QString& path, QStringList& records, RtError* error)
{
    // Cleared before reading, so a failed read leaves no old records behind.
    records.clear();
    QString text;
    if (!TextFile::ReadText(path, text, error))
        return false;
    records = Split(text);
    return true;
}

}  // namespace ListRecords
