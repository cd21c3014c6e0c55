#pragma once
// The entrance to the callbook for the rest of the program: the cached search, which hands out copies of
// lookup records from a five-slot cache, and the openers of the set-up dialog and the lookup window.
//
// Every lookup runs on the user-interface thread. A search that waits for a web service lets timers and
// sockets run; a lookup asked for from inside that wait gets a record with a "busy" message at once (never
// cached) instead of starting a second search.

#include "refdata/CallbookLookup.h"
#include "refdata/MBearing.h"

#include <QString>
#include <array>
#include <memory>

class QWidget;

namespace MCallbook {

// The cached search. The call in any case, blanks allowed. True: oDest holds a new record for the call
// (maybe nothing found, maybe with messages). False: the search failed, the operator has been told and
// oDest is unchanged. With pOutcome, how the answer came: the failed record, whose problem and messages
// say why (none when the failure came before a record was made), and whether the callbook was searched
// at all (not for a call the cache held, nor for an empty one, nor while another search waits).
struct SearchOutcome {
    CallbookInfoRef failed;
    bool bSearched = false;
};
bool CallbookSearchCached(const QString& sTheCall, CallbookInfoRef& oDest, SearchOutcome* pOutcome = nullptr);
// Empties the five slots and the drive callbooks' remembered location.
void CallbookCacheReset();

// The cache, for tests: slots 1 to 5 (element 0 unused) and the slot that took the last result.
struct Cache {
    std::array<std::unique_ptr<CallbookInfo>, 6> oCallbookCache;
    int iCallbookCacheLast = 0;
};
Cache& CacheState();
// Drops the XML services' clients with their logins; the next look-up starts a new session (tests).
void XmlClientsReset();
// Ends the XML services' sessions (the login was saved anew): the next look-up of each service logs in
// with the stored login, and a login the service refuses is in that look-up's record. Safe while a
// look-up waits for its answer.
void XmlSessionsEnd();
// The drive callbooks' remembered location (a checked folder, or the QRZ drive), empty at start.
QString& CallbookDriveCache();

// The set-up dialog over its owner; afterwards the main window's "Set Fields from Callbook" item is shown
// exactly when a callbook type is set.
void CallbookSetupShow(QWidget* oOwner);
// Opens the lookup window on a call (an empty call only opens it).
void CallbookLookupShow(const QString& sTheCall);
// Closes the lookup window when it is open.
void LookupFormUnload();

// Fills the links through which the log, the reference data and the main window reach the callbook.
void LinksInstall();

// What a record tells the bearing routine of a station's whereabouts.
MBearing::CallbookPlace PlaceOf(const CallbookInfo& record);

}  // namespace MCallbook
