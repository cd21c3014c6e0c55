#pragma once
// One QSO while it is entered, shown, imported, checked, changed or written. Every value is held as
// text exactly as the operator sees and types it: "?" means the value is stated as not known, the
// empty text that nothing was entered. Dates are in the record form mm/dd/yy (dd/mm/yy while
// TavoInfo::bEuroDate is on), times hhmm, the frequency MHz with three decimals.
//
// The record also carries the nine award dates, the five QSL address lines and the QSO's own-station
// record. A record loaded from the log keeps a copy of every value as it was loaded, so that a save can
// tell what this record changed from what the log holds now (another copy of the program sharing the
// log may have changed the QSO meanwhile). It holds no reference to a database, a selection or a
// window: each user owns its records.

#include "core/StationInfo.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class LogEntryDefaults;

class LogEntry {
public:
    static constexpr int kAwardCount = 9;    // DXCC, WAS, WAZ: submitted, accepted, rejected
    static constexpr int kAddressCount = 5;  // QSL address lines

    // The thirty texts of the QSO row: the member and the log field that stores it.
    struct TextField {
        QString LogEntry::*member;
        const char* field;
    };
    static constexpr int kTextCount = 30;
    static const TextField kTexts[kTextCount];
    // The date texts among them: the QSO date and the six QSL dates.
    static constexpr int kDateCount = 7;
    static const TextField kDateTexts[kDateCount];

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

    // The texts of kTexts as the loader read them (i = 0 to kTextCount - 1), and the key of the QSO they
    // were read from: 0 for a record that was not loaded from the log. The loader takes the copy
    // (LoadedCopyTake) after it has filled the texts.
    const QString& x_oldtext(int i) const;
    int32_t LoadedIndex() const { return loadedIndex_; }
    void LoadedCopyTake();

    // The stored form (yyyymmdd, -1 "?", -2 empty) of a date of the record: one of the date texts of
    // kTexts, or award date 1-9. While the text is the one loaded, it is the number the log held: the
    // two-digit year of a text cannot tell the century of a date of the window's first year once the
    // clock has passed New Year, so a date nobody changed is written back (and exported) as it is
    // stored. A changed or typed date is read by the window of the current year (MTime::FullYear).
    int32_t DateNumber(const QString LogEntry::*member, bool dayFirst) const;
    int32_t AwardDateNumber(int i, bool dayFirst) const;
    // The stored number of a date while its text is the loaded one; 0 for a changed or typed date and
    // for a marker ("?", empty).
    int32_t DateKept(const QString LogEntry::*member) const;
    int32_t AwardDateKept(int i) const;
    // The loader's note of a date as the log stores it, after the text has been filled from it.
    void DateLoaded(const QString LogEntry::*member, int32_t stored);
    void AwardDateLoaded(int i, int32_t stored);

    // Every field, award date, address line and copy empty; both keys 0; both station records empty.
    // Texts keep their buffers, so an entry refilled record after record (an import) allocates little.
    void Reset();

    // --- validation --------------------------------------------------------------------------------
    // Whether the QSO may be stored: required fields (only with bCheckRequired), every filled field
    // through its verifier (which rewrites it into its normal form), award dates and their rules, the
    // own-station info. The first fault is told in the main window's status line (or a box) with its
    // field marked, and gives false.
    bool Validate(bool bCheckRequired);

    // --- guessing ------------------------------------------------------------------------------------
    // The one check before a QSO is stored: Validate, then the country (asking "Set Country" where the
    // guess needs the operator; the prompt may turn bVerifyGuesses off), the zone, the state, and the
    // calls upper-cased by option. False: the operator is to correct the QSO.
    bool ValidateAndGuess(bool& bVerifyGuesses);
    // Completes an empty zone from the country, state or province; asks "Which Zone?" for a country of
    // several zones when bAllowPrompt. False when the operator chose to edit the zone.
    bool SetZone(bool bAllowPrompt);
    // The country, state and QTH that an imported state, province or section text names.
    void SetQTHCountryState(const QString& sTheSectionOrState);

    // --- defaults ------------------------------------------------------------------------------------
    // What a new QSO knows before its call is typed: date, time, rig frequency and mode, the call (or the
    // current "him" call), reports and fixed values. False after "Can't set default values".
    bool SetDefaultValues(const LogEntryDefaults& oDefaults);
    // Why the callbook gave an entry nothing, for a run over many QSOs that goes on without it and says
    // so once: the cause (empty when the callbook answered, found or not), and whether it holds from the
    // first for the rest of the run, so that the callbook is not asked again; bSearched, whether the
    // callbook itself was asked (not its cache), so that an answer shows the callbook answers again.
    struct CallbookMiss {
        QString sCause;
        bool bLasting = false;
        bool bSearched = false;
    };
    // What needs the finished entry: reports that follow the mode, fields from the callbook. False when
    // the callbook fill failed or after "Can't set default values"; with pMiss, a callbook that fails
    // leaves the other values set and is told there instead, and only an error gives false.
    bool SetDefaultValuesLate(const LogEntryDefaults& oDefaults, CallbookMiss* pMiss = nullptr);
    // The own station of the QSO becomes the given one, empty values included.
    bool SetDefaultStationInfoValues(const StationInfo& oStationInfo);

    // The program-wide record that the main window shows (oMainEntry), made on first use.
    static LogEntry& Main();

    // Set by the validation the first time it explains an invalid mode for this record; never cleared.
    bool bInvalidModeShown = false;

private:
    bool StationInfoValidate(bool bCheckRequired);
    bool CountryGuess(bool& bVerifyGuesses);
    // The country row the call names, as the guess finds it without asking: -1 for none (a maritime
    // mobile or an unknown call), 0 when the prefix file knows no such call.
    int CallCountryRow() const;
    // The main prefix of the QSO's country: its prefix field's, else its call's; empty while neither
    // names one.
    QString CountryPrefixNamed() const;
    bool StateGuess();
    // Mask bits of FieldsSetFromCallbook.
    enum CallbookField : int {
        CbName = 1, CbAddress = 2, CbState = 4, CbCounty = 8, CbGrid = 16, CbCountry = 32, CbQSLVia = 64,
        CbZone = 128, CbAll = 255
    };
    bool FieldsSetFromCallbook(const LogEntryDefaults& oDefaults, int iType, bool bReplace, bool bQuiet,
                               CallbookMiss* pMiss);

    std::array<QString, kAwardCount + 1> award_;
    std::array<QString, kAwardCount + 1> oldAward_;
    std::array<QString, kAddressCount + 1> address_;
    std::array<QString, kAddressCount + 1> oldAddress_;
    QStringList oldTexts_;  // empty until loaded: a record refilled for every import record copies nothing
    // The stored numbers of the loaded dates, by kTexts index and award index; 0 where none was noted.
    std::array<int32_t, kTextCount> loadedDates_{};
    std::array<int32_t, kAwardCount + 1> loadedAwardDates_{};
    int32_t loadedIndex_ = 0;
};
