#pragma once
// The "#" message macros of stored CW and packet messages, node script lines and CW files: "#HIM",
// "#ME", "#FREQ", "#MSG3", "#PAUSE 5" ... replaced by their current values just before the text is
// sent. Names match without regard to letter case; the longest name wins ("#MODEM" is "#MODE" and M).
//
// Everything the expander reads comes through one Sources struct, so that a program with other
// settings (the standalone CW keyboard) hands it its own. The default sources read the options object
// and the program-wide him callsign; the rig and the current QSO record belong to parts above the core,
// so each program's start-up adds them (Tavo's: app/TavoMessageLinks).
//
// Only the expander produces the senders' control characters (pause, repeat, send a file: the private
// use characters U+E0C8..U+E0CF); any of them found in the text or in an inserted value is dropped.

#include <QString>
#include <cstdint>
#include <functional>

namespace MMessages {

// Flag bits: which macro groups the text may use (all others always may).
enum MacroFlags : int {
    MacroCWMessages = 1,  // "#MSG" takes the stored CW messages instead of the packet messages
    MacroMsg = 2,         // "#MSG" is allowed
    MacroFile = 4,        // "#FILE"
    MacroPause = 8,       // "#PAUSE"
    MacroRepeat = 16,     // "#REPEAT"
};

// The senders' control characters.
inline constexpr char16_t kCodePause = 0xE0CD;   // followed by one character whose code is 1-30 seconds
inline constexpr char16_t kCodeRepeat = 0xE0CE;  // send the message again
inline constexpr char16_t kCodeFile = 0xE0CF;    // followed by " name " : send that file
inline constexpr char16_t kCodeFirst = 0xE0C8;
inline constexpr char16_t kCodeLast = 0xE0CF;

// The fields of the current QSO record that "#LOG..." macros insert, as the record holds them.
struct QsoFields {
    QString sCallsign, sCountry, sCounty, sFrequency, sGrid, sMode, sName, sPower, sPrefix, sQTH, sState, sZone;
};

// The fields of a QSO record whose members carry the log's names (x_callsign ...), as the programs'
// record types do.
template <class Entry>
QsoFields QsoFieldsOf(const Entry& entry)
{
    QsoFields q;
    q.sCallsign = entry.x_callsign;
    q.sCountry = entry.x_country;
    q.sCounty = entry.x_county;
    q.sFrequency = entry.x_frequency;
    q.sGrid = entry.x_grid;
    q.sMode = entry.x_mode;
    q.sName = entry.x_name;
    q.sPower = entry.x_power;
    q.sPrefix = entry.x_prefix;
    q.sQTH = entry.x_qth;
    q.sState = entry.x_state;
    q.sZone = entry.x_zone;
    return q;
}

struct Sources {
    std::function<int()> TNCEscape;                         // "#CMD": the code of the TNC's command character
    std::function<QString(bool bCW, int number)> Message;   // stored message 1-8, CW or packet
    std::function<bool()> EuroDate;                         // "#DATE" as dd/mm/yy
    std::function<QString()> MyCallsign;                    // "#ME"
    std::function<QString()> HimCall;                       // "#HIM"
    // The rig is asked at most once per text, and only when it is set up; frequency in Hz (0: none).
    std::function<bool()> RigConfigured;
    std::function<void(int64_t& lFreqHz, QString& sMode)> RigInfoGet;
    std::function<QsoFields()> CurrentQso;                  // read once per text, at the first "#LOG"
    // "#LOGFREQMHZ" from the QSO's frequency text; when empty, MHz with three decimals.
    std::function<QString(const QString& frequency)> FrequencyFormat;
};

// The sources in use; Tavo's (options object and him callsign) until replaced.
Sources& CurrentSources();
// Replaces the sources for the rest of the run; Restore brings back Tavo's.
void SourcesReplace(Sources sources);
void SourcesRestore();
Sources TavoSources();

// The text with its macros expanded. Expansion stops after the 101st macro or when the output or the
// unread rest grows beyond 5000 characters; whatever is unread then is dropped. A value that cannot be
// had is "?" (rig) or empty. A failure inside (a TNC character out of range) throws RtException.
QString MessageMacrosExpand(const QString& text, int flags);
QString MessageMacrosExpand(const QString& text, int flags, const Sources& sources);

// The text without the senders' control characters.
QString ControlCodesStrip(const QString& text);

}  // namespace MMessages
