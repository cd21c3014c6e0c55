/*
 * Answers callbook searches from a small cache or from a new search, and opens and closes the
 * callbook windows. The cache and the remembered drive location live in function statics, and
 * gSearching marks a search that is still waiting. A search tries the cache first, then turns away
 * a nested request, and only then asks the callbook.
 */
#include "callbook/MCallbook.h"

#include "callbook/CallBookEnv.h"
#include "callbook/CallbookInfo.h"
#include "callbook/LookupForm.h"
#include "core/MMsgBox.h"
#include "core/MVal.h"
#include "core/TavoInfo.h"
#include "logwindow/LogForm.h"

#include <QAction>

namespace MCallbook {

namespace {
constexpr int kSlots = 5;
bool gSearching = false;  // a search is waiting for its answer
}  // namespace

Cache& CacheState()
{
    static Cache cache;
    return cache;
}

QString& CallbookDriveCache()
{
    static QString location;
    return location;
}

// iCallbookCacheLast keeps its value, which does no harm: empty slots are skipped by the search,
// and filling goes on from the next slot.
void CallbookCacheReset()
{
    CallbookDriveCache().clear();
    for (auto& slot : CacheState().oCallbookCache)
        slot.reset();
}

bool CallbookSearchCached(const QString& sTheCall, CallbookInfoRef& oDest, SearchOutcome* pOutcome)
{
    SearchOutcome ignored;
    SearchOutcome& outcome = pOutcome ? *pOutcome : ignored;
    // Cleared first, so that an outcome object used for an earlier search carries nothing over.
    outcome = SearchOutcome();
    const QString key = sTheCall.trimmed().toUpper();
    if (key.isEmpty()) {
        auto record = std::make_shared<CallbookInfo>();
        record->Reset(sTheCall);
        oDest = record;
        return true;
    }
    Cache& cache = CacheState();
    try {
        for (int i = 1; i <= kSlots; ++i) {
            const auto& slot = cache.oCallbookCache[size_t(i)];
            if (slot && slot->sCallsign == key) {
                // The caller gets its own copy, because sCallSlash is changed below and the slot
                // must keep its record as it was found.
                auto copy = std::make_shared<CallbookInfo>();
                slot->CopyInfo(*copy);
                // The slot may hold the answer for a portable or prefixed call of the same station
                // (K1ABC/P, KH6/W1AW); the copy takes the slash part of the call asked for, which
                // decides whether the station's country and state hold for this QSO.
                QString callsign;
                if (!MVal::CallsignSplitPortable(key, true, callsign, copy->sCallSlash))
                    copy->sCallSlash.clear();
                oDest = copy;
                return true;
            }
        }
    } catch (...) {
        MMsgBox::ErrorShowCurrent(QStringLiteral("Can't search callbook database"), QStringLiteral("Callbook Search"));
        return false;
    }

    // A lookup asked for while a search waits for its answer (a timer or socket event inside the wait).
    if (gSearching) {
        // This test stands after the cache loop, so a call held in the cache is still answered
        // during the wait.
        auto busy = std::make_shared<CallbookInfo>();
        busy->Reset(key);
        busy->sMessage1 = QStringLiteral("Callbook busy with another lookup, try again");
        busy->iProblem = CallbookInfo::Busy;
        oDest = busy;
        return true;
    }

    auto record = std::make_unique<CallbookInfo>();
    gSearching = true;
    // Set before the search runs, so a failed search counts as searched too.
    outcome.bSearched = true;
    const bool ok = record->SearchCallbook(key);
    gSearching = false;
    if (!ok) {
        outcome.failed = std::move(record);
        return false;
    }
    // Copied before the record moves into its slot, as record is empty after the move.
    auto copy = std::make_shared<CallbookInfo>();
    record->CopyInfo(*copy);
    // A record with a message is not kept, so the next request for that call asks the callbook
    // again. The slots are filled in turn: from 0 the first result goes to slot 1, and after slot
    // 5 the sixth replaces slot 1.
    if (record->sMessage1.isEmpty()) {
        cache.iCallbookCacheLast = cache.iCallbookCacheLast >= kSlots ? 1 : cache.iCallbookCacheLast + 1;
        cache.oCallbookCache[size_t(cache.iCallbookCacheLast)] = std::move(record);
    }
    oDest = copy;
    return true;
}

void CallbookSetupShow(QWidget* oOwner)
{
    CallBookEnv::ShowFor(oOwner);
    if (LogForm* form = LogForm::Loaded())
        if (QAction* item = form->MenuItem(QStringLiteral("ReqSelCallbook")))
            item->setVisible(!TavoInfo::Current().sCallbookType.isEmpty());
}

void CallbookLookupShow(const QString& sTheCall)
{
    if (TavoInfo::Current().sCallbookType.isEmpty()) {
        MMsgBox::ErrorMessageShow(QStringLiteral("Can't do callbook search, no callbook type defined.\r\n"
                                                 "Use Options/Callbook Setup"),
                                  nullptr, QStringLiteral("Callbook Lookup"), 48);
        return;
    }
    LookupForm& form = LookupForm::Show();
    // With true for bAllowNull an empty call resets the caption instead of beeping.
    form.LookupCall(sTheCall, true);
}

void LookupFormUnload()
{
    if (LookupForm* form = LookupForm::Loaded())
        form->close();
}

MBearing::CallbookPlace PlaceOf(const CallbookInfo& record)
{
    MBearing::CallbookPlace place;
    place.iPrefixIndex = record.iPrefixIndex;
    place.xLatitude = record.xLatitude;
    place.xLongitude = record.xLongitude;
    place.sGrid = record.sGrid;
    place.sState = record.sState;
    return place;
}

}  // namespace MCallbook
