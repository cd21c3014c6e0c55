#pragma once
// Where the defaults of a new QSO come from outside the log: the radio (its frequency and mode) and the
// callbook (name, address, QSL route, country, zone, state, county, grid of a call). The rig and callbook
// parts of the program install their routines in Seams(); until then the radio gives nothing and the
// callbook knows no call. The current "him" callsign is Tavo::Get().sHimCall.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace QsoSources {

// What a callbook lookup tells about a call, as far as the QSO record uses it.
struct CallbookFacts {
    QString sName;
    QStringList sAddress;   // the address lines, first to last (none: the callbook has no address)
    QString sQSLVia;
    int iPrefixIndex = 0;   // country row, 0 or below when none
    int iCQZone = 0;        // 0 or below when none
    QString sState;         // state or province text
    QString sCounty;
    QString sGrid;
    bool bCountryOK = true; // the call's portable designator leaves the country as the callbook gives it
    bool bStateOK = true;   // ... and the state, county and grid
    QString sProblem;       // why the callbook could not answer (service out of reach ...); empty: it answered
    bool bReported = false; // the lookup failed and has said why itself (no callbook set up ...)
    // Of a lookup that got no answer: why, in words that do not name the call (for a run over many QSOs
    // that says it once), and whether that holds from the first for the rest of such a run (no login, the
    // login refused, a lookup limit reached, no library or drive): asking again is of no use. Any other
    // failure may pass.
    QString sCause;
    bool bLasting = false;
    bool bSearched = false; // the callbook itself was asked (the call was not one the cache held)
};

struct Hooks {
    // Asks the configured rig; frequency in Hz and the mode's name. False when the rig cannot be reached
    // or does not answer (after its own messages). bDebug turns on the trace of the exchange.
    std::function<bool(int64_t& lFreqHz, QString& sMode, bool bDebug)> rigInfoGet;
    // The cached callbook search: true with the facts of a call that was found.
    std::function<bool(const QString& call, CallbookFacts& facts)> callbookSearchCached;
};
Hooks& Seams();

// The radio's frequency (Hz) and mode: both start as 0 and the empty text, then the rig is asked.
bool RigInfoGet(int64_t& lFreqHz, QString& sMode, bool bDebug);

// The callbook's facts of a call; false (facts empty) when the call is not found or no callbook answers.
bool CallbookSearchCached(const QString& call, CallbookFacts& facts);

}  // namespace QsoSources
