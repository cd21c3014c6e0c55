#pragma once
// The items the import readers add to a QSO's notes for what the log's fields cannot hold, so that
// nothing of the QSO is lost and the export can give it back: "Freq: " the frequency as the file gave
// it, where the log keeps the frequency unknown or another one; "Band: " the band the file gave, where
// the log has no frequency for it; "Freq2: " the receive frequency of a split QSO; an ADIF submode that
// no mode key can hold, in double quotes after the word Submode (Submode "VARA FM 1200"). A key counts
// at the start of the notes or after a blank, in any case.
//
// The value of an item is a field's text as the file gave it, and may hold anything: a blank, or
// another key ("Freq: MODE:FM"). Such a value goes in double quotes (Band: "30m old"), and whoever looks
// for an item passes over the values of these items, so that text from a field is never read back as an
// item of its own. So does a field's text that the import puts first in the notes, a contest's name: in
// double quotes where it holds a key's colon or a quote ("MODE:FM" - tnx). And so does the free text of
// another program's comment, which goes in double quotes where an item would be read in it ("MODE: FT8
// tnx"): whoever looks for an item passes over any text in double quotes that starts a word.
//
// The export writes the items of the operator's own keys as tags: "IN:", "OUT:", "MODE:", "SAT:", "SEC:"
// and "FREQ2:" (the word after the key).

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace NotesItems {

inline constexpr QLatin1StringView kFrequency("Freq: ");
inline constexpr QLatin1StringView kBand("Band: ");
inline constexpr QLatin1StringView kFrequency2("Freq2: ");
inline constexpr QLatin1StringView kSubmode("Submode \"");

inline constexpr QLatin1StringView kIn("IN:");
inline constexpr QLatin1StringView kOut("OUT:");
inline constexpr QLatin1StringView kSatelliteMode("MODE:");
inline constexpr QLatin1StringView kSatellite("SAT:");
inline constexpr QLatin1StringView kSection("SEC:");
inline constexpr QLatin1StringView kReceive("FREQ2:");

// The item of a key and a field's text: the text as it stands, or in double quotes (a quote inside it
// doubled) where it holds a blank or starts with a quote, or where quoted asks for them: free text that
// follows an item would otherwise read as more of an old unquoted "Band: " item (see BandADIF).
QString Item(QLatin1StringView key, const QString& text, bool quoted = false);

// The notes with a field's text put first, " - " between them ("CQ-WW-CW - tnx"); the text in double
// quotes where it holds a colon or a quote.
QString Prefixed(const QString& text, const QString& notes);

// Free text from the fields of another program as the notes keep it, in the pieces the notes hold apart
// (a record's comments, the lines of its NOTES), each followed in the notes by a blank and whatever
// comes after it. A piece goes in double quotes (a quote inside doubled) where a reader of the notes
// would find an item in it, a key at its end completed by the blank after it ("tnx Band:"), or where it
// opens a quote that it does not close; every piece does where the pieces joined hold an item ("tnx
// Band:" and "6m"). Other pieces stay as they stand; empty ones stay empty.
void FreeText(QStringList& pieces);

// The notes cut to size as MStrings::CutToSize cuts them, where a text in double quotes that the cut
// runs through keeps its closing quote: free text never comes out of its quotes by a cut.
QString Cut(const QString& notes, qsizetype size);

// Where the key of an item ends, for the readers of other keys (IN:, SAT:, ...): the first occurrence
// of the key in any case outside the values of the items above, which counts only at the start of the
// notes or after a blank; -1 otherwise.
qsizetype KeyEnd(const QString& notes, QLatin1StringView key);

// The value of an item: up to the next blank, or the text in double quotes ("Band: 6mm" gives "6mm",
// Band: "30m old" gives "30m old"); empty when the notes hold none.
QString Value(const QString& notes, QLatin1StringView key);

// The band of a QSO whose frequency is unknown, as the duplicate search tells such QSOs apart: the
// "Band: " item, else the ADIF band of the "Freq: " item (MHz), else that item as it stands.
QString BandKey(const QString& notes);

// The ADIF band and frequency of a QSO whose frequency is unknown, for the export: band is the ADIF
// name of the "Band: " item where its text is a band name (a Cabrillo band in GHz, "47G", by its
// frequency), or of the band holding the "Freq: " item; mhz that item with three decimals where it lies
// in that band. Both empty when the notes name no band. An item without quotes, as notes stored before
// values were quoted hold it, runs on to the next item or the notes' end: "Band: 30m old" names no band,
// while a band the log keeps only in a note is its first word ("Band: 630m tnx" names 630 m).
void BandADIF(const QString& notes, QString& band, QString& mhz);

// The notes item of a submode (a quote inside it doubled), and the submode an item holds (empty when
// the notes hold none).
QString SubmodeItem(const QString& submode);
QString Submode(const QString& notes);

}  // namespace NotesItems
