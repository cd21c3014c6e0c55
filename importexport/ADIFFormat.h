#pragma once
// What the ADIF reader and writer share: the tag names the reader acts on, the date, band, county and
// mode encodings, and the fixed texts of the header.
//
// Dates inside the program are record dates mm/dd/yy (the drivers hold the day-first option off for
// the whole run); in a file they are yyyymmdd with the type "D", and "19480807" stands for a date
// held as "?". A two-digit year becomes a full year through MTime::FullYear, so that a contact of
// this decade is never written as 19xx.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <string_view>

namespace ADIFFormat {

// The tags the reader knows. Every other name (USERDEFn, APP_..., the known-but-ignored ones) is Other.
enum class Tag : int {
    Other, Eoh, Eor, ProgramId, ProgramVersion, CreatedTimestamp,
    QsoDate, TimeOn, TimeOff, Call, Freq, FreqRx, Band, RstSent, RstRcvd, StxString, SrxString, Mode,
    Submode, SatMode, SatName, TxPwr, Cqz, Qth, Cnty, State, Dxcc, QslVia, QslSDate, QslSent, QslRDate,
    QslRcvd, QslSentVia, QslRcvdVia, LotwSDate, LotwSent, LotwRDate, LotwRcvd, EqslSDate, EqslSent, EqslRDate, EqslRcvd, Name,
    Comment, Grid, Iota, AwardDate, CreditSubmitted, CreditGranted, Address, StationCallsign, Operator,
    MyCqZone, MyItuZone, MyGrid, MyIota, MyLat, MyLon, MyCity, MyCnty, MyState, MyCountry, MyDxcc,
    ArrlSect, ContestId, Notes, MultiLineIgnored,
    LotwEof,  // the end mark the LoTW service writes after the last record of a report
    Eof,      // <EOF>, which some programs write after the last record
};

// The tag of a name (any case; blanks already trimmed). For the award date tags slot gets 1-9
// (DXCC_SUBMIT .. WAZ_REJECT).
Tag TagFind(std::string_view name, int& slot);

// Names read as multi-line values when no type is given.
inline bool IsMultiLineName(Tag tag)
{
    return tag == Tag::Address || tag == Tag::Notes || tag == Tag::MultiLineIgnored;
}

// The lines of a value (CR LF, LF or a lone CR between them), each trimmed, empty ones left out.
QStringList ValueLines(const QString& value);
// A value given as lines as the one line a single-line field holds: its ValueLines with a blank between
// them. A value of one line comes back trimmed.
QString LinesJoined(const QString& value);

// A value of a date tag as a record date: "?" for "19480807" and for "?", mm/dd/yy for yyyymmdd or
// yyyy-mm-dd (a time after a blank or "T" is left out); empty for anything else, and for a year that
// the record's two-digit year cannot hold (MTime::YearHeld). A timestamp of yyyymmdd hhmmss gets
// " hh:mm:ss" after its date.
QString DateFromADIF(QStringView value, bool timestamp = false);
// A record date as yyyymmdd: "19480807" for "?", empty when it is no date.
QString DateToADIF(const QString& recordDate);

// The frequency (MHz text) that stands for a band name when a record gives no frequency; "?" for an
// unknown band.
QString BandDefaultFrequency(const QString& band);
// A band BAND names: the frequency it gives a record without FREQ, and the whole-kHz edges of the ADIF
// band holding that frequency, in which a FREQ that agrees with BAND lies.
struct BandDefault {
    const char* frequency;
    int64_t lowKHz;
    int64_t highKHz;
};
// A BAND value as the number bands are found by: its bytes upper-cased, packed into one word (0 for
// an empty value or one longer than any band name), so that the reader finds a record's band without
// text work.
uint64_t BandKey(std::string_view band);
// The band of a key, nullptr for a name the table lacks.
const BandDefault* BandFind(uint64_t key);

// A county name as other programs spell it: an Alaska borough cut to the county field, or an older
// short form, written out in full.
QString CountyForADIF(const QString& county);

// The mode key of a record's MODE and SUBMODE. A submode the mode table knows wins; a modern ADIF
// mode or submode the table lacks (FT8, FT4, JS8 ...) becomes a custom mode, so it is never lost; so
// does a submode no list knows, with its MODE kept for the export. A submode that no key can hold
// (OLIVIA 4/125, JT9H FAST, VARA FM 1200) gives its MODE; the reader keeps such a submode in the
// notes. Empty when both are empty.
QString ModeKeyFromADIF(const QString& adifMode, const QString& adifSubmode);
// Whether a mode or submode can be a key of the mode table: eight characters at most, no blank.
bool FitsModeKey(const QString& name);
// MODE and SUBMODE for a mode key: the table's export form, with the current ADIF parent mode for a
// custom mode that is an ADIF submode (FT4 is MFSK / FT4). An unknown key goes as MODE upper-cased.
void ModeToADIF(const QString& modeKey, QString& adifMode, QString& adifSubmode);

// The file dialogs' filter of ADIF files.
inline constexpr const char* kFileFilter =
    "ADIF Files (*.adi;*.adf;*.adif)|*.adi;*.adf;*.adif|All Files (*.*)|*.*";
// The ADIF version the header declares.
inline constexpr const char* kADIFVersion = "3.0.4";
// The exporter versions before this one wrote the award dates one slot higher.
inline constexpr float kAwardSlotsVersion = 4.53f;

}  // namespace ADIFFormat
