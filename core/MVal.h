#pragma once
// Numbers, booleans, dates and tokens read from typed text and files, and the radio-specific
// conversions: portable callsigns, words under the cursor, key codes, frequencies and locators.
//
// Shared reading rules:
// - numeric text: what the user's locale accepts as a number (blanks around it, a sign, digits with the
//   locale's group and decimal separators, an exponent, or an &H / &O literal);
// - leading-number value: the longest number at the start of a text, whatever the locale ("." is the
//   decimal point; blanks, tabs and line feeds are skipped; &H / &O literals), 0 without digits;
// - integer conversion: rounded to the nearest integer, halves to even; a value outside the target
//   width throws RtException(6, Overflow).
// Positions count from 1.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace MVal {

// --- shared rules --------------------------------------------------------------------------------
bool IsNumericText(const QString& text);
double LeadingNumberValue(const QString& text);
// The locale-aware conversion of numeric text (throws 13 Type mismatch for other text).
double LocaleNumberValue(const QString& text);
// Integer conversion to 16 and 32 bits (halves to even; throws 6 Overflow).
int ToInteger(double value);
int32_t ToLong(double value);

// --- number and value parsing --------------------------------------------------------------------
int32_t ValLongOrDefault(const QString& text, int32_t defaultValue);
float ValSingle(const QString& text);
double ValDouble(const QString& text);
bool IntegerParse(const QString& text, int& value, int minimum, int maximum);
bool LongParse(const QString& text, int32_t& value, int32_t minimum, int32_t maximum);
bool SingleParse(const QString& text, float& value, float minimum, float maximum);
bool DoubleParse(const QString& text, double& value, double minimum, double maximum);
bool LatitudeParse(const QString& text, float& value);
bool LongitudeParse(const QString& text, float& value);
bool DateParse(const QString& text, int& month, int& day, int& year, bool dayFirst, QString& errorText);
bool BoolParse(const QString& text);
QString BoolText(bool value);
QString TokenNext(const QString& text, int& position, const QString& delimiters);
// Element 0 is always empty; the tokens are elements 1 to n.
QStringList TokensSplit(const QString& text, const QString& delimiters);
float TokenNextSingle(const QString& text, int& position, float minimum, float maximum, QString& errorText);
QString LongToChars(int32_t value);
int32_t CharsToLong(const QString& text);
void TwipsRoundToPixels(int32_t& x, int32_t& y);
void TwipsTruncToPixels(int32_t& x, int32_t& y);

// --- callsign, key, frequency and locator conversions ---------------------------------------------
bool CallsignSplitPortable(const QString& text, bool split, QString& callsign, QString& portable);
QString WordAtPosition(const QString& text, int position, int& wordStart, int& wordEnd, QChar extraWordChar);
// shift: 0 none, 1 Shift, 2 Control; keyCode: the virtual-key code.
bool KeyCodeToChar(int shift, int keyCode, int& charCode);
// Hz as 64 bits so that microwave frequencies fit; 0 on failure.
int64_t MHzTextToHz(const QString& text, bool kHz);
QString HzToMHzText(int64_t hz, int decimals);
QString ThousandthsToText(int64_t value, int decimals);
// Locator in/out (normalised); latitude north positive, longitude west positive.
bool GridToLatLon(QString& locator, float& latitude, float& longitude, QString& errorText);

}  // namespace MVal
