#pragma once
// The field verifiers that check a text against the reference tables: frequencies against the band
// table, modes against the mode table, US county names against the county lists. They follow the rules
// of the other verifiers (core/MVerify.h): a verifier returns whether the text was good, rewrites it to
// the kept form and sets a message for its caller to show; a failed check leaves the text as it was.

#include <QString>

namespace MVerify {

// A frequency that FrequencyVerify takes (MHz 0-30000, kept with three decimals and ".") and that lies
// in a band (MBandsModes::InBand) or is 0, which is no frequency. One in no band is refused with the
// message of FrequencyNoBand and left as it was.
bool FrequencyBandVerify(QString& frequency, QString& message);
// For a frequency in the form FrequencyVerify keeps ("14025.000"): empty when it lies in a band or is 0,
// else "Frequency 14025 MHz is in no band", naming the value as the check read it, so that a text whose
// digits the locale grouped ("14,025.0") shows what it was taken for. The text a file gave for it, where
// given and other than that value, follows it: "Frequency 1.2 MHz (1200 in the file) is in no band".
QString FrequencyNoBand(const QString& kept, const QString& written = QString());
// A mode the mode table knows, replaced by its row's key.
bool ModeVerify(QString& mode, QString& message);
// A US county name in the county list's spelling ("saint louis" -> "St Louis", "dade" in FL ->
// "Miami-Dade", Alaska boroughs as "Alaska.lst" spells them), at most 20 characters: a longer name
// keeps its first 20, by which the county look-ups still know it. The state text selects the state's
// own spellings; an empty one skips them.
bool CountyNameNormalize(QString& county, const QString& state, QString& message);

}  // namespace MVerify
