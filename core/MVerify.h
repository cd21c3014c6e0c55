#pragma once
// Field verifiers: each checks one field's text and, when it is good, replaces it by the one form in
// which the program keeps it. None shows anything: a verifier returns whether the text was good and
// sets a message for its caller to show (empty on success). A failed check leaves the text as it was.

#include <QString>

namespace MVerify {

// A date in the record form: m/d/y (d/m/y when dayFirst) becomes mm/dd/yy (dd/mm/yy). The message
// names the field ("QSO date - month must be 1-12"; "Date" for an empty field name or "DATE").
bool DateVerify(const QString& fieldName, QString& date, bool dayFirst, QString& message);
// hhmm 0000-2359 with minutes below 60, written with four digits.
bool TimeVerify(QString& time, QString& message);
// MHz 0-30000, written with three decimals and ".".
bool FrequencyVerify(QString& frequency, QString& message);
// The MHz value of a text with three decimals and "." (0.000 for text that is no number); no check.
QString FrequencyFormat(const QString& frequency);
// Continent and island number: eu5, EU-0005 -> EU-005; oc1234 -> OC-1234.
bool IOTAVerify(QString& reference, QString& message);
// Watts above 0 up to 1500: whole numbers plain; fractions kept (up to four decimals) only when the
// log stores them, else rounded (a fraction below 1 becomes 1). With fractions, a power that shows as
// 0 in four decimals is refused as not above 0.
bool PowerVerify(QString& power, bool fractions, QString& message);
// Zones written with two digits: CQ 1-40, ITU 1-90.
bool CQZoneVerify(QString& zone, QString& message);
bool ITUZoneVerify(QString& zone, QString& message);
// The text with every "-" turned into a blank, so that names written with dashes or blanks compare equal.
QString DashesToSpaces(const QString& text);

// Maidenhead locator of 2, 4, 6 or 8 characters (blanks around it allowed): becomes field letters in
// upper case, square digits, subsquare letters in lower case, then the two digits of the extended
// square as they are (fn42AB -> FN42ab, fn42ab35 -> FN42ab35).
bool GridVerify(QString& grid, QString& message);

// Reads one latitude ("42 21.5 N", "42 21 30 N") from text at position (1-based), which moves past
// what was read so that a longitude can follow. value is north positive, -1 on failure; formatted is
// LatitudeFormat(value), empty on failure.
bool LatitudeVerify(const QString& text, int& position, QString& formatted, float& value, QString& message);
// "42 21.50 N": whole degrees, a blank, minutes with two decimals, the hemisphere.
QString LatitudeFormat(float value);
// As LatitudeVerify with degrees 0-180 and E/W; west positive.
bool LongitudeVerify(const QString& text, int& position, QString& formatted, float& value, QString& message);
QString LongitudeFormat(float value);

}  // namespace MVerify
