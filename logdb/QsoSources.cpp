/*
 * Forwards rig and callbook questions to the routines installed in Seams(), after resetting the
 * outputs, so without a routine the answer is false and empty.
 */
#include "logdb/QsoSources.h"

namespace QsoSources {

Hooks& Seams()
{
    static Hooks hooks;
    return hooks;
}

bool RigInfoGet(int64_t& lFreqHz, QString& sMode, bool bDebug)
{
    lFreqHz = 0;
    sMode.clear();
    return Seams().rigInfoGet ? Seams().rigInfoGet(lFreqHz, sMode, bDebug) : false;
}

bool CallbookSearchCached(const QString& call, CallbookFacts& facts)
{
    facts = CallbookFacts();
    return Seams().callbookSearchCached ? Seams().callbookSearchCached(call, facts) : false;
}

}  // namespace QsoSources
