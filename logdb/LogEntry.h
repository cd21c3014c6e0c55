#pragma once
// One QSO while it is entered, shown, imported, checked, changed or written. Every value is held as
// text exactly as the operator sees and types it: "?" means the value is stated as not known, the
// empty text that nothing was entered. Dates are in the record form mm/dd/yy (dd/mm/yy while
// TavoInfo::bEuroDate is on), times hhmm, the frequency MHz with three decimals.
//
// The record also carries the nine award dates, the five QSL address lines and the QSO's own-station
// record, with copies of them as they were loaded so that a save can tell which companion rows
// changed. It holds no reference to a database, a selection or a window: each user owns its records.

#include "core/StationInfo.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class LogEntryDefaults;

class LogEntry {
public:
    static constexpr int kAwardCount = 9;    // DXCC, WAS, WAZ: submitted, accepted, rejected
    static constexpr int kAddressCount = 5;  // QSL address lines

    LogEntry();

    QString x_qsodate;          // Date
    QString x_qsotime;          // Time, hhmm
    QString x_qsotime_off;      // TimeOff, hhmm
    QString x_callsign;         // Call
    QString x_frequency;        // MHz "0.000" (stored as kHz in Frequency, whole MHz in Mhz)
    QString x_rstin;            // RSTIn
    QString x_rstout;           // RSTOut
    QString x_prefix;           // main prefix of the country; "?" = country not known
    QString x_country;          // the country of x_prefix; empty with "?"
    QString x_power;            // watts
    QString x_mode;             // the mode row's key
    QString x_satellite_name;   // SatelliteName
    QString x_satellite_mode;   // SatelliteMode
    QString x_zone;             // CQ zone, two digits
    QString x_qslvia;           // QSLVia
    QString x_qslsent;          // dates, record form
    QString x_qslrcvd;
    QString x_lotw_sent;
    QString x_lotw_rcvd;
    QString x_eqsl_sent;
    QString x_eqsl_rcvd;
    QString x_qth;
    QString x_name;
    QString x_notes;
    QString x_grid;
    QString x_iota;
    int32_t x_index = 0;        // TavoIndex of the stored QSO; 0 for one not stored
    QString x_county;
    QString x_state;
    QString x_contest_out;
    QString x_contest_in;
    StationInfo x_oStationInfo;     // the own station of this QSO
    StationInfo x_oOldStationInfo;  // the own station as loaded
    int32_t x_info_index = 0;   // InfoIndex of the QSO's StationInfo row; 0 for none

    // The indexed fields: award dates 1-9, address lines 1-5, and their loaded copies. An index out of
    // range throws RtException 9 (Subscript out of range) and changes nothing.
    const QString& x_award(int i) const;
    void x_award(int i, const QString& value);
    const QString& x_oldaward(int i) const;
    void x_oldaward(int i, const QString& value);
    const QString& x_address(int i) const;
    void x_address(int i, const QString& value);
    const QString& x_oldaddress(int i) const;
    void x_oldaddress(int i, const QString& value);

    // Every field, award date, address line and copy empty; both keys 0; both station records empty.
    void Reset();

    // Checks, guesses and defaults of a QSO. They are built by the validation module; until it installs
    // itself (Seams), each does nothing and reports success.
    bool ValidateAndGuess(bool& bVerifyGuesses);
    bool Validate(bool bCheckRequired);
    bool SetZone(bool bAllowPrompt);
    void SetQTHCountryState(const QString& sTheSectionOrState);
    bool SetDefaultValues(const LogEntryDefaults& oDefaults);
    bool SetDefaultValuesLate(const LogEntryDefaults& oDefaults);
    bool SetDefaultStationInfoValues(const StationInfo& oStationInfo);

    struct Links {
        std::function<bool(LogEntry&, bool& bVerifyGuesses)> ValidateAndGuess;
        std::function<bool(LogEntry&, bool bCheckRequired)> Validate;
        std::function<bool(LogEntry&, bool bAllowPrompt)> SetZone;
        std::function<void(LogEntry&, const QString&)> SetQTHCountryState;
        std::function<bool(LogEntry&, const LogEntryDefaults&)> SetDefaultValues;
        std::function<bool(LogEntry&, const LogEntryDefaults&)> SetDefaultValuesLate;
        std::function<bool(LogEntry&, const StationInfo&)> SetDefaultStationInfoValues;
    };
    static Links& Seams();

    // The program-wide record that the main window shows (oMainEntry), made on first use.
    static LogEntry& Main();

    // Set by the validation the first time it explains an invalid mode for this record; never cleared.
    bool bInvalidModeShown = false;

private:
    std::array<QString, kAwardCount + 1> award_;
    std::array<QString, kAwardCount + 1> oldAward_;
    std::array<QString, kAddressCount + 1> address_;
    std::array<QString, kAddressCount + 1> oldAddress_;
};
