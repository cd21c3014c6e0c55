/*
 * Holds a QSO's texts and remembers, for each loaded date, the number the log stored, so that an
 * untouched date goes back unchanged. A member's position in kTexts also indexes its loaded copy
 * and its stored date number. After filling the texts, a loader takes the copy and notes the date
 * numbers. DateNumber then compares text with copy, and parses the text only if they differ or no
 * positive number was noted. Reset returns the record to its unloaded state for reuse.
 */
#include "logdb/LogEntry.h"

#include "core/MStrings.h"
#include "core/MTime.h"
#include "platform/RtError.h"

namespace {

template <size_t N>
QString& Element(std::array<QString, N>& list, int i)
{
    // The arrays hold one slot more than their count, and slot 0 is never handed out. For awards N
    // is 10, so 1 to 9 pass while 0 and 10 throw.
    if (i < 1 || i >= int(N))
        throw RtException(RtErr::SubscriptOutOfRange);
    return list[size_t(i)];
}

// The index in LogEntry::kTexts of a text member; -1 for none.
int TextIndex(const QString LogEntry::*member)
{
    for (int i = 0; i < LogEntry::kTextCount; ++i)
        if (LogEntry::kTexts[i].member == member)
            return i;
    return -1;
}

// A stored date number while the text is the loaded one, else 0.
int32_t Kept(const QString& text, const QString& loaded, int32_t stored)
{
    // With 20240105 stored for "01/05/24", the unchanged text gives 20240105 and "01/06/24" gives
    // 0. Typing the loaded text back makes the date count as kept again.
    return stored > 0 && text == loaded ? stored : 0;
}

// The kept number, else the number of the text.
int32_t KeptOrRead(int32_t kept, const QString& text, bool dayFirst)
{
    return kept > 0 ? kept : MTime::DateToNumber(text, dayFirst);
}

template <size_t N>
const QString& Element(const std::array<QString, N>& list, int i)
{
    if (i < 1 || i >= int(N))
        throw RtException(RtErr::SubscriptOutOfRange);
    return list[size_t(i)];
}

}  // namespace

// The row count must match kTextCount: a missing row would leave a null member pointer, which
// LoadedCopyTake would follow.
const LogEntry::TextField LogEntry::kTexts[kTextCount] = {
    {&LogEntry::x_qsodate, "Date"},          {&LogEntry::x_qsotime, "Time"},
    {&LogEntry::x_qsotime_off, "TimeOff"},   {&LogEntry::x_callsign, "Call"},
    {&LogEntry::x_frequency, "Frequency"},   {&LogEntry::x_rstout, "RSTOut"},
    {&LogEntry::x_rstin, "RSTIn"},           {&LogEntry::x_mode, "Mode"},
    {&LogEntry::x_satellite_name, "SatelliteName"}, {&LogEntry::x_satellite_mode, "SatelliteMode"},
    {&LogEntry::x_contest_out, "ContestOut"}, {&LogEntry::x_contest_in, "ContestIn"},
    {&LogEntry::x_power, "Power"},           {&LogEntry::x_zone, "Zone"},
    {&LogEntry::x_qth, "QTH"},               {&LogEntry::x_prefix, "Prefix"},
    {&LogEntry::x_country, "Country"},       {&LogEntry::x_qslvia, "QSLVia"},
    {&LogEntry::x_qslsent, "QSLSent"},       {&LogEntry::x_qslrcvd, "QSLRcvd"},
    {&LogEntry::x_lotw_sent, "LOTWSent"},    {&LogEntry::x_lotw_rcvd, "LOTWRcvd"},
    {&LogEntry::x_eqsl_sent, "eQSLSent"},    {&LogEntry::x_eqsl_rcvd, "eQSLRcvd"},
    {&LogEntry::x_name, "Name"},             {&LogEntry::x_notes, "Notes"},
    {&LogEntry::x_grid, "Grid"},             {&LogEntry::x_iota, "IOTA"},
    {&LogEntry::x_county, "County"},         {&LogEntry::x_state, "State"},
};

// Each member here must also stand in kTexts, where the date functions look it up and throw if it
// is absent.
const LogEntry::TextField LogEntry::kDateTexts[kDateCount] = {
    {&LogEntry::x_qsodate, "Date"},       {&LogEntry::x_qslsent, "QSLSent"},   {&LogEntry::x_qslrcvd, "QSLRcvd"},
    {&LogEntry::x_lotw_sent, "LOTWSent"}, {&LogEntry::x_lotw_rcvd, "LOTWRcvd"}, {&LogEntry::x_eqsl_sent, "eQSLSent"},
    {&LogEntry::x_eqsl_rcvd, "eQSLRcvd"},
};

LogEntry::LogEntry() = default;

const QString& LogEntry::x_award(int i) const { return Element(award_, i); }
void LogEntry::x_award(int i, const QString& value) { Element(award_, i) = value; }
const QString& LogEntry::x_oldaward(int i) const { return Element(oldAward_, i); }
void LogEntry::x_oldaward(int i, const QString& value) { Element(oldAward_, i) = value; }
const QString& LogEntry::x_address(int i) const { return Element(address_, i); }
void LogEntry::x_address(int i, const QString& value) { Element(address_, i) = value; }
const QString& LogEntry::x_oldaddress(int i) const { return Element(oldAddress_, i); }
void LogEntry::x_oldaddress(int i, const QString& value) { Element(oldAddress_, i) = value; }

const QString& LogEntry::x_oldtext(int i) const
{
    // A record that was not loaded has no copies, yet a reference must be returned, so this shared
    // empty text stands in.
    static const QString none;
    if (i < 0 || i >= kTextCount)
        throw RtException(RtErr::SubscriptOutOfRange);
    return i < oldTexts_.size() ? oldTexts_.at(i) : none;
}

int32_t LogEntry::DateKept(const QString LogEntry::*member) const
{
    const int i = TextIndex(member);
    if (i < 0)
        throw RtException(RtErr::SubscriptOutOfRange);
    return Kept(this->*member, x_oldtext(i), loadedDates_[size_t(i)]);
}

int32_t LogEntry::AwardDateKept(int i) const
{
    // LoadedCopyTake does not fill the award copies. They are set through x_oldaward, and without
    // that a filled award date never matches and is parsed anew.
    return Kept(x_award(i), x_oldaward(i), loadedAwardDates_[size_t(i)]);
}

int32_t LogEntry::DateNumber(const QString LogEntry::*member, bool dayFirst) const
{
    return KeptOrRead(DateKept(member), this->*member, dayFirst);
}

int32_t LogEntry::AwardDateNumber(int i, bool dayFirst) const
{
    return KeptOrRead(AwardDateKept(i), x_award(i), dayFirst);
}

void LogEntry::DateLoaded(const QString LogEntry::*member, int32_t stored)
{
    const int i = TextIndex(member);
    if (i < 0)
        throw RtException(RtErr::SubscriptOutOfRange);
    loadedDates_[size_t(i)] = stored;
}

void LogEntry::AwardDateLoaded(int i, int32_t stored)
{
    // operator[] of std::array checks nothing, so this getter must run before the write.
    x_award(i);  // the range check
    loadedAwardDates_[size_t(i)] = stored;
}

void LogEntry::LoadedCopyTake()
{
    // Without this, a second take would append behind the first, and x_oldtext would go on giving
    // the earlier texts.
    oldTexts_.clear();
    oldTexts_.reserve(kTextCount);
    for (const TextField& t : kTexts)
        oldTexts_ << this->*t.member;
    loadedIndex_ = x_index;
}

void LogEntry::Reset()
{
    x_index = 0;
    for (const TextField& t : kTexts)
        MStrings::EmptyKeep(this->*t.member);
    if (!oldTexts_.isEmpty())
        oldTexts_.clear();
    loadedIndex_ = 0;
    // After a reset, text and copy are both empty and therefore equal, so a leftover 20240105
    // would pass as the date of an empty field.
    loadedDates_.fill(0);
    loadedAwardDates_.fill(0);
    for (int i = 1; i <= kAwardCount; ++i) {
        MStrings::EmptyKeep(award_[size_t(i)]);
        MStrings::EmptyKeep(oldAward_[size_t(i)]);
    }
    for (int i = 1; i <= kAddressCount; ++i) {
        MStrings::EmptyKeep(address_[size_t(i)]);
        MStrings::EmptyKeep(oldAddress_[size_t(i)]);
    }
    x_info_index = 0;
    x_oStationInfo.Reset();
    x_oOldStationInfo.Reset();
}

LogEntry& LogEntry::Main()
{
    // Every caller shares this one object, so a Reset or change through one reference shows in
    // all.
    static LogEntry entry;
    return entry;
}
