#pragma once
// The items the import readers add to a QSO's notes for what the log's fields cannot hold, so that
// nothing of the QSO is lost and the export can give it back: "Freq: " the frequency as the file gave
// it, where the log keeps the frequency unknown or another one; "Band: " the band the file gave, where
// the log has no frequency for it; an ADIF submode that no mode key can hold, in double quotes after
// the word Submode (Submode "VARA FM 1200"). A key counts at the start of the notes or after a blank, in
// any case.

#include <QLatin1StringView>
#include <QString>

namespace NotesItems {

inline constexpr QLatin1StringView kFrequency("Freq: ");
inline constexpr QLatin1StringView kBand("Band: ");
inline constexpr QLatin1StringView kSubmode("Submode \"");

// The value of an item up to the next blank ("Band: 6mm" gives "6mm"); empty when the notes hold none.
QString Value(const QString& notes, QLatin1StringView key);

// The band of a QSO whose frequency is unknown, as the duplicate search tells such QSOs apart: the
// "Band: " item, else the ADIF band of the "Freq: " item (MHz), else that item as it stands.
QString BandKey(const QString& notes);

// The ADIF band and frequency of a QSO whose frequency is unknown, for the export: band is the ADIF
// name of the "Band: " item (a Cabrillo band in GHz, "47G", by its frequency) or of the band holding
// the "Freq: " item; mhz that item with three decimals where it lies in that band. Both empty when the
// notes name no band.
void BandADIF(const QString& notes, QString& band, QString& mhz);

// The notes item of a submode, and the submode an item holds (empty when the notes hold none).
QString SubmodeItem(const QString& submode);
QString Submode(const QString& notes);

}  // namespace NotesItems
