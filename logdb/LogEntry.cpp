#include "logdb/LogEntry.h"

#include "core/MStrings.h"
#include "platform/RtError.h"

namespace {

template <size_t N>
QString& Element(std::array<QString, N>& list, int i)
{
    if (i < 1 || i >= int(N))
        throw RtException(RtErr::SubscriptOutOfRange);
    return list[size_t(i)];
}

template <size_t N>
const QString& Element(const std::array<QString, N>& list, int i)
{
    if (i < 1 || i >= int(N))
        throw RtException(RtErr::SubscriptOutOfRange);
    return list[size_t(i)];
}

}  // namespace

LogEntry::LogEntry() = default;

const QString& LogEntry::x_award(int i) const { return Element(award_, i); }
void LogEntry::x_award(int i, const QString& value) { Element(award_, i) = value; }
const QString& LogEntry::x_oldaward(int i) const { return Element(oldAward_, i); }
void LogEntry::x_oldaward(int i, const QString& value) { Element(oldAward_, i) = value; }
const QString& LogEntry::x_address(int i) const { return Element(address_, i); }
void LogEntry::x_address(int i, const QString& value) { Element(address_, i) = value; }
const QString& LogEntry::x_oldaddress(int i) const { return Element(oldAddress_, i); }
void LogEntry::x_oldaddress(int i, const QString& value) { Element(oldAddress_, i) = value; }

void LogEntry::Reset()
{
    x_index = 0;
    for (QString* text : {&x_qsodate,       &x_qsotime,       &x_qsotime_off, &x_callsign,    &x_frequency,
                          &x_rstin,         &x_rstout,        &x_prefix,      &x_country,     &x_power,
                          &x_mode,          &x_satellite_name, &x_satellite_mode, &x_zone,    &x_qslvia,
                          &x_qslsent,       &x_qslrcvd,       &x_lotw_sent,   &x_lotw_rcvd,   &x_eqsl_sent,
                          &x_eqsl_rcvd,     &x_qth,           &x_name,        &x_notes,       &x_grid,
                          &x_iota,          &x_county,        &x_state,       &x_contest_out, &x_contest_in})
        MStrings::EmptyKeep(*text);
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
    static LogEntry entry;
    return entry;
}
