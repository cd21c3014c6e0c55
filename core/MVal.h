#pragma once
// Numbers, booleans, dates and tokens read from typed text and files, and the radio-specific
// conversions: portable callsigns, words under the cursor, key codes, frequencies and locators.
//
// Shared reading rules:
// - numeric text: a number as typed (blanks around it, a sign, digits, an exponent, or an &H / &O
//   literal). "." is the decimal point in every locale and a lone "," the decimal comma; the locale adds
//   its own decimal mark and its grouping of whole thousands ("10.368,1" where "." groups, "10 368,1"
//   where a blank does). Where the locale groups with "," (en_US, C), a "," followed by exactly three
//   digits is that grouping ("1,500" is 1500, "1,5" still 1.5). A text has one value: a grouping that
//   does not fit ("14.025.5", "1234,567" where "," groups) is no number, never a part of itself; a value
//   too large for a double is not numeric text either. Numbers as programs write them into files have
//   their own reader, PlainNumber, which no locale changes;
// - leading-number value: the longest number at the start of a text, whatever the locale ("." is the
//   decimal point; blanks, tabs and line feeds are skipped; &H / &O literals: 16 bits with up to four
//   hex digits, else or with a trailing "&" 32 bits), 0 without digits; beyond a double throws 6;
// - integer conversion: rounded to the nearest integer, halves to even; a value outside the target
//   width throws RtException(6, Overflow).
// Positions count from 1.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <string_view>

namespace MVal {

// --- shared rules --------------------------------------------------------------------------------
bool IsNumericText(const QString& text);
double LeadingNumberValue(const QString& text);
// The locale-aware conversion of numeric text (throws 13 Type mismatch for other text, 6 Overflow
// for a value beyond a double). decimals, where given, tells whether the text has a decimal part as the
// rules read it: "10368.0" and "10368,1" have one, "10,368" where "," groups thousands has none.
double LocaleNumberValue(const QString& text, bool* decimals = nullptr);
// Integer conversion to 16 and 32 bits (halves to even; throws 6 Overflow).
int ToInteger(double value);
int32_t ToLong(double value);

// --- number and value parsing --------------------------------------------------------------------
// Numeric text, or a literal ending in "&" (&H8000& is 32768), as a 32-bit integer; other text gives
// the default. Throws 6 Overflow for numeric text beyond 32 bits.
int32_t ValLongOrDefault(const QString& text, int32_t defaultValue);
// The value of numeric text; of other text, the leading-number value with the first "," taken as the
// decimal point ("14.025 MHz" is 14.025). Throws 6 beyond the range.
float ValSingle(const QString& text);
double ValDouble(const QString& text);
// The range parsers: false for text that is not numeric text or does not convert; otherwise its value
// (integers: halves to even, so "1,5" is 2) is stored, also when out of range, and the result is
// minimum <= value <= maximum. Latitude and longitude read only "." as the point, in every locale.
bool IntegerParse(const QString& text, int& value, int minimum, int maximum);
// As IntegerParse, for a count that has no fractions: a value with a fractional part ("25.5", "1,5") is
// refused, not rounded; "25" and "25.0" are 25.
bool WholeParse(const QString& text, int& value, int minimum, int maximum);
// A CW speed as the operator types it, wherever he types one: a whole number of words per minute, 1-99.
bool SpeedParse(const QString& text, int& wpm);
bool LongParse(const QString& text, int32_t& value, int32_t minimum, int32_t maximum);
bool SingleParse(const QString& text, float& value, float minimum, float maximum);
bool DoubleParse(const QString& text, double& value, double minimum, double maximum);
bool LatitudeParse(const QString& text, float& value);
bool LongitudeParse(const QString& text, float& value);
// Month, day and two-digit year from "m/d/y" (or "d/m/y" when dayFirst); each part is stored as it is
// read. A text without two "/" gives false with an empty error text.
bool DateParse(const QString& text, int& month, int& day, int& year, bool dayFirst, QString& errorText);
bool BoolParse(const QString& text);
QString BoolText(bool value);
// The token at position (blanks before it skipped); position moves past its delimiter, or to
// length + 1. A token may be double-quoted ("" stands for one quote).
QString TokenNext(const QString& text, int& position, const QString& delimiters);
// Element 0 is always empty; the tokens are elements 1 to n.
QStringList TokensSplit(const QString& text, const QString& delimiters);
// The next blank-separated token as a single within minimum..maximum; 0 and an error text otherwise.
float TokenNextSingle(const QString& text, int& position, float minimum, float maximum, QString& errorText);
// A non-negative value as four characters of codes 0-255, most significant first (throws 5 when
// negative); CharsToLong reads them back (0 for fewer than four characters, throws 6 beyond 32 bits).
QString LongToChars(int32_t value);
int32_t CharsToLong(const QString& text);
// Moves twips coordinates up to the next whole pixel / down to a whole pixel.
void TwipsRoundToPixels(int32_t& x, int32_t& y);
void TwipsTruncToPixels(int32_t& x, int32_t& y);

// --- callsign, key, frequency and locator conversions ---------------------------------------------
// Splits QX1AB/4 or VE3/QX1AB at its first "/" into callsign and portable part; false (both empty)
// when neither part looks like a callsign. Without split the callsign is the whole text.
bool CallsignSplitPortable(const QString& text, bool split, QString& callsign, QString& portable);
// True for a text shaped like a callsign, in any case: letters and digits in up to three parts separated
// by "/", one of which has at least three characters, a letter and a digit, a letter in its first two
// characters, and ends in a letter or in three or more digits after a letter (QX1AB, VE3/QX1AB, QX1AB/P,
// QX1AB/4, TM100, VB2010/P). Readers of other programs' files and cluster lines use it to tell a call in
// its place from a field that slid into the call's columns: a blank, a report (599), a time (1234Z) or a
// four-character locator (FN42) is no call. A six-character locator (JO62QM) has the shape of many real
// calls (RP70AB) and passes.
bool IsCallsign(const QString& text);
// The word (A-Z, a-z, 0-9 and extraWordChar) at or, from a blank, right of position; its start and
// end positions (0 and empty text when there is none).
QString WordAtPosition(const QString& text, int position, int& wordStart, int& wordEnd, QChar extraWordChar);
// The character a key types in the terminal. shift: 0 none, 1 Shift, 2 Control (anything else types
// nothing); keyCode: the virtual-key code; charCode is -1 when the key types nothing.
bool KeyCodeToChar(int shift, int keyCode, int& charCode);
// MHz (or kHz) text with "." as the point to Hz, extra decimals dropped. Hz as 64 bits so that
// microwave frequencies fit; 0 when the text cannot be read.
int64_t MHzTextToHz(const QString& text, bool kHz);
// The one conversion of a QSO frequency between MHz and the whole kHz the log keeps: double precision
// (a single holds about seven digits, and 24048.123 MHz would become 24048124 kHz), rounded with halves
// to even. The entry field, import, batch change, duplicate search, LoTW match and export all go
// through it, so one text always gives one stored value. MHzTextToKHz reads the text as ValDouble does
// (a decimal comma accepted; throws 6 beyond a double) and rounds its decimal digits, not the double
// nearest them: a text halfway between two kHz goes to the even one whichever side its double lies
// (8.1375 is 8138, 2.0005 is 2000); mhz, where given, receives the value read. MHzToKHz is for values
// that are no text (a sum, a product).
double MHzToKHz(double mhz);
double MHzTextToKHz(const QString& text, double* mhz = nullptr);
// A number as programs write it into files, read the same in every locale: blanks around it, a sign,
// digits with at most one "." or a lone "," as the decimal point, and an exponent (E, a sign, digits).
// Grouping, a radix literal and a D exponent are no part of it. The digits are kept as written, so that
// rounding to whole units rounds the decimal text: 8.1375 MHz is 8138 kHz (halves to even, as
// MHzTextToKHz).
class PlainNumber {
public:
    // False for text of any other form and for a value beyond a double (a value too small to show
    // reads as 0). Bytes are ASCII; any other byte is no part of a number.
    bool Read(QStringView text);
    bool Read(std::string_view bytes);
    double Value() const { return value_; }
    // Written as digits with at most one "." alone: no sign, comma or exponent.
    bool Simple() const { return simple_; }
    // The value times 10^power rounded to a whole number, halves to even (MHz to whole kHz: 3).
    double Rounded(int power) const;

private:
    template <class Char>
    bool ReadChars(const Char* text, qsizetype size);

    uint64_t digits_ = 0;  // the first 19 significant digits
    int exponent_ = 0;     // the value is digits_ times 10^exponent_, and a little more when sticky_
    bool sticky_ = false;  // a digit past the first 19 was not 0
    bool negative_ = false;
    bool simple_ = false;
    double value_ = 0;
};

// Whole kHz as MHz with three decimals and "." whatever the locale ("24127.790").
QString KHzToMHzText(double kHz);
// The decimal separator of a number written as text: the user's locale's for what the operator reads
// and types, "." for what goes to a file, a peer (a cluster node) or a device (a keyer, a rig).
enum class Decimal { Locale, Point };
// Hz as MHz with 0-6 decimals (any other count: 3).
QString HzToMHzText(int64_t hz, int decimals, Decimal separator = Decimal::Locale);
// value / 1000 with 0-2 decimals (any other count: 3).
QString ThousandthsToText(int64_t value, int decimals, Decimal separator = Decimal::Locale);
// The centre of a 4- or 6-character locator; the locator is normalised in place. An 8-character one
// gives the centre of its first 6: the extended square is finer than any position the program shows.
// False with the verifier's message for a bad locator, false with an empty message for a 2-character one.
// Latitude north positive, longitude west positive.
bool GridToLatLon(QString& locator, float& latitude, float& longitude, QString& errorText);

}  // namespace MVal
